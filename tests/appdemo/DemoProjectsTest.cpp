// The demonstration records on the projects page as a visitor meets them: made by the
// demonstration user, not by the login that loaded them, with German times and whole texts.
#include "DemoMainWindow.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"

#include "ui/lists/cModelIDListbox.h"

#include <QTest>

namespace {

// Fixture for tests that read the projects page, which loads through the event loop and therefore
// has to be waited for.
class DemoProjects : public DemoMainWindow
{
protected:
  // True once the page has stopped loading and RecordSetDisplayTimer is idle; both are required
  // because the list may still be waiting on the timer after loading ends. Gives up after 20
  // seconds.
  bool settled() const
  {
    return ProcessEventsUntil(
      [&] { return !window->IsLoadingPage(winMain::kPageProjects) && !window->RecordSetDisplayTimer->isActive(); },
      20000);
  }
};

}  // namespace

// The distinct aggregate collapses to one entry only if all six tables agree; a single deviating
// row would add a second one after a comma. The coalesce matters because a null id would make the
// whole concatenation null, and string_agg skips nulls.
TEST_F(DemoProjects, TheRecordsAreTheDemonstrationUsersAndTheirTimesGerman)
{
  // Whoever loaded them, the records name the demonstration user as their creator.
  EXPECT_EQ(
    plainValue("select string_agg(distinct create_user || '/' || coalesce(personen_create_id::text, '-'), ',') "
               "from (select create_user, personen_create_id from personen where id between 5001 and 5099 "
               "union all select create_user, personen_create_id from companies where id between 5001 and 5099 "
               "union all select create_user, personen_create_id from projects where id between 5001 and 5099 "
               "union all select create_user, personen_create_id from workunits where id between 5001 and 5099 "
               "union all select create_user, personen_create_id from contacts where id between 5001 and 5099 "
               "union all select create_user, personen_create_id from clippings where id between 5001 and 5099) r"),
    "demo demo/5001");
  EXPECT_EQ(
    plainValue("select string_agg(distinct personen_create_name, ',') from workunits where id between 5001 and 5099"),
    "Demo Demo");

  window->HandleShowHideModulRequest("Projekte");
  ASSERT_TRUE(settled());
  cModelIDListbox* list = window->LB_Projects;
  // Looks the row up afresh on each call, since expanding a row shifts those below it. A missing
  // record yields text such as "(no row projects:5001)", so the failed comparison names it.
  const auto cell = [&](const QString& id, const char* heading) {
    const int row = list->getRowForModelId(cModelID(id));
    return row < 0 ? QStringLiteral("(no row %1)").arg(id)
                   : list->Cell(row, list->getColForHeading(QString::fromUtf8(heading)));
  };
  // Waits only until some row follows the expanded one, which is already so when other records
  // stand below it. Callers therefore wait for the particular child as well.
  const auto open = [&](const QString& id) {
    list->setExpanded(list->getRowForModelId(cModelID(id)), true);
    return ProcessEventsUntil([&] { return list->getRowForModelId(cModelID(id)) + 1 < list->ListCount(); }, 20000);
  };
  // Each level has to be opened before the next: the project appears below its customer, the work
  // unit below its project.
  ASSERT_TRUE(open("companies:5003"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return list->getRowForModelId(cModelID("projects:5001")) >= 0; }, 20000));
  ASSERT_TRUE(open("projects:5001"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return list->getRowForModelId(cModelID("workunits:5001")) >= 0; }, 20000));
  for (const char* id : {"companies:5003", "projects:5001", "workunits:5001"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(cell(id, "angelegt von"), "Demo Demo");
  }
  // The rows opened below the customer show their texts whole.
  QStringList cut = UncutText::cutTexts(window).filter(QStringLiteral("LB_Projects"));
  EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
  EXPECT_EQ(cell("workunits:5001", "von"), "02.03.2026 09:00");
  EXPECT_EQ(cell("workunits:5001", "bis"), "02.03.2026 10:30");
  EXPECT_EQ(cell("companies:5003", "bis"), "04.03.2026 10:00");
}
