/*
 * Draws one month as a leaf of fixed design units and turns clicks on it into a new date. iddate
 * drives everything: Open sets it to now, Paint derives the month and the DatesMtx grid from it,
 * and MouseDown looks the clicked day up in that grid, so a click relies on a paint since the last
 * month change. The arrows go through page, which moves iddate and schedules that paint.
 * paintEvent and mousePressEvent use the same font unit, so drawing and clicks agree.
 */
#include "ui/controls/CalBlock.h"

#include "platform/gui/DesignUnit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>

CalBlock::CalBlock(QWidget* parent) : OpenedOnFirstShow<QWidget>(parent)
{
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CalBlock::Open()
{
  iddate = QDateTime::currentDateTime();
  Monthnames = QStringLiteral("January,February,March,April,May,June,July,August,September,October,November,December")
                 .split(QLatin1Char(','));
  // The flag must be set before the control opens, else the caller's colours are overwritten here.
  if (UseCustomColors)
    return;
  titlecolor = QColor(0x00, 0x00, 0x00);
  topbar = QColor(0xFF, 0x99, 0x33);
  bottomback = QColor(0xEE, 0xEE, 0xCC);
  wendcolor = QColor(0xFF, 0xCC, 0x99);
  breaklines = QColor(0x99, 0x99, 0x99);
  borderlines = QColor(0x00, 0x00, 0x00);
  axarrows = QColor(0x00, 0x99, 0x00);
}

int CalBlock::DaysInMonth(int year, int month)
{
  switch (month) {
  case 4:
  case 6:
  case 9:
  case 11:
    return 30;
  case 2:
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
  default:
    return 31;
  }
}

void CalBlock::Paint(QPainter& g)
{
  if (!iddate.isValid())
    return;
  const QDate date = iddate.date();
  monthnum = date.month();
  yearnum = date.year();
  g.setRenderHint(QPainter::Antialiasing, false);
  g.fillRect(0, 0, kWidth, kHeight, bottomback);
  // The weekend tint starts at the top edge, so the title bar has to be filled after it.
  g.fillRect(0, 0, 35, kHeight, wendcolor);
  g.fillRect(135, 0, 35, kHeight, wendcolor);
  g.setPen(breaklines);
  for (const int y : {39, 59, 79, 99, 119})
    g.drawLine(0, y, kWidth, y);
  g.fillRect(0, 0, kWidth, kTitleHeight, topbar);
  g.setPen(borderlines);
  g.setBrush(Qt::NoBrush);
  g.drawRect(0, 0, kWidth - 1, kTitleHeight - 1);
  g.drawRect(0, 0, kWidth - 1, kHeight - 1);
  g.setPen(Qt::NoPen);
  g.setBrush(axarrows);
  g.drawPolygon(QPolygon({QPoint(5, 10), QPoint(12, 4), QPoint(12, 16)}));
  g.drawPolygon(QPolygon({QPoint(165, 10), QPoint(159, 4), QPoint(159, 16)}));

  QFont font = g.font();
  font.setPointSize(10);
  font.setBold(true);
  g.setFont(font);
  g.setPen(titlecolor);
  g.drawText(20, 14, Monthnames.value(monthnum - 1));
  g.drawText(125, 14, QString::number(yearnum));
  font.setBold(false);
  g.setFont(font);

  const int days = DaysInMonth(yearnum, monthnum);
  // The weekday of the 1st, 1 Sunday to 7 Saturday.
  const int weekday = date.dayOfWeek() % 7 + 1;
  // Steps back from the weekday of iddate's own day to that of the 1st. Wednesday 20 March 2024
  // gives 4 - 6 + 1 = -1, wrapped to 6, a Friday.
  int w = weekday - date.day() % 7 + 1;
  if (w < 1)
    w += 7;
  else if (w > 7)
    w -= 7;
  for (int d = 1; d <= days; ++d) {
    // With w = 6 the 3rd lands in column (6 + 3 - 1) % 7 = 1 and row (6 + 3 - 2) / 7 = 1.
    int c = (w + d - 1) % 7;
    if (c == 0)
      c = 7;
    const int r = (w + d - 2) / 7;
    const QString text = d < 10 ? QStringLiteral(" %1").arg(d) : QString::number(d);
    g.drawText(20 * c - 1, 20 * r + 32, text);
  }
  for (int j = 0; j < 6; ++j)
    for (int k = 0; k < 7; ++k) {
      // The inverse of the placement above with columns from 0: for w = 6, column 5 of row 0 gives
      // day 1.
      const int day = 7 * j + k - w + 2;
      DatesMtx[k][j] = day >= 1 && day <= days ? day : 0;
    }
}

void CalBlock::page(int months)
{
  // The day is kept where the new month has it, else its last day: from 31 January to 28 February.
  const QDate first = QDate(iddate.date().year(), iddate.date().month(), 1).addMonths(months);
  const int day = std::min(iddate.date().day(), DaysInMonth(first.year(), first.month()));
  iddate.setDate(QDate(first.year(), first.month(), day));
  update();
}

void CalBlock::MouseDown(int x, int y)
{
  if (!iddate.isValid())
    return;
  if (y >= 0 && y <= kTitleHeight) {
    if (x < 15)
      page(-1);
    else if (x > 155)
      page(1);
    return;
  }
  // Outside the leaf there is no day: such a click is no choice.
  if (x < 0 || x > kWidth || y < kTitleHeight || y >= kHeight)
    return;
  int column = 0;
  // Weekend columns are wider than the 20 units of a weekday: up to 35 is Sunday, 36 to 55 Monday,
  // beyond 135 Saturday.
  if (x > 35 && x <= 135)
    column = (x - 36) / 20 + 1;
  else if (x > 135)
    column = 6;
  const int row = (y - kTitleHeight) / 20;
  // An empty cell holds 0 and keeps the date. The leaf does not mark the chosen day, so no repaint
  // is needed.
  if (const int day = DatesMtx[column][row]; day != 0)
    iddate.setDate(QDate(iddate.date().year(), iddate.date().month(), day));
  emit DateMade();
}

void CalBlock::paintEvent(QPaintEvent*)
{
  // The leaf is drawn and clicked in design units, so that it grows with the font as its place
  // in the layout table does.
  QPainter g(this);
  const qreal unit = DesignUnit::of(font());
  g.scale(unit, unit);
  Paint(g);
}

void CalBlock::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = (event->position() / DesignUnit::of(font())).toPoint();
  MouseDown(at.x(), at.y());
  // Not taken over: no drag or release follows for this click.
  event->ignore();
}
