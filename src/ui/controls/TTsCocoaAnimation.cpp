#include "ui/controls/TTsCocoaAnimation.h"

#include "foundation/ModalLoops.h"
#include "ui/controls/AnchorLayout.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVariantAnimation>

#include <algorithm>

namespace {
QEasingCurve easingOf(TTsCocoaAnimation::Curve curve)
{
  switch (curve) {
  case TTsCocoaAnimation::Curve::EaseIn:
    return QEasingCurve::InQuad;
  case TTsCocoaAnimation::Curve::EaseOut:
    return QEasingCurve::OutQuad;
  case TTsCocoaAnimation::Curve::Linear:
    return QEasingCurve::Linear;
  case TTsCocoaAnimation::Curve::EaseInOut:
    break;
  }
  return QEasingCurve::InOutQuad;
}
}  // namespace

std::shared_ptr<TTsCocoaAnimation> TTsCocoaAnimation::create()
{
  return std::shared_ptr<TTsCocoaAnimation>(new TTsCocoaAnimation);
}

TTsCocoaAnimation::~TTsCocoaAnimation()
{
  // Only reached while running when the application itself goes down: leave no target half faded.
  if (!mRunning)
    return;
  if (mGroup) {
    mGroup->disconnect(this);
    mGroup->stop();
  }
  finishFades(true);
}

void TTsCocoaAnimation::Fade(QWidget* target, bool fadeIn)
{
  if (!target)
    return;
  for (FadedItem& item : mFadedItems) {
    if (item.target == target) {
      item.fadeIn = fadeIn;
      return;
    }
  }
  mFadedItems.push_back({target, fadeIn});
}

TTsCocoaAnimation::MovedItem* TTsCocoaAnimation::movedItem(const QWidget* target)
{
  for (MovedItem& item : mMoveResizedItems)
    if (item.target == target)
      return &item;
  return nullptr;
}

// Move and Resize of the same target make one entry; each call changes only what it gives.
void TTsCocoaAnimation::MoveOrResizeView(QWidget* target, int x, int y, int width, int height)
{
  if (!target)
    return;
  MovedItem* item = movedItem(target);
  if (!item) {
    mMoveResizedItems.push_back({target, Frame()});
    item = &mMoveResizedItems.back();
  }
  if (x != kKeepPosition)
    item->frame.x = x;
  if (y != kKeepPosition)
    item->frame.y = y;
  if (width >= 0)
    item->frame.width = width;
  if (height >= 0)
    item->frame.height = height;
}

// A window that changes its height would let its layout move the controls locked to its bottom;
// a faded control of such a window gets an entry that holds it where it stands.
void TTsCocoaAnimation::pinFadedControlsOfResizedWindows()
{
  std::vector<const QWidget*> resizedWindows;
  for (const MovedItem& item : mMoveResizedItems)
    if (item.target && item.target->isWindow() && item.frame.height != item.target->height())
      resizedWindows.push_back(item.target);
  for (const FadedItem& item : mFadedItems) {
    if (!item.target || item.target->isWindow())
      continue;
    if (std::find(resizedWindows.begin(), resizedWindows.end(), item.target->window()) != resizedWindows.end())
      MoveOrResizeView(item.target, kKeepPosition, kKeepPosition, kKeepSize, kKeepSize);
  }
}

void TTsCocoaAnimation::StartAnimation(double seconds, Curve curve, bool blocking, const QList<double>& progressMarks)
{
  if (mRunning)
    return;
  pinFadedControlsOfResizedWindows();

  mGroup = new QParallelAnimationGroup(this);
  // The clock gives the run its duration, also without targets, and passes the progress marks.
  mDurationMs = std::max(0, qRound(seconds * 1000));
  auto* clock = new QVariantAnimation(mGroup);
  clock->setStartValue(0.0);
  clock->setEndValue(1.0);
  clock->setDuration(mDurationMs);
  mGroup->addAnimation(clock);
  mPendingMarks.assign(progressMarks.begin(), progressMarks.end());
  std::stable_sort(mPendingMarks.begin(), mPendingMarks.end());
  connect(clock, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { reachProgress(value.toDouble()); });

  // Windows first, so that a control pinned in a resized window is set after its window's layout.
  for (const bool windows : {true, false}) {
    for (FadedItem& item : mFadedItems)
      if (item.target && item.target->isWindow() == windows)
        addFade(item, curve);
    for (const MovedItem& item : mMoveResizedItems)
      if (item.target && item.target->isWindow() == windows)
        addMove(item, curve);
  }

  connect(mGroup, &QAbstractAnimation::finished, this, [this] { animationFinished(false); });
  mRunning = true;
  mSelfRef = shared_from_this();
  mGroup->start(QAbstractAnimation::DeleteWhenStopped);
  if (!blocking || !mRunning)
    return;
  const auto keepAlive = shared_from_this();
  QEventLoop loop;
  connect(this, &TTsCocoaAnimation::AnimationFinished, &loop, &QEventLoop::quit);
  const ModalLoops::Scope counted;
  loop.exec();
}

