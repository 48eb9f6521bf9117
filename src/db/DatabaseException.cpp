#include "db/DatabaseException.h"

#include "db/DatabaseOutcomeUnknownException.h"

#include <QRegularExpression>

void DatabaseException::Raise(const QString& message, const QString& sqlState, bool raisedBySchema)
{
  const QStringView errorClass = QStringView(sqlState).left(2);
  if (errorClass == u"22")
    throw DatabaseDataException(message, sqlState);
  if (errorClass == u"23")
    throw DatabaseConstraintException(message, sqlState);
  if (sqlState == u"42501")
    throw DatabasePrivilegeException(raisedBySchema ? message : DatabasePrivilegeException::UserMessage(message),
                                     sqlState);
  if (errorClass == u"42")
    throw DatabaseSyntaxException(message, sqlState);
  // 40003: the server itself cannot tell whether the statement completed.
  if (sqlState == u"40003")
    throw DatabaseOutcomeUnknownException(message, 0);
  if (errorClass == u"40")
    throw DatabaseTransactionRollbackException(message, sqlState);
  if (errorClass == u"53" || errorClass == u"54")
    throw DatabaseResourceException(message, sqlState);
  if (errorClass == u"P0")
    throw DatabaseRaisedException(message, sqlState);
  throw DatabaseException(message, sqlState);
}

QString DatabasePrivilegeException::UserMessage(const QString& serverText)
{
  // The server's own wordings of a refused right, in English and German; its object is a table,
  // view, sequence or other relation, named plainly or in quotes. Only the name is taken from the
  // text: that the server refused, and not the schema, is known from the source of the error.
  static const QRegularExpression serverWording(
    QStringLiteral("(permission denied for (?:table|view|sequence|relation|materialized view|column \\S+ of relation) "
                   "|violates row-level security policy (?:\\([^)]*\\) )?for table "
                   "|keine Berechtigung für (?:Tabelle|Sicht|Sequenz|Relation|materialisierte Sicht) "
                   "|verletzt Policy für Sicherheit auf Zeilenebene für Tabelle )"
                   "[\"»]?([^\"«\\s]+)"),
    QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = serverWording.match(serverText);
  if (match.hasMatch())
    return QStringLiteral(
             "Dafür fehlen Ihnen die Rechte an der Tabelle \u201E%1\u201C. Bitte wenden Sie sich an einen "
             "Administrator.")
      .arg(match.captured(2));
  return QStringLiteral("Dafür fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an einen Administrator.");
}
