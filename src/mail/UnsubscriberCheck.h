#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Which addresses of a recipient list unsubscribed from the mailings of one client company (none:
// the installation customer's own mailings), asked of the database in one query.
namespace UnsubscriberCheck {

// The query: the addresses as a citext array (an empty one as NULL), the company's id or NULL.
QString Statement(const QStringList& addresses, std::optional<qint64> companyId);
// The unsubscribed addresses as the server answers them, once per matching row.
QStringList Among(const QStringList& addresses, std::optional<qint64> companyId);

// Brings the unsubscriptions the tracking service recorded since the last time into the local
// list, showing nothing: empty when the local list holds all of them, else (in German) why it may
// not.
QString FetchNew();

}  // namespace UnsubscriberCheck
