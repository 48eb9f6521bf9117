/*
 * Decodes image bytes and measures text with Qt's GUI classes.
 */
#include "StringExtensionsGui.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace StringExtensions {

QImage getAsPictureFromBinaryString(const QByteArray& bytes) { return QImage::fromData(bytes); }

qint64 getWidthInPixel(const QString& text, const QString& fontName, double sizeInPoints, bool bold)
{
  QFont font(fontName);
  // Qt accepts only positive point sizes; zero or less keeps the font's default size.
  if (sizeInPoints > 0)
    font.setPointSizeF(sizeInPoints);
  font.setBold(bold);
  // Rounded down: an advance of 41.9 gives 41.
  return qint64(std::floor(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace StringExtensions
