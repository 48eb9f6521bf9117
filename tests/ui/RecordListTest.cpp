// Record lists filled from queries against the test server: the view kept across a refill, the
// columns set up through one mapping, tree rows loaded on expansion, the sort order, the summary
// row, and refills that wait for modal loops and drop superseded results.
#include "ListboxTestSupport.h"
#include "ProcessEventsUntil.h"
#include "QStringPrinting.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/DelegatingTimer.h"
#include "db/cDBThread.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "foundation/ModalLoops.h"
#include "foundation/OutOfBoundsException.h"
#include "model/IF_HListable.h"
#include "model/cModel.h"
#include "platform/ListboxModel.h"
#include "platform/RecordRowOrder.h"
#include "ui/controls/IF_TextDisplayer.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cListboxRow.h"
#include "ui/lists/cListboxRowMetaData.h"
#include "ui/lists/cModelIDListbox.h"

#include <QHeaderView>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

#include <gtest/gtest.h>

namespace {

const QString kPersons = QStringLiteral(
  "select id, 'personen:' || id as model_id, name as \"Name\", ort as \"Ort\", "
  "to_char(angelegt, 'DD.MM.YYYY') as \"angelegt am\" from rl_persons");

struct InfoHost : QObject, IF_ModelIDListboxHost
{
  bool evModelsCanShowInfo(cModelIDListbox&) override { return allows; }
  bool allows = false;
};

// Shows the count line in a text it keeps.
struct CountHost : QObject, IF_ModelIDListboxHost, IF_TextDisplayer
{
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override { return this; }
  void DisplayText(const QString& text) override { shown = text; }
  QString shown;
};

struct DateHost : QObject, IF_ModelIDListboxHost
{
  bool evOrderColumnByParsingCellAsDate(cModelIDListbox& list, int column) override
  {
    return list.Heading(column) == QLatin1String("Erscheinungsdatum");
  }
};

// Counts the expansions the host is asked to fill.
struct ExpandHost : QObject, IF_ModelIDListboxHost
{
  bool evExpandRow(cModelIDListbox&, int) override
  {
    ++expansions;
    return true;
  }
  int expansions = 0;
};

// A node of a tree kept in memory: its table "knoten", its parent and level as given.
class TreeNode : public cModel, public IF_HListable
{
public:
  TreeNode(qint64 id, const QString& name, qint64 level, std::optional<qint64> parent, bool hasSubs)
    : mLevel(level), mParent(parent), mHasSubs(hasSubs)
  {
    setId(cID::NewInstance(id));
    setBezeichnung(name);
  }
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return cModel::TableName(); }
  cModelID getParentModelID() override
  {
    return mParent ? cModelID(cTable(QStringLiteral("knoten")), *mParent) : cModelID();
  }
  QByteArray getIcon() override { return {}; }
  std::shared_ptr<cModel> CreateSub(const QString&) override { return nullptr; }
  QString getParentTable() override { return QStringLiteral("knoten"); }
  std::shared_ptr<cModelSelection> getSubs(const QString&, bool) override { return nullptr; }
  bool HasSubs(const QString& table) override { return mHasSubs && table == QLatin1String("knoten"); }
  std::shared_ptr<IF_HListable> getParent() override { return nullptr; }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return mLevel; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return false; }
  bool HasParent() override { return mParent.has_value(); }
  void setParent(IF_HListable&) override {}

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("knoten")); }

private:
  qint64 mLevel;
  std::optional<qint64> mParent;
  bool mHasSubs;
};

class RecordList : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    db.pointDBModuleAtAdministrator();
    sDb = DB::getUserConnection(true, true);
    db.exec(QStringLiteral(
      "drop table if exists rl_persons cascade; drop table if exists rl_nodes cascade;"
      "create table rl_persons (id int primary key, name text, ort text, angelegt date);"
      "insert into rl_persons select g, 'Person ' || lpad(g::text, 3, '0'), "
      "  (array['Köln','Bonn','Aachen'])[g % 3 + 1], date '2024-01-01' + g from generate_series(1, 200) g;"
      "create table rl_nodes (id int primary key, parent_id int, name text);"
      "insert into rl_nodes values (1, null, 'A'), (2, null, 'B'), (3, null, 'C'), (4, null, 'D'), (5, null, 'E'),"
      "  (10, 4, 'D1'), (11, 4, 'D2');"
      "create view rl_tree as select n.id, 'rl_nodes:' || n.id as model_id,"
      "  coalesce('rl_nodes:' || n.parent_id, 'rl_root:0') as parent_model_id,"
      "  case when n.parent_id is null then 1 else 2 end as level,"
      "  exists (select 1 from rl_nodes c where c.parent_id = n.id) as \"hasSubs\", n.name as \"Name\""
      "  from rl_nodes n"));
  }

  void SetUp() override
  {
    mLayout = new QVBoxLayout(&mWindow);
    mList = new cModelIDListbox;
    mLayout->addWidget(mList);
    mWindow.resize(480, 320);
  }

  void show()
  {
    mWindow.show();
    QApplication::setActiveWindow(&mWindow);
    ProcessEventsUntil([] { return false; }, 50);
  }

  static std::shared_ptr<cRecordSet> select(const QString& sql) { return DB::DB_Select(sql, std::nullopt, 2); }

  static inline std::shared_ptr<cPGDatabase> sDb;
  GermanLocale mGerman;
  QWidget mWindow;
  QVBoxLayout* mLayout = nullptr;
  cModelIDListbox* mList = nullptr;
};

}  // namespace

