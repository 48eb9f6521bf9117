#pragma once

#include <QList>
#include <QString>

#include <functional>

class MenuItem;
class QObject;
class QWidget;

// Menu handlers bound by item name to a control, a window or the application object, and the
// enabling pass that runs before a menu opens or a shortcut is looked up. A chosen item that does
// not handle the choice itself is offered to the handler of its name on the focused control (and
// the controls that contain it), then on the front window, then on the application; the first
// handler that answers true ends the search. Names compare without regard to case. Main thread
// only.
namespace MenuHandlers {

// True when the handler took the choice.
using Handler = std::function<bool()>;
// Enables the items its owner can act on (MenuItem::SetEnabled), during the enabling pass.
using Enabler = std::function<void()>;

// Binds the handler to the item name on the owner for the owner's life; a handler bound before
// under the same name is replaced.
void Add(QObject* owner, const QString& itemName, Handler handler);
void Remove(QObject* owner, const QString& itemName);
bool Has(const QObject* owner, const QString& itemName);
// The owner takes part in every enabling pass while it is in the chain below.
void AddEnabler(QObject* owner, Enabler enabler);

// The front window: the active window, else the frontmost open window; nullptr when none is open.
QWidget* FrontWindow();
// Who is asked, in order: the focused control and its containers inside the front window, the
// front window, the application object.
QList<QObject*> Chain();
// Offers the item's choice along the chain. The standard edit items reach Qt's text controls
// without a handler of their own. True when it was taken.
bool Route(const MenuItem& item);

// The enabling pass for the items of one menu: every command is enabled by its AutoEnable, the
// standard edit items also when a text control has the focus, then the enablers of the chain
// run, and last each item's own pass (MenuItem::EnableMenu).
void EnableMenuItems(MenuItem& menu);
// The same for every menu of the bar (or menu), all levels down.
void EnableAllMenuItems(MenuItem& bar);

// Installs the routing of chosen items and the enabling pass before a Ctrl shortcut of the
// active window's menu bar is looked up. The application calls it once; Uninstall undoes it.
void Install();
void Uninstall();

}  // namespace MenuHandlers
