// The clipping window in real widgets over real clippings: its controls as laid out, the head
// fields by media category, the save through PostgreSQL, the media list edited in place (German
// number marks), the copy of a figure into the company under the company's right, the document
// actions' statements and the journalist.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "RecordWindowsClosed.h"
#include "ScriptedPopupMenu.h"
#include "TestDatabase.h"
#include "UncutText.h"
#include "WindowLogins.h"
#include "db/IF_CurrentUser.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/FileTypes.h"
#include "model/Cacheable.h"
#include "model/cModel.h"
#include "model/clippings/cClipping.h"
#include "model/clippings/cClippingCompany.h"
#include "model/clippings/gui/ClippingPictures.h"
#include "model/companies/cCompany.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/pickers/winPersonenSelect.h"
#include "ui/windows/records/winClipping.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The user installed for most tests. It allows everything except, on demand, the update of a
// company, so one test can take away that single right and watch what the window does.
class Rights : public IF_CurrentUser
{
public:
  // The model's type decides: a company answers with the flag below, anything else with true. The
  // second argument has no influence.
  bool MayUpdateModel(IF_Model& model, bool) override
  {
    return dynamic_cast<cCompany*>(&model) ? mayUpdateCompanies : true;
  }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  // Read anew at every question, so a test can flip it while a window is already open.
  bool mayUpdateCompanies = true;
};

// One row of the expected layout. The rectangle is x, y, width and height, measured from the top
// left corner of the window's central widget and not from the control's own parent.
struct Expected
{
  const char* name;
  QRect rect;
  // Compared for labels only. An empty text means there is nothing to compare, which is how
  // fields, popups and buttons are entered.
  const char* text;
};
// Written down apart from the window's own table.
const Expected kControls[] = {
  {"TF_Headline", {221, 47, 381, 20}, ""},
  {"ST_Headline", {224, 22, 175, 19}, "Headline"},
  {"TF_Erscheinungsdatum", {221, 412, 186, 20}, ""},
  {"ST_Erscheinungsdatum", {221, 387, 186, 19}, "Erscheinungsdatum"},
  {"cc_Medien", {20, 79, 582, 123}, ""},
  {"TF_Journalist", {20, 590, 542, 20}, ""},
  {"ST_Journalist", {20, 565, 186, 19}, "verfasst von Journalist"},
  {"ST_Typ", {221, 221, 175, 19}, "Art des Clipping"},
  {"PU_Clipping_Art", {221, 245, 186, 20}, ""},
  {"PU_ClippingTendenz", {421, 245, 186, 20}, ""},
  {"ST_Typ1", {421, 221, 186, 19}, "Tendenz"},
  {"TF_Artikelgroesse", {23, 474, 186, 20}, ""},
  {"ST_Artikelgroesse", {23, 450, 139, 19}, "Artikel-Größe/Dauer"},
  {"TF_DocumentName", {20, 533, 542, 20}, ""},
  {"cv_DocIcon", {22, 534, 26, 18}, ""},
  {"ST_Journalist1", {23, 506, 90, 19}, "Dokument"},
  {"TF_Zitat", {20, 301, 186, 74}, ""},
  {"ST_Headline12", {23, 277, 61, 19}, "Zitat"},
  {"TF_BrandingKunde", {221, 474, 186, 20}, ""},
  {"ST_Headline13", {221, 450, 186, 19}, "Branding Kunde"},
  {"TF_BrandingKonkurrenz", {421, 474, 186, 20}, ""},
  {"ST_BrandingKonkurrenz", {420, 450, 186, 19}, "Branding Konkurrenz"},
  {"TF_Thema", {221, 301, 186, 74}, ""},
  {"ST_Thema", {224, 277, 72, 19}, "Thema"},
  {"pu_customer", {23, 47, 183, 20}, ""},
  {"ST_Kunde", {23, 22, 175, 19}, "für Kunde"},
  {"ST_Notiz", {421, 277, 186, 19}, "Notiz"},
  {"TF_Notiz", {421, 301, 186, 74}, ""},
  {"PU_Medienoberkategorien", {20, 245, 186, 20}, ""},
  {"ST_Kategorie", {23, 221, 175, 19}, "Kategorie"},
  {"TF_Kennziffer", {23, 412, 186, 20}, ""},
  {"ST_Kennziffer", {23, 388, 139, 19}, "Kennziffer"},
  {"BT_AssignJournalist", {577, 590, 28, 20}, ""},
  {"BT_DocAction", {577, 533, 28, 20}, ""},
  {"cb_sprachen", {423, 412, 175, 20}, ""},
  {"ST_Sprache", {421, 387, 175, 19}, "Sprache"},
};

// Runs a statement that yields one number, mostly an insert with "returning id". An answer that is
// no number becomes 0, as QString's conversion gives 0 on failure.
qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }
// Digits for SQL text. QString::number ignores the German default locale set in SetUp, so 84000
// stays "84000" and does not turn into "84.000" inside a statement.
QString number(qint64 n) { return QString::number(n); }