// A list sorted by name downwards, scrolled, with the focus and personen:5 selected, keeps all of
// it across a Reload through the query thread after a person was inserted above; the host hears
// no Change, and the model tester finds the reset sound.
TEST_F(RecordList, ReloadKeepsSortScrollFocusAndSelectionAndRaisesNoChange)
{
  ModelTesterScope tester(&mList->rowsModel());
  cFlatRecordSetDisplayer displayer(mList, std::make_shared<cSQLQuery>(kPersons), std::nullopt);
  displayer.setQueryThread(&sDb->QueryWorker());
  show();
  QSignalSpy displayed(&displayer, &cRecordSetDisplayer::Displayed);
  displayer.Reload();
  EXPECT_TRUE(displayer.IsLoading());
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() == 1; }));
  ASSERT_EQ(mList->ListCount(), 200);

  const int name = mList->getColForHeading(QStringLiteral("Name"));
  mList->setSortedColumn(name);
  mList->setColumnSortDirection(name, Listbox::kSortDescending);
  mList->Sort();
  const int row5 = mList->getRowForModelId(cModelID(QStringLiteral("personen:5")));
  mList->setListIndex(row5);
  mList->setScrollPosition(150);
  const std::optional<cModelID> top = mList->ModelId(150);
  mList->setFocus();
  ASSERT_TRUE(ProcessEventsUntil([&] { return mList->hasFocus(); }));
  QSignalSpy changes(mList, &Listbox::Change);

  TestDatabase::instance().exec(QStringLiteral("insert into rl_persons values (999, 'Zz oben', 'Köln', now())"));
  displayer.Reload();
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() == 2; }));

  EXPECT_EQ(mList->ListCount(), 201);
  EXPECT_EQ(mList->Cell(0, name), QStringLiteral("Zz oben")) << "sorted again, downwards";
  EXPECT_EQ(mList->SortedColumn(), name);
  EXPECT_EQ(mList->ColumnSortDirection(name), Listbox::kSortDescending);
  // The first row shown stays with its record: the row added above moves the view by one.
  EXPECT_EQ(mList->ScrollPosition(), 151);
  EXPECT_EQ(mList->ModelId(mList->ScrollPosition()), top);
  EXPECT_TRUE(mList->hasFocus());
  ASSERT_EQ(mList->SelCount(), 1);
  EXPECT_EQ(mList->ModelId(-2)->stringValue(), QStringLiteral("personen:5"));
  EXPECT_EQ(mList->ListIndex(), row5 + 1);
  EXPECT_EQ(changes.count(), 0);

  // The user turns the order round while the rows are on their way: they come in the new one.
  displayer.Reload();
  mList->setColumnSortDirection(name, Listbox::kSortAscending);
  mList->Sort();
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() == 3; }));
  EXPECT_EQ(mList->Cell(0, name), QStringLiteral("Person 001"));
  EXPECT_EQ(mList->Cell(200, name), QStringLiteral("Zz oben"));
  EXPECT_TRUE(tester.failures().isEmpty()) << tester.failures().join('\n').toStdString();
  TestDatabase::instance().exec(QStringLiteral("delete from rl_persons where id = 999"));
}

// "Name, Auswahl, model_id": three headings, a check-box column 70 wide that the user cannot
// resize with the marks of the result, model_id hidden. With "id" before technical columns the
// list columns leave "id" out and everything (hiding, level, parent ids) uses that one mapping.
TEST_F(RecordList, ColumnsFollowTheResultThroughOneMapping)
{
  cFlatRecordSetDisplayer displayer(mList, nullptr, std::nullopt);
  mList->setHasHeading(true);
  displayer.Display(
    select(QStringLiteral("select 'Anna' as \"Name\", true as \"Auswahl\", 'personen:7' as model_id "
                          "union all select 'Bert', false, 'personen:8'")));
  EXPECT_EQ(mList->Heading(-1), QStringLiteral("Name\tAuswahl\tmodel_id"));
  EXPECT_EQ(mList->ColumnType(1), ListRows::kTypeCheckbox);
  EXPECT_EQ(mList->WidthExpression(1), QStringLiteral("70"));
  EXPECT_FALSE(mList->UserResizable(1));
  EXPECT_TRUE(mList->CellCheck(0, 1));
  EXPECT_FALSE(mList->CellCheck(1, 1));
  EXPECT_TRUE(mList->IsColumnHidden(2));
  EXPECT_FALSE(mList->IsColumnHidden(0));
  EXPECT_EQ(mList->ModelId(1)->stringValue(), QStringLiteral("personen:8"));

  cHierarchicalRecordSetDisplayer tree(mList, nullptr, cTable(QStringLiteral("ressorts")));
  tree.Display(select(QStringLiteral("select 4 as id, 'Politik' as \"Name\", 2 as level, '{1,9}'::int[] as parent_ids, "
                                     "true as \"hasSubs\", 'Inland' as \"Ressort\" "
                                     "union all select 9, 'Wirtschaft', 1, '{}', true, 'Ausland'")),
               0, cRecordSetDisplayer::kModeAppend, true, true);
  ASSERT_EQ(mList->ColumnCount(), 5) << "every column but id";
  EXPECT_EQ(mList->Heading(-1), QStringLiteral("Name\tlevel\tparent_ids\thasSubs\tRessort"));
  EXPECT_FALSE(mList->IsColumnHidden(0));
  EXPECT_TRUE(mList->IsColumnHidden(1));
  EXPECT_TRUE(mList->IsColumnHidden(2));
  EXPECT_TRUE(mList->IsColumnHidden(3));
  EXPECT_FALSE(mList->IsColumnHidden(4));
  EXPECT_EQ(tree.LevelColumn(), 1);
  EXPECT_EQ(tree.ParentIdsColumn(), 2);
  EXPECT_EQ(tree.getLevelForRow(0), 2);
  EXPECT_EQ(mList->RowDepth(0), 1);
  EXPECT_EQ(mList->ModelId(0)->stringValue(), QStringLiteral("ressorts:4"));
  EXPECT_TRUE(mList->IsRowSubOfOtherRow(0, 1)) << "9 is among the ancestors of row 0";
  EXPECT_FALSE(mList->IsRowSubOfOtherRow(1, 0));
}

