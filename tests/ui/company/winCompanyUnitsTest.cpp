// The company window's unit tree and the current unit's fields, in real widgets over a real
// database: the tree as the server lists it, the current unit following the selection, the
// addresses as psql reads them after the save, the postcode lookup, the address preview and
// mode, the phone handed down, and the tree's editing with its immediate writes.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "ScriptedPopupMenu.h"
#include "TestDatabase.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cCompanyUnitRecordSet.h"
#include "db/cUnitOfWork.h"
#include "model/Cacheable.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/cModel.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuPresenter.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/CompanyUnitFields.h"
#include "ui/windows/company/CompanyUnitTree.h"
#include "ui/windows/company/winCompany.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

namespace {

using MayAll = AllRightsUser;

using Answer = UserInterfaceService::ConfirmAnswer;

// Fixture for tests that drive a real winCompany window against the test database. Rows are made
// with plain SQL, the window is opened through the model, and results are read from the widgets or
// again with plain SQL, so that a value cached in a model cannot pass for a stored one. Menus and
// confirmations are scripted: the choice or answer must be set before the call that opens the menu
// or asks.
class winCompanyUnits : public ::testing::Test
{
protected:
  // The connection and the window factory are static state, so they are set once for the suite.
  // The factory is what lets Show() in open() end in a winCompany.
  static void SetUpTestSuite()
  {
    WindowLogins::Connect();
    cModel::setWindowFactory([](cModel& record) { return winCompany::MakeFor(record); });
  }
  // The empty factory keeps this suite's one from serving suites that run later in the same
  // process.
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    // The tests look at windows right after showing or closing them, so no fade may take time.
    winDetail::setFadeSeconds(0);
    // The user has to be in place before a window opens. The one replaced is kept for TearDown.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<MayAll>());
    // Models cached by an earlier test would hide the rows this test inserts or changes by SQL.
    Cacheable::Reset();
  }
  // The order matters: windows close and are deleted first, while the test's user and the scripted
  // services are still installed; only then are the cache and the previous user dealt with.
  void TearDown() override
  {
    // topLevelWidgets() returns a list of its own, so closing windows inside the loop does not
    // disturb the iteration.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* detail = qobject_cast<winDetail*>(window)) {
        // The question about unsaved changes would come from within close(), so its answer is set
        // beforehand, and only where there is something to ask about.
        if (detail->hasUnsavedChanges())
          mUi->answerConfirm(Answer::Alternate);
        detail->close();
      }
    // Deferred deletes otherwise wait for an event loop that a test does not return to. Sending
    // them here destroys the closed windows before the next test searches the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  static qint64 company(const QString& name)
  {
    return plainValue("insert into companies (name) values ('" + name + "') returning id").toLongLong();
  }
  // Inserts a unit and returns its id. Parent 1 is the root: such units show at depth 0 in the
  // tree. The two-argument arg() fills %1 and %2 in one go, and the later calls take the next
  // lowest number each, so their order must match the columns. unit(7, "Lager", "Standort") gives
  // values ('Lager', 'Standort', 7, 1, ''); a phone left out is stored as an empty text, not as
  // null.
  static qint64 unit(qint64 companyId, const QString& name, const QString& type, qint64 parent = 1,
                     const QString& phone = QString())
  {
    return plainValue(QStringLiteral("insert into companyunits (name, type, companies_id, parent_id, telefon) values "
                                     "('%1', '%2', %3, %4, '%5') returning id")
                        .arg(name, type)
                        .arg(companyId)
                        .arg(parent)
                        .arg(phone))
      .toLongLong();
  }
  // Each job gets a new person of its own, because the job row refers to one. A null QString as
  // phone ends up as an empty text in the row.
  static qint64 job(qint64 unitId, const QString& phone)
  {
    const qint64 person =
      plainValue("insert into personen (vorname, nachname) values ('Jo', 'Job') returning id").toLongLong();
    return plainValue(QStringLiteral("insert into jobs (personen_id, companyunits_id, telefon) values (%1, %2, '%3') "
                                     "returning id")
                        .arg(person)
                        .arg(unitId)
                        .arg(phone))
      .toLongLong();
  }
  // Reads one value for one row; the statement must hold %1 where the id belongs.
  static QString column(const QString& sql, qint64 id) { return plainValue(sql.arg(id)); }
  // Opens a company, or a unit within its company, depending on the table given. The window is
  // found by searching the visible top-level widgets, which relies on TearDown having removed
  // those of earlier tests. Returns null if no winCompany is visible, so callers assert on the
  // result.
  static winCompany* open(const QString& table, qint64 id)
  {
    cModel::NewInstance(table, id, false)->Show();
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* company = qobject_cast<winCompany*>(window); company && company->isVisible()) {
        // Focus changes reach only the active window.
        QApplication::setActiveWindow(company);
        return company;
      }
    return nullptr;
  }
  // The row is looked up anew on each call, since rows shift when units are added, moved or
  // removed. A unit that is not in the list gives -1.
  static int rowOf(winCompany* window, qint64 unitId)
  {
    return window->LB_companyunits()->getRowForModelId(cModelID(cTable(cCompanyUnit::kTableName()), unitId));
  }
  // Selects as the list does it itself, then lets queued events run, so that the current unit and
  // its fields are settled before the caller reads them.
  static void select(winCompany* window, qint64 unitId)
  {
    window->LB_companyunits()->setListIndex(rowOf(window, unitId));
    QCoreApplication::processEvents();
  }
  // Typed at the end of what the field holds (a field selects its text when it gets the focus).
  static void typeInto(QWidget* field, const QString& text)
  {
    // Qt::TabFocusReason makes it an entry by keyboard. The events are processed before End is
    // pressed, so that a selection made on focus is there to be dropped; otherwise the keys would
    // replace the text instead of extending it. An empty text just enters the field.
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
  }
  // Empties the field with keystrokes, so that the same handling runs as for a user's edit. The
  // focus stays in the field; a test that needs the focus loss calls leave() afterwards.
  static void clear(QWidget* field)
  {
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
  }
  // Focus away from the field, so that its focus loss runs.
  static void leave(winCompany* window) { window->LB_companyunits()->setFocus(Qt::TabFocusReason); }
  // All message texts since the start of the test, in order. Nothing clears them in between, so
  // tests compare the whole list or its last entry.
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : mUi->messages())
      texts << message.message;
    return texts;
  }

  // Members are initialised in the order of declaration and destroyed in reverse. Each scripted
  // service therefore has to stand before the Scoped object that is built from it and ends before
  // it.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<ScriptedPopupMenu> mMenu = std::make_shared<ScriptedPopupMenu>();
  PopupMenuPresenter::Scoped mScopedMenu{mMenu};
  std::shared_ptr<ScriptedMenuPresenter> mContextMenu = std::make_shared<ScriptedMenuPresenter>();
  MenuPresenter::Scoped mScopedContextMenu{mContextMenu};
  // What install() returned in SetUp; TearDown puts it back.
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

