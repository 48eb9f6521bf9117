/*
 * Joins a person to a company unit and answers for names, numbers and addresses from whichever of
 * the three holds them. Person and unit are held strongly when the job loaded them itself and
 * weakly when they were handed in; both places are tried before the database is asked.
 * LoadUnitsAndPersons does this loading for many jobs with at most two statements. Reading a row
 * fills the ids, names and addresses from which evGetDBFields later builds what is written.
 * Merging and moving first check rights, then ask the user, then change the database.
 */
#include "model/jobs/cJob.h"

#include "db/DB.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/Grammatik.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/MemberProperties.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/cModelRegistration.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contacts/cContactSelection.h"
#include "model/persons/cPerson.h"

#include <QRegularExpression>

#include <mutex>

namespace {
const cModelRegistration<cJob> registration(cJob::kTableName(), ModelMadeBy::IDAndRow);

const QString kPersonen = QStringLiteral("personen");
const QString kCompanyLabel = QStringLiteral("Firma");

// Persons move jobs dropped onto them through the job: only the job knows how it is named and
// what goes with it.
const bool gJobMoverInstalled = [] {
  // The flag exists so that this initialiser runs once at program start. A job that already
  // belongs to the person is refused before any question appears.
  cPerson::setJobMover([](const cModelID& id, cPerson& person) {
    const std::shared_ptr<cJob> job = cModel::Load<cJob>(id);
    if (job->PersonId() && *job->PersonId() == person.Id())
      return cPerson::AssignResult::Refused;
    try {
      // shared_from_this requires that the person is already owned by a shared pointer. The job
      // will refer to it weakly, so the move does not prolong its life.
      const auto target = std::static_pointer_cast<cPerson>(person.shared_from_this());
      return job->MoveToPerson(target) ? cPerson::AssignResult::Assigned : cPerson::AssignResult::Refused;
    } catch (const cUserCancelledException&) {
      // MoveToPerson reports the user's no as an exception, which leaves its false for a missing
      // right or a failed update. Here the two are told apart for the caller.
      return cPerson::AssignResult::Declined;
    }
  });
  return true;
}();

std::mutex gOpenerMutex;
cJob::HistoryDialogOpener gHistoryDialogOpener;

// No address at all and an address that does not look right are treated alike.
bool looksValid(const std::shared_ptr<cEMailAddress>& address) { return address && address->looksValid(); }

// The bare address of a held value, NULL for none.
cField addressField(const QString& column, const std::shared_ptr<cEMailAddress>& address)
{
  return cField::Text(column, address ? address->stringValue() : QString());
}

cField idField(const QString& column, const std::optional<cID>& id)
{
  // An absent id is written as the SQL word NULL, so the column is emptied and not left out.
  return cField(column, id ? id->getAsSQLFriendlyString() : QStringLiteral("NULL"));
}

std::optional<QDate> dateOf(const cRecordSet& row, const QString& column)
{
  // Not all selects carry the date columns; a missing one gives no date instead of a failed
  // lookup.
  return row.hasField(column) ? row.getAsDate(column) : std::nullopt;
}

qint64 countOf(const QString& sql)
{
  const auto rows = DB::DB_Select(sql);
  // 0 also stands for a failed select, so the caller cannot tell that from nothing found.
  return rows && !rows->IsEmpty() ? rows->getAsInteger(1) : 0;
}
}  // namespace

const QString& cJob::kTableName()
{
  static const QString name = QStringLiteral("jobs");
  return name;
}

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cJob> cJob::NewJob(const std::shared_ptr<cPerson>& person, const std::shared_ptr<cCompanyUnit>& unit)
{
  // Both are tested before the job is made, as everything below reads from them.
  if (!person || !unit)
    throw NilObjectException(QStringLiteral("Ein Job braucht eine Person und eine Firmeneinheit."));
  const std::shared_ptr<cJob> job = cModel::CreateNew<cJob>();
  // Both setters keep weak references and copy ids and names. The caller has to hold person and
  // unit for as long as the job is to answer from these very objects.
  job->setPerson(person);
  job->setCompanyUnit(unit);
  // The unit's own address object: the job writes to the unit's address.
  job->setHouseAddress(unit->HouseAddress());
  job->mPhone = unit->StoredPhone();
  job->mFax = unit->Fax();
  // Unlike the house address, this is an object of the job's own with the unit's text copied in.
  // It goes into neither the typed nor the imported address, so evGetDBFields does not write it to
  // the job's row.
  job->setEMailAddress(std::make_shared<cEMailAddress>(unit->EMailAddress()->stringValue(), kCompanyLabel));
  // A person has one full-time job here: if there is one already, the new job starts as part-time.
  job->mJobstatus_id = cID(person->HasFullTimeJob() ? kPartTime : kFullTime, false);
  job->setAdressenPrefModes_ID(AdressenPrefMode::kAutomatic);
  return job;
}

