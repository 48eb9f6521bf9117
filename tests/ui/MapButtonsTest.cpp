// The map buttons of the person and company windows with a stand-in map: on the job page the
// selected job's unit address, on the private page the person's own (also one typed and not yet
// saved), in the company window the current unit's; the null address opens nothing.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "PlainQuery.h"
#include "RecordWindowsClosed.h"
#include "TestDatabase.h"
#include "WindowLogins.h"
#include "db/IF_CurrentUser.h"
#include "model/Cacheable.h"
#include "model/addresses/cHouseAddress.h"
#include "model/cModel.h"
#include "model/companies/cCompanyUnit.h"
#include "model/persons/cPerson.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/NamedPictures.h"
#include "ui/controls/cTabPanel.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/detail/MapDisplay.h"
#include "ui/windows/person/winPerson.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using AllowEverything = AllRightsUser;

// Opens record windows on fixed database rows and collects in mMaps what would have gone to the
// map. The rows are inserted once for the suite, while the user, the opener and the window factory
// are global and are set and put back around each test.
class MapButtonsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // Address id 1 is the null address, held by Otto and by the unit Lager where he works. Karla's
    // two addresses differ: 87011 is her own, and her job 87401 leads through unit 87301 to 87012.
    // One window can thus show which of them a page picks.
    TestDatabase::instance().exec(R"SQL(
INSERT INTO hausadressen (id, street, street2, plz, city, region, country) VALUES
  (87011, 'Hauptstr. 1', 'Hinterhaus', '10115', 'Berlin', 'Berlin', 'D'),
  (87012, 'Domplatz 2', NULL, '50667', 'Köln', 'NRW', 'Deutschland');
INSERT INTO personen (id, vorname, nachname, hausadressen_id) VALUES
  (87101, 'Karla', 'Karte', 87011), (87102, 'Otto', 'Ohneort', 1);
INSERT INTO companies (id, name) VALUES (87201, 'Kartenhaus AG');
INSERT INTO companyunits (id, name, type, companies_id, parent_id, hausadressen_id) VALUES
  (87301, 'Zentrale', 'Hauptstandort', 87201, 1, 87012), (87302, 'Lager', 'Abteilung', 87201, 87301, 1);
INSERT INTO jobs (id, personen_id, companyunits_id, funktion) VALUES (87401, 87101, 87301, 'Kartografin'),
  (87402, 87102, 87302, 'Lagerist');
)SQL");
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // install hands back the user it replaces, which TearDown needs to restore.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<AllowEverything>());
    Cacheable::Reset();
    // Records a call as one string of four fields. An empty field still leaves its bar, and the
    // second street line is not passed, so "Hinterhaus" never appears in an expectation.
    MapDisplay::setOpener(
      [this](const QString& street, const QString& plz, const QString& city, const QString& country) {
        mMaps << QStringList{street, plz, city, country}.join(u'|');
      });
  }
  void TearDown() override
  {
    // Windows go first, while the opener, the factory and the user they were opened with are still
    // installed. The opener must be cleared as well, because its lambda holds this fixture.
    closeRecordWindows(*mUi);
    MapDisplay::setOpener({});
    cModel::setWindowFactory({});
    IF_CurrentUser::install(mPreviousUser);
  }

  // Opens the record in the given window class and returns that window, or null after a recorded
  // failure if it is of another class. A function that returns a value cannot use ASSERT, so
  // callers assert on the result themselves.
  template <class Window>
  Window* show(const QString& table, qint64 id)
  {
    // Replaced on each call, so the window class follows the template argument and not the table:
    // a row of jobs opens in winPerson.
    cModel::setWindowFactory([](cModel& record) { return Window::MakeFor(record); });
    std::shared_ptr<cModel> record = cModel::NewInstance(table, id, false);
    record->Show();
    auto* window = dynamic_cast<Window*>(record->getInputWindow(false));
    EXPECT_TRUE(window);
    QCoreApplication::processEvents();
    return window;
  }
  static QToolButton* button(QWidget* window, const char* name)
  {
    auto* found = window->findChild<QToolButton*>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
  }

  QStringList mMaps;
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  // Initialised from mUi and therefore declared after it.
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