TEST_F(winCompanyUnits, TheTreeIsTheServersListAndTheSelectionMakesTheUnitCurrentWithoutAnEdit)
{
  // Compares the text of the query only, so company 42 need not exist. A change to the columns or
  // their order has to be repeated here.
  EXPECT_EQ(cCompanyUnitRecordSet::SQLForCompanyID(cModelID(cTable("companies"), 42), false),
            "Select name,HausAdressen_city,hassubs,parent_id,parent_model_id,opensubs,level,id from "
            "vw_companyunits_list where companies_id=42 order by parent_id");

  const qint64 id = company(QStringLiteral("Baumhaus Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 address =
    plainValue("insert into hausadressen (street, plz, city) values ('Weg 1', '10115', 'Berlin') returning id")
      .toLongLong();
  TestDatabase::instance().exec(
    QStringLiteral("update companyunits set hausadressen_id=%1 where id=%2").arg(address).arg(head));
  // Vertrieb lies below Zentrale while Lager keeps the default parent 1, so the expected depths
  // are 1 for Vertrieb and 0 for the two others.
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  const qint64 store = unit(id, QStringLiteral("Lager"), QStringLiteral("Standort"));
  job(sales, QString());
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* tree = window->LB_companyunits();
  ASSERT_EQ(tree->ListCount(), 3);
  EXPECT_EQ(tree->Cell(rowOf(window, head), 1), "Berlin") << "the city column";
  // Only relations between rows are checked: a child follows its parent directly and is one level
  // deeper. Which of the two top units comes first is left open.
  EXPECT_EQ(tree->RowDepth(rowOf(window, sales)), tree->RowDepth(rowOf(window, head)) + 1);
  EXPECT_EQ(rowOf(window, sales), rowOf(window, head) + 1) << "below its parent";
  EXPECT_EQ(tree->RowDepth(rowOf(window, store)), 0);
  // Opened by the company and not by a unit, the window starts with no unit current.
  EXPECT_FALSE(window->CurCompanyUnit());
  EXPECT_EQ(window->AB_companyunits()->toolTip().isEmpty(), true);

  select(window, sales);
  ASSERT_TRUE(window->CurCompanyUnit());
  EXPECT_EQ(window->CurCompanyUnit()->Id().getAsInteger(), sales);
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "Vertrieb");
  EXPECT_EQ(window->LB_Jobs()->ListCount(), 1) << "the unit's jobs";
  EXPECT_FALSE(window->TF_street()->isEnabled()) << "a department has no address fields";
  EXPECT_TRUE(window->TF_CompanyUnitBezeichnung()->isEnabled());
  select(window, head);
  EXPECT_EQ(window->TF_street()->text(), "Weg 1");
  EXPECT_EQ(window->cb_Country()->currentText(), "Deutschland") << "an empty country shows as Germany";
  // The block has no line for the unit as long as the head office is called just Zentrale. Once it
  // is renamed to ZentraleX, the name appears below the company, as checked further down.
  EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), "Baumhaus Test AG\nWeg 1\n10115 Berlin");
  // Filling the fields from a unit, including the Deutschland shown for an empty country, must not
  // count as a change, or merely browsing the tree would lead to a question on closing.
  EXPECT_FALSE(window->hasUnsavedChanges()) << "showing a unit is no edit";

  // The row follows the name as it is typed; the preview waits for the field to be left.
  typeInto(window->TF_CompanyUnitBezeichnung(), QStringLiteral("X"));
  EXPECT_EQ(tree->Cell(rowOf(window, head), 0), "ZentraleX");
  EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), "Baumhaus Test AG\nWeg 1\n10115 Berlin");
  leave(window);
  EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), "Baumhaus Test AG\nZentraleX\nWeg 1\n10115 Berlin");

  // No row selected: no unit current, the fields keep their texts and are disabled.
  tree->DeselectAllRows(false);
  QCoreApplication::processEvents();
  EXPECT_FALSE(window->CurCompanyUnit());
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "ZentraleX");
  EXPECT_FALSE(window->TF_CompanyUnitBezeichnung()->isEnabled());
  EXPECT_EQ(window->LB_Jobs()->ListCount(), 1) << "all jobs of the company";
  // The action is called directly, as its button would do. No menu choice is scripted, because the
  // message has to come before any menu is opened.
  window->UnitFields()->AB_Address_ActionButtonAction();
  EXPECT_EQ(messages(), QStringList{"Bitte erst links einen Standort auswählen."});
  EXPECT_TRUE(mMenu->menus.empty()) << "no mode menu without a unit";
}

