#include "foundation/HttpsWaiting.h"

#include "foundation/ModalLoops.h"
#include "foundation/Task.h"
#include "foundation/TransferFailure.h"
#include "foundation/UserInterfaceService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

std::function<void(bool)>& busyIndicator()
{
  static std::function<void(bool)> indicator;
  return indicator;
}

class RequestTask : public Task
{
public:
  RequestTask(HttpsClient::Request request, QEventLoop& loop) : mRequest(std::move(request)), mLoop(loop) {}
  ~RequestTask() override { KillAndWait(); }

  HttpsResponse mResponse;
  // Finished, killed or failed: the loop has been told to end.
  bool mDone = false;

protected:
  void Run() override { mResponse = HttpsClient::perform(mRequest); }
  void Finished() override { done(); }
  void Killed() override { done(); }
  void Failed(const std::exception_ptr&) override
  {
    mResponse.curlCode = -1;
    mResponse.failure = HttpsResponse::Failure::Other;
    done();
  }

private:
  void done()
  {
    mDone = true;
    mLoop.quit();
  }

  HttpsClient::Request mRequest;
  QEventLoop& mLoop;
};

// How long a request keeps the user waiting before the wait shows, with "Abbrechen".
constexpr int kQuietMilliseconds = 500;

}  // namespace

namespace HttpsWaiting {

void setBusyIndicator(std::function<void(bool busy)> indicator) { busyIndicator() = std::move(indicator); }

QString placeOf(const QString& url) { return TransferFailure::PlaceOf(url); }

HttpsResponse perform(HttpsClient::Request request, const QString& waitTitle)
{
  if (QThread::currentThread() != QCoreApplication::instance()->thread())
    return HttpsClient::perform(request);
  const auto cancelled = std::make_shared<std::atomic<bool>>(false);
  request.progress = [cancelled, own = std::move(request.progress)](qint64 received, qint64 total) {
    return !cancelled->load() && (!own || own(received, total));
  };
  QEventLoop loop;
  RequestTask task(request, loop);
  if (busyIndicator())
    busyIndicator()(true);
  task.Start();
  {
    const ModalLoops::Scope counted;
    QTimer quiet;
    quiet.setSingleShot(true);
    QObject::connect(&quiet, &QTimer::timeout, &loop, &QEventLoop::quit);
    quiet.start(kQuietMilliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!task.mDone) {
      UserInterfaceService::ProgressRequest shown;
      shown.title = waitTitle;
      shown.text = QStringLiteral("Warte auf die Antwort von ") + placeOf(request.url) + QStringLiteral(" …");
      shown.maximum = request.totalSeconds;
      shown.cancellable = true;
      const std::unique_ptr<UserInterfaceService::Progress> progress =
        UserInterfaceService::current()->beginProgress(shown);
      QElapsedTimer waited;
      waited.start();
      QTimer tick;
      QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        progress->setValue(int(waited.elapsed() / 1000));
        if (progress->wasCancelled())
          cancelled->store(true);
      });
      tick.start(100);
      if (!task.mDone)
        loop.exec();
    }
  }
  if (busyIndicator())
    busyIndicator()(false);
  return task.mResponse;
}

}  // namespace HttpsWaiting
