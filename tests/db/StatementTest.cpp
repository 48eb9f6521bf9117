/*
 * Checks the text of the insert, update and delete statements built from a record's fields and id,
 * and runs many of them against a test database to see what really arrives in the row. A fake
 * record supplies table, fields and id, and can also carry statements of its own that take the
 * place of the built ones. Text comparisons pin down the exact form, while reading values back
 * shows that quoting and literals survive the server's parser. The last test does the same for
 * table names that contain half of a surrogate pair.
 */
#include "PlainQuery.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/IF_DBFieldListProvider.h"
#include "db/cRecordSet.h"
#include "foundation/RuntimeException.h"

#include "db/SQLIdentifiers.h"

#include <gtest/gtest.h>

namespace {

// The members are public so that a test can exchange fields or set own statements between two
// calls on the same record.
class FakeProvider : public IF_DBFieldListProvider
{
public:
  FakeProvider(QString table, std::vector<cField> fields, cModelID id)
    : mTable(std::move(table)), mFields(std::move(fields)), mId(std::move(id))
  {}
  std::vector<cField> getDBFields() const override { return mFields; }
  QString TableName() const override { return mTable; }
  cModelID ModelId(bool fetchIfInvalid) override
  {
    // Goes from false to true and never back, so a later call that passes false cannot hide an
    // earlier request for a new id.
    mFetched = mFetched || fetchIfInvalid;
    return mId;
  }
  // Empty unless a test sets it, and empty means that the statement is built from table, fields
  // and id.
  std::optional<cSQLCommand> getInsertCommand() override { return mOwnInsert; }
  std::optional<cSQLCommand> getDeleteCommand() override { return mOwnDelete; }

  QString mTable;
  std::vector<cField> mFields;
  cModelID mId;
  bool mFetched = false;
  std::optional<cSQLCommand> mOwnInsert, mOwnDelete;
};

// Gives the first column of the first row. No row and an SQL NULL both come back as "<null>", so a
// caller that must tell them apart has to count rows. The text is copied into a QString before the
// result is released.
QString scalarOf(const QString& sql)
{
  const PgResultPtr r = plainQuery(sql);
  return PQntuples(r.get()) > 0 && !PQgetisnull(r.get(), 0, 0) ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0))
                                                               : QStringLiteral("<null>");
}

}  // namespace

TEST(Statements, WorkedExample)
{
  // Field values given this way go into the statement as they stand, which is why 12 and NULL
  // appear without quotes. The number in the where clause comes from the record id, as the second
  // record shows: it has no id field, yet its update ends in id=3.
  FakeProvider job("jobs", {cField("id", "12", ""), cField("notiz", "NULL", "")}, cModelID(QString("jobs:12")));
  EXPECT_EQ(DBFieldListProviderExtensions::InsertCommand(job).getSQL(), "Insert into jobs (id,notiz) Values (12,NULL)");
  EXPECT_EQ(DBFieldListProviderExtensions::UpdateCommand(job).getSQL(), "Update jobs set id=12,notiz=NULL where id=12");
  const cSQLCommand del = DBFieldListProviderExtensions::DeleteCommand(job);
  EXPECT_EQ(del.getSQL(), "Delete from jobs where id=12");
  EXPECT_FALSE(del.hasModelId());
  EXPECT_FALSE(job.mFetched);  // an existing row is never given a new id

  FakeProvider one("t", {cField("c", "v")}, cModelID(QString("t:3")));
  EXPECT_EQ(DBFieldListProviderExtensions::InsertCommand(one).getSQL(), "Insert into t (c) Values (v)");
  EXPECT_EQ(DBFieldListProviderExtensions::UpdateCommand(one).getSQL(), "Update t set c=v where id=3");

  // A record id's own delete carries the record id.
  const cSQLCommand byId = cModelID(QString("companies:4")).getDeleteCommand();
  EXPECT_EQ(byId.getSQL(), "Delete from companies where id=4");
  EXPECT_EQ(byId.ModelId(), "companies:4");
}

