/*
 * Loads, saves, finds and merges persons, the contact partners held in the table "personen". A
 * database row fills the fields, evGetDBFields turns them back into columns for saving, and the
 * property table gives access to them by name. Jobs, departments and contacts are read from the
 * database when first asked for and then kept, so whatever moves such records on the server has to
 * call forgetRelations afterwards. Records dropped on a person go through AssignToMe, which hands
 * jobs to an installed mover and persons to the merge.
 */
#include "cPerson.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJobSelection.h"
#include "model/ressorts/cRessortSelection.h"

#include <QStringBuilder>

#include <utility>

namespace {

// Constructed during static initialisation, so the class is registered for its table without a
// call from elsewhere.
const cModelRegistration<cPerson> registration(QStringLiteral("personen"), ModelMadeBy::IDAndRow);

// One mover for the whole program, not one per person. As a local static it exists from the first
// call on, whatever the order of static initialisation, and it is empty until setJobMover fills
// it.
cPerson::JobMover& jobMover()
{
  static cPerson::JobMover mover;
  return mover;
}

QString thousands(qint64 count) { return IntegerExtensions::stringValueWithThousandsDelimiters(count); }

// A name for an ILIKE comparison: letter case ignored, but "%" and "_" stand for themselves.
QString namePattern(const QString& name) { return StringExtensions::getAsSQLFriendlyString(name, "\\", true); }

}  // namespace

// --- properties -------------------------------------------------------------------------------

const cModelProperties& cPerson::PersonProperties()
{
  // Built once, on the first call, and shared by all persons; the accessors therefore get the
  // record as a parameter and hold none themselves.
  static const cModelProperties properties = [] {
    // A copy of the base class's table, so the person's entries are added here without changing
    // those of other contact partners.
    cModelProperties p(cContactPartner::ContactPartnerProperties());
    const QMetaType text = QMetaType::fromType<QString>();
    // A text property over a field of the person.
    const auto field = [&](const QString& name, QString cPerson::*member) {
      // The member pointer is captured by value because these functions outlive the helper. The
      // casts are unchecked: the table may only be used with records that are persons. Writing
      // assigns the field directly and does not go through a setter such as setNotiz.
      p.Computed(
        name, text, [member](const cModel& r) { return QVariant(static_cast<const cPerson&>(r).*member); },
        [member](cModel& r, const QVariant& v) { static_cast<cPerson&>(r).*member = v.toString(); });
    };
    field(QStringLiteral("Vorname"), &cPerson::mVorname);
    field(QStringLiteral("Nachname"), &cPerson::mNachname);
    field(QStringLiteral("Notiz"), &cPerson::mNotiz);
    field(QStringLiteral("Sprache"), &cPerson::mSprache);
    field(QStringLiteral("url"), &cPerson::mURL);
    field(QStringLiteral("twitter_url"), &cPerson::mTwitterURL);
    field(QStringLiteral("facebook_url"), &cPerson::mFacebookURL);
    field(QStringLiteral("YouTube_url"), &cPerson::mYouTubeURL);
    field(QStringLiteral("Blogger_url"), &cPerson::mBloggerURL);
    field(QStringLiteral("xing_url"), &cPerson::mXingURL);
    field(QStringLiteral("linkedIn_url"), &cPerson::mLinkedinURL);
    field(QStringLiteral("mAnonymizedForEverybodyExcept"), &cPerson::mAnonymizedForEverybodyExcept);
    // The e-mail field shows what was typed, also when it fails the check.
    p.Computed(
      QStringLiteral("EMailAddress"), text,
      [](const cModel& r) {
        const auto& held = static_cast<const cPerson&>(r).HeldEMailAddress();
        return QVariant(held ? held->stringValue() : QString());
      },
      [](cModel& r, const QVariant& v) { static_cast<cPerson&>(r).setEMailAddress(v.toString()); });
    return p;
  }();
  return properties;
}

QString cPerson::evBezeichnung(bool) const { return mVorname % u' ' % mNachname; }

