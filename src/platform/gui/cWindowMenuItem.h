#pragma once

#include "MenuItem.h"

#include <QPointer>

#include <memory>
#include <vector>

class cNotifyingMenuItem;
class QWidget;
class WindowListMenuHandler;

// The Window menu ("Fenster"): the fixed entries Maximieren, Minimieren and Alle nach vorne
// bringen, then one entry per listed window in the order the windows were added. Every menu bar
// can carry one. An entry is named "Window" and the window's handle (WindowList::Handle); a
// window that is deleted leaves the menu by itself.
class cWindowMenuItem : public MenuItem
{
  Q_OBJECT

public:
  cWindowMenuItem();
  ~cWindowMenuItem() override;

  // The fixed entries; nullptr when the menu has no item of that name.
  cNotifyingMenuItem* WindowZoomWindow() const;
  cNotifyingMenuItem* WindowMinimizeWindow() const;
  cNotifyingMenuItem* WindowBringAllToFront() const;

  // Lists the window, unless it is the login window (IsLoginWindow) or listed already. The
  // entry shows "Hauptfenster" for a main window and the title for any other, until the next
  // enabling pass shows the current title of each.
  void AddWindowToMenu(QWidget* window);
  // Removes the window's entry; nothing when the window is not listed or none.
  void RemoveWindowFromMenu(QWidget* window);

  bool IsListed(const QWidget* window) const;
  QList<QWidget*> ListedWindows() const;

  static QString EntryName(QWidget* window);
  // The login window (class winLogIn, or titled "Anmelden") is never listed.
  static bool IsLoginWindow(const QWidget* window);

private:
  struct Listing
  {
    const QWidget* key = nullptr;
    QPointer<QWidget> window;
    QString entryName;
    cNotifyingMenuItem* entry = nullptr;
    std::shared_ptr<WindowListMenuHandler> handler;
  };

  cNotifyingMenuItem* fixedEntry(const QString& name) const;
  void removeListing(const QWidget* key);

  // The listed windows with their entries and handlers, in the order they were added.
  std::vector<Listing> WindowHandlerMap;
};
