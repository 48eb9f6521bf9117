/*
 * Drives a real ActionBar in a shown window with synthetic pointer events and checks the signals
 * it raises, its geometry and single pixels of its picture. Most tests build a BarWindow, which
 * switches the buttons on in the bar's Open signal and then shows the window, so the bar is set up
 * before a test touches it. Slot positions follow from that setup: buttons that are switched on
 * take 30 pixels each from the left in the order add, remove, action, custom. The pixel tests
 * therefore depend on these widths and on the height of 22.
 */
#include "ui/controls/ActionBar.h"

#include "PointerEvents.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
using PointerEvents::click;
using PointerEvents::drag;
using PointerEvents::hover;
using PointerEvents::press;
using PointerEvents::release;

// A window with one bar, switched on in the bar's Open as the windows do.
struct BarWindow
{
  // All flags default to false, so a shortened list such as {true, true} means add and remove
  // without action menu and thumb.
  struct Buttons
  {
    bool add = false;
    bool remove = false;
    bool action = false;
    bool thumb = false;
  };

  // Open is raised when the window is shown, so the handler has to be connected before show.
  // onOpen runs after the four switches. The handler captures this, so the BarWindow must stay
  // where it was built.
  explicit BarWindow(Buttons buttons, int width = 240, std::function<void(ActionBar&)> onOpen = {})
  {
    window.resize(400, 100);
    bar = new ActionBar(&window);
    bar->setGeometry(10, 40, width, 30);
    QObject::connect(bar, &ActionBar::Open, bar, [this, buttons, onOpen] {
      bar->setHasAddButton(buttons.add);
      bar->setHasRemovebutton(buttons.remove);
      bar->setHasActionMenu(buttons.action);
      bar->setHasResizeThumb(buttons.thumb);
      if (onOpen)
        onOpen(*bar);
    });
    window.show();
    QApplication::processEvents();
  }

  // Renders the bar itself, independent of what covers the window on the screen.
  QImage image() const { return bar->grab().toImage(); }

  // The window is the bar's parent and deletes it; the bar pointer is valid just as long as the
  // BarWindow.
  QWidget window;
  ActionBar* bar;
};

QImage squareIcon(QColor colour)
{
  // Twice the 12 pixels a button shows, so using it also exercises the scaling.
  QImage icon(24, 24, QImage::Format_ARGB32);
  icon.fill(colour);
  return icon;
}

// The limit lies between the text and the bar's greys: the outline 0xA5A4A5 and the pressed fills
// 0x969696 and 0x888888 count as light. The frame 0x707070 of a pressed slot counts as dark.
bool isDark(QRgb pixel) { return qGray(pixel) < 128; }

