/*
 * Draws a bar of equally wide slots (add, remove, action menu, then the custom buttons) with a
 * text and a resize thumb, and turns mouse presses into signals. The slot positions follow from
 * which built-in buttons are switched on, and hit testing and drawing take them from the same
 * functions, so both must keep using these. MouseMove notes whether the pointer is on the thumb,
 * MouseDown starts a press, MouseDrag follows it and MouseUp ends it. The pressed state lives in
 * index and flag members that the drawing reads.
 */
#include "ui/controls/ActionBar.h"

#include "platform/gui/DesignUnit.h"
#include "platform/gui/GraphicsHelpers.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace {
// The bar's colours.
constexpr QRgb kUpperBand = 0xFBFBFB;
constexpr QRgb kLowerBand = 0xE6E5E5;
constexpr QRgb kOutline = 0xA5A4A5;    // also the dark separator line
constexpr QRgb kHighlight = 0xF2F3F2;  // light separator line and engravings
constexpr QRgb kGlyph = 0x222222;
constexpr QRgb kPressedUpperBand = 0x969696;
constexpr QRgb kPressedLowerBand = 0x888888;
constexpr QRgb kPressedInnerLine = 0x999999;
constexpr QRgb kPressedFrame = 0x707070;

// Holds just the gear's colours that change with a press; drawGear writes its other shades as
// fixed values.
struct GearColours
{
  QRgb body;
  QRgb centre;
  QRgb corners;
};
constexpr GearColours kGearNormal{0xB6B6B6, 0xEEEEEE, 0x828284};
constexpr GearColours kGearPressed{0x808080, 0x888888, 0x606060};

// The add glyph keeps this size in pixels, while kTextSize is converted with the window's font.
constexpr int kAddGlyphSize = 16;
constexpr int kTextSize = 11;

// Lines are one point wide and include both end points; they are filled as rectangles so that
// every pixel lands where it is meant to, whatever the pen.
void fill(QPainter& g, int x, int y, int width, int height, QRgb colour)
{
  g.fillRect(x, y, width, height, QColor::fromRgb(colour));
}
// Both ends count, hence the + 1: from H - 21 to H - 1 are 21 pixels.
void vline(QPainter& g, int x, int y1, int y2, QRgb colour) { fill(g, x, y1, 1, y2 - y1 + 1, colour); }
void hline(QPainter& g, int x1, int x2, int y, QRgb colour) { fill(g, x1, y, x2 - x1 + 1, 1, colour); }

}  // namespace

ActionBar::ActionBar(QWidget* parent) : BufferedCanvas(parent)
{
  // Hover moves switch the resize cursor and the help texts.
  setMouseTracking(true);
}

// --- settings and custom buttons ---

void ActionBar::AddButton(const ActionBarButton& button)
{
  // The order in the list is the order on the bar, left to right. Identifiers are not checked for
  // duplicates: RemoveButton takes out every match, ButtonIcon changes the first only.
  mCustomButtons.push_back(button);
  Refresh(false);
}

void ActionBar::RemoveButton(const QString& identifier)
{
  // A press in progress follows its button to its new index, or ends when the button goes.
  int pressed = mMouseDownOnCustomButton;
  // Runs from the back so that erasing does not shift the buttons still to be looked at. With a
  // press on index 2, removing the button at index 0 moves the press to index 1. Once the pressed
  // button itself is gone, the index stays at -1, as no later i is below it.
  for (int i = static_cast<int>(mCustomButtons.size()) - 1; i >= 0; --i) {
    if (mCustomButtons[static_cast<std::size_t>(i)].identifier().compare(identifier, Qt::CaseInsensitive) != 0)
      continue;
    mCustomButtons.erase(mCustomButtons.begin() + i);
    if (i == pressed)
      pressed = -1;
    else if (i < pressed)
      --pressed;
  }
  if (mMouseDownOnCustomButton >= 0) {
    // The pointer counts as over the button after the removal only if it was over the pressed one
    // before. This must be worked out before the next line overwrites the old index.
    mMouseOverCustomButton = mMouseOverCustomButton == mMouseDownOnCustomButton ? pressed : -1;
    mMouseDownOnCustomButton = pressed;
  }
  Refresh(false);
}

