// The company window in real widgets over real companies: its frame and the table of its controls
// over the three layout stages, the keyboard order, uncut texts, opening a new and a stored
// company or a unit, the unit controls by the current unit and the user's right, and the change
// notifications of the employees' rows.
#include "../db/DbTestSupport.h"
#include "EdgeGrid.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cNotification.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/jobs/cJob.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/winCompany.h"
#include "ui/windows/company/winCompanyLayout.h"
#include "ui/windows/detail/TB_winDetail.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

namespace {

// A user who may change every record, or none.
class Rights : public IF_CurrentUser
{
public:
  // The second flag narrows the first and never widens it: Rights(false, true) still denies units.
  // With the defaults everything is allowed, which is what SetUp installs for each test.
  explicit Rights(bool mayUpdate = true, bool mayUpdateUnits = true)
    : mMayUpdate(mayUpdate), mMayUpdateUnits(mayUpdateUnits)
  {}
  // Sorts the record by its class. A company unit needs both flags, any other record only the
  // first: under Rights(true, false) a company may be changed and its units may not.
  bool MayUpdateModel(IF_Model& model, bool) override
  {
    // The pointer form of the cast yields null for a record of another class instead of throwing,
    // so it serves as the test for a unit.
    return dynamic_cast<cCompanyUnit*>(&model) ? mMayUpdate && mMayUpdateUnits : mMayUpdate;
  }
  // Creating and deleting go by the first flag alone, for units as well: Rights(true, false)
  // denies changing a unit but not creating one.
  bool MayCreateModel(IF_Model&, bool) override { return mMayUpdate; }
  bool MayDeleteModel(IF_Model&, bool) override { return mMayUpdate; }

private:
  bool mMayUpdate;
  bool mMayUpdateUnits;
};

// One control as the window must have it, written down apart from the window's own tables.
struct Expected
{
  const char* name;
  const char* className;
  // From 0 to 2, as it is used directly as the index into the three name lists of the stage check.
  int stage;
  // The page of the tab panel that holds it, from 1; 0 outside the panels.
  int page;
  // Measured from the corner of the window's central widget, not of the page that holds the
  // control. Position and width may differ by one pixel; the height is only a lower bound.
  QRect rect;
  // Label, check box and read-only field: its text; tab panel: its page captions joined by "|".
  const char* text;
  // Compared with isHidden(), the control's own flag. A control that is out of sight merely
  // because its page is not in front counts as not hidden.
  bool hidden;
};

// The order of the rows is part of the test: it must be the order in which the controls are
// created, stage after stage. A new control needs its row at the right place here and a higher
// count in the test. The zero rectangle of TBar is never measured, and TF_CompanyType has page 0
// although it lies within the area of Tb_Head, because it is a child of the content itself.
const Expected kControls[] = {
  {"Tb_Head", "TabPanel", 0, 0, {20, 5, 875, 162}, "Stammdaten", false},
  {"TF_Bezeichnung", "cModelTextArea", 0, 1, {37, 69, 464, 52}, "", false},
  {"ST_Name", "Label", 0, 1, {37, 46, 175, 19}, "Bezeichnung", false},
  {"StaticText13", "Label", 0, 1, {512, 46, 175, 19}, "Firmentyp", false},
  {"ST_Sprache", "Label", 0, 1, {756, 102, 119, 19}, "Sprache", false},
  {"cb_sprachen", "cModelComboBox", 0, 1, {756, 132, 119, 22}, "", false},
  {"ST_Auflage1", "Label", 0, 1, {512, 102, 175, 19}, "Briefanrede", false},
  {"cb_Briefanrede", "cModelComboBox", 0, 1, {512, 132, 230, 22}, "", false},
  {"cb_istKunde", "cModelcheckbox", 0, 1, {37, 132, 81, 22}, "Kunde", false},
  {"cb_istLieferant", "cModelcheckbox", 0, 1, {136, 132, 100, 22}, "Lieferant", false},
  {"BT_companytypesAssign", "cAutoIconButton", 0, 1, {846, 69, 28, 20}, "", false},
  {"Tb_main",
   "TabPanel",
   0,
   0,
   {20, 180, 875, 431},
   "Kontaktdaten|Beschäftigte|Kontakte|Verteiler|Ressorts|Media-Daten|Projekte/Zeiterf.",
   false},
  {"TF_Fax", "cModelEditField", 0, 1, {700, 320, 175, 20}, "", false},
  {"StaticText11", "Label", 0, 1, {512, 415, 175, 19}, "Bundesland/Region", false},
  {"cb_Region", "cModelComboBox", 0, 1, {512, 446, 175, 20}, "", false},
  {"ST_Phone", "Label", 0, 1, {326, 289, 175, 19}, "Telefon", false},
  {"TF_EMailAddress", "cModelEMailEditField", 0, 1, {512, 320, 175, 20}, "", false},
  {"ST_Email", "Label", 0, 1, {512, 289, 97, 19}, "E-Mailadresse", false},
  {"LB_Jobs", "cModelIDListbox", 0, 2, {322, 226, 557, 348}, "", false},
  {"AB_Jobs", "ActionBar", 0, 2, {322, 574, 557, 22}, "", false},
  {"StaticText8", "Label", 0, 1, {326, 352, 175, 19}, "Straße", false},
  {"TF_street", "cModelEditField", 0, 1, {326, 383, 175, 20}, "", false},
  {"TF_street2", "cModelEditField", 0, 1, {512, 383, 175, 20}, "", false},
  {"StaticText17", "Label", 0, 1, {512, 352, 175, 19}, "ggf. Straße-Zusatz", false},
  {"StaticText9", "Label", 0, 1, {326, 415, 175, 19}, "Ort", false},
  {"TF_URL", "cModelEditField", 0, 1, {700, 257, 175, 20}, "", false},
  {"cb_Country", "cModelComboBox", 0, 1, {512, 574, 175, 22}, "", false},
  {"StaticText18", "Label", 0, 1, {512, 543, 175, 19}, "Land", false},
  {"TF_PLZ", "cModelEditField", 0, 1, {700, 383, 175, 20}, "", false},
  {"ST_PLZ", "Label", 0, 1, {700, 352, 175, 19}, "PLZ", false},
  {"ST_Fax", "Label", 1, 1, {700, 289, 175, 19}, "Fax", false},
  {"ST_Art", "Label", 1, 1, {326, 226, 175, 19}, "Art", false},
  {"cb_companyunits_type", "cModelComboBox", 1, 1, {326, 257, 175, 20}, "", false},
  {"TF_Phone", "cModelEditField", 1, 1, {326, 320, 175, 20}, "", false},
  {"TF_CompanyUnitBezeichnung", "cModelEditField", 1, 1, {512, 257, 175, 20}, "", false},
  {"ST_CUBezeichnung", "Label", 1, 1, {512, 226, 175, 19}, "Bezeichnung", false},
  {"LB_companyunits", "cModelIDListbox", 1, 1, {37, 226, 256, 348}, "", false},
  {"AB_companyunits", "ActionBar", 1, 1, {37, 574, 256, 22}, "", false},
  {"TF_Postfach", "cModelEditField", 1, 1, {326, 509, 175, 22}, "", false},
  {"ST_Postfach", "Label", 1, 1, {326, 478, 82, 19}, "Postfach", false},
  {"TA_Adressvorschau", "TextArea", 1, 1, {700, 446, 175, 128}, "", false},
  {"StaticText12", "Label", 1, 1, {700, 415, 175, 19}, "Anschrift", false},
  {"ST_URL", "Label", 1, 1, {700, 226, 175, 19}, "URL", false},
  {"LB_Verteiler", "cModelIDListbox", 1, 4, {322, 226, 553, 348}, "", false},
  {"AB_Contacte", "ActionBar", 1, 3, {37, 574, 838, 22}, "", false},
  {"LB_Contacts", "cModelIDListbox", 1, 3, {37, 226, 838, 348}, "", false},
  {"LB_Ressorts", "cModelIDListbox", 1, 5, {322, 226, 553, 348}, "", false},
  {"AB_Ressorts", "ActionBar", 1, 5, {322, 574, 553, 22}, "", false},
  {"ST_Postfach1", "Label", 1, 1, {512, 478, 82, 19}, "PLZ Postfach", false},
  {"TF_POBoxPLZ", "cModelEditField", 1, 1, {512, 509, 175, 22}, "", false},
  {"TF_POBoxCity", "cModelEditField", 1, 1, {326, 574, 175, 22}, "", false},
  {"ST_Postfach2", "Label", 1, 1, {326, 543, 118, 19}, "Ort d. Postfachs", false},
  {"AB_Address", "ActionBar", 1, 1, {700, 574, 175, 22}, "", false},
  {"icBt_GoogleMaps", "BevelButton", 1, 1, {853, 574, 19, 19}, "", false},
  {"cb_Erscheinungsweise", "cModelComboBox", 1, 6, {516, 384, 175, 20}, "", false},
  {"TF_Onlinevisits", "cModelEditField", 1, 6, {516, 321, 175, 20}, "", false},
  {"ST_Auflage", "Label", 1, 6, {516, 226, 175, 19}, "Auflage", false},
  {"ST_Erscheinungsweise", "Label", 1, 6, {516, 353, 175, 19}, "Erscheinungsweise", false},
  {"ST_Onlinevists", "Label", 1, 6, {516, 290, 148, 19}, "Onlinevisits", false},
  {"TF_Auflage", "cModelEditField", 2, 6, {516, 257, 175, 21}, "", false},
  {"TF_Notiz", "cModelTextArea", 2, 6, {37, 257, 464, 337}, "", false},
  {"ST_Auflage2", "Label", 2, 6, {37, 226, 175, 19}, "Notiz", false},
  {"ST_Adressvorschau11", "Label", 2, 6, {512, 439, 179, 19}, "Logo", false},
  {"cAutoIconButton1", "cAutoIconButton", 2, 6, {620, 435, 28, 23}, "", false},
  {"ImageWell1", "ImageWell", 2, 6, {512, 461, 136, 133}, "", false},
  {"TF_Reichweite", "cModelEditField", 2, 6, {700, 257, 175, 21}, "", false},
  {"ST_Reichweite", "Label", 2, 6, {700, 226, 175, 19}, "Reichweite", false},
  {"Lbl_EmailBadFormatLabel", "Label", 2, 1, {512, 339, 175, 15}, "ist keine gültige E-Mailadresse.", true},
  {"AB_Verteiler", "ActionBar", 2, 4, {322, 574, 553, 22}, "", false},
  {"TF_AnzahlZuschauerHoerer", "cModelEditField", 2, 6, {700, 321, 175, 20}, "", false},
  {"ST_AnzahlZuschauerHoerer", "Label", 2, 6, {700, 290, 175, 19}, "Anzahl Zuschauer/Hörer", false},
  {"TF_city", "cModelEditField", 2, 1, {326, 446, 175, 20}, "", false},
  {"TF_Verlag", "cModelEditField", 2, 6, {700, 384, 175, 20}, "", false},
  {"ST_Verlag", "Label", 2, 6, {700, 353, 150, 19}, "Verlag", false},
  {"LB_projects", "cModelIDListbox", 2, 7, {37, 226, 837, 348}, "", false},
  {"AB_projects", "ActionBar", 2, 7, {37, 573, 837, 20}, "", false},
  {"TBar", "TB_winDetail", 2, 0, {0, 0, 0, 0}, "", false},
  {"TF_CompanyType", "TextField", 2, 0, {512, 69, 334, 20}, "Ohne Titel", false},
};

// The fifteen controls that depend on the current unit. Tests compare this whole list with the
// result of enabled(), which keeps the order it is given, so the order matters only in being the
// same on both sides.
const QStringList kUnitControls = {"cb_companyunits_type",
                                   "TF_CompanyUnitBezeichnung",
                                   "TF_street",
                                   "TF_street2",
                                   "TF_city",
                                   "cb_Country",
                                   "cb_Region",
                                   "TF_PLZ",
                                   "TF_Postfach",
                                   "TF_POBoxCity",
                                   "TF_POBoxPLZ",
                                   "TF_EMailAddress",
                                   "TF_Phone",
                                   "TF_Fax",
                                   "TF_URL"};
// The part of kUnitControls that a department does not edit. Taking these nine away leaves six:
// type, name, e-mail address, phone, fax and URL. Each name must also stand in kUnitControls, or
// removing it there does nothing.
const QStringList kAddressControls = {"TF_street", "TF_street2",  "TF_city",      "cb_Country", "cb_Region",
                                      "TF_PLZ",    "TF_Postfach", "TF_POBoxCity", "TF_POBoxPLZ"};

// The database connection and the window factory last for the whole suite, while the user, the
// record cache and the scripted user interface are set up anew for each test. The helpers write
// their rows with plain SQL, past the models, so the installed rights do not affect the
// preparation of a test.
class winCompanyTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    // Lets a record build its own window. show() depends on it: Show() is called on the record,
    // and the window that comes of it is expected to be a winCompany.
    cModel::setWindowFactory([](cModel& record) { return winCompany::MakeFor(record); });
  }
  // The factory is static state of cModel. Left in place, it would go on giving company windows to
  // the records of later suites in the same process.
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    // Without a fade a window reaches its final state at once, so a test may look at it right
    // after showing or closing it.
    winDetail::setFadeSeconds(0);
    // install() hands back the user it replaces. TearDown needs that one, so a test that installs
    // further users must not overwrite this member.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    // Tests change rows by SQL behind the models' back. An emptied cache keeps a record of an
    // earlier test from being served in place of the stored row.
    Cacheable::Reset();
  }
  void TearDown() override
  {
    // Windows go first because they hold records and units of work. Only then is the cache
    // emptied, and the former user comes back last, so that closing still happens under the rights
    // of the test.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // A stored company with its head office "Zentrale".
  static qint64 company(const QString& name)
  {
    const qint64 id = plainValue("insert into companies (name) values ('" + name + "') returning id").toLongLong();
    // The default parent 1 marks the unit as standing at the top of the company's tree;
    // headOffice() finds it again by that same value.
    unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
    return id;
  }
  // Expects a single unit with parent 1. Once a second one is stored for the company, the query
  // matches both and no longer singles out the head office.
  static qint64 headOffice(qint64 companyId)
  {
    return plainValue(
             QStringLiteral("select id from companyunits where companies_id=%1 and parent_id=1").arg(companyId))
      .toLongLong();
  }
  // With a parent of 1 the unit stands at the top level; with the id of another unit it becomes a
  // row below that one. The two-argument arg() fills %1 and %2 in one pass, after which the single
  // calls fill %3 and then %4.
  static qint64 unit(qint64 companyId, const QString& name, const QString& type, qint64 parent = 1)
  {
    return plainValue(QStringLiteral("insert into companyunits (name, type, companies_id, parent_id) values ('%1', "
                                     "'%2', %3, %4) returning id")
                        .arg(name, type)
                        .arg(companyId)
                        .arg(parent))
      .toLongLong();
  }
  // Goes through the record as the program does: the record shows itself and is then asked for its
  // window. The result is null when that window is not a winCompany, so callers assert it before
  // use.
  static winCompany* show(const std::shared_ptr<cModel>& record)
  {
    record->Show();
    auto* window = dynamic_cast<winCompany*>(record->getInputWindow(false));
    // Qt reports a focus widget only for the active window. Without this the keyboard test would
    // find no focus, and keys meant for a menu shortcut would have no active window to start from.
    if (window)
      QApplication::setActiveWindow(window);
    return window;
  }
  // The table name decides which kind of record is loaded. Both the companies and the units table
  // lead to a company window, the latter with the unit already current.
  static std::shared_ptr<cModel> load(const QString& table, qint64 id) { return cModel::NewInstance(table, id, false); }
  // Returns the given names whose controls are enabled, in the given order, so the result can be
  // compared with a list as a whole; an empty result means all of them are disabled. A name
  // unknown to the layout is not caught here, as the control is used without a check.
  static QStringList enabled(winCompany* window, const QStringList& names)
  {
    QStringList on;
    for (const QString& name : names)
      if (window->Layout().control(name)->isEnabled())
        on << name;
    return on;
  }

  // Kept as the concrete class so that tests can read the messages the window raised, which the
  // scripted service collects.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  // Must be declared after mUi, since members are initialised in the order of declaration and this
  // one takes mUi. Both outlive TearDown, which still closes windows with the service in place.
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

// Looks at the window twice: first as made, without a record, then with a stored company in it.
// What must not vary with the record, title and size, is checked both times.
TEST_F(winCompanyTest, TheFrameIsAFixedWindowTitledFirmaWithTheSharedMenuBar)
{
  auto* window = winDetail::Make<winCompany>();
  EXPECT_TRUE(window->isHidden()) << "made hidden";
  EXPECT_EQ(window->windowTitle(), "Firma");
  // The height of 631 lies between the limits 544 and 660 checked next. Those are the layout's
  // constants; the shown window is held at its one size by equal minimum and maximum sizes.
  EXPECT_EQ(window->centralWidget()->size(), QSize(915, 631));
  EXPECT_EQ(winCompanyLayout::kMinimumSize, QSize(915, 544));
  EXPECT_EQ(winCompanyLayout::kMaximumSize, QSize(915, 660));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  ASSERT_TRUE(window->MenuItemNamed(QStringLiteral("SaveItem")));
  EXPECT_TRUE(window->MenuItemNamed(QStringLiteral("CloseItem")));

  const qint64 id = company(QStringLiteral("Rahmenwerk GmbH"));
  // Hands the record a window that already exists instead of letting it get one from the factory,
  // so the same pointer can be examined before and after.
  load(cCompany::kTableName(), id)->Show(window, false, {});
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Firma") << "whatever company it shows";
  EXPECT_EQ(window->centralWidget()->size(), QSize(915, 631)) << "the user does not resize it";
  EXPECT_EQ(window->centralWidget()->minimumSize(), window->centralWidget()->maximumSize());

  auto* second = winDetail::Make<winCompany>();
  EXPECT_EQ(MenuBar::Of(second), MenuBar::Of(window)) << "one menu bar for all";
  // An assertion rather than an expectation, because the next line reads the caption of page 0.
  ASSERT_EQ(window->Tb_Head()->count(), 1);
  EXPECT_EQ(window->Tb_Head()->tabText(0), "Stammdaten");
  EXPECT_EQ(window->Tb_main()->currentIndex(), 0);
  QStringList captions;
  for (int page = 0; page < window->Tb_main()->count(); ++page)
    captions << window->Tb_main()->tabText(page);
  // The counts in brackets come with the record; the bare window in the next test has the same
  // captions without them. The stored company has one unit and no jobs, hence every count is 0.
  EXPECT_EQ(captions,
            (QStringList{"Kontaktdaten", "Beschäftigte (0)", "Kontakte (0)", "Verteiler (0)", "Ressorts (0)", "Notiz"}))
    << "no medium, no customer: the note page alone and no projects";
  second->close();
}

// Compares the made window with kControls in three steps: the names in order, the division into
// stages, then each control's class, page, place and text. No record is shown, so the captions are
// bare and the check boxes unticked.
TEST_F(winCompanyTest, EveryControlOfTheThreeStagesStandsAsTheTableSays)
{
  auto* window = winDetail::Make<winCompany>();
  window->show();
  // Places and sizes are settled by layout events. Read before these have run, the geometry would
  // not yet be the final one.
  QCoreApplication::processEvents();
  QWidget* content = window->centralWidget();
  const std::size_t count = std::size(kControls);
  // The loops below run over the table only, so the number is pinned separately: 30 rows in stage
  // 0, 29 in stage 1 and 19 in stage 2.
  ASSERT_EQ(count, 78u);

  // Created in this order, stage after stage.
  QStringList expectedOrder;
  for (const Expected& c : kControls)
    expectedOrder << QString::fromLatin1(c.name);
  // Two sources are held against the same order: the static list of names here, and below it the
  // entries of the layout in the window actually made.
  EXPECT_EQ(winCompanyLayout::ControlNames(), expectedOrder);
  QStringList made;
  for (const LayoutEntry& entry : window->Layout().entries())
    made << entry.name;
  EXPECT_EQ(made, expectedOrder);
  const auto stageNames = [](const std::vector<LayoutEntry>& stage) {
    QStringList names;
    for (const LayoutEntry& entry : stage)
      names << entry.name;
    return names;
  };
  QStringList byStage[3];
  // The toolbar has its place in the order of creation but no entry in a stage table. Stage 2
  // therefore holds 18 names, although 19 rows of kControls carry that stage.
  for (const Expected& c : kControls)
    if (QString::fromLatin1(c.name) != winCompanyLayout::kToolbarName)
      byStage[c.stage] << QString::fromLatin1(c.name);
  EXPECT_EQ(stageNames(winCompanyLayout::Stage0()), byStage[0]);
  EXPECT_EQ(stageNames(winCompanyLayout::Stage1()), byStage[1]);
  EXPECT_EQ(stageNames(winCompanyLayout::Stage2()), byStage[2]);

  for (const Expected& c : kControls) {
    const QString name = QString::fromLatin1(c.name);
    SCOPED_TRACE(c.name);
    QWidget* control = window->Layout().control(name);
    // Everything after this uses the control, so a missing one ends the test here; the trace above
    // tells which it was.
    ASSERT_TRUE(control);
    EXPECT_EQ(control->objectName(), name);
    // The toolbar is checked by identity and visibility alone. Leaving the loop early matters,
    // because its row has no real class mapping or rectangle to compare.
    if (name == winCompanyLayout::kToolbarName) {
      EXPECT_EQ(control, window->TBar());
      EXPECT_EQ(window->Toolbar(), window->TBar()) << "the window's toolbar";
      EXPECT_TRUE(window->TBar()->isVisible());
      continue;
    }
    // The table speaks of control classes under its own names, which qtClassOf translates.
    // inherits() also accepts a derived class, so a more special control still passes.
    EXPECT_TRUE(control->inherits(LayoutTable::qtClassOf(QString::fromLatin1(c.className))))
      << control->metaObject()->className();
    // The page: the tab panel that holds it and the page in it; that page is shown to measure it.
    int page = 0;
    // Climbs from the control towards the content. A page of a QTabWidget is a child of its inner
    // stack, which is a child of the tab widget, so the panel is the grandparent of the page.
    // TF_Fax is found on index 0 of Tb_main and gets page 1; TF_CompanyType reaches the content
    // without meeting a panel and keeps 0.
    for (QWidget* w = control; w && w != content; w = w->parentWidget())
      if (auto* panel = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
          panel && panel->indexOf(w) >= 0) {
        page = panel->indexOf(w) + 1;
        // Shown without the page's change handling, which would take the unit tree along.
        qobject_cast<cTabPanel*>(panel)->SetPage(page - 1);
        // A page that was never in front may not have been laid out yet. The events give its
        // controls their final places before they are measured.
        QCoreApplication::processEvents();
        break;
      }
    EXPECT_EQ(page, c.page);
    // A control knows its position only within its parent. Mapping to the content adds the offsets
    // of page and panel, which is the system the table is written in.
    const QPoint at = control->mapTo(content, QPoint(0, 0));
    EXPECT_NEAR(at.x(), c.rect.x(), 1);
    EXPECT_NEAR(at.y(), c.rect.y(), 1);
    EXPECT_NEAR(control->width(), c.rect.width(), 1);
    EXPECT_GE(control->height(), c.rect.height() - 1) << "never lower than the table; higher where the text needs";
    // Only the label for a badly formed e-mail address starts hidden. It is still measured above,
    // as a hidden control has a geometry too.
    EXPECT_EQ(control->isHidden(), c.hidden);
    const QString text = QString::fromUtf8(c.text);
    // The class name is checked as well because a control of another table class may also be a
    // QLabel in Qt. Wrapping it in std::string compares the characters, where two bare pointers
    // would compare addresses.
    if (auto* label = qobject_cast<QLabel*>(control); label && c.className == std::string("Label")) {
      EXPECT_EQ(label->text(), text);
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      EXPECT_EQ(box->text(), text);
      EXPECT_FALSE(box->isChecked());
    }
    // Editable fields are passed over; a read-only one, such as TF_CompanyType with "Ohne Titel",
    // must show its initial text from the table.
    if (auto* field = qobject_cast<QLineEdit*>(control); field && field->isReadOnly()) {
      EXPECT_EQ(field->text(), text);
    }
    if (auto* panel = qobject_cast<QTabWidget*>(control)) {
      QStringList captions;
      for (int i = 0; i < panel->count(); ++i)
        captions << panel->tabText(i);
      EXPECT_EQ(captions.join('|'), text);
      EXPECT_EQ(panel->tabBar()->focusPolicy(), Qt::NoFocus) << "no tab stop";
    }
  }

  // The name field keeps the height of its table: two lines, not the height of a scroll area.
  EXPECT_EQ(window->TF_Bezeichnung()->height(), 52);
  EXPECT_TRUE(window->TF_CompanyType()->isReadOnly());
  EXPECT_EQ(window->TF_CompanyType()->parentWidget(), content) << "over the head panel, not on its page";
  EXPECT_EQ(
    window->AB_Address()->toolTip(),
    "Hier wird festgelegt, wie die Adresse generiert wird. \"Automatisch\" bedeutet, dass eine evtl. vorhandene "
    "Postfachadresse verwendet wird, auch wenn eine Hausadresse vorhanden ist. Bei \"aus Hausadresse\" "
    "dagegen wird umgekehrt die Hausadresse verwendet, selbst wenn eine Postfachadresse angegeben ist. Bei "
    "\"Manuell\" können Sie die Adresse selbst eingeben.");
  QStringList frequencies;
  for (int row = 0; row < window->cb_Erscheinungsweise()->count(); ++row)
    frequencies << window->cb_Erscheinungsweise()->itemText(row);
  EXPECT_EQ(frequencies, (QStringList{"täglich", "wöchentlich", "2-wöchentlich", "monatlich", "vierteljährlich",
                                      "halbjährlich", "jährlich"}));
  EXPECT_EQ(window->cb_Erscheinungsweise()->currentText(), "") << "an entry to choose, none chosen";
  EXPECT_EQ(window->LB_Contacts()->ColumnWidths(), "150,150,70,55,1*,100,130");
  // Row -1 stands for the heading, whose columns come back joined by a tab character.
  EXPECT_EQ(window->LB_companyunits()->Heading(-1), "Standorte/Abteilungen\tOrt");
  EXPECT_TRUE(window->LB_companyunits()->Hierarchical());
  EXPECT_EQ(window->LB_projects()->SelectionType(), Listbox::kSelectionMultiple);
  // Without focus of their own these two buttons stay out of the Tab order, which is why neither
  // appears in the walk of the keyboard test.
  EXPECT_EQ(window->icBt_GoogleMaps()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(window->BT_companytypesAssign()->focusPolicy(), Qt::NoFocus);
  // An accessor answers only for its own class.
  EXPECT_FALSE(window->control<QLabel>(QStringLiteral("TF_Verlag")));
  EXPECT_TRUE(window->control<cModelEditField>(QStringLiteral("TF_Verlag")));
}

// Uses a new company on purpose: its head office is current from the start, so the unit fields are
// enabled. Tab passes over disabled controls, and a stored company without a chosen unit would
// give a much shorter walk.
TEST_F(winCompanyTest, TheKeyboardRunsFromTheNameThroughTheHeadAndThenThroughTheUnitFields)
{
  auto* window = show(cModel::CreateNew<cCompany>());
  ASSERT_TRUE(window);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), window->TF_Bezeichnung()) << "a new company starts at its name";
  // Focus may lie in an inner part of a control, such as the edit line of a combo box. The climb
  // through the parents ends at the first widget whose name the layout knows; an empty string
  // means there was none.
  const auto focusedName = [window] {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
      if (window->Layout().entry(w->objectName()))
        return w->objectName();
    return QString();
  };
  // The starting field counts as the first stop, so the 21 key presses below give the 22 names
  // expected.
  QStringList walked{focusedName()};
  for (int step = 0; step < 21; ++step) {
    // The key goes to whatever has the focus at that moment, not to a fixed widget, so each step
    // starts from where the last one ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked << focusedName();
  }
  EXPECT_EQ(walked, (QStringList{"TF_Bezeichnung",
                                 "cb_Briefanrede",
                                 "cb_sprachen",
                                 "cb_istKunde",
                                 "cb_istLieferant",
                                 "cb_companyunits_type",
                                 "TF_CompanyUnitBezeichnung",
                                 "TF_URL",
                                 "TF_Phone",
                                 "TF_EMailAddress",
                                 "TF_Fax",
                                 "TF_street",
                                 "TF_street2",
                                 "TF_PLZ",
                                 "TF_city",
                                 "cb_Region",
                                 "TF_Postfach",
                                 "TF_POBoxPLZ",
                                 "TF_POBoxCity",
                                 "cb_Country",
                                 "TA_Adressvorschau",
                                 "LB_companyunits"}))
    << walked.join(' ').toStdString();
}