// Gives each test a scripted user interface, scripted popup menus, a record picker that answers
// from mPick, and helpers that put rows into the database with plain SQL. A test scripts its
// answers first, then calls the window's action, then compares the window, the queued statements
// and the stored rows.
class winClippingTest : public ::testing::Test
{
protected:
  // The connection and the window factory are set once for the whole suite. Without the factory, a
  // record's Show() would have no winClipping to hand back to show() below.
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    cModel::setWindowFactory([](cModel& record) { return winClipping::MakeFor(record); });
  }
  static void TearDownTestSuite()
  {
    // Both hooks are static and outlive the fixture. The picker installed in SetUp captures a
    // fixture that is gone by now, so it must not stay behind for another suite to call.
    cModel::setWindowFactory({});
    winClipping::setRecordPicker({});
  }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // install() hands back the user that was there before. It is kept so that TearDown can put it
    // back.
    mPreviousUser = IF_CurrentUser::install(mRights);
    // Tests insert their rows with plain SQL, past the model. The cache is emptied before and
    // after a test so that no record read earlier stands in for such a row.
    Cacheable::Reset();
    FileTypes::Initialize();
    // The expected texts depend on this: the dot groups thousands and the comma starts the
    // decimals, so 84000 is shown as "84.000".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Stands in for the picker dialog. It notes what was asked for and answers with the value
    // mPick has at the moment of the call, so a test may change mPick between two actions.
    winClipping::setRecordPicker([this](QWidget*, winClipping::Pick what) {
      mPicked.push_back(what);
      return mPick;
    });
  }
  void TearDown() override
  {
    // The windows go first, while this test's user and scripted answers are still installed. Only
    // then are the cache emptied and the former user put back.
    closeRecordWindows(*mUi);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Stores a company together with its head office and returns the company's id. The name is
  // pasted into the SQL literal as it stands, so callers pass names without an apostrophe.
  static qint64 company(const QString& name, bool customer = false, qint64 auflage = 0)
  {
    const qint64 made = id("insert into companies (name, istkunde, auflage) values ('" + name + "', " +
                           (customer ? "true" : "false") + ", " + number(auflage) + ") returning id");
    // Exactly one unit per company: the journalist tests look the unit up by company id and hang a
    // job on it.
    TestDatabase::instance().exec(
      "insert into companyunits (name, type, companies_id, parent_id) values "
      "('Zentrale', 'Hauptstandort', " +
      number(made) + ", 1)");
    return made;
  }
  // A stored print clipping of the customer with one medium; the medium row's id in medium.
  qint64 storedClipping(qint64 customer, qint64 medium, qint64* mediumRow = nullptr, qint64 document = 0)
  {
    // A document id of 0 stands for no document and is written as NULL.
    const qint64 clipping = id(
      "insert into clippings (headline, erscheinungsdatum, companies_id, documents_id) "
      "values ('Alte Schlagzeile', '2026-03-12', " +
      number(customer) + ", " + (document ? number(document) : QString("NULL")) + ") returning id");
    // These two figures are the baseline later tests compare with: "84000|210000" in the database
    // means that nothing was written. They belong to the medium's row in this clipping, apart from
    // the company's own figure.
    const qint64 row = id("insert into clippings_companies (companies_id, clippings_id, auflage, reichweite) values (" +
                          number(medium) + ", " + number(clipping) + ", 84000, 210000) returning id");
    if (mediumRow)
      *mediumRow = row;
    return clipping;
  }
  // Shows the record and returns its window, or null when the window is not a winClipping. Callers
  // check for that with ASSERT_TRUE before using it.
  static winClipping* show(const std::shared_ptr<cModel>& record)
  {
    record->Show();
    auto* window = dynamic_cast<winClipping*>(record->getInputWindow(false));
    // Keyboard focus only takes effect in the active window, and the number fields are checked
    // when they lose focus.
    if (window)
      QApplication::setActiveWindow(window);
    return window;
  }
  // Opens a stored clipping by id, reading it through the model as the program does.
  static winClipping* open(qint64 clipping)
  {
    return show(cModel::NewInstance(cClipping::kTableName(), clipping, false));
  }
  // The statements waiting in the window's unit of work besides the record's own. Looking here
  // shows what an edit has queued before a save has run.
  static QStringList extra(winClipping* window) { return window->UnitOfWork()->OtherSQLCommands(); }
  // Types the text into the media list's cell and leaves it.
  static void editCell(winClipping* window, int row, int column, const QString& text)
  {
    // Setting the cell's text does not by itself count as an edit in these tests, so the handler
    // for leaving the cell is called directly. The columns used are 1 for the figure of the
    // category, 3 for reichweite and 5 for anzeigenaequivalenzwert.
    cModelIDListbox* list = window->cc_Medien()->LB();
    list->setCell(row, column, text);
    window->evCellLostFocus(*window->cc_Medien(), row, column);
  }

  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  // Declared before the scope that installs it, since members are built in order and destroyed in
  // reverse. The script is thus still installed while TearDown closes windows. The menus below
  // follow the same pattern.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenus = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenus{mMenus};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // What the record picker was asked for, and the record it answers.
  std::vector<winClipping::Pick> mPicked;
  // Empty means the picker was cancelled.
  std::optional<cModelID> mPick;
};

}  // namespace

// Checks the bare window against the table first, then opens a filled clipping at several font
// sizes and looks for text that is cut off.
TEST_F(winClippingTest, EveryControlStandsAsLaidOutAndNoTextIsCut)
{
  // Made without a record, so the title is the plain "Clipping" and the labels still carry the
  // text of the layout. A window with a record changes some of them by category.
  auto* window = winDetail::Make<winClipping>();
  window->show();
  QCoreApplication::processEvents();
  QWidget* content = window->centralWidget();
  EXPECT_EQ(content->size(), QSize(625, 630));
  EXPECT_EQ(window->windowTitle(), "Clipping");
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  // The 36 rows of the table plus the toolbar. Counting on both sides makes a control that was
  // added to the window but not to the table fail here, which the loop alone would not notice.
  ASSERT_EQ(std::size(kControls) + 1, 37u);
  ASSERT_EQ(window->Layout().entries().size(), 37u) << "with the toolbar";
  for (const Expected& c : kControls) {
    SCOPED_TRACE(c.name);
    QWidget* control = window->Layout().control(QString::fromLatin1(c.name));
    ASSERT_TRUE(control);
    // Mapped to the central widget because a control may sit inside another. The document icon is
    // a child of the field at 20, 533, so its own position would be about 2, 1 where the table
    // says 22, 534.
    const QPoint at = control->mapTo(content, QPoint(0, 0));
    // One pixel either way is accepted, so 221 also admits 220 and 222. The height is not
    // compared.
    EXPECT_NEAR(at.x(), c.rect.x(), 1);
    EXPECT_NEAR(at.y(), c.rect.y(), 1);
    EXPECT_NEAR(control->width(), c.rect.width(), 1);
    if (auto* label = qobject_cast<QLabel*>(control); label && *c.text) {
      EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
    }
  }
  // As a child of the field, the icon lies over the start of the text. The field makes room with
  // leading blanks, which the test on deleting a document compares.
  EXPECT_EQ(window->cv_DocIcon()->parentWidget(), window->TF_DocumentName());
  EXPECT_TRUE(window->TF_Journalist()->isReadOnly());
  EXPECT_TRUE(window->TF_DocumentName()->isReadOnly());
  EXPECT_EQ(window->Layout().control("ST_Headline13")->toolTip(), "Anzahl Zeilen");
  EXPECT_EQ(window->BT_DocAction()->focusPolicy(), Qt::NoFocus);
  window->close();

  const qint64 customer = company("Uncut Kunde AG", true);
  const qint64 medium = company("Uncut Medium");
  const qint64 clipping = storedClipping(customer, medium);
  // The media list is checked on a filled row: a medium with an amount of five figures.
  plainValue("update clippings_companies set anzeigenaequivalenzwert = 12345.67 where clippings_id = " +
             number(clipping));
  // The window is opened anew for each size, after the font has been set, so its layout is worked
  // out with that font.
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    auto* shown = open(clipping);
    ASSERT_TRUE(shown);
    QCoreApplication::processEvents();
    QApplication::processEvents();
    // Customer names have no bound and the popup keeps its 183 units: a longer name is shown in
    // the popup's tooltip. Every other text must fit.
    UncutText::expectUncut(shown, QStringLiteral("winClipping"),
                           [](const QString& fault) { return fault.startsWith("pu_customer "); });
    // The popup is left out of the check for cut text, so its tooltip has to carry the whole name.
    EXPECT_EQ(shown->pu_customer()->toolTip(), "Uncut Kunde AG");
    shown->close();
    // Qt does not run deferred deletions from a plain processEvents() call. Sending them here
    // removes the closed window before the font is set back and the next size opens the clipping
    // again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Walks one new clipping through the categories and compares, after each choice, the record, the
// list heading, the size field with its label, and the database column the figures go to.
TEST_F(winClippingTest, TheCategorySwitchesLabelsVisibilityAndHeadings)
{
  auto* window = show(cModel::CreateNew<cClipping>());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Neues Clipping");
  cModelPopup* category = window->PU_Medienoberkategorien();
  cModelIDListbox* list = window->cc_Medien()->LB();
  struct Row
  {
    qint64 id;
    const char* heading;
    const char* label;
    // Whether the size field is shown. Category 2 hides it.
    bool sizeShown;
    const char* column;
  };
  // Id 7 is no category: what 3 set stays.
  const Row rows[] = {{1, "Auflage", "Artikelgroesse", true, "auflage"},
                      {2, "onlinevisits", "Artikelgroesse", false, "onlinevisits"},
                      {3, "Zuschauer/Hörer", "Sendedauer", true, "anzahlzuschauerhoerer"},
                      {7, "Zuschauer/Hörer", "Sendedauer", true, "anzahlzuschauerhoerer"}};
  // The window above is already open when this row is stored, so its popup does not list it. The
  // insert tolerates a row that is there from an earlier run.
  TestDatabase::instance().exec(
    "insert into medienoberkategorien (id, name) values (7, 'Sonstiges') on conflict do nothing");
  Cacheable::Reset();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    // Adds the missing entry by hand, pointing at the row just stored, so that the choice below
    // goes the same way as for the other ids.
    if (r.id == 7) {
      category->AddRow(QStringLiteral("Sonstiges"), cModelID(cTable("medienoberkategorien"), cID(7, false)));
    }
    // A negative row means the id was not found.
    const int row = category->FindID(cID(r.id, false), 0);
    ASSERT_GE(row, 0);
    // Changing the index in code is enough for the window to react, and it does so at once: the
    // checks below run without processing events.
    category->setCurrentIndex(row);
    EXPECT_EQ(window->Clipping()->MedienoberkategorienId(), r.id);
    // Column 1 holds the figure whose meaning changes with the category. Column 0 is the medium's
    // name.
    EXPECT_EQ(list->getHeadings(false).value(1), QString::fromUtf8(r.heading));
    EXPECT_EQ(window->ST_Artikelgroesse()->text(), QString::fromUtf8(r.label));
    // isVisibleTo() asks whether the field itself is hidden, whatever the state of the window on
    // the screen.
    EXPECT_EQ(window->TF_Artikelgroesse()->isVisibleTo(window), r.sizeShown);
    EXPECT_EQ(window->FigureColumn(), r.column);
  }
  EXPECT_TRUE(window->hasUnsavedChanges());
}

