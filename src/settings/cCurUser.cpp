/*
 * Builds the logged-in user from the rvusers row and answers who the user is and what the user may
 * do. The constructor reads the row, settles on a job or a person, takes over rights and SMTP data
 * and then listens for changes; ReloadPermissionvalues repeats the query and replaces only rights
 * and SMTP data. Personal details come from a contact record loaded on first demand and then kept.
 * The three May methods go through Check, which joins RightsCheck with the question of who created
 * the record. mMutex guards the rights, the administrator flag and the SMTP data, so that a reload
 * can replace them while they are read.
 */
#include "settings/cCurUser.h"

#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/IF_Model.h"
#include "db/SQLIdentifiers.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "model/contactpartners/cContactPartner.h"
#include "settings/EmailSignature.h"
#include "settings/SmtpPasswordCipher.h"
#include "settings/cLoginRefusedException.h"

#include <QStringList>

namespace {

// The aliases in getInitRecordSet spell this prefix out, so both have to change together.
const QString kColumnPrefix = QStringLiteral("rvusers_");

// The display name of a record, as the server forms it; none when the record does not exist.
std::optional<QString> recordName(const cModelID& id)
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
    QStringLiteral("Select * from f_anytable_getname(") + StringExtensions::getAsSQLFriendlyString(id.TableName()) +
    QStringLiteral(",") + id.ID().getAsSQLFriendlyString() + QStringLiteral(")"));
  if (!rs || rs->isEOF() || rs->isNull(1))
    return std::nullopt;
  return rs->text(1);
}

// A column missing from the row reads as false, so a right that was not selected is denied instead
// of raising an error.
bool flag(cRecordSet& row, const QString& column) { return row.hasField(column) && row.getAsBoolean(column); }

QString text(cRecordSet& row, const QString& column)
{
  return row.hasField(column) && !row.isNull(column) ? row.stringValue(column) : QString();
}

}  // namespace

cCurUser::cCurUser(const QString& loginName) : mLoginName(loginName)
{
  const std::shared_ptr<cRecordSet> row = getInitRecordSet(loginName);
  // A locked user is turned away before the record's name is looked up and before the connection
  // listens for changes.
  if (!row->getAsBoolean(kColumnPrefix + QStringLiteral("active")))
    throw cLoginRefusedException(QStringLiteral("Der Benutzer \"%1\" ist gesperrt. Bitte wenden Sie sich an einen "
                                                "Administrator.")
                                   .arg(loginName));
  mRVUserID = cID::NewInstance(row->getAsInteger(kColumnPrefix + QStringLiteral("id")));
  // A job wins over a person.
  const cID job = cID::NewInstance(row->getAsInteger(QStringLiteral("jobs_id"), true));
  const cID person = cID::NewInstance(row->getAsInteger(QStringLiteral("personen_id"), true));
  // With jobs_id 7 and personen_id 12 the user becomes ("jobs", 7). With neither valid, mModelId
  // keeps its initial value.
  if (job.IsValid())
    mModelId = cModelID(QStringLiteral("jobs"), job);
  else if (person.IsValid())
    mModelId = cModelID(QStringLiteral("personen"), person);
  // The name lookup doubles as the test that the record exists: an id whose record is gone yields
  // no name, and the login is refused.
  const std::optional<QString> name = mModelId.looksValid() ? recordName(mModelId) : std::nullopt;
  if (!name)
    throw cLoginRefusedException(QStringLiteral("Zum Benutzer \"%1\" gehört keine Person und kein Job. Bitte wenden "
                                                "Sie sich an einen Administrator.")
                                   .arg(loginName));
  mBezeichnung = *name;
  InitPermissionvalues(*row, QStringLiteral("rvUsers_"));
  // A change of the row reaches this client at once and the rights follow it.
  if (const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(true, true))
    connection->ListenToUserChanges(mRVUserID);
}

// Null when there is no current user or when it is an object of another class, so callers have to
// test the result.
std::shared_ptr<cCurUser> cCurUser::current() { return std::dynamic_pointer_cast<cCurUser>(IF_CurrentUser::current()); }

