#pragma once

#include <QString>

#include <functional>

// Opening a statistics window from the main window. The statistics window lives above the
// windows; it installs itself at start-up, tests install a stand-in.
namespace StatisticsDisplay {

// Opens a new statistics window for the server function (contacts or clippings).
using Opener = std::function<void(const QString& function)>;
void setOpener(Opener opener);

inline const QString kContacts = QStringLiteral("f_contacts_broken_down_by_month");
inline const QString kClippings = QStringLiteral("f_clippings_aequivalenzwert_broken_down_by_month");

// Opens the window for the function; false when none is installed.
bool Open(const QString& function);

}  // namespace StatisticsDisplay
