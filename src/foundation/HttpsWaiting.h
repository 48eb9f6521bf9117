#pragma once

#include "foundation/HttpsClient.h"

#include <QString>

#include <functional>

// One request of the main thread that waits for its answer: it runs in a worker while the main
// thread waits in an event loop, so the windows keep painting, with the busy state shown. User
// input waits a moment; a longer wait shows itself (modal, "Abbrechen" ends the request with
// Failure::Cancelled). Off the main thread the request simply runs.
namespace HttpsWaiting {

// The wait's window is titled waitTitle and names the address's host.
HttpsResponse perform(HttpsClient::Request request, const QString& waitTitle);

// Shows or ends the busy state while a request of the main thread waits; the application
// installs the busy cursor here.
void setBusyIndicator(std::function<void(bool busy)> indicator);

// The host of an address, with its port when it names one: how messages name a service.
QString placeOf(const QString& url);

}  // namespace HttpsWaiting
