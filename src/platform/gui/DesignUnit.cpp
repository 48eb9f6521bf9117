/*
 * Derives one scale factor from a font's line height and applies it to lengths, sizes, text points
 * and column lists.
 */
#include "platform/gui/DesignUnit.h"

#include <QFontMetricsF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace DesignUnit {

namespace {
constexpr qreal kDesignLineHeight = 14;
}  // namespace

qreal of(const QFont& font)
{
  // A line height of 17.46 gives 1.247; times 20 that is 24.94, rounded to 25, so the unit is
  // 1.25.
  const qreal unit = std::round(QFontMetricsF(font).height() / kDesignLineHeight * 20) / 20;
  return std::max<qreal>(1, unit);
}

int pixels(qreal designLength, const QFont& font) { return int(std::lround(designLength * of(font))); }

QSize pixels(const QSize& designSize, const QFont& font)
{
  return {pixels(designSize.width(), font), pixels(designSize.height(), font)};
}

qreal points(qreal designPoints, const QFont& font) { return designPoints * of(font); }

QString columnWidths(const QString& designWidths, const QFont& font)
{
  QStringList widths = designWidths.split(QLatin1Char(','));
  for (QString& width : widths) {
    bool plain = false;
    const double design = width.trimmed().toDouble(&plain);
    if (plain)
      width = QString::number(pixels(design, font));
  }
  return widths.join(QLatin1Char(','));
}

}  // namespace DesignUnit
