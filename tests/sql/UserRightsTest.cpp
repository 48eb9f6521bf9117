// The rights of the users rows and the making of users hold on the server: each login below
// connects as psql would, with its own password, and tries statements the program would refuse.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <map>
#include <ostream>

namespace {

// Whether the server has ended the session (it may take a moment after the signal).
bool sessionEnded(PGconn* conn)
{
  for (int attempt = 0; attempt < 100; ++attempt) {
    const PgResultPtr result(PQexec(conn, "select 1"));
    if (PQstatus(conn) == CONNECTION_BAD)
      return true;
    QThread::msleep(50);
  }
  return false;
}

// The start password in the administrator's message of f_rvusers_create.
QString startPassword(const QString& message)
{
  static const QRegularExpression password(QStringLiteral("Startpasswort (\\S+) "));
  return password.match(message).captured(1);
}

class UserRights : public ::testing::Test
{
protected:
  // The logins of the table, each a user made through the server's own function, with the
  // rights of its name.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    db.loadDemo();
    const PgConnPtr admin = db.connect();
    sqlValue(admin.get(),
             "insert into personen (id, vorname, nachname) values (701, 'Rita', 'Rechte'), "
             "(702, 'Olaf', 'Ohne'), (703, 'Eva', 'Eigene'), (704, 'Eva', 'Eigene'), "
             "(705, 'Vera', 'Verteiler'), (706, 'Gerd', 'Gesperrt')");
    // person, login, the ten rights in the order of the columns of rvusers
    const struct
    {
      int person;
      const char* login;
      const char* rights;
    } users[] = {
      {701, "rita", "true,true,false,true,false,true,true,false,true,false"},
      {702, "olaf", "false,false,false,false,false,false,false,false,false,false"},
      {703, "eva", "true,false,true,true,true,false,false,false,false,false"},
      {704, "eva2", "true,false,true,false,false,false,false,false,false,false"},
      {705, "vera", "false,false,false,false,false,true,true,false,false,false"},
      {706, "gerd", "true,true,false,true,false,true,true,false,true,false"},
    };
    for (const auto& user : users) {
      const QString login = db.rolePrefix() + user.login;
      const QString message = sqlValue(
        admin.get(),
        QStringLiteral("select * from f_rvusers_create(%1, null, %2)").arg(user.person).arg(sqlLiteral(login)));
      sLogins[user.login] = {login, startPassword(message)};
      sqlValue(admin.get(), QStringLiteral("select f_rvusers_set_rights(%1, null, %2, null, null)")
                              .arg(user.person)
                              .arg(QLatin1String(user.rights)));
    }
    sNobody = {db.createLoginRole("nobody", "Nobody-Pass-1", {"relavo_users"}), "Nobody-Pass-1"};

    // Records with known creators: the stamp trigger credits the person of the login.
    sqlValue(as("rita").get(),
             "insert into personen (id, vorname, nachname) values (801, 'Von', 'Rita'), "
             "(805, 'Auch von', 'Rita')");
    sqlValue(as("eva").get(),
             "insert into personen (id, vorname, nachname) values (802, 'Von', 'Eva'), "
             "(804, 'Auch von', 'Eva')");
    sqlValue(as("eva2").get(), "insert into personen (id, vorname, nachname) values (803, 'Vom', 'Namensvetter')");
    sqlValue(as("rita").get(), "insert into verteiler (id, bezeichnung, parent_id) values (811, 'Presse', 3)");
    sqlValue(admin.get(),
             "insert into jobs_verteiler (id, jobs_id, verteiler_id) values (821, 5001, 811), "
             "(822, 5002, 811)");
  }

  struct Login
  {
    QString role;
    QString password;
  };
  static PgConnPtr as(const std::string& name)
  {
    const Login& login = name == "nobody" ? sNobody : sLogins.at(name);
    return TestDatabase::instance().connectAs(login.role, login.password);
  }
  static QString refusalOf(const std::string& name)
  {
    const Login& login = sLogins.at(name);
    return TestDatabase::instance().refusalOf(login.role, login.password);
  }

  static inline std::map<std::string, Login> sLogins;
  static inline Login sNobody;
};