// Expanding row 3 (two children) inserts them as rows 4 and 5 and moves the old row 4 to 6;
// collapsing takes them away; expanding again runs the child query anew (a child added in
// between shows) and shows each child once.
TEST_F(RecordList, TreeRowLoadsItsChildrenAnewOnEveryExpansion)
{
  ModelTesterScope tester(&mList->rowsModel());
  auto query = std::make_shared<cSQLQuery>(QStringLiteral("select * from rl_tree order by id"));
  query->SetParentModelID(cModelID(QStringLiteral("rl_root:0")));
  cHierarchicalRecordSetDisplayer tree(mList, query, std::nullopt);
  tree.Display(nullptr);
  ASSERT_EQ(mList->ListCount(), 5);
  ASSERT_TRUE(mList->Hierarchical());
  const int name = mList->getColForHeading(QStringLiteral("Name"));
  ASSERT_TRUE(mList->RowIsFolder(3));

  mList->setExpanded(3, true);
  ASSERT_EQ(mList->ListCount(), 7);
  EXPECT_EQ(mList->Cell(4, name), QStringLiteral("D1"));
  EXPECT_EQ(mList->Cell(5, name), QStringLiteral("D2"));
  EXPECT_EQ(mList->RowDepth(4), 1);
  EXPECT_EQ(mList->Cell(6, name), QStringLiteral("E"));
  EXPECT_EQ(mList->ModelId(6)->stringValue(), QStringLiteral("rl_nodes:5"));

  mList->setExpanded(3, false);
  EXPECT_EQ(mList->ListCount(), 5);
  EXPECT_TRUE(mList->getCollapsedRowsModelIdSelection().Contains(cModelID(QStringLiteral("rl_nodes:4"))));
  const cModelIDSelection& collapsed = std::as_const(*mList).CollapsedModelIDSelection();
  EXPECT_TRUE(collapsed.Contains(cModelID(QStringLiteral("rl_nodes:4"))));
  TestDatabase::instance().exec(QStringLiteral("insert into rl_nodes values (12, 4, 'D3')"));
  mList->setExpanded(3, true);
  EXPECT_EQ(tree.ChildQueries(), 2);
  ASSERT_EQ(mList->ListCount(), 8);
  EXPECT_EQ(mList->Cell(6, name), QStringLiteral("D3"));
  EXPECT_EQ(mList->Cell(7, name), QStringLiteral("E"));
  EXPECT_FALSE(mList->getCollapsedRowsModelIdSelection().Contains(cModelID(QStringLiteral("rl_nodes:4"))));
  EXPECT_FALSE(collapsed.Contains(cModelID(QStringLiteral("rl_nodes:4")))) << "the list's own set, not a copy";
  TestDatabase::instance().exec(QStringLiteral("delete from rl_nodes where id = 12"));

  // Through the query thread the children come later, below the row that then shows the parent.
  tree.setQueryThread(&sDb->QueryWorker());
  mList->setExpanded(3, false);
  QSignalSpy displayed(&tree, &cRecordSetDisplayer::Displayed);
  mList->setExpanded(3, true);
  EXPECT_EQ(mList->ListCount(), 5);
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() == 1; }));
  EXPECT_EQ(mList->ListCount(), 7);
  EXPECT_TRUE(tester.failures().isEmpty()) << tester.failures().join('\n').toStdString();
}

// The count line follows the rows a collapse takes away and an expansion brings.
TEST_F(RecordList, TheCountLineFollowsExpandingAndCollapsing)
{
  CountHost host;
  mList->setModelIDHost(&host);
  auto query = std::make_shared<cSQLQuery>(QStringLiteral("select * from rl_tree order by id"));
  query->SetParentModelID(cModelID(QStringLiteral("rl_root:0")));
  cHierarchicalRecordSetDisplayer tree(mList, query, std::nullopt);
  tree.Display(nullptr);
  ASSERT_TRUE(ProcessEventsUntil([&] { return host.shown == "5 angezeigt"; })) << host.shown.toStdString();
  mList->setExpanded(3, true);
  EXPECT_TRUE(ProcessEventsUntil([&] { return host.shown == "7 angezeigt"; })) << host.shown.toStdString();
  mList->setExpanded(3, false);
  EXPECT_TRUE(ProcessEventsUntil([&] { return host.shown == "5 angezeigt"; })) << host.shown.toStdString();
}

// The summary row: "Summe:" bold with a thick top border in every column, money "1.234,50 €",
// whole numbers "1.234", right-aligned, and last after sorting both ways; heading dates sort by
// day, other headings by text with umlauts read as their plain letters.
TEST_F(RecordList, SummaryRowStaysLastAndDateHeadingsSortByDay)
{
  ModelTesterScope tester(&mList->rowsModel());
  DateHost host;
  mList->setModelIDHost(&host);
  cFlatRecordSetDisplayer displayer(mList, nullptr, std::nullopt);
  displayer.setSummaryFields({QStringLiteral("Betrag"), QStringLiteral("Auflage"), QStringLiteral("fehlt")});
  mList->setHasHeading(true);
  displayer.Display(select(
    QStringLiteral("select * from (values ('Ölmühle', '1.000,25 €', '1.000', '02.01.2024', '03.02.2024', 'personen:1'),"
                   " ('Anker', '234,25 €', '234', '10.12.2023', '01.02.2024', 'personen:2'),"
                   " ('Zange', '', '', '', '31.12.2023', 'personen:3'),"
                   " ('Ofen', '0,00 €', '0', '1.1.2024', 'kein Datum', 'personen:4'))"
                   " v(\"Name\", \"Betrag\", \"Auflage\", \"angelegt am\", \"Erscheinungsdatum\", model_id)")));
  show();
  ASSERT_EQ(mList->ListCount(), 5);
  const int last = 4;
  EXPECT_TRUE(mList->IsSummaryRow(last));
  EXPECT_EQ(mList->Cell(last, 0), QStringLiteral("Summe:"));
  EXPECT_TRUE(mList->CellBold(last, 0));
  EXPECT_EQ(mList->Cell(last, 1), QStringLiteral("1.234,50 €"));
  EXPECT_EQ(mList->Cell(last, 2), QStringLiteral("1.234"));
  EXPECT_EQ(mList->ColumnAlignment(1), ListRows::kAlignRight);
  EXPECT_EQ(mList->ColumnAlignment(0), ListRows::kAlignDefault);
  EXPECT_TRUE(mList->CellBold(last, 2));
  for (int column = 0; column < mList->ColumnCount(); ++column)
    EXPECT_EQ(mList->CellBorderTop(last, column), ListRows::kBorderThickSolid) << column;
  EXPECT_FALSE(mList->ModelId(last));

  const auto column = [&](int c) {
    QStringList cells;
    for (int row = 0; row < mList->ListCount(); ++row)
      cells << mList->Cell(row, c);
    return cells.join('|');
  };
  struct Case
  {
    int column;
    int direction;
    QString expected;
  };
  const Case cases[] = {
    {0, Listbox::kSortAscending, "Anker|Ofen|Ölmühle|Zange|Summe:"},
    {0, Listbox::kSortDescending, "Zange|Ölmühle|Ofen|Anker|Summe:"},
    {3, Listbox::kSortAscending, "|10.12.2023|1.1.2024|02.01.2024|"},
    {3, Listbox::kSortDescending, "02.01.2024|1.1.2024|10.12.2023||"},
    // A host's date column: the unreadable cell after the dates.
    {4, Listbox::kSortAscending, "31.12.2023|01.02.2024|03.02.2024|kein Datum|"},
  };
  for (const Case& c : cases) {
    mList->setSortedColumn(c.column);
    mList->setColumnSortDirection(c.column, c.direction);
    mList->Sort();
    EXPECT_EQ(column(c.column).toStdString(), c.expected.toStdString()) << c.column << " " << c.direction;
    EXPECT_EQ(mList->Cell(last, 0), QStringLiteral("Summe:"));
  }
  EXPECT_TRUE(tester.failures().isEmpty()) << tester.failures().join('\n').toStdString();
  // A picture to look at: RELAVO_RECORD_LIST_SHOT names the file, RELAVO_RECORD_LIST_FONT_SCALE
  // enlarges the font (1.25 for 125 %).
  if (const QString shot = qEnvironmentVariable("RELAVO_RECORD_LIST_SHOT"); !shot.isEmpty()) {
    if (const double scale = qEnvironmentVariable("RELAVO_RECORD_LIST_FONT_SCALE").toDouble(); scale > 0) {
      QFont font = mList->font();
      font.setPointSizeF(font.pointSizeF() * scale);
      mList->setFont(font);
    }
    mList->setSortedColumn(0);
    mList->setColumnSortDirection(0, Listbox::kSortAscending);
    mList->Sort();
    mWindow.resize(680, 240);
    ProcessEventsUntil([] { return false; }, 100);
    mList->OptimzeColumnWidths();
    ProcessEventsUntil([] { return false; }, 100);
    mWindow.grab().save(shot);
  }
}

