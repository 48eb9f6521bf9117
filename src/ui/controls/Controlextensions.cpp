/*
 * Turns a recent-items menu into one line of text and back, and places controls by their
 * rectangles in window coordinates. Saving escapes each name and id before the separators are put
 * between them; restoring splits and unescapes in a single pass, so both sides must agree on the
 * same escapes. The placing functions check their pointers with require, read rectangles through
 * windowRect and write them through setWindowRect, which lets them work on controls with different
 * parents.
 */
#include "Controlextensions.h"

#include "db/cModelID.h"
#include "foundation/NilObjectException.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"

#include <QComboBox>
#include <QIcon>
#include <QWidget>

#include <stdexcept>

namespace Controlextensions {

namespace {
const QString kEntrySeparator = QStringLiteral("$$");
const QString kIdSeparator = QStringLiteral("\u00A7\u00A7");
constexpr QChar kSection = QChar(0x00A7);

// Inside the recent-items text a backslash escapes "\\", "$" and "§", and "\\t" stands for a tab
// (the preferences file cannot hold one), so that no record's name can end or split its entry.
// Texts written before hold no escapes and read as they were.
QString escapeRecentText(const QString& text)
{
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    // Escaping each single character is enough to break up a pair: a name "A$$B" is stored as
    // "A\$\$B", which holds no bare "$$".
    if (c == QLatin1Char('\\') || c == QLatin1Char('$') || c == kSection)
      escaped += QLatin1Char('\\');
    escaped += c == QLatin1Char('\t') ? QStringLiteral("\\t") : QString(c);
  }
  return escaped;
}

// The entries of the text, each split into its unescaped pieces at "§§".
QList<QStringList> splitRecentText(const QString& text)
{
  QList<QStringList> entries;
  QStringList pieces;
  QString piece;
  // Reads one character ahead and skips it when the two form an escape or a separator.
  // "A§§x:1$$B§§x:2" gives the entries (A, x:1) and (B, x:2). A backslash before another
  // character, or at the very end, is kept as it stands.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
    if (c == QLatin1Char('\\') && (next == QLatin1Char('\\') || next == QLatin1Char('$') || next == kSection)) {
      piece += next;
      ++i;
    } else if (c == QLatin1Char('\\') && next == QLatin1Char('t')) {
      piece += QLatin1Char('\t');
      ++i;
    } else if (c == QLatin1Char('$') && next == QLatin1Char('$')) {
      entries << (pieces << piece);
      pieces.clear();
      piece.clear();
      ++i;
    } else if (c == kSection && next == kSection) {
      pieces << piece;
      piece.clear();
      ++i;
    } else {
      piece += c;
    }
  }
  // The last entry has no separator behind it and is closed here. An empty text yields no entry
  // instead of one with an empty piece.
  if (!text.isEmpty())
    entries << (pieces << piece);
  return entries;
}

template <class T>
T* require(T* object, const char* operation)
{
  // Hands the pointer back so that a check can stand inside an expression; null ends the operation
  // with an exception before a control is moved.
  if (!object)
    throw NilObjectException(QStringLiteral("Controlextensions.%1: kein Steuerelement").arg(QLatin1String(operation)));
  return object;
}

// The rectangle of the control in its window's coordinates.
QRect windowRect(const QWidget* control)
{
  const QWidget* window = control->window();
  return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

void setWindowRect(QWidget* control, const QRect& rect)
{
  // setGeometry counts from the parent, so the window point is translated first: with the parent
  // at (100, 50), the point (130, 70) becomes (30, 20).
  QPoint topLeft = rect.topLeft();
  if (QWidget* parent = control->parentWidget(); parent && !control->isWindow())
    topLeft = parent->mapFrom(control->window(), topLeft);
  control->setGeometry(QRect(topLeft, rect.size()));
}
}  // namespace

QString RecentItemsToText(const MenuItem& menu)
{
  QStringList entries;
  for (int i = 0; i < menu.Count(); ++i) {
    const MenuItem* item = menu.Item(i);
    const QVariant tag = item->Tag();
    if (tag.metaType() != QMetaType::fromType<cModelID>())
      continue;
    entries << escapeRecentText(item->Text()) + kIdSeparator + escapeRecentText(tag.value<cModelID>().stringValue());
  }
  return entries.join(kEntrySeparator);
}

void RestoreRecentItemsFromText(MenuItem& menu, const QString& text)
{
  for (const QStringList& pieces : splitRecentText(text)) {
    if (pieces.size() < 2)
      continue;
    try {
      // The id is read before the item is made, so a refused id leaves the menu as it was and the
      // loop goes on with the next entry.
      const cModelID id(pieces.at(1));
      auto item = std::make_unique<OpenRecentMenuItem>(pieces.at(0));
      item->SetTag(QVariant::fromValue(id));
      menu.Append(std::move(item));
    } catch (const std::out_of_range&) {
      // A record id without ":" names no record.
    }
  }
}

void PopupMenu_CopyContents(const QComboBox& source, QComboBox& target)
{
  // The source must be another box than the target, since clearing would empty it before its rows
  // are read.
  target.clear();
  for (int row = 0; row < source.count(); ++row)
    target.addItem(source.itemText(row), source.itemData(row));
}

MenuItem* getLastSubMenuitem(const MenuItem& menu) { return menu.Item(menu.Count() - 1); }

void CenterContainerInParentControl(QWidget* container, const QWidget* control)
{
  require(container, "CenterContainerInParentControl");
  const QRect target = windowRect(require(control, "CenterContainerInParentControl"));
  // Twice the centre, so that the halves are cut once, toward zero, as whole points.
  const int x = (2 * target.left() + target.width()) / 2;
  // Worked through for a height of 101 at top 10: (20 + 101) / 2 = 60, and a container 40 high
  // then starts at (120 - 40) / 2 = 40.
  const int y = (2 * target.top() + target.height()) / 2;
  const int left = (2 * x - container->width()) / 2;
  const int top = (2 * y - container->height()) / 2;
  setWindowRect(container, QRect(left, top, container->width(), container->height()));
}

MenuItem* append(MenuItem& menu, const QString& text, const QVariant& tag, bool checked, const QIcon& icon,
                 const QString& keyboardShortcut, const QString& name)
{
  auto item = std::make_unique<MenuItem>(text);
  if (tag.isValid())
    item->SetTag(tag);
  item->SetChecked(checked);
  item->SetIcon(icon);
  item->SetKeyboardShortcut(keyboardShortcut);
  if (!name.isEmpty())
    item->SetName(name);
  // The menu takes ownership; the returned pointer serves for further changes to the item.
  return menu.Append(std::move(item));
}

void SwopPlacesWith(QWidget* first, QWidget* second)
{
  require(first, "SwopPlacesWith");
  require(second, "SwopPlacesWith");
  // Both rectangles are read before either control moves, else the second would be given the place
  // the first has just taken.
  const QRect firstRect = windowRect(first);
  const QRect secondRect = windowRect(second);
  setWindowRect(first, secondRect);
  setWindowRect(second, firstRect);
}

bool IsOffScreen(const QWidget* control)
{
  const QRect rect = windowRect(require(control, "IsOffScreen"));
  const QWidget* window = control->window();
  // The corner alone decides: in a window 800 wide, a left edge at 800 still counts as inside and
  // 801 does not.
  return rect.top() < 0 || rect.top() > window->height() || rect.left() < 0 || rect.left() > window->width();
}

}  // namespace Controlextensions
