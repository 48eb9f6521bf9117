// A person or job taking part in events merged into another, as an ordinary login sends it: the
// participations go along, an event both took part in keeps one.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Event-Merge-1");

class EventParticipationMerge : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sUser = db.createLoginRole("event merger", kPassword, {"relavo_users"});
    db.grantEveryRight(sUser);
    db.exec(
      "insert into companies (id, name) values (700901, 'Termin AG');"
      "insert into companyunits (id, name, companies_id, parent_id) values (700901, 'Zentrale', 700901, 1);");
  }

  void SetUp() override
  {
    // Person 700901 is kept, 700902 merged; the same for their jobs. Both take part in event
    // 700901, only the merged ones in 700902.
    TestDatabase::instance().exec(
      "delete from events where id between 700901 and 700999;"
      "delete from personen where id between 700901 and 700999;"
      "insert into personen (id, vorname, nachname) values (700901, 'Eva', 'Kern'), (700902, 'Eva', 'Kernn');"
      "insert into jobs (id, personen_id, companyunits_id) values (700901, 700901, 700901), (700902, 700902, 700901);"
      "insert into events (id, name, eventtype_id) values (700901, 'Messe', 1), (700902, 'Pressekonferenz', 1);"
      "insert into events_personen (events_id, personen_id, eventacceptancestates_id, notiz) values "
      "  (700901, 700901, 1, 'kept'), (700901, 700902, 2, 'merged'), (700902, 700902, 3, 'alone');"
      "insert into events_jobs (events_id, jobs_id, eventacceptancestates_id, notiz) values "
      "  (700901, 700901, 1, 'kept'), (700901, 700902, 2, 'merged'), (700902, 700902, 3, 'alone');");
    mConn = TestDatabase::instance().connectAs(sUser, kPassword);
  }

  // The participations as "event:member:note", in a fixed order.
  QString participations(const char* table, const char* column)
  {
    return sqlValue(mConn.get(),
                    QStringLiteral("select string_agg(events_id || ':' || %2 || ':' || notiz, ' ' order by "
                                   "events_id, %2) from %1 where events_id between 700901 and 700999")
                      .arg(QLatin1String(table), QLatin1String(column)));
  }

  static inline QString sUser;
  PgConnPtr mConn;
};

}  // namespace

TEST_F(EventParticipationMerge, APersonsParticipationsGoToTheKeptPerson)
{
  // The jobs of the merged person move along with it; their participations stay with the jobs.
  EXPECT_EQ(sqlValue(mConn.get(), "Select f_personen_merge(700901,700902)"), "t");
  EXPECT_EQ(participations("events_personen", "personen_id"), "700901:700901:kept 700902:700901:alone");
  EXPECT_EQ(participations("events_jobs", "jobs_id"), "700901:700901:kept 700901:700902:merged 700902:700902:alone");
  // Both events still list their participants through the view.
  EXPECT_EQ(sqlValue(mConn.get(),
                     "select string_agg(\"table\" || ':' || participant_id || ':' || f_personen_getfullname, "
                     "' ' order by \"table\", participant_id) from vw_event_participants where events_id = "
                     "700902"),
            "jobs:700902:Eva Kern personen:700901:Eva Kern");
}

TEST_F(EventParticipationMerge, AJobsParticipationsGoToTheRemainingJob)
{
  EXPECT_EQ(sqlValue(mConn.get(), "Select f_jobs_merge(700901,700902)"), "t");
  EXPECT_EQ(participations("events_jobs", "jobs_id"), "700901:700901:kept 700902:700901:alone");
  EXPECT_EQ(participations("events_personen", "personen_id"),
            "700901:700901:kept 700901:700902:merged 700902:700902:alone");
}

TEST_F(EventParticipationMerge, AnEventTakesItsParticipantsAlongWhenDeleted)
{
  EXPECT_EQ(sqlValue(mConn.get(), "delete from events where id = 700902 returning id"), "700902");
  EXPECT_EQ(participations("events_personen", "personen_id"), "700901:700901:kept 700901:700902:merged");
  EXPECT_EQ(participations("events_jobs", "jobs_id"), "700901:700901:kept 700901:700902:merged");
}
