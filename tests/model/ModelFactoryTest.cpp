#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/cModelCache.h"
#include "model/cModelRegistration.h"
#include "model/cRecordNotFoundException.h"

using namespace ModelTestSupport;

namespace {

class ModelFactory : public ModelTest
{};

}  // namespace

// By table name and id: the registered class, whatever the letter case of the name; unknown
// tables are told, and rows that are gone give nothing at all.
TEST_F(ModelFactory, LoadsByTableNameAndId)
{
  const qint64 id = insertRow("modeltest", "Anna");
  const auto record = cModel::NewInstance("MODELTEST", id, false);
  ASSERT_TRUE(std::dynamic_pointer_cast<cTestRecord>(record));
  EXPECT_EQ(record->ModelId(false).stringValue(), "modeltest:" + QString::number(id));
  EXPECT_EQ(cModel::NewInstanceFromCache(cModelID("ModelTest:" + QString::number(id))), record);
  EXPECT_TRUE(mUi->messages().empty());

  const qint64 reads = detailReads("modeltest");
  EXPECT_FALSE(cModel::NewInstance("modeltest", std::optional<cID>(), false));
  EXPECT_FALSE(cModel::NewInstance("", id, false));
  EXPECT_FALSE(cModel::NewInstance(std::optional<cModelID>(), false));
  EXPECT_EQ(detailReads("modeltest"), reads);

  EXPECT_FALSE(cModel::NewInstance("Staedte", 5, false));
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "bad table:Staedte");
  EXPECT_EQ(mUi->messages()[0].buttonCaption, "Ok");

  // Deleted by another client: nothing, no message, no cache entry.
  const qint64 gone = insertRow("modeltest", "weg");
  plainValue("delete from modeltest where id=" + QString::number(gone));
  const qsizetype cached = cModelCache::Count();
  EXPECT_FALSE(cModel::NewInstance("modeltest", gone, true));
  EXPECT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(cModelCache::Count(), cached);
  EXPECT_FALSE(cModel::NewInstanceFromCache(cModelID(cTable("modeltest"), gone)));
}

// The cache hands out the live record of an id while someone holds it, never keeps one alive,
// and a fresh load (without the cache) becomes the cached one.
TEST_F(ModelFactory, CacheSharesLiveRecordsOnly)
{
  const qint64 id = insertRow("modeltest", "Anna");
  auto first = cModel::NewInstance("modeltest", id, true);
  const qint64 reads = detailReads("modeltest");
  EXPECT_EQ(cModel::NewInstance("modeltest", id, true), first);
  EXPECT_EQ(detailReads("modeltest"), reads);

  auto fresh = cModel::NewInstance("modeltest", id, false);
  EXPECT_NE(fresh, first);
  EXPECT_EQ(cModel::NewInstance("modeltest", id, true), fresh);

  const cModelID key(cTable("modeltest"), id);
  first.reset();
  fresh.reset();
  EXPECT_FALSE(cModel::NewInstanceFromCache(key));
  const auto again = cModel::NewInstance("modeltest", id, true);
  EXPECT_EQ(detailReads("modeltest"), reads + 2);
  EXPECT_EQ(cModel::NewInstanceFromCache(key), again);
}

// 10 000 loads of different records leave neither records nor cache entries behind once the
// callers let go.
TEST_F(ModelFactory, NoLeakOverTenThousandLoads)
{
  const int n = 10000;
  const qint64 first = plainValue("insert into modeltest (name) select 'n' || g from generate_series(1, " +
                                  QString::number(n) + ") g returning id")
                         .toLongLong();
  const qint64 liveBefore = cModel::LiveRecordCount();
  const qsizetype cachedBefore = cModelCache::Count();
  qint64 loaded = 0;
  for (qint64 id = first; id < first + n; ++id)
    loaded += cModel::NewInstance("modeltest", id, true) ? 1 : 0;
  EXPECT_EQ(loaded, n);
  EXPECT_EQ(cModel::LiveRecordCount(), liveBefore);
  EXPECT_EQ(cModelCache::Count(), cachedBefore);
}

// From a row: by the given table or the row's column "table"; unknown tables give nothing
// silently, an empty result is an error, no result is nothing; the cache is not involved.
TEST_F(ModelFactory, MakesRecordsFromRows)
{
  const auto rows = DB::DB_Select("select 'modelpart' as \"table\", 4 as id, 'Teil' as name");
  const auto part = cModel::NewInstance(rows.get());
  ASSERT_TRUE(std::dynamic_pointer_cast<cTestPart>(part));
  EXPECT_EQ(part->Bezeichnung(false), "Teil");
  EXPECT_EQ(part->ModelId(false).stringValue(), "modelpart:4");
  EXPECT_FALSE(cModel::NewInstanceFromCache(part->ModelId(false)));

  EXPECT_FALSE(cModel::NewInstance("keine_tabelle", rows.get()));
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_FALSE(cModel::NewInstance("modelpart", nullptr));
  const auto empty = DB::DB_Select("select 1 as id where false");
  EXPECT_THROW(cModel::NewInstance("modelpart", empty.get()), cRecordNotFoundException);
}

