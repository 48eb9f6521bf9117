#include "platform/FreedesktopNotifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace {
// The service shows the notice for its own default time.
constexpr int kServerDefaultTimeout = -1;
}  // namespace

void FreedesktopNotifier::Notify(const QString& text, const QString& heading)
{
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    fallback()->Notify(text, heading);
    return;
  }
  QDBusMessage message = QDBusMessage::createMethodCall(
    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
    QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  message << QStringLiteral("Relavo") << 0u << QStringLiteral("relavo") << heading << text << QStringList()
          << QVariantMap() << kServerDefaultTimeout;
  if (!bus.send(message))
    fallback()->Notify(text, heading);
}
