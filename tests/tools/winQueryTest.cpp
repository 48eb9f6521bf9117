// The query editor in real widgets: its size with its rows, the value controls of the fields, the
// messages of values that do not read, the ways to close it, and the opener's side.
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"

#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/gui/QueryEditorOpener.h"
#include "tools/gui/cComparatorPopup.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// An empty string gives the default selection and is not handed to the parsing constructor. The
// tests use it for an editor opened from an empty list.
cModelIDSelection selection(const QString& initString)
{
  return initString.isEmpty() ? cModelIDSelection() : cModelIDSelection(initString);
}

class winQueryTest : public ::testing::Test
{
protected:
  // A shown, active editor of the kind.
  std::unique_ptr<winQuery> open(const QString& kind = QStringLiteral("personen"), const QString& ids = QString())
  {
    // InitSearch comes before show, so the window appears with its rows and options already set
    // for the kind. The window is then made active because QApplication::focusWidget() reports a
    // widget only in the active window, and the focus and Tab checks rely on that.
    auto window = std::make_unique<winQuery>(selection(ids));
    window->InitSearch(kind, QString());
    window->show();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    return window;
  }
  // The text must match an entry exactly, letter case included. A missing entry fails the test,
  // but the ASSERT leaves only this helper: the caller goes on with the popup unchanged, so look
  // at the first failure reported.
  static void choose(QComboBox* popup, const QString& text)
  {
    const int index = popup->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    popup->setCurrentIndex(index);
  }

  // The order of these two members matters: the second is initialised from the first, and members
  // are built from top to bottom. The tests read the messages from mUi instead of meeting a real
  // message box.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST_F(winQueryTest, GrowsAndShrinksWithItsRowsAndKeepsWhatAHiddenRowHeld)
{
  auto w = open();
  EXPECT_EQ(w->windowTitle(), "Suche");
  // Each further row adds 30 to the height: 134 for one row, 164 for two, 134 + 4 * 30 = 254 for
  // five. The width goes from 508 to 595 with the second row, when the first and/or popup shows,
  // and then stays.
  EXPECT_EQ(w->size(), QSize(508, 134));
  EXPECT_EQ(w->row(0).PU_Field->currentText(), "Ort");
  EXPECT_TRUE(w->PBQuery->isEnabled());
  EXPECT_FALSE(w->BB_Less->isEnabled());
  EXPECT_FALSE(w->cbQueryInSelection->isEnabled()) << "opened from an empty list";
  EXPECT_FALSE(w->cb_PreserveOldResult->isEnabled());
  EXPECT_TRUE(w->ST_NumOfHits->text().isEmpty());
  EXPECT_EQ(QApplication::focusWidget(), w->row(0).TF_Value);
  // Kept to show that the search button moves down by the height of one row.
  const int searchTop = w->PBQuery->y();

  w->BB_More->click();
  EXPECT_EQ(w->size(), QSize(595, 164));
  EXPECT_EQ(w->row(1).PU_Field->currentText(), "Geändert von");
  EXPECT_TRUE(w->row(1).PU_Field->isVisible());
  EXPECT_TRUE(w->row(1).PU_Comparator->isVisible());
  EXPECT_TRUE(w->row(1).TF_Value->isVisible());
  EXPECT_FALSE(w->row(1).PU_Value->isVisible());
  EXPECT_EQ(w->row(1).PU_Field->y() - w->row(0).PU_Field->y(), 30);
  EXPECT_TRUE(w->row(0).PU_AndOr->isVisible());
  EXPECT_EQ(w->row(0).PU_AndOr->currentText(), "und");
  EXPECT_FALSE(w->row(1).PU_AndOr->isVisible());
  EXPECT_EQ(w->PBQuery->y() - searchTop, 30);
  EXPECT_TRUE(w->BB_Less->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), w->row(0).TF_Value) << "adding a row leaves the focus";

