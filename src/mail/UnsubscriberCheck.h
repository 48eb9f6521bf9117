#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which addresses of a recipient list unsubscribed from the mailings of one client company (none:
// the installation customer's own mailings), asked of the database in one query.
namespace UnsubscriberCheck {

// The query; the addresses go as one citext array parameter ($1, an empty address as NULL), the
// company's id as $2 (NULL for none): a list of many thousand addresses is then read by the
// server as one value instead of parsed as thousands of literals.
inline constexpr char kStatement[] = "select email from f_getUnsubscribersAmongEmails($1::citext[], $2::integer)";
QStringList Parameters(const QStringList& addresses, std::optional<qint64> companyId);
// The unsubscribed addresses as the server answers them, once per matching row.
QStringList Among(const QStringList& addresses, std::optional<qint64> companyId);

// Brings the unsubscriptions the tracking service recorded since the last time into the local
// list, showing nothing: empty when the local list holds all of them, else (in German) why it may
// not.
QString FetchNew();

}  // namespace UnsubscriberCheck
