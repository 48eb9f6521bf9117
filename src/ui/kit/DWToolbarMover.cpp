/*
 * Runs the timed slide: each timer step works out the bar's top from the ticks gone by and moves
 * the window's other controls by the change since the step before, so that bar and controls stay
 * together.
 */
#include "ui/kit/DWToolbarMover.h"

#include "ui/kit/DWToolbar.h"

#include <QElapsedTimer>

#include <cmath>

namespace {
// Steps come this often; a busy loop of timer events would add nothing the ticks could show.
constexpr int kStepMs = 10;
}  // namespace

DWToolbarMover::DWToolbarMover(DWToolbar* toolbar) : Caller(toolbar)
{
  mTimer.setInterval(kStepMs);
  connect(&mTimer, &QTimer::timeout, this, &DWToolbarMover::Action);
}

double DWToolbarMover::Ticks()
{
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return std::floor(clock.elapsed() * 60.0 / 1000.0);
}

void DWToolbarMover::SlideUp() { start(true); }

void DWToolbarMover::SlideDown() { start(false); }

void DWToolbarMover::start(bool up)
{
  const int top = Caller->y();
  const int height = Caller->height();
  if (!isRunning()) {
    oldH = top;
    mShownTop = up ? top : top + height;
  }
  StartTime = mTicks();
  StartH = top;
  EndH = up ? mShownTop - height : mShownTop;
  lastk = StartH;
  mTimer.start();
}

int DWToolbarMover::LinearInterpolate(int from, int to) const
{
  const double elapsed = mTicks() - StartTime;
  return int(std::floor(from + (to - from) * (elapsed / kTotalTime)));
}

void DWToolbarMover::Action()
{
  k = LinearInterpolate(StartH, EndH);
  Caller->setTop(k);
  Caller->MoveAllControlsTop(k - lastk);
  lastk = k;
  // The test is strict, so the last step may lie past the end: sliding from 0 to -30, 18 ticks
  // give k = -36, and the lines below put the bar at -30 and move the controls back by 6.
  if (mTicks() > StartTime + kTotalTime) {
    mTimer.stop();
    k = EndH;
    Caller->setTop(k);
    Caller->MoveAllControlsTop(k - lastk);
    lastk = k;
    Caller->TriggerResizedEvent(Caller->y() - oldH);
  }
}