TEST_F(winCompanyTest, NoTextIsCutOnAnyPageAtEitherFontSize)
{
  for (const int percent : UncutText::kFontPercents) {
    // Must stand before the window is made, so that the window is built with this font size, and
    // must outlive it. The former size returns at the end of each pass.
    UncutText::ScopedFontSize font(percent);
    auto record = cModel::CreateNew<cCompany>();
    // A customer has the projects page too. Together with the media controls switched on below,
    // this brings all seven pages up for measuring.
    record->setIstKunde(true);
    record->setBriefanrede(QStringLiteral("Sehr geehrte Damen und Herren"));
    auto* window = show(record);
    ASSERT_TRUE(window);
    window->ShowMedienControls(true);
    for (int page = 0; page < window->Tb_main()->count(); ++page) {
      // Changes the page with its normal handling, so the unit tree moves along and each page is
      // measured with what it really shows.
      window->Tb_main()->setCurrentIndex(page);
      QCoreApplication::processEvents();
      UncutText::expectUncut(window, QStringLiteral("winCompany-page%1").arg(page + 1));
    }
    // The letter salutation is no entry of its list until that is filled, so it is measured here.
    QLineEdit* salutation = window->cb_Briefanrede()->lineEdit();
    // Text and edit line are compared directly, with 4 pixels kept spare, since the salutation is
    // typed text and not an entry the general check could find.
    EXPECT_LE(salutation->fontMetrics().horizontalAdvance(salutation->text()), salutation->width() - 4) << percent;
    EXPECT_EQ(window->Tb_main()->count(), 7);
    // A tab bar wider than its panel would have to scroll or shorten captions, so the width it
    // asks for must fit at both sizes.
    EXPECT_LE(window->Tb_main()->tabBar()->sizeHint().width(), window->Tb_main()->width()) << percent;
    // The name field grows with the font as the whole window does, not beyond.
    EXPECT_NEAR(window->TF_Bezeichnung()->height() * 631.0 / window->centralWidget()->height(), 52, 1) << percent;
    window->close();
    // A window released with deleteLater() goes only when its DeferredDelete event is delivered.
    // Sending it here removes the window before the font size changes back and the next pass
    // begins.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(winCompanyTest, OnEveryPageTheControlsLineUpInColumnsAndRowsAtEitherFontSize)
{
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    auto* window = show(cModel::CreateNew<cCompany>());
    ASSERT_TRUE(window);
    // The media page has more controls than the plain note page, so it is switched on to have the
    // full set lined up.
    window->ShowMedienControls(true);
    EdgeGrid::expectEveryPageLinedUp(window, window->Tb_main(), percent);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Follows a new company from the first showing to the stored rows: what the unit of work holds,
// what the controls show, and finally what one Save() writes.
TEST_F(winCompanyTest, ANewCompanyHoldsItselfAndItsHeadOfficeAndOneSaveStoresBoth)
{
  auto record = cModel::CreateNew<cCompany>();
  auto* window = show(record);
  ASSERT_TRUE(window);
  const std::shared_ptr<cCompanyUnit> root = record->RootCompanyUnit();
  ASSERT_TRUE(root);
  const auto held = window->UnitOfWork()->getAllRegisteredModelsAsArray();
  // Asserted as exactly two, so a head office registered twice, by the company and again by the
  // window, would be noticed.
  ASSERT_EQ(held.size(), 2u) << "the company and its head office, each once";
  EXPECT_TRUE(std::find(held.begin(), held.end(), record) != held.end());
  EXPECT_TRUE(std::find(held.begin(), held.end(), root) != held.end());
  // Both count as new, so saving has to insert two rows and not only the company's.
  EXPECT_EQ(window->UnitOfWork()->NewModels().Count(), 2);
  EXPECT_EQ(root->Bezeichnung(false), "Zentrale");
  EXPECT_EQ(root->Type(), "Hauptstandort");
  // The same parent value that stored head offices have, which places the unit at the top of the
  // tree.
  EXPECT_EQ(root->ParentId().ID().getAsInteger(), 1);
  EXPECT_EQ(window->CurCompanyUnit(), root);
  EXPECT_TRUE(window->hasUnsavedChanges()) << "before the user types anything";
  ASSERT_EQ(window->LB_companyunits()->ListCount(), 1);
  EXPECT_EQ(window->LB_companyunits()->Cell(0, 0), "Zentrale");
  EXPECT_EQ(window->LB_companyunits()->ListIndex(), 0);
  EXPECT_EQ(enabled(window, kUnitControls), kUnitControls) << "the head office is a location";
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "Zentrale");
  EXPECT_EQ(window->TF_CompanyType()->text(), record->CompanyTypeFullPath());

  // Focus arrives as if by the Tab key, so the field sees the same events as when a user types
  // into it.
  window->TF_Bezeichnung()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(window->TF_Bezeichnung(), QStringLiteral("Neugruendung Test KG"));
  window->TF_Phone()->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(window->TF_Phone(), QStringLiteral("030 12345"));
  ASSERT_TRUE(window->Save());
  // Read after saving, because the queries below need the id under which the row was stored.
  const qint64 id = record->Id().getAsInteger();
  EXPECT_EQ(plainValue(QStringLiteral("select name from companies where id=%1").arg(id)), "Neugruendung Test KG");
  // In SQL, joining with || gives null as soon as one part is null. A single column left unset
  // therefore spoils the whole value and cannot slip through.
  EXPECT_EQ(plainValue(QStringLiteral("select name || '|' || type || '|' || parent_id || '|' || telefon from "
                                      "companyunits where companies_id=%1")
                         .arg(id)),
            "Zentrale|Hauptstandort|1|030 12345");
  EXPECT_FALSE(window->hasUnsavedChanges());
}

// Opens the same company in both ways, by itself and by one of its units, and contrasts them: the
// first starts with no current unit and all jobs, the second with the unit chosen and only its
// jobs.
TEST_F(winCompanyTest, AStoredCompanyOpensWithItsUnitsAndNoCurrentUnitAndAUnitOpensItsCompany)
{
  const qint64 id = company(QStringLiteral("Baumschule Test AG"));
  const qint64 head = headOffice(id);
  // Stored below the head office and not at the top, which gives the tree its second level and
  // makes it a unit without an address of its own.
  const qint64 department = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  const qint64 person =
    plainValue("insert into personen (vorname, nachname) values ('Berta', 'Baum') returning id").toLongLong();
  plainValue(QStringLiteral("insert into jobs (personen_id, companyunits_id, funktion) values (%1, %2, 'Leiterin') "
                            "returning id")
               .arg(person)
               .arg(department));

  auto* window = show(load(cCompany::kTableName(), id));
  ASSERT_TRUE(window);
  EXPECT_FALSE(window->CurCompanyUnit());
  EXPECT_FALSE(window->hasUnsavedChanges());
  // In contrast to a new company, opening a stored one registers nothing to be saved.
  EXPECT_TRUE(window->UnitOfWork()->IsEmpty());
  EXPECT_EQ(window->TF_Bezeichnung()->toPlainText(), "Baumschule Test AG");
  cModelIDListbox* tree = window->LB_companyunits();
  ASSERT_EQ(tree->ListCount(), 2);
  EXPECT_EQ(tree->Cell(0, 0), "Zentrale");
  EXPECT_EQ(tree->Cell(1, 0), "Vertrieb");
  EXPECT_EQ(tree->RowDepth(1), tree->RowDepth(0) + 1) << "the department below its head office";
  EXPECT_EQ(tree->ListIndex(), -1) << "none selected";
  EXPECT_TRUE(enabled(window, kUnitControls).isEmpty()) << enabled(window, kUnitControls).join(' ').toStdString();
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->placeholderText(), "Standort wählen")
    << "the disabled unit fields say why";
  // Multiplying by 5 before dividing by 4 keeps the integer arithmetic close. For a field 175 wide
  // the limit is 167: a text of 133 pixels gives 166 and passes, one of 134 gives 167 and fails.
  EXPECT_LT(QFontMetrics(window->TF_CompanyUnitBezeichnung()->font()).horizontalAdvance("Standort wählen") * 5 / 4,
            window->TF_CompanyUnitBezeichnung()->width() - 8)
    << "whole at 125 % too";
  ASSERT_EQ(window->LB_Jobs()->ListCount(), 1) << "all jobs of the company";
  EXPECT_EQ(window->LB_Jobs()->Cell(0, 1), "Leiterin");
  EXPECT_EQ(window->Tb_main()->tabText(1), "Beschäftigte (1)");

  // A department: its own data to edit, the address is its location's.
  tree->setListIndex(1);
  // Lets the window finish its reaction to the new selection before the current unit and the
  // fields are read.
  QCoreApplication::processEvents();
  ASSERT_TRUE(window->CurCompanyUnit());
  EXPECT_EQ(window->CurCompanyUnit()->Id().getAsInteger(), department);
  // Starts from the full list and removes the address fields, so the six that remain keep the
  // order in which enabled() returns them.
  QStringList contact = kUnitControls;
  for (const QString& name : kAddressControls)
    contact.removeAll(name);
  EXPECT_EQ(enabled(window, kUnitControls), contact);
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "Vertrieb");
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->placeholderText(), "");
  // Going back to the head office shows that the address fields are enabled again and were not
  // just disabled for good.
  tree->setListIndex(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(enabled(window, kUnitControls), kUnitControls) << "the head office has an address of its own";
  EXPECT_FALSE(window->hasUnsavedChanges()) << "choosing a unit is no edit";

  // A unit opens its company with that unit current and its row selected.
  auto* byUnit = show(load(cCompanyUnit::kTableName(), department));
  ASSERT_TRUE(byUnit);
  ASSERT_TRUE(byUnit->Company());
  EXPECT_EQ(byUnit->Company()->Id().getAsInteger(), id);
  ASSERT_TRUE(byUnit->CurCompanyUnit());
  EXPECT_EQ(byUnit->CurCompanyUnit()->Id().getAsInteger(), department);
  // Row 1 is the department, as the head office stands above it; the tree follows the unit the
  // window was opened with.
  EXPECT_EQ(byUnit->LB_companyunits()->ListIndex(), 1);
  EXPECT_EQ(byUnit->LB_Jobs()->ListCount(), 1) << "the unit's jobs";
  // Although the window was opened through a unit, it works on the company as its record.
  EXPECT_EQ(byUnit->evGetModel(true), byUnit->Company()) << "the window's record is the company";
}

