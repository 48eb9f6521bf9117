#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QColor>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <array>

class QPainter;

// One leaf of a month calendar drawn in fixed pixel positions: a title bar with the month, the
// year and two paging arrows, and below it the days in seven weekday columns (Sunday first, the
// weekend tinted) and up to six week rows. A click on a day makes it the day of iddate and raises
// DateMade. Nothing is cached between paints: DatesMtx is the grid of the last paint.
class CalBlock : public OpenedOnFirstShow<QWidget>
{
  Q_OBJECT

public:
  static constexpr int kWidth = 170;
  static constexpr int kHeight = 140;
  static constexpr int kTitleHeight = 20;

  explicit CalBlock(QWidget* parent = nullptr);

  // What the framework's Open event does: today, the English month names and, unless
  // UseCustomColors, the default colours. Runs by itself when the control is first shown.
  void Open();
  // Draws the leaf and rebuilds DatesMtx.
  void Paint(QPainter& g);
  // A click at the point of the control.
  void MouseDown(int x, int y);

  // The days of a month of the Gregorian calendar.
  static int DaysInMonth(int year, int month);

  int monthnum = 0;
  int yearnum = 0;
  QColor titlecolor = Qt::black;
  QColor topbar = Qt::black;
  QColor bottomback = Qt::black;
  QColor wendcolor = Qt::black;
  QColor breaklines = Qt::black;
  QColor borderlines = Qt::black;
  QColor axarrows = Qt::black;
  // Its month is the month shown, its day the day last clicked; invalid until Open.
  QDateTime iddate;
  QStringList Monthnames = QStringList(12, QString());
  // [column 0..6, Sunday first][week row 0..5]: the day shown in the cell, 0 for none.
  std::array<std::array<int, 6>, 7> DatesMtx{};
  bool UseCustomColors = false;

signals:
  void DateMade();

protected:
  void Event_Open() override { Open(); }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  void page(int months);
};
