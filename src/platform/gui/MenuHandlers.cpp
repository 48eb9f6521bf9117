#include "MenuHandlers.h"

#include "MenuBar.h"
#include "MenuItem.h"
#include "MenuRouter.h"
#include "WindowList.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>

#include <typeinfo>

namespace MenuHandlers {

namespace {

// The handlers and enablers of one owner, kept as its child so that they go with it.
class HandlerSet : public QObject
{
public:
  explicit HandlerSet(QObject* owner) : QObject(owner) {}

  QHash<QString, Handler> handlers;  // by lower-case item name
  QList<Enabler> enablers;
};

HandlerSet* handlersOf(const QObject* owner, bool create)
{
  if (!owner)
    return nullptr;
  for (QObject* child : owner->children()) {
    if (auto* set = dynamic_cast<HandlerSet*>(child))
      return set;
  }
  return create ? new HandlerSet(const_cast<QObject*>(owner)) : nullptr;
}

QString key(const QString& itemName) { return itemName.toLower(); }

// The edit commands Qt's text controls carry out themselves, by item name, with the slot that
// does it and whether it changes the text.
struct StandardEdit
{
  const char* itemName;
  const char* slot;
  bool changesText;
};

constexpr StandardEdit kStandardEdits[] = {
  {"editcut", "cut", true},
  {"editcopy", "copy", false},
  {"editpaste", "paste", true},
  {"editselectall", "selectAll", false},
  {"itemselectall", "selectAll", false},
  {"editundo", "undo", true},
  {"editredo", "redo", true},
};

const StandardEdit* standardEditFor(const QString& itemName)
{
  const QString name = key(itemName);
  for (const StandardEdit& edit : kStandardEdits) {
    if (name == QLatin1String(edit.itemName))
      return &edit;
  }
  return nullptr;
}

bool isTextControl(const QObject* object)
{
  return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object) ||
         qobject_cast<const QPlainTextEdit*>(object);
}

bool isReadOnly(const QObject* control)
{
  if (const auto* line = qobject_cast<const QLineEdit*>(control))
    return line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(control))
    return text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
    return plain->isReadOnly();
  return true;
}

// The text control that has the focus in the front window; nullptr when there is none.
QWidget* focusedTextControl()
{
  QWidget* focus = QApplication::focusWidget();
  QWidget* front = FrontWindow();
  return focus && front && focus->window() == front && isTextControl(focus) ? focus : nullptr;
}

// Whether the text control has a step to take back, or one taken back to take again.
bool canStep(const QObject* control, bool redo)
{
  if (const auto* line = qobject_cast<const QLineEdit*>(control))
    return redo ? line->isRedoAvailable() : line->isUndoAvailable();
  const QTextDocument* document = nullptr;
  if (const auto* text = qobject_cast<const QTextEdit*>(control))
    document = text->document();
  else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
    document = plain->document();
  return document && (redo ? document->isRedoAvailable() : document->isUndoAvailable());
}

// Undo and redo go to a text control only while it has a step to take; otherwise its window's
// own undo (a list assignment, say) stays within reach.
bool standardEditApplies(const QWidget* control, const StandardEdit& edit)
{
  if (!control || (edit.changesText && isReadOnly(control)))
    return false;
  if (qstrcmp(edit.itemName, "editundo") == 0)
    return canStep(control, false);
  if (qstrcmp(edit.itemName, "editredo") == 0)
    return canStep(control, true);
  return true;
}

void collectItems(MenuItem& menu, bool allLevels, QList<MenuItem*>& items)
{
  for (int i = 0; i < menu.Count(); ++i) {
    MenuItem* item = menu.Item(i);
    items << item;
    if (allLevels && item->IsMenu())
      collectItems(*item, true, items);
  }
}

// The chain, guarded: a handler or enabler may close its window and so delete owners further on.
QList<QPointer<QObject>> guardedChain()
{
  QList<QPointer<QObject>> chain;
  for (QObject* owner : Chain())
    chain << owner;
  return chain;
}

// Whether choosing the item would reach anything: an item of its own kind acts itself, a plain
// one needs a handler somewhere in the chain.
bool isHandled(const MenuItem& item, const QList<QPointer<QObject>>& chain)
{
  if (typeid(item) != typeid(MenuItem))
    return true;
  for (const QPointer<QObject>& owner : chain)
    if (owner && Has(owner, item.Name()))
      return true;
  return false;
}