void ActionBar::ButtonIcon(const QString& identifier, const QImage& picture)
{
  for (ActionBarButton& button : mCustomButtons) {
    if (button.identifier().compare(identifier, Qt::CaseInsensitive) == 0) {
      button.setIcon(picture);
      break;
    }
  }
  Refresh(false);
}

void ActionBar::DisplayText(const QString& text)
{
  if (text.compare(mDisplayText, Qt::CaseInsensitive) == 0)
    return;
  mDisplayText = text;
  update();
}

// --- opening ---

void ActionBar::CanvasOpen()
{
  AnchorLayout::setControlGeometry(this, QRect(x(), y(), width(), kHeight));
  mMouseDownOnCustomButton = -1;
  mMouseOverCustomButton = -1;
  // Set before Open so that a handler can put its own minimum in place; the width needed for the
  // slots can then only raise it.
  mMinimumWidth = kDefaultMinimumWidth;
  // Counted before the window's Open handler switches its buttons on, as the windows rely on.
  int needed = kSlotWidth * (1 + int(mHasAddButton) + int(mHasRemovebutton) + int(mHasActionMenu));
  // A handler of Open may delete the bar, so the guard is made before the signal and asked before
  // any member is touched again.
  const QPointer<ActionBar> alive(this);
  emit Open();
  if (!alive)
    return;
  // Custom buttons are counted after Open, so those the handler adds are included. With add and
  // remove on beforehand and two custom buttons, needed is 1 + 2 + 2 = 5 slots, one more than the
  // buttons take.
  needed += kSlotWidth * static_cast<int>(mCustomButtons.size());
  mMinimumWidth = std::max(mMinimumWidth, needed);
  setBarWidth(std::max(mMinimumWidth, width()));
  // MouseDrag accepts only widths between minimum and maximum. With the maximum below the minimum
  // no width would pass, so the current width becomes the maximum.
  if (mMaximumWidth < mMinimumWidth)
    mMaximumWidth = width();
}

void ActionBar::setBarWidth(int width) { AnchorLayout::setControlGeometry(this, QRect(x(), y(), width, height())); }

// --- hit areas ---

int ActionBar::removeSlotLeft() const { return mHasAddButton ? kSlotWidth : 0; }

// Each slot starts where the one before it ends, and a button that is switched off leaves no gap.
// With a slot of 31 pixels, no add button, but remove and menu on, remove starts at 0, the menu at
// 31 and the first custom button at 62.
int ActionBar::actionSlotLeft() const { return removeSlotLeft() + (mHasRemovebutton ? kSlotWidth : 0); }

int ActionBar::firstCustomSlotLeft() const { return actionSlotLeft() + (mHasActionMenu ? kSlotWidth : 0); }

// The column at left itself is no hit, since the light line of the separator before it stands
// there. A slot of 31 pixels at 31 answers to x from 32 to 61.
bool ActionBar::inSlot(int left, int x, int y) const { return x > left && x < left + kSlotWidth && y > height() - 23; }

// The first slot has no separator before it, so column 0 counts here, unlike in inSlot.
bool ActionBar::onAddButton(int x, int y) const { return mHasAddButton && x < kSlotWidth && y > height() - 23; }

int ActionBar::customButtonAt(int x, int y) const
{
  for (int i = 0; i < static_cast<int>(mCustomButtons.size()); ++i)
    if (inSlot(firstCustomSlotLeft() + kSlotWidth * i, x, y))
      return i;
  return -1;
}

// --- mouse ---

void ActionBar::mouseMoveEvent(QMouseEvent* event)
{
  // While a mouse button is held, MouseMove does not run. mMouseOverResizeThumb therefore keeps
  // its value from before the press, and a resize goes on when the pointer slips off the thumb.
  const QPoint at = event->position().toPoint();
  if (event->buttons() == Qt::NoButton)
    MouseMove(at.x(), at.y());
  else if (mPressTaken)
    MouseDrag(at.x(), at.y());
}