TEST(Statements, OwnStatementsOfARecord)
{
  FakeProvider entry("personen_verteiler", {cField("id", "5")}, cModelID(QString("personen_verteiler:5")));
  entry.mOwnInsert = cSQLCommand("select f_insert_entry(5)", "personen_verteiler:5");
  entry.mOwnDelete = cSQLCommand("select f_delete_entry(5)", "personen_verteiler:5");
  const cSQLCommand insert = DBFieldListProviderExtensions::InsertCommand(entry);
  EXPECT_EQ(insert.getSQL(), "select f_insert_entry(5)");
  EXPECT_EQ(insert.ModelId(), "personen_verteiler:5");
  EXPECT_EQ(DBFieldListProviderExtensions::DeleteCommand(entry).getSQL(), "select f_delete_entry(5)");
  // The provider has no own update to offer, so this one is still built from the fields although
  // insert and delete are replaced.
  EXPECT_EQ(DBFieldListProviderExtensions::UpdateCommand(entry).getSQL(),
            "Update personen_verteiler set id=5 where id=5");
}

// An UPDATE or DELETE for a record without a valid id would match nothing and be reported as
// done: it is refused instead, and no id is drawn for it.
TEST(Statements, RefusesRowsWithoutValidId)
{
  // The cases are a NULL text, a negative number, a null id and an id made with the extra flag.
  // The last carries the positive number 9, so a test of the sign alone would let it through.
  for (const cModelID& id :
       {cModelID(QString("jobs:NULL")), cModelID(QString("jobs:-2")),
        static_cast<cModelID>(cNULLModelID(cTable("jobs"))), cModelID(cTable("jobs"), cID(9, true))}) {
    SCOPED_TRACE(id.stringValue().toStdString());
    FakeProvider job("jobs", {cField("notiz", "NULL")}, id);
    EXPECT_THROW(DBFieldListProviderExtensions::UpdateCommand(job), RuntimeException);
    EXPECT_THROW(DBFieldListProviderExtensions::DeleteCommand(job), RuntimeException);
    EXPECT_THROW(id.getDeleteCommand(), RuntimeException);
    EXPECT_FALSE(job.mFetched);
  }
}

