#pragma once

#include "ui/controls/BufferedCanvas.h"
#include "ui/kit/IListBox.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <memory>

// A column header bar over a list box: it shows the titles, sorts the list box on a click
// (reversing the direction on its sort column) and resizes a column when the divider to its
// right is dragged. Widths and sort state are read from the list box at every use.
class iTunesStyleListHeader : public BufferedCanvas
{
  Q_OBJECT

public:
  explicit iTunesStyleListHeader(QWidget* parent = nullptr);
  ~iTunesStyleListHeader() override;

  virtual void PairWith(const std::shared_ptr<IListBox>& list);
  virtual QString Header(qint64 column) const;
  virtual void setHeader(qint64 column, const QString& text);
  virtual void registerHeaders();
  virtual void Draw(QPainter& g);
  virtual void registerHeaders(const QStringList& titles);

  // The titles' font; the system's small control font unless set.
  QFont titleFont;

  // Column under x: the column k with L(k) <= x < L(k) + width(k), passing over columns of width
  // 0 to the left; -1 outside the columns.
  qint64 headerAtX(qint64 x) const;
  // The x of the divider after column n.
  qint64 ColumnLeft(qint64 n) const;
  bool resizing() const { return mResizing; }

  // The framework's mouse events, reachable for tests as the pointer would drive them.
  bool MouseDown(qint64 x, qint64 y);
  void MouseUp(qint64 x, qint64 y);
  void MouseDrag(qint64 x, qint64 y);
  void MouseMove(qint64 x, qint64 y);
  void MouseExit();

Q_SIGNALS:
  void Open();
  void evAfterMouseUp();

protected:
  // Whether the header's window is the active one.
  virtual bool Active() const { return isActiveWindow(); }

  void CanvasOpen() override;
  void Paint(QPainter& g) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  qint64 columnWidth(qint64 column) const;
  qint64 totalWidth() const;
  void gradient(QPainter& g, qint64 x, qint64 y, qint64 w, qint64 h, QColor c1, QColor c2, QColor c3);
  void gDrawHeaderBar(QPainter& g);
  void gDrawSelected(QPainter& g);
  void gDrawDividers(QPainter& g);
  void gDrawTitles(QPainter& g);
  void gDrawBorder(QPainter& g);

  std::shared_ptr<IListBox> target;
  QStringList mHeader;
  qint64 downonHeader = 0;
  qint64 mouseDownX = 0;
  bool mResizing = false;
  bool mPressTaken = false;
};
