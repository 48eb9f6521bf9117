#pragma once

#include "platform/gui/RecentRecordOpener.h"

#include <QString>

class MenuItem;
class cModel;
class cModelID;

// The recent-records submenu "Zuletzt geöffnet" of the main menu bar, which every main window
// shares, and its copy in the preference "recent_items". Main thread only.
namespace RecentRecords {

inline const QString kPreferenceKey = QStringLiteral("recent_items");
// The entries kept, newest first.
constexpr int kMaximumEntries = 19;

// The submenu ("DatensatzZuletztgeöffnet"); nullptr when the main menu bar has none.
MenuItem* Menu();
// Fills the submenu from the preference when it is still empty, so that a second main window
// does not list the entries twice.
void Restore();
// Puts the record at the top of the submenu under its designation (line breaks and tabs become
// blanks); an older entry of the same record leaves, and only the newest kMaximumEntries stay.
// The preference follows.
void Register(const cModelID& id, const QString& designation);
// The same for a record: its id under its designation with its table.
void RegisterToRecentItemsMenuItem(cModel& record);

// What choosing an entry does: the record is loaded afresh and shown in its window, with the
// wait pointer meanwhile. A record deleted since opens nothing; one that disappears while its
// window is prepared is told to the user. Other failures go on to the caller.
class Opener : public RecentRecordOpener
{
public:
  void Open(const QVariant& tag) override;
};

}  // namespace RecentRecords
