#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/ModelProviderExtensions.h"
#include "db/cModelIDSelection.h"
#include "db/cMultiTableModelSelection.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"
#include "model/Objectextensions.h"
#include "model/cGenericModel.h"

using namespace ModelTestSupport;

namespace {

class ModelSelection : public ModelTest
{
protected:
  static std::shared_ptr<cModel> record(qint64 id, const QString& name = "x", const QString& table = "modeltest")
  {
    const auto row = DB::DB_Select(QString("select %1 as id, '%2' as name").arg(id).arg(name));
    return cModel::NewInstance(table, row.get());
  }
  // A record of a table spelt as given, which no class has.
  static std::shared_ptr<cModel> generic(const QString& table, qint64 id)
  {
    return cGenericModel::FromRow(*DB::DB_Select(QString("select %1 as id, 'g' as name").arg(id)), cTable(table));
  }
};

// Records the objects passed to the events.
class RecordingSelection : public cUniTableModelSelection
{
public:
  using cUniTableModelSelection::cUniTableModelSelection;
  std::vector<const IF_Model*> added;
  std::vector<const IF_Model*> removed;

protected:
  void evRegisterAddedModel(IF_Model& model) override
  {
    added.push_back(&model);
    cUniTableModelSelection::evRegisterAddedModel(model);
  }
  void evUnregisterRemovedModel(IF_Model& model) override
  {
    removed.push_back(&model);
    cUniTableModelSelection::evUnregisterRemovedModel(model);
  }
};

QStringList keys(const cModelSelection& selection)
{
  QStringList result;
  for (qint64 i = 0; i < selection.Count(); ++i)
    result << selection.getKeyForZeroBasedIndex(i);
  return result;
}

}  // namespace

// One entry per record id text, letter case ignored; a later object replaces the stored one in
// its place, and every addition raises the event.
TEST_F(ModelSelection, KeepsOneEntryPerRecordId)
{
  RecordingSelection selection("personen");
  const auto first = generic("personen", 5);
  const auto sameText = generic("Personen", 5);
  const auto other = generic("personen", 6);
  selection.AddModel(first);
  selection.AddModel(other);
  selection.AddModel(first);
  selection.AddModel(sameText);
  selection.AddModel(nullptr);
  EXPECT_EQ(selection.Count(), 2);
  EXPECT_EQ(selection.added.size(), 4u);
  EXPECT_EQ(keys(selection), (QStringList{"personen:5", "personen:6"}));
  EXPECT_EQ(selection.getModelForIndex(0), sameText);
  EXPECT_EQ(selection.IDList().stringValue(), "5,6");

  // Removing by another object of the same record id removes the stored one and passes the
  // given object on; an absent record changes nothing.
  const auto lookalike = generic("PERSONEN", 5);
  selection.RemoveModel(generic("personen", 99));
  EXPECT_TRUE(selection.removed.empty());
  selection.RemoveModel(lookalike);
  ASSERT_EQ(selection.removed.size(), 1u);
  EXPECT_EQ(selection.removed[0], lookalike.get());
  EXPECT_EQ(keys(selection), QStringList{"personen:6"});
  EXPECT_EQ(selection.IDList().stringValue(), "6");
}

