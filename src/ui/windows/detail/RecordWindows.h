#pragma once

#include <QString>

#include <functional>

class IF_DetailWindow;
class cModel;

// The window factory of the records: which window shows a record of which table. The record
// windows register their kind once at start-up (a person's and a job's window, a company's and a
// unit's, ...); the application installs Make as the records' window factory, so that every way of
// opening a record (a list's double-click, the recent-items menu, a link) reaches the same windows.
namespace RecordWindows {

// Makes a new window for the record, not yet bound to it; nullptr when it cannot be made.
using Maker = std::function<IF_DetailWindow*(cModel& record)>;

// The maker of the windows of a table (letter case ignored); a second one replaces the first, an
// empty one removes it.
void Register(const QString& table, Maker maker);
// A new window for the record's table; nullptr for a table without a window.
IF_DetailWindow* Make(cModel& record);

}  // namespace RecordWindows
