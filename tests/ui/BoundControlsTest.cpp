// The bound edit controls in real widgets over real person records: the write order (right,
// value, registration, then the control's change event), silent filling, a refused right, the
// focus-loss save outside a record window, the date and e-mail checks, the popups, the combo box
// and the time field's keys.
#include "../db/DbTestSupport.h"
#include "../settings/UserTestSupport.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cModelSelection.h"
#include "db/cRecordSet.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "model/persons/cPerson.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "settings/cCurUser.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/SystemBeep.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelDateEditField.h"
#include "ui/controls/cModelEMailEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTabPanel.h"
#include "ui/controls/cTimeField.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/winDetail.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

QString number(qint64 n) { return QString::number(n); }

// A user who may change records or not, as each test sets; a refusal is told with the program's
// own text.
class Rights : public IF_CurrentUser
{
public:
  // Both arguments are ignored: the answer is whatever mayUpdate holds at the moment of the call.
  // A test can therefore withdraw the right after a control has been bound and filled, and the
  // next write meets the refusal.
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
  bool mayUpdate = true;
};

// A record kept in memory with a flag, a related company's id as a number and as a record id.
class cFlagRecord : public cModel
{
public:
  static const cModelProperties& PropertyTable()
  {
    // Built on the first call and then shared by all the records of this class. evGetProperties()
    // hands out a reference to it, so it has to outlive each record. mKunde_ID and mKunde differ
    // in type on purpose: the model popup decides by the property's type whether it writes a
    // number or a record id.
    static const cModelProperties properties =
      cModelProperties()
        .Boolean(QStringLiteral("mIstKunde"))
        .Integer(QStringLiteral("mKunde_ID"))
        .Text(QStringLiteral("mSprache"))
        .Stored(QStringLiteral("mKunde"), QMetaType::fromType<cModelID>(), cModelProperty::Access::Column);
    return properties;
  }
  static std::shared_ptr<cFlagRecord> Make(qint64 id)
  {
    auto record = std::make_shared<cFlagRecord>();
    record->setId(cID::NewInstance(id));
    return record;
  }

protected:
  // The table name becomes part of the record's id: a record made with id 32 is known to a popup
  // as cModelID("companies", 32).
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("companies")); }
  const cModelProperties& evGetProperties() const override { return PropertyTable(); }
  // The record's display text comes from mSprache, so a test names a record by changing that
  // property, and the popup row then reads for example "Kunde B".
  QString evBezeichnung(bool) const override { return Value(QStringLiteral("mSprache")).toString(); }
};

// The person window in small, every field bound by name and filled in one call.
class winBoundPerson : public winDetail
{
  Q_OBJECT

public:
  // The form's order is also the Tab order that the keyboard test walks, from TF_Notiz down to
  // TF_Time. That test expects Tab to go from PU_Anschrift straight to CK_NurIch, past BT_Aktion,
  // so a control that takes the focus must not be put in between without changing it.
  winBoundPerson()
  {
    toolbar = new TB_winDetail(this);
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    TF_Notiz = new cModelEditField;
    // Upper case on purpose: the property is mNotiz, and the name has to be found in any case.
    // TA_Notiz below is bound to the same property, which lets a test see whether a write through
    // one control disturbs the other.
    TF_Notiz->Binding()->bindTo(QStringLiteral("MNOTIZ"));
    form->addRow(QStringLiteral("Notiz"), TF_Notiz);
    TF_Birthdate = new cModelDateEditField;
    TF_Birthdate->Binding()->bindTo(QStringLiteral("mBirthdate"));
    form->addRow(QStringLiteral("Geburtsdatum"), TF_Birthdate);
    TF_EMail = new cModelEMailEditField;
    TF_EMail->Binding()->bindTo(QStringLiteral("EMailAddress"));
    ST_BadEMail = new QLabel(QStringLiteral("Die E-Mail-Adresse ist ungültig."));
    ST_BadEMail->hide();
    TF_EMail->evGetBadFormatLabel = [this] { return ST_BadEMail; };
    form->addRow(QStringLiteral("E-Mail"), TF_EMail);
    form->addRow(QString(), ST_BadEMail);
    TA_Notiz = new cModelTextArea;
    TA_Notiz->Binding()->bindTo(QStringLiteral("mNotiz"));
    form->addRow(QStringLiteral("Notiz lang"), TA_Notiz);
    CB_Sprache = new cModelComboBox;
    // The object name appears in the exception text when ids are asked of this box, and a test
    // compares that text whole.
    CB_Sprache->setObjectName(QStringLiteral("CB_Sprache"));
    CB_Sprache->addItems({QStringLiteral("deutsch"), QStringLiteral("englisch")});
    CB_Sprache->Binding()->bindTo(QStringLiteral("Sprache"));
    form->addRow(QStringLiteral("Sprache"), CB_Sprache);
    PU_Anschrift = new cModelPopup;
    // The second argument clears the rows that were there before, and the table turns the plain id
    // column into record ids. The order by id matters: the keyboard test presses Down once and
    // expects id 2 to be stored.
    PU_Anschrift->InitWithRecordSet(
      DB::DB_Select(QStringLiteral("select name, id from adressenprefmodes order by id")).get(), true,
      cTable(QStringLiteral("adressenprefmodes")));
    PU_Anschrift->Binding()->bindTo(QStringLiteral("AdressenPrefModes_ID"));
    BT_Aktion = new cAutoIconButton;
    BT_Aktion->ButtonType = 3;
    BT_Aktion->setFixedSize(28, 20);
    auto* popupRow = new QHBoxLayout;
    popupRow->addWidget(PU_Anschrift, 1);
    popupRow->addWidget(BT_Aktion);
    form->addRow(QStringLiteral("Anschrift"), popupRow);
    CK_NurIch = new cCheckBox;
    CK_NurIch->setText(QStringLiteral("Nur für mich sichtbar"));
    form->addRow(QString(), CK_NurIch);
    TF_Time = new cTimeField;
    form->addRow(QStringLiteral("Uhrzeit"), TF_Time);
    // The window takes ownership of the page and with it of the controls laid out on it, so the
    // member pointers are plain and end with the window.
    setCentralWidget(page);
  }

