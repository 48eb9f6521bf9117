#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QAction;
class QIcon;
class QKeySequence;

// One item of the program's menu model: a command, a separator (text "-") or a menu with items
// of its own. Menu bars are shared by every window that carries them, so an item is not a widget:
// its state lives in one QAction that every window's menu shows, and each window builds its own
// QMenu widgets from the model (MenuBarView), rebuilding a menu when its items change. A change
// of text, check mark or state thus shows in every window at once.
class MenuItem : public QObject
{
  Q_OBJECT

public:
  explicit MenuItem(const QString& text = QString(), const QString& name = QString());
  ~MenuItem() override;

  QString Name() const { return mName; }
  void SetName(const QString& name) { mName = name; }
  QString Text() const;
  void SetText(const QString& text);
  bool IsSeparator() const;
  // The shortcut as the menus write it ("Cmd+Shift+N", "Cmd-BACKSPACE", a bare "M"); see
  // KeySequenceFor for how it is bound.
  QString KeyboardShortcut() const { return mShortcut; }
  void SetKeyboardShortcut(const QString& shortcut);
  QVariant Tag() const { return mTag; }
  void SetTag(const QVariant& tag) { mTag = tag; }
  bool Checked() const;
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  // On: every enabling pass enables the command; off: it stays disabled unless a handler of the
  // pass enables it (MenuHandlers::EnableMenuItems). On for a new item.
  bool AutoEnable() const { return mAutoEnable; }
  void SetAutoEnable(bool autoEnable) { mAutoEnable = autoEnable; }
  QIcon Icon() const;
  void SetIcon(const QIcon& icon);

  // --- items of a menu, in menu order
  int Count() const { return static_cast<int>(mItems.size()); }
  // The item at index; nullptr outside the items.
  MenuItem* Item(int index) const;
  // The first direct item of that name, names compared without regard to case; nullptr if none.
  MenuItem* Child(const QString& name) const;
  int IndexOf(const MenuItem* item) const;
  MenuItem* Parent() const { return mParent; }
  MenuItem* Append(std::unique_ptr<MenuItem> item);
  MenuItem* Insert(int index, std::unique_ptr<MenuItem> item);
  // Takes the item out of the menu and hands it over; nullptr outside the items.
  std::unique_ptr<MenuItem> Take(int index);
  // Takes the item out and deletes it once control returns to the event loop, since it may be
  // the item whose choice is running.
  void Remove(int index);
  void Remove(MenuItem* item);
  // A menu shows its items as a submenu, also while it has none (a list filled later).
  bool IsMenu() const { return mIsMenu || !mItems.empty(); }
  void SetIsMenu(bool isMenu);

  // The action that every window's menu shows for this item.
  QAction* action() const { return mAction; }

  // The enabling pass, run on every item of a menu just before it opens and on an item just
  // before its choice runs. The plain item does nothing.
  virtual void EnableMenu() {}
  // The item's own action; true when it handled the choice.
  virtual bool Action() { return false; }
  // What choosing the item does: its own action, and when that does not handle it, the installed
  // MenuRouter (handlers found by item name). True when handled.
  bool Choose();

  // The key sequence of a menu shortcut: Cmd stands for Ctrl, "-" and "+" both join the keys,
  // and a key without any modifier is bound with Ctrl, as the menus of the program expect.
  static QKeySequence KeySequenceFor(const QString& shortcut);

Q_SIGNALS:
  // The direct items of this menu changed (added, removed, or one became a menu).
  void childrenChanged();

private:
  void chosen();

  QString mName;
  QString mShortcut;
  QVariant mTag;
  bool mIsMenu = false;
  bool mAutoEnable = true;
  MenuItem* mParent = nullptr;
  QAction* mAction = nullptr;
  std::vector<MenuItem*> mItems;  // owned; deleted with this item
};