// Follows a new clipping from the popup to the stored row, including the values the test never
// sets.
TEST_F(winClippingTest, ANewClippingIsSavedWithTheCustomerThePopupShows)
{
  const qint64 customer = company("Popup Kunde GmbH", true);
  auto* window = show(cModel::CreateNew<cClipping>());
  ASSERT_TRUE(window);
  cModelPopup* customers = window->pu_customer();
  const int row = customers->FindText("Popup Kunde GmbH", 0);
  // Row 0 is the entry for no customer, so a real customer is found at row 1 or later.
  ASSERT_GE(row, 1) << "after \"keine Angabe\"";
  EXPECT_EQ(customers->itemText(0), "keine Angabe");
  customers->setCurrentIndex(row);
  QTest::keyClicks(window->TF_Headline(), "Neu im Blatt");
  ASSERT_TRUE(window->Save());
  const qint64 clipping = window->Clipping()->Id().getAsInteger();
  // "deutsch" and category 1 are the defaults of a new clipping. concat_ws leaves out NULL values
  // altogether, so a column that was not filled would shorten the text and fail the comparison.
  EXPECT_EQ(plainValue("select concat_ws('|', headline, companies_id, sprache, medienoberkategorien_id) from "
                       "clippings where id=" +
                       number(clipping)),
            "Neu im Blatt|" + number(customer) + "|deutsch|1");
}

// Opens a stored clipping, edits the headline and a figure, and checks that a value the window
// cannot show, its customer, survives the save.
TEST_F(winClippingTest, AStoredClippingShowsItsDataAndASaveWritesTheEditAndKeepsTheCustomer)
{
  // No longer a customer: it is not in the popup, and still the save keeps it.
  const qint64 customer = company("Ehemals Kunde AG", false);
  const qint64 medium = company("Rheinbote", false, 84000);
  const qint64 clipping = storedClipping(customer, medium);
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Clipping Alte Schlagzeile");
  EXPECT_EQ(window->TF_Headline()->text(), "Alte Schlagzeile");
  EXPECT_EQ(window->TF_DocumentName()->text(), "kein Dokument hinterlegt");
  cModelIDListbox* list = window->cc_Medien()->LB();
  ASSERT_EQ(list->ListCount(), 1);
  EXPECT_EQ(list->Cell(0, 0), "Rheinbote");
  EXPECT_EQ(list->Cell(0, 1), "84.000") << "the list shows integers grouped";
  // Filling the fields from the record must not count as an edit, or every window would ask to be
  // saved when closed.
  EXPECT_FALSE(window->hasUnsavedChanges());

  // With the old text selected, typing replaces it. Otherwise the new headline would be added to
  // the old one.
  window->TF_Headline()->selectAll();
  QTest::keyClicks(window->TF_Headline(), "Neue Schlagzeile");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The dot groups thousands, so this is 12345 and not 12 and a fraction.
  editCell(window, 0, 1, "12.345");
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(plainValue("select concat_ws('|', cl.headline, cl.companies_id, cc.auflage) from clippings cl join "
                       "clippings_companies cc on cc.clippings_id=cl.id where cl.id=" +
                       number(clipping)),
            "Neue Schlagzeile|" + number(customer) + "|12345");
}