void ActionBar::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  mPressTaken = MouseDown(at.x(), at.y());
  // A press that is not accepted goes on to the parent widget, as Qt does with ignored mouse
  // events.
  event->setAccepted(mPressTaken);
}

void ActionBar::mouseReleaseEvent(QMouseEvent*)
{
  if (!mPressTaken)
    return;
  mPressTaken = false;
  MouseUp();
}

void ActionBar::leaveEvent(QEvent* event)
{
  // The resize cursor is set for the whole application, so it would stay on other controls if the
  // bar did not take it back here.
  ApplicationCursor::set(std::nullopt);
  BufferedCanvas::leaveEvent(event);
}

// The standard pointer is no application-wide cursor at all: each control shows its own again.
void ActionBar::MouseMove(int x, int y)
{
  mMouseOverResizeThumb = mHasResizeThumb && x > width() - kThumbWidth && y > height() - 22;
  ApplicationCursor::set(mMouseOverResizeThumb ? std::optional(Qt::SplitHCursor) : std::nullopt);
  if (mCustomButtons.empty())
    return;
  const int hit = customButtonAt(x, y);
  // Away from the custom buttons the empty text removes the tip of the last one.
  setToolTip(hit >= 0 ? mCustomButtons[static_cast<std::size_t>(hit)].tooltip() : QString());
}

bool ActionBar::MouseDown(int x, int y)
{
  // The thumb is asked first and so wins over a button lying under it. The flag comes from the
  // last MouseMove, not from x and y.
  if (mMouseOverResizeThumb) {
    mDownX = x;
    mStartWidth = width();
    return true;
  }
  // A press on a disabled add or remove button matches none of the branches and no custom slot, so
  // it ends as not taken.
  if (onAddButton(x, y) && mAddButtonEnabled) {
    mMouseDownOnAddButton = mMouseOverAddButton = true;
    Refresh(false);
    return true;
  }
  if (mHasRemovebutton && inSlot(removeSlotLeft(), x, y) && mRemoveButtonEnabled) {
    mMouseDownOnRemoveButton = mMouseOverRemoveButton = true;
    Refresh(false);
    return true;
  }
  // The action button acts on the press, not on the release, and keeps its pressed state until the
  // handlers of its signal have returned.
  if (mHasActionMenu && inSlot(actionSlotLeft(), x, y)) {
    mMouseDownOnActionButton = true;
    Refresh(false);
    const QPointer<ActionBar> alive(this);
    emit ActionButtonAction();
    if (!alive)
      return false;
    mMouseDownOnActionButton = false;
    Refresh(false);
    return true;
  }
  mMouseDownOnCustomButton = mMouseOverCustomButton = customButtonAt(x, y);
  return mMouseDownOnCustomButton >= 0;
}

void ActionBar::MouseDrag(int x, int y)
{
  if (mMouseOverResizeThumb) {
    // x is relative to the bar, whose left edge stays in place, so mDownX must move along with
    // each step taken. At width 200, a press at x = 195 and a move to 205 give 210 and
    // Resized(10); a further event at 205 gives 210 again and ends above.
    const int newWidth = width() + x - mDownX;
    if (newWidth == width())
      return;
    // A width outside the limits is dropped, not cut to the limit: at 290 with a maximum of 300, a
    // jump to 310 leaves 290. mDownX stays too, so the next move is measured from the same point.
    if (newWidth >= mMinimumWidth && newWidth <= mMaximumWidth) {
      setBarWidth(newWidth);
      mDownX = x;
      const int change = newWidth - mStartWidth;
      mStartWidth = newWidth;
      emit Resized(change);
      return;
    }
  }
  // The button that took the press stays the pressed one. Leaving it clears only its over state
  // and coming back sets it again, and MouseUp raises the signal by that state.
  mMouseOverAddButton = mMouseDownOnAddButton && onAddButton(x, y);
  mMouseOverRemoveButton = mMouseDownOnRemoveButton && mHasRemovebutton && inSlot(removeSlotLeft(), x, y);
  if (mMouseDownOnCustomButton >= 0) {
    const bool over = inSlot(firstCustomSlotLeft() + kSlotWidth * mMouseDownOnCustomButton, x, y);
    mMouseOverCustomButton = over ? mMouseDownOnCustomButton : -1;
  }
}

