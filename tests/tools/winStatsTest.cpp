// The statistics window in real widgets over the test database: its places at the smallest size
// and after the chart-kind swap, the two modes, loads through the query thread compared with what
// psql reads, a failing load, the value list as the chart reads it, printing into a PDF, the
// JPEG file read back, and both charts drawn by the bundled library.
#include "../db/DbTestSupport.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "StatisticsFixture.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "model/Cacheable.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/Listbox.h"
#include "tools/gui/cBarChart.h"
#include "tools/gui/cPieChart.h"
#include "tools/gui/winStats.h"
#include "ui/controls/cPopup.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace StatisticsQuery;

namespace {

// Each test gets its own scripted user interface service and its own list of opened windows, while
// the statistics rows in the database are created once for the whole suite. A test that alters the
// database must therefore put it back itself.
class winStatsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    DbTestSupport::ConnectUser();
    createStatisticsFixture();
  }
  void SetUp() override
  {
    Cacheable::Reset();
    // The expectations hold German texts such as "112,85", and a default locale set here applies
    // to every QLocale() built afterwards, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override
  {
    // An entry turns null when its window has been deleted, so a test may close and delete windows
    // itself before this loop runs.
    for (QPointer<winStats>& window : mWindows)
      if (window)
        window->close();
    // No event loop runs between tests, so a deleteLater posted by closing would stay pending;
    // sending the deferred deletions by hand carries them out before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Opens a window for one mode and waits for its first load. The window is listed before the
  // wait, so TearDown closes it even when the load times out. EXPECT is used because ASSERT needs
  // a function returning void.
  winStats* open(const QString& function)
  {
    auto* window = new winStats(function);
    mWindows << window;
    window->show();
    EXPECT_TRUE(loaded(window));
    return window;
  }
  // Runs events until the window stops loading, or gives up and returns false. A window that is
  // not loading passes at once, so true does not prove that a load took place; choose checks
  // IsLoading first for that reason.
  static bool loaded(winStats* window)
  {
    return ProcessEventsUntil([window] { return !window->IsLoading(); }, 15000);
  }
  // Sets the period and the customer and loads again.
  static void choose(winStats* window, const QString& start, const QString& end, const QString& customer)
  {
    // Setting a text starts no load, so both dates go in before the customer, whose change starts
    // the load that must already see them. A failed ASSERT in here leaves only this helper, not
    // the calling test.
    window->TF_Startdate->setText(start);
    window->TF_Enddate->setText(end);
    window->pu_customer->setCurrentIndex(window->pu_customer->findText(customer));
    ASSERT_TRUE(window->IsLoading());
    ASSERT_TRUE(loaded(window));
  }
  static QStringList rowsOf(const Listbox* list)
  {
    // Joins label and value as shown, e.g. "Juni 2023=112,85", so a comparison covers the number
    // format and the row order too.
    QStringList rows;
    for (int row = 0; row < list->ListCount(); ++row)
      rows << list->Cell(row, 0) + u'=' + list->Cell(row, 1);
    return rows;
  }
  static void resizeContent(winStats* window, QSize size)
  {
    // The window is larger than its content by whatever surrounds the central widget. That
    // difference is kept and the wanted content size added, so the tests can state places in
    // content coordinates.
    window->resize(window->size() - window->centralWidget()->size() + size);
    QApplication::processEvents();
  }
  static QRect placeOf(winStats* window, QWidget* control)
  {
    // Maps through all parents, so a control inside a group box is also given in the coordinates
    // of the central widget.
    return QRect(control->mapTo(window->centralWidget(), QPoint(0, 0)), control->size());
  }

  // The test keeps its own reference to the service in order to queue answers and read messages.
  // It must stay declared before mScopedUi, which is initialised from it.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  QList<QPointer<winStats>> mWindows;
};

// The non-white pixels of a picture.
int inked(const QImage& picture)
{
  // The mask drops the alpha byte, so only the colour decides. A null picture has no pixels and
  // gives 0, which lets a caller keep waiting for the first frame.
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xffffff) != 0xffffff)
        ++count;
  return count;
}

}  // namespace

