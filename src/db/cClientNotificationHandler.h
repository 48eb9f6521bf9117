#pragma once

#include <QString>

#include <functional>
#include <memory>

class IF_NotificationReceivers;

// Hands a notification that the server delivered to one of this client's connections to the
// parts of the program that refresh. An immediate repeat of the same channel and payload is
// dropped, whichever connection delivered it, so the state is one per process (shared()).
// Runs on the main thread only: the connections poll there.
class cClientNotificationHandler
{
public:
  // Carries out a request on "disconnectchannel" that names this connection's server process:
  // false when the sender may not end this client (it is no session of the same login).
  using DisconnectRequest = std::function<bool(int senderPid)>;

  static cClientNotificationHandler& shared();

  // The receivers of the whole program; none to receive nothing. Also makes every connection
  // hand its notifications to shared().
  static void SetReceivers(std::shared_ptr<IF_NotificationReceivers> receivers);
  static std::shared_ptr<IF_NotificationReceivers> Receivers();

  // One notification of a connection whose server process id is ownBackendId.
  void Event_ReceivedNotification(const QString& channel, int senderPid, const QString& payload, qint64 ownBackendId,
                                  const DisconnectRequest& disconnectRequest);

  QString LastNotificationTable() const { return mLastNotificationTable; }
  QString LastNotificationXid() const { return mLastNotificationXid; }

private:
  bool IsRepeat(const QString& channel, const QString& payload) const;
  void DispatchToReceivers(IF_NotificationReceivers& receivers, const QString& channel, const QString& payload);

  QString mLastNotificationTable;
  QString mLastNotificationXid;
};