// The server's whole numbers and decimals are shown as the summary row writes its sums, grouped by
// three, so that a column's cells and its sum read alike; ids and years are no amounts and keep
// their digits together. A float the server writes with an exponent is shown and summed as the
// figure it is, and one that is no finite number makes its sum none either.
TEST_F(RecordList, FiguresAreGroupedAsTheirSumIsAndIdsAndYearsAreNot)
{
  cFlatRecordSetDisplayer displayer(mList, nullptr, std::nullopt);
  displayer.setSummaryFields({QStringLiteral("Auflage"), QStringLiteral("Wert"), QStringLiteral("Quote"),
                              QStringLiteral("Anteil"), QStringLiteral("Spanne"), QStringLiteral("Faktor")});
  mList->setHasHeading(true);
  displayer.Display(select(QStringLiteral(
    "select * from (values (84000, 1500.50::numeric(12, 2), 0.5::float8, 2026, 2026, 94311, 1.5e-05::float8, "
    "'Infinity'::float8, 'NaN'::float4, 'personen:1'),"
    " (1178000, 999.99, 12.25, 2025, 1999, 5, 2.5e-05, 1e+20, 2, 'personen:2'),"
    " (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'personen:3'))"
    " v(\"Auflage\", \"Wert\", \"Quote\", \"Jahr\", erscheinungsjahr, kunden_id, \"Anteil\", \"Spanne\", "
    "\"Faktor\", model_id)")));
  show();
  ASSERT_EQ(mList->ListCount(), 4);
  const auto column = [&](int c) {
    QStringList cells;
    for (int row = 0; row < mList->ListCount(); ++row)
      cells << mList->Cell(row, c);
    return cells.join('|');
  };
  EXPECT_EQ(column(0), "84.000|1.178.000||1.262.000");
  EXPECT_EQ(column(1), "1.500,50|999,99||2.500,49");
  EXPECT_EQ(column(2), "0,5|12,25||12,75");
  EXPECT_EQ(column(3), "2026|2025||");
  EXPECT_EQ(column(4), "2026|1999||");
  EXPECT_EQ(column(5), "94311|5||");
  EXPECT_EQ(column(6), "0,000015|0,000025||0,000040");
  EXPECT_EQ(column(7), "Infinity|100.000.000.000.000.000.000||Infinity");
  EXPECT_EQ(column(8), "NaN|2||NaN");
}

// The headings that make a date column, in any case; others do not.
// A row's data carries no draw instruction until one is given; an instruction starts black with
// no badge and no shadow, and its clone carries all four settings.
TEST(ListboxRowData, ADrawInstructionIsGivenNotAssumed)
{
  const cListboxRowMetaData data;
  EXPECT_FALSE(data.mDrawInstruction.has_value());
  const cListboxCellDrawInstruction plain;
  EXPECT_EQ(plain.mBackgroundcolor, QColor(Qt::black));
  EXPECT_EQ(plain.mTextcolor, QColor(Qt::black));
  EXPECT_TRUE(plain.mBadgetext.isEmpty());
  EXPECT_FALSE(plain.mDrawTextWithWhiteShadow);
  const cListboxCellDrawInstruction badge(QColor(0xE5, 0xEF, 0xFC), QStringLiteral("3"), true, QColor(Qt::white));
  const cListboxCellDrawInstruction copy = badge.Clone();
  EXPECT_EQ(copy.mBackgroundcolor, QColor(0xE5, 0xEF, 0xFC));
  EXPECT_EQ(copy.mBadgetext, QStringLiteral("3"));
  EXPECT_TRUE(copy.mDrawTextWithWhiteShadow);
  EXPECT_EQ(copy.mTextcolor, QColor(Qt::white));
}

TEST(RecordRowOrder, HeadingsThatMarkDates)
{
  for (const char* heading : {"am", "angelegt am", "Erstellt Am", "geändert am", "AM"})
    EXPECT_TRUE(RecordRowOrder::IsDateHeading(QString::fromUtf8(heading))) << heading;
  for (const char* heading : {"Erscheinungsdatum", "Name", "amtlich", "ham"})
    EXPECT_FALSE(RecordRowOrder::IsDateHeading(QString::fromUtf8(heading))) << heading;
}