// --- loading ----------------------------------------------------------------------------------

bool cPerson::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // Columns read through text alone are expected in every row. Those guarded by has may be absent
  // from a query, and then the field keeps the value it had instead of being emptied.
  const auto text = [&row](const char* column) { return row.stringValue(QString::fromUtf8(column)); };
  const auto has = [&row](const char* column) { return row.hasField(QString::fromUtf8(column)); };
  mVorname = text("vorname");
  mNachname = text("Nachname");
  mAnredeAdresse = text("Anrede_adresse");
  mRawAnredeBrief = text("Anrede_Brief");
  mPhone = text("Telefon");
  setFax(text("fax"));
  setPhoneMobile(text("Telefon_mobil"));
  setNotiz(text("notiz"));
  if (has("funktion"))
    mJobTitle = text("funktion");
  setEMailAddress(cEMailAddress::NewInstanceForRecordSet(row));
  mSprache = text("Sprache");
  // The prefix belongs to the address block alone; the person's own columns are read bare.
  setHouseAddress(cHouseAddressVirtual::NewInstanceForRecordSet(row, prefix));
  setAdressenPrefModes_ID(row.getAsInteger(QStringLiteral("adressenprefmodes_id")));
  mAnschriftManuell = text("anschrift_manuell");
  if (has("birthdate"))
    mBirthdate = row.getAsDate(QStringLiteral("Birthdate"));
  const QString picture = text("Picture");
  // The picture arrives as base64 text, which is pure ASCII, so the conversion to Latin-1 loses
  // nothing.
  mPicture = picture.isEmpty() ? QByteArray() : QByteArray::fromBase64(picture.toLatin1());
  // The presence of the first decides for all six.
  if (has("facebook_url")) {
    mFacebookURL = text("facebook_url");
    mXingURL = text("xing_url");
    mLinkedinURL = text("linkedin_url");
    mYouTubeURL = text("youtube_url");
    mBloggerURL = text("blogger_url");
    mTwitterURL = text("twitter_url");
  }
  // Read under the names url_privat and skype_privat, but written by evGetDBFields as url and
  // skype; a renaming has to consider both sides.
  if (has("url_privat"))
    mURL = text("url_privat");
  if (has("skype_privat"))
    setSkype(text("skype_privat"));
  if (has("anonymizeforeverybodyexcept"))
    mAnonymizedForEverybodyExcept = text("anonymizeforeverybodyexcept");
  // Remembers the marker that the server's answer below belongs to, so that
  // isAnonymizedForCurrentUser notices when the marker has been edited since.
  mMarkerAsRead = mAnonymizedForEverybodyExcept;
  // Cleared first: after a reload from a row without the column, the answer of the earlier row
  // must not live on.
  mMaskedForCaller.reset();
  if (has("anonymized_for_caller"))
    mMaskedForCaller = row.getAsBoolean(QStringLiteral("anonymized_for_caller"));
  return true;
}

// A contact row supplies the two names only; all other fields stay as they are, so such a person
// is not a fully loaded one.
void cPerson::evInitWithContactRecordSet(cContactPartnerRecordSet& row)
{
  mVorname = row.getVorname();
  mNachname = row.getNachname();
}

// --- saving -----------------------------------------------------------------------------------

