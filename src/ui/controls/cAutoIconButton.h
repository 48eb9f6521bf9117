#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <optional>

// A small picture button. From its one picture it derives a disabled look (the picture half
// transparent, white fully) and a pressed look (the picture darkened), each made once and kept.
// Its action fires on mouse-down while the pressed look shows, so that the window can pop up a
// menu right at the button; when the window's handler returns, the normal look is back.
class cAutoIconButton : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  // Which picture the button shows.
  enum class Look { None, Backdrop, Enabled, Pressed, Disabled };

  explicit cAutoIconButton(QWidget* parent = nullptr);

  // The built-in picture used when the button opens without one: 1 add, 2 remove, 3 action menu.
  int ButtonType = 0;

  // The picture the layout gives the button.
  void setBackdrop(const QImage& picture);
  Look ShownLook() const { return mLook; }
  // The picture shown now; none without one.
  std::optional<QImage> ShownPicture() const;

  // The normal look: the picture shown at the first request.
  std::optional<QImage> getEnabledicon();
  std::optional<QImage> getDisabledicon();
  std::optional<QImage> getPressedIcon();
  std::optional<QImage> makeDisabledIcon();
  QImage makePressedIcon(const QImage& picture) const;
  // Sets the enabled state and shows the matching look at once.
  void SetEnabled(bool enabled);

  QSize sizeHint() const override { return {28, 20}; }

signals:
  void open();
  void evAction();
  void MouseUp();

protected:
  void Event_Open() override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // The button's size with a white ground and the picture drawn at its own size.
  QImage onWhite(const QImage& picture) const;
  bool strictlyInside(QPointF point) const;
  void showBuiltIn();

  // The picture of ButtonType, made for the screen the button is on.
  QIcon mBuiltIn;
  std::optional<QImage> mBackdrop;
  std::optional<QImage> enabledIcon;
  std::optional<QImage> disabledIcon;
  std::optional<QImage> pressedIcon;
  Look mLook = Look::None;
  bool dragOutside = false;
};