// A login name other than the session's role matches no row and ends in the exception. Callers can
// therefore use the returned row without testing it for null.
std::shared_ptr<cRecordSet> cCurUser::getInitRecordSet(const QString& loginName)
{
  QStringList columns{QStringLiteral("rvu.jobs_id"), QStringLiteral("rvu.personen_id"),
                      QStringLiteral("rvu.active as rvusers_active"),
                      QStringLiteral("rvu.smtpusername as rvusers_smtpusername"),
                      // Users cannot select the column; the server hands each login its own.
                      QStringLiteral("f_rvusers_get_current_smtppassword() as rvusers_smtppassword")};
  // InitPermissionvalues walks the same Columns() and looks for the same names, so a new entry
  // there reaches both the query and the rights with no change here.
  for (const cPermissionValues::Column& column : cPermissionValues::Columns())
    columns << QStringLiteral("rvu.%1 as rvusers_%1").arg(QLatin1String(column.name));
  columns << QStringLiteral("rvu.rv_customers_id as rvusers_rv_customers_id") << QStringLiteral("rvu.id as rvusers_id")
          << QStringLiteral("pg_has_role(session_user, 'relavo_admin', 'member') as rvusers_administrator");
  // The session's own role only, by its exact name: never another role's row and rights.
  const std::shared_ptr<cRecordSet> row =
    DB::DB_Select(QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" from rvusers rvu where rvu.name = session_user and rvu.name = ") +
                  StringExtensions::getAsSQLFriendlyString(loginName));
  if (!row || row->recordCount() == 0)
    throw cRecordNotFoundException(QStringLiteral("Es gibt keinen registrierten Benutzer \"%1\"").arg(loginName));
  return row;
}

std::optional<cID> cCurUser::PersonID()
{
  // The outer optional tells whether the server was asked, the inner one holds the answer. The
  // else branch assigns an empty inner optional, because a bare std::nullopt would clear the outer
  // one and the query would run again on each call.
  if (!mPersonID) {
    const std::shared_ptr<cRecordSet> rs =
      DB::DB_Select(QStringLiteral("Select * from f_personen_get_current_user_id()"));
    if (rs && !rs->isEOF() && !rs->isNull(1))
      mPersonID = cID::NewInstance(rs->getAsInteger(1));
    else
      mPersonID = std::optional<cID>();
  }
  return *mPersonID;
}

std::shared_ptr<cContactPartner> cCurUser::getAsContactPartner()
{
  if (!mInternalModelLoaded) {
    // Set before loading, so that a failed load is not tried again on each call. A missing record,
    // or one that is no cContactPartner, leaves the pointer null, and the getters below have to
    // expect that.
    mInternalModelLoaded = true;
    if (mModelId.looksValid()) {
      try {
        mInternalModel = std::dynamic_pointer_cast<cContactPartner>(cModel::NewInstance(mModelId, false));
      } catch (const cRecordNotFoundException&) {
        mInternalModel.reset();
      }
    }
  }
  return mInternalModel;
}

namespace {
// What the user's record answers, or the empty value without one.
template <typename Result, typename Ask>
Result askRecord(const std::shared_ptr<cContactPartner>& record, Ask ask)
{
  // Result() is an empty text, false or a null pointer, depending on the getter. Result cannot be
  // deduced from the arguments, so each caller names it.
  return record ? ask(*record) : Result();
}
}  // namespace

QString cCurUser::getFaxNummer()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getFaxNummer(); });
}

QString cCurUser::getAnredeAdresse()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getAnredeAdresse(); });
}

QString cCurUser::getPhone()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getPhone(); });
}

std::shared_ptr<cEMailAddress> cCurUser::EMailAddress()
{
  if (const std::shared_ptr<cContactPartner> record = getAsContactPartner())
    return record->EMailAddress();
  // Without a record the caller still gets an object and needs no null test, unlike with
  // getAnschriftPreferred, getHouseAddress, getPOBoxAddress and getContactSelection, which return
  // null then.
  return std::make_shared<cEMailAddressNULL>();
}

