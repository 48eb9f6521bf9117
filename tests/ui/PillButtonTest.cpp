/*
 * Drives a pill-shaped button both as a push button and as a popup menu, inside a real window.
 * Each test builds its own PillWindow, which counts button actions and records menu choices
 * through signals, and then calls the mouse methods directly or sends a real click. The menu test
 * installs a scripted presenter first, so the outcome of a menu is settled before the press that
 * opens it.
 */
#include "ScriptedPopupMenu.h"
#include "foundation/NilObjectException.h"
#include "ui/kit/PillButton.h"
#include "ui/kit/PillButtonCache.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The window is the button's Qt parent and deletes it, so the raw pointer is good only as long as
// the window. The signal handlers capture this, so an instance has to stay where it was built.
struct PillWindow
{
  explicit PillWindow(int width = 100)
  {
    window.resize(300, 100);
    button = new PillButton(&window);
    // The height of 30 is only a request: once the window has been shown, the button reports 18.
    button->setGeometry(10, 10, width, 30);
    button->captionFont = QFont(QStringLiteral("DejaVu Sans"), 8);
    QObject::connect(button, &PillButton::ButtonAction, [this] { ++actions; });
    QObject::connect(button, &PillButton::MenuAction, [this](const QString& text, const QVariant& tag) {
      choices.push_back({text, tag});
    });
    window.show();
    QApplication::processEvents();
  }

  QWidget window;
  PillButton* button;
  int actions = 0;
  std::vector<std::pair<QString, QVariant>> choices;
};

TEST(PillButton, OpeningFixesTheHeightAndLoadsTheSkinOnce)
{
  PillWindow w;
  EXPECT_EQ(w.button->height(), 18);
  ASSERT_TRUE(PillButtonCache::cache());
  EXPECT_EQ(PillButtonCache::cache()->size(), 12);
  const PicturePtr left = PillButton::CachedImage(QStringLiteral("PopNormLeft"));
  ASSERT_NE(left, nullptr);
  PillWindow second;
  EXPECT_EQ(PillButton::CachedImage(QStringLiteral("PopNormLeft")), left) << "the second button loads nothing";
  EXPECT_THROW(PillButton::CachedImage(QStringLiteral("NoSuchPicture")), NilObjectException);

  // The face shows through the mask; outside the pill's outline the window shows.
  const QImage image = w.window.grab().toImage();
  // Takes logical window coordinates. A grab on a high-density screen holds more pixels, so at a
  // ratio of 2 the point (60, 19) is read from pixel (120, 38).
  const auto at = [&](double x, double y) {
    const double r = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
  };
  const QColor window = at(5, 5);
  EXPECT_NE(at(10 + 50, 10 + 9), window) << "the pill is drawn";
  EXPECT_EQ(at(10, 10), window) << "its corner lies outside the mask";
}

TEST(PillButton, RowsAndTheMenu)
{
  PillWindow w;
  auto presenter = std::make_shared<ScriptedPopupMenu>();
  const PopupMenuPresenter::Scoped installed{presenter};
  PillButton& b = *w.button;
  EXPECT_EQ(b.ListCount(), -1);
  EXPECT_EQ(b.List(0), QString());
  b.AddRow(QStringLiteral("A"), nullptr, 1);
  b.AddDivider();
  b.AddRow(QStringLiteral("B"), nullptr, 2);
  EXPECT_EQ(b.ListCount(), 2) << "the last index, not the number of rows";
  EXPECT_EQ(b.List(1), "-");
  EXPECT_EQ(b.RowTag(2), 2);
  EXPECT_EQ(b.RowTag(3), QVariant());
  b.InsertRow(3, QStringLiteral("C"), nullptr, 3);
  EXPECT_EQ(b.ListCount(), 2) << "inserting after the last row does nothing";
  b.InsertRow(0, QStringLiteral("Z"), nullptr, 0);
  b.RemoveRow(0);
  EXPECT_EQ(b.List(0), "A");

  b.setHasMenu(true);
  // The answer has to be set before the press, because the choice is already recorded when
  // MouseDown returns.
  presenter->choose(QStringLiteral("B"));
  EXPECT_FALSE(b.MouseDown(5, 5)) << "the menu ends the gesture";
  ASSERT_EQ(presenter->menus.size(), 1u);
  EXPECT_EQ(presenter->menus[0].texts(), QStringList({"A", "-", "B"}));
  EXPECT_TRUE(presenter->menus[0].rows[1].separator);
  EXPECT_FALSE(presenter->menus[0].position) << "at the pointer while menuX and menuY are 0";
  ASSERT_EQ(w.choices.size(), 1u);
  EXPECT_EQ(w.choices[0].first, "B");
  EXPECT_EQ(w.choices[0].second, 2);
  EXPECT_EQ(b.state(), 0);

  presenter->dismiss();
  // One non-zero offset is enough to replace the pointer position: menuX is still 0, which gives
  // (0, 5).
  b.menuY = 5;
  b.MouseDown(5, 5);
  EXPECT_EQ(presenter->menus[1].position, QPoint(0, 5));
  EXPECT_EQ(w.choices.size(), 1u) << "a dismissed menu raises nothing";
  b.MenuLegacy(QStringLiteral("X"));
  ASSERT_EQ(w.choices.size(), 2u);
  EXPECT_EQ(w.choices[1].first, "X");
  EXPECT_FALSE(w.choices[1].second.isValid());
  EXPECT_EQ(w.actions, 0) << "a menu button raises no button action";
}

TEST(PillButton, PushButtonPressDragAndRelease)
{
  PillWindow w(100);
  PillButton& b = *w.button;
  EXPECT_TRUE(b.MouseDown(10, 5));
  EXPECT_EQ(b.state(), 1);
  b.MouseDrag(150, 5);
  EXPECT_EQ(b.state(), 0) << "dragged out";
  b.MouseDrag(50, 5);
  EXPECT_EQ(b.state(), 1) << "dragged back in";
  b.MouseDrag(100, 5);
  EXPECT_EQ(b.state(), 0) << "the right edge lies outside, for the drag as for the release";
  // The last drag left the state at 0, yet this release counts: its own position decides, and 99
  // is the last x inside a width of 100.
  b.MouseUp(99, 5);
  EXPECT_EQ(w.actions, 1);
  EXPECT_EQ(b.state(), 0);

  b.MouseDown(10, 5);
  b.MouseUp(100, 5);
  EXPECT_EQ(w.actions, 1) << "a release on the right edge is outside";
  EXPECT_EQ(b.state(), 0) << "and does not leave the button pressed";
  b.MouseDrag(50, 5);
  EXPECT_EQ(b.state(), 0) << "the press has ended";
}

}  // namespace

namespace {

TEST(PillButton, RealPointerClick)
{
  PillWindow w(100);
  // The point is the middle of the button, whose height is 18 whatever the fixture asked for.
  QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(50, 9));
  EXPECT_EQ(w.actions, 1);
  EXPECT_EQ(w.button->state(), 0);
}

}  // namespace