// On random rows of empty cells, equal texts in other capitals and umlauts, readable and
// unreadable dates, missing and repeated record ids and a summary row, CompareRows is a strict
// weak ordering (irreflexive, antisymmetric, transitive, with transitive equivalence) and agrees
// with the keys that sorting uses.
TEST(RecordRowOrder, CompareRowsIsAStrictWeakOrderingThatAgreesWithTheKeys)
{
  GermanLocale german;
  QRandomGenerator random(4711);
  const QStringList texts = {"",         "abc",        "ABC",        "Äbc",      "äbc",   "Abc",
                             "öl",       "Ol",         "ol",         "Zange",    "zange", "01.02.2024",
                             "1.2.2024", "31.12.2023", "2024-02-01", "kein Tag", "ß",     "ss"};
  for (int round = 0; round < 40; ++round) {
    ListRows rows;
    rows.setColumnCount(1);
    const int count = 30;
    rows.insertLocalRows(0, count, 0, false);
    for (int row = 0; row < count; ++row) {
      rows.setCellText(row, 0, texts[random.bounded(int(texts.size()))]);
      if (random.bounded(4) != 0)
        // Every third round has records of one table only.
        rows.setRecord(row, round % 3 == 0 || random.bounded(2) ? QStringLiteral("personen") : QStringLiteral("Jobs"),
                       random.bounded(5));
    }
    rows.setSummary(random.bounded(count), true);
    const bool dates = round % 2 == 1;
    const bool ascending = round % 4 < 2;
    const RecordRowOrder order(rows, 0, dates);
    const std::vector<ListRows::SortKey> keys = order.keys();
    // Every pair compared once; the properties are checked on the table of answers.
    std::vector<std::vector<int>> answer(count, std::vector<int>(count));
    for (int a = 0; a < count; ++a) {
      for (int b = 0; b < count; ++b)
        answer[a][b] = order.compare(a, b, ascending);
    }
    const auto less = [&](int a, int b) { return answer[a][b] < 0; };
    const auto equal = [&](int a, int b) { return !less(a, b) && !less(b, a); };
    for (int a = 0; a < count; ++a) {
      ASSERT_FALSE(less(a, a));
      for (int b = 0; b < count; ++b) {
        ASSERT_EQ(answer[a][b], -answer[b][a]) << a << " " << b;
        if (!keys[std::size_t(a)].pinnedLast && !keys[std::size_t(b)].pinnedLast) {
          const int byKeys = ListRows::compareKeys(keys[std::size_t(a)], keys[std::size_t(b)]);
          ASSERT_EQ(answer[a][b], byKeys)
            << rows.cellText(a, 0).toStdString() << " / " << rows.cellText(b, 0).toStdString();
        }
        for (int c = 0; c < count; ++c) {
          if (less(a, b) && less(b, c)) {
            ASSERT_TRUE(less(a, c));
          }
          if (equal(a, b) && equal(b, c)) {
            ASSERT_TRUE(equal(a, c));
          }
        }
      }
    }
  }
}

// The mends of the display: a record id of nothing is refused before anything changes; a Reload
// whose selected record is gone selects nothing; a refill with nothing selected raises no
// Change; a failing query leaves the list as it was and drawing on.
TEST_F(RecordList, FailuresAndGoneRecordsLeaveASoundList)
{
  cFlatRecordSetDisplayer displayer(mList, std::make_shared<cSQLQuery>(kPersons), std::nullopt);
  mList->setSelectionType(Listbox::kSelectionMultiple);
  show();
  QSignalSpy changes(mList, &Listbox::Change);
  displayer.Display(nullptr);
  displayer.Reload();
  EXPECT_EQ(changes.count(), 0) << "nothing selected, nothing to tell";
  ASSERT_EQ(mList->ListCount(), 200);

  EXPECT_THROW(mList->setModelId(0, std::nullopt), std::invalid_argument);
  EXPECT_EQ(mList->ModelId(0)->stringValue(), QStringLiteral("personen:1"));

  TestDatabase::instance().exec(QStringLiteral("insert into rl_persons values (998, 'Weg', 'Bonn', now())"));
  displayer.Reload();
  mList->setListIndex(mList->getRowForModelId(cModelID(QStringLiteral("personen:998"))));
  ASSERT_EQ(changes.count(), 1);
  TestDatabase::instance().exec(QStringLiteral("delete from rl_persons where id = 998"));
  displayer.Reload();
  EXPECT_EQ(mList->SelCount(), 0);
  EXPECT_EQ(mList->ListIndex(), -1);
  EXPECT_EQ(changes.count(), 2) << "the selected record went: one Change";

  displayer.setSQLQuery(std::make_shared<cSQLQuery>(QStringLiteral("select id from rl_no_such_table")));
  EXPECT_ANY_THROW(displayer.Reload());
  EXPECT_EQ(mList->ListCount(), 200);
  EXPECT_TRUE(mList->updatesEnabled());
  EXPECT_FALSE(mList->ChangeHandlerDeactivated());
}

// A refill that arrives while a question is open waits for the answer; of reloads in a row only
// the last reaches the list, whether the running one was left to run or stopped.
TEST_F(RecordList, RefillWaitsForModalLoopsAndSupersededResultsAreDropped)
{
  cFlatRecordSetDisplayer displayer(mList, std::make_shared<cSQLQuery>(kPersons), std::nullopt);
  displayer.setQueryThread(&sDb->QueryWorker());
  QSignalSpy displayed(&displayer, &cRecordSetDisplayer::Displayed);
  displayer.Reload();
  displayer.setSQLQuery(std::make_shared<cSQLQuery>(kPersons + QStringLiteral(" where id <= 10")));
  displayer.Reload();
  displayer.setSQLQuery(std::make_shared<cSQLQuery>(kPersons + QStringLiteral(" where id <= 20")));
  displayer.Reload();
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() >= 1; }));
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(displayed.count(), 1);
  EXPECT_EQ(mList->ListCount(), 20);
  displayer.setSQLQuery(std::make_shared<cSQLQuery>(kPersons + QStringLiteral(" where id <= 10")));
  displayer.Reload();
  displayer.Reload(true);
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() >= 2; }));
  ProcessEventsUntil([] { return false; }, 200);
  EXPECT_EQ(displayed.count(), 2);
  EXPECT_EQ(mList->ListCount(), 10);
  EXPECT_FALSE(displayer.IsLoading());

  {
    ModalLoops::Scope question;
    displayer.setSQLQuery(std::make_shared<cSQLQuery>(kPersons));
    displayer.Reload();
    ProcessEventsUntil([&] { return sDb->QueryWorker().IsIdle(); });
    ProcessEventsUntil([] { return false; }, 100);
    EXPECT_EQ(mList->ListCount(), 10) << "not while the question is open";
    EXPECT_TRUE(displayer.IsLoading());
  }
  ASSERT_TRUE(ProcessEventsUntil([&] { return displayed.count() == 3; }));
  EXPECT_EQ(mList->ListCount(), 200);
}

// From the keyboard: Right opens the current folder (its children loaded), Down walks into them
// with one Change per record, Left goes back to the parent and then closes it.
TEST_F(RecordList, TreeIsUsableFromTheKeyboard)
{
  auto query = std::make_shared<cSQLQuery>(QStringLiteral("select * from rl_tree order by id"));
  query->SetParentModelID(cModelID(QStringLiteral("rl_root:0")));
  cHierarchicalRecordSetDisplayer tree(mList, query, std::nullopt);
  tree.Display(nullptr);
  show();
  mList->setFocus();
  mList->setListIndex(3);
  QSignalSpy changes(mList, &Listbox::Change);

  QTest::keyClick(mList, Qt::Key_Right);
  ASSERT_EQ(mList->ListCount(), 7);
  QTest::keyClick(mList, Qt::Key_Down);
  EXPECT_EQ(mList->ModelId(-2)->stringValue(), QStringLiteral("rl_nodes:10"));
  QTest::keyClick(mList, Qt::Key_Down);
  EXPECT_EQ(mList->ModelId(-2)->stringValue(), QStringLiteral("rl_nodes:11"));
  EXPECT_EQ(changes.count(), 2);
  QTest::keyClick(mList, Qt::Key_Left);
  EXPECT_EQ(mList->ListIndex(), 3);
  QTest::keyClick(mList, Qt::Key_Left);
  EXPECT_EQ(mList->ListCount(), 5);
  EXPECT_EQ(mList->ModelId(-2)->stringValue(), QStringLiteral("rl_nodes:4"));
}