// Covers the way of a figure from typed text to queued statement to stored value, then the texts
// that must be refused, then the recovery once the cell is corrected.
TEST_F(winClippingTest, MediaFiguresAreReadWithGermanMarksAndARefusedOneIsNeverQueued)
{
  const qint64 medium = company("Zahlenblatt");
  qint64 row = 0;
  const qint64 clipping = storedClipping(company("Zahlen Kunde", true), medium, &row);
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  // 12.345,9 is read as 12345.9 and rounded to 12346 for the integer column. Cutting the decimals
  // off would give 12345.
  editCell(window, 0, 1, "12.345,9");
  // The first statement sets the clipping's id to itself: it touches the clipping's row without
  // changing a value. It stands once ahead of the figures and is not repeated for the edits that
  // follow.
  EXPECT_EQ(extra(window), (QStringList{"update clippings set id=id where id=" + number(clipping),
                                        "Update clippings_companies set auflage=12346 where id=" + number(row)}));
  // The blanks around the number are ignored, which leaves 1.000, that is 1000.
  editCell(window, 0, 3, " 1.000 ");
  // The value column keeps its decimals: the euro sign and the dot go, the comma becomes a point,
  // and 1.234,56 € is queued as 1234.56.
  editCell(window, 0, 5, "1.234,56 €");
  // Skips the two statements compared above, so what is left is exactly one statement for each of
  // the two new edits.
  EXPECT_EQ(extra(window).mid(2),
            (QStringList{"Update clippings_companies set reichweite=1000 where id=" + number(row),
                         "Update clippings_companies set anzeigenaequivalenzwert=E'1234.56' where id=" + number(row)}));

  // What no German number field takes, or no integer column keeps: told, kept in the cell, never
  // queued; the save refuses it and writes nothing.
  const struct
  {
    // Names the case in a failure's trace. The limit in the third case is the largest 32-bit
    // signed integer.
    const char* name;
    QString typed;
    // The last sentence of the message. "-0,4" is refused as negative although it would round to
    // 0, so the sign is judged before the rounding.
    QString reason;
  } refused[] = {
    {"negative", "-5", "Die Zahl darf nicht negativ sein."},
    {"a letter", "12a", "„12a“ ist keine Zahl."},
    {"too big for the column", "3.000.000.000", "Die Zahl darf nicht größer als 2.147.483.647 sein."},
    {"a negative fraction", "-0,4", "Die Zahl darf nicht negativ sein."},
    {"an exponent", "2E4", "„2E4“ ist keine Zahl."},
    {"an Arabic-Indic digit", QString::fromUtf8("\u0667"), QString::fromUtf8("„\u0667“ ist keine Zahl.")},
  };
  // The cases run one after the other on the same cell. Each one replaces the refused text the
  // case before it left there.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    editCell(window, 0, 1, c.typed);
    ASSERT_FALSE(mUi->messages().empty());
    // The message names the typed text, the column by its current heading, and the row by its
    // medium, before it gives the reason.
    const QString problem =
      "„" + c.typed + "“ in der Spalte „Auflage“ bei „Zahlenblatt“ ist keine gültige Angabe. " + c.reason;
    EXPECT_EQ(mUi->messages().back().message, problem);
    EXPECT_EQ(window->cc_Medien()->LB()->Cell(0, 1), c.typed);
    // The 12346 queued earlier must go too, or a save would store a figure the cell no longer
    // shows. The statements for columns 3 and 5 may stay.
    for (const QString& statement : extra(window))
      EXPECT_FALSE(statement.contains("auflage=")) << "the earlier figure of the cell is withdrawn too";
    EXPECT_FALSE(window->Save());
    // On saving, the same problem is wrapped into a sentence that names the field and says that
    // the record was not saved.
    EXPECT_EQ(mUi->messages().back().message,
              "Bitte korrigieren Sie das Feld „Medien“: " + problem + " Der Datensatz wurde nicht gesichert.");
    EXPECT_TRUE(window->hasUnsavedChanges());
    // The queued reichweite of 1000 is not in the database either: one refused cell holds back the
    // whole save, not just its own figure.
    EXPECT_EQ(plainValue("select concat_ws('|', auflage, reichweite) from clippings_companies where id=" + number(row)),
              "84000|210000");
  }

  // Corrected, the window saves, with every edit it holds.
  editCell(window, 0, 1, "3.000.000");
  ASSERT_TRUE(window->Save());
  // 3.000.000 lies below the column's limit and is stored. The 1000 and the 1234.56 typed at the
  // start of the test were waiting through all the refusals and are stored in the same save.
  EXPECT_EQ(plainValue("select concat_ws('|', auflage, reichweite, anzeigenaequivalenzwert) from clippings_companies "
                       "where id=" +
                       number(row)),
            "3000000|1000|1234.56");
  EXPECT_FALSE(window->hasUnsavedChanges());

  // A category that has no figure column refuses the figure edit instead of writing a broken statement.
  auto* fresh = show(cModel::CreateNew<cClipping>());
  // Set on the record directly, past the popup, to reach a category without a figure column.
  fresh->Clipping()->setMedienoberkategorienId(9);
  const QStringList before = extra(fresh);
  // A new clipping has no media yet, so a row is put in by hand to give the edit something to act
  // on.
  fresh->cc_Medien()->LB()->AddRow(QStringList{"x", "5", "", "", "", ""});
  editCell(fresh, 0, 1, "5");
  EXPECT_EQ(extra(fresh), before);
}

