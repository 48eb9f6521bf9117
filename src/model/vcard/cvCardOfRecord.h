#pragma once

#include "model/vcard/cvCard.h"

class cPerson;
class cJob;
class cCompanyUnit;

// Cards filled from records, for writing. The records are read as loaded, so a person whose
// data is hidden from the user is written with the masks the server showed.
namespace cvCardOfRecord {

cvCard FromPerson(cPerson& person);
// The person's private data, the unit's address and the company as ORG, the job's e-mail,
// function and business phone. A job without a business phone gets no work phone: the
// person's private phone stays only in the home line.
cvCard FromJob(cJob& job);
cvCard FromCompanyUnit(cCompanyUnit& unit);

}  // namespace cvCardOfRecord
