#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <vector>

class QParallelAnimationGroup;
class QPropertyAnimation;

// Fades, moves and resizes windows and controls together over one duration. The caller collects
// targets with FadeIn, FadeOut, Move and Resize and then calls StartAnimation once. When the
// animation ends, the final position and size of every moved or resized control become its
// geometry in its layout, all targets are forgotten and AnimationFinished is raised; the object can
// then be used again.
//
// A fade-out ends with the target hidden and its opacity as before; a fade-in shows the target
// first. Controls fade through an opacity effect, windows through their window opacity (which
// some window systems ignore; the timing and the hiding hold everywhere).
//
// Made through create(): while it runs the object holds itself, so it lives until the end even
// when its owner (a window being closed) lets it go.
class TTsCocoaAnimation : public QObject, public std::enable_shared_from_this<TTsCocoaAnimation>
{
  Q_OBJECT

public:
  // Handed to the easing of every property animation.
  enum class Curve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

  // In Move and Resize: the coordinate or size keeps its current value.
  static constexpr int kKeepPosition = -65535;
  static constexpr int kKeepSize = -1;

  static std::shared_ptr<TTsCocoaAnimation> create();
  ~TTsCocoaAnimation() override;

  void FadeIn(QWidget* target) { Fade(target, true); }
  void FadeOut(QWidget* target) { Fade(target, false); }
  // Left and top of a control in its parent, or of a window's content on the screen.
  void Move(QWidget* target, int left, int top) { MoveOrResizeView(target, left, top, kKeepSize, kKeepSize); }
  // Width and height of a control, or of a window's content; the top edge stays.
  void Resize(QWidget* target, int width, int height)
  {
    MoveOrResizeView(target, kKeepPosition, kKeepPosition, width, height);
  }

  // Animates everything collected. While an animation runs, a further start is ignored. Blocking,
  // it returns when the animation has ended (the event loop runs meanwhile); otherwise at once.
  // Progress marks (fractions of the duration) raise AnimationReachedProgressMark when passed.
  void StartAnimation(double seconds, Curve curve, bool blocking, const QList<double>& progressMarks = {});
  // Ends a running animation where it stands; AnimationFinished(true) follows.
  void StopAnimation();
  bool isRunning() const { return mRunning; }

  // For the caller's own use.
  QVariant Tag;

signals:
  // stopped: the animation was stopped before its end.
  void AnimationFinished(bool stopped);
  void AnimationReachedProgressMark(float progress);

private:
  struct Frame
  {
    int x = kKeepPosition;
    int y = kKeepPosition;
    int width = kKeepSize;
    int height = kKeepSize;
  };
  struct MovedItem
  {
    QPointer<QWidget> target;
    Frame frame;
  };
  struct FadedItem
  {
    QPointer<QWidget> target;
    bool fadeIn = false;
    double opacityBefore = 1.0;
  };

  TTsCocoaAnimation() = default;

  void Fade(QWidget* target, bool fadeIn);
  void MoveOrResizeView(QWidget* target, int x, int y, int width, int height);
  MovedItem* movedItem(const QWidget* target);
  void pinFadedControlsOfResizedWindows();

  void addAnimation(QPropertyAnimation* animation, Curve curve);
  void addFade(FadedItem& item, Curve curve);
  void addMove(const MovedItem& item, Curve curve);
  void reachProgress(double progress);

  void animationFinished(bool stopped);
  void finishFades(bool stopped);
  void updateControlProperties();
  void reset();

  std::vector<FadedItem> mFadedItems;
  std::vector<MovedItem> mMoveResizedItems;
  QPointer<QParallelAnimationGroup> mGroup;
  int mDurationMs = 0;
  std::vector<double> mPendingMarks;
  bool mRunning = false;
  std::shared_ptr<TTsCocoaAnimation> mSelfRef;
};