// Many records by id: the live ones from the cache, all others with one statement, in the order
// of the ids, each once; ids that are not valid or have no row give nothing; every loaded record
// is the one a load by id gives, and is cached.
TEST_F(ModelFactory, ManyByIdsWithOneStatement)
{
  const qint64 first = plainValue(
                         "insert into modeltest (name, born, amount, price, active, seen_at) select 'n' || g, "
                         "date '2020-02-29' + g, g::bigint * 1000000000, g / 4.0, g % 2 = 0, "
                         "timestamp '2024-03-31 01:30' + g * interval '1 hour' from generate_series(1, 50) g "
                         "returning id")
                         .toLongLong();
  const qint64 gone = insertRow("modeltest", "weg");
  plainValue("delete from modeltest where id=" + QString::number(gone));
  const auto alive = cModel::NewInstance("modeltest", first + 7, true);
  ASSERT_TRUE(alive);
  std::vector<cID> ids = {cID(first + 9, false), cID(first + 7, false), cID(gone, false),
                          cID(0, false),         cID(first + 9, false), cID(-3, true)};
  for (qint64 id = first + 20; id < first + 50; ++id)
    ids.emplace_back(id, false);

  const qint64 reads = detailReads("modeltest");
  const qsizetype cached = cModelCache::Count();
  const std::vector<std::shared_ptr<cModel>> records = cModel::NewInstances("MODELTEST", ids);
  EXPECT_EQ(detailReads("modeltest"), reads + 1);
  ASSERT_EQ(records.size(), 32u);
  EXPECT_EQ(records[0]->ModelId(false).getIDAsInteger(), first + 9);
  EXPECT_EQ(records[1], alive);
  for (size_t i = 2; i < records.size(); ++i)
    EXPECT_EQ(records[i]->ModelId(false).getIDAsInteger(), first + 20 + qint64(i) - 2);
  EXPECT_EQ(cModelCache::Count(), cached + 31);

  for (const auto& record : records) {
    SCOPED_TRACE(record->ModelId(false).stringValue().toStdString());
    EXPECT_EQ(cModel::NewInstanceFromCache(record->ModelId(false)), record);
    EXPECT_FALSE(record->IsNew());
    const auto loaded = cModel::Load<cTestRecord>(record->ModelId(false));
    EXPECT_EQ(record->ModelId(false), loaded->ModelId(false));
    EXPECT_EQ(record->ModelId(false).stringValue(), loaded->ModelId(false).stringValue());
    for (const cModelProperty& property : record->Properties().All())
      EXPECT_EQ(record->Value(property.Name()), loaded->Value(property.Name())) << property.Name().toStdString();
    EXPECT_EQ(record->CreateUser(true), loaded->CreateUser(true));
    EXPECT_EQ(record->PersonenCreateID(), loaded->PersonenCreateID());
  }

  // All alive: one statement for the id without a row only; nothing to load: none at all.
  EXPECT_EQ(cModel::NewInstances("modeltest", ids), records);
  EXPECT_TRUE(cModel::NewInstances("modeltest", {}).empty());
  EXPECT_EQ(detailReads("modeltest"), reads + 1 + 32 + 1);  // with the loads one by one above
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_TRUE(cModel::NewInstances("Staedte", ids).empty());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "bad table:Staedte");
}

// The row factory works out the columns once per record set: sets with other columns, a set read
// again after its columns changed, another prefix and a table registered anew are each read
// as they are.
TEST_F(ModelFactory, RowsOfEverySetAreReadByTheirOwnColumns)
{
  const auto names = [](const std::shared_ptr<cRecordSet>& rows) {
    QStringList made;
    for (; !rows->isEOF(); rows->moveNext()) {
      const auto record = std::dynamic_pointer_cast<cTestRecord>(cModel::NewInstance("modeltest", rows.get()));
      made << QString("%1:%2:%3")
                .arg(record->ModelId(false).getIDAsInteger())
                .arg(record->Name())
                .arg(record->Value("amount").toLongLong());
    }
    return made;
  };
  EXPECT_EQ(names(DB::DB_Select("select g as id, 'a' || g as name, g * 10 as amount from generate_series(1, 3) g")),
            (QStringList{"1:a1:10", "2:a2:20", "3:a3:30"}));
  EXPECT_EQ(names(DB::DB_Select("select 'b' as name, 7 as id")), QStringList{"7:b:0"});
  // <table>_id: the record's columns carry the prefix.
  EXPECT_EQ(names(DB::DB_Select("select 1 as id, 'x' as name, 5 as modeltest_id, 'y' as modeltest_name, 9 as "
                                "modeltest_amount")),
            QStringList{"5:y:9"});

  // Read again, a set's columns may be others: the query reads a table that has changed.
  exec(
    "create table reread (id int, name text); insert into reread values (1, 'eins'); "
    "grant select on reread to relavo_users");
  const auto rows = DB::DB_Select("select * from reread");
  EXPECT_EQ(names(rows), QStringList{"1:eins:0"});
  exec(
    "alter table reread drop column name; alter table reread add column amount int, add column name text; "
    "update reread set amount = 4, name = 'vier'");
  ASSERT_TRUE(rows->Reload());
  EXPECT_EQ(names(rows), QStringList{"1:vier:4"});
  exec("drop table reread");

  // A table registered anew makes records of its new class from then on.
  {
    const cModelRegistration<cTestPart> other(QStringLiteral("modeltest"), ModelMadeBy::IDAndRow);
    const auto row = DB::DB_Select("select 3 as id, 'z' as name");
    EXPECT_TRUE(std::dynamic_pointer_cast<cTestPart>(cModel::NewInstance("modeltest", row.get())));
  }
  const cModelRegistration<cTestRecord> back(QStringLiteral("modeltest"), ModelMadeBy::IDAndRow);
  const auto row = DB::DB_Select("select 3 as id, 'z' as name");
  EXPECT_TRUE(std::dynamic_pointer_cast<cTestRecord>(cModel::NewInstance("modeltest", row.get())));
}