// The two number fields differ in their upper bound, 999 and 99. Each is tested when it is left
// and again when the window is saved.
TEST_F(winClippingTest, TheBrandingFieldsTakeGermanWholeNumbersAndSayWhatTheyRefuse)
{
  const qint64 clipping = storedClipping(company("Marken Kunde", true), company("Markenblatt"));
  // The stored start is 4 and 2. The cases build on one another: once 999 has been saved, the
  // expectations after it start with 999.
  TestDatabase::instance().exec("update clippings set brandingkunde=4, brandingkonkurrenz=2 where id=" +
                                number(clipping));
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  const struct
  {
    const char* name;
    cModelEditField* field;
    QString typed;
    // The whole message expected on leaving the field.
    QString problem;  // empty: stored
    // Both columns as they stand after the case. An emptied field is stored as 0, not as NULL:
    // with NULL, concat_ws would give "999" instead of "999|0".
    const char* stored;
  } cases[] = {
    {"a word", window->TF_BrandingKunde(), "zehn",
     "Bitte korrigieren Sie das Feld „Branding Kunde“: „zehn“ ist keine Zahl. Bitte geben Sie eine ganze Zahl von 0 "
     "bis 999 ein.",
     "4|2"},
    {"beyond three digits", window->TF_BrandingKunde(), "1000",
     "Bitte korrigieren Sie das Feld „Branding Kunde“: Die Zahl darf nicht größer als 999 sein. Bitte geben Sie eine "
     "ganze Zahl von 0 bis 999 ein.",
     "4|2"},
    {"the largest of three digits", window->TF_BrandingKunde(), "999", "", "999|2"},
    {"beyond two digits", window->TF_BrandingKonkurrenz(), "100",
     "Bitte korrigieren Sie das Feld „Branding Konkurrenz“: Die Zahl darf nicht größer als 99 sein. Bitte geben Sie "
     "eine ganze Zahl von 0 bis 99 ein.",
     "999|2"},
    {"negative", window->TF_BrandingKonkurrenz(), "-1",
     "Bitte korrigieren Sie das Feld „Branding Konkurrenz“: Die Zahl darf nicht negativ sein. Bitte geben Sie eine "
     "ganze Zahl von 0 bis 99 ein.",
     "999|2"},
    {"emptied", window->TF_BrandingKonkurrenz(), "", "", "999|0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.field->setFocus(Qt::TabFocusReason);
    c.field->selectAll();
    // Typing an empty text sends no key at all, so the selected number is removed with the Delete
    // key.
    if (c.typed.isEmpty())
      QTest::keyClick(c.field, Qt::Key_Delete);
    else
      QTest::keyClicks(c.field, c.typed);
    // Leaving the field is what triggers the check and its message.
    window->TF_Headline()->setFocus(Qt::TabFocusReason);
    // Counted after the field was left, so the message of that moment is already included. A
    // refused save must then add exactly one more.
    const size_t told = mUi->messages().size();
    if (!c.problem.isEmpty()) {
      ASSERT_FALSE(mUi->messages().empty());
      EXPECT_EQ(mUi->messages().back().message, c.problem);
    }
    EXPECT_EQ(window->Save(), c.problem.isEmpty());
    if (!c.problem.isEmpty()) {
      EXPECT_EQ(mUi->messages().size(), told + 1);
      EXPECT_EQ(c.field->text(), c.typed) << "kept to be corrected";
      EXPECT_TRUE(window->hasUnsavedChanges());
    }
    EXPECT_EQ(plainValue("select concat_ws('|', brandingkunde, brandingkonkurrenz) from clippings where id=" +
                         number(clipping)),
              c.stored);
    // A refused text is corrected before the next case.
    if (!c.problem.isEmpty()) {
      // Only typed, not saved, so the database still shows the earlier values in the next case.
      // Without it the refused text would still stand in its field when another field is tested,
      // and would block that save as well.
      c.field->setFocus(Qt::TabFocusReason);
      c.field->selectAll();
      QTest::keyClicks(c.field, c.field == window->TF_BrandingKunde() ? QStringLiteral("999") : QStringLiteral("2"));
    }
  }
}

// Two matters of the media list: a medium added and taken out again leaves no trace in the
// database, and the copy of a figure into the company asks for the company's right, not the
// clipping's.
TEST_F(winClippingTest, AMediumAddedAndRemovedStoresNothingAndTheCopyNeedsTheCompanysRight)
{
  const qint64 medium = company("Neues Medium", false, 5000);
  qint64 row = 0;
  const qint64 clipping = storedClipping(company("Recht Kunde", true), company("Altes Medium"), &row);
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  cModelIDListbox* list = window->cc_Medien()->LB();
  // The picker's answer in the form "table:id".
  mPick = cModelID("companies:" + number(medium));
  ASSERT_TRUE(window->AddMedium());
  EXPECT_EQ(mPicked, std::vector{winClipping::Pick::Medium});
  ASSERT_EQ(list->ListCount(), 2);
  // The new row starts with the company's own figure, 5000, shown grouped.
  EXPECT_EQ(list->Cell(1, 1), "5.000");
  // Removing acts on the selected row, so the added one is selected first and the stored medium
  // stays.
  list->setListIndex(1);
  window->cc_Medien()->ActionBar_RemoveButtonPressed();
  EXPECT_EQ(list->ListCount(), 1);
  // Whether the window counts adding and removing as a change is left open. Either way the new
  // medium must not be stored.
  if (window->hasUnsavedChanges()) {
    ASSERT_TRUE(window->Save());
  }
  EXPECT_EQ(plainValue("select count(*) from clippings_companies where companies_id=" + number(medium)), "0");

  // The "->" box without the company's update right queues nothing.
  mRights->mayUpdateCompanies = false;
  // The cell is only set and not left, so no statement for the clipping's own row is queued and an
  // empty list below speaks for the copy alone.
  list->setCell(0, 1, "777");
  list->setCellCheck(0, 2, true);
  window->evCellAction(*window->cc_Medien(), 0, 2);
  EXPECT_TRUE(extra(window).isEmpty());
  mRights->mayUpdateCompanies = true;
  // Ticked again before the second try, so the test does not rely on what the refusal did to the
  // box.
  list->setCellCheck(0, 2, true);
  window->evCellAction(*window->cc_Medien(), 0, 2);
  // The copy takes the figure from the cell, 777, and goes to the companies table only.
  ASSERT_EQ(extra(window).size(), 1);
  EXPECT_TRUE(extra(window)[0].startsWith("Update companies set auflage=777 where id="))
    << extra(window)[0].toStdString();
}

// Looks at the statements before the save as well as at the rows after it, because their order
// matters.
TEST_F(winClippingTest, ReplacingADocumentStoresInsertUpdateAndDeleteInOneScript)
{
  const qint64 old = id(
    "insert into documents (name, filetype, data, size_in_bytes) values ('alt.txt', "
    "'application/text', 'QWx0', 3) returning id");
  const qint64 clipping = storedClipping(company("Dok Kunde", true), company("Dok Medium"), nullptr, old);
  QTemporaryDir folder;
  QFile file(folder.filePath("neu.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Neu!");
  file.close();

  auto* window = open(clipping);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->TF_DocumentName()->text().contains("alt.txt"));
  // Both answers are prepared before the action, which opens the menu and asks for the file within
  // a single call.
  mMenus->choose("Dokument zuteilen");
  mUi->answerFile(file.fileName());
  window->BT_DocAction_evAction();
  ASSERT_EQ(mMenus->menus.size(), 1u);
  EXPECT_EQ(mMenus->menus[0].texts(),
            (QStringList{"Dokument zuteilen", "Dokument löschen", "Dokument öffnen", "Dokument lokal speichern"}));
  // Insert, then update, then delete: the new document exists before the clipping points to it,
  // and the old one goes only after the clipping has let go of it. At no step does the clipping
  // name a document that is not there.
  const QStringList script = window->UnitOfWork()->SQLScript().getCommands();
  ASSERT_EQ(script.size(), 3);
  EXPECT_TRUE(script[0].startsWith("insert into documents", Qt::CaseInsensitive)) << script[0].toStdString();
  // The record already holds the new document's id before anything has been saved, so the update
  // can be written with it.
  const qint64 drawn = window->Clipping()->DocumentsId();
  EXPECT_TRUE(
    script[1].contains("Update clippings set documents_id=" + number(drawn) + " where id=" + number(clipping)))
    << script[1].toStdString();
  EXPECT_EQ(script[2], "delete from documents where id=" + number(old));
  ASSERT_TRUE(window->Save());
  const qint64 now = id("select documents_id from clippings where id=" + number(clipping));
  EXPECT_NE(now, old);
  EXPECT_EQ(plainValue("select name from documents where id=" + number(now)), "neu.txt");
  EXPECT_EQ(plainValue("select count(*) from documents where id=" + number(old)), "0");
}

// The server keeps documents of up to 20 MB: a larger file is refused when it is chosen, with the
// reason, and the stored document stays.
TEST_F(winClippingTest, ADocumentBeyondTheBoundIsRefusedWhenChosen)
{
  const qint64 old = id(
    "insert into documents (name, filetype, data, size_in_bytes) values ('klein.txt', "
    "'application/text', 'QWx0', 3) returning id");
  const qint64 clipping = storedClipping(company("Groß Kunde", true), company("Groß Medium"), nullptr, old);
  QTemporaryDir folder;
  QFile file(folder.filePath("Beilage.pdf"));
  // One byte over the bound: 20 * 1024 * 1024 + 1 = 20971521. resize() gives the file its length
  // without the test writing any content.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(20 * 1024 * 1024 + 1));
  file.close();

  auto* window = open(clipping);
  ASSERT_TRUE(window);
  mMenus->choose("Dokument zuteilen");
  mUi->answerFile(file.fileName());
  window->BT_DocAction_evAction();
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Das Dokument „Beilage.pdf“ ist zu groß: höchstens 20 MB werden gespeichert.");
  EXPECT_TRUE(window->TF_DocumentName()->text().contains("klein.txt"));
  // The refusal comes before the record is touched: the id is still the old one and the script is
  // empty.
  EXPECT_EQ(window->Clipping()->DocumentsId(), old);
  EXPECT_TRUE(window->UnitOfWork()->SQLScript().getCommands().isEmpty());
}

// Deleting shows at once in the window but is only queued, so closing without saving has to leave
// both the clipping and the document as they were.
TEST_F(winClippingTest, DeletingTheDocumentAndClosingWithoutSavingKeepsIt)
{
  const qint64 doc = id(
    "insert into documents (name, filetype, data, size_in_bytes) values ('bleibt.txt', "
    "'application/text', 'QWx0', 3) returning id");
  const qint64 clipping = storedClipping(company("Bleib Kunde", true), company("Bleib Medium"), nullptr, doc);
  // An icon for plain text, whatever the desktop's theme offers.
  QTemporaryDir icons;
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(icons.filePath("text-plain.png")));
  const QStringList fallback = QIcon::fallbackSearchPaths();
  QIcon::setFallbackSearchPaths({icons.path()});
  // Runs when the test is left in any way, also by a failed ASSERT, so the changed icon path does
  // not reach other tests. The list it refers to is declared earlier and therefore still exists
  // then.
  const auto restore = qScopeGuard([&fallback] { QIcon::setFallbackSearchPaths(fallback); });
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  const QPixmap icon = ClippingPictures::DocumentIcon(*window->Clipping(), 18);
  ASSERT_FALSE(icon.isNull());
  // Compared in logical units: on a screen with a pixel ratio of 2 the picture has 36 pixels a
  // side and still counts as 18.
  EXPECT_EQ(icon.deviceIndependentSize().toSize(), QSize(18, 18));
  EXPECT_FALSE(window->cv_DocIcon()->pixmap().isNull());
  EXPECT_EQ(window->TF_DocumentName()->text(), "    bleibt.txt (3 bytes)") << "the icon covers the start";
  mMenus->choose("Dokument löschen");
  window->BT_DocAction_evAction();
  EXPECT_TRUE(ClippingPictures::DocumentIcon(*window->Clipping(), 18).isNull());
  EXPECT_TRUE(window->cv_DocIcon()->pixmap().isNull());
  EXPECT_EQ(window->TF_DocumentName()->text(), "kein Dokument hinterlegt");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The scripted answer to the question about unsaved changes, prepared before close() asks it. It
  // is the choice that closes without saving.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->close();
  // Finishes the window's deletion before the database is read, so anything it might still do has
  // happened.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(plainValue("select documents_id from clippings where id=" + number(clipping)), number(doc));
  EXPECT_EQ(plainValue("select count(*) from documents where id=" + number(doc)), "1");
}