std::vector<cField> cPerson::evGetDBFields() const
{
  // The method is const for its callers, but asking for the house address and its id needs a
  // non-const person and can change the address. Building this list is thus more than a plain
  // read.
  auto& self = const_cast<cPerson&>(*this);
  std::vector<cField> fields = {
    IdField(),
    cField::Text(QStringLiteral("vorname"), mVorname),
    cField::Text(QStringLiteral("Nachname"), mNachname),
    // An address that fails the check stops the save instead of being stored as NULL.
    EMailAddressField(QStringLiteral("EMailAdresse"), HeldEMailAddress()),
    cField::Text(QStringLiteral("fax"), mFax),
    cField::Text(QStringLiteral("telefon"), mPhone),
    cField::Text(QStringLiteral("funktion"), mJobTitle),
    cField::Text(QStringLiteral("Telefon_mobil"), mPhoneMobil),
    cField::Text(QStringLiteral("Anrede_Adresse"), mAnredeAdresse),
    cField::Text(QStringLiteral("Anrede_brief"), mRawAnredeBrief),
    cField::Text(QStringLiteral("Sprache"), mSprache),
    cField::Text(QStringLiteral("notiz"), mNotiz),
    cField::Text(QStringLiteral("facebook_url"), mFacebookURL),
    cField::Text(QStringLiteral("xing_url"), mXingURL),
    cField::Text(QStringLiteral("linkedin_url"), mLinkedinURL),
    cField::Text(QStringLiteral("youtube_url"), mYouTubeURL),
    cField::Text(QStringLiteral("blogger_url"), mBloggerURL),
    cField::Text(QStringLiteral("twitter_url"), mTwitterURL),
    // 1 for the null house address; a new private address draws its id here.
    cField(QStringLiteral("HausAdressen_Id"), self.HouseAddress()->Id().getAsSQLFriendlyString()),
    cField::Integer(QStringLiteral("adressenprefmodes_id"), self.cContactPartner::AdressenPrefModes_ID()),
    cField::Text(QStringLiteral("anschrift_manuell"), mAnschriftManuell),
    cField::Text(QStringLiteral("url"), mURL),
    cField::Text(QStringLiteral("skype"), mSkype),
    cField::Text(QStringLiteral("anonymizeforeverybodyexcept"), mAnonymizedForEverybodyExcept),
    cField::Text(QStringLiteral("birthdate"), mBirthdate ? mBirthdate->toString(Qt::ISODate) : QString()),
  };
  // Without a value the column is left out of the list altogether, rather than being written as
  // empty.
  if (mRuvidivo_id)
    fields.emplace_back(QStringLiteral("ruvidivo_id"), mRuvidivo_id->getAsSQLFriendlyString());
  return fields;
}

QString cPerson::evGetDeleteExplanation()
{
  // Jobs and contacts are counted from the kept selections, so the numbers are as old as those.
  // The distribution list entries are fetched on each call, and no result counts as 0.
  const qint64 jobs = Jobs()->Count();
  const cModelID id = ModelId(true);
  const std::optional<cIDList> lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&id);
  const qint64 contacts = Contacts()->Count();
  return QStringLiteral(
           "Es sind %1 Jobs, %2 Kontakte und %3 Verteilerzugehörigkeiten zugeteilt, die mitgelöscht werden.")
    .arg(thousands(jobs), thousands(contacts), thousands(lists ? lists->Count() : 0));
}

// --- addresses --------------------------------------------------------------------------------

std::vector<std::shared_ptr<IF_Model>> cPerson::RecordsSavedWith()
{
  // The null house address stands for "none" and is no record to be saved; only a real address
  // goes along with the person.
  const std::shared_ptr<cHouseAddressVirtual> house = getHouseAddress();
  if (!house || house->IsNullHouseAddress())
    return {};
  return {house};
}

std::shared_ptr<cAnschrift> cPerson::evGetAnschriftPreferred()
{
  return std::make_shared<cPersonenPrivatAnschrift>(*this);
}

std::shared_ptr<cHouseAddressVirtual> cPerson::evGetHouseAddressBusiness()
{
  // A null object instead of a null pointer: callers can use the result without a check, and
  // IsNullHouseAddress tells them that there is no address.
  return std::make_shared<cHouseAddressNULL>();
}

// --- anonymisation ----------------------------------------------------------------------------

bool cPerson::isAnonymizedForCurrentUser() const
{
  // An empty marker means anonymised for nobody, so neither the server's answer nor the user
  // matters.
  if (mAnonymizedForEverybodyExcept.isEmpty())
    return false;
  // The server's answer holds only for the marker it was computed with. Once the marker has been
  // changed in memory, the comparison below decides instead.
  if (mMaskedForCaller && mAnonymizedForEverybodyExcept == mMarkerAsRead)
    return *mMaskedForCaller;
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // Without a current user the person counts as anonymised. Otherwise only the user named by the
  // marker sees the data, letter case ignored: marker "ABC" and user "abc" compare as 0, which
  // gives false.
  return !user || mAnonymizedForEverybodyExcept.compare(user->Bezeichnung(false), Qt::CaseInsensitive) != 0;
}

