/*
 * Works out positions from a size and draws pictures, gradients, centred texts and badges with the
 * painter. The overloads without a size take it from the painter's device and pass it to those
 * that do the work. drawBadge puts its text through drawStringCentered, and both measure with the
 * painter's current font. The two icon functions share one table, so the names listed and the
 * names found agree.
 */
#include "GraphicsHelpers.h"

#include "NamedPictures.h"
#include "StringExtensionsGui.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace GraphicsHelpers {

namespace {
// A painter that is not active has no device; its size counts as 0 × 0.
QSize deviceSize(const QPainter& context)
{
  return context.device() ? QSize(context.device()->width(), context.device()->height()) : QSize(0, 0);
}

// Cuts towards zero: -2.5 becomes -2, where floor would give -3.
int cut(double value) { return static_cast<int>(std::trunc(value)); }

// The weights t (bottom) and s (top) add up to 1, so the result stays between the two channels:
// from 100 to 200 at t = 0.25 it is 50 + 75 = 125.
int channel(int top, int bottom, double t, double s) { return cut(bottom * t + top * s); }
}  // namespace

void drawPic(QPainter& context, const QPixmap& picture, bool alignRight, int left)
{
  const QSize size = deviceSize(context);
  const int y = (size.height() - picture.height()) / 2;
  // A 16-pixel picture right-aligned in a width of 100 lands at x = 80; left is ignored then.
  const int x = alignRight ? size.width() - picture.width() - kPictureRightMargin : left;
  context.drawPixmap(x, y, picture);
}

void drawGradientBackgound(QPainter& context, const QColor& lineColour, const QColor& topColour,
                           const QColor& bottomColour)
{
  drawGradientBackgound(context, deviceSize(context), lineColour, topColour, bottomColour);
}

void drawGradientBackgound(QPainter& context, QSize size, const QColor& lineColour, const QColor& topColour,
                           const QColor& bottomColour)
{
  const int height = size.height();
  const int width = size.width();
  context.save();
  for (int i = 0; i <= height; ++i) {
    // A context without height has only row 0, in the top colour.
    const double t = height > 0 ? double(i) / height : 0.0;
    const double s = height > 0 ? double(height - i) / height : 1.0;
    context.setPen(QColor(channel(topColour.red(), bottomColour.red(), t, s),
                          channel(topColour.green(), bottomColour.green(), t, s),
                          channel(topColour.blue(), bottomColour.blue(), t, s)));
    context.drawLine(0, i, width, i);
  }
  // The line comes after the rows, or row 0 of the gradient would cover it.
  context.setPen(lineColour);
  context.drawLine(0, 0, width, 0);
  context.restore();
}

int getBadgeLeftBorder(int rightEdge, const QString& fontName, double fontSize, const QString& text, bool bold)
{
  // A text 24 pixels wide before the edge 200 gives 200 - 24 - 16 = 160.
  return rightEdge - int(StringExtensions::getWidthInPixel(text, fontName, fontSize, bold)) - kBadgeBorderRoom;
}

namespace {
// Each entry holds a function, not an icon, so no QIcon is created during static initialisation,
// and a picture is fetched only when its table is asked for.
const struct
{
  const char* table;
  QIcon (*picture)();
} kTableIcons[] = {
  {"personen", NamedPictures::pic_Person16},          {"jobs", NamedPictures::pic_Job16},
  {"companyunits", NamedPictures::pic_CompanyUnit16}, {"clippings_companies", NamedPictures::pic_CompanyUnit16},
  {"companies", NamedPictures::pic_Company16},        {"projects", NamedPictures::pic_project_16},
  {"workunits", NamedPictures::pic_clock_16},
};
}  // namespace

QIcon getIconForTableName(const QString& tableName, int)
{
  for (const auto& icon : kTableIcons) {
    if (tableName.compare(QLatin1String(icon.table), Qt::CaseInsensitive) == 0)
      return icon.picture();
  }
  return {};
}

QStringList getTableNamesWithIcons()
{
  QStringList tables;
  for (const auto& icon : kTableIcons)
    tables << QLatin1String(icon.table);
  return tables;
}

void drawStringCentered(QPainter& context, const QString& text, int x, int leftInset, int rightInset, bool shadow)
{
  drawStringCentered(context, deviceSize(context), text, x, leftInset, rightInset, shadow);
}

void drawStringCentered(QPainter& context, QSize size, const QString& text, int x, int leftInset, int rightInset,
                        bool shadow)
{
  const QFontMetricsF metrics(context.font());
  // A width of 100 with insets 10 and 20 leaves a band of 70; a text 30 wide is then centred at x
  // = 10 + 40 / 2 = 30.
  const int band = size.width() - leftInset - rightInset;
  // A text wider than the band starts at its left inset; it is cut at the band's end.
  if (x == -1)
    x = leftInset + std::max(0, cut(band - metrics.horizontalAdvance(text))) / 2;
  // Half the free height plus the ascent gives the baseline: in a height of 30, a font 14 high
  // with ascent 11 gives 8 + 11 = 19.
  const int y = cut(cut(size.height() - metrics.height()) / 2 + metrics.ascent());
  const QString shown = metrics.elidedText(text, Qt::ElideRight, band);
  if (shadow) {
    // The shadow changes nothing but the pen, which must be back before the text itself is drawn
    // over the white copy.
    const QPen pen = context.pen();
    context.setPen(Qt::white);
    context.drawText(QPoint(x - 1, y + 1), shown);
    context.setPen(pen);
  }
  context.drawText(QPoint(x, y), shown);
}

int drawBadge(QPainter& context, const QString& text, const QColor& fillColour, const QColor& textColour,
              int rightInset)
{
  return drawBadge(context, deviceSize(context), text, fillColour, textColour, rightInset);
}

int drawBadge(QPainter& context, QSize size, const QString& text, const QColor& fillColour, const QColor& textColour,
              int rightInset)
{
  const QFont font = context.font();
  const QFontMetricsF metrics(font);
  const bool singleCharacter = text.size() == 1;
  const int width =
    cut(metrics.horizontalAdvance(text) + kBadgePadding) + (singleCharacter ? kBadgeSingleCharacterExtra : 0);
  const int height = cut(metrics.height() + kBadgeHeightPadding);
  // With a text width of 16 the badge is 30 wide; in a context of 200 with inset 4 it starts at
  // 166.
  const int left = size.width() - rightInset - width;
  const int top = (size.height() - height) / 2;
  // The corner arcs are height - 4 across, so their radius is half that.
  const double radius = (height - kBadgeCornerInset) / 2.0;

  // Font, pen and brush all change below; the restore at the end brings them back for the caller.
  context.save();
  QFont bold = font;
  bold.setBold(true);
  context.setFont(bold);
  context.setPen(Qt::NoPen);
  context.setBrush(fillColour);
  context.drawRoundedRect(QRect(left, top, width, height), radius, radius);

  context.setPen(textColour);
  // The text starts 5 pixels inside the badge, or 6 for a single character, whose badge is 2
  // pixels wider. It must follow the fill, which would cover it.
  drawStringCentered(context, size, text, left + (singleCharacter ? 6 : 5), 0, 0, false);

  // A one-pixel outline inside the badge's rectangle.
  context.setPen(QPen(QColor::fromRgb(kBadgeOutline), 1));
  context.setBrush(Qt::NoBrush);
  // Qt draws a one-pixel outline one pixel beyond the rectangle at the right and bottom, hence the
  // smaller width and height.
  context.drawRoundedRect(QRect(left, top, width - 1, height - 1), radius, radius);

  context.restore();
  return left;
}

}  // namespace GraphicsHelpers