// The journalist's menu on one stored clipping, step by step as a user goes: each step's menu, the
// field, whether the window has unsaved changes, and what the save stored.
TEST_F(winClippingTest, TheJournalistMenuAssignsAPersonOrAJobAndClearsTheAssignment)
{
  const qint64 person = id("insert into personen (vorname, nachname) values ('Änne', 'Schreiber') returning id");
  const qint64 employer = company("Journ Verlag");
  // Gives one id because company() creates a single unit.
  const qint64 unit = id("select id from companyunits where companies_id=" + number(employer));
  const qint64 job = id("insert into jobs (personen_id, companyunits_id) values (" + number(person) + ", " +
                        number(unit) + ") returning id");
  const qint64 clipping = storedClipping(company("Journ Kunde", true), company("Journ Medium"));
  auto* window = open(clipping);
  ASSERT_TRUE(window);
  const QStringList assignOnly{"Journalist zuteilen"};
  const QStringList all{"Journalist zuteilen", "Journalistenzuteilung löschen", "Journalist öffnen"};
  const struct
  {
    const char* name;
    QString choice;  // empty: the menu is dismissed
    // What the picker answers. It matters only in the steps that choose "Journalist zuteilen".
    std::optional<cModelID> picked;
    // The menu as it opens, so it reflects the state before the step. The field and the stored
    // value are those after it.
    QStringList offered;
    // A job is shown as surname, first name and the company in brackets, a person as first name
    // and surname.
    QString shown;
    bool unsaved;
    QString stored;  // personen_id|jobs_id
  } steps[] = {
    {"a cancelled picker", "Journalist zuteilen", std::nullopt, assignOnly, "", false, "-|-"},
    {"a job", "Journalist zuteilen", cModelID("jobs:" + number(job)), assignOnly, "Schreiber, Änne (Journ Verlag)",
     true, "-|" + number(job)},
    {"a person in place of the job", "Journalist zuteilen", cModelID("personen:" + number(person)), all,
     "Änne Schreiber", true, number(person) + "|-"},
    {"a job in place of the person", "Journalist zuteilen", cModelID("jobs:" + number(job)), all,
     "Schreiber, Änne (Journ Verlag)", true, "-|" + number(job)},
    {"a dismissed menu", "", std::nullopt, all, "Schreiber, Änne (Journ Verlag)", false, "-|" + number(job)},
    {"cleared, with no other change", "Journalistenzuteilung löschen", std::nullopt, all, "", true, "-|-"},
    {"a record that is no journalist", "Journalist zuteilen", cModelID("companies:" + number(employer)), assignOnly, "",
     false, "-|-"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    mMenus->choose(step.choice);
    mPick = step.picked;
    mPicked.clear();
    window->BT_AssignJournalist_evAction();
    ASSERT_FALSE(mMenus->menus.empty());
    EXPECT_EQ(mMenus->menus.back().texts(), step.offered);
    // The picker is asked exactly once when assigning is chosen, also when it is then cancelled,
    // and not at all for clearing or dismissing.
    EXPECT_EQ(mPicked.size(), step.choice == "Journalist zuteilen" ? 1u : 0u);
    EXPECT_EQ(window->TF_Journalist()->text(), step.shown);
    EXPECT_EQ(window->hasUnsavedChanges(), step.unsaved);
    // Saving after each change brings the window back to unchanged, so the next step's flag speaks
    // for that step alone.
    if (step.unsaved) {
      ASSERT_TRUE(window->Save());
    }
    // coalesce() puts a "-" in place of NULL, because concat_ws would drop an empty column and a
    // person could not be told from a job.
    EXPECT_EQ(
      plainValue("select concat_ws('|', coalesce(personen_id::text, '-'), coalesce(jobs_id::text, '-')) from clippings "
                 "where id=" +
                 number(clipping)),
      step.stored);
  }
}

// The journalist is chosen in the program's own person picker, which shows each person's jobs
// beneath it: a person row and a job row both count. A new clipping keeps it for its first save.
TEST_F(winClippingTest, TheJournalistIsPickedInThePersonPickerWithJobsBeneathEachPerson)
{
  const qint64 person = id("insert into personen (vorname, nachname) values ('Jo', 'Pickerreporter') returning id");
  const qint64 employer = company("Pick Verlag");
  const qint64 unit = id("select id from companyunits where companies_id=" + number(employer));
  const qint64 job = id("insert into jobs (personen_id, companyunits_id) values (" + number(person) + ", " +
                        number(unit) + ") returning id");
  auto* window = show(cModel::CreateNew<cClipping>());
  ASSERT_TRUE(window);
  QTest::keyClicks(window->TF_Headline(), "Mit Journalist");
  // Takes away the scripted picker from SetUp, so the window opens its own dialog.
  winClipping::setRecordPicker({});
  for (const QString& row : {"personen:" + number(person), "jobs:" + number(job)}) {
    SCOPED_TRACE(row.toStdString());
    mMenus->choose("Journalist zuteilen");
    // Set inside the dialog and checked after it. A failed ASSERT in the lambda leaves only the
    // lambda, and the flag then stays false and fails the test outside.
    bool picked = false;
    // Has to be registered before the action, since the action returns only once the modal dialog
    // is closed.
    ModalDialogDriver::answerNextOf<winPersonenSelect>([&](winPersonenSelect* picker) {
      ASSERT_TRUE(picker);
      EXPECT_EQ(picker->LB->getHeadings(false).mid(0, 3), (QStringList{"Name", "Ort", "Firma"}));
      QTest::keyClicks(picker->TF_Name, "Pickerrep");
      QTest::keyClick(picker->TF_Name, Qt::Key_Return);
      cModelIDListbox* list = picker->LB;
      const int personRow = list->getRowForModelId(cModelID("personen:" + number(person)));
      // A job has no row of its own to find until its person is expanded. The rows may take a
      // moment to appear, so the test waits for them for up to five seconds.
      if (row.startsWith("jobs") && personRow >= 0) {
        list->setExpanded(personRow, true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->getRowForModelId(cModelID(row)) >= 0; }, 5000));
      }
      list->setListIndex(list->getRowForModelId(cModelID(row)));
      // Chosen as a click chooses, so that "Auswählen" comes on; without it the picker is left.
      picked = picker->PB_Select->isEnabled();
      (picked ? picker->PB_Select : picker->PB_Cancel)->click();
    });
    window->BT_AssignJournalist_evAction();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(window->TF_Journalist()->text().contains("Pickerreporter"))
      << window->TF_Journalist()->text().toStdString();
  }
  EXPECT_TRUE(window->TF_Journalist()->text().contains("Pick Verlag"));
  ASSERT_TRUE(window->Save());
  // Only the second choice is stored: the person from the first round is gone and the job is
  // there. The clipping is found by the headline typed above.
  EXPECT_EQ(plainValue("select concat_ws('|', coalesce(personen_id::text, '-'), coalesce(jobs_id::text, '-')) from "
                       "clippings where headline = 'Mit Journalist'"),
            "-|" + number(job));
}