// Ends a press on the add or remove button, raising its event when released over it; answers
// false when the window's handler took the bar away.
bool ActionBar::endPress(bool& down, bool& over, void (ActionBar::*pressed)())
{
  // down and over refer to members of the bar. The result is copied and both are cleared before
  // the signal, so a handler finds no press in progress and nothing has to be written to them
  // afterwards.
  const bool released = over;
  down = over = false;
  const QPointer<ActionBar> alive(this);
  if (released)
    emit(this->*pressed)();
  if (!alive)
    return false;
  Refresh(false);
  return true;
}

void ActionBar::MouseUp()
{
  // A false answer means the bar is gone, so no member may be read after it.
  if (mMouseDownOnAddButton && !endPress(mMouseDownOnAddButton, mMouseOverAddButton, &ActionBar::AddButtonPressed))
    return;
  if (mMouseDownOnRemoveButton &&
      !endPress(mMouseDownOnRemoveButton, mMouseOverRemoveButton, &ActionBar::RemoveButtonPressed))
    return;
  if (mMouseDownOnActionButton) {
    mMouseDownOnActionButton = false;
    Refresh(false);
  }
  if (mMouseDownOnCustomButton >= 0) {
    const bool released = mMouseOverCustomButton == mMouseDownOnCustomButton;
    // The identifier is copied and the indexes are cleared before the signal, because a handler
    // may remove this very button, after which the old index would name another one or none.
    const QString identifier = mCustomButtons[static_cast<std::size_t>(mMouseDownOnCustomButton)].identifier();
    mMouseDownOnCustomButton = mMouseOverCustomButton = -1;
    const QPointer<ActionBar> alive(this);
    if (released)
      emit CustomButtonPressed(identifier);
    if (alive)
      Refresh(false);
  }
}

// --- drawing ---

void ActionBar::Paint(QPainter& g)
{
  g.setRenderHint(QPainter::Antialiasing, false);
  g.setRenderHint(QPainter::TextAntialiasing, true);
  // The order matters: the bands lie under everything, the slots go from left to right over them,
  // and the outline comes last.
  drawBackground(g);
  if (mHasResizeThumb)
    drawResizeThumb(g);
  if (mHasAddButton)
    drawAddButton(g);
  if (mHasRemovebutton)
    drawRemoveButton(g);
  if (mHasActionMenu)
    drawActionButton(g);
  drawCustomButtons(g);
  drawDisplayText(g);
  drawOutline(g);
  emit evAfterPaint();
}

// Every y counts from the bottom, so a taller bar keeps its drawing at its foot.
void ActionBar::drawBackground(QPainter& g) const
{
  const int H = height();
  // At a height of 23 the upper band fills rows 1 to 10 and the lower one rows 11 to 22, leaving
  // row 0 to the outline.
  fill(g, 0, H - 22, width(), 10, kUpperBand);
  fill(g, 0, H - 12, width(), 12, kLowerBand);
}

void ActionBar::drawResizeThumb(QPainter& g) const
{
  const int W = width();
  const int H = height();
  for (const int x : {W - 12, W - 9, W - 6}) {
    // Each dark line gets a light one a column to the right and a row lower, which makes it look
    // engraved.
    vline(g, x, H - 16, H - 7, kGlyph);
    vline(g, x + 1, H - 15, H - 6, kHighlight);
  }
}

void ActionBar::drawSeparator(QPainter& g, int left) const
{
  const int H = height();
  vline(g, left + 29, H - 21, H - 1, kHighlight);
  vline(g, left + 31, H - 21, H - 1, kHighlight);  // in the first column of the next slot
  // Row H lies just below the widget and is clipped, so the visible line ends at H - 1.
  vline(g, left + 30, H - 22, H, kOutline);
}

