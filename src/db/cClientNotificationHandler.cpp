#include "db/cClientNotificationHandler.h"

#include "db/IF_NotificationReceivers.h"
#include "db/cPGDatabase.h"

#include <mutex>

namespace {

std::mutex gReceiversMutex;
std::shared_ptr<IF_NotificationReceivers> gReceivers;

bool BeginsWith(const QString& text, const char* prefix)
{
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool Equals(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

}  // namespace

cClientNotificationHandler& cClientNotificationHandler::shared()
{
  static cClientNotificationHandler handler;
  return handler;
}

void cClientNotificationHandler::SetReceivers(std::shared_ptr<IF_NotificationReceivers> receivers)
{
  {
    std::lock_guard lock(gReceiversMutex);
    gReceivers = std::move(receivers);
  }
  cPGDatabase::setNotificationReceiver(
    [](cPGDatabase& db, const QString& channel, int senderPid, const QString& payload) {
      shared().Event_ReceivedNotification(channel, senderPid, payload, db.BackendID(), [&db, &payload](int pid) {
        return db.HandleDisconnectNotification(pid, payload);
      });
    });
}

std::shared_ptr<IF_NotificationReceivers> cClientNotificationHandler::Receivers()
{
  std::lock_guard lock(gReceiversMutex);
  return gReceivers;
}

bool cClientNotificationHandler::IsRepeat(const QString& channel, const QString& payload) const
{
  return channel.compare(mLastNotificationTable, Qt::CaseInsensitive) == 0 && !mLastNotificationXid.isEmpty() &&
         !payload.isEmpty() && payload.compare(mLastNotificationXid, Qt::CaseInsensitive) == 0;
}

void cClientNotificationHandler::Event_ReceivedNotification(const QString& channel, int senderPid,
                                                            const QString& payload, qint64 ownBackendId,
                                                            const DisconnectRequest& disconnectRequest)
{
  if (IsRepeat(channel, payload))
    return;
  if (BeginsWith(channel, "disconnectchannel")) {
    // Anybody may send on this channel. A request that names this connection but comes from a
    // process that may not end this client is ignored as if it had never come, so that it
    // cannot hide a genuine request that follows it.
    const bool namesUs = ownBackendId != 0 && payload == QString::number(ownBackendId);
    if (namesUs && !(disconnectRequest && disconnectRequest(senderPid)))
      return;
    mLastNotificationTable = channel;
    mLastNotificationXid = payload;
    return;
  }
  // Stored before the receivers run: when one of them fails, a repeat is still dropped.
  mLastNotificationTable = channel;
  mLastNotificationXid = payload;
  const std::shared_ptr<IF_NotificationReceivers> receivers = Receivers();
  if (receivers)
    DispatchToReceivers(*receivers, channel, payload);
}

void cClientNotificationHandler::DispatchToReceivers(IF_NotificationReceivers& receivers, const QString& channel,
                                                     const QString& payload)
{
  if (Equals(channel, "verteiler") || Equals(channel, "ressorts") || Equals(channel, "companytypes")) {
    for (IF_MainWindowNotifications* window : receivers.getNewwinMains())
      window->HandleVerteilerNotification();
    if (Equals(channel, "companytypes")) {
      IF_CompanyTypesWindowNotifications* types = receivers.getWinCompanyTypes(false);
      if (types && types->IsVisible())
        types->ReloadFromDB();
    }
  } else if (BeginsWith(channel, "rvusers_")) {
    receivers.ReloadPermissionvalues();
  } else if (BeginsWith(channel, "clippings")) {
    for (IF_MainWindowNotifications* window : receivers.getNewwinMains())
      window->HandleClippingNotification();
  } else if (BeginsWith(channel, "contacts")) {
    for (IF_MainWindowNotifications* window : receivers.getNewwinMains())
      window->HandleContactsNotification(payload);
  }
}
