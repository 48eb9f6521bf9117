#pragma once

#include <QList>
#include <QObject>

class QWidget;

// The open windows of the program from front to back, and a number per window that names it for
// its life. Qt keeps no stacking order of its own, so the list follows the windows as they are
// shown, activated or brought to the front. A window is open while it is visible; popups, tool
// tips and splash screens are no windows here.
class WindowList : public QObject
{
  Q_OBJECT

public:
  // The one list; it starts watching the windows on first use.
  static WindowList& instance();

  // The open windows, frontmost first.
  QList<QWidget*> Windows() const;
  QWidget* Frontmost() const;
  // The number that names the window, the same for its whole life, never reused.
  qint64 Handle(QWidget* window);
  // Puts the window at the front of the order.
  void MarkFrontmost(QWidget* window);

  static bool IsListable(const QWidget* widget);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  WindowList();

  quint64 mOrder = 0;
  qint64 mLastHandle = 0;
};