  // Shared with the tests, which copy this pointer so that they can still ask the record when the
  // window is gone.
  std::shared_ptr<cModel> mRecord;
  TB_winDetail* toolbar = nullptr;
  cModelEditField* TF_Notiz = nullptr;
  cModelDateEditField* TF_Birthdate = nullptr;
  cModelEMailEditField* TF_EMail = nullptr;
  QLabel* ST_BadEMail = nullptr;
  cModelTextArea* TA_Notiz = nullptr;
  cModelComboBox* CB_Sprache = nullptr;
  cModelPopup* PU_Anschrift = nullptr;
  cAutoIconButton* BT_Aktion = nullptr;
  cCheckBox* CK_NurIch = nullptr;
  cTimeField* TF_Time = nullptr;

protected:
  // The controls of this window are given no evGetModel of their own, unlike those in the tests
  // with a plain host widget; their record is the one the window returns here.
  std::shared_ptr<cModel> evGetModel(bool) override { return mRecord; }
  QToolBar* evGetToolbar() override { return toolbar; }
  void evInitModelData(const std::shared_ptr<cModel>& model) override
  {
    // Set before filling, so that whatever asks the window for its record while the controls are
    // being filled gets the new one and not the one shown before.
    mRecord = model;
    BoundControls::Fill(this, model);
  }
};

class BoundControlsTest : public ::testing::Test
{
protected:
  // The login is made once for the whole suite, since connecting for each test would be slow and
  // is not needed. A test that logs in as somebody else sets mReconnect, and TearDown then
  // restores this login.
  static void SetUpTestSuite() { WindowLogins::Connect(); }
  void SetUp() override
  {
    // The expected texts, such as 04.05.1980 for a date, are written the German way, so they must
    // not depend on the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // With no fade a closed window can be deleted as soon as the pending deletes are sent, which
    // the keyboard test relies on when it checks that saving removed the window.
    winDetail::setFadeSeconds(0);
    // install() returns the user who was set before; he is kept so that TearDown can put him back,
    // also after a test that installed a further user in place of mRights.
    mPreviousUser = IF_CurrentUser::install(mRights);
  }
  // The order matters. The windows are closed and deleted first, while the user and the locale
  // they were opened with are still in place; then both are put back, and at last the login, if
  // the test changed it.
  void TearDown() override
  {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<winDetail*>(window))
        window->close();
    // A window that closes is deleted through a posted event. No event loop runs between two
    // tests, so the event is delivered here; otherwise the window would live on into the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IF_CurrentUser::install(mPreviousUser);
    QLocale::setDefault(mLocale);
    if (mReconnect) {
      DB::reset();
      WindowLogins::Connect();
    }
  }

  static qint64 person(const QString& surname, const QString& note = QString())
  {
    // Both texts are put into the statement as they stand, so callers pass them without single
    // quotes. The returning clause gives plainValue() a value to read, which is the new record's
    // id.
    return plainValue("insert into personen (vorname, nachname, notiz) values ('Paula', '" + surname + "', '" + note +
                      "') returning id")
      .toLongLong();
  }
  static std::shared_ptr<cModel> load(qint64 id) { return cModel::NewInstance(QStringLiteral("personen"), id, false); }
  static winBoundPerson* open(const std::shared_ptr<cModel>& record)
  {
    // Showing the record leads to evInitModelData(), so mRecord is set and the fields are filled
    // when this returns. The window is made active because focus events reach a control only in
    // the active window. Callers hold the result in a QPointer, since saving can close and delete
    // the window.
    auto* window = winDetail::Make<winBoundPerson>();
    record->Show(window, false, {});
    QApplication::setActiveWindow(window);
    return window;
  }
  // Puts the focus on the control as the user's Tab would.
  static void focus(QWidget* control)
  {
    // The reason is not a detail: a line edit selects its whole text when it gets the focus by
    // Tab. Keys typed right after focus() therefore replace the text, and a test that wants to
    // append calls end(false) first. Processing events lets work queued by the focus change
    // finish.
    control->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  // Records the messages a control shows in place of opening a dialog. It has to be declared
  // before mScopedUi, which is initialised from it, and it is destroyed after it.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<Rights> mRights = std::make_shared<Rights>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // A default-constructed QLocale takes the default locale of that moment. The fixture is
  // constructed before SetUp runs, so this holds the locale from before the German one was set,
  // and TearDown can restore it.
  QLocale mLocale;
  // The test logged in as another user; the next one gets the administrator again.
  bool mReconnect = false;
};

}  // namespace

// The same property sits behind two controls here. The steps go from silent filling over one typed
// key to a save, and after each the control, the record and the window's unsaved state are
// compared.
TEST_F(BoundControlsTest, TypingWritesRegistersAndThenTellsTheWindowOnce)
{
  const qint64 id = person(QStringLiteral("Notizen"), QStringLiteral("alt"));
  const QPointer<winBoundPerson> window = open(load(id));
  const auto record = window->mRecord;
  EXPECT_EQ(window->TF_Notiz->text(), "alt") << "filled from the record by the property's name in any case";
  EXPECT_EQ(window->TA_Notiz->toPlainText(), "alt");
  EXPECT_FALSE(window->hasUnsavedChanges()) << "showing writes nothing back";

  QStringList seen;
  QObject::connect(window->TF_Notiz, &cModelEditField::TextChange, window, [&] {
    // The handler notes what the record and the window hold at the very moment of the signal.
    // "abca+dirty" can only arise if the value was written and the change registered before
    // TextChange was raised; an earlier signal would note "alt" or leave out the suffix.
    seen << record->Value(QStringLiteral("mNotiz")).toString() + (window->hasUnsavedChanges() ? "+dirty" : "");
  });
  // Init() changes what the field shows and nothing else. From here on the field says "abc" while
  // the record still holds "alt", so the key typed below writes the field's whole text, not just
  // the added letter.
  window->TF_Notiz->Init(QStringLiteral("abc"));
  EXPECT_EQ(record->Value(QStringLiteral("mNotiz")), "alt");
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_TRUE(seen.isEmpty());

  focus(window->TF_Notiz);
  // Focus by Tab has selected "abc"; without dropping the selection the typed letter would replace
  // it and the field would hold "a" instead of "abca".
  window->TF_Notiz->end(false);
  QTest::keyClick(window->TF_Notiz, Qt::Key_A);
  EXPECT_EQ(seen, QStringList{"abca+dirty"}) << "once, after the write and the registration";
  EXPECT_TRUE(window->toolbar->TI_Save->isEnabled());
  EXPECT_EQ(window->TA_Notiz->toPlainText(), "alt") << "other controls keep what they show";

  // A line break typed into the note area: the whole text reaches the record as plain text.
  QSignalSpy areaChanges(window->TA_Notiz, &cModelTextArea::TextChange);
  window->TA_Notiz->moveCursor(QTextCursor::End);
  focus(window->TA_Notiz);
  QTest::keyClick(window->TA_Notiz, Qt::Key_Return);
  QTest::keyClicks(window->TA_Notiz, "x");
  // The area was never told of "abca" and still showed "alt", so its own text plus the break and
  // the letter is what it writes. It replaces the line field's value as a whole: the last control
  // written to wins.
  EXPECT_EQ(record->Value(QStringLiteral("mNotiz")), "alt\nx");
  EXPECT_EQ(areaChanges.count(), 2);

  window->toolbar->TI_Save->trigger();
  EXPECT_EQ(plainValue("select notiz from personen where id=" + number(id)), "alt\nx");
}