std::shared_ptr<cJob> cJob::NewInstance(const cID& id)
{
  return std::dynamic_pointer_cast<cJob>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cJob::evGetProperties() const
{
  using namespace MemberProperties;
  // Starts from a copy of the properties shared by contact partners and adds the job's own. Built
  // once, on first use, for all jobs.
  static const cModelProperties properties = [] {
    cModelProperties p(cContactPartner::ContactPartnerProperties());
    AddAccessorProperty<cJob, QString>(
      p, QStringLiteral("funktion"), [](cJob& j) { return j.Funktion(); },
      [](cJob& j, const QString& v) { j.setFunktion(v); });
    // Both address properties write through their setters, because these also choose anew which
    // address is in effect. Writing the member alone would leave the old one in use.
    AddAccessorProperty<cJob, QString>(
      p, QStringLiteral("mEmailaddressNonManuell"),
      [](cJob& j) { return j.mEmailaddressNonManuell ? j.mEmailaddressNonManuell->stringValue() : QString(); },
      [](cJob& j, const QString& v) { j.setEmailAddressNonManuell(v); });
    AddAccessorProperty<cJob, QString>(
      p, QStringLiteral("mEMailAddressManuell"),
      [](cJob& j) { return j.mEmailaddressManuell ? j.mEmailaddressManuell->stringValue() : QString(); },
      [](cJob& j, const QString& v) { j.setEmailAddressManuell(v); });
    AddMemberProperty<cJob>(p, QStringLiteral("mPhoneManuell"), &cJob::mPhoneManuell);
    // Status and mIsActive must change together, which is why this is not a plain member property.
    // Writing kNoLongerHeld makes the job inactive; another number or a null value makes it active
    // again. A missing status is shown as a null value of the number type.
    p.Computed(
      QStringLiteral("jobstatusid"), QMetaType::fromType<qint64>(),
      [](const cModel& r) {
        const std::optional<cID>& status = As<cJob>(r).mJobstatus_id;
        return status ? QVariant::fromValue(status->getAsInteger()) : QVariant(QMetaType::fromType<qint64>());
      },
      [](cModel& r, const QVariant& v) {
        cJob& job = As<cJob>(r);
        if (v.isNull())
          job.mJobstatus_id.reset();
        else
          job.mJobstatus_id = cID::NewInstance(v.toLongLong());
        job.mIsActive = !job.mJobstatus_id || job.mJobstatus_id->getAsInteger() != kNoLongerHeld;
      });
    // One pair of functions serves both dates through a pointer to member. The pointer is captured
    // by value because the stored functions outlive this lambda; p is used only while the list is
    // being built.
    const auto dateProperty = [&p](const QString& name, std::optional<QDate> cJob::*member) {
      p.Computed(
        name, QMetaType::fromType<QDate>(),
        [member](const cModel& r) {
          const std::optional<QDate>& date = As<cJob>(r).*member;
          return date ? QVariant(*date) : QVariant(QMetaType::fromType<QDate>());
        },
        [member](cModel& r, const QVariant& v) {
          // An empty or unreadable value gives an invalid QDate, which takes the date away.
          const QDate date = v.toDate();
          As<cJob>(r).*member = date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        });
    };
    dateProperty(QStringLiteral("mStartdate"), &cJob::mStartdate);
    dateProperty(QStringLiteral("mEnddate"), &cJob::mEnddate);
    return p;
  }();
  return properties;
}

// Person ----------------------------------------------------------------------------------------

std::shared_ptr<cPerson> cJob::Person()
{
  // First the person the job loaded, then one handed in that somebody still holds, and only then
  // the database.
  if (mPerson)
    return mPerson;
  if (std::shared_ptr<cPerson> handed = mPersonRef.lock())
    return handed;
  // The search goes by the job's id, not by mPersonID. When nothing is found mPerson stays empty,
  // so the next call asks the database again.
  mPerson = cPerson::NewInstanceForJobId(Id());
  mPersonRef = mPerson;
  mHasPersonLink = mHasPersonLink || mPerson != nullptr;
  return mPerson;
}

void cJob::setPerson(const std::shared_ptr<cPerson>& person)
{
  // A null person is ignored; a job cannot be separated from its person this way.
  if (!person)
    return;
  // A person the job had loaded itself is another one now.
  mPerson.reset();
  // The reference is weak, but name and id are copied: the designation and the field list keep
  // working after the person object is gone.
  mPersonRef = person;
  mHasPersonLink = true;
  mPersonFullName = person->Nachname() + QStringLiteral(", ") + person->Vorname();
  mPersonID = person->Id();
  DropAnschriftPreferred();
}

// Without a person the id is the null id in the persons table, so comparing it with a real
// person's id fails as it should.
cModelID cJob::PersonModelID() const { return cModelID(cTable(kPersonen), mPersonID ? *mPersonID : cID(cNullId())); }

QString cJob::PersonVorname()
{
  // Throws for a missing person, where evGetVorname answers an empty text.
  const std::shared_ptr<cPerson> person = Person();
  if (!person)
    throw NilObjectException(QStringLiteral("Die Person des Jobs wurde nicht gefunden."));
  return person->Vorname();
}

QString cJob::PersonNachname()
{
  const std::shared_ptr<cPerson> person = Person();
  if (!person)
    throw NilObjectException(QStringLiteral("Die Person des Jobs wurde nicht gefunden."));
  return person->Nachname();
}

// Company unit ----------------------------------------------------------------------------------

std::shared_ptr<cCompanyUnit> cJob::CompanyUnit()
{
  if (mCompanyUnit)
    return mCompanyUnit;
  if (std::shared_ptr<cCompanyUnit> handed = mCompanyUnitRef.lock())
    return handed;
  // A known unit id is the direct way. Without one the unit is looked up through the job's own
  // row.
  if (mCompanyUnitID && mCompanyUnitID->IsValid())
    mCompanyUnit = cCompanyUnit::NewInstance(*mCompanyUnitID);
  else
    mCompanyUnit = cCompanyUnit::NewInstanceForJobModelID(ModelId(true));
  // The weak reference follows the loaded unit, so both places name the same object.
  mCompanyUnitRef = mCompanyUnit;
  return mCompanyUnit;
}

void cJob::setCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit)
{
  if (!unit)
    return;
  mCompanyUnit.reset();
  mCompanyUnitRef = unit;
  // These copies feed the designation and the written address id without loading the unit again.
  // The unit has to have a company and a house address, as both are read here.
  mCompanyUnitID = unit->Id();
  mCompanyUnitBezeichnung = unit->Bezeichnung(false);
  mCompanyId = unit->CompanyID();
  mCompanyBezeichnung = unit->Company()->Bezeichnung(false);
  mHouseAddress_Id = unit->HouseAddress()->Id();
  DropAnschriftPreferred();
}

