#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class DWToolbar;

// Slides a toolbar up by its height (out of sight) or down again over a quarter of a second,
// moving the window's other controls with it step by step. Positions depend only on the ticks
// (1/60 s) gone since the start, so the timer's rate changes nothing but smoothness. A slide
// started while another runs carries on from where the bar stands towards the same absolute
// ends: shown at the top it had before it was first hidden, hidden one height above.
class DWToolbarMover : public QObject
{
  Q_OBJECT

public:
  // The slide's duration in ticks.
  static constexpr double kTotalTime = 15;

  explicit DWToolbarMover(DWToolbar* toolbar);

  void SlideUp();
  void SlideDown();
  // One step; the timer calls it until the slide has ended.
  void Action();
  bool isRunning() const { return mTimer.isActive(); }

  // The tick counter the slide reads; tests set their own.
  void setTickCount(std::function<double()> ticks) { mTicks = std::move(ticks); }
  // Ticks since the program started.
  static double Ticks();

private:
  void start(bool up);
  int LinearInterpolate(int from, int to) const;

  DWToolbar* Caller;
  QTimer mTimer;
  std::function<double()> mTicks = &DWToolbarMover::Ticks;
  int StartH = 0;
  int EndH = 0;
  // Where the bar stood when the slide (or the slide it interrupted) began.
  int oldH = 0;
  int k = 0;
  int lastk = 0;
  double StartTime = 0;
  // The bar's top while it is shown.
  int mShownTop = 0;
};