void ActionBar::drawPressedSlot(QPainter& g, int left, bool leftFrame) const
{
  const int H = height();
  fill(g, left, H - 22, kSlotWidth, 10, kPressedUpperBand);
  fill(g, left, H - 12, kSlotWidth, 12, kPressedLowerBand);
  if (leftFrame)
    vline(g, left, H - 22, H, kPressedFrame);
  vline(g, left + 30, H - 22, H, kPressedFrame);
  // The top frame line lies one row above the bands, which start at H - 22.
  hline(g, left, left + 30, H - 23, kPressedFrame);
}

void ActionBar::drawAddButton(QPainter& g) const
{
  const int H = height();
  // The bar's outline stands where a left frame line would be.
  if (mMouseDownOnAddButton && mMouseOverAddButton) {
    drawPressedSlot(g, 0, false);
    vline(g, 29, H - 21, H - 1, kPressedInnerLine);
  } else {
    vline(g, 29, H - 21, H - 1, kHighlight);
    vline(g, 30, H - 22, H, kOutline);
    hline(g, 15, 16, H - 6, kHighlight);
    hline(g, 11, 14, H - 10, kHighlight);
    hline(g, 17, 20, H - 10, kHighlight);
  }
  // This column already belongs to the next slot. It is drawn in both states, and a pressed
  // neighbour, drawn later, paints over it.
  vline(g, 31, H - 21, H - 1, kHighlight);
  QFont glyphFont = font();
  glyphFont.setPixelSize(kAddGlyphSize);
  g.setFont(glyphFont);
  QColor glyph = QColor::fromRgb(kGlyph);
  if (!mAddButtonEnabled)
    glyph.setAlpha(90);
  g.setPen(glyph);
  g.drawText(10, 15, QStringLiteral("+"));
}

void ActionBar::drawRemoveButton(QPainter& g) const
{
  const int H = height();
  const int L = removeSlotLeft();
  if (mMouseDownOnRemoveButton && mMouseOverRemoveButton) {
    drawPressedSlot(g, L, true);
    vline(g, L + 29, H - 21, H - 1, kPressedInnerLine);
  } else {
    vline(g, L + 29, H - 21, H - 1, kHighlight);
    vline(g, L + 30, H - 22, H, kOutline);
    hline(g, L + 11, L + 20, H - 10, kHighlight);
  }
  vline(g, L + 31, H - 21, H - 1, kHighlight);
  QColor glyph = QColor::fromRgb(kGlyph);
  if (!mRemoveButtonEnabled)
    glyph.setAlpha(90);
  // The minus sign is a filled rectangle over rows H - 12 and H - 11; the light line of the normal
  // state lies directly under it at H - 10.
  g.fillRect(L + 11, H - 12, 10, 2, glyph);
}

void ActionBar::drawActionButton(QPainter& g) const
{
  const int L = actionSlotLeft();
  if (mMouseDownOnActionButton)
    drawPressedSlot(g, L, true);
  else
    drawSeparator(g, L);
  drawGear(g, L, mMouseDownOnActionButton);
}