TEST_F(winStatsTest, PlacesAtTheSmallestSizeAndAfterTheChartKindSwap)
{
  winStats* window = open(kContacts);
  // Asks for less than the window allows: 700 x 300 is requested and 800 x 400 results. The places
  // below are those at this smallest size.
  resizeContent(window, QSize(700, 300));
  EXPECT_EQ(window->centralWidget()->size(), QSize(800, 400)) << "not below the smallest size";
  EXPECT_EQ(placeOf(window, window->PC), QRect(218, 47, 332, 332));
  EXPECT_EQ(placeOf(window, window->TF_Title).width(), 711);
  EXPECT_EQ(placeOf(window, window->LB_Values), QRect(578, 180, 202, 179));
  EXPECT_EQ(placeOf(window, window->ActionBar1).topLeft(), QPoint(578, 358));
  EXPECT_EQ(placeOf(window, window->TF_Width).topLeft(), QPoint(578, 80));
  EXPECT_EQ(placeOf(window, window->tf_height).topLeft(), QPoint(735, 80));
  EXPECT_EQ(placeOf(window, window->TF_Startdate).topLeft(), QPoint(20, 212));
  EXPECT_EQ(window->windowTitle(), "Chart");

  // Both places are noted before the click, because the swap has to exchange them exactly: the bar
  // chart takes the chart area and the pie chart goes where the bar chart was parked.
  const QRect chartArea = placeOf(window, window->PC);
  const QRect parked = placeOf(window, window->BC);
  window->RB_BarChart->click();
  EXPECT_EQ(window->CurChartDisplayer(), window->BC);
  EXPECT_EQ(placeOf(window, window->BC), chartArea);
  EXPECT_EQ(placeOf(window, window->PC), parked);
  // The swapped places follow the window as the first ones did.
  resizeContent(window, QSize(989, 586));
  // The content grew from 800 x 400 to 989 x 586, by 189 and 186. The chart takes up all of it,
  // 332 + 189 = 521 and 332 + 186 = 518, with its corner staying at 218, 47.
  EXPECT_EQ(placeOf(window, window->BC), QRect(218, 47, 521, 518));
  window->RB_PieChart->click();
  EXPECT_EQ(window->CurChartDisplayer(), window->PC);
  EXPECT_EQ(placeOf(window, window->PC), QRect(218, 47, 521, 518));
  // The parked chart begins at 788, below the 586 high content, so it is out of view without being
  // hidden.
  EXPECT_EQ(placeOf(window, window->BC).topLeft(), QPoint(0, 788));
  EXPECT_TRUE(window->RB_Aequivalenzwert->isChecked()) << "the value kind stays";
  ASSERT_TRUE(loaded(window));
}