TEST_F(winCompanyUnits, AddressesTypedAreInsertedAndReferencedAndClearedOnesLeaveNoRow)
{
  const qint64 id = company(QStringLiteral("Adresswerk Test GmbH"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  // Counts the whole table, so the figure is taken before the edits and compared afterwards; rows
  // left by other tests cancel out.
  const QString addressRows = QStringLiteral("select count(*) from hausadressen");
  const QString before = plainValue(addressRows);
  winCompany* window = open(cCompanyUnit::kTableName(), head);
  ASSERT_TRUE(window);

  // Typed and cleared again before the save: the unit keeps the null address and no row is made.
  clear(window->cb_Country());
  typeInto(window->cb_Country(), QStringLiteral("Frankreich"));
  typeInto(window->TF_street(), QStringLiteral("Irrweg 9"));
  leave(window);
  EXPECT_FALSE(window->CurCompanyUnit()->HouseAddress()->IsNullHouseAddress());
  EXPECT_EQ(window->CurCompanyUnit()->Country(), "Frankreich");
  // Only the street is emptied; Frankreich stays. The unit must still fall back to the null
  // address, and the save must not insert a row for the country alone.
  clear(window->TF_street());
  leave(window);
  EXPECT_TRUE(window->CurCompanyUnit()->HouseAddress()->IsNullHouseAddress()) << "a country alone is no address";
  ASSERT_TRUE(window->Save());
  // Id 1 is the row of the null address, so the reference is never empty but points there.
  EXPECT_EQ(column(QStringLiteral("select hausadressen_id from companyunits where id=%1"), head), "1");
  EXPECT_EQ(plainValue(addressRows), before) << "no orphan row";

  // The postcode fills an empty city and always the region; a typed city stays.
  window->cb_Country()->setFocus();
  window->cb_Country()->setEditText(QStringLiteral("Deutschland"));
  typeInto(window->TF_street(), QStringLiteral("Papierweg 3"));
  typeInto(window->TF_PLZ(), QStringLiteral("10115"));
  leave(window);
  EXPECT_EQ(window->TF_city()->text(), "Berlin");
  EXPECT_EQ(window->cb_Region()->currentText(), "Berlin");
  // Appended to what the postcode filled in: the city becomes Berlin-Mitte, and the region in the
  // next line becomes Berlinx.
  typeInto(window->TF_city(), QStringLiteral("-Mitte"));
  typeInto(window->cb_Region(), QStringLiteral("x"));
  // Nothing is typed: the postcode field is entered and left with 10115 unchanged. Afterwards the
  // region is back from Berlinx to Berlin, while the city, no longer empty, keeps its text.
  typeInto(window->TF_PLZ(), QString());
  leave(window);
  EXPECT_EQ(window->TF_city()->text(), "Berlin-Mitte");
  EXPECT_EQ(window->cb_Region()->currentText(), "Berlin") << "the region is the postcode's";
  typeInto(window->TF_Postfach(), QStringLiteral("12 34"));
  typeInto(window->TF_POBoxPLZ(), QStringLiteral("10001"));
  leave(window);
  ASSERT_TRUE(window->Save());
  // The inner join gives no row if the unit has no address to join, so this checks the reference
  // from the unit as well as the address itself.
  EXPECT_EQ(column(QStringLiteral("select h.street || '|' || h.plz || '|' || h.city || '|' || h.region || '|' || "
                                  "h.country from companyunits u join hausadressen h on h.id=u.hausadressen_id "
                                  "where u.id=%1"),
                   head),
            "Papierweg 3|10115|Berlin-Mitte|Berlin|Deutschland");
  EXPECT_EQ(column(QStringLiteral("select p.postfach || '|' || p.plz from companyunits u join postfachadressen p on "
                                  "p.id=u.postfachadresse_id where u.id=%1"),
                   head),
            "12 34|10001");
}

TEST_F(winCompanyUnits, ThePreviewFollowsTheAddressModeAndTakesTheManualAddress)
{
  const qint64 id = company(QStringLiteral("Vorschau Test KG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Standort"));
  // The insert runs once per unit, so both have equal texts but separate address rows, and an edit
  // at one cannot show at the other.
  for (const qint64 each : {head, sales})
    TestDatabase::instance().exec(
      QStringLiteral("with h as (insert into hausadressen (street, plz, city) values ('Weg 1', '10115', 'Berlin') "
                     "returning id) update companyunits set hausadressen_id=(select id from h) where id=%1")
        .arg(each));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  // The order of the cases counts. Both units first go to the house address and then to automatic,
  // so the last menu opens while Vertrieb is still in the house address mode; the check of the
  // ticked row after the loop relies on that.
  const struct
  {
    qint64 unit;
    const char* mode;
    const char* block;
  } cases[] = {
    {head, "aus Hausadressdaten", "Vorschau Test KG\nWeg 1\n10115 Berlin"},
    {sales, "aus Hausadressdaten", "Vorschau Test KG\nVertrieb\nWeg 1\n10115 Berlin"},
    {head, "automatisch", "Vorschau Test KG\nPostfach 7\n\n10001 Berlin"},
    {sales, "automatisch", "Vorschau Test KG\nVertrieb\nPostfach 7\n\n10001 Berlin"},
  };
  // Both units get a post office box before any mode is chosen. The house address cases thus show
  // that the box is ignored there, and the automatic ones that it takes precedence over the
  // street.
  for (const qint64 each : {head, sales}) {
    select(window, each);
    typeInto(window->TF_Postfach(), QStringLiteral("7"));
    typeInto(window->TF_POBoxPLZ(), QStringLiteral("10001"));
    typeInto(window->TF_POBoxCity(), QStringLiteral("Berlin"));
    leave(window);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    select(window, c.unit);
    // The menu opens inside the action, so the choice has to be waiting when the action is called.
    mMenu->choose(QString::fromUtf8(c.mode));
    window->UnitFields()->AB_Address_ActionButtonAction();
    EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), QString::fromUtf8(c.block));
    EXPECT_TRUE(window->TA_Adressvorschau()->isReadOnly());
  }
  EXPECT_EQ(mMenu->menus.back().texts(), (QStringList{"automatisch", "aus Hausadressdaten", "aus manueller Eingabe"}));
  // The rows are recorded when the menu opens, before the choice takes effect. Vertrieb then still
  // had the mode from the second case, aus Hausadressdaten, which is row 1.
  EXPECT_TRUE(mMenu->menus.back().rows[1].checked) << "the mode in force is ticked";

  // Manual: the block shown stays to be edited; leaving the preview stores it.
  mMenu->choose(QStringLiteral("aus manueller Eingabe"));
  window->UnitFields()->AB_Address_ActionButtonAction();
  EXPECT_FALSE(window->TA_Adressvorschau()->isReadOnly());
  EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), "Vorschau Test KG\nVertrieb\nPostfach 7\n\n10001 Berlin");
  // setPlainText() alone would not end the edit. The focus is put into the preview first, so that
  // leave() causes the focus loss that stores the text.
  window->TA_Adressvorschau()->setFocus();
  window->TA_Adressvorschau()->setPlainText(QStringLiteral("Vertrieb\nvon Hand"));
  leave(window);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(QStringLiteral("select adressenprefmodes_id || '|' || anschrift_manuell from companyunits where "
                                  "id=%1"),
                   sales),
            "3|Vertrieb\nvon Hand");

  // An incomplete address says so.
  select(window, head);
  // Zentrale was left in automatic by the third case, where its post office box decides. The mode
  // is switched back so that the missing city of the house address matters.
  mMenu->choose(QStringLiteral("aus Hausadressdaten"));
  window->UnitFields()->AB_Address_ActionButtonAction();
  // There is no leave() before the check: emptying the city has to show in the preview while the
  // focus is still in the field.
  clear(window->TF_city());
  EXPECT_EQ(window->TA_Adressvorschau()->toPlainText(), "Anschrift ist unvollständig");
}

