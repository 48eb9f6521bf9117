#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QWidget>

#include <optional>

// A thin bar that the user drags to share a window's space between the controls on its two
// sides. A bar taller than wide moves left and right, any other up and down. Each drag step lets
// the window lay the controls out itself (evHandle... answered with handled = true) or moves the
// bar and resizes or moves the neighbouring controls, those with the same parent that lie beside
// (or above and below) it. A contextual click collapses the bar to its minimum; the next one
// brings it back.
//
// Positions (Left, Top, Minimum, Maximum) are window coordinates, as the windows set them.
class Splitter : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  explicit Splitter(QWidget* parent = nullptr);

  // The smallest Left (vertical bar) or Top (horizontal bar) a drag may reach; also where the
  // collapsed bar stands.
  int minimum() const { return mMinimum; }
  void setMinimum(int value) { mMinimum = value; }
  // Vertical bar: the least distance between its right edge and the window's right edge.
  // Horizontal bar: the largest window coordinate of its bottom edge.
  int maximum() const { return mMaximum; }
  void setMaximum(int value) { mMaximum = value; }
  bool isMinimized() const { return mMinimized; }

  // A square bar counts as horizontal.
  virtual bool IsVertical() const;
  // Move the bar by the offset (negative to the left or upwards) and lay out its neighbours;
  // they apply no bounds themselves.
  virtual void VerticalSplit(int offset);
  virtual void HorizontalSplit(int offset);
  // Collapses the bar to the minimum (or, with toFarBound, to the far bound) and remembers where
  // it stood, or brings a collapsed bar back there.
  virtual void ToggleMinimized(bool toFarBound);

signals:
  // Raised once when the bar opens; the window sets the minimum and maximum here.
  void evSetBoundaries();
  void evHandleHorSplit(int offset, bool& handled);
  void evAfterVerticalSplit(int offset);
  void evHandleVerticalSplit(int offset, bool& handled);

protected:
  // Saves the application-wide cursor and sets the one for the bar's direction.
  virtual void PickCursor();
  // One grip dot: a dark pixel with a white one below right of it.
  virtual void DrawHandlePoint(QPainter& g, int x, int y);

  void Event_Open() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  QPoint windowPosition() const;
  void moveBy(int dx, int dy);
  void widenByOnePoint();

  int mMinimum = 0;
  int mMaximum = 0;
  int mXAnchor = 0;
  int mYAnchor = 0;
  int mRestorePos = 0;
  bool mMinimized = false;
  // A press that began a drag; a contextual click begins none.
  bool mDragging = false;
  // The cursor in force when the pointer entered the bar (none: no application-wide cursor).
  std::optional<Qt::CursorShape> mOldCursor;
};