  // Row 1 gets a value and row 0 an "oder" before the row is taken away, so that there is
  // something to lose. Both must be there again when the row comes back.
  QTest::keyClicks(w->row(1).TF_Value, QStringLiteral("Muster"));
  choose(w->row(0).PU_AndOr, QStringLiteral("oder"));
  // Counted before the row is hidden. The same count after it shows again proves that the controls
  // were reused and not built a second time.
  const int children = int(w->findChildren<QWidget*>().size());
  w->BB_Less->click();
  EXPECT_EQ(w->size(), QSize(508, 134));
  EXPECT_FALSE(w->row(0).PU_AndOr->isVisible());
  EXPECT_FALSE(w->row(1).PU_Field->isVisible());
  EXPECT_FALSE(w->BB_Less->isEnabled());

  w->BB_More->click();
  EXPECT_EQ(int(w->findChildren<QWidget*>().size()), children) << "a row's controls are made once";
  EXPECT_EQ(w->row(1).TF_Value->text(), "Muster");
  EXPECT_EQ(w->row(0).PU_AndOr->currentText(), "oder");
  EXPECT_EQ(w->row(1).PU_Field->currentText(), "Geändert von");

  // Five rows: 254 high; the and/or popups of all but the last row show.
  for (int i = 0; i < 3; ++i)
    w->BB_More->click();
  EXPECT_EQ(w->size(), QSize(595, 254));
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(w->row(i).PU_AndOr->isVisible()) << i;
  EXPECT_FALSE(w->row(4).PU_AndOr->isVisible());
  // From the keyboard too.
  QTest::keyClick(w->row(0).TF_Value, Qt::Key_Minus, Qt::ControlModifier);
  // mMaxLine is the index of the last shown row, counted from 0: five rows give 4, and one fewer
  // gives 3.
  EXPECT_EQ(w->mMaxLine, 3);
  QTest::keyClick(w->row(0).TF_Value, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(w->mMaxLine, 4);
}

// Tab walks the rows in their order, then the options and "Suchen".
TEST_F(winQueryTest, TabWalksRowsThenOptions)
{
  // The list is opened with a selection because the two selection boxes are disabled without one,
  // and Tab passes over disabled widgets. The second row added next brings in the and/or popup and
  // enables BB_Less for the same reason.
  auto w = open(QStringLiteral("personen"), QStringLiteral("personen;1"));
  QTest::keyClick(w->row(0).TF_Value, Qt::Key_Plus, Qt::ControlModifier);
  w->row(0).PU_Field->setFocus(Qt::TabFocusReason);
  QStringList walked;
  // The name is noted before Tab is pressed, so the widget that the walk starts from is the first
  // of the 14 names. The focus widget is asked for anew at each step because the key has to go to
  // whichever control holds the focus by then.
  for (int i = 0; i < 14; ++i) {
    walked << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(walked.join(QLatin1Char(' ')).toStdString(),
            "PU_Field(0) PU_Comparator(0) TF_Value(0) PU_AndOr(0) PU_Field(1) PU_Comparator(1) "
            "TF_Value(1) cb_SaveAsSearchList cb_PreserveOldResult cbQueryInSelection BB_More BB_Less "
            "cb_FindPersonen cb_FindCompanies");
  // Return runs the search from a value field.
  w->row(1).TF_Value->setText(QStringLiteral("x"));
  QTest::keyClick(w->row(1).TF_Value, Qt::Key_Return);
  // The flag stays true until a search has been accepted, so false here shows that Return did the
  // work of the search button.
  EXPECT_FALSE(w->mIsCancelled);
}

// The comparator popup's whole vocabulary: every kind, named in any letter case, gives its
// labels in order, and each entry's fragment comes back exactly, its blanks included. A kind
// that matches no name leaves the popup empty, and so does a popup that was never set up.
TEST_F(winQueryTest, TheComparatorPopupKnowsEveryKindOfItsVocabulary)
{
  // The kinds are spelled in differing letter case on purpose. The fragments keep their
  // placeholders, Q_VALUE or Q_DATEVALUE, because the popup knows only the comparison and not the
  // value. A leading blank, as in " IN (Q_VALUE)", is part of the fragment and is compared too.
  const struct
  {
    const char* kind;
    std::vector<std::pair<QString, QString>> entries;
  } kinds[] = {
    {"StringFull",
     {{"beginnt mit", "iLIKE 'Q_VALUE%'"},
      {"enthält", "iLIKE '%Q_VALUE%'"},
      {"ist gleich", "iLIKE 'Q_VALUE'"},
      {"endet mit", "iLIKE '%Q_VALUE'"},
      {"beginnt nicht mit", "NOT iLIKE 'Q_VALUE%'"},
      {"enthält nicht", "NOT iLIKE '%Q_VALUE%'"},
      {"endet nicht mit", "NOT iLIKE '%Q_VALUE'"},
      {"ist nicht gleich", "NOT iLIKE 'Q_VALUE'"},
      {"fehlt", "IS NULL"},
      {"ist vorhanden", "IS NOT NULL"}}},
    {"Equals Only", {{"ist gleich", "=Q_VALUE"}}},
    {"StringEquals only", {{"ist gleich", "='Q_VALUE'"}}},
    {"equalsnotequals", {{"ist gleich", " IN (Q_VALUE)"}, {"ist nicht gleich", " NOT IN (Q_VALUE)"}}},
    {"date in year", {{"im Monat", "= Q_VALUE"}}},
    {"TrueOrFalse", {{"ja", "=1"}, {"nein", "=0"}}},
    {"TRUEORFALSEORIGNORE", {{"ja", "=1"}, {"nein", "=0"}, {"egal", " in (1,0)"}}},
    {"Numbers Full",
     {{"ist größer als", ">Q_VALUE"},
      {"ist größer oder gleich", ">=Q_VALUE"},
      {"ist gleich", "=Q_VALUE"},
      {"ist kleiner als", "<Q_VALUE"},
      {"ist kleiner oder gleich", "<=Q_VALUE"}}},
    {"Date Full",
     {{"am", "='Q_DATEVALUE'"},
      {"nach dem", ">'Q_DATEVALUE'"},
      {"vor dem", "<'Q_DATEVALUE'"},
      {"fehlt", "IS NULL"},
      {"ist vorhanden", "IS NOT NULL"}}},
    {"time full",
     {{"um", "='Q_VALUE'"},
      {"nach", ">'Q_VALUE'"},
      {"vor", "<'Q_VALUE'"},
      {"fehlt", "IS NULL"},
      {"ist vorhanden", "IS NOT NULL"}}},
    {"contains only", {{"enthält", "iLIKE '%Q_VALUE%'"}}},
    {"is one of", {{"ist eines von", "in (Q_VALUE)"}}},
    {"Is Or Is Sub", {{"ist", "iLIKE '%Q_VALUE%'"}}},
  };
  cComparatorPopup popup;
  int changes = 0;
  // The counter is set back for each kind, so the check after init sees only what that init
  // raised. Filling the list must give one change, not one per entry.
  QObject::connect(&popup, &cPopup::evChange, [&] { ++changes; });
  EXPECT_EQ(popup.getSQL(), "") << "never set up";
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    changes = 0;
    popup.init(QString::fromUtf8(k.kind));
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_EQ(changes, 1) << "the first entry is selected as the user would";
    ASSERT_EQ(popup.count(), int(k.entries.size()));
    for (int i = 0; i < popup.count(); ++i) {
      popup.setCurrentIndex(i);
      EXPECT_EQ(popup.currentText(), k.entries[size_t(i)].first);
      EXPECT_EQ(popup.getSQL(), k.entries[size_t(i)].second);
    }
  }
  // This covers the loop and also the getSQL call before it: a popup without a kind answers with
  // an empty string and stays silent.
  EXPECT_TRUE(mUi->messages().empty());

  // An unknown kind: nothing to choose and no fragment; the developer hears of both with Shift
  // held, but nothing of a popup that was never set up.
  mUi->setKeyboardModifiers(Qt::ShiftModifier);
  EXPECT_EQ(cComparatorPopup().getSQL(), "");
  // "Numbers" is only the beginning of "Numbers Full". The kind has to match as a whole, so this
  // one counts as unknown.
  popup.init(QStringLiteral("Numbers"));
  EXPECT_EQ(popup.count(), 0);
  EXPECT_EQ(popup.currentIndex(), -1);
  EXPECT_EQ(popup.getSQL(), "");
  mUi->setKeyboardModifiers(Qt::NoModifier);
  // Two messages are expected, one from init and one from getSQL on the empty list. The popup that
  // was never set up was asked with Shift held as well, and a message from it would make three.
  ASSERT_EQ(mUi->messages().size(), 2u);
  EXPECT_EQ(mUi->messages()[0].message, "This looks like a bug in method cComparatorPopUp::init : bad parameter");
  EXPECT_EQ(mUi->messages()[1].message, "This looks like a bug in method cArray::get:Ungültigter Zugriff");
}

TEST_F(winQueryTest, EachFieldShowsItsValueControl)
{
  auto w = open();
  // The reference is read again after further rows have been added, so the test counts on row 0
  // staying in its place.
  const winQuery::Row& r = w->row(0);
  choose(r.PU_Field, QStringLiteral("hat Geburtstag"));
  EXPECT_EQ(r.PU_Comparator->currentText(), "im Monat");
  EXPECT_TRUE(r.PU_Value->isVisible());
  EXPECT_FALSE(r.TF_Value->isVisible());
  EXPECT_EQ(r.PU_Value->count(), 12);
  // The popup shows month names, but the value handed on is the month's number, counted from 1:
  // the first entry gives "1" and "Juli" gives "7".
  EXPECT_EQ(w->getEnteredValue(0), "1");
  choose(r.PU_Value, QStringLiteral("Juli"));
  EXPECT_EQ(w->getEnteredValue(0), "7");

  choose(r.PU_Field, QStringLiteral("Nachname"));
  EXPECT_EQ(r.PU_Comparator->count(), 10);
  EXPECT_TRUE(r.TF_Value->isVisible());
  EXPECT_FALSE(r.PU_Value->isVisible());
  // "fehlt" stands for IS NULL and needs no value, so the text field goes away and the entered
  // value reads as empty. A comparator that does need one brings the field back.
  choose(r.PU_Comparator, QStringLiteral("fehlt"));
  EXPECT_FALSE(r.TF_Value->isVisible());
  EXPECT_EQ(w->getEnteredValue(0), "");
  choose(r.PU_Comparator, QStringLiteral("enthält"));
  EXPECT_TRUE(r.TF_Value->isVisible());

  choose(r.PU_Field, QStringLiteral("hat youtube-Adresse"));
  // This field is a complete condition by itself, so neither a comparator nor a value control is
  // offered.
  EXPECT_FALSE(r.PU_Comparator->isVisible());
  EXPECT_FALSE(r.TF_Value->isVisible());
  EXPECT_FALSE(r.PU_Value->isVisible());

  // The place fields offer only what the persons' server functions do.
  choose(r.PU_Field, QStringLiteral("PLZ"));
  EXPECT_EQ(r.PU_Comparator->count(), 1);
  w->BB_More->click();
  // Row 1 gets a place field and is then hidden, so that the change of kind below happens while it
  // is out of sight.
  choose(w->row(1).PU_Field, QStringLiteral("Land"));
  w->BB_Less->click();
  // Companies are ticked before persons are unticked, so there is no moment without a kind to
  // search for.
  w->cb_FindCompanies->setChecked(true);
  w->cb_FindPersonen->setChecked(false);
  // With persons ticked the same field offered one comparator. Searching companies alone it offers
  // ten, so the list depends on the ticked kinds as well as on the field.
  EXPECT_EQ(r.PU_Comparator->count(), 10);
  EXPECT_FALSE(w->row(1).TF_Value->isVisible()) << "a hidden row stays hidden";
  w->BB_More->click();
  EXPECT_EQ(w->row(1).PU_Comparator->count(), 10) << "and is set up when it shows again";

  // A field named to InitSearch (in any case) is set up in row 0; "companies" finds companies.
  winQuery named{cModelIDSelection()};
  // This window is never shown, so the checks on it ask for texts and ticks and not for
  // visibility.
  named.InitSearch(QStringLiteral("Companies"), QStringLiteral("hat geburtstag"));
  EXPECT_EQ(named.row(0).PU_Field->currentText(), "hat Geburtstag");
  EXPECT_EQ(named.row(0).PU_Comparator->currentText(), "im Monat");
  EXPECT_FALSE(named.cb_FindPersonen->isChecked());
  EXPECT_TRUE(named.cb_FindCompanies->isChecked());

  auto clippings = open(QStringLiteral("clippings"));
  EXPECT_EQ(clippings->row(0).PU_Field->currentText(), "Kunde");
  EXPECT_FALSE(clippings->cb_FindPersonen->isVisible());
  EXPECT_FALSE(clippings->cb_SaveAsSearchList->isVisible());
  // "Kategorie" is chosen, left and chosen again to fill its value popup twice. It must still hold
  // three entries, where a refill without clearing would leave six.
  choose(clippings->row(0).PU_Field, QStringLiteral("Kategorie"));
  choose(clippings->row(0).PU_Field, QStringLiteral("Kunde"));
  choose(clippings->row(0).PU_Field, QStringLiteral("Kategorie"));
  EXPECT_EQ(clippings->row(0).PU_Value->count(), 3);
  // Here the value is the entry's own text, unlike the months, which hand on a number.
  EXPECT_EQ(clippings->getEnteredValue(0), "Print");
}

TEST_F(winQueryTest, AValueThatDoesNotReadIsToldAndKeepsTheWindow)
{
  auto w = open();
  choose(w->row(0).PU_Field, QStringLiteral("Angelegt-Datum"));
  choose(w->row(0).PU_Comparator, QStringLiteral("nach dem"));
  // The text has the form of a date, but February has no 31st day, so checking the pattern alone
  // would let it through.
  w->row(0).TF_Value->setText(QStringLiteral("31.02.2020"));
  w->PBQuery->click();
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "31.02.2020: Ungültige Datumsangabe");
  EXPECT_TRUE(w->isVisible());
  // A refused value leaves the flag as it was, so closing the window now would still count as
  // cancelling.
  EXPECT_TRUE(w->mIsCancelled);

