/*
 * Writes fixture rows straight into the database with SQL and records the notifications that reach
 * an observer. The insert helpers return the new row's id, and a test can read the link tables
 * back as one sorted string to compare before and after.
 */
#include "RessortTestSupport.h"

namespace RessortTestSupport {

void ensureRow(const QString& table, qint64 id, const QString& insert)
{
  // A row that already has this id stays as it is, even where its other columns differ from the
  // insert.
  ModelTestSupport::exec(insert + QStringLiteral(" on conflict (id) do nothing"));
  const QString sequence = QStringLiteral("pg_get_serial_sequence('") + table + QStringLiteral("', 'id')");
  // With id 50 and a sequence last at 7, nextval gives 8 and greatest picks 50, so the next
  // generated id is 51.
  ModelTestSupport::exec(QStringLiteral("select setval(%1, greatest(%2, nextval(%1)))").arg(sequence).arg(id));
}

qint64 insertRessort(const QString& name, qint64 parent)
{
  return id("insert into ressorts (name, parent_id) values ('" + name + "', " + number(parent) + ") returning id");
}

qint64 insertCompanyType(const QString& name, qint64 parent)
{
  return id("insert into companytypes (name, parent_id) values ('" + name + "', " + number(parent) + ") returning id");
}

QString links()
{
  // Including the row id makes a link that was deleted and inserted again differ from one left
  // alone. With no links string_agg gives null, which coalesce turns into an empty string.
  return plainValue(
    "select coalesce(string_agg(x, ' ' order by x), '') from ("
    "select 'personen:' || ressorts_id || ':' || personen_id || '#' || id x from personen_ressorts "
    "union all select 'jobs:' || ressorts_id || ':' || jobs_id || '#' || id from jobs_ressorts "
    "union all select 'companyunits:' || ressorts_id || ':' || companyunits_id || '#' || id "
    "from companyunits_ressorts "
    "union all select 'companies:' || ressorts_id || ':' || companies_id || '#' || id from companies_ressorts) s");
}

std::shared_ptr<NotificationLog> NotificationLog::Start()
{
  auto log = std::make_shared<NotificationLog>();
  cNotification::AddObserver(log);
  return log;
}

void NotificationLog::HandleNotification(const cNotification& notification)
{
  Entry entry;
  entry.committedUpdate = dynamic_cast<const cCommittedUpdateNotification*>(&notification) != nullptr;
  entry.deletion = dynamic_cast<const cDeleteNotification*>(&notification) != nullptr;
  // A bare pointer, meant for comparing identity: the entry does not keep the sender alive.
  entry.sender = notification.getSender().get();
  entries.push_back(entry);
}

}  // namespace RessortTestSupport
