#pragma once

#include <QLayout>
#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

// The edges of its parent to which a control is locked.
struct Locks
{
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;

  // From the letters L, T, R and B of the layout tables; "none" or an empty text locks nothing.
  static Locks fromLetters(const QString& letters);
  bool operator==(const Locks&) const = default;
};

// Places each control at its design rectangle and follows its locked edges when the container
// is resized: locked on one side it keeps its distance to that side and its size; locked on both
// it keeps both distances and stretches; locked on neither it keeps its place relative to the
// middle (it moves by half the change). Sizes never go below 0.
//
// Rectangles are given as in the layout tables, in window coordinates and design units;
// designOrigin is where the container itself lies in the window at design time (0, 0 for the
// window's content area). One design unit is designUnit() pixels of the container's font
// (DesignUnit), so a window drawn for one font keeps its proportions under a larger one. A control is never placed
// lower than its minimumSizeHint() height, so that no text is cut: it grows away from its locked
// edge (down when locked to the top, up when locked to the bottom only, both ways when to neither).
// The layout's minimum size is the smallest container in which every shown control keeps its
// minimum size and stays inside: a window restored from an earlier size goes no smaller.
class AnchorLayout : public QLayout
{
  Q_OBJECT

public:
  AnchorLayout(QWidget* container, QSize designSize, QPoint designOrigin = QPoint(0, 0));
  // A container whose place in the window falls between design units (a tab page, where the
  // style puts it): its controls' edges are rounded in window coordinates, so that they line up
  // with the controls outside the container.
  AnchorLayout(QWidget* container, const QRectF& designRect);
  ~AnchorLayout() override;

  void addWidget(QWidget* control, const QRect& designRect, Locks locks);
  void addWidget(QWidget* control, int left, int top, int width, int height, const QString& lockLetters);

  // Where a control of the design rectangle (relative to its container) stands when the
  // container has the actual size instead of the design size; all in pixels.
  static QRect place(const QRect& designRect, Locks locks, QSize designSize, QSize actualSize);

  // Pixels per design unit of the container's font (DesignUnit::of: 1.0 for the tests' font).
  qreal designUnit() const;
  // A design length or size in pixels of the container's font.
  int pixels(qreal designLength) const;
  QSize pixels(QSize designSize) const;

  // In design units; the size hint is this size in pixels.
  QSize designSize() const { return mDesignSize.toSize(); }
  void setDesignSize(QSize designSize);

  // Moves or resizes a control from code, as assigning its Left, Top, Width or Height does: when
  // an AnchorLayout places the control, the new rectangle becomes its design rectangle, so that
  // later layout passes keep it and follow the locks from there. Otherwise it only sets the
  // geometry.
  static void setControlGeometry(QWidget* control, const QRect& rect);
  // Gives a control that an AnchorLayout places a new design rectangle (design units, relative
  // to its container), placed at once by the locks for the container's present size; exact
  // also where a smaller container has cut a size to 0.
  static void setDesignRect(QWidget* control, const QRect& designRect);
  // The locks of a control that an AnchorLayout places; none for any other control.
  static std::optional<Locks> locksOf(const QWidget* control);

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

private:
  struct Entry
  {
    QLayoutItem* item;
    QRectF design;  // relative to the container, in design units
    Locks locks;
  };

  // A design rectangle relative to the container in pixels relative to it.
  QRect pixels(const QRectF& designRect) const;
  // Where a design position relative to the container lies in pixels of the window's grid.
  int edge(qreal designOrigin, qreal designPosition) const;

  static AnchorLayout* placing(const QWidget* control);
  Entry* entryOf(const QWidget* control);

  QSizeF mDesignSize;
  QPointF mDesignOrigin;
  std::vector<Entry> mEntries;
};
