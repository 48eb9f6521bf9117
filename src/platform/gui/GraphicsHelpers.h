#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;

// Drawing into a painter: pictures centred vertically, gradient backgrounds, texts centred in a
// band, count badges, and the icon of a record's table. The context's size is the size of the
// painter's device; a text's y is its baseline.
namespace GraphicsHelpers {

// Right margin of a right-aligned picture.
constexpr int kPictureRightMargin = 4;
// Room that getBadgeLeftBorder adds to the text width.
constexpr int kBadgeBorderRoom = 16;
// Badge width beyond the text width, and the extra for a single character.
constexpr int kBadgePadding = 14;
constexpr int kBadgeSingleCharacterExtra = 2;
constexpr int kBadgeHeightPadding = 2;
constexpr int kBadgeCornerInset = 4;
constexpr QRgb kBadgeOutline = 0x2F3744;

// Each drawing function has a form that takes the context's size explicitly, for a painter that
// draws one cell of a list (its origin moved to the cell, the device the whole list).

// Draws the picture in its own size, centred vertically; at the given left, or right-aligned
// with a margin of 4.
void drawPic(QPainter& context, const QPixmap& picture, bool alignRight, int left);
// Every row from 0 to the height (both included) in the colour between top and bottom, then a
// line in the line colour over row 0.
void drawGradientBackgound(QPainter& context, const QColor& lineColour, const QColor& topColour,
                           const QColor& bottomColour);
void drawGradientBackgound(QPainter& context, QSize size, const QColor& lineColour, const QColor& topColour,
                           const QColor& bottomColour);
// The left edge that a badge with the text needs before the right edge.
int getBadgeLeftBorder(int rightEdge, const QString& fontName, double fontSize, const QString& text, bool bold);
// The icon of the table (any letter case), drawn at 16 × 16; null for a table without one. The
// size does not change it.
QIcon getIconForTableName(const QString& tableName, int size = 16);
// The tables that getIconForTableName has an icon for.
QStringList getTableNamesWithIcons();
// Draws the text centred vertically in the context, at x, or centred in the band between the
// insets when x is -1; a text wider than the band ends in an ellipsis. With shadow, a white copy
// lies one pixel left and down behind it.
void drawStringCentered(QPainter& context, const QString& text, int x, int leftInset, int rightInset, bool shadow);
void drawStringCentered(QPainter& context, QSize size, const QString& text, int x, int leftInset, int rightInset,
                        bool shadow);
// Draws a rounded badge with the text at the right edge, less the inset; returns its left edge.
// The painter's font, pen and brush are left as they were.
int drawBadge(QPainter& context, const QString& text, const QColor& fillColour, const QColor& textColour,
              int rightInset);
int drawBadge(QPainter& context, QSize size, const QString& text, const QColor& fillColour, const QColor& textColour,
              int rightInset);

}  // namespace GraphicsHelpers
