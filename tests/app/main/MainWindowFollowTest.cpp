// The CRM list follows what another client commits: persons, jobs, companies and units renamed,
// deleted or added, and members put on the list shown; the user's selection and first row shown
// stay with their records, a burst of commits is one reload or two, and the client's own commits
// reload nothing through the server.
#include "AppTestSupport.h"

#include "db/PgHandles.h"
#include "db/cClientNotificationHandler.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "db/cPGDatabase.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreeOfLists.h"

#include <QTest>

namespace {

constexpr int kWaitMs = 10000;

class MainWindowFollow : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    TestDatabase::instance().exec(
      "delete from personen_verteiler where verteiler_id = 95101;"
      "delete from verteiler where id = 95101;"
      "delete from jobs where id between 95101 and 95199;"
      "delete from personen where id between 95101 and 95199;"
      "delete from companyunits where id between 95101 and 95199;"
      "delete from companies where id between 95101 and 95199;"
      "insert into personen (id, vorname, nachname) values (95101, 'Anton', 'Folgmann'), "
      "(95102, 'Berta', 'Folgmann'), (95103, 'Claus', 'Folgmann');"
      "insert into companies (id, name) values (95101, 'Folgmann Verlag');"
      "insert into companyunits (id, name, companies_id, parent_id) values (95101, 'Zentrale', 95101, 1), "
      "(95102, 'Redaktion', 95101, 95101);"
      "insert into verteiler (id, bezeichnung, parent_id, verteilertyp_id) values (95101, 'Folge-Liste', 3, 1);"
      "insert into personen_verteiler (verteiler_id, personen_id) values (95101, 95101);"
      "select f_verteiler_fixeintraegecount()");
    connectUser();
    ApplicationState::setUserLoggedIn(true);
    window = winMain::OpenNew();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(settled());
    QObject::connect(window->FlatRecordsetDisplayer(), &cRecordSetDisplayer::Displayed, window.data(),
                     [this] { ++displays; });
  }

  void TearDown() override
  {
    window = nullptr;
    AppTest::TearDown();
  }

  // No reload of the CRM list is owed, on its way or waiting to be shown.
  bool settled() const
  {
    return QTest::qWaitFor(
      [&] {
        return !window->CRMReloadOwed() && !window->IsLoadingPage(winMain::kPageCRM) &&
               !window->RecordSetDisplayTimer->isActive();
      },
      kWaitMs);
  }

  // Every notification the server sent so far has been heard: one sent now, which comes after
  // them, has arrived. It names no backend ("0", "00", …), so it asks no client to end, and
  // reloads nothing.
  static bool heardSoFar()
  {
    static int sent = 0;
    const QString payload(++sent, QLatin1Char('0'));
    TestDatabase::instance().exec("notify disconnectchannel, '" + payload + "'");
    const cClientNotificationHandler& handler = cClientNotificationHandler::shared();
    return QTest::qWaitFor(
      [&] {
        return handler.LastNotificationTable() == "disconnectchannel" && handler.LastNotificationXid() == payload;
      },
      kWaitMs);
  }

  // What the CRM list shows of a record: its cells, or nothing when it is not listed.
  QString shown(const QString& modelId) const
  {
    cModelIDListbox* list = window->LBData;
    const int row = list->getRowForModelId(cModelID(modelId));
    if (row < 0)
      return QString();
    QStringList cells;
    for (int column = 0; column < list->ColumnCount(); ++column)
      cells << list->Cell(row, column);
    return cells.join(QLatin1Char('|'));
  }

  // Another client's commit, and the CRM list until it shows the change.
  bool otherClientCommits(const QString& sql, const std::function<bool()>& shows)
  {
    TestDatabase::instance().exec(sql);
    return QTest::qWaitFor(shows, kWaitMs);
  }

  QPointer<winMain> window;
  int displays = 0;
};

}  // namespace

TEST_F(MainWindowFollow, EveryKindOfChangeOfAnotherClientReachesTheListShown)
{
  ASSERT_TRUE(shown("personen:95102").contains("Berta"));
  const struct
  {
    const char* what;
    const char* sql;
    const char* modelId;
    const char* expected;  // a text of the row, or "" for no row
  } cases[] = {
    {"rename", "update personen set vorname = 'Bertram' where id = 95102", "personen:95102", "Bertram"},
    {"delete", "delete from personen where id = 95103", "personen:95103", ""},
    {"add", "insert into personen (id, vorname, nachname) values (95104, 'Dora', 'Folgmann')", "personen:95104",
     "Dora"},
    {"job added",
     "insert into jobs (id, personen_id, companyunits_id, funktion) values (95101, 95101, 95101, 'Chefin')",
     "jobs:95101", "Folgmann Verlag"},
    {"company renamed", "update companies set name = 'Folgmann Medien' where id = 95101", "jobs:95101",
     "Folgmann Medien"},
    {"unit renamed", "update companyunits set name = 'Zentralredaktion' where id = 95102", "companyunits:95102",
     "Zentralredaktion"},
    {"job removed", "delete from jobs where id = 95101", "jobs:95101", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString expected = QString::fromUtf8(c.expected);
    const QString id = QString::fromUtf8(c.modelId);
    EXPECT_TRUE(otherClientCommits(QString::fromUtf8(c.sql),
                                   [&] {
                                     const QString row = shown(id);
                                     return expected.isEmpty() ? row.isEmpty() : row.contains(expected);
                                   }))
      << shown(id).toStdString();
  }
}

TEST_F(MainWindowFollow, AMemberPutOnTheListShownAppears)
{
  cModelIDSelection list;
  list.AddModelId(cModelID("verteiler:95101"));
  window->Tree().LoadDataListbox(list);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->LBData->ListCount() == 1; }, kWaitMs));
  ASSERT_FALSE(shown("personen:95101").isEmpty());
  EXPECT_TRUE(otherClientCommits("select f_verteiler_insert_entries(95101, null, ARRAY[95102], null)",
                                 [&] { return window->LBData->ListCount() == 2; }));
  EXPECT_TRUE(shown("personen:95102").contains("Berta"));
  EXPECT_TRUE(otherClientCommits("delete from personen_verteiler where verteiler_id = 95101 and personen_id = 95101",
                                 [&] { return shown("personen:95101").isEmpty(); }));
}