// The gear and the small menu triangle right of it; a point (dx, dy) lies at (L + dx, H - dy).
void ActionBar::drawGear(QPainter& g, int L, bool pressed) const
{
  const int H = height();
  const GearColours& colours = pressed ? kGearPressed : kGearNormal;
  // A greater dy lies higher, but h extends downwards: a dy of 12 with a height of 2 covers rows H
  // - 12 and H - 11.
  const auto at = [&](int dx, int dy, QRgb colour, int w = 1, int h = 1) { fill(g, L + dx, H - dy, w, h, colour); };

  // The body covers columns L + 9 to L + 16 and rows H - 15 to H - 8. The points below are painted
  // over it, so it has to come first.
  at(9, 15, colours.body, 8, 8);
  at(12, 12, colours.centre, 2, 2);
  // The gear is symmetrical: mirrored columns add up to 25 and mirrored rows to 23, so (9, 14)
  // goes with (16, 14), (9, 9) and (16, 9). A point that is moved needs its partners moved as
  // well.
  for (const auto& [dx, dy] : {std::pair{11, 13},
                               {14, 13},
                               {11, 10},
                               {14, 10},
                               {9, 14},
                               {16, 14},
                               {10, 15},
                               {15, 15},
                               {9, 9},
                               {10, 8},
                               {15, 8},
                               {16, 9}})
    at(dx, dy, 0x545454);
  at(10, 12, 0x545454, 1, 2);
  at(15, 12, 0x545454, 1, 2);
  at(9, 12, 0x494844, 1, 2);
  at(16, 12, 0x494844, 1, 2);
  for (const auto& [dx, dy] : {std::pair{10, 13}, {10, 10}, {15, 13}, {15, 10}})
    at(dx, dy, 0x494844);
  for (const auto& [dx, dy] : {std::pair{9, 15}, {16, 15}, {9, 8}, {16, 8}})
    at(dx, dy, colours.corners);
  // This tooth and those at dy 7, dx 8 and dx 17 stand one pixel outside the body.
  at(12, 16, 0x323131, 2, 1);
  at(12, 7, 0x323131, 2, 1);
  at(12, 15, 0x393838, 2, 1);
  at(12, 8, 0x393838, 2, 1);
  at(10, 14, 0x3F3E3F, 6, 1);
  at(10, 9, 0x3F3E3F, 6, 1);
  at(8, 12, 0x3F3E3F, 1, 2);
  at(17, 12, 0x3F3E3F, 1, 2);
  // the triangle
  at(23, 12, 0x323131, 3, 1);
  at(24, 11, 0x323131);
  // Lighter pixels at the ends of each row and at the tip soften the triangle's slanted sides.
  for (const auto& [dx, dy] : {std::pair{22, 12}, {23, 11}, {24, 10}, {25, 11}, {26, 12}})
    at(dx, dy, 0x828284);
}

void ActionBar::drawCustomButtons(QPainter& g) const
{
  for (int i = 0; i < static_cast<int>(mCustomButtons.size()); ++i) {
    const int L = firstCustomSlotLeft() + kSlotWidth * i;
    // MouseMove never sets this index, only a press and its drag do, so the slot shows a press and
    // not mere hovering.
    if (mMouseOverCustomButton == i)
      drawPressedSlot(g, L, true);
    else
      drawSeparator(g, L);
    const QImage icon = mCustomButtons[static_cast<std::size_t>(i)].icon();
    if (!icon.isNull())
      g.drawImage(L + 10, 5, icon);
  }
}

QFont ActionBar::displayTextFont() const
{
  // The size grows with the window's font, as the layout tables' controls do.
  QFont textFont = font();
  textFont.setPixelSize(DesignUnit::pixels(kTextSize, font()));
  return textFont;
}

// With add and remove on, slots of 31 pixels and a width of 200, the margin is 62 and the room
// 138.
int ActionBar::displayTextRoom() const { return width() - displayTextLeftMargin(); }

int ActionBar::displayTextLeftMargin() const
{
  // Custom buttons do not count: the text may run under them.
  return kSlotWidth * (int(mHasAddButton) + int(mHasRemovebutton) + int(mHasActionMenu));
}

void ActionBar::drawDisplayText(QPainter& g) const
{
  g.setFont(displayTextFont());
  // The active colour: the bar has no disabled look.
  g.setPen(palette().color(QPalette::Active, QPalette::WindowText));
  GraphicsHelpers::drawStringCentered(g, mDisplayText, -1, displayTextLeftMargin(), 0, false);
}

void ActionBar::drawOutline(QPainter& g) const
{
  const int W = width();
  const int H = height();
  // Drawn over the finished slots, this covers the ends of the separators in row H - 1 and
  // whatever a pressed first slot painted in column 0.
  hline(g, 0, W - 1, 0, kOutline);
  hline(g, 0, W - 1, H - 1, kOutline);
  vline(g, 0, 0, H - 1, kOutline);
  vline(g, W - 1, 0, H - 1, kOutline);
}