// The unit's own right decides its fields: a user who may change the company but not its units
// edits the company's fields and only reads the unit's.
TEST_F(winCompanyTest, WithoutTheRightToChangeTheUnitControlsStayDisabled)
{
  // The second case matters as much as the first: there the company's own field has to be disabled
  // too, which shows that the two rights are asked separately.
  const struct
  {
    const char* who;
    bool company, units;
  } cases[] = {{"may change the company, not its units", true, false}, {"may change nothing", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.who);
    const qint64 id = company(QStringLiteral("Nurlesen Test GmbH"));
    // The returned former user is ignored deliberately. It is the one SetUp installed, and
    // TearDown restores the user from before that.
    IF_CurrentUser::install(std::make_shared<Rights>(c.company, c.units));
    auto* window = show(load(cCompany::kTableName(), id));
    ASSERT_TRUE(window);
    // Choosing a unit must work without any right to change it. Otherwise the fields would be
    // disabled merely because no unit is current, and the test would prove nothing.
    window->LB_companyunits()->setListIndex(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->CurCompanyUnit());
    EXPECT_TRUE(enabled(window, kUnitControls).isEmpty()) << enabled(window, kUnitControls).join(' ').toStdString();
    EXPECT_EQ(window->TF_Bezeichnung()->isEnabled(), c.company);
    EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "Zentrale") << "shown all the same";
    window->close();
    // The window has to be gone before the next pass installs other rights, so that none opened
    // under the old ones remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Sends the notifications by hand and watches the list of jobs. The order of the steps counts,
// because each one starts from the list and the rows the last one left behind.
TEST_F(winCompanyTest, NotificationsRewriteOnlyTheRowsOfTheCurrentUnitAndAFailureIsLogged)
{
  const qint64 id = company(QStringLiteral("Meldewesen Test AG"));
  // Asked for before the second unit is stored. "Lager" also gets the parent 1, and afterwards the
  // query would match two units.
  const qint64 head = headOffice(id);
  const qint64 other = unit(id, QStringLiteral("Lager"), QStringLiteral("Standort"));
  // Stores a person together with a job in the given unit and returns the id of the job, since a
  // job row refers to both.
  const auto job = [](qint64 unitId, const QString& function) {
    const qint64 person =
      plainValue("insert into personen (vorname, nachname) values ('Nina', 'Notiz') returning id").toLongLong();
    return plainValue(QStringLiteral("insert into jobs (personen_id, companyunits_id, funktion) values (%1, %2, '%3') "
                                     "returning id")
                        .arg(person)
                        .arg(unitId)
                        .arg(function))
      .toLongLong();
  };
  const qint64 mine = job(head, QStringLiteral("alt"));
  const qint64 theirs = job(other, QStringLiteral("fremd"));
  // Opened by the unit and not by the company, so the list holds one of the two jobs. Opened by
  // the company it would show both, and the foreign one could not be told apart.
  auto* window = show(load(cCompanyUnit::kTableName(), head));
  ASSERT_TRUE(window);
  cModelIDListbox* jobs = window->LB_Jobs();
  ASSERT_EQ(jobs->ListCount(), 1);

  // A committed update of the current unit's job rereads it; an uncommitted one changes nothing.
  TestDatabase::instance().exec(QStringLiteral("update jobs set funktion='neu' where id=%1").arg(mine));
  // Loaded after the update, so the record already carries "neu". That the cell still reads "alt"
  // after the uncommitted notification shows that the list was left alone, not that the new value
  // was missing.
  auto record = load(cJob::kTableName(), mine);
  cUncommittedUpdateNotification(record).Dispatch();
  EXPECT_EQ(jobs->Cell(0, 1), "alt");
  cCommittedUpdateNotification(record).Dispatch();
  EXPECT_EQ(jobs->Cell(0, 1), "neu");
  EXPECT_EQ(jobs->ListCount(), 1) << "its own row";
  // Another unit's job: nothing.
  auto foreign = load(cJob::kTableName(), theirs);
  // An insert is the stricter trial: a list that did not check the unit would gain a second row
  // here.
  cCommittedInsertNotification(foreign).Dispatch();
  EXPECT_EQ(jobs->ListCount(), 1);
  // A job that is gone from the database cannot be reread: the list stays, the log says why.
  TestDatabase::instance().exec(QStringLiteral("delete from jobs where id=%1").arg(mine));
  // A Qt message handler is a plain function pointer, so the lambda may capture nothing. A static
  // variable can be used in it without capture.
  static QStringList logged;
  // The static list survives the test, so it is emptied in case the test runs again in the same
  // process.
  logged.clear();
  const QtMessageHandler previous =
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) { logged << message; });
  // The handler stays installed for this one dispatch only. A failed EXPECT does not leave the
  // test, so the next line still restores the previous handler.
  EXPECT_NO_THROW(cCommittedUpdateNotification(record).Dispatch());
  qInstallMessageHandler(previous);
  EXPECT_EQ(jobs->ListCount(), 1);
  EXPECT_EQ(logged.filter("company window: a change notification could not be shown").size(), 1)
    << logged.join('\n').toStdString();
  // Its committed delete takes the row away.
  cCommittedDeleteNotification(record).Dispatch();
  // The job's row was already gone from the database, so the list has to find its own row by the
  // record it is given and cannot depend on rereading it.
  EXPECT_EQ(jobs->ListCount(), 0);
  EXPECT_EQ(window->Tb_main()->tabText(1), "Beschäftigte (0)");
}

