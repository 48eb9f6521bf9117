/*
 * Orders the top-level widgets by a stamp kept as a dynamic property on each of them. The
 * application-wide event filter and direct calls of MarkFrontmost draw the stamps from one rising
 * counter, and Windows() sorts the visible widgets by them. The list holds no window pointers, so
 * a deleted window needs no clean-up. The application object must exist before the first use.
 */
#include "WindowList.h"

#include <QApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
constexpr const char* kOrderProperty = "relavoWindowOrder";
constexpr const char* kHandleProperty = "relavoWindowHandle";

// A window that was never marked has no such property and reads 0, which puts it behind every
// marked one, as the first stamp is 1.
quint64 orderOf(const QWidget* window) { return window->property(kOrderProperty).toULongLong(); }
}  // namespace

WindowList::WindowList() : QObject(qApp)
{
  qApp->installEventFilter(this);
  // Windows shown before the list existed: the active one counts as frontmost.
  if (QWidget* active = QApplication::activeWindow())
    MarkFrontmost(active);
}

WindowList& WindowList::instance()
{
  static WindowList* list = new WindowList;
  return *list;
}

bool WindowList::IsListable(const QWidget* widget)
{
  if (!widget || !widget->isWindow())
    return false;
  switch (widget->windowType()) {
  case Qt::Window:
  case Qt::Dialog:
  case Qt::Sheet:
  case Qt::Drawer:
  case Qt::Tool:
    return true;
  default:
    return false;
  }
}

QList<QWidget*> WindowList::Windows() const
{
  QList<QWidget*> open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (IsListable(w) && w->isVisible())
      open.append(w);
  }
  // Stamps 3, 0 and 7 come out as 7, 3, 0; the stable sort keeps unmarked windows in the order Qt
  // gave them.
  std::stable_sort(open.begin(), open.end(),
                   [](const QWidget* a, const QWidget* b) { return orderOf(a) > orderOf(b); });
  return open;
}

QWidget* WindowList::Frontmost() const
{
  const QList<QWidget*> open = Windows();
  return open.isEmpty() ? nullptr : open.first();
}

qint64 WindowList::Handle(QWidget* window)
{
  if (!window)
    return 0;
  // The number is assigned on the first request and read back from the window afterwards. Counting
  // starts at 1, so 0 can stand for no window.
  const QVariant handle = window->property(kHandleProperty);
  if (handle.isValid())
    return handle.toLongLong();
  window->setProperty(kHandleProperty, ++mLastHandle);
  return mLastHandle;
}

void WindowList::MarkFrontmost(QWidget* window)
{
  if (window)
    window->setProperty(kOrderProperty, ++mOrder);
}

bool WindowList::eventFilter(QObject* watched, QEvent* event)
{
  const QEvent::Type type = event->type();
  if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (IsListable(widget))
      MarkFrontmost(widget);
  }
  // The events are only watched: the base class returns false, so they still reach their receiver.
  return QObject::eventFilter(watched, event);
}
