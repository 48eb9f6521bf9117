#pragma once

#include "CompanyTestSupport.h"

#include "db/IF_Observer.h"
#include "db/cNotification.h"

#include <memory>
#include <vector>

// Departments, company types and their links written straight into the database, for the tests
// of the two trees.
namespace RessortTestSupport {

using namespace CompanyTestSupport;
using ModelTestSupport::exec;

// A row of the table with that id, made when missing (the insert names the columns and values);
// the table's id sequence is then moved past it when it was below, so that records other tests
// make get other ids.
void ensureRow(const QString& table, qint64 id, const QString& insert);
qint64 insertRessort(const QString& name, qint64 parent = 1);
qint64 insertCompanyType(const QString& name, qint64 parent = 1);
// The rows of the four link tables, "<member table>:<department>:<member>#<row id>", sorted.
QString links();

// The in-client notifications dispatched while it is registered: their kind and sender.
class NotificationLog : public IF_Observer
{
public:
  struct Entry
  {
    bool committedUpdate = false;
    bool deletion = false;
    const IF_Observable* sender = nullptr;
  };
  static std::shared_ptr<NotificationLog> Start();
  ~NotificationLog() override { cNotification::RemoveObserver(this); }
  void HandleNotification(const cNotification& notification) override;

  std::vector<Entry> entries;
};

}  // namespace RessortTestSupport
