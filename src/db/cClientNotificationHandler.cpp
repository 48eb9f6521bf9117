#include "db/cClientNotificationHandler.h"

#include "db/IF_NotificationReceivers.h"
#include "db/cPGDatabase.h"
#include "foundation/ExceptionHelpers.h"

#include <map>
#include <mutex>

namespace {

std::mutex gReceiversMutex;
std::shared_ptr<IF_NotificationReceivers> gReceivers;

// The longest decimal text of a bigint (transaction ids, row ids, process ids).
constexpr qsizetype kMaxPayloadDigits = 19;

bool BeginsWith(const QString& text, const char* prefix)
{
  return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

bool Equals(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The record kinds the CRM list shows; list members raise "verteiler".
bool IsRecordChannel(const QString& channel)
{
  return Equals(channel, "personen") || Equals(channel, "jobs") || Equals(channel, "companies") ||
         Equals(channel, "companyunits");
}

// Every channel carries a transaction, row or process id in decimal digits, or nothing.
bool PayloadParses(const QString& payload)
{
  if (payload.size() > kMaxPayloadDigits)
    return false;
  for (const QChar c : payload)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

// A call into a receiver: its failure is reported and does not keep the others from theirs.
template <class F>
void Deliver(F&& call)
{
  try {
    call();
  } catch (...) {
    ExceptionHelpers::ReportException(std::current_exception());
  }
}

// What one batch asks the receivers to do, each at most once.
struct Refreshes
{
  bool trees = false;
  bool companyTypes = false;
  bool clippings = false;
  bool rights = false;
  bool records = false;
  bool unitTrees = false;
  QStringList contacts;
  QStringList channels;  // of registered channel handlers, lower case
};

std::map<QString, cClientNotificationHandler::ChannelHandler>& channelHandlers()
{
  static std::map<QString, cClientNotificationHandler::ChannelHandler> handlers;
  return handlers;
}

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
  cPGDatabase::setNotificationReceiver([](cPGDatabase& db, const std::vector<Notification>& batch) {
    shared().Event_ReceivedNotifications(
      batch, db.BackendID(), [&db](const QString& payload) { return db.HandleDisconnectNotification(payload); });
  });
}

void cClientNotificationHandler::SetChannelHandler(const QString& channel, ChannelHandler handler)
{
  channelHandlers()[channel.toLower()] = std::move(handler);
}

std::shared_ptr<IF_NotificationReceivers> cClientNotificationHandler::Receivers()
{
  std::lock_guard lock(gReceiversMutex);
  return gReceivers;
}

bool cClientNotificationHandler::IsRepeat(const Notification& n) const
{
  // The sender counts: another login that sends the payload the next writer will send must not
  // hide that writer's change.
  return n.channel.compare(mLastNotificationTable, Qt::CaseInsensitive) == 0 && !mLastNotificationXid.isEmpty() &&
         !n.payload.isEmpty() && n.payload == mLastNotificationXid && n.senderPid == mLastNotificationSender;
}

void cClientNotificationHandler::Event_ReceivedNotifications(const std::vector<Notification>& batch,
                                                             qint64 ownBackendId,
                                                             const DisconnectRequest& disconnectRequest)
{
  Refreshes wanted;
  for (const Notification& n : batch) {
    if (!PayloadParses(n.payload) || IsRepeat(n))
      continue;
    // Stored before any receiver runs: when one of them fails, a repeat is still dropped.
    mLastNotificationTable = n.channel;
    mLastNotificationXid = n.payload;
    mLastNotificationSender = n.senderPid;
    // A commit of the connection that heard it, or of another connection of this program, is
    // this client's own: the saving window has had the lists reloaded already (an empty sender is
    // a renewed connection: anything may have changed).
    const bool foreign = n.senderPid == 0 || (n.senderPid != ownBackendId && !cPGDatabase::IsOwnBackend(n.senderPid));
    if (Equals(n.channel, "verteiler")) {
      wanted.trees = true;
      wanted.records = wanted.records || foreign;
    } else if (Equals(n.channel, "ressorts")) {
      wanted.trees = true;
    } else if (IsRecordChannel(n.channel)) {
      wanted.records = wanted.records || foreign;
      wanted.unitTrees = wanted.unitTrees || (foreign && Equals(n.channel, "companyunits"));
    } else if (Equals(n.channel, "companytypes")) {
      wanted.trees = wanted.companyTypes = true;
    } else if (BeginsWith(n.channel, "rvusers_")) {
      wanted.rights = true;
    } else if (BeginsWith(n.channel, "clippings")) {
      wanted.clippings = true;
    } else if (BeginsWith(n.channel, "contacts")) {
      if (!wanted.contacts.contains(n.payload))
        wanted.contacts << n.payload;
    } else if (channelHandlers().count(n.channel.toLower())) {
      if (!wanted.channels.contains(n.channel.toLower()))
        wanted.channels << n.channel.toLower();
    } else if (BeginsWith(n.channel, "disconnectchannel")) {
      if (ownBackendId != 0 && n.payload == QString::number(ownBackendId) && disconnectRequest)
        Deliver([&] { disconnectRequest(n.payload); });
    }
  }
  for (const QString& channel : std::as_const(wanted.channels)) {
    // Looked up again: a handler may replace another.
    const auto handler = channelHandlers().find(channel);
    if (handler != channelHandlers().end() && handler->second)
      Deliver(handler->second);
  }
  const std::shared_ptr<IF_NotificationReceivers> receivers = Receivers();
  if (!receivers)
    return;
  const std::vector<IF_MainWindowNotifications*> windows = receivers->getNewwinMains();
  for (IF_MainWindowNotifications* window : windows) {
    if (wanted.trees)
      Deliver([&] { window->HandleVerteilerNotification(); });
    if (wanted.clippings)
      Deliver([&] { window->HandleClippingNotification(); });
    for (const QString& contact : std::as_const(wanted.contacts))
      Deliver([&] { window->HandleContactsNotification(contact); });
    if (wanted.records)
      Deliver([&] { window->HandleRecordsNotification(); });
  }
  if (wanted.companyTypes)
    Deliver([&] {
      IF_CompanyTypesWindowNotifications* types = receivers->getWinCompanyTypes(false);
      if (types && types->IsVisible())
        types->ReloadFromDB();
    });
  if (wanted.rights)
    Deliver([&] { receivers->ReloadPermissionvalues(); });
  if (wanted.unitTrees)
    Deliver([&] { receivers->ReloadCompanyUnitTrees(); });
}

void cClientNotificationHandler::RecordsChangedHere()
{
  const std::shared_ptr<IF_NotificationReceivers> receivers = Receivers();
  if (!receivers)
    return;
  for (IF_MainWindowNotifications* window : receivers->getNewwinMains()) {
    Deliver([&] { window->HandleVerteilerNotification(); });
    Deliver([&] { window->HandleRecordsNotification(); });
  }
  Deliver([&] { receivers->ReloadCompanyUnitTrees(); });
}
