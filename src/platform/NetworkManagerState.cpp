/*
 * Reads NetworkManager's state with one blocking property call on the system bus and sorts the
 * number into up or down. A failure at any step gives no value, which IsUp counts as up.
 */
#include "platform/NetworkManagerState.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>

namespace NetworkManagerState {

namespace {

// The call blocks its thread, so this bounds the wait.
constexpr int kAnswerMilliseconds = 250;
// NMState values of NetworkManager's D-Bus interface.
constexpr unsigned kDisconnected = 20;
constexpr unsigned kDisconnecting = 30;

}  // namespace

std::optional<unsigned> Current()
{
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected())
    return std::nullopt;
  QDBusMessage call = QDBusMessage::createMethodCall(
    QStringLiteral("org.freedesktop.NetworkManager"), QStringLiteral("/org/freedesktop/NetworkManager"),
    QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  call << QStringLiteral("org.freedesktop.NetworkManager") << QStringLiteral("State");
  const QDBusMessage reply = bus.call(call, QDBus::Block, kAnswerMilliseconds);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return std::nullopt;
  // Get wraps the property in a D-Bus variant, which has to be unpacked first.
  const QVariant state = reply.arguments().constFirst().value<QDBusVariant>().variant();
  bool ok = false;
  // The flag tells a real 0 from a value that is no number.
  const unsigned value = state.toUInt(&ok);
  return ok ? std::optional<unsigned>(value) : std::nullopt;
}

bool IsUp(std::optional<unsigned> state) { return !state || (*state != kDisconnected && *state != kDisconnecting); }

}  // namespace NetworkManagerState