namespace {

// One row per job, not per unit: two jobs in the same unit give two rows, each with its own
// for_job, and each row is turned into a record separately.
const QString kUnitsOfJobs = QStringLiteral(
  "Select vwc.*, j.id as for_job from vw_companyunits_detail vwc join jobs j on vwc.id=j.companyunits_id");
const QString kPersonsOfJobs =
  QStringLiteral("Select vwpd.*, j.id as for_job from vw_personen_detail vwpd join jobs j on vwpd.id=j.personen_id");

// The statement of the select for these jobs.
QString forJobs(const QString& select, const QHash<qint64, cJob*>& jobs)
{
  // Jobs 4 and 9 give where j.id=any('{4,9}'::integer[]). The hash returns its keys in no fixed
  // order, which makes no difference to any().
  QStringList ids;
  ids.reserve(jobs.size());
  for (auto job = jobs.cbegin(); job != jobs.cend(); ++job)
    ids << QString::number(job.key());
  // Ids are numbers the program holds; nothing from outside enters the text.
  return select + QStringLiteral(" where j.id=any('{") + ids.join(u',') + QStringLiteral("}'::integer[])");
}

// The records of a statement's rows (column for_job naming the job each belongs to), each handed
// to its job.
template <class Record, class Hand>
void handOut(cRecordSet& rows, const QHash<qint64, cJob*>& jobs, Hand hand)
{
  // The column is looked up once before the loop. A row naming a job that is not in the hash is
  // passed over.
  const int jobColumn = rows.requireColumn(QStringLiteral("for_job"));
  for (; !rows.isEOF(); rows.moveNext())
    if (cJob* job = jobs.value(rows.getAsInteger(jobColumn)))
      hand(*job, cModel::FromRow<Record>(rows));
}

}  // namespace

cJob::UnitsAndPersonsRead::UnitsAndPersonsRead(const std::vector<cJob*>& jobs)
{
  // Null entries are skipped, and so are new jobs, which have no row to join on. Jobs with a valid
  // unit id are left out of the units as well: CompanyUnit loads those by that id when asked.
  for (cJob* job : jobs) {
    if (!job || job->IsNew())
      continue;
    // The hash is keyed by id, so of two objects for the same job only the later one is served;
    // the other loads for itself when needed.
    const qint64 id = job->Id().getAsInteger();
    // The same tests CompanyUnit and Person make before they load.
    if (!job->mCompanyUnit && job->mCompanyUnitRef.expired() &&
        !(job->mCompanyUnitID && job->mCompanyUnitID->IsValid()))
      mUnitless.insert(id, job);
    if (!job->mPerson && job->mPersonRef.expired())
      mPersonless.insert(id, job);
  }
  // The statements of cCompanyUnit::NewInstanceForJobModelID and cPerson::NewInstanceForJobId for
  // all the jobs at once.
  if (!mUnitless.isEmpty())
    mStatements << forJobs(kUnitsOfJobs, mUnitless);
  // Units first, persons second: HandOut relies on this order.
  if (!mPersonless.isEmpty())
    mStatements << forJobs(kPersonsOfJobs, mPersonless);
}

