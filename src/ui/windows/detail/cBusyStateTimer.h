#pragma once

#include <QTimer>

class IF_BusyStateDisplayerControl;

// Shows its indicator while a list's query runs: each tick shows the indicator when it is hidden;
// Close hides it, puts its text back and stops. The owner sets the period (50 ms) and starts it.
class cBusyStateTimer : public QTimer
{
  Q_OBJECT

public:
  explicit cBusyStateTimer(IF_BusyStateDisplayerControl* indicator, QObject* parent = nullptr);

  void Close();
  void SetDisplayString(const QString& text);

private:
  void Event_Action();

  IF_BusyStateDisplayerControl* mBusyStateDisplayerControl;
};
