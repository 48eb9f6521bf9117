#pragma once

#include "model/IF_ActivityStateProvider.h"
#include "model/IF_VerteilerAssignable.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/contactpartners/cContactPartner.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class cCompanyUnit;
class cPerson;
class cModelIDSelection;
class cRecordSet;
class cUnitOfWork;

// One person's position in one company unit (table jobs, detail view vw_jobs_detail), and a
// contact partner of its own: letters and mails reach the person at that unit. The job carries
// its own phone, fax, mobile number, Skype name, e-mail addresses, address mode and manual
// address beside its links to its person and its unit.
//
// It answers as a contact partner from three sources in a fixed order: what was typed for the
// job, what it took over from its unit when it was made, then its person; the unit supplies the
// house and P.O.-box address.
//
// The person and the unit are loaded on first use. A person or unit handed to the job is held
// weakly (its owner keeps it); one the job loaded itself is held strongly.
//
// Property names of the person window (letter case ignored): fax, funktion, Phone,
// mEmailaddressNonManuell, mEMailAddressManuell, mPhoneManuell, PhoneMobile, jobstatusid, Skype,
// mNotiz, mEnddate, mStartdate.
class cJob : public cContactPartner,
             public IF_VerteilerAssignable,
             public IF_ActivityStateProvider,
             public IF_JobAnschriftSource
{
public:
  static const QString& kTableName();

  // Job statuses (column jobstatus_id): every status but "no longer held" counts as active.
  static constexpr qint64 kPartTime = 2;
  static constexpr qint64 kFullTime = 6;
  static constexpr qint64 kNoLongerHeld = 8;

  // A new, unsaved job of the person in the unit: the unit's phone, fax and house address, the
  // unit's e-mail address labelled "Firma" as its effective address, status full-time unless the
  // person has a full-time job already (then part-time), address mode automatic.
  static std::shared_ptr<cJob> NewJob(const std::shared_ptr<cPerson>& person,
                                      const std::shared_ptr<cCompanyUnit>& unit);
  // The stored job; none when it has no row. The model cache is not asked.
  static std::shared_ptr<cJob> NewInstance(const cID& id);

  // Records live in shared pointers: make jobs with the factories or cModel's makers.
  cJob() = default;

  // --- person
  // The person handed in, else the one loaded for the job's id (kept); none when there is none.
  std::shared_ptr<cPerson> Person();
  // Holds the person weakly and takes its name and id; none changes nothing.
  void setPerson(const std::shared_ptr<cPerson>& person);
  const std::optional<cID>& PersonId() const { return mPersonID; }
  void setPersonId(const cID& id) { mPersonID = id; }
  // "personen:<id>".
  cModelID PersonModelID() const;
  QString PersonFullName() const override { return mPersonFullName; }
  void setPersonFullName(const QString& name) { mPersonFullName = name; }

  // --- company unit
  // The unit handed in, else the one loaded by the unit id (or, without one, by the job's id);
  // none when the unit's row is gone.
  std::shared_ptr<cCompanyUnit> CompanyUnit();
  // Holds the unit weakly and takes its id, name, company id and name and house-address id.
  void setCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit);
  const std::optional<cID>& CompanyUnitId() const { return mCompanyUnitID; }
  void setCompanyUnitId(const cID& id) { mCompanyUnitID = id; }
  QString CompanyUnitBezeichnung() const override { return mCompanyUnitBezeichnung; }
  void setCompanyUnitBezeichnung(const QString& name) { mCompanyUnitBezeichnung = name; }
  const std::optional<cID>& CompanyID() const { return mCompanyId; }
  void setCompanyID(const cID& id) { mCompanyId = id; }
  const std::optional<cID>& HouseAddress_Id() const { return mHouseAddress_Id; }
  void setHouseAddress_Id(const cID& id) { mHouseAddress_Id = id; }

  // --- job data
  const std::optional<cID>& JobStatusId() const { return mJobstatus_id; }
  void setJobStatusId(const cID& id) { mJobstatus_id = id; }
  QString Funktion() const { return mJobTitle; }
  void setFunktion(const QString& title) { mJobTitle = title; }
  std::optional<QDate> Startdate() const { return mStartdate; }
  void setStartdate(const std::optional<QDate>& date) { mStartdate = date; }
  std::optional<QDate> Enddate() const { return mEnddate; }
  void setEnddate(const std::optional<QDate>& date) { mEnddate = date; }
  QString PhoneManuell() const { return mPhoneManuell; }
  void setPhoneManuell(const QString& number) { mPhoneManuell = number; }
  // The number taken over from the unit (column telefon), read and written without hand-down.
  QString StoredPhone() const { return mPhone; }
  void setStoredPhone(const QString& number) { mPhone = number; }
  // An external identifier; written with a new job only, so a save never overwrites it.
  qint64 RuvidivoID = 0;

  // The typed and the taken-over address when present and valid, else a null e-mail address.
  std::shared_ptr<cEMailAddress> getEmailAddressManuell();
  std::shared_ptr<cEMailAddress> getEmailAddressNonManuell();
  // Empty text stores the null e-mail address. The effective address (EMailAddress) is the typed
  // one, else the taken-over one.
  void setEmailAddressManuell(const QString& text);
  void setEmailAddressNonManuell(const QString& text);

  // False for an empty, "Zentrale" or "(Zentrale)" designation (blanks and letter case aside):
  // the head office is not named in a job's designation.
  static bool ShouldCompanyUnitBezeichnungBeDisplayed(const QString& unitBezeichnung);

  // Reads the company units and persons that these jobs would each load by their own id on first
  // need, one statement for all units and one for all persons, and hands every job its own as if
  // it had loaded it: a set that builds the postal blocks of many jobs asks the server twice, not
  // twice per job. Jobs that hold theirs already, know their unit's id or are new are left alone,
  // and so is a job the server names none for (it loads its own later, as it would have).
  static void LoadUnitsAndPersons(const std::vector<cJob*>& jobs);
  // The same read in two steps, for a caller that has the statements run elsewhere (beside the
  // windows): the statements for these jobs (none when none needs anything), then, on the main
  // thread, the handing out of their rows, given in the statements' order. The jobs must live
  // until then.
  class UnitsAndPersonsRead
  {
  public:
    explicit UnitsAndPersonsRead(const std::vector<cJob*>& jobs);
    const QStringList& Statements() const { return mStatements; }
    void HandOut(const std::vector<std::shared_ptr<cRecordSet>>& rows) const;

  private:
    QHash<qint64, cJob*> mUnitless;
    QHash<qint64, cJob*> mPersonless;
    QStringList mStatements;
  };

  // --- operations
  bool IsFullTimeJob() const;
  // One other job assigned: merged into this one; the job's own person excepted, one other
  // person: merged into this job's person. False for anything else, without asking.
  bool AssignToMe(const cModelIDSelection& selection);
  // After the rights checks and the user's confirmation the other job is merged into this one on
  // the server (contacts, memberships, departments), or with the alternate button the two
  // persons are merged. Cancel raises cUserCancelledException.
  bool MergeJobWithMe(const std::shared_ptr<cJob>& other);
  // After the right check and the user's confirmation the job goes to the person, and keeps its
  // contacts, memberships and departments; this object follows (a later save keeps the move).
  // "Abbrechen" raises cUserCancelledException.
  bool MoveToPerson(const std::shared_ptr<cPerson>& person);
  qint64 getNumOfRessorts();
  // True when the job's person has another job.
  bool IsOnlyJobOfThisPerson();
  // A note, a start date or an end date.
  bool HasHistoryData() const;
  // The contact history of the job, loaded once per object.
  std::shared_ptr<cContactSelection> Contacts();
  // Shows the job dates dialog (through the installed opener); its edits go into the unit of work.
  void ShowHistory(const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable);
  using HistoryDialogOpener =
    std::function<void(const std::shared_ptr<cJob>&, const std::shared_ptr<cUnitOfWork>&, bool editable)>;
  static void setHistoryDialogOpener(HistoryDialogOpener opener);

  // --- IF_ContactPartner and the job's block
  std::shared_ptr<cHouseAddressVirtual> getHouseAddress() override;
  std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() override;
  QByteArray getPicture() override;
  bool IsContactGesperrt() override { return false; }
  QString Name() override { return mPersonFullName; }
  void SetBriefanrede(const QString& text) override { mRawAnredeBrief = text; }
  QString getAnredeAdresse() override { return evGetAnredeAdresse(); }
  qint64 AdressenPrefModes_ID() override { return cContactPartner::AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return cContactPartner::AnschriftManuell(); }
  QString CompanyBezeichnung() const override { return cContactPartner::CompanyBezeichnung(); }
  QString PersonVorname() override;
  QString PersonNachname() override;
  std::shared_ptr<const cAdresse> CompanyUnitAdresse() override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_jobs_detail"); }
  QString evGetSingularForm() const override { return QStringLiteral("Job"); }
  int evGetGender() const override { return 1; }
  QString evBezeichnung(bool singleLine) const override;
  QString evGetDeleteExplanation() override;
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  void evInitWithContactRecordSet(cContactPartnerRecordSet& row) override;
  std::shared_ptr<cContactSelection> evGetContactSelection() override { return Contacts(); }
  std::vector<cField> evGetDBFields() const override;

  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override;
  QString evGetNachname() override;
  QString evGetVorname() override;
  QString evGetAnredeAdresse() override;
  QString evGetRawAnredeBrief() override;
  QString evGetPhoneBusiness() override;
  QString evGetPhonePrivate() override;
  std::shared_ptr<cEMailAddress> evGetEmailAddressBusiness() override;
  std::shared_ptr<cEMailAddress> evGetEmailAddressPrivate() override;
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressBusiness() override
  {
    return cContactPartner::getHouseAddress();
  }
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressPrivate() override;

