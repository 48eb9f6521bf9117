#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QColor>
#include <QWidget>

class QPushButton;

// The button row at the foot of dialogs: a cancel button on the left, the action button on the
// right, as GNOME (Debian's default desktop) and the dialogs' layouts place them. Once open,
// Return pushes the action button and Escape the cancel button wherever the focus is in the
// window, unless the focused control uses the key itself (a multi-line text); a disabled action
// button is not pushed. The container is transparent, takes no focus and keeps both buttons at
// their places from its top-left corner whatever its size; its size hint is its design size in
// pixels of its font (AnchorLayout).
class OKCancelControl : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  explicit OKCancelControl(QWidget* parent = nullptr);

  // The row's size in the units of the layout tables.
  static QSize designSize();

  // The action button's caption; an assignment after opening shows at once.
  QString ActionButtonText() const { return mActionButtonText; }
  void setActionButtonText(const QString& text);
  // Kept for the hosts' layouts only: the cancel caption is always AppStrings::kCancel().
  QString CancelButtonText() const { return mCancelButtonText; }
  void setCancelButtonText(const QString& text) { mCancelButtonText = text; }
  bool ActionButtonEnabled() const;
  void setActionButtonEnabled(bool enabled);

  // Stores the background colour; the container draws none.
  void SetBackGroundColor(const QColor& colour) { mBackColor = colour; }
  QColor BackColor() const { return mBackColor; }

  // The button that Return pushes: the right one once open.
  QPushButton* getDefaultButton() const;
  QPushButton* RightButton() const { return mRightButton; }
  QPushButton* LeftButton() const { return mLeftButton; }

signals:
  void CancelAction();
  void OKAction();
  // The buttons have their captions, roles and enabled state; a host that wants the action
  // button off at first switches it off here.
  void Open();

protected:
  void Event_Open() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QString mActionButtonText = QStringLiteral("OK");
  QString mCancelButtonText;
  QColor mBackColor;
  QPushButton* mLeftButton = nullptr;
  QPushButton* mRightButton = nullptr;
};