void cJob::UnitsAndPersonsRead::HandOut(const std::vector<std::shared_ptr<cRecordSet>>& rows) const
{
  // rows must hold one entry for each statement, in the same order. The position moves on only for
  // a statement that was made: if just persons were missing, rows[0] holds the persons.
  std::size_t next = 0;
  const auto take = [&]() -> cRecordSet* {
    // A missing or null entry, as from a failed select, is passed over. Its jobs stay without unit
    // or person and load them one by one later.
    const std::shared_ptr<cRecordSet>& taken = next < rows.size() ? rows[next] : nullptr;
    ++next;
    return taken.get();
  };
  if (!mUnitless.isEmpty())
    if (cRecordSet* units = take())
      handOut<cCompanyUnit>(*units, mUnitless, [](cJob& job, const std::shared_ptr<cCompanyUnit>& unit) {
        // Leaves the job as CompanyUnit would after loading by itself: held strongly, with the
        // weak reference naming the same object.
        job.mCompanyUnit = unit;
        job.mCompanyUnitRef = unit;
      });
  if (!mPersonless.isEmpty())
    if (cRecordSet* persons = take()) {
      persons->SetTable(cTable(kPersonen));
      handOut<cPerson>(*persons, mPersonless, [](cJob& job, const std::shared_ptr<cPerson>& person) {
        job.mPerson = person;
        job.mPersonRef = person;
        // Person sets this too when it finds someone; evGetAnredeAdresse depends on it.
        job.mHasPersonLink = true;
      });
    }
}

void cJob::LoadUnitsAndPersons(const std::vector<cJob*>& jobs)
{
  // The read keeps plain pointers to the jobs, so they must stay alive until HandOut has run.
  const UnitsAndPersonsRead read(jobs);
  std::vector<std::shared_ptr<cRecordSet>> rows;
  for (const QString& statement : read.Statements())
    rows.push_back(DB::DB_Select(statement));
  read.HandOut(rows);
}

std::shared_ptr<const cAdresse> cJob::CompanyUnitAdresse()
{
  // A job without a unit is an error here, while getHouseAddress lets it pass.
  const std::shared_ptr<cCompanyUnit> unit = CompanyUnit();
  if (!unit)
    throw NilObjectException(QStringLiteral("Die Firmeneinheit des Jobs wurde nicht gefunden."));
  return unit->Adresse();
}

// E-mail ----------------------------------------------------------------------------------------

std::shared_ptr<cEMailAddress> cJob::getEmailAddressManuell()
{
  // A typed address that does not look valid is answered as the null address, but the member keeps
  // the text and evGetDBFields still writes it.
  return looksValid(mEmailaddressManuell) ? mEmailaddressManuell : std::make_shared<cEMailAddressNULL>();
}

std::shared_ptr<cEMailAddress> cJob::getEmailAddressNonManuell()
{
  return looksValid(mEmailaddressNonManuell) ? mEmailaddressNonManuell : std::make_shared<cEMailAddressNULL>();
}

void cJob::setEmailAddressManuell(const QString& text)
{
  // The old address is taken out before the new one is stored, because takeEffectiveEMailAddress
  // must compare it with the one in effect.
  const std::shared_ptr<cEMailAddress> replaced = std::move(mEmailaddressManuell);
  mEmailaddressManuell = cEMailAddress::NewInstanceForEMailAddressString(text);
  takeEffectiveEMailAddress(replaced);
}

void cJob::setEmailAddressNonManuell(const QString& text)
{
  // Same order as for the typed address. While a typed address is present, a new imported one is
  // stored but does not take effect.
  const std::shared_ptr<cEMailAddress> replaced = std::move(mEmailaddressNonManuell);
  mEmailaddressNonManuell = cEMailAddress::NewInstanceForEMailAddressString(text);
  takeEffectiveEMailAddress(replaced);
}

// One address per job wherever it goes (window, exports, mailings): the typed one, else the one
// an import wrote, as the mailings take coalesce(emailadresse_manuell, emailadresse). Without
// either, an address given otherwise (the unit's, for a new job) stays, one just replaced does not.
void cJob::takeEffectiveEMailAddress(const std::shared_ptr<cEMailAddress>& replaced)
{
  // An address counts here as soon as it is not the null address; it need not look valid.
  // evGetEmailAddressBusiness is stricter.
  for (const std::shared_ptr<cEMailAddress>* address : {&mEmailaddressManuell, &mEmailaddressNonManuell}) {
    if (*address && !(*address)->IsNullEMailAddress()) {
      setEMailAddress(*address);
      return;
    }
  }
  // Objects are compared, not texts. If the typed address was in effect and is cleared with no
  // imported one behind it, the null address takes its place. If a new job still uses its unit's
  // address, nothing was replaced and that address stays.
  if (replaced && HeldEMailAddress() == replaced)
    setEMailAddress(std::make_shared<cEMailAddressNULL>());
}

// Designation and contact-partner answers -------------------------------------------------------

