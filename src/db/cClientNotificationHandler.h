#pragma once

#include "db/cInternalPGDatabase.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IF_NotificationReceivers;

// Hands the notifications that the server delivered to one of this client's connections to the
// parts of the program that refresh. Any login may notify any channel, so a notification is
// untrusted input: a payload that is not the decimal number its channel carries (or empty) is
// dropped, a repeat is recognised by channel, payload and sending process together, and each
// receiver refreshes at most once per batch, however many notifications the batch holds. The
// state is one per process (shared()): an immediate repeat is dropped whichever connection
// delivered it. Runs on the main thread only.
class cClientNotificationHandler
{
public:
  using Notification = cInternalPGDatabase::Notification;
  // Carries out a request on "disconnectchannel" that names this connection's server process;
  // the connection asks the server whether it is genuine. True when the client ends.
  using DisconnectRequest = std::function<bool(const QString& payload)>;

  static cClientNotificationHandler& shared();

  // The receivers of the whole program; none to receive nothing. Also makes every connection
  // hand its notifications to shared().
  static void SetReceivers(std::shared_ptr<IF_NotificationReceivers> receivers);
  static std::shared_ptr<IF_NotificationReceivers> Receivers();
  // A part of the program that follows a channel of its own (the lookup caches) registers its
  // handler here; it is called at most once per batch that holds the channel, with or without
  // receivers. A second registration of the channel replaces the first; none removes it.
  using ChannelHandler = std::function<void()>;
  static void SetChannelHandler(const QString& channel, ChannelHandler handler);

  // The notifications one fetch of a connection (server process ownBackendId) brought, in the
  // order they came. A receiver that fails is reported; the others still get their turn.
  void Event_ReceivedNotifications(const std::vector<Notification>& batch, qint64 ownBackendId,
                                   const DisconnectRequest& disconnectRequest);
  void Event_ReceivedNotification(const QString& channel, int senderPid, const QString& payload, qint64 ownBackendId,
                                  const DisconnectRequest& disconnectRequest)
  {
    Event_ReceivedNotifications({{channel, senderPid, payload}}, ownBackendId, disconnectRequest);
  }

  // Many records changed by this client at once, with no record object to tell the windows (an
  // import): the main windows reload their record lists and trees as after another client's change.
  void RecordsChangedHere();

  QString LastNotificationTable() const { return mLastNotificationTable; }
  QString LastNotificationXid() const { return mLastNotificationXid; }

private:
  bool IsRepeat(const Notification& n) const;

  QString mLastNotificationTable;
  QString mLastNotificationXid;
  int mLastNotificationSender = 0;
};