TEST_F(MapButtonsTest, PersonWindowShowsTheAddressOfThePageInView)
{
  winPerson* window = show<winPerson>(QStringLiteral("jobs"), 87401);
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->CurSelectedJob());
  for (const char* name : {"icBt_GoogleMaps", "icBt_privatGoogleMaps"}) {
    EXPECT_EQ(button(window, name)->toolTip(), "In Google maps anzeigen");
    // Equal cache keys mean the very same picture, not one that merely looks alike.
    EXPECT_EQ(button(window, name)->icon().cacheKey(), NamedPictures::pic_googlemaps1818().cacheKey()) << name;
  }

  // Page 0 is the job page and page 1 the private one. The second click on the private button must
  // open the map again, hence three entries.
  window->TB_Main()->setCurrentIndex(0);
  button(window, "icBt_GoogleMaps")->click();
  window->TB_Main()->setCurrentIndex(1);
  button(window, "icBt_privatGoogleMaps")->click();
  button(window, "icBt_privatGoogleMaps")->click();
  EXPECT_EQ(mMaps, (QStringList{"Domplatz 2|50667|Köln|Deutschland", "Hauptstr. 1|10115|Berlin|D",
                                "Hauptstr. 1|10115|Berlin|D"}));

  // Another page shows no address.
  mMaps.clear();
  window->TB_Main()->setCurrentIndex(2);
  // Called without a button; it takes no address, so the page in view decides.
  window->DisplayInGoogleMaps();
  EXPECT_TRUE(mMaps.isEmpty());
}

// Both of Otto's ways to an address, his own and his unit's, end at id 1.
TEST_F(MapButtonsTest, ATypedPrivateAddressCountsAndTheNullAddressDoesNothing)
{
  winPerson* window = show<winPerson>(QStringLiteral("personen"), 87102);
  ASSERT_TRUE(window);
  window->TB_Main()->setCurrentIndex(1);
  button(window, "icBt_privatGoogleMaps")->click();
  window->TB_Main()->setCurrentIndex(0);
  button(window, "icBt_GoogleMaps")->click();
  EXPECT_TRUE(mMaps.isEmpty()) << mMaps.join('\n').toStdString();

  // Typed, not yet saved.
  window->Person()->setHouseAddress(std::make_shared<cHouseAddress>(QStringLiteral("Neuer Weg 3"), QString(),
                                                                    QStringLiteral("20095"), QStringLiteral("Hamburg"),
                                                                    QString(), QString()));
  // The job page was left in view above.
  window->TB_Main()->setCurrentIndex(1);
  button(window, "icBt_privatGoogleMaps")->click();
  EXPECT_EQ(mMaps, QStringList{"Neuer Weg 3|20095|Hamburg|"});
}

TEST_F(MapButtonsTest, CompanyWindowShowsTheCurrentUnitsHouseAddress)
{
  winCompany* window = show<winCompany>(QStringLiteral("companyunits"), 87301);
  ASSERT_TRUE(window);
  ASSERT_TRUE(window->CurCompanyUnit());
  EXPECT_EQ(window->icBt_GoogleMaps()->toolTip(), "In Google maps anzeigen");
  EXPECT_EQ(window->icBt_GoogleMaps()->icon().cacheKey(), NamedPictures::pic_googlemaps1818().cacheKey());
  window->icBt_GoogleMaps()->click();
  EXPECT_EQ(mMaps, QStringList{"Domplatz 2|50667|Köln|Deutschland"});

  // Both windows report into the same list, so the first one's entry has to go.
  mMaps.clear();
  winCompany* department = show<winCompany>(QStringLiteral("companyunits"), 87302);
  ASSERT_TRUE(department);
  ASSERT_TRUE(department->CurCompanyUnit());
  // Both units belong to company 87201. This makes sure that the empty list below stems from Lager
  // and its address 1, not from a window standing on Zentrale.
  ASSERT_EQ(department->CurCompanyUnit()->Id().getAsInteger(), 87302);
  department->icBt_GoogleMaps()->click();
  EXPECT_TRUE(mMaps.isEmpty()) << "the null address";
}
