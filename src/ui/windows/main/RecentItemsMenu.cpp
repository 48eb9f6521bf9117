#include "RecentItemsMenu.h"

#include "db/cModelID.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "settings/Preferences.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/Controlextensions.h"

#include <QRegularExpression>

std::shared_ptr<RecentItemsMenu> RecentItemsMenu::Install()
{
  auto menu = std::make_shared<RecentItemsMenu>();
  IF_RecentItems::install(menu);
  RecentRecordOpener::install(menu);
  return menu;
}

MenuItem* RecentItemsMenu::submenu(MenuBar& bar) { return MenuBarExtensions::FinditemByName(bar, kMenuName); }

QString RecentItemsMenu::SafeCaption(QString caption)
{
  static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n]"));
  return caption.replace(lineBreaks, QStringLiteral(" "));
}

void RecentItemsMenu::Register(const QString& caption, const cModelID& id)
{
  MenuItem* menu = submenu(MenuBars::MainMenuBar());
  if (!menu)
    return;
  // An older entry of the same record goes, so that every record stands there once.
  for (int i = menu->Count() - 1; i >= 0; --i) {
    const QVariant tag = menu->Item(i)->Tag();
    if (tag.metaType() == QMetaType::fromType<cModelID>() && tag.value<cModelID>() == id)
      menu->Remove(i);
  }
  auto item = std::make_unique<OpenRecentMenuItem>(SafeCaption(caption));
  item->SetTag(QVariant::fromValue(id));
  menu->Insert(0, std::move(item));
  while (menu->Count() > kMaxEntries)
    menu->Remove(menu->Count() - 1);
  // Written to the file when the preferences are saved. The menu stands even when the store
  // refuses the text: a record window that registers must never fail for it.
  try {
    Preferences::Prefs().Set(kPreference, Controlextensions::RecentItemsToText(*menu));
  } catch (const std::exception& e) {
    ExceptionHelpers::Log(QStringLiteral("recent_items: ") + ExceptionHelpers::Message(e));
  }
}

namespace {
// Shows the wait pointer for its life, also when the opening fails.
class WaitPointer
{
public:
  WaitPointer() { ApplicationCursor::set(Qt::WaitCursor); }
  ~WaitPointer() { ApplicationCursor::set(std::nullopt); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};
}  // namespace

void RecentItemsMenu::Open(const QVariant& tag)
{
  if (tag.metaType() != QMetaType::fromType<cModelID>())
    return;
  try {
    const WaitPointer wait;
    // Loaded afresh: a record kept in memory may show what another client has changed since.
    if (const std::shared_ptr<cModel> record = cModel::NewInstance(tag.value<cModelID>(), false))
      record->Show();
  } catch (const cRecordNotFoundException&) {
    UIStuff::gMessage(QStringLiteral("Der Datensatz wurde in der Zwischenzeit gelöscht."), QString(),
                      QStringLiteral("Ok"));
  }
}

void RecentItemsMenu::Restore(MenuBar& bar)
{
  MenuItem* menu = submenu(bar);
  if (!menu)
    return;
  while (menu->Count() > 0)
    menu->Remove(0);
  Controlextensions::RestoreRecentItemsFromText(*menu, Preferences::Prefs().Value(kPreference));
}