// The logins of the program: one that may change the clipping assigns and clears; one that may
// not is offered only to open the journalist (and without one, the button is off), and pushed past
// the menu, the window tells why and changes nothing. The media list's "+" and "−" are on, and
// work, only for a login that may change the clipping.
TEST_F(winClippingTest, TheJournalistMenuAndTheMediaButtonsFollowTheLoginsRight)
{
  using Kind = WindowLogins::Kind;
  const qint64 person = id("insert into personen (vorname, nachname) values ('Rita', 'Rechtlos') returning id");
  // Rows inserted over this connection belong to the login itself, which is what the cases about
  // own records need.
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  // The journalist is SQL text, either an id in digits or the word NULL.
  const auto clippingBy = [](PGconn* as, const QString& journalist) {
    return sqlValue(as,
                    "insert into clippings (headline, erscheinungsdatum, personen_id) values ('Recht Journalist', "
                    "'2026-03-12', " +
                      journalist + ") returning id")
      .toLongLong();
  };
  // The cases switch to other logins, so the suite's own connection is set up again at the end,
  // also after a failed ASSERT.
  const auto restore = qScopeGuard([] { WindowLogins::Connect(); });
  for (const WindowLogins::RightsCase& login : WindowLogins::kRightsCases) {
    SCOPED_TRACE(login.name);
    PGconn* maker = login.ownRecord ? ownLogin.get() : plainConnection();
    const qint64 clipping = clippingBy(maker, number(person));
    const qint64 without = clippingBy(maker, "NULL");
    // The clipping's id in the name gives each case a medium of its own.
    sqlValue(maker, "insert into clippings_companies (companies_id, clippings_id) values (" +
                      number(company("Medium " + number(without))) + ", " + number(without) + ") returning id");
    // The user is changed before the cache is emptied and the window opened, so the records and
    // the buttons are built under the rights of this login.
    IF_CurrentUser::install(WindowLogins::User(login.login));
    Cacheable::Reset();
    auto* bare = open(without);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->BT_AssignJournalist()->isEnabled(), login.mayChange) << "a menu with nothing to offer";

    // Clicked where the user sees them: "+" asks for a medium (none chosen here), "−" removes
    // the selected one.
    ActionBar* bar = bare->cc_Medien()->ActionBar();
    cModelIDListbox* media = bare->cc_Medien()->LB();
    ASSERT_EQ(media->ListCount(), 1);
    EXPECT_EQ(bar->isEnabled(), login.mayChange);
    EXPECT_EQ(bar->addButtonEnabled(), login.mayChange);
    EXPECT_EQ(bar->removeButtonEnabled(), login.mayChange);
    const size_t toldBefore = mUi->messages().size();
    mPicked.clear();
    // With no answer prepared, "+" asks the picker once and adds nothing. The list still has its
    // one row for the "−" that follows.
    mPick.reset();
    // The bar is divided into slots of equal width. Half a slot is the middle of the first, "+",
    // and one and a half slots are the middle of the second, "−".
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(ActionBar::kSlotWidth / 2, bar->height() / 2));
    EXPECT_EQ(mPicked.size(), login.mayChange ? 1u : 0u);
    media->setListIndex(0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(ActionBar::kSlotWidth * 3 / 2, bar->height() / 2));
    EXPECT_EQ(media->ListCount(), login.mayChange ? 0 : 1);
    EXPECT_EQ(mUi->messages().size(), toldBefore) << "nothing enabled only to be refused";

    auto* window = open(clipping);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->BT_AssignJournalist()->isEnabled());
    EXPECT_EQ(window->TF_Journalist()->text(), "Rita Rechtlos");
    const size_t told = mUi->messages().size();
    mPicked.clear();
    mMenus->menus.clear();
    mMenus->choose("Journalist zuteilen");
    mPick = cModelID("personen:" + number(person));
    // The choice is prepared for every login. Where the menu does not offer it, nothing is picked
    // and no message appears.
    window->BT_AssignJournalist_evAction();
    ASSERT_EQ(mMenus->menus.size(), 1u);
    EXPECT_EQ(mMenus->menus[0].texts(),
              login.mayChange
                ? (QStringList{"Journalist zuteilen", "Journalistenzuteilung löschen", "Journalist öffnen"})
                : QStringList{"Journalist öffnen"});
    EXPECT_EQ(mPicked.size(), login.mayChange ? 1u : 0u) << "no picker for a change refused";
    if (!login.mayChange) {
      // What the menu does not offer, called all the same.
      EXPECT_FALSE(window->AssignJournalist());
      EXPECT_TRUE(mPicked.empty());
    }
    mMenus->choose("Journalistenzuteilung löschen");
    window->BT_AssignJournalist_evAction();
    // Where clearing is allowed, the menu has already done it. Elsewhere the method is called
    // directly to provoke the refusal.
    if (!login.mayChange)
      window->ClearJournalist();
    EXPECT_EQ(window->TF_Journalist()->text(), login.mayChange ? "" : "Rita Rechtlos");
    EXPECT_EQ(window->hasUnsavedChanges(), login.mayChange);
    if (login.mayChange) {
      EXPECT_EQ(mUi->messages().size(), told);
      EXPECT_TRUE(window->Save());
    } else {
      // One message from AssignJournalist() and one from ClearJournalist(). The two menu actions
      // before them added none.
      ASSERT_EQ(mUi->messages().size(), told + 2) << "each refusal told";
      EXPECT_TRUE(mUi->messages().back().message.contains("fehlen Ihnen die nötigen Rechte"))
        << mUi->messages().back().message.toStdString();
    }
    EXPECT_EQ(plainValue("select coalesce(personen_id::text, '-') from clippings where id=" + number(clipping)),
              login.mayChange ? "-" : number(person));
    // The windows are closed while the login that opened them is still the current user.
    closeRecordWindows(*mUi);
    IF_CurrentUser::install(mRights);
  }
}