// --- jobs, departments, contacts --------------------------------------------------------------

cIDList cPerson::idsOf(const QString& table, const QString& sql)
{
  // The statement has to deliver ids of exactly the table named, as nothing here compares the two.
  const auto rows = DB::DB_Select(sql);
  return cIDList(cTable(table), rows.get(), 1);
}

std::shared_ptr<cJobSelection> cPerson::Jobs()
{
  // Kept only once read: a failed query is asked again next time.
  if (!mJobs)
    mJobs = cJobSelection::NewInstanceForPersonID(Id());
  return mJobs;
}

// Works on the kept jobs, so a change made on the server shows only after forgetRelations.
std::optional<cID> cPerson::getFullTimeJobID() { return Jobs()->getFullTimeJobID(); }

std::shared_ptr<cRessortSelection> cPerson::Ressorts(bool useKept)
{
  // Passing false forces a new query, and its result replaces the kept selection for later callers
  // too. Jobs and Contacts have no such switch.
  if (!useKept || !mRessorts)
    mRessorts = cRessortSelection::NewInstanceForPerson(Id());
  return mRessorts;
}

std::shared_ptr<cContactSelection> cPerson::Contacts()
{
  // Kept like the jobs: read on the first call and then reused until forgetRelations.
  if (!mContacts)
    mContacts = cContactSelection::NewInstanceForContactpartner(*this);
  return mContacts;
}

void cPerson::forgetRelations()
{
  // Only this person's hold on the selections is dropped. Whoever still has a shared pointer keeps
  // a usable but outdated list, and the next access queries again.
  mJobs.reset();
  mRessorts.reset();
  mContacts.reset();
}

// --- finding persons --------------------------------------------------------------------------

std::shared_ptr<cPerson> cPerson::NewInstanceForJobId(const cID& jobId)
{
  // Only the view's columns are selected: the job's own columns, its id among them, would
  // otherwise mix with those the person is filled from.
  const auto rows = DB::DB_Select(
    QStringLiteral("Select vwpd.* from vw_personen_detail vwpd, jobs j where vwpd.id=j.personen_id and j.id=") +
      jobId.getAsSQLFriendlyString(),
    cTable(QStringLiteral("personen")), 0);
  if (!rows || rows->IsEmpty())
    return nullptr;
  return cModel::FromRow<cPerson>(*rows);
}

std::shared_ptr<cPerson> cPerson::NewInstanceForVornameNachname(const QString& vorname, const QString& nachname)
{
  const auto rows =
    DB::DB_Select(QStringLiteral("Select vwpd.* from vw_personen_detail vwpd where vwpd.vorname ilike ") +
                    namePattern(vorname) + QStringLiteral(" and vwpd.nachname ilike ") + namePattern(nachname),
                  cTable(QStringLiteral("personen")), 0);
  // Several persons can share a name. The query has no order, so which of them comes first is up
  // to the server.
  if (rows && !rows->IsEmpty())
    return cModel::FromRow<cPerson>(*rows);
  // Nobody found: a new person with these names is prepared, and saving it is left to the caller.
  // A missing permission to create one becomes a null result, while other exceptions pass through.
  try {
    const auto person = cModel::CreateNew<cPerson>();
    person->setVorname(vorname);
    person->setNachname(nachname);
    return person;
  } catch (const cUserPermissionViolationException&) {
    return nullptr;
  }
}

// --- taking over dropped records --------------------------------------------------------------

cPerson::JobMover cPerson::setJobMover(JobMover mover) { return std::exchange(jobMover(), std::move(mover)); }