// Positions agree with each other; an empty selection answers with nothing.
TEST_F(ModelSelection, AnswersByPosition)
{
  cUniTableModelSelection empty("modeltest");
  const auto stranger = record(1);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.Values().empty());
  EXPECT_EQ(empty.getModelBezeichnungen(", "), "");
  EXPECT_FALSE(empty.getModelForIndex(0));
  EXPECT_FALSE(empty.getModelForOneBasedIndex(1));
  EXPECT_FALSE(empty.HasIndex(0));
  EXPECT_EQ(empty.getIndexForModel(*stranger), -1);
  EXPECT_THROW(empty.getKeyForZeroBasedIndex(0), OutOfBoundsException);
  EXPECT_THROW(empty.Value("modeltest:1"), NilObjectException);

  cUniTableModelSelection selection("modeltest");
  for (qint64 id : {30, 10, 20})
    selection.AddModel(record(id, "n" + QString::number(id)));
  selection.RemoveModel(cModelID(cTable("MODELTEST"), 10));
  selection.AddModel(record(40, "n40"));
  EXPECT_EQ(selection.getModelBezeichnungen(", "), "n30, n20, n40");
  for (qint64 i = 1; i <= selection.Count(); ++i) {
    const auto model = selection.getModelForOneBasedIndex(i);
    EXPECT_EQ(model, selection.getModelForIndex(i - 1));
    EXPECT_EQ(selection.getKeyForZeroBasedIndex(selection.getIndexForModel(*model)),
              model->ModelId(false).stringValue());
  }
  EXPECT_FALSE(selection.getModelForOneBasedIndex(4));
  EXPECT_FALSE(selection.getModelForIndex(-1));
  ExpectFailure([&] { selection.getModelForOneBasedIndex(0); },
                "OneBasedIndex>=1 asserted to be true, but turned out to be false.");
  EXPECT_EQ(selection.getModelForModelBezeichnung("N20"), selection.getModelForIndex(1));
  EXPECT_FALSE(selection.getModelForModelBezeichnung("n10"));
}

// Removals by table and by record ids raise the event once per record; Reset raises none and
// leaves a one-table selection's id list as it was.
TEST_F(ModelSelection, RemovesByTableIdsAndReset)
{
  RecordingSelection selection("modeltest");
  for (qint64 id : {1, 2, 3})
    selection.AddModel(record(id));
  selection.RemoveAllModelsOfTable("modelpart");
  EXPECT_EQ(selection.Count(), 3);
  selection.RemoveModelIDs(nullptr);
  const cModelIDSelection ids(QString("modeltest;2,9"));
  selection.RemoveModelIDs(&ids);
  EXPECT_EQ(selection.IDList().stringValue(), "1,3");
  selection.RemoveAllModelsOfTable("ModelTest");
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_EQ(selection.removed.size(), 3u);

  selection.AddModel(record(4));
  selection.Reset();
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_EQ(selection.getIdList("whatever")->stringValue(), "4");
  EXPECT_EQ(selection.removed.size(), 3u);
}

// Asking whether a record is held never draws an id; adding one does.
TEST_F(ModelSelection, DrawsIdsOnlyWhenAdding)
{
  cUniTableModelSelection selection("modeltest");
  const auto fresh = std::make_shared<cTestRecord>();
  const qint64 last = lastDrawnId("modeltest");
  EXPECT_FALSE(selection.IsModelInMe(*fresh));
  EXPECT_EQ(lastDrawnId("modeltest"), last);
  const QString key = fresh->ModelId(false).stringValue();
  selection.AddModel(fresh);
  EXPECT_GT(lastDrawnId("modeltest"), last);
  EXPECT_TRUE(selection.IsModelInMe(*fresh));
  EXPECT_EQ(selection.getKeyForZeroBasedIndex(0), key);
  EXPECT_EQ(selection.IDList().FirstID().getAsInteger(), lastDrawnId("modeltest"));
}

// One property set on every record the user may change; a refused record is skipped, an
// unknown property stops the walk after the records before it.
TEST_F(ModelSelection, SetsAPropertyOnAllWritableRecords)
{
  cUniTableModelSelection selection("modeltest");
  for (qint64 id : {1, 2, 3})
    selection.AddModel(record(id, "alt"));
  mUser->refusedUpdates << "modeltest:2";
  selection.SetValueToProperty("neu", "NAME");
  QStringList names;
  for (const auto& model : selection.Values())
    names << model->Bezeichnung(false);
  EXPECT_EQ(names, (QStringList{"neu", "alt", "neu"}));
  EXPECT_EQ(mUi->messages().size(), 1u);

  const auto part = record(4, "teil", "modelpart");
  cMultiTableModelSelection mixed;
  mixed.AddModel(selection.getModelForIndex(0));
  mixed.AddModel(part);
  mixed.AddModel(selection.getModelForIndex(2));
  EXPECT_THROW(mixed.SetValueToProperty(7, "amount"), NilObjectException);
  EXPECT_EQ(mixed.getModelForIndex(0)->Bezeichnung(false), "neu");
  EXPECT_EQ(std::dynamic_pointer_cast<cModel>(mixed.getModelForIndex(0))->Value("amount").toLongLong(), 7);
  EXPECT_TRUE(std::dynamic_pointer_cast<cModel>(mixed.getModelForIndex(2))->Value("amount").isNull());
}

