// Replacing a job by another job of the same person on a distribution list, as a login reaches it
// with psql: only with the right to change the list's entries, only on a plain list, only for two
// jobs of one person and only for a job that is on the list.
#include "ProgramLogin.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class CrmListOps : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (9461, 'Rita', 'Recht'), (9462, 'Otto', 'Ohne'), "
             "(9463, 'Jana', 'Job'), (9464, 'Kai', 'Kein');"
             "insert into companies (id, name) values (9465, 'Ersatz AG');"
             "insert into companyunits (id, name, companies_id, parent_id, type) values "
             "(9466, 'Zentrale', 9465, 1, 'Hauptstandort');"
             "insert into jobs (id, personen_id, companyunits_id) values (9471, 9463, 9466), (9472, 9463, 9466), "
             "(9473, 9464, 9466);"
             "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id, personenquery) values "
             "(9481, 'Ersatzliste', 3, 1, null), (9482, 'Ersatzsuche', 2, 2, 'select 9463');"
             "insert into jobs_verteiler (verteiler_id, jobs_id) values (9481, 9471);"
             "select f_verteiler_fixeintraegecount()");
    sLogins.create(admin.get(), {
                                  {9461, "erecht", "false,false,false,true,false,true,true,false,false,false"},
                                  {9462, "eohne", "false,false,false,false,false,false,false,false,false,false"},
                                });
  }

  static PgConnPtr as(const std::string& name) { return sLogins.as(name); }
  static QString entries()
  {
    return sqlValue(
      TestDatabase::instance().connect().get(),
      "select coalesce(string_agg(jobs_id::text, ' ' order by jobs_id), '') || ' #' || "
      "(select num_eintraege from verteiler where id = 9481) from jobs_verteiler where verteiler_id = 9481");
  }

  static inline ProgramLogins sLogins;
};

}  // namespace

TEST_F(CrmListOps, AJobIsReplacedOnlyByAnotherJobOfItsPersonOnAPlainList)
{
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // rows touched, or the SQLSTATE of the refusal
    const char* entries;  // the jobs on 9481 and its count afterwards
  } cases[] = {
    {"eohne", "select f_verteiler_replace_job(9481, 9471, 9472)", "42501", "9471 #1"},
    // Another person's job, the same job, a job not on the list, a search-based list.
    {"erecht", "select f_verteiler_replace_job(9481, 9471, 9473)", "23514", "9471 #1"},
    {"erecht", "select f_verteiler_replace_job(9481, 9471, 9471)", "22023", "9471 #1"},
    {"erecht", "select f_verteiler_replace_job(9481, 9472, 9471)", "P0002", "9471 #1"},
    {"erecht", "select f_verteiler_replace_job(9482, 9471, 9472)", "23514", "9471 #1"},
    {"erecht", "select f_verteiler_replace_job(9481, 9471, 9472)", "1", "9472 #1"},
    // The other job on the list already: the replaced one simply goes. A plain insert counts too.
    {"erecht", "insert into jobs_verteiler (verteiler_id, jobs_id) values (9481, 9471)", "1", "9471 9472 #2"},
    {"erecht", "select f_verteiler_replace_job(9481, 9471, 9472)", "1", "9472 #1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const SqlOutcome outcome = trySql(as(c.login).get(), QString::fromUtf8(c.statement));
    const QString expected = QString::fromLatin1(c.outcome);
    EXPECT_EQ(comparableOutcome(outcome, expected), expected) << outcome.message.toStdString();
    EXPECT_EQ(entries(), QString::fromUtf8(c.entries));
  }
}