// Row data by row number: -2 is the selected row for readers and the row added last for the
// setters and getFieldValue; rows without a record answer none; kept records and named values
// share one key space without regard to case.
TEST_F(RecordList, RowDataFollowsTheRowNumberRules)
{
  mList->setColumnCount(2);
  mList->setSelectionType(Listbox::kSelectionMultiple);
  mList->AddRow(QStringList{"eins", "1"});
  mList->AddRow(QStringList{"zwei", "2"});
  EXPECT_FALSE(mList->ModelId(-2)) << "nothing selected";
  EXPECT_FALSE(mList->IsActive(-2));
  EXPECT_TRUE(mList->IsActive(0));
  EXPECT_FALSE(mList->ModelId(0));

  mList->setListIndex(0);
  mList->setModelId(-2, cModelID(QStringLiteral("personen:12")));
  mList->setIsActive(-2, false);
  mList->setFieldValue(QStringLiteral("Empfänger"), 42, -2);
  EXPECT_EQ(mList->ModelId(1)->stringValue(), QStringLiteral("personen:12")) << "the row added last";
  EXPECT_FALSE(mList->IsActive(1));
  EXPECT_TRUE(mList->IsActive(-2)) << "the selected row";
  EXPECT_EQ(mList->getID(1)->getAsInteger(), 12);
  EXPECT_EQ(mList->getFieldValue(QStringLiteral("EMPFÄNGER"), 1).toInt(), 42);
  EXPECT_THROW(mList->getFieldValue(QStringLiteral("nie"), 1), std::out_of_range);
  EXPECT_THROW(mList->setIsSummaryRow(5, true), OutOfBoundsException);
  EXPECT_EQ(mList->getRowForModelId(cModelID(QStringLiteral("PERSONEN:12"))), 1);
  EXPECT_EQ(mList->tableNameForRow(0), QString());
  EXPECT_EQ(mList->ModelIdSelection(true, false).Count(), 0) << "the selected row has no record";
  mList->DeselectAllRows(true);
  EXPECT_EQ(mList->ModelIdSelection(true, true).Count(), 1) << "all rows when none is selected";

  // Kept records: asked for by name, letter case ignored, or the first for no name; a row that
  // does not exist has none, and asking for its stored record is an error.
  const auto node = std::make_shared<TreeNode>(3, QStringLiteral("Knoten"), 1, std::nullopt, false);
  EXPECT_EQ(mList->getStoredModelForRowAndCustomIdentifier(0, QString()), nullptr);
  mList->storeModel(node, 0, QStringLiteral("Kontakt"));
  EXPECT_EQ(mList->getStoredModelForRowAndCustomIdentifier(0, QStringLiteral("KONTAKT")), node);
  mList->setListIndex(0);
  EXPECT_EQ(mList->getStoredModelForRowAndCustomIdentifier(-2, QString()), node);
  EXPECT_EQ(mList->getModel(-2, QString()), node);
  EXPECT_EQ(mList->getModelForTableName(0, QStringLiteral("KNOTEN")), node);
  EXPECT_EQ(mList->getModel(5, QString()), nullptr);
  EXPECT_THROW(mList->getStoredModelForRowAndCustomIdentifier(5, QString()), OutOfBoundsException);
}

// A row object from a record set: every column but "id" as a cell, "t" checks a check-box cell,
// the record id from model_id, folder and open state from the tree columns; created at the top,
// below a row or at the end.
TEST_F(RecordList, ListRowsFromARecordSetAreCreatedAndWritten)
{
  const auto rs =
    select(QStringLiteral("select 7 as id, 'Anna' as name, 'T' as \"Auswahl\", 'personen:7' as model_id, "
                          "2 as level, true as \"hasSubs\", true as \"openSubs\""));
  const cListboxRow row(*rs, std::nullopt);
  EXPECT_EQ(row.cellValues().mid(0, 3), (QStringList{"Anna", "T", "personen:7"}));
  EXPECT_EQ(row.modelID()->stringValue(), QStringLiteral("personen:7"));
  EXPECT_TRUE(row.isOpenedFolder());
  EXPECT_EQ(row.indentLevel(), 2);

  mList->setColumnCount(2);
  mList->setColumnType(1, ListRows::kTypeCheckbox);
  mList->setHierarchical(true);
  for (int i = 0; i < 3; ++i)
    mList->AddRow(QStringLiteral("Zeile %1").arg(i));
  EXPECT_EQ(row.createRowToDisplayIn(*mList, 5, 9), 0);
  EXPECT_EQ(row.createRowToDisplayIn(*mList, cListboxRow::kModeBelow, 2), 3);
  const int appended = row.displayInLB(*mList);
  EXPECT_EQ(appended, mList->ListCount() - 1);
  EXPECT_EQ(mList->Cell(appended, 0), QStringLiteral("Anna"));
  EXPECT_TRUE(mList->CellCheck(appended, 1));
  EXPECT_TRUE(mList->RowIsFolder(appended));
  EXPECT_TRUE(mList->Expanded(appended)) << "shown open, nothing loaded";
  EXPECT_EQ(mList->RowDepth(appended), 1);
  EXPECT_EQ(mList->ModelId(appended)->stringValue(), QStringLiteral("personen:7"));

  const cListboxRow plain(QStringList{"Bert"}, cModelID(QStringLiteral("personen:8")), std::nullopt, false,
                          std::make_shared<cBoolean>(true), 1, true);
  EXPECT_FALSE(plain.isOpenedFolder()) << "no folder is ever open";
  plain.displayInLBRow(*mList, appended);
  EXPECT_FALSE(mList->RowIsFolder(appended));
  EXPECT_EQ(mList->ModelId(appended)->stringValue(), QStringLiteral("personen:8"));
  EXPECT_THROW(plain.displayInLBRow(*mList, 99), std::exception);
}