// A one-line field holds 32 767 characters: a longer paste is cut there, a key typed at the bound
// is refused, and the record and the server get what the field shows.
TEST_F(BoundControlsTest, AOneLineFieldHoldsAtMost32767CharactersAndStoresWhatItShows)
{
  const qint64 id = person(QStringLiteral("Lang"), QStringLiteral("kurz"));
  const QPointer<winBoundPerson> window = open(load(id));
  const auto record = window->mRecord;
  constexpr int kBound = 32767;
  // Umlauts and a dash: characters are counted, not bytes.
  const QString pasted = QString(QStringLiteral("Grüße – ")).repeated(5000);
  // The piece has 8 characters, so the text has 8 × 5000 = 40 000 and is well over the bound. If
  // it were shorter, the checks below would compare against a text that was never cut.
  ASSERT_GT(pasted.size(), kBound);
  QGuiApplication::clipboard()->setText(pasted);

  focus(window->TF_Notiz);
  // The paste has to replace "kurz"; otherwise the old text would take up four of the places and
  // the comparison with the start of the pasted text would fail.
  window->TF_Notiz->selectAll();
  QTest::keyClick(window->TF_Notiz, Qt::Key_V, Qt::ControlModifier);
  // Compared whole, told by their lengths.
  const auto kept = [&](const QString& text) { return text == pasted.left(kBound) ? kBound : -int(text.size()); };
  // kept() gives the bound when the text is exactly the first 32 767 characters of the paste, and
  // otherwise its length as a negative number. An uncut paste would be reported as -40000 rather
  // than by printing both texts, and a text of the right length with wrong content still fails, as
  // -32767.
  EXPECT_EQ(kept(window->TF_Notiz->text()), kBound);
  EXPECT_EQ(kept(record->Value(QStringLiteral("mNotiz")).toString()), kBound);

  window->TF_Notiz->end(false);
  QTest::keyClick(window->TF_Notiz, Qt::Key_X);
  EXPECT_EQ(kept(window->TF_Notiz->text()), kBound) << "a key typed at the bound is refused";

  window->toolbar->TI_Save->trigger();
  EXPECT_EQ(kept(plainValue("select notiz from personen where id=" + number(id))), kBound);
}

// The record windows' bar names the item "EditSelectAll"; the fields take it (as the main bar's
// "itemSelectAll") while they have the focus, and selecting writes nothing.
TEST_F(BoundControlsTest, TheSelectAllItemSelectsTheFocusedFieldsText)
{
  const QPointer<winBoundPerson> window = open(load(person(QStringLiteral("Markiert"), QStringLiteral("alles"))));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  MenuItem* selectAll = MenuBars::FindItem(MenuBars::MB_MVC(), QStringLiteral("EditSelectAll"));
  ASSERT_TRUE(selectAll);
  const auto choose = [&] {
    // The items are enabled anew for each choice, because whether the item applies depends on the
    // control that has the focus now. Routing comes second and hands the command to that same
    // control.
    MenuHandlers::EnableAllMenuItems(MenuBars::MB_MVC());
    EXPECT_TRUE(selectAll->Enabled());
    EXPECT_TRUE(MenuHandlers::Route(*selectAll));
  };
  focus(window->TF_Notiz);
  EXPECT_EQ(window->TF_Notiz->selectedText(), "alles") << "the field selects its text when it gets the focus";
  // The focus has already selected everything, so the selection is removed first; only then does a
  // selection after choose() prove that the menu item made it.
  window->TF_Notiz->deselect();
  choose();
  EXPECT_EQ(window->TF_Notiz->selectedText(), "alles");
  focus(window->TA_Notiz);
  EXPECT_FALSE(window->TA_Notiz->textCursor().hasSelection()) << "the area keeps the caret";
  choose();
  EXPECT_EQ(window->TA_Notiz->textCursor().selectedText(), "alles");
  EXPECT_FALSE(window->hasUnsavedChanges());
}

TEST_F(BoundControlsTest, AnUnknownPropertyOrNoRecordWritesNothing)
{
  const auto record = load(person(QStringLiteral("Ungebunden")));
  QWidget host;
  auto* field = new cModelEditField(&host);
  QSignalSpy changes(field, &cModelEditField::TextChange);
  field->Binding()->evGetModel = [&] { return record; };
  field->Binding()->bindTo(QStringLiteral("gibtsnicht"));
  // The name is unknown, so there is no property to write to and no TextChange follows. The count
  // of 1 further down covers this step too: it comes from "Direkt" alone.
  field->setText(QStringLiteral("x"));
  EXPECT_EQ(field->ModelProperty(), nullptr);
  field->Binding()->bindTo(QStringLiteral("nachname"));
  field->setText(QStringLiteral("Direkt"));
  EXPECT_EQ(record->Value(QStringLiteral("Nachname")), "Direkt") << "setText writes as typing does";
  EXPECT_EQ(changes.count(), 1);

  // A record source that returns nothing is allowed. The lambda names the pointer type explicitly
  // so that an empty record pointer is returned.
  field->Binding()->evGetModel = [] { return std::shared_ptr<cModel>(); };
  field->setText(QStringLiteral("ohne"));
  EXPECT_EQ(changes.count(), 1) << "outside a record window and without a record: only the field changes";
}

TEST_F(BoundControlsTest, LeavingAFieldOutsideARecordWindowSavesTheRecord)
{
  const qint64 id = person(QStringLiteral("Vorher"));
  const auto record = load(id);
  // A plain widget, not a record window: there is no save item and nobody collects unsaved
  // changes, so leaving the field is the moment at which the record is stored.
  QWidget host;
  auto* layout = new QFormLayout(&host);
  auto* field = new cModelEditField;
  auto* other = new QLineEdit;
  layout->addRow(QStringLiteral("Nachname"), field);
  layout->addRow(QStringLiteral("Sonst"), other);
  field->Binding()->evGetModel = [&] { return record; };
  field->Binding()->bindTo(QStringLiteral("Nachname"));
  QSignalSpy lost(field, &cModelEditField::Lostfocus);
  host.show();
  QApplication::setActiveWindow(&host);
  // Active before the field takes the focus: a window of an earlier test that becomes active
  // later would take the focus from it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  focus(field);
  field->selectAll();
  QTest::keyClicks(field, "Nachher");
  // The typed text has reached the record but not the server. This check has to stand before the
  // focus moves on, since that is what triggers the save.
  EXPECT_EQ(plainValue("select nachname from personen where id=" + number(id)), "Vorher") << "nothing before";
  focus(other);
  EXPECT_EQ(plainValue("select nachname from personen where id=" + number(id)), "Nachher");
  EXPECT_EQ(lost.count(), 1);
}

