#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cGenericModel.h"
#include "model/cRecordNotFoundException.h"

#include <QLocale>

using namespace ModelTestSupport;

namespace {

class ModelRecord : public ModelTest
{};

std::shared_ptr<cRecordSet> select(const QString& sql) { return DB::DB_Select(sql); }

}  // namespace

// A new record asks the create right first; refused, no id is drawn and nothing exists. Granted,
// it is new, carries a drawn id in its text, the creator and the time, and its defaults.
TEST_F(ModelRecord, NewRecordAsksTheRightThenDrawsItsIdAndDefaults)
{
  mUser->mayCreate = false;
  const qint64 before = lastDrawnId("modeltest");
  EXPECT_THROW(cModel::CreateNew<cTestRecord>(), cUserPermissionViolationException);
  EXPECT_EQ(lastDrawnId("modeltest"), before);
  ASSERT_EQ(mUi->messages().size(), 1u);

  mUser->mayCreate = true;
  const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
  const auto record = cModel::CreateNew<cTestRecord>();
  EXPECT_TRUE(record->IsNew());
  EXPECT_TRUE(record->ModelId(false).HasValidID());
  EXPECT_EQ(record->ModelId(false).stringValue(), "modeltest:" + QString::number(lastDrawnId("modeltest")));
  EXPECT_EQ(record->CreateUser(false), "Anna Beispiel");
  ASSERT_TRUE(record->CreateDate());
  EXPECT_GE(*record->CreateDate(), start);
  EXPECT_EQ(record->defaultValueCalls, 1);
  EXPECT_EQ(record->Value("amount").toLongLong(), 7);
  EXPECT_TRUE(record->isCreatedByCurrentUser());
}