private:
  void takeEffectiveEMailAddress(const std::shared_ptr<cEMailAddress>& replaced);

  // "Die <n> Kontakte, <n> Verteilerzugehörigkeiten und <n> Ressorts" of this job.
  QString CountsText();
  // The other person merged into this job's person (declined counts as done).
  bool MergePersons(const std::shared_ptr<cPerson>& mine, const std::shared_ptr<cPerson>& other);

  std::optional<cID> mPersonID;
  std::optional<cID> mCompanyUnitID;
  std::optional<QDate> mStartdate;
  std::optional<QDate> mEnddate;
  std::optional<cID> mJobstatus_id;
  std::shared_ptr<cCompanyUnit> mCompanyUnit;
  std::weak_ptr<cCompanyUnit> mCompanyUnitRef;
  std::optional<cID> mCompanyId;
  QString mPersonFullName;
  std::weak_ptr<cPerson> mPersonRef;
  QString mCompanyUnitBezeichnung;
  std::optional<cID> mHouseAddress_Id;
  std::shared_ptr<cPerson> mPerson;
  // Whether a person was ever handed to the job or loaded by it (the weak link may have lapsed).
  bool mHasPersonLink = false;
  std::shared_ptr<cEMailAddress> mEmailaddressManuell;
  QString mPhoneManuell;
  QString mNachname;
  QString mVorname;
  std::shared_ptr<cEMailAddress> mEmailaddressNonManuell;

public:
  // The partner's active flag: false once the job's status is "no longer held".
  bool IsActive() override { return cContactPartner::IsActive(); }
};