bool cJob::ShouldCompanyUnitBezeichnungBeDisplayed(const QString& unitBezeichnung)
{
  // Head offices are left out whatever their case or outer blanks: " zentrale " is hidden,
  // "Vertrieb" is shown.
  const QString trimmed = unitBezeichnung.trimmed();
  return !trimmed.isEmpty() && trimmed.compare(QStringLiteral("Zentrale"), Qt::CaseInsensitive) != 0 &&
         trimmed.compare(QStringLiteral("(Zentrale)"), Qt::CaseInsensitive) != 0;
}

QString cJob::evBezeichnung(bool singleLine) const
{
  // With person "N, V", unit "Vertrieb" and company "C" the result is "N, V (Vertrieb-C)"; with
  // unit "Zentrale" it is "N, V (C)". It uses only copied names, so nothing is loaded for it.
  QString designation = mPersonFullName + QStringLiteral(" (");
  if (ShouldCompanyUnitBezeichnungBeDisplayed(mCompanyUnitBezeichnung))
    designation += mCompanyUnitBezeichnung + QLatin1Char('-');
  designation += mCompanyBezeichnung + QLatin1Char(')');
  if (singleLine) {
    // Line ends are removed without a blank in their place, so a name broken over two lines is
    // joined directly.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    designation.remove(lineEnd);
  }
  return designation;
}

// A job whose person cannot be found answers empty names: a marker text would end up in letters.
QString cJob::evGetNachname()
{
  // A name that came with the row spares loading the person, which matters for long lists.
  if (!mNachname.isEmpty())
    return mNachname;
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getNachname() : QString();
}

QString cJob::evGetVorname()
{
  if (!mVorname.isEmpty())
    return mVorname;
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getVorname() : QString();
}

QString cJob::evGetAnredeAdresse()
{
  // A person already loaded answers first. With a known link the person is fetched, and an
  // unsuccessful search gives an empty text; the job's own value is used only when no link is
  // known.
  if (mPerson)
    return mPerson->getAnredeAdresse();
  if (mHasPersonLink) {
    const std::shared_ptr<cPerson> person = Person();
    return person ? person->getAnredeAdresse() : QString();
  }
  return mAnredeAdresse;
}

QString cJob::evGetRawAnredeBrief()
{
  // The job's own salutation takes precedence over the person's.
  if (!mRawAnredeBrief.isEmpty())
    return mRawAnredeBrief;
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getAnredeBrief() : QString();
}

QString cJob::evGetPhoneBusiness()
{
  // The typed number comes before the stored one, the mobile number last; the first that is not
  // empty is taken.
  for (const QString* number : {&mPhoneManuell, &mPhone, &mPhoneMobil})
    if (!number->isEmpty())
      return *number;
  return QString();
}

QString cJob::evGetPhonePrivate()
{
  // Private details belong to the person; the job has none of its own to fall back on.
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getPhonePrivate() : QString();
}

std::shared_ptr<cEMailAddress> cJob::evGetEmailAddressBusiness()
{
  // Same order as for the address in effect, but each must look valid: a mistyped manual address
  // gives way to the imported one, and that to the address given otherwise.
  for (const std::shared_ptr<cEMailAddress>* address :
       {&mEmailaddressManuell, &mEmailaddressNonManuell, &mEmailaddress})
    if (looksValid(*address))
      return *address;
  return std::make_shared<cEMailAddressNULL>();
}

std::shared_ptr<cEMailAddress> cJob::evGetEmailAddressPrivate()
{
  const std::shared_ptr<cPerson> person = Person();
  // Null without a person, not the null address that the business counterpart gives.
  return person ? person->getEmailAddressPrivate() : nullptr;
}

std::shared_ptr<cHouseAddressVirtual> cJob::evGetHouseAddressPrivate()
{
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getHouseAddressPrivate() : nullptr;
}

std::shared_ptr<cHouseAddressVirtual> cJob::getHouseAddress()
{
  // The unit's address is taken over on the first request and kept, so later calls do not go to
  // the unit again.
  if (!cContactPartner::getHouseAddress())
    if (const std::shared_ptr<cCompanyUnit> unit = CompanyUnit())
      setHouseAddress(unit->HouseAddress());
  // Without a unit the null house address stands for the missing one.
  return HouseAddress();
}

std::shared_ptr<cPOBoxAddressVirtual> cJob::getPOBoxAddress()
{
  // As with the house address, the unit's P.O. box stands in until the job has one.
  if (!cContactPartner::getPOBoxAddress())
    if (const std::shared_ptr<cCompanyUnit> unit = CompanyUnit())
      setPOBoxAddress(unit->POBoxAddress());
  return POBoxAddress();
}

QByteArray cJob::getPicture()
{
  const std::shared_ptr<cPerson> person = Person();
  return person ? person->getPicture() : QByteArray();
}

std::shared_ptr<cAnschrift> cJob::evGetAnschriftPreferred()
{
  // The block is given a shared pointer to this job, so the job must itself be owned by a shared
  // pointer.
  return std::make_shared<cJobAnschrift>(std::static_pointer_cast<cJob>(shared_from_this()));
}