// The columns that hold a dark (text) pixel, as [first, last]; {-1, -1} without any.
std::pair<int, int> darkColumns(const QImage& image, int fromX, int toX)
{
  // Both bounds are inclusive, so toX must be below the image width. The first and last rows hold
  // the outline and are left out. The inner loop stops at the first dark pixel, one being enough
  // for its column.
  int first = -1;
  int last = -1;
  for (int x = fromX; x <= toX; ++x) {
    for (int y = 1; y < image.height() - 1; ++y) {
      if (isDark(image.pixel(x, y))) {
        if (first < 0)
          first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

// A macro, so that a failure is reported at the calling line. Comparing the names prints colours
// as #rrggbb and leaves alpha out of the comparison.
#define EXPECT_PIXEL(image, x, y, rgb)                                                                       \
  EXPECT_EQ(QColor((image).pixel((x), (y))).name().toStdString(), QColor::fromRgb(rgb).name().toStdString()) \
    << "at " << (x) << "," << (y)
}  // namespace

TEST(ActionBar, OpensWithTheWindowsButtonsAndItsWidthBounds)
{
  const struct
  {
    const char* name;
    bool buttonsBeforeOpen;
    int customButtonsInOpen;
    int maximumInOpen;
    int placedWidth;
    // Without a maximum set in Open, the bar's resulting width is also its maximum: placed at 200
    // it gets 200, placed at 100 it is raised to 120 and gets 120. A maximum of 400 leaves the
    // placed 150 as it is.
    int minimum, width, maximum;
  } cases[] = {
    // Buttons switched on in Open are not counted: every bar needs 120 at least.
    {"text only, narrow", false, 0, 0, 100, 120, 120, 120},
    {"three buttons in Open", false, 0, 0, 200, 120, 200, 200},
    {"main window's tree bar", false, 0, 400, 150, 120, 150, 400},
    {"buttons before Open and two custom ones", true, 2, 0, 100, 180, 180, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* bar = new ActionBar(&window);
    bar->setGeometry(0, 10, c.placedWidth, 30);
    // These calls come before the window is shown, unlike those in the handler below, and the last
    // row shows that the difference matters for the minimum.
    bar->setHasAddButton(c.buttonsBeforeOpen);
    bar->setHasRemovebutton(c.buttonsBeforeOpen);
    bar->setHasActionMenu(c.buttonsBeforeOpen);
    QObject::connect(bar, &ActionBar::Open, bar, [&] {
      bar->setHasAddButton(true);
      bar->setHasRemovebutton(true);
      bar->setHasActionMenu(true);
      for (int i = 0; i < c.customButtonsInOpen; ++i)
        bar->AddButton(ActionBarButton(QString::number(i), QImage(), QImage(), QString()));
      if (c.maximumInOpen)
        bar->setMaximumBarWidth(c.maximumInOpen);
    });
    // Must exist before show, otherwise the one Open signal would be missed.
    QSignalSpy opened(bar, &ActionBar::Open);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(bar->minimumBarWidth(), c.minimum);
    // The bar keeps its place but not its height: 30 was given and kHeight applies.
    EXPECT_EQ(bar->geometry(), QRect(0, 10, c.width, ActionBar::kHeight));
    EXPECT_EQ(bar->maximumBarWidth(), c.maximum);
  }
}

// Slots are 30 wide from the left; a press must lie strictly inside a slot, except that the add
// button reaches down to x = 0.
TEST(ActionBar, PressesReachTheButtonTheyHit)
{
  const struct
  {
    const char* name;
    BarWindow::Buttons buttons;
    // With three buttons the slots start at 0, 30 and 60, so custom A covers 91 to 119 and B 121
    // to 149. With remove alone, remove moves to the first slot and A to the second, which is why
    // 45 hits A there.
    int x;
    const char* expected;  // "" for nothing
  } cases[] = {
    {"left edge is add", {true, true, true}, 0, "add"},
    {"inside add", {true, true, true}, 29, "add"},
    {"between add and remove", {true, true, true}, 30, ""},
    {"inside remove", {true, true, true}, 31, "remove"},
    {"between remove and action", {true, true, true}, 60, ""},
    {"inside action", {true, true, true}, 75, "action"},
    {"first custom", {true, true, true}, 91, "custom:A"},
    {"second custom", {true, true, true}, 149, "custom:B"},
    {"past the buttons", {true, true, true}, 160, ""},
    {"only the action button, in the first slot", {false, false, true}, 1, "action"},
    {"remove without add, in the first slot", {false, true, false}, 15, "remove"},
    {"custom after remove only", {false, true, false}, 45, "custom:A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BarWindow w(c.buttons, 240, [](ActionBar& bar) {
      bar.AddButton(ActionBarButton("A", QImage(), QImage(), "first"));
      bar.AddButton(ActionBarButton("B", QImage(), QImage(), "second"));
    });
    // Each signal appends its name, so a press raising two signals, or one of them twice, shows up
    // as a longer text and fails.
    QString raised;
    QObject::connect(w.bar, &ActionBar::AddButtonPressed, [&] { raised += "add"; });
    QObject::connect(w.bar, &ActionBar::RemoveButtonPressed, [&] { raised += "remove"; });
    QObject::connect(w.bar, &ActionBar::ActionButtonAction, [&] { raised += "action"; });
    QObject::connect(w.bar, &ActionBar::CustomButtonPressed, [&](const QString& id) { raised += "custom:" + id; });
    click(w.bar, QPoint(c.x, 11));
    EXPECT_EQ(raised, c.expected);
  }
}

TEST(ActionBar, ReleasingOffTheButtonRaisesNothing)
{
  BarWindow w({true, true, true}, 240,
              [](ActionBar& bar) { bar.AddButton(ActionBarButton("A", QImage(), QImage(), QString())); });
  int events = 0;
  QObject::connect(w.bar, &ActionBar::AddButtonPressed, [&] { ++events; });
  QObject::connect(w.bar, &ActionBar::RemoveButtonPressed, [&] { ++events; });
  QObject::connect(w.bar, &ActionBar::CustomButtonPressed, [&] { ++events; });
  // Compared again after the aborted presses, to show that no button is left looking pressed.
  const QImage normal = w.image();

  // add: dragged off and released
  ASSERT_TRUE(press(w.bar, {10, 11}));
  drag(w.bar, {45, 11});
  release(w.bar, {45, 11});
  // remove pressed, dragged off, released; then add pressed, dragged onto remove, released there
  ASSERT_TRUE(press(w.bar, {45, 11}));
  drag(w.bar, {150, 11});
  release(w.bar, {150, 11});
  // The remove button was pressed just before. Letting go over it now must not count, as this
  // press began on add.
  ASSERT_TRUE(press(w.bar, {10, 11}));
  drag(w.bar, {45, 11});
  release(w.bar, {45, 11});
  // custom pressed, dragged off, released
  ASSERT_TRUE(press(w.bar, {100, 11}));
  drag(w.bar, {200, 11});
  release(w.bar, {200, 11});
  EXPECT_EQ(events, 0);
  EXPECT_EQ(w.image(), normal);

  // Dragged off and back on again, the release counts.
  ASSERT_TRUE(press(w.bar, {100, 11}));
  drag(w.bar, {200, 11});
  drag(w.bar, {105, 11});
  release(w.bar, {105, 11});
  // The count is still 0 from above, so the single event comes from the press that returned to its
  // button.
  EXPECT_EQ(events, 1);
}

TEST(ActionBar, ThePressedLookFollowsThePointer)
{
  BarWindow w({true, true, true});
  ASSERT_TRUE(press(w.bar, {10, 11}));
  QApplication::processEvents();
  // The point 5, 5 lies in the add slot's upper half, clear of the "+" glyph, and so shows the
  // plain background: 0x969696 pressed, 0xFBFBFB otherwise.
  EXPECT_PIXEL(w.image(), 5, 5, 0x969696);
  drag(w.bar, {100, 11});
  EXPECT_PIXEL(w.image(), 5, 5, 0xFBFBFB);
  drag(w.bar, {12, 11});
  EXPECT_PIXEL(w.image(), 5, 5, 0x969696);
  release(w.bar, {12, 11});
  EXPECT_PIXEL(w.image(), 5, 5, 0xFBFBFB);
}

// The window pops its menu up from the handler; the button shows pressed exactly meanwhile.
TEST(ActionBar, TheActionButtonShowsPressedWhileItsHandlerRuns)
{
  BarWindow w({true, true, true});
  QImage duringHandler;
  // The picture is taken inside the handler, the only time at which the pressed look can be seen.
  QObject::connect(w.bar, &ActionBar::ActionButtonAction, [&] { duringHandler = w.image(); });
  ASSERT_TRUE(press(w.bar, {75, 11}));
  // The action button reacts to the press and not to the release, so the handler has already run
  // when press returns.
  ASSERT_FALSE(duringHandler.isNull());
  EXPECT_PIXEL(duringHandler, 65, 5, 0x969696);
  EXPECT_PIXEL(duringHandler, 65, 15, 0x888888);
  // frame lines instead of the separator
  EXPECT_PIXEL(duringHandler, 60, 10, 0x707070);
  EXPECT_PIXEL(duringHandler, 90, 10, 0x707070);
  EXPECT_PIXEL(duringHandler, 89, 10, 0x888888);
  EXPECT_PIXEL(duringHandler, 91, 10, 0xE6E5E5);
  // Taken before the release: the normal look is back as soon as the handler has returned.
  const QImage after = w.image();
  EXPECT_PIXEL(after, 65, 5, 0xFBFBFB);
  EXPECT_PIXEL(after, 90, 10, 0xA5A4A5);
  release(w.bar, {75, 11});
}

TEST(ActionBar, TheThumbDragsWithinTheBounds)
{
  QWidget window;
  window.resize(500, 100);
  auto* layout = new AnchorLayout(&window, QSize(500, 100));
  auto* bar = new ActionBar;
  // Tied to the left and bottom edges only, so the layout moves the bar with the window's height
  // but has no reason to change its width.
  layout->addWidget(bar, 0, 78, 200, 22, "LB");
  QObject::connect(bar, &ActionBar::Open, bar, [bar] {
    bar->setHasResizeThumb(true);
    bar->setMaximumBarWidth(230);
  });
  window.show();
  QApplication::processEvents();
  QSignalSpy resized(bar, &ActionBar::Resized);

  // The thumb sits at the right end of the bar, here 200 wide, so 190 is on it.
  hover(bar, {190, 10});
  EXPECT_EQ(ApplicationCursor::current(), Qt::SplitHCursor);
  ASSERT_TRUE(press(bar, {190, 10}));
  drag(bar, {195, 10});  // +5
  drag(bar, {192, 10});  // -3
  drag(bar, {172, 10});  // 187 wide: fine
  drag(bar, {50, 10});   // below 120: ignored
  drag(bar, {300, 10});  // above 230: ignored
  drag(bar, {182, 10});  // back within: measured from the last applied step, +10
  release(bar, {182, 10});
  // The applied steps make the width 205, 202, 182 and finally 192. The two positions out of
  // bounds would give 60 and 310; they raise no signal and do not move the point from which the
  // next step is measured.
  ASSERT_EQ(resized.count(), 4);
  EXPECT_EQ(resized[0][0].toInt(), 5);
  EXPECT_EQ(resized[1][0].toInt(), -3);
  EXPECT_EQ(resized[2][0].toInt(), -20);
  EXPECT_EQ(resized[3][0].toInt(), 10);
  EXPECT_EQ(bar->width(), 192);

  // The width stays through the window's layout, which goes on from there.
  window.resize(520, 120);
  QApplication::processEvents();
  // The window is 20 higher, so the bar moves from 78 to 98, and it keeps the dragged width of 192
  // instead of going back to 200.
  EXPECT_EQ(bar->geometry(), QRect(0, 98, 192, 22));

  hover(bar, {20, 10});
  // No value means that the bar has withdrawn its cursor; that must happen both when the pointer
  // moves off the thumb and when it leaves the bar from there.
  EXPECT_EQ(ApplicationCursor::current(), std::nullopt);
  hover(bar, {185, 10});
  PointerEvents::leave(bar);
  EXPECT_EQ(ApplicationCursor::current(), std::nullopt);
}

TEST(ActionBar, HelpTextsOfCustomButtons)
{
  // Only add is switched on, so the custom slots begin at 30: x = 40 is on A and x = 70 on B.
  BarWindow withCustom({true}, 240, [](ActionBar& bar) {
    bar.AddButton(ActionBarButton("A", QImage(), QImage(), "Erster"));
    bar.AddButton(ActionBarButton("B", QImage(), QImage(), "Zweiter"));
  });
  hover(withCustom.bar, {70, 10});
  EXPECT_EQ(withCustom.bar->toolTip(), "Zweiter");
  hover(withCustom.bar, {40, 10});
  EXPECT_EQ(withCustom.bar->toolTip(), "Erster");
  hover(withCustom.bar, {150, 10});
  EXPECT_EQ(withCustom.bar->toolTip(), "");

  BarWindow without({true, true});
  // A bar without custom buttons must leave the tool tip set by its window alone, even when the
  // pointer moves over it.
  without.bar->setToolTip("vom Fenster");
  hover(without.bar, {10, 10});
  hover(without.bar, {150, 10});
  EXPECT_EQ(without.bar->toolTip(), "vom Fenster");
}

TEST(ActionBar, DisplayTextRepaintsOnlyForANewText)
{
  BarWindow w({true, true});
  int paints = 0;
  QObject::connect(w.bar, &ActionBar::evAfterPaint, [&] { ++paints; });
  w.bar->DisplayText("12 angezeigt");
  // Events are processed after each text, because Qt merges pending updates and two repaints would
  // otherwise be counted as one.
  QApplication::processEvents();
  w.bar->DisplayText("12 angezeigt");
  QApplication::processEvents();
  EXPECT_EQ(paints, 1);
  w.bar->DisplayText("12 ANGEZEIGT");
  QApplication::processEvents();
  // Texts are compared without regard to case, so this one counts as unchanged: no repaint, and
  // the old spelling stays.
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(w.bar->displayText(), "12 angezeigt");
}

TEST(ActionBar, CustomButtonsAreRemovedAndGivenIconsByIdentifier)
{
  BarWindow w({}, 240, [](ActionBar& bar) {
    for (const char* id : {"x", "dup", "DUP", "y"})
      bar.AddButton(ActionBarButton(id, QImage(), QImage(), QString()));
  });
  int paints = 0;
  QObject::connect(w.bar, &ActionBar::evAfterPaint, [&] { ++paints; });
  // Identifiers match without regard to case and all matches go: "dup" and "DUP" are both removed,
  // leaving x and y.
  w.bar->RemoveButton("Dup");
  ASSERT_EQ(w.bar->customButtons().size(), 2u);
  EXPECT_EQ(w.bar->customButtons()[1].identifier(), "y");

  w.bar->ButtonIcon("unknown", squareIcon(Qt::red));
  // No events have been processed since the removal, so the repaints happen inside the calls. An
  // unknown identifier changes no icon.
  EXPECT_EQ(paints, 2);
  EXPECT_TRUE(w.bar->customButtons()[0].icon().isNull());
  EXPECT_TRUE(w.bar->customButtons()[1].icon().isNull());

  w.bar->ButtonIcon("Y", squareIcon(Qt::red));
  EXPECT_EQ(w.bar->customButtons()[1].icon().size(), QSize(12, 12));
}

// A press in progress follows its button when an earlier one goes, and ends when its own goes.
TEST(ActionBar, RemovingCustomButtonsDuringAPress)
{
  BarWindow w({}, 240, [](ActionBar& bar) {
    bar.AddButton(ActionBarButton("a", QImage(), QImage(), QString()));
    bar.AddButton(ActionBarButton("b", QImage(), QImage(), QString()));
  });
  QStringList pressed;
  QObject::connect(w.bar, &ActionBar::CustomButtonPressed, [&](const QString& id) { pressed << id; });

  // b is in the second slot, 30 to 60, until a is removed and b moves to the first. The press must
  // be tied to the button and not to its position, or the release at 15 would be lost.
  ASSERT_TRUE(press(w.bar, {45, 11}));  // b
  w.bar->RemoveButton("a");
  release(w.bar, {15, 11});  // b's slot now
  EXPECT_EQ(pressed, QStringList{"b"});

  ASSERT_TRUE(press(w.bar, {15, 11}));
  w.bar->RemoveButton("b");
  // The pressed button is gone, so the release at its old place raises nothing and the list still
  // holds just the earlier b.
  release(w.bar, {15, 11});
  EXPECT_EQ(pressed, QStringList{"b"});
  // No button is left, so the bar does not take the press.
  EXPECT_FALSE(press(w.bar, {15, 11}));
}

TEST(ActionBarButton, IconsAreScaledTo12AndMasked)
{
  // The mask is black on the left half and white on the right. Black keeps the icon and white
  // makes it transparent; after scaling, the border lies at x = 6, between the tested columns 2
  // and 9.
  QImage mask(24, 24, QImage::Format_RGB32);
  mask.fill(Qt::black);
  for (int y = 0; y < 24; ++y)
    for (int x = 12; x < 24; ++x)
      mask.setPixel(x, y, qRgb(255, 255, 255));
  const ActionBarButton button("id", squareIcon(Qt::blue), mask, "Hilfe");
  const QImage icon = button.icon();
  ASSERT_EQ(icon.size(), QSize(12, 12));
  EXPECT_EQ(qAlpha(icon.pixel(2, 6)), 255);
  EXPECT_EQ(qBlue(icon.pixel(2, 6)), 255);
  EXPECT_EQ(qAlpha(icon.pixel(9, 6)), 0);
  EXPECT_NE(button.icon().constBits(), icon.constBits());  // a new picture each time

  ActionBarButton plain("id", QImage(), QImage(), QString());
  EXPECT_TRUE(plain.icon().isNull());
  // Setting a null picture must leave the button without an icon and not produce an empty 12 x 12
  // one.
  plain.setIcon(QImage());
  EXPECT_TRUE(plain.icon().isNull());
  plain.setIcon(squareIcon(Qt::green));
  EXPECT_EQ(plain.icon().pixel(11, 11), QColor(Qt::green).rgb());
}

// --- the look ---

TEST(ActionBarLook, ABareBarShowsTheStripItsOutlineAndTheTextCentred)
{
  BarWindow w({}, 240);
  w.bar->DisplayText("7 angezeigt");
  QApplication::processEvents();
  const QImage image = w.image();
  ASSERT_EQ(image.size(), QSize(240, 22));
  EXPECT_PIXEL(image, 120, 0, 0xA5A4A5);
  EXPECT_PIXEL(image, 120, 21, 0xA5A4A5);
  EXPECT_PIXEL(image, 0, 10, 0xA5A4A5);
  EXPECT_PIXEL(image, 239, 10, 0xA5A4A5);
  EXPECT_PIXEL(image, 3, 1, 0xFBFBFB);
  // The strip has two tones that meet between rows 9 and 10; rows 0 and 21 belong to the outline.
  EXPECT_PIXEL(image, 3, 9, 0xFBFBFB);
  EXPECT_PIXEL(image, 3, 10, 0xE6E5E5);
  EXPECT_PIXEL(image, 3, 20, 0xE6E5E5);
  const auto [first, last] = darkColumns(image, 1, 238);
  ASSERT_GE(first, 0);
  // first is the gap on the left and 239 - last the one on the right. Two pixels of difference are
  // allowed, since the odd pixel and the space around the glyphs shift the text slightly.
  EXPECT_LE(std::abs(first - (239 - last)), 2) << first << ".." << last;
}

TEST(ActionBarLook, SeparatorsGlyphsGearAndThumb)
{
  BarWindow w({true, true, true, true}, 240);
  w.bar->DisplayText("1 angezeigt");
  QApplication::processEvents();
  const QImage image = w.image();
  // Heights are written as distances from the lower edge: H - 10 is row 12.
  const int H = 22;
  // separators after each slot: light, dark, light
  for (const int L : {0, 30, 60}) {
    SCOPED_TRACE(L);
    EXPECT_PIXEL(image, L + 29, 5, 0xF2F3F2);
    EXPECT_PIXEL(image, L + 30, 5, 0xA5A4A5);
    EXPECT_PIXEL(image, L + 31, 5, 0xF2F3F2);
  }
  // engravings and the minus
  EXPECT_PIXEL(image, 11, H - 10, 0xF2F3F2);
  EXPECT_PIXEL(image, 16, H - 6, 0xF2F3F2);
  EXPECT_PIXEL(image, 41, H - 12, 0x222222);
  EXPECT_PIXEL(image, 50, H - 11, 0x222222);
  EXPECT_PIXEL(image, 41, H - 10, 0xF2F3F2);
  // the "+" glyph lies in its slot, left of the first separator
  const auto [plusFirst, plusLast] = darkColumns(image.copy(0, 0, 29, 22), 1, 28);
  // The copy is 29 wide and ends before the separator's columns at 29 to 31, so only the glyph can
  // supply dark pixels.
  EXPECT_GE(plusFirst, 10);
  EXPECT_LE(plusLast, 27);
  // gear: body, centre, a corner, the triangle
  EXPECT_PIXEL(image, 60 + 11, H - 12, 0xB6B6B6);
  EXPECT_PIXEL(image, 60 + 12, H - 12, 0xEEEEEE);
  EXPECT_PIXEL(image, 60 + 16, H - 15, 0x828284);
  EXPECT_PIXEL(image, 60 + 8, H - 12, 0x3F3E3F);
  EXPECT_PIXEL(image, 60 + 24, H - 11, 0x323131);
  EXPECT_PIXEL(image, 60 + 26, H - 12, 0x828284);
  // resize thumb: dark lines with highlights to their right
  for (const int x : {240 - 12, 240 - 9, 240 - 6}) {
    EXPECT_PIXEL(image, x, H - 16, 0x222222);
    EXPECT_PIXEL(image, x, H - 7, 0x222222);
    EXPECT_PIXEL(image, x + 1, H - 6, 0xF2F3F2);
  }
  // the text lies between the buttons and the right edge
  const auto [first, last] = darkColumns(image, 92, 215);
  // The search starts right of the third separator and ends at 215, short of the thumb, whose dark
  // lines begin at 228 and would be taken for text.
  ASSERT_GE(first, 0);
  // The text is centred between the end of the three slots at 90 and the right edge at 239; the
  // thumb takes nothing off that space.
  EXPECT_LE(std::abs((first - 90) - (239 - last)), 2) << first << ".." << last;
}

// A pressed add button has no left frame (the outline is there); the others have both.
TEST(ActionBarLook, PressedSlots)
{
  const struct
  {
    const char* name;
    int pressX;
    int left;
    // What differs between the slots: whether the left border is a frame or the bar's outline,
    // whether column 29 carries a lighter inner line, and the colour just right of the slot, which
    // for the custom button is plain background.
    bool leftFrame;
    bool innerLine;
    QRgb rightOfSlot;
  } cases[] = {
    {"add", 10, 0, false, true, 0xF2F3F2},
    {"remove", 45, 30, true, true, 0xF2F3F2},
    {"custom", 105, 90, true, false, 0xE6E5E5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BarWindow w({true, true, true}, 240,
                [](ActionBar& bar) { bar.AddButton(ActionBarButton("c", QImage(), QImage(), QString())); });
    ASSERT_TRUE(press(w.bar, {c.pressX, 11}));
    drag(w.bar, {c.pressX + 1, 11});  // the custom button's pressed look follows the pointer
    w.bar->Refresh(false);
    const QImage image = w.image();
    EXPECT_PIXEL(image, c.left + 15, 3, 0x969696);
    EXPECT_PIXEL(image, c.left + 15, 12, 0x888888);
    EXPECT_PIXEL(image, c.left, 10, c.leftFrame ? 0x707070 : 0xA5A4A5);
    EXPECT_PIXEL(image, c.left + 30, 10, 0x707070);
    EXPECT_PIXEL(image, c.left + 29, 10, c.innerLine ? 0x999999 : 0x888888);
    EXPECT_PIXEL(image, c.left + 31, 10, c.rightOfSlot);
    // Ends the press before the window is destroyed at the end of the round.
    release(w.bar, {c.pressX + 1, 11});
  }
}

TEST(ActionBarLook, CustomButtonIcons)
{
  BarWindow w({}, 240, [](ActionBar& bar) {
    bar.AddButton(ActionBarButton("icon", squareIcon(Qt::red), QImage(), QString()));
    bar.AddButton(ActionBarButton("none", QImage(), QImage(), QString()));
  });
  const QImage image = w.image();
  // The 12 x 12 icon covers columns 10 to 21 and rows 5 to 16 of the slot. Two opposite corners
  // must be red and their neighbours just outside must show the strip, which fixes both place and
  // size.
  EXPECT_PIXEL(image, 10, 5, 0xFF0000);
  EXPECT_PIXEL(image, 21, 16, 0xFF0000);
  EXPECT_PIXEL(image, 9, 5, 0xFBFBFB);
  EXPECT_PIXEL(image, 22, 16, 0xE6E5E5);
  // the button without an icon shows its separator and nothing else
  for (int x = 31; x < 59; ++x)
    EXPECT_NE(QColor(image.pixel(x, 16)).name(), "#ff0000");
  EXPECT_PIXEL(image, 59, 5, 0xF2F3F2);
  EXPECT_PIXEL(image, 60, 5, 0xA5A4A5);
}

TEST(ActionBarLook, ALongTextIsShortenedOnOneLine)
{
  BarWindow w({true, true}, 200);
  w.bar->DisplayText(QString("Sehr lange Anzeige ").repeated(10));
  QApplication::processEvents();
  const QImage image = w.image();
  const auto [first, last] = darkColumns(image, 61, 198);
  // Two buttons end at 60 and the bar is 200 wide, so the shortened text has to stay within 60 and
  // 198 and off the outline. The lower bound also fails when no text was drawn, first being -1
  // then.
  EXPECT_GE(first, 60);
  EXPECT_LT(last, 199);
  // Start values are inverted, so the first dark pixel sets both top and bottom.
  int top = image.height();
  int bottom = -1;
  for (int y = 1; y < image.height() - 1; ++y)
    for (int x = 61; x < 199; ++x)
      if (isDark(image.pixel(x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  QFont font = w.bar->font();
  font.setPixelSize(11);
  // The dark rows together are no higher than one line of the 11 pixel font, which a text wrapped
  // onto a second line would exceed.
  EXPECT_LE(bottom - top + 1, QFontMetrics(font).height());
}

TEST(ActionBar, ADisabledBarLooksTheSameAndTakesNoPresses)
{
  BarWindow w({true, true, true, true});
  w.bar->DisplayText("3 angezeigt");
  QApplication::processEvents();
  const QImage enabled = w.image();
  int events = 0;
  QObject::connect(w.bar, &ActionBar::AddButtonPressed, [&] { ++events; });
  QObject::connect(w.bar, &ActionBar::ActionButtonAction, [&] { ++events; });
  w.bar->setEnabled(false);
  QApplication::processEvents();
  // Compares the whole picture, so greying any part of a disabled bar would fail here.
  EXPECT_EQ(w.image(), enabled);
  click(w.bar, {10, 11});
  click(w.bar, {75, 11});
  EXPECT_EQ(events, 0);
}

// A button switched off is drawn dimmed and raises nothing, the other one working on; switched
// on again, the bar looks as before.
TEST(ActionBar, AnAddOrRemoveButtonSwitchedOffIsDimmedAndDeaf)
{
  struct Case
  {
    const char* name;
    // A pointer to the switching method lets the same steps run for both buttons, with at and
    // other exchanged.
    void (ActionBar::*enable)(bool);
    QPoint at;
    QPoint other;
  };
  const Case cases[] = {
    {"add", &ActionBar::setAddButtonEnabled, {15, 11}, {45, 11}},
    {"remove", &ActionBar::setRemoveButtonEnabled, {45, 11}, {15, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BarWindow w({true, true, false, false});
    const QImage on = w.image();
    int pressed = 0;
    QObject::connect(w.bar, &ActionBar::AddButtonPressed, [&] { ++pressed; });
    QObject::connect(w.bar, &ActionBar::RemoveButtonPressed, [&] { ++pressed; });
    (w.bar->*c.enable)(false);
    QApplication::processEvents();
    const QImage off = w.image();
    // The copied strip is 28 wide, for the add button columns 1 to 28, and so leaves out the dark
    // separators at 30 and 60. The difference has to come from the button itself, and its
    // neighbour must stay identical.
    EXPECT_NE(off.copy(c.at.x() - 14, 0, 28, off.height()), on.copy(c.at.x() - 14, 0, 28, on.height()));
    EXPECT_EQ(off.copy(c.other.x() - 14, 0, 28, off.height()), on.copy(c.other.x() - 14, 0, 28, on.height()));
    click(w.bar, c.at);
    // Both signals feed one counter, so 0 here and 1 after the next click show that the button
    // switched off is silent while the other still works.
    EXPECT_EQ(pressed, 0);
    click(w.bar, c.other);
    EXPECT_EQ(pressed, 1);
    (w.bar->*c.enable)(true);
    QApplication::processEvents();
    EXPECT_EQ(w.image(), on);
  }
}