TEST_F(BoundControlsTest, ARefusedRightIsToldOnceAndTheFieldShowsTheRecordAgain)
{
  const qint64 id = person(QStringLiteral("Geschuetzt"), QStringLiteral("alt"));
  // The person was inserted one line earlier, while the administrator was still logged in; the new
  // user gets an empty set of permissions and could not create it.
  const ProgramUser reader = makeProgramUser(QStringLiteral("nurlesen"), cPermissionValues());
  // Set before the login changes, so that TearDown brings the administrator back even if a failing
  // assertion ends the test early.
  mReconnect = true;
  connectAs(reader);
  // The real rights of the logged-in role take the place of the test's Rights object here, so the
  // refusal and its wording come from the program itself.
  IF_CurrentUser::install(std::make_shared<cCurUser>(reader.role));
  const QPointer<winBoundPerson> window = winDetail::Make<winBoundPerson>();
  const auto record = load(id);
  record->Show(window, false, {});
  QApplication::setActiveWindow(window);
  // The read-only window is the normal guard; a control reached all the same meets the binding's.
  BoundControls::SetReadOnly(window, false);
  QSignalSpy changes(window->TF_Notiz, &cModelEditField::TextChange);

  window->TF_Notiz->setText(QStringLiteral("altX"));
  // An assertion rather than an expectation, because front() on an empty list is undefined.
  // Exactly one message also shows that putting the old text back into the field does not run into
  // the refusal a second time.
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message,
            "Für das Ändern von personen-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an "
            "einen Administrator.");
  EXPECT_EQ(record->Value(QStringLiteral("mNotiz")), "alt");
  EXPECT_EQ(window->TF_Notiz->text(), "alt") << "the field shows what the record holds";
  EXPECT_FALSE(window->hasUnsavedChanges());
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(BoundControlsTest, AReadOnlyWindowDisablesItsControlsAndGivesBackOnlyThose)
{
  const auto record = load(person(QStringLiteral("Lesen")));
  mRights->mayUpdate = false;
  const QPointer<winBoundPerson> window = winDetail::Make<winBoundPerson>();
  // Done before the record is shown, so the control is already disabled when the window turns
  // read-only. Read-only mode has to tell the controls it disabled itself from those it found
  // disabled, or it would enable this one later.
  window->TF_Time->setEnabled(false);  // the window's own choice
  record->Show(window, false, {});
  EXPECT_FALSE(window->TF_Notiz->isEnabled());
  EXPECT_FALSE(window->CB_Sprache->isEnabled());

  mRights->mayUpdate = true;
  // The same record is given to the window again, now with the right granted; this makes the
  // window decide anew about being read-only.
  window->InitModelData(record);
  EXPECT_TRUE(window->TF_Notiz->isEnabled());
  EXPECT_TRUE(window->CB_Sprache->isEnabled());
  EXPECT_FALSE(window->TF_Time->isEnabled()) << "not read-only's to give back";
}