void TTsCocoaAnimation::addAnimation(QPropertyAnimation* animation, Curve curve)
{
  animation->setDuration(mDurationMs);
  animation->setEasingCurve(easingOf(curve));
  mGroup->addAnimation(animation);
  // A target closed and deleted meanwhile leaves the run; the others go on to the end.
  connect(animation->targetObject(), &QObject::destroyed, animation, [group = mGroup, animation] {
    if (group)
      group->removeAnimation(animation);
    animation->deleteLater();
  });
}

void TTsCocoaAnimation::addFade(FadedItem& item, Curve curve)
{
  QWidget* target = item.target;
  const double to = item.fadeIn ? 1.0 : 0.0;
  if (target->isWindow()) {
    item.opacityBefore = target->windowOpacity();
    if (item.fadeIn && !target->isVisible()) {
      target->setWindowOpacity(0.0);
      target->show();
    }
    auto* animation = new QPropertyAnimation(target, "windowOpacity");
    animation->setStartValue(target->windowOpacity());
    animation->setEndValue(to);
    addAnimation(animation, curve);
    return;
  }
  auto* effect = new QGraphicsOpacityEffect(target);
  effect->setOpacity(1.0 - to);
  target->setGraphicsEffect(effect);
  if (item.fadeIn)
    target->show();
  auto* animation = new QPropertyAnimation(effect, "opacity");
  animation->setStartValue(1.0 - to);
  animation->setEndValue(to);
  addAnimation(animation, curve);
}

void TTsCocoaAnimation::addMove(const MovedItem& item, Curve curve)
{
  QWidget* target = item.target;
  const QRect start = target->geometry();
  QRect end = start;
  if (item.frame.x != kKeepPosition)
    end.moveLeft(item.frame.x);
  if (item.frame.y != kKeepPosition)
    end.moveTop(item.frame.y);
  if (item.frame.width >= 0)
    end.setWidth(item.frame.width);
  if (item.frame.height >= 0)
    end.setHeight(item.frame.height);
  auto* animation = new QPropertyAnimation(target, "geometry");
  animation->setStartValue(start);
  animation->setEndValue(end);
  addAnimation(animation, curve);
}

void TTsCocoaAnimation::reachProgress(double progress)
{
  while (mRunning && !mPendingMarks.empty() && progress >= mPendingMarks.front()) {
    const double mark = mPendingMarks.front();
    mPendingMarks.erase(mPendingMarks.begin());
    emit AnimationReachedProgressMark(static_cast<float>(mark));
  }
}

void TTsCocoaAnimation::StopAnimation()
{
  if (!mRunning)
    return;
  if (mGroup) {
    mGroup->disconnect(this);
    mGroup->stop();
  }
  animationFinished(true);
}

void TTsCocoaAnimation::animationFinished(bool stopped)
{
  if (!mRunning)
    return;
  mRunning = false;
  finishFades(stopped);
  updateControlProperties();
  reset();
  emit AnimationFinished(stopped);
}

// A finished fade-out hides its target; opacity and effects go back to what they were, so that
// showing the target again shows it whole. A stopped fade leaves the target's visibility alone.
void TTsCocoaAnimation::finishFades(bool stopped)
{
  for (const FadedItem& item : mFadedItems) {
    QWidget* target = item.target;
    if (!target)
      continue;
    if (!stopped && !item.fadeIn)
      target->hide();
    if (target->isWindow())
      target->setWindowOpacity(item.fadeIn ? 1.0 : item.opacityBefore);
    else
      target->setGraphicsEffect(nullptr);
  }
}

// The controls keep where the animation left them, also in their layout.
void TTsCocoaAnimation::updateControlProperties()
{
  for (const MovedItem& item : mMoveResizedItems)
    if (item.target && !item.target->isWindow())
      AnchorLayout::setControlGeometry(item.target, item.target->geometry());
}

void TTsCocoaAnimation::reset()
{
  mFadedItems.clear();
  mMoveResizedItems.clear();
  mPendingMarks.clear();
  // The group deletes itself, being stopped; this may run inside its finished signal.
  mGroup = nullptr;
  // Let go of ourselves only after the signal that brought us here has returned.
  if (mSelfRef)
    QMetaObject::invokeMethod(
      QCoreApplication::instance(), [keep = std::move(mSelfRef)] {}, Qt::QueuedConnection);
}
