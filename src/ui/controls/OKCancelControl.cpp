/*
 * Builds a two-button row and turns clicks into the OKAction and CancelAction signals. The
 * constructor places the buttons; the first show sets their captions and roles, watches the
 * window's key presses and then raises Open. From then on the key filter clicks the buttons, so
 * keyboard and mouse end in the same signals.
 */
#include "ui/controls/OKCancelControl.h"

#include "foundation/AppStrings.h"
#include "ui/controls/AnchorLayout.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {
constexpr QSize kDesignSize(223, 46);
constexpr QRect kLeftButtonRect(9, 14, 91, 20);
constexpr QRect kRightButtonRect(112, 14, 91, 20);

bool isReturn(const QKeyEvent* key)
{
  // Enter on the numeric keypad carries KeypadModifier, so it is masked out; Shift, Ctrl or Alt
  // still disqualify the key.
  const Qt::KeyboardModifiers others = key->modifiers() & ~Qt::KeypadModifier;
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && others == Qt::NoModifier;
}
}  // namespace

OKCancelControl::OKCancelControl(QWidget* parent)
  : OpenedOnFirstShow<QWidget>(parent), mCancelButtonText(AppStrings::kCancel())
{
  mLeftButton = new QPushButton(AppStrings::kCancel(), this);
  mRightButton = new QPushButton(mActionButtonText, this);
  setFocusPolicy(Qt::NoFocus);
  mLeftButton->setObjectName("LeftButton");
  mRightButton->setObjectName("RightButton");
  auto* layout = new AnchorLayout(this, kDesignSize);
  layout->addWidget(mLeftButton, kLeftButtonRect, Locks());
  layout->addWidget(mRightButton, kRightButtonRect, Locks());
  resize(layout->sizeHint());
  // Return reaches the window instead of pushing whichever button has the focus.
  mLeftButton->setAutoDefault(false);
  mRightButton->setAutoDefault(false);
  // Tab goes from the action button to the cancel button, against their left-to-right order.
  setTabOrder(mRightButton, mLeftButton);
  connect(mRightButton, &QPushButton::clicked, this, &OKCancelControl::OKAction);
  connect(mLeftButton, &QPushButton::clicked, this, &OKCancelControl::CancelAction);
}

QSize OKCancelControl::designSize() { return kDesignSize; }

void OKCancelControl::Event_Open()
{
  mLeftButton->setText(AppStrings::kCancel());
  mLeftButton->setDefault(false);
  mRightButton->setText(mActionButtonText);
  mRightButton->setDefault(true);
  // Overrides a setActionButtonEnabled(false) made before opening; a switch-off made in an Open
  // handler lasts, as the signal comes last.
  mRightButton->setEnabled(true);
  // Return and Escape that no control in the window took arrive at the window itself.
  window()->installEventFilter(this);
  emit Open();
}

void OKCancelControl::setActionButtonText(const QString& text)
{
  mActionButtonText = text;
  // Before opening the text is only stored; Event_Open puts it on the button.
  if (isOpen())
    mRightButton->setText(text);
}

bool OKCancelControl::ActionButtonEnabled() const { return mRightButton->isEnabled(); }

void OKCancelControl::setActionButtonEnabled(bool enabled) { mRightButton->setEnabled(enabled); }

QPushButton* OKCancelControl::getDefaultButton() const { return mLeftButton->isDefault() ? mLeftButton : mRightButton; }

bool OKCancelControl::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != window() || event->type() != QEvent::KeyPress || !isVisible())
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (isReturn(key)) {
    QPushButton* button = getDefaultButton();
    // The key is not consumed here, so the window still handles it.
    if (!button->isEnabled())
      return false;
    button->click();
    return true;
  }
  if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
    mLeftButton->click();
    return true;
  }
  return false;
}