TEST_F(BoundControlsTest, TheEMailFieldMarksAMalformedAddressWhenLeft)
{
  const qint64 id = person(QStringLiteral("Post"));
  const QPointer<winBoundPerson> window = open(load(id));
  focus(window->TF_EMail);
  QTest::keyClicks(window->TF_EMail, "paula@");
  // Each key writes to the record, whatever the address looks like. The format is judged on
  // leaving the field, and the result is a mark for the user, not a barrier to the value.
  EXPECT_EQ(window->mRecord->Value(QStringLiteral("EMailAddress")), "paula@") << "written all the same";
  focus(window->TF_Notiz);
  EXPECT_EQ(window->TF_EMail->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_TRUE(window->ST_BadEMail->isVisibleTo(window));

  focus(window->TF_EMail);
  window->TF_EMail->end(false);
  QTest::keyClicks(window->TF_EMail, "example.org");
  focus(window->TF_Notiz);
  EXPECT_EQ(window->TF_EMail->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_FALSE(window->ST_BadEMail->isVisibleTo(window));

  // Malformed again, then emptied: the warning goes at once, as the address does.
  focus(window->TF_EMail);
  window->TF_EMail->selectAll();
  QTest::keyClicks(window->TF_EMail, "a@@b");
  focus(window->TF_Notiz);
  ASSERT_TRUE(window->ST_BadEMail->isVisibleTo(window));
  focus(window->TF_EMail);
  window->TF_EMail->selectAll();
  QTest::keyClick(window->TF_EMail, Qt::Key_Delete);
  // Checked while the field still has the focus: a malformed address is marked on leaving, but the
  // mark disappears with the last character.
  EXPECT_FALSE(window->ST_BadEMail->isVisibleTo(window));
  EXPECT_EQ(window->TF_EMail->palette().color(QPalette::Text), QColor(0, 0, 0));
  EXPECT_TRUE(window->mRecord->Value(QStringLiteral("EMailAddress")).toString().isEmpty());
}

TEST_F(BoundControlsTest, TheDateFieldBeepsAtAWordAndAnEmptiedFieldWritesNoDate)
{
  const qint64 id = person(QStringLiteral("Datum"));
  // Stored before the record is loaded, so that the window opens with a date. The returning clause
  // is there to give plainValue() something to read.
  plainValue("update personen set birthdate='1980-05-04' where id=" + number(id) + " returning id");
  int beeps = 0;
  // Sends the beeps to the counter for as long as this object lives, so they can be counted and
  // stay silent.
  const SystemBeep::Scoped counted([&] { ++beeps; });
  const QPointer<winBoundPerson> window = open(load(id));
  const auto record = window->mRecord;
  EXPECT_EQ(window->TF_Birthdate->text(), "04.05.1980");

  focus(window->TF_Birthdate);
  window->TF_Birthdate->selectAll();
  QTest::keyClicks(window->TF_Birthdate, " 5.6.1981 ");
  // Day first: 5.6.1981 is the fifth of June. This value is still in the record when "morgen"
  // follows, since a text that is no date leaves the last good one alone.
  EXPECT_EQ(record->Value(QStringLiteral("mBirthdate")).toDate(), QDate(1981, 6, 5)) << "blanks around it ignored";

  window->TF_Birthdate->selectAll();
  QTest::keyClicks(window->TF_Birthdate, "morgen");
  EXPECT_EQ(record->Value(QStringLiteral("mBirthdate")).toDate(), QDate(1981, 6, 5)) << "a word is no date";
  focus(window->TF_Notiz);
  EXPECT_EQ(beeps, 1);
  // The focus does come back to the field, but not within the focus change itself, so events have
  // to be processed until the wrong word is selected again.
  EXPECT_TRUE(ProcessEventsUntil([&] { return window->TF_Birthdate->selectedText() == "morgen"; }));
  EXPECT_TRUE(window->TF_Birthdate->hasFocus());
  ASSERT_EQ(mUi->messages().size(), 1u) << "a beep, and the reason";
  EXPECT_EQ(mUi->messages().back().message,
            "Bitte korrigieren Sie das Feld „Geburtsdatum“: „morgen“ ist kein gültiges Datum. Bitte geben Sie es als "
            "TT.MM.JJJJ ein.");

  // The save refuses it, says why and keeps it; nothing is written.
  window->toolbar->TI_Save->trigger();
  ASSERT_EQ(mUi->messages().size(), 2u);
  EXPECT_TRUE(mUi->messages().back().message.endsWith("Der Datensatz wurde nicht gesichert."));
  EXPECT_EQ(window->TF_Birthdate->text(), "morgen");
  EXPECT_TRUE(window->hasUnsavedChanges());
  // The date on the server is still the first one. Not even the valid 1981 date, which the record
  // holds, was stored: the refused save writes nothing at all.
  EXPECT_EQ(plainValue("select birthdate from personen where id=" + number(id)), "1980-05-04");

  window->TF_Birthdate->clear();
  EXPECT_TRUE(record->Value(QStringLiteral("mBirthdate")).isNull()) << "an emptied field writes no date";
  focus(window->TF_Notiz);
  EXPECT_EQ(beeps, 2) << "the empty text is accepted (the refused save beeped once more)";
  window->toolbar->TI_Save->trigger();
  // A null would be hard to tell from an empty text in the result, so the query turns it into the
  // word NULL.
  EXPECT_EQ(plainValue("select coalesce(birthdate::text, 'NULL') from personen where id=" + number(id)), "NULL");
}

TEST_F(BoundControlsTest, TheUnboundDateFieldSaysWhatIsNoDate)
{
  cDateField field;
  int reactions = 0;
  QObject::connect(&field, &QLineEdit::textChanged, &field, [&] {
    // Qt raises textChanged for changes made in code as well. SetCurrentDate() sets this flag
    // while it changes the text, and a handler has to ask it; the two calls below change the text
    // twice and are counted zero times.
    if (!field.TextChangeHandlerIsSuppressed)
      ++reactions;
  });
  field.SetCurrentDate(QDate(2024, 3, 5));
  EXPECT_EQ(field.text(), "05.03.2024");
  field.SetCurrentDate(std::nullopt);
  EXPECT_EQ(field.text(), "");
  EXPECT_EQ(reactions, 0);
  field.setText(QStringLiteral("Ostern"));
  // The argument decides whether a text that is no date is told to the user. The return value is
  // empty in both cases, so callers have to check it either way.
  EXPECT_FALSE(field.getCurrentDate(false));
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_FALSE(field.getCurrentDate(true));
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message, "Ostern ist kein gültiges Datum!");
}

TEST_F(BoundControlsTest, TheCheckBoxWritesAfterTheRightAndPutsItselfBackOnRefusal)
{
  const auto record = cFlagRecord::Make(5);
  QWidget host;
  auto* box = new cModelcheckbox(&host);
  box->Binding()->evGetModel = [&] { return record; };
  box->Binding()->bindTo(QStringLiteral("MISTKUNDE"));
  QSignalSpy changes(box, &cModelcheckbox::Change);
  // The box now shows true while the record has no value yet. The first click therefore switches
  // to false and writes that, and it takes the second one to write true.
  box->SetValue(true);
  EXPECT_FALSE(record->Value(QStringLiteral("mIstKunde")).toBool());
  EXPECT_EQ(changes.count(), 0);
  box->click();
  EXPECT_FALSE(record->Value(QStringLiteral("mIstKunde")).toBool());
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_TRUE(record->Value(QStringLiteral("mIstKunde")).toBool());
  EXPECT_EQ(changes.count(), 2) << "each click";

  mRights->mayUpdate = false;
  // The click has already unticked the box when the right is asked, so the binding must set the
  // tick again, and without raising Change for it.
  box->click();
  EXPECT_TRUE(record->Value(QStringLiteral("mIstKunde")).toBool()) << "refused: the record keeps its value";
  EXPECT_TRUE(box->isChecked()) << "and the box shows it again";

  cCheckBox plain;
  cTabPanel tabs;
  tabs.addTab(new QWidget, QStringLiteral("Eins"));
  tabs.addTab(new QWidget, QStringLiteral("Zwei"));
  QSignalSpy actions(&plain, &cCheckBox::evAction);
  QSignalSpy pages(&tabs, &cTabPanel::evChange);
  // The unbound controls keep the same rule: SetValue() and SetPage() show a state silently,
  // whereas click() and setCurrentIndex() count as the user's choice. The panel is on page 1 at
  // this point, so going to page 0 is a real change.
  plain.SetValue(true);
  tabs.SetPage(1);
  EXPECT_EQ(actions.count(), 0);
  EXPECT_EQ(pages.count(), 0);
  plain.click();
  tabs.setCurrentIndex(0);
  EXPECT_EQ(actions.count(), 1);
  EXPECT_EQ(pages.count(), 1);
}

TEST_F(BoundControlsTest, ThePopupKeepsItsSelectionThroughAnInsertedSeparator)
{
  cPopup popup;
  QSignalSpy changes(&popup, &cPopup::evChange);
  popup.InitWithStrings(QStringLiteral("A,B,C"), QStringLiteral("1,2,3"), QStringLiteral(","));
  EXPECT_EQ(popup.currentIndex(), -1) << "filling selects nothing";
  popup.SetLine(2);
  EXPECT_EQ(changes.count(), 0);
  // The separator is a row of its own, so A, B, C become A, separator, B, C. The selected C moves
  // from row 2 to row 3, and both the selection and the tags have to follow without evChange being
  // raised.
  popup.InsertSeparator(1);
  ASSERT_EQ(popup.count(), 4);
  EXPECT_EQ(popup.itemText(0), "A");
  EXPECT_TRUE(popup.IsSeparator(1));
  EXPECT_EQ(popup.itemText(2), "B");
  EXPECT_EQ(popup.itemText(3), "C");
  EXPECT_EQ(popup.currentIndex(), 3);
  EXPECT_EQ(popup.getIDAsInteger(), 3) << "the tags moved with their rows";
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(popup.getID(1), std::nullopt) << "a separator has no id";
  // Looks for the id 2, which is B's tag, and gives its row. That this is also 2 comes from the
  // separator; before it was inserted, B stood in row 1.
  EXPECT_EQ(popup.FindID(cID(2, false), 0), 2);

  // The user's choice raises evChange once; suppression does not nest.
  popup.setCurrentIndex(0);
  EXPECT_EQ(changes.count(), 1);
  popup.SuppressChangeHandler();
  // SetLine() suppresses the handler for its own change and lifts the suppression when done,
  // including the one asked for a line earlier. Code that makes several changes in a row has to
  // suppress again before each.
  popup.SetLine(2);
  EXPECT_FALSE(popup.IsChangeHandlerSuppressed());

  // Fewer tags than texts are accepted: the third row gets an empty tag. The four earlier rows are
  // gone, since InitWithStrings() starts afresh.
  popup.InitWithStrings(QStringLiteral("a;b;c"), QStringLiteral("1,2"), QStringLiteral(";"));
  ASSERT_EQ(popup.count(), 3);
  EXPECT_EQ(popup.RowTag(0), "1");
  EXPECT_EQ(popup.RowTag(1), "2");
  EXPECT_EQ(popup.RowTag(2), "");

  popup.InitWithStrings(QStringLiteral("x,y,z"), QStringLiteral("12abc,NULL"), QStringLiteral(","));
  // A tag is read as a number from its start: "12abc" gives 12, and "NULL", which has no digits
  // there, gives 0 and not an absent id.
  EXPECT_EQ(popup.getID(0)->getAsInteger(), 12);
  EXPECT_EQ(popup.getID(1)->getAsInteger(), 0);

  // From a record set: the "model_id" column's id, else the row's id in the given table.
  const auto named = DB::DB_Select(QStringLiteral("select 'Firma' as name, 'companies:17' as model_id"));
  // Each row carries its table in "companies:17", so no table has to be given. The next set has a
  // bare id, and there the call without a table fails.
  popup.InitWithRecordSet(named.get(), true, std::nullopt);
  ASSERT_EQ(popup.count(), 1);
  EXPECT_EQ(popup.RowTag(0).value<cID>().getAsInteger(), 17);
  EXPECT_FALSE(popup.getModelID());
  const auto plain = DB::DB_Select(QStringLiteral("select 'Firma' as name, 18 as id"));
  try {
    popup.InitWithRecordSet(plain.get(), true, std::nullopt);
    ADD_FAILURE() << "a set without record ids needs a table";
  } catch (const RuntimeException& e) {
    EXPECT_TRUE(e.message().startsWith("RSHasModelID or (table isa cTable)")) << e.message().toStdString();
  }
  // The arguments are checked before the old rows are removed, although clearing was asked for; a
  // failed call leaves the popup as it was.
  EXPECT_EQ(popup.count(), 1) << "nothing deleted";
  // With false the new row is added behind the old one, which is why 18 is found in row 1 and not
  // in row 0.
  popup.InitWithRecordSet(plain.get(), false, cTable(QStringLiteral("companies")));
  EXPECT_EQ(popup.getID(1)->getAsInteger(), 18);
  EXPECT_EQ(popup.IDList()->TableName(), "companies");
}

// A dictionary's rows come in its order: a record through the popup's own AddRow (the model
// popup keeps its id too), tagged with its record id; any other value tagged with its key.
TEST_F(BoundControlsTest, ThePopupTakesADictionaryInItsOrder)
{
  const auto customer = [](qint64 id, const QString& name) {
    const auto record = cFlagRecord::Make(id);
    record->ChangeProperty(QStringLiteral("mSprache"), name);
    // The value is wrapped as a pointer to the base class cModel. QVariant keeps the exact type,
    // so a pointer to cFlagRecord would be stored as a different type.
    return QVariant::fromValue(std::shared_ptr<cModel>(record));
  };
  CiOrderedMap<QVariant> entries;
  // The ids 32 before 31 and the keys "zweiter" before "erster" are chosen so that sorting by
  // either would change the rows. Only the order of insertion gives the texts expected below.
  entries.Set(QStringLiteral("zweiter"), customer(32, QStringLiteral("Kunde B")));
  entries.Set(QStringLiteral("erster"), customer(31, QStringLiteral("Kunde A")));
  entries.Set(QStringLiteral("frei"), QStringLiteral("ohne Kunde"));
  entries.Set(QStringLiteral("leer"), QVariant());
  QWidget host;
  auto* popup = new cModelPopup(&host);
  popup->InitWithStrings(QStringLiteral("vorher"), QStringLiteral("9"), QStringLiteral(","));

  popup->InitWithDictionary(&entries, false);
  // One row from before and four entries. Nothing is skipped: the entry without a value becomes a
  // row as well, with its key as text and tag.
  EXPECT_EQ(popup->count(), 5) << "the row before stays";
  popup->InitWithDictionary(&entries, true);
  ASSERT_EQ(popup->count(), 4);
  QStringList texts;
  for (int row = 0; row < popup->count(); ++row)
    texts << popup->itemText(row);
  EXPECT_EQ(texts, QStringList({"Kunde B", "Kunde A", "ohne Kunde", "leer"}));
  EXPECT_EQ(popup->RowTag(0).value<cModelID>(), cModelID(QStringLiteral("companies"), cID(32, false)));
  EXPECT_EQ(popup->getID(1)->getAsInteger(), 31);
  EXPECT_EQ(popup->RowTag(2), "frei");
  EXPECT_EQ(popup->RowTag(3), "leer");
  ASSERT_TRUE(popup->IDList());
  EXPECT_TRUE(popup->IDList()->HasID(cID(31, false)));
  EXPECT_EQ(popup->currentIndex(), -1) << "filling selects nothing";

  popup->InitWithDictionary(nullptr, true);
  EXPECT_EQ(popup->count(), 4) << "no dictionary, no change";
}

TEST_F(BoundControlsTest, TheModelPopupWritesAnIdOrARecordIdByThePropertysType)
{
  const auto record = cFlagRecord::Make(1);
  QList<std::shared_ptr<cFlagRecord>> customers;
  for (int n = 0; n < 3; ++n) {
    // Gives the ids 20, 21 and 22 with the texts "Kunde 0" to "Kunde 2", so that row n stands for
    // id 20 + n in both popups.
    customers << cFlagRecord::Make(20 + n);
    customers.back()->ChangeProperty(QStringLiteral("mSprache"), QStringLiteral("Kunde %1").arg(n));
  }
  QWidget host;
  auto* byId = new cModelPopup(&host);
  auto* byRecordId = new cModelPopup(&host);
  for (const auto& customer : customers) {
    byId->AddRow(customer, true);
    byRecordId->AddRow(customer, true);
  }
  byId->AddRow(std::shared_ptr<cModel>(), true);
  EXPECT_EQ(byId->count(), 3) << "no record, no row";
  for (cModelPopup* popup : {byId, byRecordId})
    popup->Binding()->evGetModel = [&] { return record; };
  // Same rows, different properties: mKunde_ID is an integer and receives 21 for row 1, while
  // mKunde holds a cModelID and receives the table together with the id.
  byId->Binding()->bindTo(QStringLiteral("mKunde_ID"));
  byRecordId->Binding()->bindTo(QStringLiteral("mKunde"));
  QSignalSpy changes(byId, &cModelPopup::Change);

  byId->SetValueWithInitID(cID(22, false));
  EXPECT_EQ(byId->currentIndex(), 2) << "by the id's place in the list";
  EXPECT_EQ(changes.count(), 0);
  EXPECT_TRUE(record->Value(QStringLiteral("mKunde_ID")).isNull()) << "showing writes nothing";

  byId->setCurrentIndex(1);
  EXPECT_EQ(record->Value(QStringLiteral("mKunde_ID")).toLongLong(), 21);
  EXPECT_EQ(changes.count(), 1);
  byRecordId->setCurrentIndex(0);
  EXPECT_EQ(record->Value(QStringLiteral("mKunde")).value<cModelID>(),
            cModelID(QStringLiteral("companies"), cID(20, false)));
  // In this call -2 stands for the selected row: row 1 is selected, and the answer is the record
  // with id 21.
  EXPECT_EQ(byId->ModelId(-2), cModelID(QStringLiteral("companies"), cID(21, false)));

  mRights->mayUpdate = false;
  byId->setCurrentIndex(2);
  EXPECT_EQ(record->Value(QStringLiteral("mKunde_ID")).toLongLong(), 21) << "refused";
  // Choosing row 2 would have written 22. After the refusal the popup goes back to the row of id
  // 21, which is in the record, and it does so without raising Change.
  EXPECT_EQ(byId->currentIndex(), 1) << "the popup shows the record's value again";
  EXPECT_EQ(changes.count(), 1);
  byId->SetValueWithInitID(std::nullopt);
  EXPECT_EQ(byId->currentIndex(), -1);
}

TEST_F(BoundControlsTest, TheComboBoxWritesItsTextAndAssertsItsIds)
{
  const qint64 id = person(QStringLiteral("Sprachen"));
  const QPointer<winBoundPerson> window = open(load(id));
  cModelComboBox* box = window->CB_Sprache;
  QSignalSpy texts(box, &cModelComboBox::TextChanged);
  QSignalSpy picks(box, &cModelComboBox::Change);
  box->SetValueWithInitValue(QStringLiteral("franz"));
  EXPECT_EQ(texts.count(), 0);
  focus(box);
  // The text "franz" is selected by the Tab focus; the caret goes to its end so that the four
  // letters complete it to "franzisch". A text that is in no row is written like the others.
  box->lineEdit()->end(false);
  QTest::keyClicks(box, "isch");
  EXPECT_EQ(window->mRecord->Value(QStringLiteral("Sprache")), "franzisch");
  EXPECT_EQ(texts.count(), 4) << "one per keystroke";
  EXPECT_TRUE(window->hasUnsavedChanges());
  box->setCurrentIndex(1);
  EXPECT_EQ(window->mRecord->Value(QStringLiteral("Sprache")), "englisch") << "the row's text, not an id";
  EXPECT_EQ(picks.count(), 1);
  // The text passed is in no row, yet the selected row comes back. It acts as the mark for "no
  // text given", in which case the box's own text, now "englisch", is looked up.
  EXPECT_EQ(box->getRowForText(QStringLiteral("§not initialized§")), 1);

  try {
    box->getId(0);
    ADD_FAILURE() << "no ids without AddModels";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(),
              "the combobox CB_Sprache doesn't store Ids! asserted to be true, but turned out to be false.");
  }
}