cPerson::AssignResult cPerson::AssignToMe(const cModelIDSelection& selection)
{
  // The table of the first id decides what happens, so a selection mixed from several tables has
  // no single meaning and is refused.
  if (selection.IsEmpty() || selection.HasModelIDsFromMoreThanOneTable())
    return AssignResult::Refused;
  const std::optional<cModelID> first = selection.getFirstModelID();
  if (!first)
    return AssignResult::Refused;
  if (first->TableName().compare(QStringLiteral("jobs"), Qt::CaseInsensitive) == 0) {
    if (!jobMover())
      return AssignResult::Refused;
    const AssignResult result = jobMover()(*first, *this);
    // A job that was refused or declined has moved nothing, so the kept selections remain valid in
    // those cases.
    if (result == AssignResult::Assigned)
      forgetRelations();
    return result;
  }
  // The direction matters: the person dropped is the one that disappears, and this person remains
  // and receives its records.
  if (first->TableName().compare(QStringLiteral("personen"), Qt::CaseInsensitive) == 0) {
    const auto other = cModel::Load<cPerson>(*first);
    return MergePersonWithMe(*other);
  }
  return AssignResult::Refused;
}

cPerson::AssignResult cPerson::MergePersonWithMe(cPerson& other)
{
  // Merging a person with itself would delete it.
  if (&other == this || other.ModelId(true) == ModelId(true))
    return AssignResult::Refused;
  // Both rights are needed, since the other person is deleted and this one is changed. Checking
  // them first spares the user a question whose answer could not be carried out.
  if (!other.PermissionToDeleteGranted(true) || !PermissionToWriteGranted(true))
    return AssignResult::Refused;

  // Everything the question tells is gathered before it is asked, while the other person still
  // exists on the server. The id is used again for the statement after it.
  const cModelID otherId = other.ModelId(true);
  const std::optional<cIDList> lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&otherId);
  const int listEntries = lists ? lists->Count() : 0;
  const qint64 departments = other.Ressorts()->Count();
  const qint64 jobs = other.Jobs()->Count();
  const qint64 contacts = other.Contacts()->Count();
  const QString otherName = other.Bezeichnung(true);
  // Each chained arg replaces the lowest number still open, so the calls have to follow the order
  // of %1 to %5. The name comes last in the chain: a "%2" within it would otherwise be taken for a
  // placeholder. The first text passes both names in one call, which replaces them in a single
  // pass.
  const bool merge = UIStuff::gConfirmDestruction(
    QStringLiteral("Soll die Person %1 mit der Person %2 zusammengelegt werden?").arg(otherName, Bezeichnung(true)),
    QStringLiteral("Die %1, %2, %3 und %4 werden übertragen und die Person %5 gelöscht.")
      .arg(Grammatik::Counted(jobs, QStringLiteral("Job"), QStringLiteral("Jobs")))
      .arg(Grammatik::Counted(contacts, QStringLiteral("Kontakt"), QStringLiteral("Kontakte")))
      .arg(Grammatik::Counted(listEntries, QStringLiteral("Verteilerzugehörigkeit"),
                              QStringLiteral("Verteilerzugehörigkeiten")))
      .arg(Grammatik::Counted(departments, QStringLiteral("Ressort"), QStringLiteral("Ressorts")))
      .arg(otherName),
    false, QStringLiteral("Zusammenlegen"), QStringLiteral("Abbrechen"));
  // Declined means the user said no, as opposed to Refused, where the merge was not possible or
  // not permitted.
  if (!merge)
    return AssignResult::Declined;

  // The server moves everything and deletes the other person in one statement.
  DB::DB_SQLExecute(QStringLiteral("Select f_personen_merge(") + Id().getAsSQLFriendlyString() + QLatin1Char(',') +
                    otherId.getAsSQLFriendlyString() + QLatin1Char(')'));
  // Needed after the statement, because the kept selections lack what has just been moved here.
  // The other object still exists in memory, but its record is gone, so it must not be saved any
  // more.
  forgetRelations();
  return AssignResult::Assigned;
}