// A login that may make clippings and change none: its new clipping is its own to fill until the
// first save, so it gets its journalist, its document and its medium as from a login that may
// change it (the window's fields stay off for it), and the save stores them all.
TEST_F(winClippingTest, ALoginThatMayOnlyMakeClippingsFillsItsNewOne)
{
  const qint64 person = id("insert into personen (vorname, nachname) values ('Nele', 'Neuling') returning id");
  const qint64 medium = company("Neu Medium");
  QTemporaryDir folder;
  QFile file(folder.filePath("Beleg.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("Beleg") == 5);
  file.close();
  // Closes the windows before the user and the connection are changed back, in this order,
  // whichever way the test ends.
  const auto restore = qScopeGuard([this] {
    closeRecordWindows(*mUi);
    IF_CurrentUser::install(mRights);
    WindowLogins::Connect();
  });
  IF_CurrentUser::install(WindowLogins::User(WindowLogins::Kind::CreateOnly));
  Cacheable::Reset();
  auto* window = show(cModel::CreateNew<cClipping>());
  ASSERT_TRUE(window);

  mMenus->choose("Journalist zuteilen");
  mPick = cModelID("personen:" + number(person));
  window->BT_AssignJournalist_evAction();
  ASSERT_FALSE(mMenus->menus.empty());
  // A new clipping has no journalist yet, so there is nothing to clear or open. The document menu
  // below is short for the same reason.
  EXPECT_EQ(mMenus->menus.back().texts(), QStringList{"Journalist zuteilen"});
  EXPECT_EQ(window->TF_Journalist()->text(), "Nele Neuling");

  mMenus->choose("Dokument zuteilen");
  mUi->answerFile(file.fileName());
  window->BT_DocAction_evAction();
  EXPECT_EQ(mMenus->menus.back().texts(), QStringList{"Dokument zuteilen"});
  EXPECT_TRUE(window->TF_DocumentName()->text().contains("Beleg.txt"))
    << window->TF_DocumentName()->text().toStdString();

  ActionBar* bar = window->cc_Medien()->ActionBar();
  EXPECT_TRUE(bar->addButtonEnabled());
  EXPECT_TRUE(bar->isEnabled());
  mPicked.clear();
  mPick = cModelID("companies:" + number(medium));
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(ActionBar::kSlotWidth / 2, bar->height() / 2));
  EXPECT_EQ(mPicked, std::vector<winClipping::Pick>{winClipping::Pick::Medium});
  EXPECT_EQ(window->cc_Medien()->LB()->ListCount(), 1);

  // Covers all three steps at once: no message has appeared since the test began.
  EXPECT_TRUE(mUi->messages().empty()) << "nothing refused";
  ASSERT_TRUE(window->Save());
  // One document and one medium give one pair. string_agg would show a second medium as a further
  // pair after a comma.
  EXPECT_EQ(plainValue("select string_agg(concat_ws('|', d.name, cc.companies_id), ',') from clippings cl join "
                       "documents d on d.id = cl.documents_id join clippings_companies cc on cc.clippings_id = cl.id "
                       "where cl.personen_id = " +
                       number(person)),
            "Beleg.txt|" + number(medium));
}

// Opening the document and saving a copy of it are reading: every login reads the stored document,
// the ones that may not change the clipping from a menu of only these two; assigning and removing
// stay theirs who may, and pushed past the menu, the window tells why and queues nothing.
TEST_F(winClippingTest, EveryLoginOpensAndSavesTheDocumentAndOnlyThoseWhoMayChangeIt)
{
  using Kind = WindowLogins::Kind;
  const PgConnPtr ownLogin = WindowLogins::Get(Kind::OwnRecordsOnly).login.connect();
  const auto launcher = std::make_shared<RecordingDesktopLauncher>();
  // Keeps the former launcher, so the guard below can put it back. Until then opened files are
  // only recorded and no desktop program starts.
  const std::shared_ptr<DesktopLauncher> previousLauncher = DesktopLauncher::install(launcher);
  const auto restore = qScopeGuard([&] {
    DesktopLauncher::install(previousLauncher);
    WindowLogins::Connect();
  });
  QTemporaryDir spare;
  // A real, readable file, so a refused assignment can only come from the missing right.
  QFile other(spare.filePath("anderes.txt"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write("anders") == 6);
  other.close();
  const QStringList all{"Dokument zuteilen", "Dokument löschen", "Dokument öffnen", "Dokument lokal speichern"};
  for (const WindowLogins::RightsCase& login : WindowLogins::kRightsCases) {
    SCOPED_TRACE(login.name);
    PGconn* maker = login.ownRecord ? ownLogin.get() : plainConnection();
    // "Beleg für Köln" in Base64, as the program stores a document.
    const qint64 document = sqlValue(maker,
                                     "insert into documents (name, filetype, data, size_in_bytes) values "
                                     "('Beleg Köln.txt', 'text/plain', 'QmVsZWcgZsO8ciBLw7Zsbg==', 16) returning id")
                              .toLongLong();
    const qint64 clipping = sqlValue(maker,
                                     "insert into clippings (headline, erscheinungsdatum, documents_id) values "
                                     "('Recht Dokument', '2026-03-12', " +
                                       number(document) + ") returning id")
                              .toLongLong();
    // The clipping without a document shows that the button goes off when a login has neither a
    // document to open nor the right to assign one.
    const qint64 bareClipping =
      sqlValue(maker, "insert into clippings (headline) values ('Recht ohne Dokument') returning id").toLongLong();
    IF_CurrentUser::install(WindowLogins::User(login.login));
    Cacheable::Reset();
    auto* bare = open(bareClipping);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->BT_DocAction()->isEnabled(), login.mayChange) << "a menu with nothing to offer";
    auto* window = open(clipping);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->BT_DocAction()->isEnabled());
    EXPECT_TRUE(window->TF_DocumentName()->text().contains("Beleg Köln.txt"));

    launcher->calls.clear();
    mMenus->menus.clear();
    mMenus->choose("Dokument öffnen");
    window->BT_DocAction_evAction();
    ASSERT_EQ(mMenus->menus.size(), 1u);
    // The last two of the four entries, opening and saving a copy, are left for a login that may
    // not change the clipping.
    EXPECT_EQ(mMenus->menus[0].texts(), login.mayChange ? all : all.mid(2));
    // The launcher was called once, and its second value is the path of a file that must exist and
    // can be read.
    ASSERT_EQ(launcher->calls.size(), 1);
    QFile opened(launcher->calls[0].second);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly)) << launcher->calls[0].second.toStdString();
    // Compared as UTF-8: the 14 characters take 16 bytes, as each umlaut needs two, which matches
    // the stored size.
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), "Beleg für Köln");

    // A new folder for each login, so the listing below finds only this login's copy.
    QTemporaryDir folder;
    mMenus->choose("Dokument lokal speichern");
    // Saving a copy asks for a folder, not for a file name.
    mUi->answerFile(folder.path());
    window->BT_DocAction_evAction();
    // The copy's name made fit for a file name.
    const QStringList copies = QDir(folder.path()).entryList(QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    QFile saved(QDir(folder.path()).filePath(copies[0]));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), "Beleg für Köln");

    if (!login.mayChange) {
      // What the menu does not offer, called all the same.
      const size_t told = mUi->messages().size();
      // Neither call opens a menu. Each has to check the right itself, tell the user, and leave
      // the field and the script as they were.
      window->AssignDoc(other.fileName());
      window->DeleteDoc();
      ASSERT_EQ(mUi->messages().size(), told + 2) << "each refusal told";
      EXPECT_TRUE(mUi->messages().back().message.contains("fehlen Ihnen die nötigen Rechte"))
        << mUi->messages().back().message.toStdString();
      EXPECT_TRUE(window->TF_DocumentName()->text().contains("Beleg Köln.txt"));
      EXPECT_TRUE(window->UnitOfWork()->SQLScript().getCommands().isEmpty());
    }
    // Opening and copying are no edits, so the window closes without a question, also for a login
    // that may change the clipping.
    EXPECT_FALSE(window->hasUnsavedChanges());
    closeRecordWindows(*mUi);
    IF_CurrentUser::install(mRights);
  }
}