TEST_F(BoundControlsTest, TheTimeFieldEditsOnePartAtATime)
{
  QWidget host;
  auto* layout = new QFormLayout(&host);
  auto* field = new cTimeField;
  auto* next = new QLineEdit;
  layout->addRow(QStringLiteral("Beginn"), field);
  layout->addRow(QStringLiteral("Weiter"), next);
  host.show();
  QApplication::setActiveWindow(&host);
  QSignalSpy changed(field, &cTimeField::TimeChangedByUser);
  const QDate day(2024, 3, 5);
  field->SetCurrentTime(QDateTime(day, QTime(14, 5, 33)));
  EXPECT_EQ(field->text(), "14:05");
  focus(field);
  EXPECT_EQ(field->selectedText(), "14");
  // The field uses the first Tab itself to go from the hour to the minute and leaves the second
  // one to Qt. Moving between the parts changes no value, hence the count of 0.
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->selectedText(), "05");
  EXPECT_TRUE(field->hasFocus());
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus()) << "a second Tab is not the field's";
  EXPECT_EQ(changed.count(), 0);

  // Up and Down wrap without carry.
  field->SetCurrentTime(QDateTime(day, QTime(23, 0)));
  focus(field);
  QTest::keyClick(field, Qt::Key_Up);
  // 23 wraps to 0 and the date stays on the same day. In the same way Down at minute 00 gives 59
  // below and leaves the hour alone.
  EXPECT_EQ(field->getCurrentTime(), QDateTime(day, QTime(0, 0))) << "same date";
  QTest::keyClick(field, Qt::Key_Right);
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_EQ(field->text(), "00:59");
  EXPECT_EQ(field->selectedText(), "59");
  // While the field updates at each key, Up raises the signal twice and Down once. Further on,
  // with UpdateModelOnKeyDown off, the two together raise it just twice.
  EXPECT_EQ(changed.count(), 3) << "Up twice, Down once";

  // Digits replace the hour.
  field->SetCurrentTime(QDateTime(day, QTime(9, 30)));
  QTest::keyClick(field, Qt::Key_Left);
  EXPECT_EQ(field->selectedText(), "09");
  QTest::keyClick(field, Qt::Key_1);
  EXPECT_EQ(field->text(), "01:30");
  QTest::keyClick(field, Qt::Key_5);
  // Digits shift into the selected part: 1 gives 01, and 5 makes it 15. The part stays selected,
  // so typing can go on without moving the caret.
  EXPECT_EQ(field->text(), "15:30");
  EXPECT_EQ(field->selectedText(), "15");
  EXPECT_EQ(changed.count(), 5);
  QTest::keyClick(field, Qt::Key_Left);
  EXPECT_EQ(field->selectedText(), "15") << "consumed, nothing changes";
  // The numeric keypad's digits too.
  QTest::keyClick(field, Qt::Key_2, Qt::KeypadModifier);
  QTest::keyClick(field, Qt::Key_0, Qt::KeypadModifier);
  // The hour was 15, so the 2 would make 52; that is no hour, and the 2 stands alone as 02. The 0
  // then shifts in and gives 20.
  EXPECT_EQ(field->text(), "20:30");
  QTest::keyClick(field, Qt::Key_Right, Qt::KeypadModifier);
  QTest::keyClick(field, Qt::Key_4, Qt::KeypadModifier);
  EXPECT_EQ(field->text(), "20:04");
  QTest::keyClick(field, Qt::Key_Left);
  changed.clear();

  // Without updates at each key: digits stay silent, Up raises once, leaving raises once.
  field->SetCurrentTime(QDateTime(day, QTime(15, 30)));
  QTest::keyClick(field, Qt::Key_Left);
  // Cleared again, so that what setting the time and moving to the hour may have raised does not
  // count below.
  changed.clear();
  field->UpdateModelOnKeyDown = false;
  QSignalSpy left(field, &cTimeField::evLostfocus);
  QTest::keyClick(field, Qt::Key_1);
  QTest::keyClick(field, Qt::Key_2);
  EXPECT_EQ(changed.count(), 0);
  QTest::keyClick(field, Qt::Key_Up);
  QTest::keyClick(field, Qt::Key_Down);
  EXPECT_EQ(changed.count(), 2);
  focus(next);
  // The two digits made the hour 12 without telling anybody; the change is raised once when the
  // field is left, after one each for Up and Down.
  EXPECT_EQ(changed.count(), 3);
  EXPECT_EQ(left.count(), 1);
  EXPECT_EQ(field->text(), "12:30");
  EXPECT_EQ(field->getCurrentTime()->time().second(), 0);

  field->SetCurrentTime(std::nullopt);
  EXPECT_EQ(field->text(), "");
  focus(field);
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_FALSE(field->getCurrentTime()) << "keys never make a value";
}

