#pragma once

#include "cAnschrift.h"

// What the block of a job reads of the job, its person and its company unit.
class IF_JobAnschriftSource
{
public:
  virtual ~IF_JobAnschriftSource() = default;
  virtual qint64 AdressenPrefModes_ID() = 0;
  virtual QString AnschriftManuell() const = 0;
  virtual QString CompanyBezeichnung() const = 0;
  virtual QString CompanyUnitBezeichnung() const = 0;
  virtual QString getAnredeAdresse() = 0;
  // The person's name as the job holds it ("Nachname, Vorname").
  virtual QString PersonFullName() const = 0;
  // The first and last name of the job's person; NilObjectException for a job without person.
  virtual QString PersonVorname() = 0;
  virtual QString PersonNachname() = 0;
  // The address to write to of the job's company unit, chosen by the unit's own mode (its
  // complete stored P.O. box or house address), or no object; NilObjectException for a job
  // without unit.
  virtual std::shared_ptr<const cAdresse> CompanyUnitAdresse() = 0;
};

// A job's block: in the automatic mode the company, the unit (left out when empty or
// "Zentrale"), salutation and name of the person, and the address of the unit ("unvollständig"
// without one); in the manual mode the typed block; otherwise empty, since a job has no address
// of its own.
class cJobAnschrift : public cAnschrift
{
public:
  // The job is held weakly: it keeps its block, and the block asks it for its names when its
  // completeness is tested.
  explicit cJobAnschrift(const std::shared_ptr<IF_JobAnschriftSource>& job);

protected:
  // Incomplete without text, company name, salutation or person name, judged on the job as it
  // is at the time of the test (as it was built, once the job is gone).
  bool evIsInComplete() const override;
  QString evStringvalue() const override { return mAsString; }

private:
  std::weak_ptr<IF_JobAnschriftSource> mJob;
  QString mAsString;
  QString mBuiltCompanyBezeichnung;
  QString mBuiltAnredeAdresse;
  QString mBuiltPersonFullName;
};
