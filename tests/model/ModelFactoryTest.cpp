#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "model/cModelCache.h"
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