  w->BB_More->click();
  choose(w->row(1).PU_Field, QStringLiteral("Angelegt-Zeit"));
  w->row(1).TF_Value->setText(QStringLiteral("25:10"));
  // The date is corrected in the same step, so the only value left that does not read is the time
  // in row 1. The total of two messages then shows that this click told of one fault.
  w->row(0).TF_Value->setText(QStringLiteral("01.02.2020"));
  w->PBQuery->click();
  ASSERT_EQ(mUi->messages().size(), 2u);
  EXPECT_EQ(mUi->messages()[1].message, "25:10: Ungültige Zeitangabe");
  EXPECT_TRUE(w->isVisible());

  // A single-digit hour is accepted. The values reach the query in a fixed form: "9:30" becomes
  // "09:30:00", and "01.02.2020", read with the day first, becomes "2020-02-01".
  w->row(1).TF_Value->setText(QStringLiteral("9:30"));
  w->PBQuery->click();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(w->mIsCancelled);
  const cQueryEditorQuery query = w->QueryEditorQuery();
  ASSERT_TRUE(query.HasPersonenQuery());
  // Only the ticked kind gets a search. Persons alone were ticked, so there is no companies query.
  EXPECT_FALSE(query.HasCompaniesQuery());
  EXPECT_EQ(query.PersonenSearch()->Rows()[0].value, "2020-02-01");
  EXPECT_EQ(query.PersonenSearch()->Rows()[1].value, "09:30:00");
}

