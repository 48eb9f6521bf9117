// Private contacts on the server: only their person sees them, on the table and through the
// contact views, and so only their person changes or deletes them; administrators see all.
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Three logins look at the same two contacts of one person: the owner who enters them, another
// user and an administrator. SetUp adds a private and a public contact through the owner's
// connection, and the test compares what each login reads and how many rows its changes touch. The
// contacts are not removed afterwards, so a further test on this fixture would find the names of
// earlier ones as well.
const QString kPassword = QStringLiteral("Privat-Test-1");

class ContactPrivacy : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sOwner = db.createLoginRole("Petra Privat", kPassword, {"relavo_users"});
    sOther = db.createLoginRole("Otto Anders", kPassword, {"relavo_users"});
    // The administrator is not passed to grantEveryRight; what sets it apart is its membership in
    // relavo_admin.
    sAdmin = db.createLoginRole("Anton Verwalter", kPassword, {"relavo_users", "relavo_admin"});
    db.grantEveryRight(sOwner);
    db.grantEveryRight(sOther);
    db.exec("insert into personen (id, vorname, nachname) values (700361, 'Paul', 'Partner')");
  }

  void SetUp() override
  {
    mOwner = TestDatabase::instance().connectAs(sOwner, kPassword);
    mOther = TestDatabase::instance().connectAs(sOther, kPassword);
    mAdmin = TestDatabase::instance().connectAs(sAdmin, kPassword);
    // The server fills in the person of the current login, so this insert has to run on the
    // owner's connection. The returned id is kept as text and joined into later statements.
    mPrivate = sqlValue(mOwner.get(),
                        "insert into contacts (to_table, personen_id, name, contacttype_id, visible_only_to_person_id) "
                        "values ('personen', 700361, 'vertraulich', 1, f_personen_get_current_user_id()) returning id");
    mPublic = sqlValue(mOwner.get(),
                       "insert into contacts (to_table, personen_id, name, contacttype_id) "
                       "values ('personen', 700361, 'offen', 1) returning id");
  }

  // Sorting by name makes the result comparable as one string, and coalesce turns the NULL that
  // string_agg gives for no rows into an empty one.
  static QString names(PGconn* conn, const QString& from)
  {
    return sqlValue(
      conn, "select coalesce(string_agg(name, ',' order by name), '') from " + from + " where personen_id = 700361");
  }

  static inline QString sOwner, sOther, sAdmin;
  PgConnPtr mOwner, mOther, mAdmin;
  QString mPrivate, mPublic;
};

}  // namespace

TEST_F(ContactPrivacy, OnlyItsPersonSeesAPrivateContact)
{
  // These reads come before the updates below, which rename both contacts.
  for (const QString from : {"contacts", "vw_contacts_detail", "vw_contacts_list"}) {
    EXPECT_EQ(names(mOwner.get(), from), "offen,vertraulich") << from.toStdString();
    EXPECT_EQ(names(mOther.get(), from), "offen") << from.toStdString();
    EXPECT_EQ(names(mAdmin.get(), from), "offen,vertraulich") << from.toStdString();
  }
  // What it cannot see it cannot change or delete.
  EXPECT_EQ(trySql(mOther.get(), "update contacts set name = 'entdeckt' where id = " + mPrivate).affected, "0");
  // A hidden row raises no error; the statement simply matches nothing and reports 0 rows.
  EXPECT_EQ(trySql(mOther.get(), "delete from contacts where id = " + mPrivate).affected, "0");
  // The same login can change the public contact, so the zeros above come from the hidden row and
  // not from a missing right to update.
  EXPECT_EQ(trySql(mOther.get(), "update contacts set name = 'geändert' where id = " + mPublic).affected, "1");
  EXPECT_EQ(trySql(mOwner.get(), "update contacts set name = 'noch privat' where id = " + mPrivate).affected, "1");
  // The views only read.
  for (const QString view :
       {"vw_contacts_detail", "vw_contacts_list", "vw_contacts_list_company", "vw_emailsendings_detail"})
    EXPECT_EQ(sqlValue(mOwner.get(), "select has_table_privilege('" + view + "', 'INSERT, UPDATE, DELETE')"), "f")
      << view.toStdString();
}
