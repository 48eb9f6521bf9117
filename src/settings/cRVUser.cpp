/*
 * Reads and writes the rvusers row of one person or job over short-lived administrator
 * connections. Load fills an object with the row's id, rights and SMTP account, and Save compares
 * the wanted changes with that loaded state to choose between removing, updating and creating.
 * Save leaves the object as it was loaded, so after making or removing a user the record has to be
 * loaded again before the next Save.
 */
#include "settings/cRVUser.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "settings/SmtpPasswordCipher.h"

#include <QStringList>

#include <memory>

namespace {

// An administrator connection for one use, closed however the use ends.
class AdminConnection
{
public:
  AdminConnection() : mConnection(DB::DB_GetAdminConnection()) {}
  // Used as a temporary, the object lives until the end of the full statement, so the connection
  // is closed after sqlSelect has returned or thrown. The result is still readable then, since a
  // libpq result does not depend on its connection.
  ~AdminConnection() { mConnection->disconnect(); }
  // A copy would share the connection and close it under the other holder.
  AdminConnection(const AdminConnection&) = delete;
  AdminConnection& operator=(const AdminConnection&) = delete;
  cPGDatabase* operator->() const { return mConnection.get(); }

private:
  std::shared_ptr<cPGDatabase> mConnection;
};

bool isJob(const cModelID& record)
{
  return record.TableName().compare(QLatin1String("jobs"), Qt::CaseInsensitive) == 0;
}

// Once this has passed, a record that is not a job must be a person; the two-way choices by isJob
// rely on that. It runs before a connection is opened.
void requireUserKind(const cModelID& record)
{
  const bool person = record.TableName().compare(QLatin1String("personen"), Qt::CaseInsensitive) == 0;
  if ((!person && !isJob(record)) || !record.HasValidID())
    throw RuntimeException(QStringLiteral("Nur Jobs oder Personen können als Benutzer geführt werden."));
}

// $1 and $2 of the server functions: the person id and the job id, one of them NULL.
QStringList recordParameters(const cModelID& record)
{
  const QString id = record.getIdAsString();
  // The position tells the server the kind: job 7 gives (NULL, 7), person 7 gives (7, NULL).
  return isJob(record) ? QStringList{QString(), id} : QStringList{id, QString()};
}

// The text of the first column of the first row; none without a row.
std::optional<QString> firstText(const PgResultPtr& result)
{
  if (!result || PQntuples(result.get()) < 1)
    return std::nullopt;
  // A NULL text becomes an empty one, so that none keeps the single meaning that no row came back.
  if (PQgetisnull(result.get(), 0, 0))
    return QString();
  return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
}

}  // namespace

cRVUser cRVUser::Load(const cModelID& record)
{
  requireUserKind(record);
  cRVUser user;
  user.mRecord = record;
  // These three take cells 0 to 2 and the rights follow from cell 3, in the order of Columns().
  // The reading below goes by position, so a column added here shifts it.
  QStringList columns{QStringLiteral("id"), QStringLiteral("smtpusername"), QStringLiteral("smtppassword")};
  for (const cPermissionValues::Column& column : cPermissionValues::Columns())
    columns << QLatin1String(column.name);
  const QString sql = QStringLiteral("Select ") + columns.join(QStringLiteral(", ")) +
                      (isJob(record) ? QStringLiteral(" from rvusers where jobs_id=$1::integer")
                                     : QStringLiteral(" from rvusers where personen_id=$1::integer"));
  const PgResultPtr row = AdminConnection()->sqlSelect(sql, QStringList{record.getIdAsString()});
  user.mIsUser = row && PQntuples(row.get()) > 0;
  // A record that is no user keeps the defaults: no rights, an empty SMTP account and no row id.
  if (!user.mIsUser)
    return user;
  const auto cell = [&](int column) { return QString::fromUtf8(PQgetvalue(row.get(), 0, column)); };
  user.mRVUserID = cID::NewInstance(cell(0).toLongLong());
  user.mSMTPUserName = cell(1);
  user.mStoredSMTPPassword = cell(2);
  // A password that cannot be opened shows as empty text, while its stored form stays in
  // mStoredSMTPPassword for Save.
  user.mSMTPPassword = SmtpPasswordCipher::Decrypt(user.mStoredSMTPPassword).value_or(QString());
  int column = 3;
  // PostgreSQL sends a true Boolean as "t". A NULL cell reads as empty text and so leaves the
  // right false.
  for (const cPermissionValues::Column& right : cPermissionValues::Columns())
    user.mRights.*right.flag = cell(column++) == QLatin1String("t");
  return user;
}

QString cRVUser::Title(const cModelID& record)
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
    QStringLiteral("Select * from f_anytable_getname(") + StringExtensions::getAsSQLFriendlyString(record.TableName()) +
    QStringLiteral(",") + record.ID().getAsSQLFriendlyString() + QStringLiteral(")"));
  return QStringLiteral("Rechte für ") + (rs && !rs->isEOF() ? StringExtensions::SingleLine(rs->text(1)) : QString());
}

std::optional<QString> cRVUser::Save(const Changes& changes) const
{
  requireUserKind(mRecord);
  if (!changes.isUser) {
    // Removing a record that is no user asks nothing of the server and answers empty text.
    if (!mIsUser)
      return QString();
    return firstText(AdminConnection()->sqlSelect(QStringLiteral("select * from f_rvusers_drop ($1::integer)"),
                                                  QStringList{mRVUserID.stringValue()}));
  }
  // An unchanged password is written back as it was stored: one this installation cannot open
  // is not lost.
  const QString storedPassword = changes.smtpPassword == mSMTPPassword && mIsUser
                                   ? mStoredSMTPPassword
                                   : SmtpPasswordCipher::Encrypt(changes.smtpPassword);
  QStringList parameters = recordParameters(mRecord);
  QStringList placeholders{QStringLiteral("$1::integer"), QStringLiteral("$2::integer")};
  // Each number is taken after its value was appended, so placeholder and parameter stay in step:
  // the ids are $1 and $2, the ten rights $3 to $12, the SMTP user name $13 and the password $14.
  for (const cPermissionValues::Column& right : cPermissionValues::Columns()) {
    parameters << (changes.rights.*right.flag ? QStringLiteral("true") : QStringLiteral("false"));
    placeholders << QStringLiteral("$%1::boolean").arg(parameters.size());
  }
  parameters << changes.smtpUserName << storedPassword;
  placeholders << QStringLiteral("$%1::text").arg(parameters.size() - 1)
               << QStringLiteral("$%1::text").arg(parameters.size());
  // This call serves both paths below. When a user is made, f_rvusers_create stands in the from
  // clause and reuses $1 and $2; if it yields no row, the rights call in the select list is not
  // evaluated and the answer is none.
  const QString setRights =
    QStringLiteral("f_rvusers_set_rights(") + placeholders.join(QLatin1Char(',')) + QLatin1Char(')');
  if (mIsUser) {
    AdminConnection()->sqlSelect(QStringLiteral("select ") + setRights, parameters);
    return QString();
  }
  // One statement, so one transaction: a user is never made without its rights being stored.
  return firstText(AdminConnection()->sqlSelect(QStringLiteral("select m.meldung, ") + setRights +
                                                  QStringLiteral(" from f_rvusers_create($1::integer,$2::integer) m"),
                                                parameters));
}
