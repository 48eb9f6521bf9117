#pragma once

#include <QShowEvent>

// Gives a control the framework's Open event: Event_Open runs once, when the control is first
// shown, that is when its window opens: after the window's layout has placed the control and
// before its first paint. Windows configure a control in its Open signal, which Event_Open raises.
template <class Base>
class OpenedOnFirstShow : public Base
{
public:
  using Base::Base;

  bool isOpen() const { return mOpen; }

protected:
  virtual void Event_Open() = 0;

  void showEvent(QShowEvent* event) override
  {
    Base::showEvent(event);
    if (mOpen)
      return;
    mOpen = true;
    Event_Open();
  }

private:
  bool mOpen = false;
};