TEST_F(winQueryTest, EveryWayOfClosingLeavesItCancelled)
{
  // Each way gets a fresh window, because the one before it has been closed by then.
  const std::function<void(winQuery&)> ways[] = {
    [](winQuery& w) { QTest::keyClick(w.row(0).TF_Value, Qt::Key_Escape); },
    [](winQuery& w) { QTest::keyClick(w.row(0).TF_Value, Qt::Key_W, Qt::ControlModifier); },
    [](winQuery& w) { w.close(); },
    [](winQuery& w) { w.PB_close->click(); },
  };
  for (const auto& way : ways) {
    auto w = open();
    // The same key closes the window with Ctrl held, so the letter alone must still reach the text
    // field. It also means that something has been entered, and closing must leave the search
    // cancelled all the same.
    QTest::keyClicks(w->row(0).TF_Value, QStringLiteral("w"));
    EXPECT_TRUE(w->isVisible()) << "a plain w is typed";
    EXPECT_EQ(w->row(0).TF_Value->text(), "w");
    way(*w);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->mIsCancelled);
  }
}

TEST_F(winQueryTest, OptionBoxesExcludeEachOtherAndTheSearchNeedsAKind)
{
  // The string holds one group per kind: "#" separates the groups, ";" ends the kind's name and
  // "," separates the ids. Here that is jobs 7 and 9, and person 12.
  auto w = open(QStringLiteral("personen"), QStringLiteral("jobs;7,9#personen;12"));
  EXPECT_TRUE(w->cbQueryInSelection->isEnabled());
  w->cbQueryInSelection->setChecked(true);
  // The two boxes lock each other in both directions: ticking one disables the other, and
  // unticking it enables the other again.
  EXPECT_FALSE(w->cb_PreserveOldResult->isEnabled());
  w->cbQueryInSelection->setChecked(false);
  EXPECT_TRUE(w->cb_PreserveOldResult->isEnabled());
  w->cb_PreserveOldResult->setChecked(true);
  EXPECT_TRUE(w->mKeepSelection);
  EXPECT_FALSE(w->cbQueryInSelection->isEnabled());
  w->cb_PreserveOldResult->setChecked(false);
  EXPECT_TRUE(w->cbQueryInSelection->isEnabled());

  w->cb_FindPersonen->setChecked(false);
  // With neither persons nor companies ticked there is nothing to search, so the button is
  // disabled. One of the two is enough to enable it again.
  EXPECT_FALSE(w->PBQuery->isEnabled());
  w->cb_FindCompanies->setChecked(true);
  EXPECT_TRUE(w->PBQuery->isEnabled());

  // "In der Auswahl suchen" with "oder" rows: the rows in parentheses, then the restriction.
  w->cb_FindPersonen->setChecked(true);
  w->cbQueryInSelection->setChecked(true);
  choose(w->row(0).PU_Field, QStringLiteral("Nachname"));
  // The quote in the name has to be doubled inside the SQL string. The comparator is left at its
  // first entry, "beginnt mit", so the value ends up as E'O''Brien%'.
  w->row(0).TF_Value->setText(QStringLiteral("O'Brien"));
  w->BB_More->click();
  choose(w->row(0).PU_AndOr, QStringLiteral("oder"));
  choose(w->row(1).PU_Field, QStringLiteral("Vorname"));
  w->row(1).TF_Value->setText(QStringLiteral("Sean"));
  ASSERT_TRUE(w->ExecuteQuery());
  const cQueryEditorQuery query = w->QueryEditorQuery();
  // AND binds tighter than OR in SQL. Without the parentheses around both rows the restriction
  // would apply to the second row only, and every O'Brien outside the selection would be found
  // too. The selected jobs lead to persons through a subselect on the jobs table, while the
  // selected person is matched by its own id.
  EXPECT_EQ(query.PersonenQueryString(),
            "Select p_Qeditor.id from vw_personen_masked p_Qeditor where ((f_lowerutf8(p_Qeditor.nachname) iLIKE "
            "E'O''Brien%')or (f_lowerutf8(p_Qeditor.vorname) iLIKE E'Sean%')) AND (p_Qeditor.id in (Select personen_id "
            "from jobs where id in (7,9)) or p_Qeditor.id in (Select id from personen where id in (12)))");
  // The selection holds nothing that leads to a company. The restriction is still written, with -1
  // as its only id, because leaving it out would search all companies instead.
  EXPECT_TRUE(query.CompaniesQueryString().endsWith(" AND (cu_Qeditor.id in (-1))"));
}