// The list's own display of a record set: "id" writes no cell, list column n shows result
// column n + 1; rows are made up to the one written; a tree row comes as a folder shown open
// without loading; an empty result empties the list.
TEST_F(RecordList, DisplayRsLinesListColumnsUpWithTheResult)
{
  mList->setColumnCount(3);
  mList->setHierarchical(true);
  const auto rs =
    select(QStringLiteral("select 5 as id, 'Anna' as name, 'Köln' as ort, 'personen:5' as model_id, "
                          "1 as level, true as \"hasSubs\", true as \"openSubs\""));
  mList->DisplayRs(*rs, 0);
  ASSERT_EQ(mList->ListCount(), 1);
  EXPECT_EQ(mList->Cell(0, 0), QString()) << "the id column writes no cell";
  EXPECT_EQ(mList->Cell(0, 1), QStringLiteral("Anna"));
  EXPECT_EQ(mList->Cell(0, 2), QStringLiteral("Köln"));
  EXPECT_EQ(mList->ModelId(0)->stringValue(), QStringLiteral("personen:5"));
  EXPECT_TRUE(mList->RowIsFolder(0));
  EXPECT_TRUE(mList->Expanded(0));

  mList->AddRow(QStringLiteral("zwei"));
  mList->AddRow(QStringLiteral("drei"));
  rs->moveNext();
  const auto one = select(QStringLiteral("select 6 as id, 'Bert' as name, 'Bonn' as ort"));
  mList->DisplayRsInRow(*one, 10, false);
  EXPECT_EQ(mList->ListCount(), 11);
  EXPECT_EQ(mList->Cell(10, 1), QStringLiteral("Bert"));
  mList->setHasHeading(true);
  mList->setHeading(0, QStringLiteral("ort"));
  mList->DisplayRsInRow(*one, 1, true);
  EXPECT_EQ(mList->Cell(1, 0), QStringLiteral("Bonn")) << "under the heading of its name";

  mList->DisplayRs(*select(QStringLiteral("select 1 as id where false")), 0);
  EXPECT_EQ(mList->ListCount(), 0);
}

// Row data made from a record set's current row: the record id from "model_id" or the set's
// table, the parent's from "parent_model_id" or the table and "parent_id" above level 1, level,
// sub-rows and active flag; an empty set gives the defaults. A record is found among those kept,
// else loaded afresh past the cache and not kept.
TEST_F(RecordList, RowDataFromARecordSetAndTheRecordsOfItsRecordId)
{
  const cListboxRowMetaData fresh;
  EXPECT_FALSE(fresh.ModelID());
  EXPECT_EQ(fresh.ID(), 0);
  EXPECT_EQ(fresh.Level, 0);
  EXPECT_TRUE(fresh.mIsActive);
  EXPECT_FALSE(fresh.mHasSubs);
  EXPECT_EQ(fresh.getModel(std::nullopt), nullptr);

  const auto named = select(QStringLiteral("select * from rl_tree where id = 10"));
  const cListboxRowMetaData child(*named);
  EXPECT_EQ(child.ModelID()->stringValue(), "rl_nodes:10");
  EXPECT_EQ(child.ParentModelID()->stringValue(), "rl_nodes:4");
  EXPECT_EQ(child.Level, 2);
  EXPECT_EQ(child.ID(), 0) << "the fields are taken as they are";
  const auto parent = select(QStringLiteral("select * from rl_tree where id = 4"));
  const cListboxRowMetaData top(*parent);
  EXPECT_TRUE(top.mHasSubs);
  EXPECT_FALSE(top.ParentModelID()) << "level 1 has no parent";

  const auto plain =
    select(QStringLiteral("select 11 as id, 4 as parent_id, 3 as level, false as \"isActive\", 'x' as \"Name\""));
  plain->SetTable(cTable(QStringLiteral("rl_nodes")));
  const cListboxRowMetaData byTable(*plain);
  EXPECT_EQ(byTable.ModelID()->stringValue(), "rl_nodes:11");
  EXPECT_EQ(byTable.ParentModelID()->stringValue(), "rl_nodes:4");
  EXPECT_FALSE(byTable.mIsActive);
  const cListboxRowMetaData empty(*select(QStringLiteral("select 1 as id where false")));
  EXPECT_FALSE(empty.ModelID());
  EXPECT_EQ(empty.Level, 0);

  cListboxRowMetaData data;
  data.setModelID(cModelID(QStringLiteral("personen:12")));
  EXPECT_EQ(data.ID(), 12);
  EXPECT_THROW(data.setModelID(std::nullopt), std::invalid_argument);
  EXPECT_FALSE(data.ModelID());
  EXPECT_EQ(data.ID(), 12);

  TestDatabase::instance().loadDemo();
  const cModelID person(QStringLiteral("personen:5001"));
  const std::shared_ptr<cModel> cached = cModel::NewInstance(person, true);
  data.setModelID(person);
  const std::shared_ptr<cModel> loaded = data.getModel(std::nullopt);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->ModelId(false), person);
  EXPECT_NE(loaded, cached) << "loaded afresh";
  EXPECT_EQ(data.getModelForTableName(QStringLiteral("personen")), nullptr) << "and not kept";
  data.storeModel(cached, QString());
  EXPECT_EQ(data.getModel(person), cached);
  EXPECT_EQ(data.getModel(std::nullopt), cached);
}

// A row for the record set's current row: a folder shown open without loading when it has
// sub-rows and asks to be open, else a plain row, each indented by its level.
TEST_F(RecordList, CreateRowMakesTheRowOfARecordSetRow)
{
  ExpandHost host;
  mList->setModelIDHost(&host);
  mList->setColumnCount(1);
  mList->setHierarchical(true);
  mList->AddRow(QStringLiteral("oben"));
  const auto folder = select(QStringLiteral("select 4 as id, 2 as level, true as \"hasSubs\", true as \"openSubs\""));
  EXPECT_EQ(mList->createRow(*folder, 1), 1);
  EXPECT_TRUE(mList->RowIsFolder(1));
  EXPECT_TRUE(mList->Expanded(1));
  EXPECT_EQ(mList->RowDepth(1), 1);
  EXPECT_EQ(host.expansions, 0);
  const auto closed = select(QStringLiteral("select 5 as id, 1 as level, true as \"hasSubs\""));
  EXPECT_EQ(mList->createRow(*closed, 0), 0);
  EXPECT_TRUE(mList->RowIsFolder(0));
  EXPECT_FALSE(mList->Expanded(0));
  const auto leaf = select(QStringLiteral("select 6 as id, 3 as level"));
  EXPECT_EQ(mList->createRow(*leaf, 3), 3);
  EXPECT_FALSE(mList->RowIsFolder(3));
  EXPECT_EQ(mList->RowDepth(3), 2);
  EXPECT_EQ(mList->ListCount(), 4);
}