// The load by id reads the detail view by the id column; a missing row and an invalid id fail
// as the record base says, and every column kind arrives with its type.
TEST_F(ModelRecord, LoadsByIdFromTheDetailView)
{
  const qint64 id = plainValue(
                      "insert into modeltest (name, born, amount, price, active, seen_at) values "
                      "('Anna', '2024-02-01', 1234567, 2.5, true, '2024-03-05 14:07:09') returning id")
                      .toLongLong();
  const qint64 reads = detailReads("modeltest");
  const auto record = cModel::Load<cTestRecord>(cID(id, false));
  EXPECT_EQ(detailReads("modeltest"), reads + 1);
  EXPECT_FALSE(record->IsNew());
  EXPECT_EQ(record->ModelId(false).stringValue(), "modeltest:" + QString::number(id));
  EXPECT_EQ(record->Value("NAME"), QVariant("Anna"));
  EXPECT_EQ(record->Value("born"), QVariant(QDate(2024, 2, 1)));
  EXPECT_EQ(record->Value("amount"), QVariant::fromValue<qint64>(1234567));
  EXPECT_EQ(record->Value("price").toDouble(), 2.5);
  EXPECT_EQ(record->Value("active"), QVariant(true));
  EXPECT_EQ(record->Value("seen_at").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
  EXPECT_EQ(record->Value("extra"), QVariant("aus der Sicht"));
  EXPECT_TRUE(record->Value("mandatory").isNull());

  EXPECT_THROW(cModel::Load<cTestRecord>(cID(id + 100000, false)), cRecordNotFoundException);
  for (const cModelID& invalid : {cModelID(cTable("modeltest"), cID(0, false)),
                                  cModelID(cTable("modeltest"), cID(5, true)), cModelID(cTable(""), cID(5, false))}) {
    SCOPED_TRACE(invalid.stringValue().toStdString());
    ExpectFailure([&] { cModel::Load<cTestRecord>(invalid); },
                  "ID.IsValid asserted to be true, but turned out to be false.");
  }
}

// The row constructor: the <table>_ prefix when the row has <table>_id, the id from the prefixed
// column, a valid id kept, the creator read once and never from a prefixed column.
TEST_F(ModelRecord, RowConstructorFindsItsPrefixAndId)
{
  struct Case
  {
    const char* name;
    QString sql;
    QString expectedPrefix;
    QString expectedId;
    QString expectedName;
  };
  const Case cases[] = {
    {"plain row", "select 5 as id, 'a' as name", "", "modeltest:5", "a"},
    {"prefixed id only", "select 6 as modeltest_id, 'b' as modeltest_name, 'x' as name", "modeltest_", "modeltest:6",
     "b"},
    {"both ids, prefix wins", "select 1 as id, 7 as modeltest_id, 'c' as modeltest_name", "modeltest_", "modeltest:7",
     "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto rows = select(c.sql);
    const auto record = cModel::FromRow<cTestRecord>(*rows);
    EXPECT_EQ(record->rowHookPrefix, c.expectedPrefix);
    EXPECT_EQ(record->ModelId(false).stringValue(), c.expectedId);
    EXPECT_EQ(record->Name(), c.expectedName);
    EXPECT_FALSE(record->IsNew());
  }

  // A valid record id stays whatever the row says; the creator is read once.
  const auto record = cModel::FromRow<cTestRecord>(*select("select 8 as id, 41 as personen_create_id"));
  record->Constructor(*select("select 9 as id, 42 as personen_create_id, 'neu' as name"), QString());
  EXPECT_EQ(record->ModelId(false).stringValue(), "modeltest:8");
  EXPECT_EQ(record->Name(), "neu");
  EXPECT_EQ(record->PersonenCreateID()->getAsInteger(), 41);

  ExpectFailure([] { cModel::FromRow<cTestRecord>(*select("select 1 as id where false")); },
                "Rs.IsEmpty=false asserted to be true, but turned out to be false.");
}

// Each stored type from a row: a value, a NULL (the type's null value, whatever came before) and
// an empty text (a value for a text property); a record filled from another row keeps the
// values of the properties that row lacks.
TEST_F(ModelRecord, ReadsEveryStoredTypeWithItsNulls)
{
  const auto record = cModel::FromRow<cTestRecord>(
    *select("select 1 as id, 'Zoë 😀' as name, date '2024-02-01' as born, 3 as amount, 1.5 as price, true as active, "
            "timestamp '2024-02-01 10:11:12' as seen_at, '' as mandatory, null::text as extra"));
  EXPECT_EQ(record->Value("name"), QVariant(QString::fromUtf8("Zoë 😀")));
  EXPECT_EQ(record->Value("born"), QVariant(QDate(2024, 2, 1)));
  EXPECT_EQ(record->Value("amount"), QVariant::fromValue<qint64>(3));
  EXPECT_EQ(record->Value("price"), QVariant(1.5));
  EXPECT_EQ(record->Value("active"), QVariant(true));
  EXPECT_EQ(record->Value("seen_at").toDateTime().time(), QTime(10, 11, 12));
  EXPECT_EQ(record->Value("mandatory"), QVariant(QString("")));
  EXPECT_FALSE(record->Value("mandatory").isNull());
  EXPECT_TRUE(record->Value("extra").isNull());

  record->Constructor(*select("select 1 as id, null::text as name, null::date as born, null::bigint as amount, "
                              "null::float8 as price, null::boolean as active, null::timestamp as seen_at"),
                      QString());
  for (const char* name : {"name", "born", "amount", "price", "active", "seen_at"}) {
    SCOPED_TRACE(name);
    const QVariant value = record->Value(name);
    EXPECT_TRUE(value.isNull());
    EXPECT_EQ(value.metaType(), record->Properties().Find(name)->Type());
    EXPECT_EQ(value, QVariant(value.metaType()));
  }
  EXPECT_EQ(record->Value("mandatory"), QVariant(QString("")));

  // A copy holds its own values.
  const auto clone = record->Clone();
  record->ChangeProperty("amount", 9);
  EXPECT_TRUE(clone->Value("amount").isNull());
  EXPECT_EQ(clone->Value("mandatory"), QVariant(QString("")));
}

// Properties are found by name in any letter case; a value that does not convert to the
// property's type changes nothing and raises nothing; a name no property has raises.
TEST_F(ModelRecord, ChangesPropertiesByNameWithTypeChecks)
{
  struct Case
  {
    const char* name;
    const char* property;
    QVariant value;
    QVariant expected;  // what the property holds afterwards
  };
  const QDate born(2024, 2, 1);
  const Case cases[] = {
    {"German date text on a date", "born", QVariant("01.02.2023"), QVariant(born)},
    {"ISO date text on a date", "BORN", QVariant("2023-06-30"), QVariant(QDate(2023, 6, 30))},
    {"empty text clears a date", "born", QVariant(""), QVariant(QMetaType::fromType<QDate>())},
    {"word on a number", "amount", QVariant("viele"), QVariant::fromValue<qint64>(3)},
    {"digits on a number", "Amount", QVariant("12"), QVariant::fromValue<qint64>(12)},
    {"number on a text", "name", QVariant(42), QVariant("42")},
    {"no value clears", "price", QVariant(), QVariant(QMetaType::fromType<double>())},
    {"computed with a setter", "nameincapitals", QVariant("OTTO"), QVariant("OTTO")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto record =
      cModel::FromRow<cTestRecord>(*select("select 1 as id, date '2024-02-01' as born, 3 as amount, 1.5 as price"));
    record->ChangeProperty(c.property, c.value);
    EXPECT_EQ(record->Value(c.property), c.expected);
    EXPECT_EQ(record->Value(c.property).isNull(), c.expected.isNull());
  }
  const auto record = cModel::FromRow<cTestRecord>(*select("select 1 as id"));
  EXPECT_THROW(record->ChangeProperty("gibtsnicht", 1), NilObjectException);
  EXPECT_THROW(record->Value("gibtsnicht"), NilObjectException);
}

// A record from a row makes its record id when it is first asked for: what it takes over from
// another record, an id set later and a clone's reset stand as if the id had been made at once.
// Records after a class's first carry their values in the same allocation: copies into and out of
// them keep their own values.
TEST_F(ModelRecord, RecordsFromRowsKeepIdAndValuesThroughCopies)
{
  const auto first = cModel::FromRow<cTestRecord>(*select("select 4 as id, 'erster' as name"));
  const auto target = cModel::FromRow<cTestRecord>(*select("select 5 as id, 'a' as name"));
  const auto source = cModel::FromRow<cTestRecord>(*select("select 6 as id, 'b' as name, 3 as amount"));
  target->CopyAllPropertiesFromModel(*source);
  EXPECT_EQ(target->ModelId(false).stringValue(), "modeltest:6");
  EXPECT_EQ(target->Name(), "b");
  source->SetName("c");
  first->CopyAllPropertiesFromModel(*target);
  target->SetName("d");
  EXPECT_EQ(first->Name(), "b");
  EXPECT_EQ(first->Value("amount"), QVariant::fromValue<qint64>(3));
  EXPECT_EQ(first->ModelId(false).stringValue(), "modeltest:6");
  EXPECT_EQ(source->Name(), "c");
  EXPECT_EQ(target->Name(), "d");

  const auto renumbered = cModel::FromRow<cTestRecord>(*select("select 7 as id"));
  renumbered->setId(cID(9, false));
  EXPECT_EQ(renumbered->ModelId(false).stringValue(), "modeltest:9");
  EXPECT_EQ(renumbered->getHandle(), "modeltest:9");

  // An id the row gives that is no stored record's is replaced by a later row's.
  const auto unnumbered = cModel::FromRow<cTestRecord>(*select("select null::int as id"));
  unnumbered->Constructor(*select("select 8 as id"), QString());
  EXPECT_EQ(unnumbered->ModelId(false).stringValue(), "modeltest:8");

  const auto clone = cModel::FromRow<cTestRecord>(*select("select 10 as id, 'vorher' as name"))->Clone();
  EXPECT_FALSE(clone->ModelId(false).HasValidID());
  EXPECT_EQ(clone->Value("name"), QVariant("vorher"));
}

// Without a record id a record gets a provisional one from its identity number; asking with
// prefetch gives that same id a database id while its text stays; a valid id draws nothing.
TEST_F(ModelRecord, ProvisionalIdThenDrawnIdKeepsTheText)
{
  const auto record = std::make_shared<cTestRecord>();
  const cModelID provisional = record->ModelId(false);
  EXPECT_FALSE(provisional.HasValidID());
  EXPECT_EQ(provisional.getIDAsInteger(), record->getHashValue());
  EXPECT_LT(record->getHashValue(), 0);
  EXPECT_EQ(record->ModelId(false).stringValue(), provisional.stringValue());
  EXPECT_NE(std::make_shared<cTestRecord>()->getHashValue(), record->getHashValue());

  const cModelID drawn = record->ModelId(true);
  EXPECT_TRUE(drawn.HasValidID());
  EXPECT_EQ(drawn.getIDAsInteger(), lastDrawnId("modeltest"));
  EXPECT_EQ(drawn.stringValue(), provisional.stringValue());
  const qint64 last = lastDrawnId("modeltest");
  EXPECT_EQ(record->ModelId(true).getIDAsInteger(), drawn.getIDAsInteger());
  EXPECT_EQ(lastDrawnId("modeltest"), last);
}

// Two loads of one record are equal; names, table and view answers.
TEST_F(ModelRecord, ComparesAndNamesRecords)
{
  const qint64 id = insertRow("modeltest", "Zwei");
  auto first = cModel::Load<cTestRecord>(cID(id, false));
  auto second = cModel::Load<cTestRecord>(cID(id, false));
  EXPECT_NE(first, second);
  EXPECT_EQ(first->Operator_Compare(second.get()), 0);
  EXPECT_EQ(first->Operator_Compare(nullptr), 1);

  first->answerName = false;
  first->setBezeichnung("Zwei\r\nZeilen\nund\rmehr");
  EXPECT_EQ(first->Bezeichnung(true), "Zwei Zeilen und mehr");
  EXPECT_EQ(first->Bezeichnung(false), "Zwei\r\nZeilen\nund\rmehr");
  EXPECT_EQ(first->BezeichnungWithTable(), "Modeltest-Datensatz Zwei Zeilen und mehr");
  EXPECT_EQ(first->getIDFieldNameInDetailView(), "id");
  EXPECT_EQ(first->getUserFriendlyTableName(), "modeltest");
  EXPECT_EQ(first->getHandle(), "modeltest:" + QString::number(id));

  const auto company = cGenericModel::FromRow(*select("select 3 as id, 'Beispiel GmbH' as name"), cTable("companies"));
  EXPECT_EQ(company->BezeichnungWithTable(), "Companies-Datensatz Beispiel GmbH");
  EXPECT_EQ(company->getDetailViewName(), "companies");
}

// Create and modify data come from the server (the stamp trigger fills them): read on demand
// through f_modelcreatemoddata, never with the record; NULL data gives the empty stamp.
TEST_F(ModelRecord, CreateAndModifyDataComeFromTheServer)
{
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const qint64 id = plainValue("insert into modeltest (name) values ('a') returning id").toLongLong();
  plainValue("update modeltest set name='b' where id=" + QString::number(id));
  const QString created =
    plainValue("select to_char(created_on_at, 'DD.MM.YYYY HH24:MI') from modeltest where id=" + QString::number(id));

  const QString writer = plainValue("select session_user");

  const auto record = cModel::Load<cTestRecord>(cID(id, false));
  EXPECT_EQ(record->CreateUser(false), "");
  EXPECT_FALSE(record->ModDate());
  EXPECT_TRUE(record->IsCreateModDataPopulated());
  EXPECT_EQ(record->CreateUser(false), writer);
  EXPECT_EQ(record->ModUser(), writer);
  EXPECT_TRUE(record->ModDate());
  EXPECT_EQ(record->getCreateStamp(), writer + " " + created);

  // No recorded data: the empty stamp.
  plainValue("alter table modeltest disable trigger trg_coretable_stamp");
  const qint64 bare = insertRow("modeltest", "ohne");
  plainValue("alter table modeltest enable trigger trg_coretable_stamp");
  const auto unstamped = cModel::Load<cTestRecord>(cID(bare, false));
  EXPECT_EQ(unstamped->getCreateStamp(), " 00.00.0000 ??:??");
  EXPECT_FALSE(unstamped->CreateDate());
}

// The creator: from the row or the table; compared with the current user's person.
TEST_F(ModelRecord, KnowsWhetherTheCurrentUserCreatedIt)
{
  const qint64 own = insertRow("modeltest", "eigener");  // by the test's administrator: no creator person
  DB::DB_SQLExecute("insert into modeltest (name) values ('von Anna')");
  const qint64 annas = plainValue("select max(id) from modeltest").toLongLong();
  EXPECT_EQ(plainValue("select personen_create_id from modeltest where id=" + QString::number(annas)).toLongLong(),
            login().personId);

  struct Case
  {
    const char* name;
    qint64 id;
    std::optional<cID> userPerson;
    bool expected;
  };
  const Case cases[] = {
    {"creator is the user", annas, cID(login().personId, false), true},
    {"creator is another person", annas, cID(login().personId + 1, false), false},
    {"creator but the user is no person", annas, std::nullopt, false},
    {"no creator, user is no person", own, std::nullopt, true},
    {"no creator, user is a person", own, cID(login().personId, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mUser->personId = c.userPerson;
    const auto record = cModel::Load<cTestRecord>(cID(c.id, false));
    EXPECT_EQ(record->isCreatedByCurrentUser(), c.expected);
  }
}

// Clone: a new record of the same class with the values and without id; no hook, no clone.
TEST_F(ModelRecord, ClonesIntoANewRecord)
{
  const auto original = cModel::FromRow<cTestRecord>(*select("select 5 as id, 'Vorlage' as name"));
  const auto clone = original->Clone();
  EXPECT_TRUE(clone->IsNew());
  EXPECT_EQ(clone->Value("name"), QVariant("Vorlage"));
  EXPECT_FALSE(clone->ModelId(false).HasValidID());
  EXPECT_EQ(original->ModelId(false).stringValue(), "modeltest:5");

  const auto part = cModel::FromRow<cTestPart>(*select("select 5 as id, 'x' as name"));
  ExpectFailure([&] { part->Clone(); }, "ModelToCloneTo<>nil asserted to be true, but turned out to be false.");
}