std::shared_ptr<cAnschrift> cCurUser::getAnschriftPreferred()
{
  return askRecord<std::shared_ptr<cAnschrift>>(getAsContactPartner(),
                                                [](cContactPartner& r) { return r.getAnschriftPreferred(); });
}

QString cCurUser::getAnredeBrief()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getAnredeBrief(); });
}

std::shared_ptr<cHouseAddressVirtual> cCurUser::getHouseAddress()
{
  return askRecord<std::shared_ptr<cHouseAddressVirtual>>(getAsContactPartner(),
                                                          [](cContactPartner& r) { return r.getHouseAddress(); });
}

bool cCurUser::IsContactGesperrt()
{
  return askRecord<bool>(getAsContactPartner(), [](cContactPartner& r) { return r.IsContactGesperrt(); });
}

std::shared_ptr<cPOBoxAddressVirtual> cCurUser::getPOBoxAddress()
{
  return askRecord<std::shared_ptr<cPOBoxAddressVirtual>>(getAsContactPartner(),
                                                          [](cContactPartner& r) { return r.getPOBoxAddress(); });
}

cModelID cCurUser::ModelId(bool)
{
  // The parameter is ignored. The id settled at login serves when the record could not be loaded.
  if (const std::shared_ptr<cContactPartner> record = getAsContactPartner())
    return record->ModelId(true);
  return mModelId;
}

QString cCurUser::getCompanyName()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getCompanyName(); });
}

QString cCurUser::getVorname()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getVorname(); });
}

QString cCurUser::getNachname()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.getNachname(); });
}

QByteArray cCurUser::getPicture()
{
  return askRecord<QByteArray>(getAsContactPartner(), [](cContactPartner& r) { return r.getPicture(); });
}

std::shared_ptr<cContactSelection> cCurUser::getContactSelection()
{
  return askRecord<std::shared_ptr<cContactSelection>>(getAsContactPartner(),
                                                       [](cContactPartner& r) { return r.getContactSelection(); });
}

QString cCurUser::getPhoneMobile()
{
  return askRecord<QString>(getAsContactPartner(), [](cContactPartner& r) { return r.PhoneMobile(); });
}

QString cCurUser::Bezeichnung(bool singleLine) const
{
  // The name was fetched at login, so this asks neither the server nor the contact record, and a
  // reload of the rights does not renew it.
  return singleLine ? StringExtensions::SingleLine(mBezeichnung) : mBezeichnung;
}

QString cCurUser::SMTPUsername() const
{
  std::lock_guard lock(mMutex);
  return mSMTPUsername;
}

QString cCurUser::SMTPPassword() const
{
  std::lock_guard lock(mMutex);
  return mSMTPPassword;
}

QString cCurUser::getEmailSignature(const QString& name) const { return EmailSignature::getEmailSignature(name); }

void cCurUser::SetEmailSignature(const QString& html, const QString& name)
{
  EmailSignature::SetEmailSignature(html, name);
}

cPermissionValues cCurUser::Permissions() const
{
  // The caller gets a copy made under the lock, so one check works with one consistent set of
  // rights even if a reload comes in between.
  std::lock_guard lock(mMutex);
  return mRights;
}

bool cCurUser::IsAdministrator()
{
  std::lock_guard lock(mMutex);
  return mIsAdministrator;
}

bool cCurUser::MayCreateModel(IF_Model& record, bool tell) { return Check(RightsCheck::Action::Create, record, tell); }

bool cCurUser::MayUpdateModel(IF_Model& record, bool tell) { return Check(RightsCheck::Action::Update, record, tell); }

bool cCurUser::MayDeleteModel(IF_Model& record, bool tell) { return Check(RightsCheck::Action::Delete, record, tell); }