// The tree of units is a single widget that is moved from page to page, and the projects page
// comes and goes. Both are checked by asking which page is the parent of the control.
TEST_F(winCompanyTest, TheUnitTreeGoesWithThePagesOfUnitDataAndTheProjectsPageWithTheCustomerMark)
{
  const qint64 id = company(QStringLiteral("Kundschaft Test AG"));
  // Set before the company is loaded, since the pages are arranged by what the record says when it
  // is shown.
  TestDatabase::instance().exec(QStringLiteral("update companies set istkunde=true where id=%1").arg(id));
  auto* window = show(load(cCompany::kTableName(), id));
  ASSERT_TRUE(window);
  ASSERT_EQ(window->Tb_main()->count(), 7);
  EXPECT_EQ(window->Tb_main()->tabText(6), "Projekte/Zeiterf. (0)") << "filled, without projects";
  EXPECT_TRUE(window->cb_istKunde()->isChecked());
  QWidget* tree = window->LB_companyunits();
  // Each pair is the page chosen and the page that then holds the tree. Pages 0, 1, 3 and 4 take
  // it over. Pages 2, 5 and 6 leave it where it was, so the order of the visits matters: page 2
  // finds it on 1, pages 5 and 6 on 4. The lists on pages 1, 3 and 4 start at x 322, which leaves
  // the left side to the tree.
  for (const auto& [page, holder] :
       std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 4}, {0, 0}}) {
    window->Tb_main()->setCurrentIndex(page);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->parentWidget(), window->Tb_main()->widget(holder)) << page;
    // The action bar below the tree has to move with it, or its buttons would stay behind on
    // another page.
    EXPECT_EQ(window->AB_companyunits()->parentWidget(), window->Tb_main()->widget(holder)) << page;
  }
  window->ShowProjectTab(false);
  EXPECT_EQ(window->Tb_main()->count(), 6);
  EXPECT_TRUE(window->LB_projects()) << "the list stays for the page's return";
  // Taking the page away a second time must change nothing; in particular it must not remove
  // another page.
  window->ShowProjectTab(false);
  EXPECT_EQ(window->Tb_main()->count(), 6);
  window->ShowProjectTab(true);
  ASSERT_EQ(window->Tb_main()->count(), 7);
  // The list that was kept while the page was away is back on it, as the seventh page with index
  // 6.
  EXPECT_EQ(window->LB_projects()->parentWidget(), window->Tb_main()->widget(6));
}

