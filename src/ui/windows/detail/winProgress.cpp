#include "ui/windows/detail/winProgress.h"

#include "foundation/IF_Abortable.h"
#include "foundation/UIStuff.h"
#include "platform/gui/WindowExtensions.h"
#include "ui/controls/AnchorLayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <climits>
#include <cmath>

winProgress::winProgress(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("winProgress"));
  setWindowTitle(QString());
  mLayout = new AnchorLayout(this, QSize(kWidth, kSmallHeight));
  Bar = new QProgressBar(this);
  Bar->setObjectName(QStringLiteral("Bar"));
  Bar->setRange(0, 100);
  Bar->setValue(0);
  Bar->setTextVisible(false);
  mLayout->addWidget(Bar, 20, 14, kBarWidth, 17, QStringLiteral("LTR"));
  ST_Message = new QLabel(this);
  ST_Message->setObjectName(QStringLiteral("ST_Message"));
  ST_Message->setTextFormat(Qt::PlainText);
  ST_Message->setWordWrap(true);
  ST_Message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  mLayout->addWidget(ST_Message, 20, 35, kBarWidth, 39, QStringLiteral("LT"));
  PB_Abort = new QPushButton(QStringLiteral("Abbrechen"), this);
  PB_Abort->setObjectName(QStringLiteral("PB_Abort"));
  PB_Abort->setAutoDefault(false);
  mLayout->addWidget(PB_Abort, 206, 34, 94, 21, QStringLiteral("LT"));
  connect(PB_Abort, &QPushButton::clicked, this, &winProgress::PB_Abort_Action);
  setFixedSize(mLayout->sizeHint());
}

winProgress::~winProgress()
{
  // A question that stood goes with the window: the worker goes on.
  if (mAsking)
    HoldWorker(false);
  if (mListed)
    WindowExtensions::UnregisterFromAlllWindowsMenus(this);
}

void winProgress::Init(const QString& message, qint64 maximum, bool abortable, QWidget* parent,
                       IF_Abortable* abortObject)
{
  ST_Message->setText(message);
  mIsBig = false;
  if (abortable) {
    mAbortable = abortObject;
    mAbortableObject = dynamic_cast<QObject*>(abortObject);
    mAbortableIsObject = mAbortableObject != nullptr;
    SetBig();
  }
  PB_Abort->setVisible(abortable);
  mMaximum = maximum >= 0 ? maximum : kBarWidth;
  mValue = 0;
  // The bar counts in int; a larger maximum is shown scaled.
  Bar->setRange(0, int(std::min<qint64>(mMaximum, INT_MAX)));
  ShowBar();
  if (parent && parentWidget() != parent->window())
    setParent(parent->window(), windowFlags());
  if (mAnswersBetweenUpdates)
    setWindowModality(Qt::ApplicationModal);
  show();
}

void winProgress::ShowBar()
{
  if (mMaximum <= 0)
    return;
  const qint64 shown = std::clamp<qint64>(mValue, 0, mMaximum);
  Bar->setValue(mMaximum <= INT_MAX ? int(shown) : int(double(shown) / double(mMaximum) * INT_MAX));
}

void winProgress::Update(qint64 value, const QString& message)
{
  if (mClosed)
    return;
  try {
    if (value == -1)
      value = mValue + 1;
    if (value != -2) {
      mValue = value;
      ShowBar();
    }
    if (!mIsBig)
      SetBig();
    if (!message.isEmpty())
      ST_Message->setText(message);
    else if (mMaximum > 0)
      ST_Message->setText(QStringLiteral("Erledigt: ") +
                          QString::number(std::llround(double(value) / double(mMaximum) * 100)) + QStringLiteral("%"));
    else
      // Without a known end there is no share: the count done stands in for it.
      ST_Message->setText(QStringLiteral("Erledigt: ") + QString::number(value));
    ST_Message->repaint();
    // A bar without a known end closes only when the caller closes it.
    if (mMaximum > 0 && mMaximum < value)
      Close();
    if (mAnswersBetweenUpdates && !mClosed)
      QCoreApplication::processEvents();
  } catch (...) {
    // The worker never sees a failure of its progress display.
  }
}

void winProgress::SetBig()
{
  setFixedSize(width(), mLayout->pixels(kBigHeight));
  const QRect abort = PB_Abort->geometry();
  AnchorLayout::setControlGeometry(PB_Abort, QRect(abort.x(), mLayout->pixels(kBigHeight - 21 - 20), abort.width(),
                                                   std::max(abort.height(), mLayout->pixels(21))));
  mIsBig = true;
  show();
}

void winProgress::Close()
{
  if (mClosed)
    return;
  mClosed = true;
  QDialog::close();
}

IF_Abortable* winProgress::Worker() const { return mAbortableIsObject && !mAbortableObject ? nullptr : mAbortable; }

void winProgress::HoldWorker(bool standing)
{
  mAsking = standing;
  if (IF_Abortable* worker = Worker())
    worker->AbortQuestionStands(standing);
}

void winProgress::PB_Abort_Action()
{
  if (mAsking || mClosed)
    return;
  const QPointer<winProgress> alive(this);
  HoldWorker(true);
  const bool abort =
    UIStuff::gConfirmDestruction(QStringLiteral("Soll der Vorgang wirklich abgebrochen werden?"), QString(), false,
                                 QStringLiteral("Abbrechen"), QStringLiteral("nicht abbrechen"), this);
  // The work ended meanwhile and took the window with it, or closed it: there is nothing left to
  // stop.
  if (!alive)
    return;
  if (mDeleteAfterQuestion) {
    deleteLater();
    return;
  }
  if (!abort || mClosed) {
    if (mAsking)
      HoldWorker(false);
    return;
  }
  // The worker wakes to the abort itself, never to a moment of going on.
  mAsking = false;
  Aborted();
}

void winProgress::Aborted()
{
  hide();
  StopWorker();
}

void winProgress::StopWorker()
{
  if (IF_Abortable* worker = Worker())
    worker->Abort();
  mAborted = true;
}

void winProgress::reject()
{
  // Escape means the abort button while it is shown; the window itself never goes by a key.
  if (PB_Abort->isVisible())
    PB_Abort_Action();
}

void winProgress::showEvent(QShowEvent* event)
{
  QDialog::showEvent(event);
  if (!mListed)
    mListed = WindowExtensions::registerToWindowMenuIfThere(this);
}

void winProgress::closeEvent(QCloseEvent* event)
{
  mClosed = true;
  if (mAsking) {
    if (testAttribute(Qt::WA_DeleteOnClose)) {
      setAttribute(Qt::WA_DeleteOnClose, false);
      mDeleteAfterQuestion = true;
    }
    // The abort question asks about this window's work: it ends with it, unanswered.
    for (QDialog* question : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
      if (question->isVisible())
        question->reject();
    HoldWorker(false);
  }
  if (mListed) {
    WindowExtensions::UnregisterFromAlllWindowsMenus(this);
    mListed = false;
  }
  // Not the dialog's own close, which would take it as Escape: the window simply goes.
  event->accept();
}
