#pragma once

#include "ui/controls/ActionBarButton.h"
#include "ui/controls/BufferedCanvas.h"
#include "ui/controls/IF_TextDisplayer.h"

#include <QFont>

#include <vector>

// The footer strip under lists: add ("+"), remove (minus) and action (gear) buttons at its left
// end, custom icon buttons after them, a text in the remaining space and an optional resize thumb
// at its right end. It draws everything itself and decides nothing: presses and resizes reach
// the window through its signals. Windows switch the buttons on in the Open signal.
class ActionBar : public BufferedCanvas, public IF_TextDisplayer
{
  Q_OBJECT

public:
  static constexpr int kHeight = 22;
  static constexpr int kSlotWidth = 30;
  static constexpr int kThumbWidth = 16;
  static constexpr int kDefaultMinimumWidth = 120;

  explicit ActionBar(QWidget* parent = nullptr);

  bool hasResizeThumb() const { return mHasResizeThumb; }
  void setHasResizeThumb(bool on) { mHasResizeThumb = on; }
  bool hasActionMenu() const { return mHasActionMenu; }
  void setHasActionMenu(bool on) { mHasActionMenu = on; }
  bool hasAddButton() const { return mHasAddButton; }
  void setHasAddButton(bool on) { mHasAddButton = on; }
  // A disabled add or remove button is drawn dimmed and raises nothing (a disabled bar is drawn
  // as it is: a window that switches a button off says so here).
  bool addButtonEnabled() const { return mAddButtonEnabled; }
  void setAddButtonEnabled(bool on)
  {
    mAddButtonEnabled = on;
    Refresh(false);
  }
  bool hasRemovebutton() const { return mHasRemovebutton; }
  void setHasRemovebutton(bool on) { mHasRemovebutton = on; }
  bool removeButtonEnabled() const { return mRemoveButtonEnabled; }
  void setRemoveButtonEnabled(bool on)
  {
    mRemoveButtonEnabled = on;
    Refresh(false);
  }
  // The bounds of a thumb drag (not QWidget's size constraints, which would bind the layout).
  int minimumBarWidth() const { return mMinimumWidth; }
  void setMinimumBarWidth(int width) { mMinimumWidth = width; }
  int maximumBarWidth() const { return mMaximumWidth; }
  void setMaximumBarWidth(int width) { mMaximumWidth = width; }

  void AddButton(const ActionBarButton& button);
  // Removes every custom button of that identifier (ignoring case).
  void RemoveButton(const QString& identifier);
  // Gives the first custom button of that identifier (ignoring case) the picture as its icon.
  void ButtonIcon(const QString& identifier, const QImage& picture);
  const std::vector<ActionBarButton>& customButtons() const { return mCustomButtons; }

  // Shows the text; a text that differs only in letter case changes nothing.
  void DisplayText(const QString& text) override;
  const QString& displayText() const { return mDisplayText; }
  // The font the text is painted in and the width it has; a longer text is elided.
  QFont displayTextFont() const;
  int displayTextRoom() const;

signals:
  void AddButtonPressed();
  // The change of width since the previous step of a thumb drag.
  void Resized(int widthChange);
  // Raised at the press; the button shows pressed while the handler (and its menu) runs.
  void ActionButtonAction();
  void Open();
  void RemoveButtonPressed();
  void CustomButtonPressed(const QString& identifier);
  void evAfterPaint();

protected:
  void CanvasOpen() override;
  void Paint(QPainter& g) override;

  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void MouseMove(int x, int y);
  bool MouseDown(int x, int y);
  void MouseDrag(int x, int y);
  void MouseUp();
  bool endPress(bool& down, bool& over, void (ActionBar::*pressed)());
  void setBarWidth(int width);

  // Left edges of the slots; a missing standard button takes no slot.
  int removeSlotLeft() const;
  int actionSlotLeft() const;
  int firstCustomSlotLeft() const;
  // The slot hit areas: strictly between the slot's edges and below the top margin.
  bool inSlot(int left, int x, int y) const;
  bool onAddButton(int x, int y) const;
  int customButtonAt(int x, int y) const;

  void drawBackground(QPainter& g) const;
  void drawResizeThumb(QPainter& g) const;
  void drawAddButton(QPainter& g) const;
  void drawRemoveButton(QPainter& g) const;
  void drawActionButton(QPainter& g) const;
  void drawGear(QPainter& g, int left, bool pressed) const;
  void drawCustomButtons(QPainter& g) const;
  void drawDisplayText(QPainter& g) const;
  int displayTextLeftMargin() const;
  void drawOutline(QPainter& g) const;
  void drawSeparator(QPainter& g, int left) const;
  void drawPressedSlot(QPainter& g, int left, bool leftFrame) const;

  bool mHasResizeThumb = false;
  bool mHasActionMenu = false;
  bool mHasAddButton = false;
  bool mHasRemovebutton = false;
  bool mAddButtonEnabled = true;
  bool mRemoveButtonEnabled = true;
  int mMinimumWidth = 0;
  int mMaximumWidth = 0;

  int mDownX = 0;
  int mStartWidth = 0;
  bool mMouseOverResizeThumb = false;
  bool mMouseDownOnAddButton = false;
  bool mMouseOverAddButton = false;
  bool mMouseDownOnRemoveButton = false;
  bool mMouseOverRemoveButton = false;
  bool mMouseDownOnActionButton = false;
  std::vector<ActionBarButton> mCustomButtons;
  int mMouseDownOnCustomButton = -1;
  int mMouseOverCustomButton = -1;
  QString mDisplayText;
  // The current press was taken, so its drags and its release belong to the bar.
  bool mPressTaken = false;
};