TEST_F(UserRights, WhatEachLoginMayDoWithPsql)
{
  const struct
  {
    const char* login;
    const char* statement;
    const char* outcome;  // rows touched, or the SQLSTATE of the refusal
  } cases[] = {
    {"rita", "insert into personen (vorname, nachname) values ('Neu', 'von Rita')", "1"},
    {"rita", "update personen set notiz = 'r' where id in (802, 803)", "2"},
    {"olaf", "insert into personen (vorname, nachname) values ('Neu', 'von Olaf')", "42501"},
    {"olaf", "update personen set notiz = 'o' where id = 801", "42501"},
    {"olaf", "delete from personen where id = 801", "42501"},
    {"olaf", "insert into verteiler (bezeichnung, parent_id) values ('Olafs', 3)", "42501"},
    // Own records only: compared by the creator's person, not by name (803's creator is
    // another person of the same name). A refused row stops the whole statement.
    {"eva", "update personen set notiz = 'e' where id = 802", "1"},
    {"eva", "update personen set notiz = 'e' where id = 801", "42501"},
    {"eva", "update personen set notiz = 'e' where id = 803", "42501"},
    {"eva", "delete from personen where id in (804, 805)", "42501"},
    {"eva", "delete from personen where id = 804", "1"},
    {"eva2", "update personen set notiz = 'n' where id = 803", "1"},
    {"eva2", "update personen set notiz = 'n' where id = 802", "42501"},
    {"eva", "select count(*) from personen where id = 805", "1"},
    // Distribution lists are their own area; deleting a membership needs the core delete right.
    {"vera", "insert into verteiler (bezeichnung, parent_id) values ('Veras', 3)", "1"},
    {"vera", "insert into personen (vorname, nachname) values ('Neu', 'von Vera')", "42501"},
    {"vera", "update verteiler set notiz = 'v' where id = 811", "1"},
    {"vera", "delete from verteiler where id = 811", "42501"},
    {"vera", "delete from jobs_verteiler where id = 821", "42501"},
    {"rita", "delete from jobs_verteiler where id = 821", "1"},
    // A login without a users row may write nothing the rights know.
    {"nobody", "insert into personen (vorname, nachname) values ('Neu', 'von niemand')", "42501"},
    {"nobody", "update personen set notiz = 'x'", "42501"},
    // Nobody grants himself rights or makes users.
    {"olaf", "update rvusers set maycreatecorerecords = true", "42501"},
    {"olaf",
     "select f_rvusers_set_rights(702, null, true, true, false, true, false, true, true, false, true, false, "
     "null, null)",
     "42501"},
    {"olaf", "select * from f_rvusers_create(702, null)", "42501"},
    {"olaf", "select * from f_rvusers_drop(1)", "42501"},
    {"olaf", "select f_rvusers_role_create('rt_eindringling', 'geheim-123')", "42501"},
    {"olaf", "select f_rvusers_set_active(1, false)", "42501"},
    // The parent of every record table passes by no right.
    {"olaf", "update coretable set visible_only_to_person_id = 1", "42501"},
    {"rita", "delete from coretable", "42501"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + ": " + c.statement);
    const SqlOutcome outcome = trySql(as(c.login).get(), QString::fromUtf8(c.statement));
    const QString expected = QString::fromLatin1(c.outcome);
    const bool query = QString::fromUtf8(c.statement).startsWith(QLatin1String("select"));
    if (expected.size() == 5)
      EXPECT_EQ(outcome.sqlState, expected) << outcome.message.toStdString();
    else
      EXPECT_EQ(outcome.sqlState.isEmpty() ? (query ? outcome.value : outcome.affected) : outcome.message, expected);
  }
}

// A change of rights holds from the next statement, also in a session that is open.
TEST_F(UserRights, ARightTakenAwayHoldsAtOnce)
{
  const PgConnPtr rita = as("rita");
  EXPECT_EQ(trySql(rita.get(), "update personen set notiz = 'vorher' where id = 801").affected, "1");
  const PgConnPtr admin = TestDatabase::instance().connect();
  sqlValue(admin.get(),
           "select f_rvusers_set_rights(701, null, true, false, false, true, false, true, true, false, "
           "true, false, null, null)");
  EXPECT_EQ(trySql(rita.get(), "update personen set notiz = 'nachher' where id = 801").sqlState, "42501");
  sqlValue(admin.get(),
           "select f_rvusers_set_rights(701, null, true, true, false, true, false, true, true, false, "
           "true, false, null, null)");
}