// A tree record's row: directly under its parent's row, which opens without loading, or at the
// top for level 1 and for a parent no row shows; a folder shown open when it has children of
// its own table; its name and record id.
TEST_F(RecordList, CreateRowPutsATreeRecordUnderItsParent)
{
  ExpandHost host;
  mList->setModelIDHost(&host);
  mList->setColumnCount(1);
  mList->setHierarchical(true);
  mList->AddRow(QStringLiteral("Eltern"));
  mList->setModelId(0, cModelID(QStringLiteral("knoten:1")));
  mList->AddRow(QStringLiteral("Nachbar"));
  mList->setModelId(1, cModelID(QStringLiteral("knoten:2")));

  TreeNode child(5, QStringLiteral("Kind"), 2, 1, false);
  EXPECT_EQ(mList->createRow(child), 1);
  EXPECT_EQ(mList->Cell(1, 0), "Kind");
  EXPECT_EQ(mList->ModelId(1)->stringValue(), "knoten:5");
  EXPECT_EQ(mList->RowDepth(1), 1);
  EXPECT_FALSE(mList->RowIsFolder(1));
  EXPECT_TRUE(mList->RowIsFolder(0));
  EXPECT_TRUE(mList->Expanded(0)) << "the parent shows its new child";
  EXPECT_EQ(mList->Cell(2, 0), "Nachbar");

  TreeNode withChildren(6, QStringLiteral("Zweig"), 1, std::nullopt, true);
  EXPECT_EQ(mList->createRow(withChildren), 0);
  EXPECT_TRUE(mList->RowIsFolder(0));
  EXPECT_TRUE(mList->Expanded(0));
  EXPECT_EQ(mList->RowDepth(0), 0);
  TreeNode orphan(7, QStringLiteral("Waise"), 3, 99, false);
  EXPECT_EQ(mList->createRow(orphan), 0);
  EXPECT_EQ(mList->ModelId(0)->stringValue(), "knoten:7");
  EXPECT_EQ(host.expansions, 0) << "nothing was loaded";
  EXPECT_EQ(mList->ListCount(), 5);
}

// The entry-count timer handed on: the count is shown and the timer stops, also when the list has
// no count line to write into.
TEST_F(RecordList, TheCountTimerHandedOnShowsTheCountAndStops)
{
  mList->setColumnCount(1);
  for (int i = 0; i < 3; ++i)
    mList->AddRow(QStringLiteral("Zeile"));
  DelegatingTimer timer;
  timer.setPeriod(1000);
  timer.setMode(DelegatingTimer::Multiple);
  mList->handleRefreshRequest_OLD(timer);
  EXPECT_EQ(timer.mode(), DelegatingTimer::Off);

  CountHost host;
  mList->setModelIDHost(&host);
  timer.setMode(DelegatingTimer::Multiple);
  mList->handleRefreshRequest_OLD(timer);
  EXPECT_EQ(host.shown, "3 angezeigt");
  EXPECT_EQ(timer.mode(), DelegatingTimer::Off);
}

// Mode -2 writes each result row into the row that shows its record, keeping every other row
// and the order; a record no row shows changes nothing; a start row past the list appends.
TEST_F(RecordList, ARefreshInPlaceWritesTheRowsThatShowTheRecords)
{
  mList->setHasHeading(true);
  cFlatRecordSetDisplayer displayer(mList, nullptr, std::nullopt);
  displayer.Display(select(kPersons + " where id <= 3 order by id"));
  ASSERT_EQ(mList->ListCount(), 3);
  const int name = mList->getColForHeading(QStringLiteral("Name"));
  ASSERT_GE(name, 0);
  const QString refreshed = QStringLiteral(
    "select id, 'personen:' || id as model_id, 'Neu ' || name as \"Name\", ort as \"Ort\", "
    "'' as \"angelegt am\" from rl_persons where id in (%1) order by id");
  displayer.Display(select(refreshed.arg("2")), 0, cRecordSetDisplayer::kModeRefresh, false);
  EXPECT_EQ(mList->ListCount(), 3);
  EXPECT_EQ(mList->Cell(0, name), "Person 001");
  EXPECT_EQ(mList->Cell(1, name), "Neu Person 002");
  EXPECT_EQ(mList->ModelId(1)->stringValue(), "personen:2");
  EXPECT_EQ(mList->Cell(2, name), "Person 003");

  displayer.Display(select(refreshed.arg("150")), 0, cRecordSetDisplayer::kModeRefresh, false);
  EXPECT_EQ(mList->ListCount(), 3) << "no row shows it";
  EXPECT_FALSE(mList->getRowForModelId(cModelID(QStringLiteral("personen:150"))) >= 0);

  // Also as a timer's action.
  DelegatingTimer timer;
  displayer.Display(timer, select(refreshed.arg("150")), 7, cRecordSetDisplayer::kModeRefresh, false);
  ASSERT_EQ(mList->ListCount(), 4);
  EXPECT_EQ(mList->Cell(3, name), "Neu Person 150");
  EXPECT_EQ(mList->ModelId(3)->stringValue(), "personen:150");
}

// Record information for the selected row: only when the host allows it, for the record loaded
// afresh, over the list's window; a row without a record shows nothing.
TEST_F(RecordList, InformationIsShownForTheSelectedRecordWhenTheHostAllows)
{
  TestDatabase::instance().loadDemo();
  std::vector<std::pair<QString, QWidget*>> shown;
  cModel::setInfoShower(
    [&shown](cModel& record, QWidget* parent) { shown.emplace_back(record.ModelId(false).stringValue(), parent); });
  InfoHost host;
  mList->setModelIDHost(&host);
  mList->setColumnCount(1);
  mList->AddRow(QStringLiteral("Person"));
  mList->setModelId(0, cModelID(QStringLiteral("personen:5001")));
  mList->AddRow(QStringLiteral("ohne Datensatz"));
  mList->setListIndex(0);
  mList->HandleGetInfoRequest();
  EXPECT_TRUE(shown.empty()) << "the host does not allow it";
  host.allows = true;
  mList->HandleGetInfoRequest();
  mList->setListIndex(1);
  mList->HandleGetInfoRequest();
  cModel::setInfoShower(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, QStringLiteral("personen:5001"));
  EXPECT_EQ(shown[0].second, &mWindow);
}