// A one-table selection: empty for its table, the id list in step with the records, and loaded
// from an id list in one statement, keeping ids without a row.
TEST_F(ModelSelection, OneTableSelectionsKeepTheirIdList)
{
  const cUniTableModelSelection jobs("jobs");
  EXPECT_EQ(jobs.Count(), 0);
  EXPECT_EQ(jobs.Table().Name(), "jobs");
  EXPECT_EQ(const_cast<cUniTableModelSelection&>(jobs).getIdList("personen")->TableName(), "jobs");

  cUniTableModelSelection selection("modeltest");
  selection.AddModel(record(7));
  selection.AddModel(record(3));
  selection.AddModel(record(7));
  EXPECT_EQ(selection.IDList().stringValue(), "7,3");
  EXPECT_EQ(selection.Count(), 2);
  selection.RemoveModel(selection.getModelForId(cID(7, false)));
  EXPECT_EQ(selection.IDList().stringValue(), "3");

  const qint64 a = insertRow("modeltest", "a");
  const qint64 b = insertRow("modeltest", "b");
  const qint64 missing = b + 100000;
  cIDList ids(cTable("modeltest"));
  for (qint64 id : {a, b, missing})
    ids.Append(cID(id, false));
  const qint64 reads = detailReads("modeltest");
  const cUniTableModelSelection loaded(ids, QString());
  EXPECT_EQ(detailReads("modeltest"), reads + 1);
  EXPECT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.IDList().Count(), 3);
  EXPECT_FALSE(loaded.getModelForId(cID(missing, false)));
  EXPECT_EQ(loaded.getModelForId(cID(b, false))->Bezeichnung(false), "b");
}

// Several tables: records routed to their table's id list, which any letter case finds; a
// question about a new table makes its empty entry; an emptied table keeps its entry.
TEST_F(ModelSelection, SeveralTablesRouteToTheirIdLists)
{
  cMultiTableModelSelection selection;
  selection.AddModel(record(1, "t"));
  selection.AddModel(record(7, "p", "modelpart"));
  selection.AddModel(record(8, "q", "modelpart"));
  EXPECT_EQ(selection.Count(), 3);
  EXPECT_EQ(selection.getIdList("modelpart")->stringValue(), "7,8");
  EXPECT_EQ(selection.getIdList("MODELPART"), selection.getIdList("modelpart"));
  EXPECT_TRUE(selection.UniTableSelectionForTableName("modelpart").IsEmpty());
  EXPECT_FALSE(selection.UniTableModelSelections().Contains("companyunits"));
  EXPECT_TRUE(selection.getIdList("companyunits")->IsEmpty());
  EXPECT_TRUE(selection.UniTableModelSelections().Contains("companyunits"));

  selection.RemoveAllModelsOfTable("modelpart");
  EXPECT_TRUE(selection.UniTableModelSelections().Contains("modelpart"));
  EXPECT_TRUE(selection.getIdList("modelpart")->IsEmpty());
  EXPECT_EQ(selection.getModelTables(), QStringList{"modeltest"});
  selection.Reset();
  EXPECT_TRUE(selection.IsEmpty());
  EXPECT_TRUE(selection.UniTableModelSelections().IsEmpty());
}