// One edit of the phone hands the number down from the number it started with.
TEST_F(winCompanyUnits, EditingThePhoneHandsTheNewNumberToThoseThatHadTheOldOneOrNone)
{
  const qint64 id = company(QStringLiteral("Telefonbau Test AG"));
  // The head's 123 is the old number. One job has 12, another 123, and the department has none,
  // which gives one case each for keeping, following and filling in.
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"), 1, QStringLiteral("123"));
  const qint64 a = job(head, QStringLiteral("12"));
  const qint64 b = job(head, QStringLiteral("123"));
  const qint64 c = unit(id, QStringLiteral("Kundendienst"), QStringLiteral("Abteilung"), head);
  winCompany* window = open(cCompanyUnit::kTableName(), head);
  ASSERT_TRUE(window);
  cModelEditField* phone = window->TF_Phone();
  phone->setFocus(Qt::TabFocusReason);
  QTest::keyClick(phone, Qt::Key_End);
  // The field passes through 123, 12 and 129. Handing down at each keystroke would take the first
  // job's 12 for the old number at the last step and overwrite it, so the comparison must use the
  // 123 from before the edit.
  QTest::keyClick(phone, Qt::Key_Backspace);
  QTest::keyClick(phone, Qt::Key_9);
  // Leaving the field ends the edit, and with it the old number is settled as 123 and the new one
  // as 129.
  leave(window);
  ASSERT_TRUE(window->Save());
  const QString jobPhone = QStringLiteral("select telefon from jobs where id=%1");
  const QString unitPhone = QStringLiteral("select telefon from companyunits where id=%1");
  EXPECT_EQ(column(unitPhone, head), "129");
  EXPECT_EQ(column(jobPhone, a), "12") << "its own number, met on the way";
  EXPECT_EQ(column(jobPhone, b), "129");
  EXPECT_EQ(column(unitPhone, c), "129") << "no number of its own";
}

