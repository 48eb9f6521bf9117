#pragma once

#include "foundation/IF_winProgress.h"

#include <QDialog>
#include <QPointer>

class AnchorLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of long operations: a bar, a message line and an optional abort button.
// Small (the bar alone) until the first update or an abortable start, then big. Floats above the
// document windows; winSheetProgress shows the same on a parent window. The caller owns it.
class winProgress : public QDialog, public IF_winProgress
{
  Q_OBJECT

public:
  static constexpr int kWidth = 321;
  static constexpr int kSmallHeight = 40;
  static constexpr int kBigHeight = 120;
  // The bar's maximum for a negative maximum: its width.
  static constexpr int kBarWidth = 280;

  explicit winProgress(QWidget* parent = nullptr);
  ~winProgress() override;

  void Init(const QString& message, qint64 maximum, bool abortable, QWidget* parent,
            IF_Abortable* abortObject) override;
  void Update(qint64 value, const QString& message) override;
  void SetBig() override;
  void HandleNotification(const cNotification&) override {}
  void Close() override;
  bool didUserAbort() const override { return mAborted; }

  // For work done on the main thread between updates (set before Init): the window is modal to
  // the application and each update lets it take its events, so that its abort button is heard.
  void setAnswersBetweenUpdates(bool answers) { mAnswersBetweenUpdates = answers; }

  bool IsBig() const { return mIsBig; }
  bool IsClosed() const { return mClosed; }
  qint64 Maximum() const { return mMaximum; }
  qint64 Value() const { return mValue; }

  QProgressBar* Bar = nullptr;
  QLabel* ST_Message = nullptr;
  QPushButton* PB_Abort = nullptr;

protected:
  // The abort button, or Escape while it is shown: asks, then stops the work. The worker holds
  // while the question stands; the question goes with this window, and one answered after the
  // window closed answers nothing.
  void PB_Abort_Action();
  // Stops the worker and remembers the abort; the floating window hides first, the sheet last.
  virtual void Aborted();
  void StopWorker();
  void reject() override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void ShowBar();
  // The worker given to Init, while it exists: one that is an object is asked whether it still is.
  IF_Abortable* Worker() const;
  // Tells the worker whether the abort question stands.
  void HoldWorker(bool standing);

  AnchorLayout* mLayout = nullptr;
  IF_Abortable* mAbortable = nullptr;
  QPointer<QObject> mAbortableObject;
  bool mAbortableIsObject = false;
  // The abort question stands, and the worker was told so.
  bool mAsking = false;
  // Closed while the question stood, by one that deletes it on close: deleted once the question
  // has returned, not under it.
  bool mDeleteAfterQuestion = false;
  qint64 mMaximum = 100;
  qint64 mValue = 0;
  bool mIsBig = false;
  bool mAborted = false;
  bool mClosed = false;
  bool mListed = false;
  bool mAnswersBetweenUpdates = false;
};
