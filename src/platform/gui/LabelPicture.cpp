/*
 * Gives a label a pixmap matching its screen's pixel ratio: Show swaps any earlier helper object
 * for a new one, which draws at once and then redraws from the label's events.
 */
#include "platform/gui/LabelPicture.h"

#include "platform/gui/PixelRatioEvents.h"

#include <QLabel>
#include <QPixmap>

LabelPicture::LabelPicture(QLabel& label, const QIcon& icon, QSize size)
  : QObject(&label), mLabel(label), mIcon(icon), mSize(size)
{
  setObjectName(QStringLiteral("LabelPicture"));
  label.installEventFilter(this);
}

void LabelPicture::Show(QLabel& label, const QIcon& icon, QSize size)
{
  // A second picture for the same label replaces the first.
  delete label.findChild<LabelPicture*>(QStringLiteral("LabelPicture"), Qt::FindDirectChildrenOnly);
  // A null icon ends here with an empty label, and no helper stays behind to watch it.
  if (icon.isNull()) {
    label.setPixmap(QPixmap());
    return;
  }
  (new LabelPicture(label, icon, size))->refresh();
}

void LabelPicture::refresh()
{
  // An unchanged ratio keeps the pixmap.
  const qreal ratio = mLabel.devicePixelRatioF();
  if (mLabel.pixmap().isNull() || mLabel.pixmap().devicePixelRatio() != ratio)
    mLabel.setPixmap(mIcon.pixmap(mSize, ratio));
}

bool LabelPicture::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == &mLabel && (event->type() == QEvent::Show || PixelRatioEvents::MayChangeRatio(*event)))
    refresh();
  return QObject::eventFilter(watched, event);
}
