/*
 * Checks a row of two buttons inside a real window: which signal a key or click raises, what
 * opening sets, and where the buttons stand. The Dialog helper runs layout before the window is
 * shown and onOpen from the row's Open signal, so a test chooses whether its settings come before
 * or during opening. Signal spies are attached after the constructor and count only what the test
 * itself triggers. The last test covers a single push button's Open signal.
 */
#include "UncutText.h"
#include "ui/controls/OKCancelControl.h"

#include "ui/controls/XPlatPushbutton.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// A dialog (or a plain window) with a text field, a multi-line text and the button row, set up in
// the row's Open.
struct Dialog
{
  explicit Dialog(std::function<void(OKCancelControl&)> layout = {}, std::function<void(OKCancelControl&)> onOpen = {},
                  bool plainWindow = false)
    : window(plainWindow ? new QWidget : new QDialog), dialog(*window)
  {
    field = new QLineEdit(&dialog);
    field->setGeometry(10, 10, 200, 22);
    notes = new QPlainTextEdit(&dialog);
    notes->setGeometry(10, 40, 200, 60);
    row = new OKCancelControl(&dialog);
    row->setGeometry(0, 110, 223, 46);
    if (layout)
      layout(*row);
    // Connected before show(), which is what raises Open. The lambda keeps its own copy of onOpen
    // because the parameter ends with the constructor.
    if (onOpen)
      QObject::connect(row, &OKCancelControl::Open, row, [this, onOpen] { onOpen(*row); });
    dialog.show();
    QApplication::processEvents();
    // Comes after showing, so that a test starts in the text field whatever widget got the focus
    // on opening.
    field->setFocus();
  }

  int count(const QSignalSpy& spy) const { return static_cast<int>(spy.count()); }

  // Must stay declared before dialog, which is a reference bound to *window during initialisation.
  // It also deletes the field, the notes and the row as its children.
  std::unique_ptr<QWidget> window;
  QWidget& dialog;
  QLineEdit* field;
  QPlainTextEdit* notes;
  OKCancelControl* row;
};
}  // namespace

// Whatever the focus, Return pushes the action button and Escape the cancel button, unless the
// focused control uses the key itself.
TEST(OKCancelControl, ReturnAndEscapeReachTheirButtons)
{
  // The last two numbers are the expected counts of OKAction and CancelAction. Focus on the cancel
  // button does not turn Return into a cancel, while the multi-line text keeps the key and both
  // stay 0.
  const struct
  {
    const char* name;
    Qt::Key key;
    const char* focus;
    int ok, cancel;
  } cases[] = {
    {"Return in a text field", Qt::Key_Return, "field", 1, 0},
    {"Enter on the keypad", Qt::Key_Enter, "field", 1, 0},
    {"Escape in a text field", Qt::Key_Escape, "field", 0, 1},
    {"Return on the cancel button", Qt::Key_Return, "left", 1, 0},
    {"Return on the action button", Qt::Key_Return, "right", 1, 0},
    {"Return in a multi-line text makes a new line", Qt::Key_Return, "notes", 0, 0},
  };
  for (const auto& c : cases) {
    // QDialog has its own handling of Return and Escape and a plain QWidget has none, so equal
    // results in both show that the row does not depend on it.
    for (const bool plainWindow : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (plainWindow ? " (window)" : " (dialog)"));
      Dialog d({}, {}, plainWindow);
      QSignalSpy ok(d.row, &OKCancelControl::OKAction);
      QSignalSpy cancel(d.row, &OKCancelControl::CancelAction);
      QWidget* target = QString(c.focus) == "field"   ? static_cast<QWidget*>(d.field)
                        : QString(c.focus) == "notes" ? static_cast<QWidget*>(d.notes)
                        : QString(c.focus) == "left"  ? static_cast<QWidget*>(d.row->LeftButton())
                                                      : static_cast<QWidget*>(d.row->RightButton());
      target->setFocus();
      // The keypad's Enter is sent with the modifier that a real keypad key carries.
      QTest::keyClick(target, c.key, c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
      EXPECT_EQ(d.count(ok), c.ok);
      EXPECT_EQ(d.count(cancel), c.cancel);
      // Escape is the host's to act on: the dialog itself is not rejected behind its back.
      EXPECT_TRUE(d.dialog.isVisible());
    }
  }
}