// The window worked from the keyboard alone, at 100 % and 125 % of the font size, with no text
// cut. With RELAVO_SCREENSHOT_DIR set, the window is saved there as bound-100.png and
// bound-125.png; run under Xvfb (QT_QPA_PLATFORM=xcb) to look at it.
TEST_F(BoundControlsTest, AWindowOfBoundControlsWorkedFromTheKeyboard)
{
  for (const int percent : UncutText::kFontPercents) {
    // Set before the window is made, so that the controls are built and laid out at this font
    // size, and in force until the end of the pass.
    const UncutText::ScopedFontSize size(percent);
    const qint64 id = person(QStringLiteral("Tastatur"));
    const QPointer<winBoundPerson> window = open(load(id));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto tab = [&](QWidget* expected) {
      // The key goes to the widget that really has the focus, not to the one the test expects
      // there. The assertion leaves just this lambda, so after a wrong stop the test goes on.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    };
    focus(window->TF_Notiz);
    QTest::keyClicks(window->TF_Notiz, "Rueckruf");
    tab(window->TF_Birthdate);
    QTest::keyClicks(window->TF_Birthdate, "4.5.1980");
    tab(window->TF_EMail);
    QTest::keyClicks(window->TF_EMail, "paula.beispiel@example.org");
    tab(window->TA_Notiz);
    // The area shows the note as the window was filled; what is typed last is what the record holds.
    QTest::keyClick(window->TA_Notiz, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->TA_Notiz, "Rueckruf bitte");
    tab(window->CB_Sprache);
    QTest::keyClick(window->CB_Sprache, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->CB_Sprache, "englisch");
    tab(window->PU_Anschrift);
    // One step down in a list ordered by id; the stored value is checked as the trailing 2 of the
    // query at the end.
    QTest::keyClick(window->PU_Anschrift, Qt::Key_Down);
    tab(window->CK_NurIch);
    QTest::keyClick(window->CK_NurIch, Qt::Key_Space);
    EXPECT_TRUE(window->CK_NurIch->isChecked());
    // Digits shift into the selected part, so what "30" makes of the minute depends on the minute
    // it starts from: from 01 to 05 the 3 gives 13 to 53 and the 0 then stands alone as 00. The
    // field opens on the clock's time; the keys are checked from a known one.
    window->TF_Time->SetCurrentTime(14, 47, 0);
    tab(window->TF_Time);
    EXPECT_EQ(window->TF_Time->selectedText(), "14") << "the hour";
    // From 14 the 0 would make 40, which is no hour, so it stands as 00; the 9 then gives 09.
    QTest::keyClicks(window->TF_Time, "09");
    QTest::keyClick(window->TF_Time, Qt::Key_Tab);
    // From 47 the 3 would make 73, which is no minute, so it stands as 03; the 0 then gives 30.
    // With the clock's own minute the result could differ from run to run.
    QTest::keyClicks(window->TF_Time, "30");
    EXPECT_EQ(window->TF_Time->text(), "09:30");

    // The window first takes the size its layout asks for at this font; measured at an older size,
    // a text could count as cut although the layout has room for it.
    window->adjustSize();
    UncutText::expectUncut(window, QStringLiteral("winBoundPerson"));
    if (const QString folder = qEnvironmentVariable("RELAVO_SCREENSHOT_DIR"); !folder.isEmpty()) {
      EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("bound-%1.png").arg(percent))));
    }

    window->toolbar->TI_Save->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The QPointer becomes null when the window is deleted, which happens with the posted event
    // sent just before. The window must not be used after this line.
    EXPECT_FALSE(window) << "saved and closed";
    // Joining with || gives null as soon as one part is null, so a single field that was not
    // stored makes the whole comparison fail. The note is the area's text, typed after the line
    // field's "Rueckruf" and written over it; the check box and the time field are not bound and
    // do not appear.
    EXPECT_EQ(plainValue("select notiz || '|' || birthdate || '|' || emailadresse || '|' || sprache || '|' || "
                         "adressenprefmodes_id from personen where id=" +
                         number(id)),
              "Rueckruf bitte|1980-05-04|paula.beispiel@example.org|englisch|2");
  }
}

#include "BoundControlsTest.moc"