// Example: updating "Jobs" with the own-records flag for core records set gives Core, then Own,
// and the creator decides. Updating "documents" gives None as its class, hence All, and passes.
// The parameter tell affects only the message, not the answer.
bool cCurUser::Check(RightsCheck::Action action, IF_Model& record, bool tell)
{
  const QString table = record.TableName();
  const RightsCheck::Scope scope = RightsCheck::ScopeOf(action, RightsCheck::ClassOf(action, table), Permissions());
  // The creator is asked only when it decides.
  const bool allowed =
    scope == RightsCheck::Scope::All || (scope == RightsCheck::Scope::Own && isCreatedByCurrentUser(record));
  // A scope of Own at this point means that the creator test failed, which selects the text about
  // records of others.
  if (!allowed && tell)
    UIStuff::gMessage(RightsCheck::RefusalMessage(action, table, scope == RightsCheck::Scope::Own));
  return allowed;
}

bool cCurUser::isCreatedByCurrentUser(IF_Model& record)
{
  // A record object knows its creator once read.
  if (auto* model = dynamic_cast<cModel*>(&record))
    return model->isCreatedByCurrentUser();
  // A record not yet stored, or one without a valid id below, has no row whose creator could be
  // looked up, and counts as the user's own.
  if (record.IsNew())
    return true;
  const cModelID id = record.ModelId(false);
  if (!id.HasValidID())
    return true;
  // The table name is an identifier and the id a value, so each needs its own kind of quoting.
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("Select personen_create_id from ") + SQLIdentifiers::Quoted(record.TableName()) +
                  QStringLiteral(" where id=") + id.ID().getAsSQLFriendlyString());
  // A record nobody is recorded to have made is nobody's own, as on the server.
  if (!rs || rs->isEOF() || rs->isNull(1))
    return false;
  const std::optional<cID> person = PersonID();
  // A user without a valid person id matches no creator and so owns none of the records looked up
  // here.
  return person && person->IsValid() && person->getAsInteger() == rs->getAsInteger(1);
}

bool cCurUser::IsAdmin(QWidget* parent)
{
  try {
    // Opening the admin connection is itself the test, and it is closed at once because only the
    // success counts. IsAdministrator(), by contrast, answers from the role membership read with
    // the user's row and opens nothing.
    const std::shared_ptr<cPGDatabase> admin = DB::DB_GetAdminConnection();
    admin->disconnect();
    return true;
  } catch (const DatabaseConnectionNotAvailableException& e) {
    // Handled ahead of the general DatabaseException, so that a server out of reach is not
    // reported as missing rights.
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\n") + e.errorMessage(), parent, 0);
  } catch (const DatabaseException&) {
    UIStuff::gMessageWithinParentWindow(QStringLiteral("Hierfür werden Adminrechte benötigt."), parent, 0);
  }
  return false;
}

void cCurUser::InitPermissionvalues(cRecordSet& row, const QString& prefix)
{
  // Filled apart from mRights, so that no reader meets a half-filled set.
  cPermissionValues rights;
  for (const cPermissionValues::Column& column : cPermissionValues::Columns())
    rights.*column.flag = flag(row, prefix + QLatin1String(column.name));
  // A missing or null column gives an empty text, which Decrypt hands back unchanged like any
  // value without the prefix; only an encrypted one can fail to open.
  const QString stored = text(row, prefix + QStringLiteral("smtppassword"));
  // An encrypted password that cannot be opened here is no password to send with.
  const QString password = SmtpPasswordCipher::Decrypt(stored).value_or(QString());
  const bool administrator = flag(row, prefix + QStringLiteral("administrator"));
  // Decryption and the reading of the flags are done by now, so the lock is held just for taking
  // over the values, and readers wait only briefly.
  std::lock_guard lock(mMutex);
  mRights = rights;
  mIsAdministrator = administrator;
  mSMTPUsername = text(row, prefix + QStringLiteral("smtpusername"));
  mSMTPPassword = password;
}

void cCurUser::ReloadPermissionvalues()
{
  // If this query throws, nothing has been assigned yet and the previous rights stay in force. The
  // record id, the name and a contact record already loaded are not renewed here.
  const std::shared_ptr<cRecordSet> row = getInitRecordSet(mLoginName);
  InitPermissionvalues(*row, kColumnPrefix);
}
