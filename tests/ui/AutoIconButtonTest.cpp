// The picture button: its derived looks, the action on mouse-down with the pressed look showing,
// and the drag-out that swallows the release.
#include "PointerEvents.h"

#include "ui/controls/cAutoIconButton.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// A 28 × 20 button over a 16 × 16 picture: a blue square on white, one pixel left white.
struct Button
{
  Button()
  {
    button.resize(28, 20);
    QImage picture(16, 16, QImage::Format_ARGB32);
    // The blue is opaque and has an HSV value of 200/255, about 0.78; the looks test derives its
    // expected pressed brightness from this number, so a change here must be carried over there.
    // The one white pixel at (0, 0) shows how white inside the picture is treated, apart from the
    // area beyond it.
    picture.fill(QColor(0, 0, 200));
    picture.setPixelColor(0, 0, Qt::white);
    button.setBackdrop(picture);
    button.show();
  }
  cAutoIconButton button;
};

}  // namespace

TEST(AutoIconButtonTest, DerivedLooksCoverTheButtonWhiteVanishingOrStaying)
{
  Button b;
  const QImage disabled = *b.button.getDisabledicon();
  const QImage pressed = *b.button.getPressedIcon();
  ASSERT_EQ(disabled.size(), QSize(28, 20)) << "the button's size, not the picture's";
  ASSERT_EQ(pressed.size(), QSize(28, 20));
  EXPECT_EQ(disabled.pixelColor(0, 0).alpha(), 0) << "white vanishes";
  EXPECT_EQ(disabled.pixelColor(5, 5).alpha(), 130);
  EXPECT_EQ(disabled.pixelColor(27, 19).alpha(), 0) << "beyond the picture: white, so transparent";
  EXPECT_EQ(pressed.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(pressed.pixelColor(27, 19), QColor(Qt::white));
  float h = 0, s = 0, v = 0;
  pressed.pixelColor(5, 5).getHsvF(&h, &s, &v);
  // 200/255 is about 0.784, so the pressed look should come out near 0.584. The tolerance of 0.01
  // leaves room for rounding to 8-bit channels, where one step is about 0.004.
  EXPECT_NEAR(v, 200.0 / 255 - 0.2, 0.01) << "darkened by a fifth of the scale";
  EXPECT_EQ(pressed.pixelColor(5, 5).alpha(), 255);
  // Made once and kept.
  EXPECT_EQ(b.button.getPressedIcon()->cacheKey(), b.button.getPressedIcon()->cacheKey());
}

TEST(AutoIconButtonTest, ActsOnPressWithThePressedLookAndADragOutSwallowsTheRelease)
{
  Button b;
  cAutoIconButton& button = b.button;
  QSignalSpy ups(&button, &cAutoIconButton::MouseUp);
  std::vector<cAutoIconButton::Look> duringAction;
  // The look is sampled inside the handler because it is back to Enabled by the time press()
  // returns; reading it afterwards could not show that the action ran with the pressed look.
  QObject::connect(&button, &cAutoIconButton::evAction, &button, [&] { duringAction.push_back(button.ShownLook()); });

  EXPECT_TRUE(PointerEvents::press(&button, {10, 10}));
  EXPECT_EQ(duringAction, std::vector{cAutoIconButton::Look::Pressed});
  EXPECT_EQ(button.ShownLook(), cAutoIconButton::Look::Enabled) << "normal again once the handler returned";
  PointerEvents::release(&button, {10, 10});
  EXPECT_EQ(ups.count(), 1);

  // In, out, released outside: the pressed look while inside, no MouseUp.
  PointerEvents::press(&button, {10, 10});
  // The press alone left the look at Enabled, so it is this movement inside the button that brings
  // Pressed back. Leaving from that state is what cancels the release; x = 40 lies beyond the 28
  // pixels of width.
  PointerEvents::drag(&button, {12, 10});
  EXPECT_EQ(button.ShownLook(), cAutoIconButton::Look::Pressed);
  PointerEvents::drag(&button, {40, 10});
  EXPECT_EQ(button.ShownLook(), cAutoIconButton::Look::Enabled);
  PointerEvents::release(&button, {40, 10});
  EXPECT_EQ(ups.count(), 1);

  // Out, back in and released inside: MouseUp.
  PointerEvents::press(&button, {10, 10});
  PointerEvents::drag(&button, {12, 10});
  PointerEvents::drag(&button, {-3, 10});
  PointerEvents::drag(&button, {12, 10});
  PointerEvents::release(&button, {12, 10});
  EXPECT_EQ(ups.count(), 2);

  // A first movement already outside never saw the pressed look: the release still counts.
  PointerEvents::press(&button, {10, 10});
  PointerEvents::drag(&button, {40, 10});
  // The pointer is outside here as in the swallowed case, yet MouseUp comes. What counts is the
  // change from inside to outside during the drag, not where the button is released.
  PointerEvents::release(&button, {40, 10});
  EXPECT_EQ(ups.count(), 3);
  EXPECT_EQ(duringAction.size(), 4u);
}

TEST(AutoIconButtonTest, ADisabledButtonShowsItsDisabledLookAndDoesNothing)
{
  Button b;
  cAutoIconButton& button = b.button;
  QSignalSpy actions(&button, &cAutoIconButton::evAction);
  button.setEnabled(false);
  // grab() paints the widget at once, so the look is read after a painting without running the
  // event loop.
  button.grab();
  EXPECT_EQ(button.ShownLook(), cAutoIconButton::Look::Disabled);
  PointerEvents::press(&button, {10, 10});
  EXPECT_EQ(actions.count(), 0);
  button.setEnabled(true);
  button.grab();
  EXPECT_EQ(button.ShownLook(), cAutoIconButton::Look::Enabled);
}

TEST(AutoIconButtonTest, TheButtonTypesPictureOnlyWithoutOneFromTheLayout)
{
  QWidget window;
  auto* laidOut = new cAutoIconButton(&window);
  laidOut->setBackdrop(QImage(16, 16, QImage::Format_ARGB32));
  // The type is set after the picture, so a type that replaced an existing picture would show up
  // here.
  laidOut->ButtonType = 3;
  auto* typed = new cAutoIconButton(&window);
  typed->ButtonType = 3;
  typed->resize(28, 20);
  window.show();
  EXPECT_EQ(laidOut->ShownPicture()->size(), QSize(16, 16)) << "the layout's picture stays";
  ASSERT_TRUE(typed->ShownPicture());
  EXPECT_FALSE(typed->ShownPicture()->isNull()) << "the action-menu picture";
}