TEST_F(winQueryTest, DepartmentRowsKeepTheirOwnPicks)
{
  auto w = open();
  QList<QueryPick> picks = {{{5, 6}, {"Politik", "Kultur"}}, {{9}, {"Sport"}}};
  std::vector<QueryFields::ValueKind> asked;
  w->setPicker([&](QWidget*, QueryFields::ValueKind kind) -> std::optional<QueryPick> {
    asked.push_back(kind);
    return picks.takeFirst();
  });
  choose(w->row(0).PU_Field, QStringLiteral("Ressort"));
  EXPECT_EQ(w->row(0).PU_Comparator->currentText(), "ist eines von");
  // The names come from the picker alone. Typed text would have no ids behind it.
  EXPECT_TRUE(w->row(0).TF_Value->isReadOnly());
  EXPECT_TRUE(asked.empty()) << "the picker opens on request only";

  // A row without a pick is refused.
  w->PBQuery->click();
  // The message counts rows from 1 for the user, so row(0) is called "Zeile 1".
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Bitte wählen Sie in Zeile 1 mindestens ein Ressort aus.");
  EXPECT_TRUE(w->isVisible());

  w->row(0).TF_Value->setFocus();
  // Space is free to open the picker because a read-only field takes no typed text. Row 1 further
  // down takes the direct way through PickForRow, so both ways are covered.
  QTest::keyClick(w->row(0).TF_Value, Qt::Key_Space);
  EXPECT_EQ(w->row(0).TF_Value->text(), "Politik,Kultur");
  w->BB_More->click();
  choose(w->row(1).PU_Field, QStringLiteral("Ressort"));
  w->PickForRow(1);
  EXPECT_EQ(w->row(1).TF_Value->text(), "Sport");
  EXPECT_EQ(asked, (std::vector<QueryFields::ValueKind>{QueryFields::ValueKind::Departments,
                                                        QueryFields::ValueKind::Departments}));
  ASSERT_TRUE(w->ExecuteQuery());
  const auto& rows = w->QueryEditorQuery().PersonenSearch()->Rows();
  // Both rows use the same field, yet each keeps the ids of its own pick: 5 and 6 in the first, 9
  // in the second. The ids do the searching, and the names are carried along as the text to show.
  EXPECT_EQ(rows[0].ids, (QList<qint64>{5, 6}));
  EXPECT_EQ(rows[1].ids, (QList<qint64>{9}));
  EXPECT_EQ(rows[0].names, "Politik,Kultur");
}