// 10 000 record ids of two tables load with one statement per table, not one per record.
TEST_F(ModelSelection, LoadsTenThousandIdsWithOneStatementPerTable)
{
  const qint64 firstTest = plainValue(
                             "insert into modeltest (name) select 'm' || g from generate_series(1, 6000) g "
                             "returning id")
                             .toLongLong();
  const qint64 firstPart = plainValue(
                             "insert into modelpart (name) select 'p' || g from generate_series(1, 4000) g "
                             "returning id")
                             .toLongLong();
  cModelIDSelection ids;
  for (qint64 i = 0; i < 6000; ++i)
    ids.AddModelId(cModelID(cTable("modeltest"), firstTest + i));
  for (qint64 i = 0; i < 4000; ++i)
    ids.AddModelId(cModelID(cTable("modelpart"), firstPart + i));
  const qint64 testReads = detailReads("modeltest");
  const qint64 partReads = detailReads("modelpart");
  const cMultiTableModelSelection loaded(ids);
  EXPECT_EQ(detailReads("modeltest"), testReads + 1);
  EXPECT_EQ(detailReads("modelpart"), partReads + 1);
  EXPECT_EQ(loaded.Count(), 10000);
  EXPECT_EQ(const_cast<cMultiTableModelSelection&>(loaded).getIdList("modelpart")->Count(), 4000);
  EXPECT_EQ(loaded.getModelForModelId(cModelID(cTable("modelpart"), firstPart + 3999))->Bezeichnung(false), "p4000");
}

// Providers: a record is a selection of itself; a selection is itself.
TEST_F(ModelSelection, ProvidersPresentThemselvesAsSelections)
{
  const auto single = record(5);
  EXPECT_EQ(ModelProviderExtensions::getFirstModel(single.get()), single);
  EXPECT_EQ(ModelProviderExtensions::Count(single.get()), 1);
  EXPECT_FALSE(ModelProviderExtensions::IsEmpty(single.get()));
  EXPECT_EQ(single->getAsModelSelection()->getIdList("x")->TableName(), "modeltest");

  cUniTableModelSelection empty("modeltest");
  EXPECT_FALSE(ModelProviderExtensions::getFirstModel(&empty));
  EXPECT_TRUE(ModelProviderExtensions::IsEmpty(&empty));
  const auto owned = std::make_shared<cMultiTableModelSelection>();
  owned->AddModel(single);
  EXPECT_EQ(owned->getAsModelSelection(), owned);
  EXPECT_EQ(ModelProviderExtensions::getModelForIndex(owned.get(), 0), single);
  EXPECT_THROW(ModelProviderExtensions::Count(nullptr), NilObjectException);
}

// A generic record of a lookup table: its name from the column "name", its table as given.
TEST_F(ModelSelection, GenericRecordsOfLookupTables)
{
  const auto rows = DB::DB_Select("Select name,id from jobstatus order by id");
  cUniTableModelSelection statuses("jobstatus");
  for (; !rows->isEOF(); rows->moveNext())
    statuses.AddModel(cGenericModel::FromRow(*rows, cTable("jobstatus")));
  EXPECT_EQ(statuses.getModelBezeichnungen(","), "Teilzeit,Vollzeit,ausgeschieden");
  EXPECT_EQ(statuses.IDList().stringValue(), "2,6,8");
  const auto kunde =
    cGenericModel::FromRow(*DB::DB_Select("select 3 as id, 'Kunde' as name, 'x' as \"table\""), cTable("contacttypes"));
  EXPECT_EQ(kunde->Bezeichnung(false), "Kunde");
  EXPECT_EQ(kunde->TableName(), "contacttypes");
  EXPECT_EQ(cGenericModel::Load(cTable("jobstatus"), cID(6, false))->Bezeichnung(false), "Vollzeit");
  EXPECT_THROW(cGenericModel::FromRow(*DB::DB_Select("select 3 as id"), cTable("contacttypes")), NilObjectException);
}

// Properties by name for controls and exports.
TEST_F(ModelSelection, FindsPropertiesByName)
{
  const auto model = std::dynamic_pointer_cast<cModel>(record(5, "Anna"));
  const cModelProperty* property = Objectextensions::getPropertyForName(*model, "NAMEINCAPITALS");
  ASSERT_TRUE(property);
  EXPECT_EQ(property->Name(), "NameInCapitals");
  EXPECT_TRUE(property->IsReadOnly() == false);
  EXPECT_FALSE(Objectextensions::getPropertyForName(*model, "plz"));
  EXPECT_EQ(Objectextensions::stringValueString(*model, "nameincapitals"), "ANNA");
  model->ChangeProperty("born", QDate(2024, 2, 1));
  EXPECT_EQ(Objectextensions::stringValueString(*model, "Born"), "2024-02-01");
  EXPECT_THROW(Objectextensions::stringValueString(*model, "plz"), NilObjectException);
}
