/*
 * Maps rows of smtpmailservers to records and keeps one list of them for sending. The list is
 * filled by SMTPServers and dropped when a change of the table is announced, so the next request
 * reads it anew. A password travels apart from the other columns: setPassword holds it until a
 * save writes it encrypted, RowWritten then forgets the clear text, and FetchPassword asks the
 * server when no new one is held.
 */
#include "settings/cSMTPServer.h"

#include "db/DB.h"
#include "db/LookupTableChanges.h"
#include "db/cField.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "model/MemberProperties.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "settings/SmtpPasswordCipher.h"

#include <optional>

namespace {

const cModelRegistration<cSMTPServer> registration(cSMTPServer::kTableName, ModelMadeBy::IDAndRow);

const QString kListSQL = QStringLiteral("Select * from vw_smtpMailservers");

// None means not read yet; an empty list is a valid kept result and is not read again.
std::optional<std::vector<std::shared_ptr<cSMTPServer>>> gCachedServers;

// The kept servers are read again after the server table changed, here or in another client.
const bool gFollowsChanges = [] {
  LookupTableChanges::Subscribe([](const QString& table) {
    // An empty table name counts as a change of unknown extent and drops the list as well.
    if (table.isEmpty() || table.compare(cSMTPServer::kTableName, Qt::CaseInsensitive) == 0)
      cSMTPServer::ForgetCachedServers();
  });
  return true;
}();

}  // namespace

std::shared_ptr<cSMTPServer> cSMTPServer::NewServer() { return cModel::CreateNew<cSMTPServer>(); }

void cSMTPServer::evInitDefaultValues()
{
  mAddress.clear();
  mUserName.clear();
  mPort = kDefaultPort;
  mUseSSL = false;
}

const cModelProperties& cSMTPServer::evGetProperties() const
{
  // Built once and shared by every server; the entries hold member pointers and captureless
  // functions, so none is tied to one object.
  static const cModelProperties properties = [] {
    using namespace MemberProperties;
    cModelProperties p;
    AddMemberProperty<cSMTPServer>(p, QStringLiteral("mAddress"), &cSMTPServer::mAddress);
    AddMemberProperty<cSMTPServer>(p, QStringLiteral("mUserName"), &cSMTPServer::mUserName);
    AddMemberProperty<cSMTPServer>(p, QStringLiteral("mPort"), &cSMTPServer::mPort);
    AddMemberProperty<cSMTPServer>(p, QStringLiteral("mUseSSL"), &cSMTPServer::mUseSSL);
    // Write-only: a bound field shows it empty and hands a typed one to setPassword.
    AddAccessorProperty<cSMTPServer, QString>(
      p, QStringLiteral("mPassword"), [](const cSMTPServer&) { return QString(); },
      [](cSMTPServer& server, const QString& password) { server.setPassword(password); });
    return p;
  }();
  return properties;
}

bool cSMTPServer::evInitWithRecordSet(cRecordSet& rs, const QString&)
{
  mAddress = rs.stringValue(QStringLiteral("address"));
  mUserName = rs.stringValue(QStringLiteral("username"));
  mPort = int(rs.getAsInteger(QStringLiteral("port")));
  mUseSSL = rs.getAsBoolean(QStringLiteral("useSSL"));
  // A row without the column haspassword counts as having no stored password.
  mHasStoredPassword = rs.hasField(QStringLiteral("haspassword")) && rs.getAsBoolean(QStringLiteral("haspassword"));
  // Reading a row drops a password that was set but not yet saved.
  mPasswordChanged = false;
  mNewPassword.clear();
  if (const std::optional<cID> id = rs.getAsId(QStringLiteral("id")))
    setId(*id);
  return true;
}

std::vector<std::shared_ptr<cSMTPServer>> cSMTPServer::LoadAll()
{
  std::vector<std::shared_ptr<cSMTPServer>> servers;
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(kListSQL, QString(), 2);
  for (; rs && !rs->isEOF(); rs->moveNext())
    servers.push_back(cModel::FromRow<cSMTPServer>(*rs));
  return servers;
}

std::vector<std::shared_ptr<cSMTPServer>> cSMTPServer::SMTPServers(bool useCache)
{
  // Calling with useCache false also replaces the kept list, so later cached calls see the fresh
  // one. If reading throws, the assignment does not happen and the earlier list stays.
  if (!useCache || !gCachedServers) {
    LookupTableChanges::Follow();
    gCachedServers = LoadAll();
  }
  // The vector is copied but its records are shared: a change made to one server shows in every
  // list handed out from the same reading.
  return *gCachedServers;
}

void cSMTPServer::ForgetCachedServers() { gCachedServers.reset(); }

bool cSMTPServer::HasPassword() const { return mPasswordChanged ? !mNewPassword.isEmpty() : mHasStoredPassword; }

// An empty text also withdraws a password set before: after "abc" and then "", mPasswordChanged is
// false and the next save leaves the column alone.
void cSMTPServer::setPassword(const QString& password)
{
  mNewPassword = password;
  mPasswordChanged = !password.isEmpty();
}

// Tries the unsaved password first, and asks the server only for a saved record with a valid id.
// No row, NULL and a text that cannot be decrypted all end as empty text, so the caller cannot
// tell these cases apart.
QString cSMTPServer::FetchPassword()
{
  if (mPasswordChanged)
    return mNewPassword;
  if (IsNew())
    return QString();
  const cModelID id = ModelId(false);
  if (!id.HasValidID())
    return QString();
  const PgResultPtr result =
    DB::getUserConnection(true, true)
      ->sqlSelect(QStringLiteral("select f_smtpmailservers_password($1::integer)"), QStringList{id.getIdAsString()});
  if (!result || PQntuples(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
    return QString();
  return SmtpPasswordCipher::Decrypt(QString::fromUtf8(PQgetvalue(result.get(), 0, 0))).value_or(QString());
}

std::vector<cField> cSMTPServer::evGetDBFields() const
{
  std::vector<cField> fields;
  fields.push_back(IdField());
  fields.push_back(cField::Integer(QStringLiteral("port"), mPort));
  fields.push_back(cField::Text(QStringLiteral("username"), mUserName));
  fields.push_back(cField::Boolean(QStringLiteral("useSSL"), mUseSSL));
  // The stored password is not known here: only a new one is written, encrypted with the
  // installation's key as the users' own SMTP passwords are.
  if (mPasswordChanged)
    fields.push_back(cField::Text(QStringLiteral("password"), SmtpPasswordCipher::Encrypt(mNewPassword)));
  fields.push_back(cField::Text(QStringLiteral("address"), mAddress));
  return fields;
}

// The flag is tested before it is reset, since it tells whether this save wrote a password.
// Resetting it keeps the next save from writing the column again, and HasPassword then answers
// from mHasStoredPassword.
void cSMTPServer::RowWritten()
{
  cModel::RowWritten();
  if (mPasswordChanged)
    mHasStoredPassword = true;
  mPasswordChanged = false;
  mNewPassword.clear();
}

QString cSMTPServer::evBezeichnung(bool /*singleLine*/) const { return mAddress; }
