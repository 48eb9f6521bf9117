#include "foundation/ModalLoops.h"

#include <QCoreApplication>
#include <QThread>

namespace {
bool onMainThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

ModalLoops::ModalLoops()
{
  // The settling call runs in the main thread's event loop, whoever asked first.
  if (const QCoreApplication* app = QCoreApplication::instance())
    moveToThread(app->thread());
}

ModalLoops& ModalLoops::instance()
{
  static ModalLoops loops;
  return loops;
}

int ModalLoops::openCount() { return instance().mOpen; }

void ModalLoops::whenNoneOpen(QObject* context, std::function<void()> action)
{
  Q_ASSERT(context);
  if (noneOpen()) {
    action();
    return;
  }
  connect(&instance(), &ModalLoops::allClosed, context, std::move(action), Qt::SingleShotConnection);
}

void ModalLoops::RunUntil(const std::function<bool()>& done)
{
  const Scope counted;
  while (!done())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ModalLoops::Turn()
{
  const Scope counted;
  QCoreApplication::processEvents();
}

ModalLoops::Scope::Scope() : mCounted(onMainThread())
{
  if (mCounted)
    instance().opened();
}

ModalLoops::Scope::~Scope()
{
  if (mCounted)
    instance().closed();
}

void ModalLoops::opened() { ++mOpen; }

void ModalLoops::closed()
{
  if (--mOpen > 0 || mSettlePosted)
    return;
  // The count drops inside the closing loop's caller, before the code after the loop has run;
  // the receivers must see the state that code leaves, so they hear of it from the event loop.
  mSettlePosted = true;
  QMetaObject::invokeMethod(this, &ModalLoops::settle, Qt::QueuedConnection);
}

void ModalLoops::settle()
{
  mSettlePosted = false;
  if (mOpen == 0)
    emit allClosed();
}