// Runs the whole way from key presses through the menu shortcut to the tables, once where the
// address rows exist and are changed, and once where they have to be created.
TEST_F(winCompanyTest, WhatIsTypedIntoTheCompanyAndItsHeadOfficeIsWhatTheTablesHoldAfterCtrlS)
{
  struct Field
  {
    const char* control;
    const char* typed;
    const char* column;  // c: the company, u: the head office, h: its house address, b: its P.O. box
  };
  // One row drives both sides: the text is typed into the control and later expected in the
  // column. The last row is where the focus rests when Ctrl+S is pressed, so that key is sent to
  // the same field.
  const Field fields[] = {
    {"TF_Bezeichnung", "Druckerei Seitenweise", "c.name"},
    {"TF_CompanyUnitBezeichnung", "Stammhaus", "u.name"},
    {"TF_Phone", "040 100", "u.telefon"},
    {"TF_Fax", "040 101", "u.fax"},
    {"TF_EMailAddress", "info@seitenweise.example", "u.emailadresse"},
    {"TF_URL", "seitenweise.example", "u.url"},
    {"TF_street", "Papierweg 3", "h.street"},
    {"TF_street2", "Halle B", "h.street2"},
    {"TF_PLZ", "22041", "h.plz"},
    {"TF_city", "Hamburg", "h.city"},
    {"TF_Postfach", "12 34", "b.postfach"},
    {"TF_POBoxPLZ", "22001", "b.plz"},
    {"TF_POBoxCity", "Hamburg", "b.city"},
  };
  // Ctrl+S reaches the record window's menu as in the program.
  MenuHandlers::Install();
  // The first pass has filled address fields to be replaced, the second has empty ones and no
  // address row for the unit. The query at the end is the same for both.
  for (const bool withAddress : {true, false}) {
    SCOPED_TRACE(withAddress ? "a head office with its addresses" : "a head office without");
    const qint64 id = company(withAddress ? QStringLiteral("Mit Adresse KG") : QStringLiteral("Ohne Adresse KG"));
    const qint64 head = headOffice(id);
    if (withAddress)
      TestDatabase::instance().exec(
        QStringLiteral("with h as (insert into hausadressen (street, plz, city) values ('Alt 1', '10115', 'Berlin') "
                       "returning id), b as (insert into postfachadressen (postfach, plz, city) values ('1', "
                       "'10001', 'Berlin') returning id) update companyunits set hausadressen_id = (select id from "
                       "h), postfachadresse_id = (select id from b) where id = %1")
          .arg(head));
    auto* window = show(load(cCompany::kTableName(), id));
    // Turns null by itself when the window is deleted, so the end of the pass can tell whether
    // there is still a window to close.
    const QPointer<winCompany> open(window);
    ASSERT_TRUE(window);
    // Without a current unit the unit fields are disabled and would take no keys.
    window->LB_companyunits()->setListIndex(0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->CurCompanyUnit());
    for (const Field& field : fields) {
      SCOPED_TRACE(field.control);
      QWidget* control = window->Layout().control(QString::fromLatin1(field.control));
      ASSERT_TRUE(control);
      ASSERT_TRUE(control->isEnabled());
      control->setFocus(Qt::TabFocusReason);
      QCoreApplication::processEvents();
      // Selecting all and deleting first makes the typed text replace the old one. Otherwise
      // "Papierweg 3" would be added to the stored "Alt 1".
      QTest::keyClick(control, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(control, Qt::Key_Delete);
      QTest::keyClicks(control, QString::fromUtf8(field.typed));
    }
    QApplication::setActiveWindow(window);
    // The focus is still in the last field, which was never left. Its text must reach the record
    // through the save itself.
    QTest::keyClick(window->Layout().control(QStringLiteral("TF_POBoxCity")), Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // A save that went wrong would speak to the user through the scripted service. The condition
    // in the output is needed because front() must not be called on an empty list.
    EXPECT_TRUE(mUi->messages().empty()) << (mUi->messages().empty() ? std::string()
                                                                     : mUi->messages().front().message.toStdString());
    QStringList columns, expected;
    for (const Field& field : fields) {
      columns << QString::fromLatin1(field.column);
      expected << QString::fromUtf8(field.typed);
    }
    // concat_ws leaves out null values, so a missing one shortens the joined text and the
    // comparison fails. The inner joins demand both address rows: without one of them the query
    // finds no row at all.
    EXPECT_EQ(plainValue("select concat_ws('|', " + columns.join(", ") +
                         ") from companies c join companyunits u on u.companies_id = c.id and u.parent_id = 1 "
                         "join hausadressen h on h.id = u.hausadressen_id "
                         "join postfachadressen b on b.id = u.postfachadresse_id where c.id = " +
                         QString::number(id)),
              expected.join('|'));
    // Delivers a pending deletion first, so that the check of the pointer below sees whether the
    // window is really gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (open)
      open->close();
  }

  // Ctrl+S straight after the first keys of a new address, with no field left in between.
  const qint64 id = company(QStringLiteral("Gleich Gespeichert KG"));
  auto* window = show(load(cCompany::kTableName(), id));
  ASSERT_TRUE(window);
  window->LB_companyunits()->setListIndex(0);
  QCoreApplication::processEvents();
  // A single address field is enough here: its text alone has to bring about a new address row
  // linked to the unit.
  QWidget* city = window->Layout().control(QStringLiteral("TF_city"));
  city->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  QTest::keyClicks(city, QStringLiteral("Kiel"));
  // Sent to the field just typed into, with no change of focus before it, so nothing but the
  // shortcut can make the window take over the text.
  QTest::keyClick(city, Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_EQ(
    plainValue(QStringLiteral("select h.city from companyunits u join hausadressen h on h.id = u.hausadressen_id "
                              "where u.id = %1")
                 .arg(headOffice(id))),
    "Kiel");
  // The handlers serve the whole application, so they are taken out again for the tests that
  // follow.
  MenuHandlers::Uninstall();
}

// Checks three known names exactly, then that no visible field for input is left without a name.
TEST_F(winCompanyTest, AScreenReaderNamesEveryFieldByItsLabel)
{
  auto* window = show(cModel::CreateNew<cCompany>());
  ASSERT_TRUE(window);
  const auto nameOf = [window](const QString& field) {
    // What a screen reader says: the label the field is labelled by, else the field's own name.
    QWidget* control = window->Layout().control(field);
    // Not every widget has to yield an accessible interface. None gives an empty name, which the
    // loop below counts as nameless.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    if (!face)
      return QString();
    // Returns with the first label found; the field's own name is asked only when no label is
    // linked to it.
    for (const auto& [label, relation] : face->relations(QAccessible::Label))
      return label->text(QAccessible::Name);
    return control->accessibleName();
  };
  EXPECT_EQ(nameOf("TF_Bezeichnung"), "Bezeichnung");
  EXPECT_EQ(nameOf("TF_EMailAddress"), "E-Mailadresse");
  EXPECT_EQ(nameOf("TF_Phone"), "Telefon");

  // Names are collected rather than checked one by one, so a single failure lists every field
  // concerned.
  QStringList nameless;
  for (const LayoutEntry& entry : window->Layout().entries()) {
    QWidget* field = window->Layout().control(entry.name);
    // Input fields are recognised by their Qt base classes, which covers the special edit fields
    // and combo boxes derived from them. Labels, lists and buttons are left out.
    const bool editable = qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
                          qobject_cast<QPlainTextEdit*>(field) || qobject_cast<QTextEdit*>(field);
    // A control that the layout hides at the start is not demanded to have a name, as a screen
    // reader does not come to it.
    if (editable && entry.visible && nameOf(entry.name).isEmpty())
      nameless << entry.name;
  }
  EXPECT_TRUE(nameless.isEmpty()) << nameless.join(' ').toStdString();
}
