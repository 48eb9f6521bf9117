#include "ui/windows/detail/CanvasLoaderContainer.h"

#include "platform/gui/DesignUnit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// The plate's grey mask: 70 of 255 taken away from full cover.
constexpr qreal kOpacity = 1.0 - 70.0 / 255.0;
constexpr int kTextSize = 20;
constexpr int kTextLeft = 10;

}  // namespace

CanvasLoaderContainer::CanvasLoaderContainer(QWidget* parent) : OpenedOnFirstShow<QWidget>(parent)
{
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CanvasLoaderContainer::Event_Open()
{
  mDisplayString = DefaultText();
  mBufferedPicture = CreatePic();
}

void CanvasLoaderContainer::setDisplayString(const QString& text)
{
  mDisplayString = text;
  mBufferedPicture = CreatePic();
}

QImage CanvasLoaderContainer::CreatePic() const
{
  const int w = std::max(1, width());
  const int h = std::max(1, height());
  // Plate and text are drawn whole, then laid down together at the plate's opacity, so that the
  // text shows as translucent as the plate.
  QImage whole(w, h, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  {
    QPainter painter(&whole);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(0, 0, w, h), h / 4.0, h / 4.0);
    painter.fillPath(plate, Qt::black);
    QFont font = this->font();
    const int textSize = DesignUnit::pixels(kTextSize, font);
    font.setPixelSize(textSize);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setClipPath(plate);
    painter.drawText(QPointF(DesignUnit::pixels(kTextLeft, font), h / 2.0 + textSize / 3.0), mDisplayString);
  }
  QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setOpacity(kOpacity);
  painter.drawImage(0, 0, whole);
  return picture;
}

void CanvasLoaderContainer::paintEvent(QPaintEvent*)
{
  if (mBufferedPicture.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(rect(), mBufferedPicture);
}