TEST_F(winQueryTest, TheHitCountFollowsTheRows)
{
  auto w = open();
  std::vector<QString> counted;
  // The counter stands in for the database and gives a fixed number. It notes the value of the
  // first row, which shows what state of the editor was counted.
  w->setHitCounter([&](const cQueryEditorQuery& q) -> std::optional<qint64> {
    counted.push_back(q.PersonenSearch()->Rows()[0].value);
    return 1234;
  });
  choose(w->row(0).PU_Field, QStringLiteral("Nachname"));
  QTest::keyClicks(w->row(0).TF_Value, QStringLiteral("Mei"));
  // The count arrives through the event loop and not during the typing, so the test has to wait
  // until the label is filled.
  EXPECT_TRUE(ProcessEventsUntil([&] { return !w->ST_NumOfHits->text().isEmpty(); }));
  EXPECT_EQ(w->ST_NumOfHits->text(), QLocale().toString(1234) + QStringLiteral(" Treffer"));
  // Only the last count is compared. Whether "M" or "Me" was counted on the way depends on timing,
  // but the final count must belong to the full text.
  EXPECT_EQ(counted.back(), "Mei");
  UncutText::expectUncut(w.get(), QStringLiteral("winQuery-hits"));
}

TEST_F(winQueryTest, TextsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    // The font is set before the window is built, so its controls are laid out with that size.
    UncutText::ScopedFontSize font(percent);
    auto w = open(QStringLiteral("personen"), QStringLiteral("personen;1"));
    w->BB_More->click();
    // Long entries are chosen here because the popups have to show the chosen text without cutting
    // it. The second row adds the month popup and the and/or popup to the check.
    choose(w->row(0).PU_Field, QStringLiteral("letzter Kontakt (Bezeichnung)"));
    choose(w->row(0).PU_Comparator, QStringLiteral("beginnt nicht mit"));
    choose(w->row(1).PU_Field, QStringLiteral("hat Geburtstag"));
    choose(w->row(1).PU_Value, QStringLiteral("September"));
    EXPECT_EQ(w->size(), QSize(w->size().width(), w->height()));
    UncutText::expectUncut(w.get(), QStringLiteral("winQuery"));
    // The clippings editor is checked separately because it shows other fields and hides some of
    // the options.
    auto clippings = open(QStringLiteral("clippings"));
    UncutText::expectUncut(clippings.get(), QStringLiteral("winQuery-clippings"));
  }
}