void cJob::evInitWithContactRecordSet(cContactPartnerRecordSet& row)
{
  // A last name "N" and first name "V" give "N, V"; without a first name it stays "N", with no
  // trailing comma.
  mPersonFullName = row.getNachname();
  mNachname = mPersonFullName;
  if (const QString vorname = row.getVorname(); !vorname.isEmpty())
    mPersonFullName += QStringLiteral(", ") + vorname;
  // The line below the company in the job's address block; the unit the job loads later leaves
  // the name as the row gave it.
  mCompanyUnitBezeichnung = row.optionalText(row.columns().companyUnitName);
}

// Operations ------------------------------------------------------------------------------------

QString cJob::evGetDeleteExplanation()
{
  // The count has no grouping, so there is one row even for a job in no distribution list, with 0
  // in it.
  const auto rows = DB::DB_Select(
    QStringLiteral(
      "Select count(distinct(jv.*)) from jobs j left join jobs_verteiler jv on jv.jobs_id=j.id where j.id=") +
    ModelId(true).getAsSQLFriendlyString());
  return QStringLiteral("Es sind ") + rows->stringValue(1) +
         QStringLiteral(" Verteilerzugehörigkeiten zugeteilt, die mitgelöscht werden.");
}

bool cJob::IsFullTimeJob() const { return mJobstatus_id && mJobstatus_id->getAsInteger() == kFullTime; }

bool cJob::AssignToMe(const cModelIDSelection& selection)
{
  // Exactly one record can be assigned. This also guarantees that the first id read below exists.
  if (selection.IsEmpty() || selection.HasModelIDsFromMoreThanOneTable() || selection.Count() != 1)
    return false;
  const cModelID assigned = *selection.getFirstModelID();
  if (selection.IDLists().Find(kTableName())) {
    // A job dropped onto itself is turned away before it is loaded.
    if (assigned == ModelId(true))
      return false;
    return MergeJobWithMe(cModel::Load<cJob>(assigned));
  }
  if (selection.IDLists().Find(kPersonen)) {
    // The job's own person cannot be merged with itself.
    if (assigned == PersonModelID())
      return false;
    // If the record cannot be loaded as a person the cast gives null, and MergePersons answers
    // false.
    return MergePersons(Person(), std::dynamic_pointer_cast<cPerson>(cModel::NewInstance(assigned, false)));
  }
  return false;
}

QString cJob::CountsText()
{
  // Names what goes along when a job is merged or moved. If the distribution lists cannot be had,
  // they count as 0 and the sentence is still complete.
  const cModelID id = ModelId(true);
  const std::optional<cIDList> lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&id);
  return QStringLiteral("Die ") +
         Grammatik::Counted(Contacts()->Count(), QStringLiteral("Kontakt"), QStringLiteral("Kontakte")) +
         QStringLiteral(", ") +
         Grammatik::Counted(lists ? lists->Count() : 0, QStringLiteral("Verteilerzugehörigkeit"),
                            QStringLiteral("Verteilerzugehörigkeiten")) +
         QStringLiteral(" und ") +
         Grammatik::Counted(getNumOfRessorts(), QStringLiteral("Ressort"), QStringLiteral("Ressorts"));
}

bool cJob::MergeJobWithMe(const std::shared_ptr<cJob>& other)
{
  // The server would refuse a job merged with itself; it is never asked.
  if (!other || other->ModelId(true) == ModelId(true))
    return false;
  // The other job disappears in the merge, hence the delete right there and the write right here.
  // Both are settled before the user is asked.
  if (!other->PermissionToDeleteGranted(true) || !PermissionToWriteGranted(true))
    return false;
  // Taken once, as the question and its explanation both name the other job.
  const QString otherName = other->Bezeichnung(true);
  const bool mergeJobs = UIStuff::gConfirmDestruction(
    QStringLiteral("Soll der Job ") + otherName + QStringLiteral(" mit dem Job ") + Bezeichnung(true) +
      QStringLiteral(" zusammengelegt werden?"),
    other->CountsText() + QStringLiteral(" werden übertragen und der Job ") + otherName + QStringLiteral(" gelöscht."),
    true, QStringLiteral("Zusammenlegen"), QStringLiteral("Personen zusammenlegen..."));
  // The second button is no cancel but a choice of its own: it leads to merging the two persons
  // instead of the jobs.
  if (!mergeJobs)
    return MergePersons(Person(), other->Person());
  // The surviving job comes first, the one to be deleted second. The merge happens in the
  // database; this object's fields are not read again here.
  return DB::DB_SQLExecute(QStringLiteral("Select f_jobs_merge(") + Id().getAsSQLFriendlyString() + QLatin1Char(',') +
                           other->Id().getAsSQLFriendlyString() + QLatin1Char(')'));
}