TEST_F(winCompanyUnits, NewUnitsWaitForTheSaveAndADepartmentGetsAnAddressOfItsOwnOnItsFirstEdit)
{
  const qint64 id = company(QStringLiteral("Neubau Test GmbH"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 address =
    plainValue("insert into hausadressen (street, plz, city) values ('Altweg 1', '20095', 'Hamburg') returning id")
      .toLongLong();
  TestDatabase::instance().exec(
    QStringLiteral("update companyunits set hausadressen_id=%1 where id=%2").arg(address).arg(head));
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* tree = window->LB_companyunits();

  mMenu->choose(QStringLiteral("Neuen Standort anlegen"));
  // With no unit current there is no parent for a department, so the menu offers just the new
  // location.
  window->UnitTree()->AB_companyunits_AddButtonPressed();
  EXPECT_EQ(mMenu->menus.back().texts(), QStringList{"Neuen Standort anlegen"}) << "no unit current yet";
  ASSERT_TRUE(window->CurCompanyUnit());
  EXPECT_EQ(window->CurCompanyUnit()->BezeichnungWithType(), "Hauptstandort Zentrale");
  EXPECT_EQ(tree->ListCount(), 2);
  EXPECT_EQ(tree->ListIndex(), 1);
  EXPECT_EQ(tree->RowDepth(1), 0);
  // Held until after the save: the new unit has no stored id to look it up by before then.
  const std::shared_ptr<cCompanyUnit> location = window->CurCompanyUnit();

  // The current unit decides the parent of a new department, so the head is selected again; the
  // location just added is current until then.
  select(window, head);
  mMenu->choose(QStringLiteral("Neue Abteilung anlegen"));
  window->UnitTree()->AB_companyunits_AddButtonPressed();
  const std::shared_ptr<cCompanyUnit> department = window->CurCompanyUnit();
  ASSERT_TRUE(department);
  EXPECT_EQ(department->Bezeichnung(false), "neue Abteilung");
  EXPECT_EQ(tree->ListIndex(), rowOf(window, head) + 1) << "under its parent";
  EXPECT_EQ(tree->RowDepth(tree->ListIndex()), 1);
  EXPECT_EQ(window->TF_street()->text(), "Altweg 1") << "the parent's address";
  typeInto(window->TF_CompanyUnitBezeichnung(), QStringLiteral(" Lager"));
  EXPECT_EQ(tree->Cell(tree->ListIndex(), 0), "neue Abteilung Lager");
  // Made a location, it edits an address of its own; the head office keeps its own.
  window->cb_companyunits_type()->setFocus();
  window->cb_companyunits_type()->setEditText(QStringLiteral("Standort"));
  EXPECT_TRUE(window->TF_street()->isEnabled());
  // Only the street is replaced. The city is not touched, so Hamburg in the saved row shows that
  // the new address started as a copy of the parent's.
  clear(window->TF_street());
  typeInto(window->TF_street(), QStringLiteral("Neuweg 2"));
  leave(window);
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(QStringLiteral("select count(*) from companyunits where companies_id=%1"), id), "3");
  EXPECT_EQ(column(QStringLiteral("select h.street from companyunits u join hausadressen h on h.id=u.hausadressen_id "
                                  "where u.id=%1"),
                   head),
            "Altweg 1");
  // The id can be read only now, since the save is what inserts the department.
  const qint64 saved = department->Id().getAsInteger();
  EXPECT_EQ(column(QStringLiteral("select u.name || '|' || u.parent_id || '|' || h.street || '|' || h.city from "
                                  "companyunits u join hausadressen h on h.id=u.hausadressen_id where u.id=%1"),
                   saved),
            QStringLiteral("neue Abteilung Lager|%1|Neuweg 2|Hamburg").arg(head));
  // Different texts could also come from rewriting a shared row, so the reference itself has to
  // differ from the head's.
  EXPECT_NE(column(QStringLiteral("select hausadressen_id from companyunits where id=%1"), saved),
            QString::number(address));
  EXPECT_EQ(column(QStringLiteral("select name || '|' || type || '|' || parent_id from companyunits where id=%1"),
                   location->Id().getAsInteger()),
            "Zentrale|Hauptstandort|1");
}

TEST_F(winCompanyUnits, TheLastLocationStaysAndARemovalIsConfirmedWithWhatGoesWithIt)
{
  const qint64 id = company(QStringLiteral("Rest Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  const qint64 sub = unit(id, QStringLiteral("Innendienst"), QStringLiteral("Abteilung"), sales);
  // The job hangs on the sub-unit and not on Vertrieb, so the count in the confirmation has to go
  // through the whole branch.
  job(sub, QString());
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->LB_companyunits()->ListCount(), 3);

  // Nothing is selected for the first press, and the only location for the second. Departments do
  // not count as locations: three rows in the tree, yet Zentrale has to stay.
  window->UnitTree()->AB_companyunits_RemoveButtonPressed();
  select(window, head);
  window->UnitTree()->AB_companyunits_RemoveButtonPressed();
  EXPECT_EQ(messages(), (QStringList{"Bitte erst eine Abteilung zum Löschen auswählen.",
                                     "Dieser Standort kann nicht gelöscht werden, weil jede Firma mind. einen Standort "
                                     "haben muss."}))
    << "three rows, one location";

  select(window, sales);
  mUi->answerConfirm(Answer::Alternate);
  window->UnitTree()->AB_companyunits_RemoveButtonPressed();
  ASSERT_FALSE(mUi->confirmations().empty());
  EXPECT_EQ(mUi->confirmations().back().message, "Soll Abteilung Vertrieb gelöscht werden?");
  // One each: Innendienst below Vertrieb, and the job of Innendienst. Vertrieb itself is not
  // included in the count.
  EXPECT_EQ(mUi->confirmations().back().explanation,
            "Mit ihr werden 1 Untereinheit und 1 Job gelöscht, sobald die Firma gesichert wird.");
  EXPECT_TRUE(mUi->confirmations().back().destroys) << "Return keeps";
  EXPECT_EQ(window->LB_companyunits()->ListCount(), 3) << "declined";
  mUi->answerConfirm(Answer::Action);
  window->UnitTree()->AB_companyunits_RemoveButtonPressed();
  EXPECT_FALSE(window->CurCompanyUnit());
  // The removed unit leaves the tree at once, but its row and that of its sub-unit stay in the
  // database until the save, hence the count of 3 below.
  EXPECT_EQ(window->LB_companyunits()->getRowForModelId(cModelID(cTable("companyunits"), sales)), -1);
  EXPECT_EQ(column(QStringLiteral("select count(*) from companyunits where companies_id=%1"), id), "3")
    << "until the save";
  ASSERT_TRUE(window->Save());
  // Only Vertrieb was removed by hand; Innendienst has to go with it, which leaves a single name
  // to aggregate.
  EXPECT_EQ(column(QStringLiteral("select string_agg(name, ',') from companyunits where companies_id=%1"), id),
            "Zentrale");
}

TEST_F(winCompanyUnits, MovesAreWrittenAtOnceAndNoUnitGoesBelowItself)
{
  const qint64 id = company(QStringLiteral("Umzug Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  const qint64 sub = unit(id, QStringLiteral("Innendienst"), QStringLiteral("Abteilung"), sales);
  const qint64 store = unit(id, QStringLiteral("Lager"), QStringLiteral("Standort"));
  const QString parentOf = QStringLiteral("select parent_id from companyunits where id=%1");
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  cModelIDListbox* tree = window->LB_companyunits();
  CompanyUnitTree* units = window->UnitTree();

  // A drag started here, dropped on a row: asked after the drag, written at once.
  select(window, sales);
  QMimeData dragged;
  // DragRow() fills the data and marks the start of a drag from this tree. The handlers are called
  // in the order of a real drag: start, test of the target, drop, end.
  ASSERT_TRUE(units->DragRow(*tree, dragged, rowOf(window, sales)));
  EXPECT_EQ(dragged.text(), QStringLiteral("companyunits:%1").arg(sales));
  EXPECT_TRUE(units->evRejectsThisDragItem(*tree, dragged, rowOf(window, sub))) << "its own sub-unit";
  EXPECT_TRUE(units->evRejectsThisDragItem(*tree, dragged, rowOf(window, sales)));
  // Carries exactly the same text as the real drag, so the refusal must rest on something other
  // than the text.
  QMimeData foreign;
  foreign.setText(dragged.text());
  EXPECT_TRUE(units->evRejectsThisDragItem(*tree, foreign, rowOf(window, store))) << "text from elsewhere";
  // No mouse moves here, so the target row that dragging would leave behind is set by hand before
  // each drop.
  tree->mLastDraggedOverRow = rowOf(window, store);
  // The drop counts as handled although nothing is moved. Events are processed afterwards, so that
  // a question put off until later would show up in the check.
  EXPECT_TRUE(units->evDropHandled(*tree, foreign, Qt::MoveAction));
  QCoreApplication::processEvents();
  EXPECT_TRUE(mUi->confirmations().empty()) << "nothing asked for text from elsewhere";
  tree->mLastDraggedOverRow = rowOf(window, store);
  mUi->answerConfirm(Answer::Action);
  EXPECT_TRUE(units->evDropHandled(*tree, dragged, Qt::MoveAction));
  EXPECT_TRUE(mUi->confirmations().empty()) << "not within the drag";
  // The question is due only after the end of the drag, and through the event queue: both this
  // call and processEvents() are needed before it can be counted.
  units->evDragEnded(*tree);
  QCoreApplication::processEvents();
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations()[0].message, "Soll Abteilung Vertrieb Standort Lager zugeteilt werden?");
  EXPECT_EQ(column(parentOf, sales), QString::number(store));
  EXPECT_EQ(window->CurCompanyUnit()->Id().getAsInteger(), sales);
  EXPECT_EQ(tree->RowDepth(rowOf(window, sales)), 1);
  EXPECT_EQ(rowOf(window, sub), rowOf(window, sales) + 1) << "its sub-unit goes with it";

  // Onto its own sub-unit: refused, nothing written.
  units->DropUnitOnUnit(cModelID(cTable("companyunits"), sales), cModelID(cTable("companyunits"), sub));
  EXPECT_EQ(messages().back(), "Die Einheit „Vertrieb“ kann keiner ihrer eigenen Untereinheiten zugeteilt werden.");
  EXPECT_EQ(column(parentOf, sub), QString::number(sales));
  EXPECT_EQ(column(parentOf, sales), QString::number(store));

  // "Als Standort führen" of a stored unit writes the parent at once and only that.
  TestDatabase::instance().exec(QStringLiteral("update companyunits set name='Anderswo' where id=%1").arg(sub));
  units->MakeLocation(std::dynamic_pointer_cast<cCompanyUnit>(
    window->Company()->CompanyUnits(true)->getModelForModelId(cModelID(cTable("companyunits"), sub))));
  EXPECT_EQ(column(parentOf, sub), "1");
  EXPECT_EQ(column(QStringLiteral("select name from companyunits where id=%1"), sub), "Anderswo");
  EXPECT_EQ(tree->RowDepth(rowOf(window, sub)), 0);

  // An unsaved department asks to be saved first, and goes in at the top at once.
  select(window, head);
  mMenu->choose(QStringLiteral("Neue Abteilung anlegen"));
  units->AB_companyunits_AddButtonPressed();
  const std::shared_ptr<cCompanyUnit> fresh = window->CurCompanyUnit();
  // Declining must leave the department unsaved; the same call is then repeated with consent.
  mUi->answerConfirm(Answer::Alternate);
  units->MakeLocation(fresh);
  EXPECT_TRUE(fresh->IsNew()) << "declined";
  mUi->answerConfirm(Answer::Action);
  units->MakeLocation(fresh);
  EXPECT_EQ(mUi->confirmations().back().message, "neue Abteilung muss zuerst gesichert werden.");
  ASSERT_FALSE(fresh->IsNew());
  EXPECT_EQ(column(parentOf, fresh->Id().getAsInteger()), "1");
  // The unit was stored outside the window's save, so it has to leave the list of new models, or
  // the next save would insert it again.
  EXPECT_FALSE(window->UnitOfWork()->NewModels().IsModelInMe(fresh)) << "the save does not insert it twice";
  // Looked up by the id it got from being stored, so the row must have changed over from the
  // unsaved unit's key.
  EXPECT_GE(rowOf(window, fresh->Id().getAsInteger()), 0);
}

// Another client adds, moves and renames units: the open window shows them, and what its user
// typed stays.
TEST_F(winCompanyUnits, AnotherClientsChangesShowAndNothingTypedIsLost)
{
  const qint64 id = company(QStringLiteral("Zwei Test AG"));
  const qint64 head = unit(id, QStringLiteral("Zentrale"), QStringLiteral("Hauptstandort"));
  const qint64 sales = unit(id, QStringLiteral("Vertrieb"), QStringLiteral("Abteilung"), head);
  winCompany* window = open(cCompany::kTableName(), id);
  ASSERT_TRUE(window);
  select(window, head);
  // Typed but not saved, and it must survive the refresh. The new department created next is the
  // second piece of unsaved work.
  typeInto(window->TF_CompanyUnitBezeichnung(), QStringLiteral(" Nord"));
  mMenu->choose(QStringLiteral("Neue Abteilung anlegen"));
  window->UnitTree()->AB_companyunits_AddButtonPressed();
  const std::shared_ptr<cCompanyUnit> fresh = window->CurCompanyUnit();

  const qint64 added = unit(id, QStringLiteral("Lager"), QStringLiteral("Standort"));
  // Renamed and moved in one statement, so the refresh has to take over both the new name and a
  // new parent that the window does not know yet either.
  TestDatabase::instance().exec(
    QStringLiteral("update companyunits set name='Verkauf', parent_id=%1 where id=%2").arg(added).arg(sales));
  window->UnitTree()->RefreshFromServer();
  cModelIDListbox* tree = window->LB_companyunits();
  EXPECT_EQ(tree->Cell(rowOf(window, head), 0), "Zentrale Nord") << "typed here";
  EXPECT_EQ(tree->Cell(rowOf(window, sales), 0), "Verkauf");
  EXPECT_EQ(tree->RowDepth(rowOf(window, sales)), 1);
  EXPECT_EQ(rowOf(window, sales), rowOf(window, added) + 1);
  // The department is not stored, so rowOf(), which works with a database id, cannot find it; its
  // own model id is used instead.
  ASSERT_GE(tree->getRowForModelId(fresh->ModelId(true)), 0) << "the unsaved department stays";
  EXPECT_EQ(window->CurCompanyUnit(), fresh);
  select(window, added);
  ASSERT_TRUE(window->CurCompanyUnit());
  EXPECT_EQ(window->TF_CompanyUnitBezeichnung()->text(), "Lager");
  // The save has to write the typed name without putting the old Vertrieb back over the other
  // client's Verkauf.
  ASSERT_TRUE(window->Save());
  EXPECT_EQ(column(QStringLiteral("select name from companyunits where id=%1"), head), "Zentrale Nord");
  EXPECT_EQ(column(QStringLiteral("select name from companyunits where id=%1"), sales), "Verkauf");
  // Zentrale, Verkauf, the other client's Lager and the new department make four.
  EXPECT_EQ(column(QStringLiteral("select count(*) from companyunits where companies_id=%1"), id), "4");
}
