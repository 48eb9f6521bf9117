/*
 * Builds a job's address block once, in the constructor, and judges its completeness on request.
 * The text stays as it was built, whereas the names are asked of the living job, so a name emptied
 * later makes the block incomplete without changing its text.
 */
#include "cJobAnschrift.h"

#include "AddressLines.h"
#include "AdressenPrefMode.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"

#include <QStringList>

namespace {
const QString kHeadOfficeName = QStringLiteral("Zentrale");
}

cJobAnschrift::cJobAnschrift(const std::shared_ptr<IF_JobAnschriftSource>& job) : mJob(job)
{
  if (!job)
    throw NilObjectException(QStringLiteral("cJobAnschrift: kein Job"));
  // Kept before the mode is looked at: the early returns below must leave these filled, as
  // evIsInComplete() falls back on them once the job is gone.
  mBuiltCompanyBezeichnung = job->CompanyBezeichnung();
  mBuiltAnredeAdresse = job->getAnredeAdresse();
  mBuiltPersonFullName = job->PersonFullName();

  const qint64 mode = job->AdressenPrefModes_ID();
  if (mode == AdressenPrefMode::kManual) {
    mAsString = job->AnschriftManuell();
    return;
  }
  if (mode != AdressenPrefMode::kAutomatic)
    return;
  const std::shared_ptr<const cAdresse> address = job->CompanyUnitAdresse();
  InitWithAdresse(address);
  // Each name one line of the block, also when it was stored with a line break.
  QStringList lines{StringExtensions::SingleLine(job->CompanyBezeichnung())};
  const QString unit = job->CompanyUnitBezeichnung();
  if (!unit.isEmpty() && unit.compare(kHeadOfficeName, Qt::CaseInsensitive) != 0)
    lines << StringExtensions::SingleLine(unit);
  lines << StringExtensions::SingleLine(mBuiltAnredeAdresse.trimmed() + u' ' + job->PersonVorname() + u' ' +
                                        job->PersonNachname());
  // Asked through Adresse() because the local pointer may hold no object when the unit has no
  // address to write to.
  lines << Adresse()->stringValue();
  mAsString = lines.join(AddressLines::kLineEnd);
}

bool cJobAnschrift::evIsInComplete() const
{
  if (mAsString.isEmpty())
    return true;
  if (const auto job = mJob.lock())
    return job->CompanyBezeichnung().isEmpty() || job->getAnredeAdresse().isEmpty() || job->PersonFullName().isEmpty();
  return mBuiltCompanyBezeichnung.isEmpty() || mBuiltAnredeAdresse.isEmpty() || mBuiltPersonFullName.isEmpty();
}