bool cJob::MergePersons(const std::shared_ptr<cPerson>& mine, const std::shared_ptr<cPerson>& other)
{
  if (!mine || !other)
    return false;
  // A declined merge changed nothing and is no failure the caller should report.
  return mine->MergePersonWithMe(*other) != cPerson::AssignResult::Refused;
}

bool cJob::MoveToPerson(const std::shared_ptr<cPerson>& person)
{
  // The right is checked first, so that nobody confirms a move that would then be refused.
  if (!person || !PermissionToWriteGranted(true))
    return false;
  // The explanation carries the same counts as the merge question. A no leaves as an exception, so
  // callers have to expect cUserCancelledException besides true and false.
  if (!UIStuff::gConfirm(QStringLiteral("Soll der Job ") + Bezeichnung(true) + QStringLiteral(" auf die Person ") +
                           person->Bezeichnung(true) + QStringLiteral(" übertragen werden?"),
                         CountsText() + QStringLiteral(" werden mitübertragen."), false, QStringLiteral("Übertragen"),
                         QStringLiteral("Abbrechen")))
    throw cUserCancelledException();
  // Written at once, with a statement that touches only the person column; other unsaved changes
  // to the job stay unsaved. If it fails, the job keeps its old person, as setPerson runs only
  // afterwards.
  if (!DB::DB_SQLExecute(QStringLiteral("update jobs set personen_id=") + person->Id().getAsSQLFriendlyString() +
                         QStringLiteral(" where id=") + Id().getAsSQLFriendlyString()))
    return false;
  // The job follows: a later save through a window's unit of work writes the new person.
  setPerson(person);
  return true;
}

qint64 cJob::getNumOfRessorts()
{
  // Asked anew on each call, so the number shown in a question is the present one.
  return countOf(QStringLiteral("Select count(*) from jobs_ressorts where jobs_id=") +
                 ModelId(true).getAsSQLFriendlyString());
}

bool cJob::IsOnlyJobOfThisPerson()
{
  const auto rows = DB::DB_Select(QStringLiteral("Select exists (Select 1 from jobs where personen_id=") +
                                  (mPersonID ? mPersonID->getAsSQLFriendlyString() : QStringLiteral("NULL")) +
                                  QStringLiteral(" and id !=") + Id().getAsSQLFriendlyString() + QLatin1Char(')'));
  return rows && !rows->IsEmpty() && rows->getAsBoolean(1);
}

// A note or either of the two dates is enough.
bool cJob::HasHistoryData() const { return !mNotiz.isEmpty() || mStartdate || mEnddate; }

std::shared_ptr<cContactSelection> cJob::Contacts()
{
  // Made on the first request and then kept, so later calls return the same selection object.
  if (!mContacts)
    mContacts = cContactSelection::NewInstanceForContactpartner(*this);
  return mContacts;
}

void cJob::setHistoryDialogOpener(HistoryDialogOpener opener)
{
  std::lock_guard lock(gOpenerMutex);
  gHistoryDialogOpener = std::move(opener);
}

void cJob::ShowHistory(const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable)
{
  HistoryDialogOpener opener;
  {
    std::lock_guard lock(gOpenerMutex);
    // The opener is copied and the lock released before it is called. The dialog may thus stay
    // open for long, or set another opener, without blocking on this mutex.
    opener = gHistoryDialogOpener;
  }
  // Without an opener nothing happens.
  if (opener)
    opener(std::static_pointer_cast<cJob>(shared_from_this()), unitOfWork, editable);
}

// Reading and writing ---------------------------------------------------------------------------

