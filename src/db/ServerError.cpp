#include "db/ServerError.h"

#include <QStringList>

ServerError ServerError::of(const PGresult* result)
{
  ServerError error;
  const auto field = [result](int code) { return QString::fromUtf8(PQresultErrorField(result, code)).trimmed(); };
  error.sqlState = field(PG_DIAG_SQLSTATE);
  QStringList lines;
  for (const int code : {PG_DIAG_MESSAGE_PRIMARY, PG_DIAG_MESSAGE_DETAIL, PG_DIAG_MESSAGE_HINT})
    if (const QString part = field(code); !part.isEmpty())
      lines << part;
  // A failure libpq made itself may come without the fields.
  error.text = lines.isEmpty() ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : lines.join(u'\n');
  // The server's source function is no text of any language.
  error.raisedBySchema = field(PG_DIAG_SOURCE_FUNCTION) == u"exec_stmt_raise";
  return error;
}
