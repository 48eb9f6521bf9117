#pragma once

#include <QString>

#include <functional>

// Tells the caches of small lookup tables (job states, types, languages, countries, SMTP
// servers, ...) that a table may have changed, so that they read it again the next time they are
// asked. A change committed in this client (a record of the table saved or deleted through a
// unit of work) names its table; a change made by another client arrives on the channel
// "lookups", which names none, so every cache forgets its table. Main thread only.
namespace LookupTableChanges {

inline const QString kChannel = QStringLiteral("lookups");

// The table that changed, as its record names it, or the empty text for any table.
using Handler = std::function<void(const QString& table)>;

// Adds a handler for the rest of the run.
void Subscribe(Handler handler);
// Follows the changes from now on: this client's committed changes, and the channel on the user
// connection (made when there is none; listened on again when a new user connection was made
// since). Cheap to repeat; the caches call it before they read a table.
void Follow();
// Hands a change to every handler.
void TableChanged(const QString& table);

}  // namespace LookupTableChanges
