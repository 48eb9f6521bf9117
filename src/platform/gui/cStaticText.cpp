/*
 * Sets up a wrapping plain-text label and measures text against its contents width.
 */
#include "platform/gui/cStaticText.h"

#include <QFontMetricsF>

#include <cmath>
#include <limits>

cStaticText::cStaticText(QWidget* parent) : QLabel(parent)
{
  setWordWrap(true);
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int cStaticText::getHeightForText(const QString& text) const
{
  // The huge height leaves the text unlimited downwards, so only the width shapes the result.
  const QRectF room(0, 0, contentsRect().width(), std::numeric_limits<int>::max() / 2);
  return int(std::floor(QFontMetricsF(font()).boundingRect(room, Qt::TextWordWrap, text).height()));
}
