#include "ui/kit/DWPictureExt.h"

#include "foundation/NilObjectException.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace DWPictureExt {

PicturePtr CompositePictureAndMaskImage(const PicturePtr& source)
{
  if (!source)
    return nullptr;
  const int half = (source->width() + 1) / 2;
  const int height = source->height();
  auto picture = std::make_shared<Picture>(half, height);
  {
    QPainter g(&picture->colourToDrawInto());
    source->drawInto(g, QRectF(0, 0, half, height), QRectF(0, 0, half, height));
  }
  // With an odd width the last mask column would lie beyond the picture; it stays opaque.
  const int maskWidth = source->width() - half;
  QPainter g(&picture->maskToDrawInto());
  source->drawInto(g, QRectF(0, 0, maskWidth, height), QRectF(half, 0, maskWidth, height));
  return picture;
}

PicturePtr ResizeTo(const PicturePtr& source, int width, int height)
{
  if (!source)
    throw NilObjectException(QStringLiteral("ResizeTo: keine Grafik"));
  const int sourceWidth = source->width();
  const int sourceHeight = source->height();
  if (width >= sourceWidth && height >= sourceHeight)
    return source;
  const QImage colours = source->colour().convertToFormat(QImage::Format_RGB32);
  // The longer side takes the box; a side that would shrink to nothing keeps one pixel.
  if (sourceHeight < sourceWidth)
    height = std::max(1, int(double(height * sourceHeight) / sourceWidth));
  else if (sourceWidth < sourceHeight)
    width = std::max(1, int(double(width * sourceWidth) / sourceHeight));
  auto picture = std::make_shared<Picture>(width, height);
  const QRectF target(0, 0, width, height);
  {
    QPainter g(&picture->colourToDrawInto());
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(target, colours);
  }
  QPainter g(&picture->maskToDrawInto());
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  g.drawImage(target, source->mask());
  return picture;
}

PicturePtr Ghost(const PicturePtr& source)
{
  if (!source)
    return nullptr;
  auto picture = Picture::fromImage(source->colour().convertToFormat(QImage::Format_RGB32));
  auto maskImage = Picture::fromImage(source->mask());
  Tint(maskImage, Qt::white, 0.75f);
  picture->maskToDrawInto() = maskImage->colour();
  return picture;
}

namespace {
PicturePtr& scratchPic()
{
  static PicturePtr picture;
  return picture;
}
}  // namespace

void MakeScratchGFX()
{
  PicturePtr& picture = scratchPic();
  if (!picture) {
    picture = std::make_shared<Picture>(1, 1, 32);
    picture->maskToDrawInto();
  }
}

PicturePtr ScratchPicture() { return scratchPic(); }

int TintLevel(double amount) { return int((1.0 - amount) * 255.0); }

void Tint(const PicturePtr& picture, const QColor& colour, float amount)
{
  if (!picture)
    throw NilObjectException(QStringLiteral("Tint: keine Grafik"));
  // The colour, seen through a mask of the tint's level, stretched over the whole picture.
  MakeScratchGFX();
  const PicturePtr& scratch = scratchPic();
  scratch->colourToDrawInto().setPixelColor(0, 0, colour);
  const int level = TintLevel(amount);
  scratch->maskToDrawInto().setPixelColor(0, 0, QColor(level, level, level));
  QImage& colours = picture->colourToDrawInto();
  QPainter g(&colours);
  scratch->drawInto(g, QRectF(0, 0, colours.width(), colours.height()), QRectF(0, 0, 1, 1));
}

std::vector<CenteredLine> CenteredLines(const QString& text, int x, int y, int width, double textHeight,
                                        const std::function<double(const QString&)>& measure)
{
  std::vector<CenteredLine> lines;
  if (text.isEmpty())
    return lines;
  const QStringList words = text.split(QLatin1Char(' '));
  QStringList texts;
  QString current = words.first();
  for (qsizetype i = 1; i < words.size(); ++i) {
    if (measure(current + words[i]) > width) {
      texts << current;
      current = words[i];
    } else {
      current += QLatin1Char(' ') + words[i];
    }
  }
  texts << current;
  double baseline = y;
  for (const QString& line : texts) {
    lines.push_back({line, x + width / 2.0 - measure(line) / 2.0, int(baseline)});
    baseline = std::trunc(baseline + textHeight);
  }
  return lines;
}

void DrawCenteredString(QPainter& g, const QString& text, int x, int y, int width)
{
  const QFontMetricsF metrics(g.font());
  const auto measure = [&metrics](const QString& line) { return metrics.horizontalAdvance(line); };
  for (const CenteredLine& line : CenteredLines(text, x, y, width, metrics.height(), measure))
    g.drawText(QPointF(line.left, line.baseline), line.text);
}

}  // namespace DWPictureExt
