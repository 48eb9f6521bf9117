#include "ui/windows/RecentRecords.h"

#include "db/cModelID.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "settings/Preferences.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/Controlextensions.h"

#include <QRegularExpression>

namespace RecentRecords {

namespace {
void store(const MenuItem& menu)
{
  Preferences::Prefs().Set(kPreferenceKey, Controlextensions::RecentItemsToText(menu));
}

// Shows the wait pointer for its life.
class WaitPointer
{
public:
  WaitPointer() { ApplicationCursor::set(Qt::WaitCursor); }
  ~WaitPointer() { ApplicationCursor::set(std::nullopt); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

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

void RegisterToRecentItemsMenuItem(cModel& record)
{
  Register(record.ModelId(false), record.BezeichnungWithTable());
}

void Opener::Open(const QVariant& tag)
{
  if (tag.metaType() != QMetaType::fromType<cModelID>())
    return;
  try {
    const WaitPointer wait;
    if (const std::shared_ptr<cModel> record = cModel::NewInstance(tag.value<cModelID>(), false))
      record->Show();
  } catch (const cRecordNotFoundException&) {
    UIStuff::gMessage(QStringLiteral("Der Datensatz wurde in der Zwischenzeit gelöscht."), QString(),
                      QStringLiteral("Ok"));
  }
}

}  // namespace RecentRecords
