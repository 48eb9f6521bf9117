#include "settings/cSMTPServer.h"

#include "db/DB.h"
#include "db/LookupTableChanges.h"
#include "db/cField.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "settings/SmtpPasswordCipher.h"

#include <optional>

namespace {

const QString kListSQL = QStringLiteral("Select * from vw_smtpMailservers");

std::optional<std::vector<std::shared_ptr<cSMTPServer>>> gCachedServers;

// The kept servers are read again after the server table changed, here or in another client.
const bool gFollowsChanges = [] {
  LookupTableChanges::Subscribe([](const QString& table) {
    if (table.isEmpty() || table.compare(cSMTPServer::kTableName, Qt::CaseInsensitive) == 0)
      cSMTPServer::ForgetCachedServers();
  });
  return true;
}();

}  // namespace

cSMTPServer::cSMTPServer(const cModelID& id) : mModelID(id) {}

std::shared_ptr<cSMTPServer> cSMTPServer::NewServer()
{
  std::shared_ptr<cSMTPServer> server(new cSMTPServer(cModelID::NewForTable(cTable(kTableName))));
  server->mIsNew = true;
  return server;
}

cSMTPServer::cSMTPServer(cRecordSet& rs, const QString& prefix)
{
  mAddress = rs.stringValue(prefix + QStringLiteral("address"));
  mUserName = rs.stringValue(prefix + QStringLiteral("username"));
  mPort = int(rs.getAsInteger(prefix + QStringLiteral("port")));
  mUseSSL = rs.getAsBoolean(prefix + QStringLiteral("useSSL"));
  mHasStoredPassword = rs.getAsBoolean(prefix + QStringLiteral("haspassword"));
  const std::optional<cID> id = rs.getAsId(prefix + QStringLiteral("id"));
  mModelID = cModelID(cTable(kTableName), id.value_or(cID()));
}

std::vector<std::shared_ptr<cSMTPServer>> cSMTPServer::LoadAll()
{
  std::vector<std::shared_ptr<cSMTPServer>> servers;
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(kListSQL, QString(), 2);
  for (; rs && !rs->isEOF(); rs->moveNext())
    servers.push_back(std::make_shared<cSMTPServer>(*rs));
  return servers;
}

std::vector<std::shared_ptr<cSMTPServer>> cSMTPServer::SMTPServers(bool useCache)
{
  if (!useCache || !gCachedServers) {
    LookupTableChanges::Follow();
    gCachedServers = LoadAll();
  }
  return *gCachedServers;
}

void cSMTPServer::ForgetCachedServers() { gCachedServers.reset(); }

bool cSMTPServer::HasPassword() const { return mPasswordChanged ? !mNewPassword.isEmpty() : mHasStoredPassword; }

void cSMTPServer::setPassword(const QString& password)
{
  mNewPassword = password;
  mPasswordChanged = true;
}

QString cSMTPServer::FetchPassword()
{
  if (mPasswordChanged)
    return mNewPassword;
  if (!mModelID.HasValidID())
    return QString();
  const PgResultPtr result = DB::getUserConnection(true, true)
                               ->sqlSelect(QStringLiteral("select f_smtpmailservers_password($1::integer)"),
                                           QStringList{mModelID.getIdAsString()});
  if (!result || PQntuples(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
    return QString();
  return SmtpPasswordCipher::Decrypt(QString::fromUtf8(PQgetvalue(result.get(), 0, 0))).value_or(QString());
}

std::vector<cField> cSMTPServer::getDBFields() const
{
  std::vector<cField> fields;
  if (mModelID.HasValidID())
    fields.push_back(cField(QStringLiteral("id"), mModelID.getAsSQLFriendlyString()));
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

cModelID cSMTPServer::ModelId(bool fetchIfInvalid)
{
  if (fetchIfInvalid && !mModelID.HasValidID())
    mModelID.prefetch();
  return mModelID;
}

void cSMTPServer::SetClean()
{
  mIsNew = false;
  if (mPasswordChanged)
    mHasStoredPassword = !mNewPassword.isEmpty();
  mPasswordChanged = false;
  mNewPassword.clear();
}

QString cSMTPServer::Bezeichnung(bool singleLine) const
{
  if (!singleLine)
    return mAddress;
  QString line = mAddress;
  return line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace('\r', ' ').replace('\n', ' ');
}