// A foreign key's cascade runs as the owner of the tables, past the policies: what it would take
// along must be the login's to delete as well, or nothing is deleted.
TEST_F(UserRights, ACascadeDeletesOnlyWhatTheLoginMayDelete)
{
  const PgConnPtr eva = as("eva");
  sqlValue(eva.get(),
           "insert into personen (id, vorname, nachname) values (831, 'Mit', 'fremdem Job'), "
           "(832, 'Mit', 'eigenem Job');"
           "insert into jobs (id, personen_id, companyunits_id) values (832, 832, 5001)");
  sqlValue(as("rita").get(), "insert into jobs (id, personen_id, companyunits_id) values (831, 831, 5001)");

  const SqlOutcome refused = trySql(eva.get(), "delete from personen where id = 831");
  EXPECT_EQ(refused.sqlState, "42501") << refused.message.toStdString();
  EXPECT_EQ(refused.message,
            "Für das Löschen von jobs-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an "
            "einen Administrator.");
  EXPECT_EQ(sqlValue(eva.get(),
                     "select count(*) from personen p join jobs j on j.personen_id = p.id "
                     "where p.id = 831"),
            "1");

  EXPECT_EQ(trySql(eva.get(), "delete from jobs where id = 831").sqlState, "42501");

  EXPECT_EQ(trySql(eva.get(), "delete from personen where id = 832").affected, "1");
  EXPECT_EQ(sqlValue(eva.get(), "select count(*) from jobs where id = 832"), "0");
}

TEST_F(UserRights, ASwitchedOffUserCannotLogIn)
{
  TestDatabase& db = TestDatabase::instance();
  const PgConnPtr admin = db.connect();
  const PgConnPtr open = as("gerd");
  const QString id = sqlValue(admin.get(), "select id from rvusers where personen_id = 706");
  sqlValue(admin.get(), "select f_rvusers_set_active(" + id + ", false)");
  // 28000, after the right password: the login may not log in.
  EXPECT_EQ(refusalOf("gerd"), "28000");
  // Its open session has been ended.
  EXPECT_TRUE(sessionEnded(open.get()));
  sqlValue(admin.get(), "select f_rvusers_set_active(" + id + ", true)");
  EXPECT_EQ(sqlValue(as("gerd").get(), "select 1"), "1");
}

TEST_F(UserRights, MakingAndRemovingAUser)
{
  TestDatabase& db = TestDatabase::instance();
  const PgConnPtr admin = db.connect();
  // Named like the person, which carries the test's prefix so that its login is cleaned up.
  const QString first = db.rolePrefix() + QStringLiteral("Jürgen");
  sqlValue(admin.get(), "insert into personen (id, vorname, nachname) values (721, " + sqlLiteral(first) +
                          ", 'Neumann'), (722, 'Jobbe', 'Person'); "
                          "insert into jobs (id, personen_id, companyunits_id) values (723, 721, 5003)");
  const QString role = first + QStringLiteral(" Neumann");

  const QString message = sqlValue(admin.get(), "select * from f_rvusers_create(721, null)");
  EXPECT_TRUE(message.contains("»" + role + "«")) << message.toStdString();
  const QString password = startPassword(message);
  EXPECT_GE(password.size(), 20);
  EXPECT_EQ(sqlValue(admin.get(),
                     "select rolcanlogin::text || '/' || rolconnlimit || '/' || "
                     "pg_has_role(oid, 'relavo_users', 'member') || '/' || rolsuper "
                     "from pg_roles where rolname = " +
                       sqlLiteral(role)),
            "true/20/true/false");
  EXPECT_EQ(
    sqlValue(admin.get(), "select count(*) from rvusers where personen_id = 721 and name = " + sqlLiteral(role)), "1");
  const PgConnPtr newcomer = db.connectAs(role, password);
  EXPECT_EQ(sqlValue(newcomer.get(), "select f_personen_get_current_user_id()"), "721");

  // Once only, and a job of the same person would need a login of the same name.
  const SqlOutcome twice = trySql(admin.get(), "select * from f_rvusers_create(721, null)");
  EXPECT_TRUE(twice.message.contains("ist schon ein Benutzer")) << twice.message.toStdString();
  const SqlOutcome job = trySql(admin.get(), "select * from f_rvusers_create(null, 723)");
  EXPECT_TRUE(job.message.contains("Es gibt schon einen Benutzer")) << job.message.toStdString();
  const SqlOutcome both = trySql(admin.get(), "select * from f_rvusers_create(721, 723)");
  EXPECT_FALSE(both.sqlState.isEmpty());

  const QString jobRole = db.rolePrefix() + QStringLiteral("jobbe");
  sqlValue(admin.get(), "select * from f_rvusers_create(null, 723, " + sqlLiteral(jobRole) + ")");
  EXPECT_EQ(sqlValue(admin.get(), "select coalesce(personen_id, 0) || '/' || jobs_id from rvusers where name = " +
                                    sqlLiteral(jobRole)),
            "0/723");

  // Removing it drops the row and the login, and ends the login's sessions.
  const QString id = sqlValue(admin.get(), "select id from rvusers where personen_id = 721");
  const QString removed = sqlValue(admin.get(), "select * from f_rvusers_drop (" + id + ")");
  EXPECT_TRUE(removed.contains("»" + role + "«")) << removed.toStdString();
  EXPECT_EQ(sqlValue(admin.get(), "select count(*) from rvusers where personen_id = 721"), "0");
  EXPECT_EQ(sqlValue(admin.get(), "select count(*) from pg_roles where rolname = " + sqlLiteral(role)), "0");
  EXPECT_TRUE(sessionEnded(newcomer.get()));
  EXPECT_TRUE(trySql(admin.get(), "select * from f_rvusers_drop (" + id + ")").message.contains("gibt es nicht mehr"));
}

