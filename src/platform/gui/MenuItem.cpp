/*
 * Keeps one QAction in step with each menu item and holds the items of a menu as a tree. Text,
 * check mark, icon and state are read from and written to that action, so no second copy can drift
 * from it. Insert and Take change the tree and announce it through childrenChanged. A triggered
 * action enters chosen, which runs EnableMenu and then Choose; Choose tries the item's own Action
 * first and the installed MenuRouter second.
 */
#include "MenuItem.h"

#include "MenuRouter.h"

#include "foundation/ExceptionHelpers.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QRegularExpression>

MenuItem::MenuItem(const QString& text, const QString& name) : mName(name), mAction(new QAction(this))
{
  SetText(text);
  connect(mAction, &QAction::triggered, this, &MenuItem::chosen);
}

MenuItem::~MenuItem() = default;

QString MenuItem::Text() const { return mAction->isSeparator() ? QStringLiteral("-") : mAction->text(); }

void MenuItem::SetText(const QString& text)
{
  // A separator draws its text where a style shows one; it has none.
  const bool separator = text == QLatin1String("-");
  mAction->setSeparator(separator);
  mAction->setText(separator ? QString() : text);
}

bool MenuItem::IsSeparator() const { return mAction->isSeparator(); }

void MenuItem::SetKeyboardShortcut(const QString& shortcut)
{
  // The written form is kept beside the bound one, which is normalised: "Cmd-N" is bound as
  // Ctrl+N.
  mShortcut = shortcut;
  mAction->setShortcut(KeySequenceFor(shortcut));
}

bool MenuItem::Checked() const { return mAction->isChecked(); }

void MenuItem::SetChecked(bool checked)
{
  // Only items that have carried a check mark show the room for one.
  if (checked)
    mAction->setCheckable(true);
  mAction->setChecked(checked);
}

bool MenuItem::Enabled() const { return mAction->isEnabled(); }
void MenuItem::SetEnabled(bool enabled) { mAction->setEnabled(enabled); }
bool MenuItem::Visible() const { return mAction->isVisible(); }
void MenuItem::SetVisible(bool visible) { mAction->setVisible(visible); }
QIcon MenuItem::Icon() const { return mAction->icon(); }
void MenuItem::SetIcon(const QIcon& icon) { mAction->setIcon(icon); }

MenuItem* MenuItem::Item(int index) const
{
  return index >= 0 && index < Count() ? mItems[static_cast<std::size_t>(index)] : nullptr;
}

MenuItem* MenuItem::Child(const QString& name) const
{
  for (MenuItem* item : mItems) {
    if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
      return item;
  }
  return nullptr;
}

int MenuItem::IndexOf(const MenuItem* item) const
{
  for (int i = 0; i < Count(); ++i) {
    if (mItems[static_cast<std::size_t>(i)] == item)
      return i;
  }
  return -1;
}

MenuItem* MenuItem::Append(std::unique_ptr<MenuItem> item) { return Insert(Count(), std::move(item)); }

// The item must not be null. Ownership moves from the unique_ptr to the QObject parent; mItems
// holds plain pointers in menu order. An index out of range is clamped, so -1 inserts at the
// front.
MenuItem* MenuItem::Insert(int index, std::unique_ptr<MenuItem> item)
{
  MenuItem* added = item.release();
  // Asked before the insertion, since the first item alone turns a plain command into a menu. The
  // parent must then hear of it too, because it has to show this item as a submenu.
  const bool becameMenu = !IsMenu();
  added->setParent(this);
  added->mParent = this;
  mItems.insert(mItems.begin() + qBound(0, index, Count()), added);
  if (becameMenu && mParent)
    Q_EMIT mParent->childrenChanged();
  Q_EMIT childrenChanged();
  return added;
}

std::unique_ptr<MenuItem> MenuItem::Take(int index)
{
  MenuItem* item = Item(index);
  if (!item)
    return nullptr;
  mItems.erase(mItems.begin() + index);
  // Without a QObject parent the item is no longer deleted with this menu, so the unique_ptr
  // returned is its sole owner.
  item->setParent(nullptr);
  item->mParent = nullptr;
  Q_EMIT childrenChanged();
  return std::unique_ptr<MenuItem>(item);
}

void MenuItem::Remove(int index)
{
  if (std::unique_ptr<MenuItem> item = Take(index))
    item.release()->deleteLater();
}

// An item that is not in this menu gives index -1, for which Take returns nullptr, so nothing is
// removed.
void MenuItem::Remove(MenuItem* item) { Remove(IndexOf(item)); }

void MenuItem::SetIsMenu(bool isMenu)
{
  const bool before = IsMenu();
  mIsMenu = isMenu;
  if (before != IsMenu() && mParent)
    Q_EMIT mParent->childrenChanged();
}

bool MenuItem::Choose()
{
  if (Action())
    return true;
  // The local shared_ptr keeps the router alive until Route returns, even if a handler installs
  // another one meanwhile.
  const std::shared_ptr<MenuRouter> router = MenuRouter::current();
  return router && router->Route(*this);
}

void MenuItem::chosen()
{
  // A shortcut chooses the item without opening its menu, so the item's own pass runs here too.
  // A failure ends the action; it must not unwind through Qt's event dispatch.
  try {
    EnableMenu();
    Choose();
  } catch (...) {
    ExceptionHelpers::ReportException(std::current_exception());
  }
}

QKeySequence MenuItem::KeySequenceFor(const QString& shortcut)
{
  const QString text = shortcut.trimmed();
  if (text.isEmpty())
    return {};
  // The last character is the key itself when it is a joiner ("Cmd+-").
  // Compiled once: the menus of every window parse their shortcuts here, the first at the start.
  static const QRegularExpression joiners(QStringLiteral("[+-]"));
  // "Cmd+-" is split without its last character into "Cmd" and "", and the "-" is then added to
  // the empty part, which gives Ctrl and "-".
  QStringList parts = text.left(text.size() - 1).split(joiners);
  parts.last() += text.back();
  QStringList keys;
  bool modified = false;
  for (const QString& part : parts) {
    const QString p = part.trimmed();
    if (p.compare(QLatin1String("Cmd"), Qt::CaseInsensitive) == 0 ||
        p.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0) {
      keys << QStringLiteral("Ctrl");
      modified = true;
    } else if (p.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0) {
      keys << QStringLiteral("Shift");
      modified = true;
    } else if (p.compare(QLatin1String("Option"), Qt::CaseInsensitive) == 0 ||
               p.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0) {
      keys << QStringLiteral("Alt");
      modified = true;
    } else if (!p.isEmpty()) {
      // Named keys are written with one capital, so "Cmd-BACKSPACE" becomes "Ctrl+Backspace".
      keys << (p.size() == 1 ? p.toUpper() : p.left(1).toUpper() + p.mid(1).toLower());
    }
  }
  // A bare "M" becomes "Ctrl+M", while "Shift+N" has a modifier already and stays without Ctrl.
  if (!modified)
    keys.prepend(QStringLiteral("Ctrl"));
  return QKeySequence::fromString(keys.join(QLatin1Char('+')), QKeySequence::PortableText);
}