TEST_F(winStatsTest, EachModeWithItsHeadingsCaptionTitleAndFilters)
{
  const QString year = QString::number(QDate::currentDate().year());
  struct Case
  {
    // The function selects the mode and the other fields are what that mode must show. Row 0 of
    // the filter is the fixed "alle", so the first name read from the database is expected in row
    // 1; displayGroup tells whether the choice of value kind is visible.
    QString function;
    const char* heading;
    const char* caption;
    QString title;
    QString secondFilterRow;
    bool displayGroup;
  } cases[] = {
    {kContacts, "Anzahl", "Kontaktart", "Anzahl Kontakte " + year,
     plainValue("select name from contacttypes order by 1"), false},
    {kClippings, "Wert in €", "Kategorie", QString::fromUtf8("Anzeigenäquivalenzwert ") + year,
     plainValue("select name from medienoberkategorien order by 1"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    winStats* window = open(c.function);
    EXPECT_EQ(window->LB_Values->Heading(0), "Monat");
    EXPECT_EQ(window->LB_Values->Heading(1), QString::fromUtf8(c.heading));
    EXPECT_EQ(window->ST_contacttype->text(), c.caption);
    EXPECT_EQ(window->TF_Title->text(), c.title);
    EXPECT_EQ(window->pu_contacttype->itemText(0), "alle");
    EXPECT_EQ(window->pu_contacttype->currentIndex(), 0);
    EXPECT_EQ(window->pu_contacttype->itemText(1), c.secondFilterRow);
    EXPECT_EQ(window->GB_DisplayWhat->isVisible(), c.displayGroup);
    EXPECT_EQ(window->pu_customer->itemText(0), "alle Kunden");
    EXPECT_EQ(window->pu_customer->itemText(1), "ohne Kundenbezug");
    EXPECT_TRUE(window->pu_customer->toolTip().contains("\"ist Kunde\""));
    // A year back to today, with four-digit years.
    EXPECT_EQ(window->TF_Startdate->text(), QDate::currentDate().addYears(-1).toString("dd.MM.yyyy"));
    EXPECT_EQ(window->TF_Enddate->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_FALSE(window->lbl_Wait->isVisible());
    EXPECT_FALSE(window->DataHasBeenModifiedByUserSinceLastReload()) << "the first load clears the mark";
    UncutText::expectUncut(window, c.caption);
  }
}

TEST_F(winStatsTest, StatementsOfTheWindowsFilters)
{
  winStats* contacts = open(kContacts);
  contacts->TF_Startdate->setText("15.05.2023");
  contacts->TF_Enddate->setText("15.05.2024");
  // Acme appears in the statement by its id 86001, and the German dates become ISO literals. The
  // filter left on "alle" is passed as NULL.
  contacts->pu_customer->SetLine(contacts->pu_customer->findText("Acme"));
  EXPECT_EQ(contacts->StatisticsStatement(),
            "select * from f_contacts_broken_down_by_month('2023-05-15'::date,'2024-05-15'::date,E'86001',NULL)");
  winStats* clippings = open(kClippings);
  clippings->TF_Startdate->clear();
  clippings->TF_Enddate->setText("15.05.2024");
  // Row 1 is "ohne Kundenbezug" and is sent as 0, which the statement keeps apart from NULL.
  clippings->pu_customer->SetLine(1);
  EXPECT_EQ(clippings->StatisticsStatement(),
            "select * from f_clippings_aequivalenzwert_broken_down_by_month(NULL,'2024-05-15'::date,0,NULL)");
  clippings->TF_Enddate->setText("abc");
  // A date that cannot be read becomes NULL just like the empty start date, so the typed text
  // never gets into the statement.
  EXPECT_TRUE(clippings->StatisticsStatement().endsWith("(NULL,NULL,0,NULL)"));
}

TEST_F(winStatsTest, ALoadShowsWhatPsqlReads)
{
  winStats* window = open(kClippings);
  window->RB_Anzahl->click();
  choose(window, "01.06.2023", "31.08.2023", "Beta");
  EXPECT_EQ(window->LB_Values->Heading(1), "Anzahl");
  QStringList psql;
  // Reads the same period over a separate plain query, with 86004 being Beta's id, so the window
  // is measured against the database and not against its own reading.
  const PgResultPtr r = plainQuery(
    "select userfriendlydate, sum_anzahl from f_clippings_aequivalenzwert_broken_down_by_month('2023-06-01', "
    "'2023-08-31', 86004, NULL)");
  for (int row = 0; row < PQntuples(r.get()); ++row)
    psql << QString::fromUtf8(PQgetvalue(r.get(), row, 0)) + u'=' + QString::fromUtf8(PQgetvalue(r.get(), row, 1));
  EXPECT_EQ(rowsOf(window->LB_Values), psql);
  // Fixed values guard against both sides being wrong in the same way, for instance both empty.
  // July has no clippings and must still appear, with 0.
  EXPECT_EQ(psql, (QStringList{"Juni 2023=2", "Juli 2023=0", "August 2023=1"}));
  EXPECT_EQ(window->PC->ItemValues(), (QVector<double>{2, 0, 1}));

  // Money with its cents, shown with a German comma; the heading follows the value kind.
  window->RB_Aequivalenzwert->click();
  ASSERT_TRUE(loaded(window));
  EXPECT_EQ(window->LB_Values->Heading(1), QString::fromUtf8("Wert in €"));
  EXPECT_EQ(rowsOf(window->LB_Values), (QStringList{"Juni 2023=112,85", "Juli 2023=0", "August 2023=3"}));
  // The chart gets its numbers from the list's texts, so "112,85" has to come back as 112.85 and
  // not stop at the comma.
  EXPECT_EQ(window->PC->ItemValues(), (QVector<double>{112.85, 0, 3}));
  window->RB_Reichweite->click();
  ASSERT_TRUE(loaded(window));
  EXPECT_EQ(window->LB_Values->Heading(1), "Reichweite");
  EXPECT_EQ(window->PC->ItemValues(), (QVector<double>{1520, 0, 7}));
}

TEST_F(winStatsTest, TextChangesReloadOnceWhenTheFieldIsLeft)
{
  winStats* window = open(kContacts);
  // The new text only marks the window as modified. The first HandleReloadRequest loads and the
  // load clears the mark, so the second request finds nothing to do.
  window->TF_Title->setText("Kontakte 2023");
  EXPECT_FALSE(window->IsLoading()) << "typing alone loads nothing";
  window->HandleReloadRequest();
  EXPECT_TRUE(window->IsLoading());
  ASSERT_TRUE(loaded(window));
  window->HandleReloadRequest();
  EXPECT_FALSE(window->IsLoading()) << "nothing changed since";
  EXPECT_EQ(window->PC->Title(), "Kontakte 2023");

  // Sets the mark again; without it HandleReloadRequest would refuse for lack of a change and the
  // closing would not be tested. No events may be processed after close, since the window is still
  // used through its raw pointer.
  window->TF_Width->setText("800px");
  window->close();
  window->HandleReloadRequest();
  window->Reload();
  EXPECT_FALSE(window->IsLoading()) << "a closing window loads nothing";
}

TEST_F(winStatsTest, AFailingLoadHidesTheWaitLabelAndTellsTheError)
{
  winStats* window = open(kContacts);
  choose(window, "15.05.2023", "01.08.2023", "Acme");
  const QStringList before = rowsOf(window->LB_Values);
  // 15.05. to 01.08. touches May, June, July and August, hence four rows, the started months
  // included.
  ASSERT_EQ(before.size(), 4);
  // With the function renamed, the statement fails in the database and its error names the missing
  // function. The window itself stays as it is.
  TestDatabase::instance().exec(
    "ALTER FUNCTION f_contacts_broken_down_by_month(date, date, integer, integer) RENAME TO f_stats_away");
  window->Reload();
  EXPECT_TRUE(window->lbl_Wait->isVisible());
  // The outcome is kept and asserted only after the function has its name back. An ASSERT here
  // would leave the test early and make later loads of contacts fail.
  const bool ended = loaded(window);
  TestDatabase::instance().exec(
    "ALTER FUNCTION f_stats_away(date, date, integer, integer) RENAME TO f_contacts_broken_down_by_month");
  ASSERT_TRUE(ended);
  EXPECT_FALSE(window->lbl_Wait->isVisible());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_TRUE(mUi->messages().front().message.contains("f_contacts_broken_down_by_month"))
    << mUi->messages().front().message.toStdString();
  // A failed load leaves the rows of the last good one standing.
  EXPECT_EQ(rowsOf(window->LB_Values), before);
}

TEST_F(winStatsTest, TheValueListIsWhatTheChartDraws)
{
  winStats* window = open(kContacts);
  // Init puts labels, months and values straight into the window, so this test depends on no rows
  // of the database.
  window->Init("Werte", {"a", "b", "c"}, {QDate(2023, 1, 1), QDate(2023, 2, 1), QDate(2023, 3, 1)}, {1, 2, 3});
  window->LB_Values->setCell(0, 1, "12,5");
  window->LB_Values->setCell(1, 1, "-3");
  window->LB_Values->setCell(2, 1, "abc");
  window->InitChart();
  // InitChart reads the cells as edited: "12,5" gives 12.5, "-3" is kept, and text without a
  // number counts as 0.
  EXPECT_EQ(window->PC->ItemValues(), (QVector<double>{12.5, -3, 0}));

  // The bar's remove button without a selection does nothing; the add button appends a row.
  window->LB_Values->setListIndex(-1);
  emit window->ActionBar1->RemoveButtonPressed();
  EXPECT_EQ(window->LB_Values->ListCount(), 3);
  emit window->ActionBar1->AddButtonPressed();
  ASSERT_EQ(window->LB_Values->ListCount(), 4);
  EXPECT_EQ(window->LB_Values->Cell(3, 0), "neuer Wert");
  EXPECT_EQ(window->PC->ItemNames().last(), "neuer Wert");
  EXPECT_EQ(window->PC->ItemValues().last(), 0);
  emit window->ActionBar1->RemoveButtonPressed();
  EXPECT_EQ(window->LB_Values->ListCount(), 3) << "the selected new row goes";

  // Loaded rows sort by their months whatever their labels say.
  window->Init("Werte", {"Z erst", "A dann", "M zuletzt"}, {QDate(2023, 1, 1), QDate(2023, 2, 1), QDate(2023, 3, 1)},
               {1, 2, 3});
  // By label the ascending order would be A, M, Z. The expected Z, A, M follows the months January
  // to March given to Init.
  window->LB_Values->setSortedColumn(0);
  window->LB_Values->setColumnSortDirection(0, Listbox::kSortAscending);
  window->LB_Values->Sort();
  EXPECT_EQ(rowsOf(window->LB_Values), (QStringList{"Z erst=1", "A dann=2", "M zuletzt=3"}));
  window->LB_Values->setColumnSortDirection(0, Listbox::kSortDescending);
  window->LB_Values->Sort();
  EXPECT_EQ(rowsOf(window->LB_Values), (QStringList{"M zuletzt=3", "A dann=2", "Z erst=1"}));

  // Size fields: the leading number; none means the chart's own size.
  window->TF_Width->setText("600,7px");
  window->tf_height->setText("");
  window->InitChart();
  // "600,7px" gives 600, the fraction and the unit being dropped.
  EXPECT_EQ(window->PC->ChartWidth(), 600);
  EXPECT_EQ(window->PC->ChartHeight(), window->PC->height());
}

TEST_F(winStatsTest, TheChartSavedAsJpegIsReadBackAsJpeg)
{
  // Records what would be opened on the desktop, so the test starts no viewer.
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher scopedLauncher(launcher);
  winStats* window = open(kContacts);
  window->TF_Title->setText("Kontakte 2024");
  QTemporaryDir dir;
  const QString path = dir.filePath("grafik.png");
  mUi->answerFile(path);
  window->SaveChartAsJPEG();
  ASSERT_EQ(mUi->fileRequests().size(), 1u);
  EXPECT_EQ(mUi->fileRequests().front().suggestedName, "Kontakte 2024.jpg");
  QImageReader reader(path);
  // The chosen name ends in .png while the content is JPEG. Without this the reader would go by
  // the file name and the format check would prove nothing.
  reader.setDecideFormatFromContent(true);
  EXPECT_EQ(reader.format(), "jpeg");
  EXPECT_FALSE(reader.read().isNull());
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls.front().second, QFileInfo(path).absoluteFilePath());

  // Cancelled: nothing is written.
  mUi->answerFile(QString());
  window->SaveChartAsJPEG();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(winStatsTest, BothChartKindsDrawAndPrint)
{
  winStats* window = open(kContacts);
  // The pie chart comes first because a new window shows it. The bar chart is parked until its
  // radio button is clicked, so it can only be checked after the swap.
  for (cChart* chart : {static_cast<cChart*>(window->PC), static_cast<cChart*>(window->BC)}) {
    SCOPED_TRACE(chart->objectName().toStdString());
    if (chart == window->BC)
      window->RB_BarChart->click();
    // A load still running would replace the values that Init sets next, so it has to end first.
    ASSERT_TRUE(loaded(window));
    window->Init("Kontakte", {"Jan", "O'Neil"}, {QDate(2024, 1, 1), QDate(2024, 2, 1)}, {3, 7});
    EXPECT_EQ(chart->LoadedMimeType(), "text/html");
    // The names go into the page as script strings in single quotes, so the apostrophe must be
    // escaped or it would end the string early.
    EXPECT_TRUE(QString::fromUtf8(chart->LoadedPage()).contains("['O\\'Neil', 7]"));
    ASSERT_TRUE(ProcessEventsUntil([chart] { return chart->IsDrawn(); }, 20000));
    QImage picture;
    // The compositor may hand over the first frame a moment after the page has drawn.
    ProcessEventsUntil(
      [&] {
        // The last picture is stored outside the lambda, so the checks below have one to judge
        // even when the wait runs out.
        picture = chart->ToPicture();
        return inked(picture) > 500;
      },
      5000);
    EXPECT_EQ(picture.size(), chart->size());
    EXPECT_GT(inked(picture), 500);
  }
  QTemporaryDir dir;
  const QString pdf = dir.filePath("chart.pdf");
  // After the loop the bar chart is the current one, so that is the chart printed here.
  window->PrintChart(pdf);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.read(5) == "%PDF-");
}

TEST_F(winStatsTest, NoTextIsCutAtEitherFontSize)
{
  for (const int percent : UncutText::kFontPercents) {
    // The font size must be in force before the window is built. Closing and deleting the window
    // inside the loop keeps it from living on into the next size.
    UncutText::ScopedFontSize font(percent);
    winStats* window = open(kClippings);
    UncutText::expectUncut(window, QStringLiteral("winStats"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
