/*
 * Builds the Window menu from fixed entries followed by one entry per listed window.
 * WindowHandlerMap ties each window to its entry, the entry's name and the handler that serves it.
 * AddWindowToMenu fills the map; an explicit removal and the window's destruction both end in
 * removeListing, which takes out the map element and the menu item together.
 */
#include "cWindowMenuItem.h"

#include "BringAllToFrontMenuHandler.h"
#include "WindowList.h"
#include "WindowListMenuHandler.h"
#include "cNotifyingMenuItem.h"
#include "foundation/RuntimeException.h"

#include <QWidget>

#include <algorithm>

namespace {
std::unique_ptr<cNotifyingMenuItem> entry(const QString& text, const QString& name)
{
  return std::make_unique<cNotifyingMenuItem>(text, name);
}

// The main window's and the login window's class; the Window menu knows them only by name.
constexpr const char* kMainWindowClass = "winMain";
constexpr const char* kLoginWindowClass = "winLogIn";
}  // namespace

bool cWindowMenuItem::IsLoginWindow(const QWidget* window)
{
  // The login window is titled "Login"; the older title "Anmelden" is kept out as well.
  return window->inherits(kLoginWindowClass) || window->windowTitle() == QLatin1String("Anmelden");
}

cWindowMenuItem::cWindowMenuItem()
{
  SetIsMenu(true);
  Append(entry(QStringLiteral("Maximieren"), QStringLiteral("WindowZoomWindow")));
  Append(entry(QStringLiteral("Minimieren"), QStringLiteral("WindowMinimizeWindow")))->SetKeyboardShortcut("M");
  Append(entry(QStringLiteral("-"), QStringLiteral("WindowSeparator1")));
  Append(entry(QStringLiteral("Alle nach vorne bringen"), QStringLiteral("WindowBringAllToFront")));
  Append(entry(QStringLiteral("-"), QStringLiteral("WindowSeparator3")));
  // Must follow the appends: the accessor finds the item by its name, and its result is used here
  // without a null check.
  WindowBringAllToFront()->AddMenuHandler(std::make_shared<BringAllToFrontMenuHandler>());
}

cWindowMenuItem::~cWindowMenuItem() = default;

cNotifyingMenuItem* cWindowMenuItem::fixedEntry(const QString& name) const
{
  // A missing entry gives null, while an entry of another class under that name throws, so the two
  // cases stay distinct for callers.
  MenuItem* item = Child(name);
  if (!item)
    return nullptr;
  auto* notifying = qobject_cast<cNotifyingMenuItem*>(item);
  if (!notifying)
    throw RuntimeException(QStringLiteral("Das Fenstermenü hat unter \"%1\" einen Eintrag falscher Art.").arg(name));
  return notifying;
}

cNotifyingMenuItem* cWindowMenuItem::WindowZoomWindow() const { return fixedEntry(QStringLiteral("WindowZoomWindow")); }

cNotifyingMenuItem* cWindowMenuItem::WindowMinimizeWindow() const
{
  return fixedEntry(QStringLiteral("WindowMinimizeWindow"));
}

cNotifyingMenuItem* cWindowMenuItem::WindowBringAllToFront() const
{
  return fixedEntry(QStringLiteral("WindowBringAllToFront"));
}

QString cWindowMenuItem::EntryName(QWidget* window)
{
  // Built from the handle and not the title, so two windows with the same title get different
  // names; handle 7 gives "Window7".
  return QStringLiteral("Window") + QString::number(WindowList::instance().Handle(window));
}

bool cWindowMenuItem::IsListed(const QWidget* window) const
{
  return std::any_of(WindowHandlerMap.begin(), WindowHandlerMap.end(),
                     [window](const Listing& l) { return l.key == window; });
}

QList<QWidget*> cWindowMenuItem::ListedWindows() const
{
  QList<QWidget*> windows;
  for (const Listing& l : WindowHandlerMap) {
    if (l.window)
      windows.append(l.window);
  }
  return windows;
}

void cWindowMenuItem::AddWindowToMenu(QWidget* window)
{
  // Adding a listed window again changes nothing, which keeps it to one entry and one connection
  // to its destroyed signal.
  if (!window || IsLoginWindow(window) || IsListed(window))
    return;
  Listing listing;
  listing.key = window;
  listing.window = window;
  listing.entryName = EntryName(window);
  // This text is a starting value; the handler's EnableMenu replaces it with the window's current
  // title.
  const QString text = window->inherits(kMainWindowClass) ? QStringLiteral("Hauptfenster") : window->windowTitle();
  listing.entry = static_cast<cNotifyingMenuItem*>(Append(entry(text, listing.entryName)));
  listing.handler = std::make_shared<WindowListMenuHandler>(window);
  listing.entry->AddMenuHandler(listing.handler);
  WindowHandlerMap.push_back(std::move(listing));
  // A deleted window must not stay listed: its entry would point nowhere.
  connect(window, &QObject::destroyed, this, [this, window] { removeListing(window); });
}

void cWindowMenuItem::RemoveWindowFromMenu(QWidget* window)
{
  if (!window || !IsListed(window))
    return;
  // Disconnected first, so that the window's later end does not call back for a listing already
  // gone, and adding the window again does not leave two connections.
  disconnect(window, &QObject::destroyed, this, nullptr);
  removeListing(window);
}

void cWindowMenuItem::removeListing(const QWidget* key)
{
  // The key is only compared as an address. When the destroyed signal leads here, the QWidget part
  // of the object is already gone and must not be used.
  const auto found =
    std::find_if(WindowHandlerMap.begin(), WindowHandlerMap.end(), [key](const Listing& l) { return l.key == key; });
  if (found == WindowHandlerMap.end())
    return;
  // Copied before the erase, which invalidates the iterator, because the name and the handler are
  // still needed below.
  const Listing listing = *found;
  WindowHandlerMap.erase(found);
  // Looked up by name instead of through the stored entry pointer, so an item that has already
  // left the menu is simply skipped.
  if (MenuItem* item = Child(listing.entryName)) {
    if (auto* notifying = qobject_cast<cNotifyingMenuItem*>(item))
      notifying->RemoveMenuHandler(listing.handler.get());
    Remove(item);
  }
}
