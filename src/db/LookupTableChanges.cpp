#include "LookupTableChanges.h"

#include "DB.h"
#include "IF_Model.h"
#include "IF_Observer.h"
#include "cClientNotificationHandler.h"
#include "cNotification.h"
#include "cPGDatabase.h"

#include <memory>
#include <vector>

namespace LookupTableChanges {

namespace {

std::vector<Handler>& handlers()
{
  static std::vector<Handler> list;
  return list;
}

// A record saved or deleted in this client: its table may be a lookup table.
class CommittedChanges : public IF_Observer
{
public:
  void HandleNotification(const cNotification& notification) override
  {
    const bool change = dynamic_cast<const cInsertNotification*>(&notification) ||
                        dynamic_cast<const cUpdateNotification*>(&notification) ||
                        dynamic_cast<const cDeleteNotification*>(&notification);
    if (!change || !notification.IsCommitted())
      return;
    if (const std::shared_ptr<IF_Model> record = notification.getSenderAs<IF_Model>())
      TableChanged(record->TableName());
  }
};

}  // namespace

void Subscribe(Handler handler) { handlers().push_back(std::move(handler)); }

void Follow()
{
  static std::shared_ptr<CommittedChanges> observer;
  if (!observer) {
    observer = std::make_shared<CommittedChanges>();
    cNotification::AddObserver(observer);
    cClientNotificationHandler::SetChannelHandler(kChannel, [] { TableChanged(QString()); });
  }
  // A connection keeps its channels over reconnects; a new one (after a new login) must be told.
  // Listening starts before the table is read, so that no change falls between the two.
  static std::weak_ptr<cPGDatabase> listening;
  const std::shared_ptr<cPGDatabase> user = DB::getUserConnection(true, true);
  if (user && user != listening.lock() && user->Listen(kChannel))
    listening = user;
}

void TableChanged(const QString& table)
{
  // A handler may subscribe another; the list is walked by index.
  for (std::size_t i = 0; i < handlers().size(); ++i)
    handlers()[i](table);
}

}  // namespace LookupTableChanges