// The badge of a list counts what another program put on it or took off with plain statements:
// the server's count, and the notification brings it.
TEST_F(MainWindowFollow, TheBadgeOfAListCountsWhatAnotherProgramPutOnIt)
{
  const auto badge = [&] {
    const int row = window->LbVerteiler->getRowForModelId(cModelID("verteiler:95101"));
    return row < 0 ? QStringLiteral("(no row)") : window->LbVerteiler->Cell(row, 1);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return badge() == "1"; }, kWaitMs)) << badge().toStdString();
  EXPECT_TRUE(
    otherClientCommits("insert into personen_verteiler (verteiler_id, personen_id) values "
                       "(95101, 95102), (95101, 95103)",
                       [&] { return badge() == "3"; }))
    << badge().toStdString();
  EXPECT_TRUE(otherClientCommits("delete from personen_verteiler where verteiler_id = 95101 and personen_id = 95101",
                                 [&] { return badge() == "2"; }))
    << badge().toStdString();
}

TEST_F(MainWindowFollow, SelectionAndFirstRowShownStayWithTheirRecords)
{
  TestDatabase::instance().exec(
    "insert into personen (id, vorname, nachname) "
    "select 95110 + g, 'Zeile ' || lpad(g::text, 2, '0'), 'Folgmann' from generate_series(1, 60) g");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("personen:95170").isEmpty(); }, kWaitMs));
  ASSERT_TRUE(settled());
  cModelIDListbox* list = window->LBData;
  list->resize(600, 300);
  const int selected = list->getRowForModelId(cModelID("personen:95140"));
  const int top = list->getRowForModelId(cModelID("personen:95130"));
  ASSERT_GE(selected, 0);
  list->setListIndex(selected);
  list->setScrollPosition(top);
  ASSERT_EQ(list->RowFromXY(list->viewport()->x() + 2, list->viewport()->y() + 2), top);

  // Rows come before both: by row number the view would slide.
  ASSERT_TRUE(
    otherClientCommits("insert into personen (id, vorname, nachname) values "
                       "(95105, 'Aaron', 'Aafolgmann'), (95106, 'Abel', 'Aafolgmann')",
                       [&] { return !shown("personen:95106").isEmpty(); }));
  ASSERT_TRUE(settled());
  EXPECT_EQ(list->ModelId(list->ListIndex()), cModelID("personen:95140"));
  EXPECT_EQ(list->SelCount(), 1);
  const int topNow = list->RowFromXY(list->viewport()->x() + 2, list->viewport()->y() + 2);
  EXPECT_EQ(list->ModelId(topNow), cModelID("personen:95130"));
}

TEST_F(MainWindowFollow, ABurstOfCommitsIsFoldedAndOwnCommitsReloadNothing)
{
  QString burst;
  for (int i = 1; i <= 30; ++i)
    burst += QStringLiteral("begin; update personen set vorname = 'Anton %1' where id = 95101; commit;").arg(i);
  const int before = displays;
  ASSERT_TRUE(otherClientCommits(burst, [&] { return shown("personen:95101").contains("Anton 30"); }));
  // The list may show the last commit before it heard of every one.
  ASSERT_TRUE(heardSoFar());
  ASSERT_TRUE(settled());
  EXPECT_LE(displays - before, 2);

  // The client's own commit on its user connection: the saving window reloads what it shows, the
  // server's notification does not.
  const int own = displays;
  PgResultPtr committed = DB::getUserConnection(true, true)
                            ->sqlSelect(
                              "with u as (update personen set vorname = 'Anton eigen' where id = 95101 returning id) "
                              "select txid_current() from u");
  const QString transaction = QString::fromUtf8(PQgetvalue(committed.get(), 0, 0));
  const cClientNotificationHandler& handler = cClientNotificationHandler::shared();
  ASSERT_TRUE(QTest::qWaitFor(
    [&] { return handler.LastNotificationTable() == "personen" && handler.LastNotificationXid() == transaction; },
    kWaitMs));
  // Hearing it would have owed a reload at once.
  ASSERT_TRUE(settled());
  EXPECT_EQ(displays, own);
  EXPECT_TRUE(shown("personen:95101").contains("Anton 30"));
}