bool cJob::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // The columns read without a test have to be in each row; those asked for with hasField are
  // optional, and where one is missing the member keeps its value.
  mPersonID = row.getAsId(QStringLiteral("personen_id"));
  mPersonFullName = row.stringValue(QStringLiteral("person"));
  mCompanyUnitID = row.getAsId(QStringLiteral("companyunits_id"));
  mCompanyId = row.getAsId(QStringLiteral("companies_id"));
  mJobTitle = row.stringValue(QStringLiteral("funktion"));
  mStartdate = dateOf(row, QStringLiteral("startdate"));
  mEnddate = dateOf(row, QStringLiteral("enddate"));
  mNotiz = row.stringValue(QStringLiteral("notiz"));
  if (row.hasField(QStringLiteral("nachname")))
    mNachname = row.stringValue(QStringLiteral("nachname"));
  if (row.hasField(QStringLiteral("vorname")))
    mVorname = row.stringValue(QStringLiteral("vorname"));
  if (row.hasField(QStringLiteral("emailadresse_manuell")))
    mEmailaddressManuell =
      cEMailAddress::NewInstanceForEMailAddressString(row.stringValue(QStringLiteral("emailadresse_manuell")));
  if (row.hasField(QStringLiteral("emailadresse")))
    mEmailaddressNonManuell =
      cEMailAddress::NewInstanceForEMailAddressString(row.stringValue(QStringLiteral("EMailAdresse")));
  // Has to follow the reading of both addresses, since it chooses between them. Null says that
  // nothing was replaced, so an address held otherwise stays if the row brings none.
  takeEffectiveEMailAddress(nullptr);
  if (row.hasField(QStringLiteral("telefon_manuell")))
    mPhoneManuell = row.stringValue(QStringLiteral("telefon_manuell"));
  if (row.hasField(QStringLiteral("anrede_brief")))
    mRawAnredeBrief = row.stringValue(QStringLiteral("anrede_brief"));
  // A row without this column is a mistake in the select and is reported, since the job could not
  // tell whether it is still held.
  if (!row.hasField(QStringLiteral("jobstatus_id")))
    throw NilObjectException(QStringLiteral("Die Zeile eines Jobs hat keine Spalte jobstatus_id."));
  mJobstatus_id = row.getAsId(QStringLiteral("jobstatus_id"));
  // A NULL status reads as 0 and counts as active.
  mIsActive = mJobstatus_id->getAsInteger() != kNoLongerHeld;
  mHouseAddress_Id = row.getAsId(QStringLiteral("HausAdressen_Id"));
  mCompanyUnitBezeichnung = row.stringValue(QStringLiteral("companyunits_name"));
  mCompanyBezeichnung = row.stringValue(QStringLiteral("companies_name"));
  mPhone = row.stringValue(QStringLiteral("telefon"));
  mFax = row.stringValue(QStringLiteral("fax"));
  mSkype = row.stringValue(QStringLiteral("skype"));
  mPhoneMobil = row.stringValue(QStringLiteral("telefon_mobil"));
  setId(cID::NewInstance(row.getAsInteger(QStringLiteral("id"))));
  // Only this column and the next are looked up with the prefix; the others go by their bare
  // names.
  if (row.hasField(prefix + QStringLiteral("adressenprefmodes_id")))
    setAdressenPrefModes_ID(row.getAsInteger(prefix + QStringLiteral("adressenprefmodes_id")));
  if (row.hasField(prefix + QStringLiteral("anschrift_manuell")))
    setAnschriftManuell(row.stringValue(prefix + QStringLiteral("anschrift_manuell")));
  if (row.hasField(QStringLiteral("ruvidivo_id")))
    RuvidivoID = row.getAsInteger(QStringLiteral("ruvidivo_id"));
  return true;
}

std::vector<cField> cJob::evGetDBFields() const
{
  // Building the list may load the unit, which changes what the job holds; the const of the
  // interface is lifted for that.
  auto& self = const_cast<cJob&>(*this);
  // Without a person or a unit there is no field list at all, so an incomplete job is stopped here
  // before a statement can be built from it.
  if (!mPersonID)
    throw NilObjectException(QStringLiteral("Der Job hat keine Person."));
  const std::shared_ptr<cCompanyUnit> unit = self.CompanyUnit();
  if (!unit)
    throw NilObjectException(QStringLiteral("Die Firmeneinheit des Jobs wurde nicht gefunden."));
  std::vector<cField> fields{IdField(),
                             idField(QStringLiteral("personen_id"), mPersonID),
                             cField(QStringLiteral("companyunits_id"), unit->Id().getAsSQLFriendlyString()),
                             addressField(QStringLiteral("EMailAdresse"), mEmailaddressNonManuell),
                             addressField(QStringLiteral("EMailAdresse_manuell"), mEmailaddressManuell),
                             cField::Text(QStringLiteral("fax"), mFax),
                             idField(QStringLiteral("HausAdressen_id"), mHouseAddress_Id),
                             cField::Text(QStringLiteral("telefon"), mPhone),
                             cField::Text(QStringLiteral("telefon_mobil"), mPhoneMobil),
                             cField::Text(QStringLiteral("telefon_manuell"), mPhoneManuell),
                             cField::Text(QStringLiteral("funktion"), mJobTitle)};
  // Unlike the other ids, an absent status is left out and not written as NULL, so an update does
  // not touch the stored one.
  if (mJobstatus_id)
    fields.push_back(idField(QStringLiteral("jobstatus_id"), mJobstatus_id));
  fields.push_back(cField::Integer(QStringLiteral("adressenprefmodes_id"), self.AdressenPrefModes_ID()));
  fields.push_back(cField::Text(QStringLiteral("anschrift_manuell"), mAnschriftManuell));
  // Rows do not carry the external id: an update of a loaded job leaves the stored value alone.
  if (IsNew())
    fields.push_back(cField::Integer(QStringLiteral("ruvidivo_id"), RuvidivoID));
  // An absent date goes in as a null QDate; the column is listed all the same.
  fields.push_back(cField::Date(QStringLiteral("startdate"), mStartdate.value_or(QDate())));
  fields.push_back(cField::Text(QStringLiteral("notiz"), mNotiz));
  fields.push_back(cField::Date(QStringLiteral("enddate"), mEnddate.value_or(QDate())));
  fields.push_back(cField::Text(QStringLiteral("skype"), mSkype));
  return fields;
}