// Names that are not plain words are quoted, values go in through the literal helpers: odd
// names and values from data arrive in the row exactly and cannot add to the statement.
TEST(Statements, NamesAndValuesFromDataStayInTheirPlace)
{
  // "Name" and name are two separate columns: PostgreSQL folds unquoted names to lower case and
  // keeps quoted ones as written.
  TestDatabase::instance().exec(
    "create table stmt_t (id integer primary key, \"table\" text, \"E-Mail\" text, \"x) Values (1);drop table "
    "system;--\" text, \"Name\" text, name text, d date, ts timestamp, b boolean, n numeric(14,2), ref integer)");
  const QString evil = "x) Values (1);drop table system;--";
  const QString value = "O'Neil \\ \"zitiert\"\nzweite Zeile\tTab; drop table system;--";
  // Covers the ways a name can be written: table is a reserved word and gets quotes, "Name"
  // arrives already quoted and is not quoted twice, and NAME stays bare, so the server folds it to
  // the column name.
  FakeProvider row("stmt_t",
                   {cField::Integer("id", 1), cField::Text("table", value), cField::Text("E-Mail", "a@b.de"),
                    cField::Text(evil, "böse"), cField::Text("\"Name\"", "Groß"), cField::Text("NAME", "klein"),
                    cField::Date("d", QDate(2024, 2, 1)),
                    cField::DateTime("ts", QDateTime(QDate(2024, 2, 1), QTime(13, 45, 30))), cField::Boolean("b", true),
                    cField::Double("n", 1234.5), cField::Reference("ref", cNULLModelID(cTable("companytypes")))},
                   cModelID(QString("stmt_t:1")));
  const QString insert = DBFieldListProviderExtensions::InsertCommand(row).getSQL();
  EXPECT_TRUE(
    insert.startsWith("Insert into stmt_t (id,\"table\",\"E-Mail\",\"x) Values (1);drop table system;--\","
                      "\"Name\",NAME,d,ts,b,n,ref) Values (1,E'"))
    << insert.toStdString();
  TestDatabase::instance().exec(insert);
  EXPECT_EQ(scalarOf("select \"table\" from stmt_t"), value);
  EXPECT_EQ(scalarOf("select \"x) Values (1);drop table system;--\" from stmt_t"), "böse");
  EXPECT_EQ(scalarOf("select \"Name\" || '/' || name from stmt_t"), "Groß/klein");
  // 1234.5 comes back as 1234.50 because the column is numeric(14,2).
  EXPECT_EQ(scalarOf("select d::text || ' ' || ts::text || ' ' || b::text || ' ' || n::text from stmt_t"),
            "2024-02-01 2024-02-01 13:45:30 true 1234.50");
  EXPECT_EQ(scalarOf("select ref from stmt_t"), "<null>");
  // Still answers only if the drop table text inside the name and the value was never run as a
  // statement.
  EXPECT_EQ(scalarOf("select count(*) from system"), "1");

  // The new field list has no id, so the update finds its row through the record id stmt_t:1. The
  // empty text is stored as NULL, which the second read below shows.
  row.mFields = {cField::Text(evil, "anders"), cField::Text("table", "")};
  TestDatabase::instance().exec(DBFieldListProviderExtensions::UpdateCommand(row).getSQL());
  EXPECT_EQ(scalarOf("select \"x) Values (1);drop table system;--\" from stmt_t"), "anders");
  EXPECT_EQ(scalarOf("select \"table\" from stmt_t"), "<null>");

  // A table name from a record id text is a name, not more statement.
  FakeProvider crafted("stmt_t where true;drop table system;--", {}, cModelID(QString("x:1")));
  // The table comes from TableName() and only the number from the record id x:1.
  EXPECT_EQ(DBFieldListProviderExtensions::DeleteCommand(crafted).getSQL(),
            "Delete from \"stmt_t where true;drop table system;--\" where id=1");
  EXPECT_EQ(cModelID(QString("stmt_t;drop table system:1")).getDeleteCommand().getSQL(),
            "Delete from \"stmt_t;drop table system\" where id=1");

  TestDatabase::instance().exec(DBFieldListProviderExtensions::DeleteCommand(row).getSQL());
  // count(*) yields a row even for an empty table, so "0" cannot be confused with a missing
  // result.
  EXPECT_EQ(scalarOf("select count(*) from stmt_t"), "0");
}

// A lone UTF-16 surrogate in a name has no UTF-8 form (it went out as "?", outside any quotes):
// as in text literals it becomes U+FFFD before the name is quoted.
TEST(Statements, LoneSurrogateInANameIsReplacedAsInTexts)
{
  const QString replaced = QString::fromUtf16(u"stmt_s\uFFFDx");
  TestDatabase::instance().exec("create table \"" + replaced + "\" (id integer); insert into \"" + replaced +
                                "\" values (1), (2)");
  struct Case
  {
    const char* name;
    QString table;
    QString written;
  };
  // The lengths count UTF-16 units: six for stmt_s, one for the lone half and one for x make 8.
  // The first two results stay unquoted, so U+FFFD alone does not call for quotes; the blank in
  // the third does.
  const Case cases[] = {
    {"plain name", QString::fromUtf16(u"stmt_s\xD800x", 8), replaced},
    {"low half alone", QString::fromUtf16(u"stmt_s\xDC00x", 8), replaced},
    {"quoted because of a blank", QString::fromUtf16(u"a\xD800 b", 4), QString::fromUtf16(u"\"a\uFFFD b\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SQLIdentifiers::Quoted(c.table), c.written);
    // Compares the bytes as well, since UTF-8 is the form in which a lone half cannot be
    // expressed.
    EXPECT_EQ(SQLIdentifiers::Quoted(c.table).toUtf8(), c.written.toUtf8());
  }
  const cSQLCommand deleted = cModelID(cTable(cases[0].table), 1).getDeleteCommand();
  EXPECT_EQ(deleted.getSQL(), "Delete from " + replaced + " where id=1");
  // The table was created under the quoted name and is addressed here without quotes. That only
  // row 2 remains proves that both spellings reach the same table.
  TestDatabase::instance().exec(deleted.getSQL());
  EXPECT_EQ(scalarOf("select string_agg(id::text, ',') from \"" + replaced + "\""), "2");
}