void enablingPass(const QList<MenuItem*>& items)
{
  QWidget* textControl = focusedTextControl();
  const QList<QPointer<QObject>> chain = guardedChain();
  for (MenuItem* item : items) {
    if (item->IsMenu() || item->IsSeparator())
      continue;
    // An item that nothing handles yet stays off, whatever its automatic enabling says.
    bool enabled = item->AutoEnable() && isHandled(*item, chain);
    if (const StandardEdit* edit = standardEditFor(item->Name()))
      enabled = enabled || standardEditApplies(textControl, *edit);
    item->SetEnabled(enabled);
  }
  for (const QPointer<QObject>& owner : guardedChain()) {
    if (!owner)
      continue;
    if (HandlerSet* set = handlersOf(owner, false)) {
      const QList<Enabler> enablers = set->enablers;
      for (const Enabler& enabler : enablers)
        enabler();
    }
  }
  for (MenuItem* item : items)
    item->EnableMenu();
}

class NamedMenuRouter : public MenuRouter
{
public:
  bool Route(MenuItem& item) override { return MenuHandlers::Route(item); }
};

// Runs the enabling pass before Qt looks up a Ctrl shortcut, since a shortcut chooses an item
// without opening its menu, and a disabled action's shortcut never fires.
class ShortcutPass : public QObject
{
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::ShortcutOverride)
      return false;
    // The event travels up from the focused control; one pass per key press is enough.
    QObject* target = QGuiApplication::focusObject();
    if (target ? watched != target : !(watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()))
      return false;
    if (!(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
      return false;
    if (MenuBar* bar = MenuBar::Of(FrontWindow()))
      EnableAllMenuItems(*bar);
    return false;
  }
};

QPointer<ShortcutPass> gShortcutPass;

}  // namespace

void Add(QObject* owner, const QString& itemName, Handler handler)
{
  if (HandlerSet* set = handlersOf(owner, true))
    set->handlers.insert(key(itemName), std::move(handler));
}

void Remove(QObject* owner, const QString& itemName)
{
  if (HandlerSet* set = handlersOf(owner, false))
    set->handlers.remove(key(itemName));
}

bool Has(const QObject* owner, const QString& itemName)
{
  const HandlerSet* set = handlersOf(owner, false);
  return set && set->handlers.contains(key(itemName));
}

void AddEnabler(QObject* owner, Enabler enabler)
{
  if (HandlerSet* set = handlersOf(owner, true))
    set->enablers << std::move(enabler);
}

QWidget* FrontWindow()
{
  if (QWidget* active = QApplication::activeWindow(); active && WindowList::IsListable(active))
    return active;
  return WindowList::instance().Frontmost();
}

QList<QObject*> Chain()
{
  QList<QObject*> chain;
  QWidget* front = FrontWindow();
  if (front) {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == front) {
      for (QWidget* control = focus; control && control != front; control = control->parentWidget())
        chain << control;
    }
    chain << front;
  }
  if (QCoreApplication* app = QCoreApplication::instance())
    chain << app;
  return chain;
}

bool Route(const MenuItem& item)
{
  const QString name = key(item.Name());
  if (name.isEmpty())
    return false;
  for (const QPointer<QObject>& owner : guardedChain()) {
    if (!owner)
      continue;
    if (HandlerSet* set = handlersOf(owner, false)) {
      // A copy: the handler may remove itself or close its owner.
      if (const Handler handler = set->handlers.value(name); handler && handler())
        return true;
    }
    const StandardEdit* edit = standardEditFor(name);
    if (edit && isTextControl(owner) && standardEditApplies(static_cast<QWidget*>(owner.data()), *edit))
      return QMetaObject::invokeMethod(owner, edit->slot);
  }
  return false;
}

void EnableMenuItems(MenuItem& menu)
{
  QList<MenuItem*> items;
  collectItems(menu, false, items);
  enablingPass(items);
}

void EnableAllMenuItems(MenuItem& bar)
{
  QList<MenuItem*> items;
  collectItems(bar, true, items);
  enablingPass(items);
}

void Install()
{
  MenuRouter::install(std::make_shared<NamedMenuRouter>());
  if (!gShortcutPass && qApp) {
    gShortcutPass = new ShortcutPass(qApp);
    qApp->installEventFilter(gShortcutPass);
  }
}

void Uninstall()
{
  MenuRouter::install(nullptr);
  delete gShortcutPass;
}

}  // namespace MenuHandlers
