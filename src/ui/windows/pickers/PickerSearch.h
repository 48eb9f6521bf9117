#pragma once

#include "db/cTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class cRecordSet;

// The searches of the selection dialogs. The typed text goes to the server as a bound parameter
// and is matched with LIKE/ILIKE … ESCAPE '\', so that a quote or a backslash is a plain
// character whatever the server's string settings are. A search reads at most kMaxRows rows, so
// that one letter over a large table does not hold the window; the dialog says when it cut.
namespace PickerSearch {

constexpr int kMaxRows = 1000;

// The pattern of a text matched from its beginning: backslashes escaped, "%" and "_" escaped too
// unless they are to act as wildcards, and "%" appended when asked.
QString LikePattern(const QString& text, bool wildcards, bool appendPercent);

// Runs the statement with its parameters on the user connection; kind as cRecordSet's. Failures
// of the statement or the connection pass to the caller.
std::shared_ptr<cRecordSet> Select(const QString& sql, const QStringList& params, const std::optional<cTable>& table,
                                   int kind);

// The note shown under a list whose search reached kMaxRows rows; empty below that.
QString LimitNote(qint64 rows);

}  // namespace PickerSearch
