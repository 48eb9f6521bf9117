#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// A timer of the main thread whose firing calls a handler, or raises Action when none is set.
// Mode Off stops it, Single fires once after Period and then turns Off, Multiple fires every
// Period. setMode may be called from any thread: off the timer's own thread the change is
// queued to it, so a worker can start a timer of the main thread.
class DelegatingTimer : public QObject
{
  Q_OBJECT
public:
  enum Mode { Off = 0, Single = 1, Multiple = 2 };
  using Handler = std::function<void(DelegatingTimer&)>;

  explicit DelegatingTimer(QObject* parent = nullptr);

  int Period() const { return mTimer.interval(); }
  void setPeriod(int milliseconds);
  Mode mode() const { return mMode; }
  void setMode(Mode mode);
  void setActionHandler(Handler handler) { mHandler = std::move(handler); }

Q_SIGNALS:
  void Action(DelegatingTimer* timer);

protected:
  // Fires now, on the timer's thread, as a Single firing would.
  void FireNow();

private:
  void applyMode(Mode mode);
  void fire();

  QTimer mTimer;
  Mode mMode = Off;
  Handler mHandler;
};
