#include "ui/windows/detail/ScreenFit.h"

#include "platform/gui/WindowExtensions.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace {

// The content of a window of fixed size that is larger than its room: shown whole where it fits,
// scrolled where it does not, and never larger than the room.
class FittedContent : public QScrollArea
{
public:
  FittedContent(QWidget* content, QSize room, QWidget* parent) : QScrollArea(parent), mRoom(room)
  {
    setObjectName(QStringLiteral("FittedContent"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setWidget(content);
    content->installEventFilter(this);
  }

  QSize sizeHint() const override
  {
    const QSize need = widget() ? widget()->size() : QSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool vertical = need.height() > mRoom.height();
    const bool horizontal = need.width() + (vertical ? bar : 0) > mRoom.width();
    vertical = vertical || (horizontal && need.height() + bar > mRoom.height());
    return QSize(need.width() + (vertical ? bar : 0), need.height() + (horizontal ? bar : 0)).boundedTo(mRoom);
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  // The window follows its content (a page that widens, a row of fields shown).
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == widget() && event->type() == QEvent::Resize)
      updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }

private:
  QSize mRoom;
};

bool hasFixedSize(const QMainWindow& window)
{
  return window.minimumSize() == window.maximumSize() ||
         (window.layout() && window.layout()->sizeConstraint() == QLayout::SetFixedSize);
}

}  // namespace

namespace ScreenFit {

QRect Room(const QWidget& window)
{
  const QRect area = WindowExtensions::ScreenAreaOf(&window);
  if (area.isEmpty())
    return {};
  const QRect frame = window.frameGeometry();
  const QRect inner = window.geometry();
  QMargins decoration(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                      frame.bottom() - inner.bottom());
  if (decoration.isNull()) {
    const int border = window.style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
    decoration = QMargins(border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window) + border,
                          border, border);
  }
  return area.marginsRemoved(decoration);
}

void Fit(QMainWindow& window)
{
  const QRect room = Room(window);
  if (room.isEmpty())
    return;
  if (QLayout* layout = window.layout())
    layout->activate();
  if (window.width() > room.width() || window.height() > room.height()) {
    QWidget* content = window.centralWidget();
    if (!hasFixedSize(window)) {
      window.resize(window.size().boundedTo(room.size()));
    } else if (content && !dynamic_cast<FittedContent*>(content)) {
      const QSize chrome = window.size() - content->size();
      content = window.takeCentralWidget();
      window.setCentralWidget(new FittedContent(content, room.size() - chrome, &window));
      if (QLayout* layout = window.layout())
        layout->activate();
    }
  }
  // Inside the room; where the room is too small, its top left edge wins.
  QRect place = window.geometry();
  place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() + 1 - place.width())));
  place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() + 1 - place.height())));
  if (place != window.geometry())
    window.setGeometry(place);
}

}  // namespace ScreenFit
