#include "ui/windows/RecentRecords.h"

#include "db/cModelID.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "settings/Preferences.h"
#include "ui/controls/Controlextensions.h"

#include <QRegularExpression>

namespace RecentRecords {

namespace {
void store(const MenuItem& menu)
{
  Preferences::Prefs().Set(kPreferenceKey, Controlextensions::RecentItemsToText(menu));
}

bool names(const MenuItem& entry, const cModelID& id)
{
  const QVariant tag = entry.Tag();
  return tag.metaType() == QMetaType::fromType<cModelID>() && tag.value<cModelID>() == id;
}
}  // namespace

MenuItem* Menu() { return MenuBars::FindItem(MenuBars::MainMenuBar(), QStringLiteral("DatensatzZuletztgeöffnet")); }

void Restore()
{
  MenuItem* menu = Menu();
  if (!menu || menu->Count() > 0)
    return;
  Controlextensions::RestoreRecentItemsFromText(*menu, Preferences::Prefs().Value(kPreferenceKey));
  while (menu->Count() > kMaximumEntries)
    menu->Remove(menu->Count() - 1);
}

void Register(const cModelID& id, const QString& designation)
{
  MenuItem* menu = Menu();
  if (!menu)
    return;
  for (int i = menu->Count() - 1; i >= 0; --i) {
    if (names(*menu->Item(i), id))
      menu->Remove(i);
  }
  // The stored text joins entries with "$$" and text and id with "§§"; a tab ends a preference.
  static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\t]"));
  QString text = designation;
  text.replace(breaks, QStringLiteral(" "));
  auto entry = std::make_unique<OpenRecentMenuItem>(text);
  entry->SetTag(QVariant::fromValue(id));
  menu->Insert(0, std::move(entry));
  while (menu->Count() > kMaximumEntries)
    menu->Remove(menu->Count() - 1);
  store(*menu);
}

}  // namespace RecentRecords