namespace {

// Plays the list that opens the editor. It keeps every result it is given, so a test can tell a
// cancelled search, which leaves the vector empty, from a confirmed one.
struct FakeOpener : IF_QueryEditorOpener
{
  QString kind;
  cModelIDSelection ids;
  std::vector<QueryEditorResult> results;
  QString QueryEditorKind() const override { return kind; }
  cModelIDSelection QueryEditorSelection() const override { return ids; }
  void ApplyQueryEditorResult(const QueryEditorResult& result) override { results.push_back(result); }
};

}  // namespace

TEST_F(winQueryTest, TheOpenerGetsAConfirmedSearchOnly)
{
  FakeOpener opener;
  // The kind is still empty, which means that this list has no editor. The user gets a message and
  // no dialog opens, so no answer has to be prepared for it.
  QueryEditorOpener::Open(opener, nullptr);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Der Sucheditor steht hier nicht zur Verfügung.");

  opener.kind = QStringLiteral("personen");
  opener.ids = cModelIDSelection(QStringLiteral("personen;3"));
  // The answer must be in place before Open is called: the dialog is modal, and Open returns only
  // after it has been closed. An ASSERT inside the function leaves that function only and not the
  // test.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* w = qobject_cast<winQuery*>(dialog);
    ASSERT_NE(w, nullptr);
    w->close();
  });
  QueryEditorOpener::Open(opener, nullptr);
  EXPECT_TRUE(opener.results.empty());

  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* w = qobject_cast<winQuery*>(dialog);
    ASSERT_NE(w, nullptr);
    w->cb_PreserveOldResult->setChecked(true);
    w->cb_SaveAsSearchList->setChecked(true);
    // Only the value is set. The field stays at the first one offered, and the check for "Ort"
    // below relies on that.
    w->row(0).TF_Value->setText(QStringLiteral("Köln"));
    QTest::keyClick(w->row(0).TF_Value, Qt::Key_Return);
  });
  QueryEditorOpener::Open(opener, nullptr);
  // A single result after two dialogs shows that the closed one handed over nothing.
  ASSERT_EQ(opener.results.size(), 1u);
  const QueryEditorResult& result = opener.results[0];
  EXPECT_TRUE(result.saveAsSearchList);
  EXPECT_TRUE(result.keepSelection);
  ASSERT_TRUE(result.query->HasPersonenQuery());
  // The result offers only the interface, while the rows and the selection mode belong to the
  // concrete class. A cast to a reference throws on a different type, so the test fails there and
  // does not go on with a null pointer.
  const auto& query = dynamic_cast<const cQueryEditorQuery&>(*result.query);
  // The ticked box arrives twice, as keepSelection in the result and as the mode inside the query
  // itself, and the two must agree.
  EXPECT_EQ(query.PersonenSearch()->Selection(), cQuerySearch::SelectionMode::Keep);
  EXPECT_EQ(query.PersonenSearch()->Rows()[0].field, "Ort");
  // What a search-based list keeps reads back through the layers below the editor.
  QueryEditorOpener::Install();
  // The query is written to its text form and read back through the static function of the
  // interface, which needs the reader set up by Install. The SQL of both is compared, so a row or
  // option lost on the way would show.
  const auto kept = IF_QueryEditorQuery::FromStructuredForm(result.query->StructuredForm());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->PersonenQueryString(), result.query->PersonenQueryString());
  EXPECT_EQ(IF_QueryEditorQuery::FromStructuredForm(QString()), nullptr);
  // These setters are static, so what they hold would outlast this test. Empty values take the
  // reader and the editor out again for the tests that run later.
  IF_QueryEditorQuery::setStructuredFormReader({});
  IF_QueryEditorOpener::setEditor({});
}