// The functions that make and drop logins touch user logins only, for administrators only.
TEST_F(UserRights, LoginFunctionsRefuseEverythingButUserLogins)
{
  TestDatabase& db = TestDatabase::instance();
  const PgConnPtr admin = db.connect();
  for (const QString& role : {QStringLiteral("relavo_users"), QStringLiteral("relavo_admin"), db.setupUser(),
                              QStringLiteral("relavo_usermaker")}) {
    SCOPED_TRACE(role.toStdString());
    EXPECT_EQ(trySql(admin.get(), "select f_rvusers_role_drop(" + sqlLiteral(role) + ")").sqlState, "42501");
    EXPECT_EQ(trySql(admin.get(), "select f_rvusers_role_set_login(" + sqlLiteral(role) + ", true)").sqlState, "42501");
  }
  EXPECT_EQ(
    trySql(admin.get(), "select f_rvusers_role_create(" + sqlLiteral(QString(70, 'x')) + ", 'geheim-123')").sqlState,
    "P0001");
  // An administrator who is a user cannot remove himself.
  const QString chefin = db.createLoginRole("chefin", "Chefin-Pass-1", {"relavo_users", "relavo_admin"});
  sqlValue(admin.get(),
           "insert into personen (id, vorname, nachname) values (731, 'Che', 'Fin'); "
           "insert into rvusers (name, personen_id) values (" +
             sqlLiteral(chefin) + ", 731)");
  const PgConnPtr self = db.connectAs(chefin, "Chefin-Pass-1");
  const SqlOutcome outcome =
    trySql(self.get(), "select * from f_rvusers_drop((select id from rvusers where name = session_user))");
  EXPECT_EQ(outcome.sqlState, "42501") << outcome.message.toStdString();
}

TEST_F(UserRights, DisplayNamesOfRecords)
{
  const PgConnPtr admin = TestDatabase::instance().connect();
  const struct
  {
    const char* table;
    int id;
    const char* name;
  } cases[] = {
    {"personen", 5003, "Änne Schröder"},
    {"Personen", 5010, "Heinz-Günter O'Brien"},
    {"jobs", 5002, "Änne Schröder (Ressort Wirtschaft, Rheinischer Bote)"},
    {"jobs", 5001, "Jürgen Bäcker (Zentrale, Rheinischer Bote)"},
    {"companies", 5003, "Grünwald & Söhne Maschinenbau AG"},
    {"verteiler", 3, "Verteiler"},
    {"personen", 999999, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(sqlValue(admin.get(), QStringLiteral("select coalesce(name, '') from f_anytable_getname(%1, %2)")
                                      .arg(sqlLiteral(QString::fromUtf8(c.table)))
                                      .arg(c.id)),
              QString::fromUtf8(c.name));
  }
  for (const char* bad : {"gibt_es_nicht", "personen; drop table personen", "pg_catalog.pg_authid"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(
      trySql(admin.get(), "select * from f_anytable_getname(" + sqlLiteral(QString::fromUtf8(bad)) + ", 1)").sqlState,
      "42P01");
  }
}

}  // namespace
