#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

// A timer of the main thread whose firing calls a handler, or raises Action when none is set.
// Mode Off stops it, Single fires once after Period and then turns Off, Multiple fires every
// Period. setMode may be called from any thread: off the timer's own thread the change is
// queued to it, so a worker can start a timer of the main thread. The handler may replace
// itself, stop the timer or hand it to deleteLater while it runs.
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
  bool hasActionHandler() const { return bool(mHandler); }

  // Binds the handler to a method of its owner without keeping the owner alive: once the owner
  // is gone (a QObject deleted, or the last shared_ptr released) the timer fires without effect.
  template <class Owner>
  void setAction(Owner* owner, void (Owner::*method)(DelegatingTimer&))
  {
    static_assert(std::is_base_of_v<QObject, Owner>, "a plain object is bound through a weak_ptr");
    QPointer<Owner> guard(owner);
    mHandler = [guard, method](DelegatingTimer& timer) {
      if (Owner* alive = guard.data())
        (alive->*method)(timer);
    };
  }
  template <class Owner>
  void setAction(std::weak_ptr<Owner> owner, void (Owner::*method)(DelegatingTimer&))
  {
    mHandler = [owner = std::move(owner), method](DelegatingTimer& timer) {
      if (const std::shared_ptr<Owner> alive = owner.lock())
        (alive.get()->*method)(timer);
    };
  }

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
