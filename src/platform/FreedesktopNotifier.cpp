/*
 * Sends a notice as a method call on the session bus and gives it to the fallback notifier when
 * the bus is not connected or the message cannot be sent.
 */
#include "platform/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {
// The service shows the notice for its own default time.
constexpr int kServerDefaultTimeout = -1;
}  // namespace

void FreedesktopNotifier::notify(const QString& heading, const QString& message)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    fallback()->notify(heading, message);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  // Order and types must match the service's Notify method; 0u says that no earlier notice is
  // replaced.
  call << QStringLiteral("Relavo") << 0u << QStringLiteral("relavo") << heading << message << QStringList()
       << QVariantMap() << kServerDefaultTimeout;
  // True here means queued, not shown.
  if (!bus.send(call))
    fallback()->notify(heading, message);
}