TEST(OKCancelControl, OpenSetsCaptionsRolesAndEnablesTheActionButton)
{
  // Opening overrides all three settings: the action button is enabled again, the caption is
  // "Abbrechen" and the default moves to the right button.
  Dialog d([](OKCancelControl& row) {
    row.setActionButtonEnabled(false);
    row.setCancelButtonText("Cancel");
    row.LeftButton()->setDefault(true);
  });
  EXPECT_TRUE(d.row->ActionButtonEnabled());
  EXPECT_EQ(d.row->getDefaultButton(), d.row->RightButton());
  EXPECT_TRUE(d.row->RightButton()->isDefault());
  EXPECT_EQ(d.row->RightButton()->text(), "OK");
  EXPECT_EQ(d.row->LeftButton()->text(), "Abbrechen");
  // After opening, a new cancel text is stored and can be read back, but the button keeps its
  // caption. The action text reaches its button at once.
  d.row->setCancelButtonText("Zurück");
  EXPECT_EQ(d.row->LeftButton()->text(), "Abbrechen");
  EXPECT_EQ(d.row->CancelButtonText(), "Zurück");
  d.row->setActionButtonText("Speichern");
  EXPECT_EQ(d.row->RightButton()->text(), "Speichern");
}

TEST(OKCancelControl, AHostSetsItUpInOpen)
{
  // Unlike settings made in layout, these last, so the row's own defaults have to be applied
  // before the host's handler runs.
  Dialog d({}, [](OKCancelControl& row) {
    row.setActionButtonText("Auswählen");
    row.setActionButtonEnabled(false);
  });
  EXPECT_EQ(d.row->RightButton()->text(), "Auswählen");
  QSignalSpy ok(d.row, &OKCancelControl::OKAction);
  // While disabled, neither the key nor the mouse may raise OKAction.
  QTest::keyClick(d.field, Qt::Key_Return);
  QTest::mouseClick(d.row->RightButton(), Qt::LeftButton);
  EXPECT_EQ(ok.count(), 0);
  d.row->setActionButtonEnabled(true);
  QTest::mouseClick(d.row->RightButton(), Qt::LeftButton);
  EXPECT_EQ(ok.count(), 1);
}

TEST(OKCancelControl, ButtonsKeepTheirPlacesAndTabOrder)
{
  Dialog d;
  const QRect left = d.row->LeftButton()->geometry();
  const QRect right = d.row->RightButton()->geometry();
  EXPECT_LT(left.right(), right.left());
  // Narrower and taller than the 223 by 46 it was built with; the buttons neither move nor stretch
  // along.
  d.row->resize(210, 54);
  QApplication::processEvents();
  EXPECT_EQ(d.row->LeftButton()->geometry(), left);
  EXPECT_EQ(d.row->RightButton()->geometry(), right);
  // Tab goes from the action button to the cancel button, against their order on screen.
  EXPECT_EQ(d.row->RightButton()->nextInFocusChain(), d.row->LeftButton());
  EXPECT_EQ(d.row->focusPolicy(), Qt::NoFocus);
  EXPECT_FALSE(d.row->autoFillBackground());
  // The colour is only remembered: BackColor() returns it, but the row still does not fill its
  // background.
  d.row->SetBackGroundColor(Qt::red);
  EXPECT_EQ(d.row->BackColor(), QColor(Qt::red));
  EXPECT_FALSE(d.row->autoFillBackground());
}

// The row takes the size its font needs; long captions of the action button fit as well.
TEST(OKCancelControl, CaptionsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    // Stands before the dialog so that the row is built and measured at this font size.
    const UncutText::ScopedFontSize size(percent);
    Dialog d([](OKCancelControl& row) { row.setActionButtonText("Übernehmen"); });
    d.row->resize(d.row->sizeHint());
    UncutText::expectUncut(d.row, QStringLiteral("OKCancelControl"));
  }
}

TEST(XPlatPushbutton, RaisesOpenOnceWhenItsWindowOpens)
{
  QWidget window;
  auto* button = new XPlatPushbutton("Start", &window);
  QSignalSpy opened(button, &XPlatPushbutton::Open);
  EXPECT_EQ(opened.count(), 0);
  window.show();
  // Hiding and showing again must not raise Open a second time.
  window.hide();
  window.show();
  EXPECT_EQ(opened.count(), 1);
}
