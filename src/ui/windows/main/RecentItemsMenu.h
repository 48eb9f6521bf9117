#pragma once

#include "model/IF_RecentItems.h"
#include "platform/gui/RecentRecordOpener.h"

#include <QString>

#include <memory>

class MenuBar;
class MenuItem;

// The recent-items submenu of the main menu bar and the preference that keeps it over a restart:
// the newest record first, each record once, at most kMaxEntries. Installed at start-up as the
// place records register in and as the opener of the record an entry names.
class RecentItemsMenu : public IF_RecentItems, public RecentRecordOpener
{
public:
  static inline const QString kMenuName = QStringLiteral("DatensatzZuletztgeöffnet");
  static inline const QString kPreference = QStringLiteral("recent_items");
  static constexpr int kMaxEntries = 19;

  // Installs one object as both services and answers it.
  static std::shared_ptr<RecentItemsMenu> Install();

  // The submenu of the main menu bar; nothing while the bar has none.
  void Register(const QString& caption, const cModelID& id) override;
  // Loads the record of the entry afresh and shows it, with the wait pointer meanwhile; nothing
  // for an entry whose record is gone. A record that disappears while its window is prepared is
  // told to the user; other failures go on to the caller.
  void Open(const QVariant& tag) override;

  // Fills the bar's submenu from the preference, replacing what it held (a main window being set
  // up, a new start).
  static void Restore(MenuBar& bar);
  // A caption on one line: line breaks become blanks. Separators and tabs stay; the preference's
  // text escapes them.
  static QString SafeCaption(QString caption);

private:
  static MenuItem* submenu(MenuBar& bar);
};
