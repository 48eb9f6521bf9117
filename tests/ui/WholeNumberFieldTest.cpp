// A whole-number field (a media figure) in a small record window over a real company: typed
// numbers are written at once and shown with thousands separators when the focus leaves; text
// that is no German whole number is told, stays in the field and stops the save.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "QStringPrinting.h"
#include "WindowLogins.h"

#include "db/IF_CurrentUser.h"
#include "db/cID.h"
#include "db/cUnitOfWork.h"
#include "model/companies/MediaFigures.h"
#include "model/companies/cCompany.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/WholeNumberField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/winDetail.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <ostream>

namespace {

using Rights = AllRightsUser;

// Holds two number fields and the company they edit; the base class gets its model and toolbar and
// has the fields filled through the three overrides. A class with Q_OBJECT in a .cpp file needs
// the include of the .moc file at the end, or its meta object is missing.
class winFigures : public winDetail
{
  Q_OBJECT

public:
  winFigures()
  {
    toolbar = new TB_winDetail(this);
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    TF_Auflage = new cModelEditField;
    // Ties the field to a property of the model by name and sets the highest number it takes. Both
    // fields share the limit, which the messages below show as 2.147.483.647.
    WholeNumberField::Attach(TF_Auflage, QStringLiteral("mAuflage"), MediaFigures::kMaximum);
    form->addRow(QStringLiteral("Auflage"), TF_Auflage);
    TF_Reichweite = new cModelEditField;
    WholeNumberField::Attach(TF_Reichweite, QStringLiteral("mReichweite"), MediaFigures::kMaximum);
    form->addRow(QStringLiteral("Reichweite"), TF_Reichweite);
    setCentralWidget(page);
  }

  std::shared_ptr<cCompany> mCompany;
  TB_winDetail* toolbar = nullptr;
  cModelEditField* TF_Auflage = nullptr;
  cModelEditField* TF_Reichweite = nullptr;

protected:
  std::shared_ptr<cModel> evGetModel(bool) override { return mCompany; }
  QToolBar* evGetToolbar() override { return toolbar; }
  void evInitModelData(const std::shared_ptr<cModel>& model) override
  {
    // Set before the fields are filled; until then evGetModel returns null. A model that is no
    // cCompany would leave it null as well.
    mCompany = std::dynamic_pointer_cast<cCompany>(model);
    BoundControls::Fill(this, model);
  }
};

class WholeNumberFieldTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { WindowLogins::Connect(); }
  void SetUp() override
  {
    // The expected texts, such as 7.000 with its dot and 99,6 with its comma, need the German
    // locale whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winDetail::setFadeSeconds(0);
    // The user installed so far is kept and put back in TearDown, so that later tests do not run
    // with these rights.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    // The rows are written by plain SQL before the window exists, so it opens an existing record
    // with no unsaved changes. The 7000 is the value that must survive every refused save.
    const qint64 id = plainValue(
                        "insert into companies (name, auflage, reichweite) values ('Blatt KG', 500, 7000) "
                        "returning id")
                        .toLongLong();
    plainQuery("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               QString::number(id) + ", 1)");
    window = winDetail::Make<winFigures>();
    cCompany::NewInstance(cID(id, false))->Show(window, false, {});
    // Only an active window passes the keyboard focus to its fields, and the tests rely on fields
    // gaining and losing it.
    QApplication::setActiveWindow(window);
  }
  void TearDown() override
  {
    if (window) {
      // Closing with unsaved changes asks a question. The answer has to be set beforehand, because
      // the question comes up inside close.
      if (window->hasUnsavedChanges())
        mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
      window->close();
    }
    // No event loop runs here, so pending deletions are carried out by hand. The window is then
    // gone before the user and the locale it worked with are replaced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    IF_CurrentUser::install(mPreviousUser);
    QLocale::setDefault(mLocale);
  }

  // The user's Tab into the field, the typing over its selected text, and the Tab out.
  void type(cModelEditField* field, const QString& text)
  {
    field->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    field->selectAll();
    // QTest types ASCII only; other characters come as the key events a keyboard of their script
    // sends.
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(field, char(c.unicode()));
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
  // Moves the focus to the other of the two fields, since it is the loss of focus that groups the
  // digits or brings up the message. The events are processed so that this has happened before a
  // test looks.
  void leave(cModelEditField* field)
  {
    (field == window->TF_Auflage ? window->TF_Reichweite : window->TF_Auflage)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // Built with the fixture and so before SetUp changes the default: it holds the locale that
  // TearDown restores.
  QLocale mLocale;
  // Turns null by itself when the window is deleted, which lets TearDown and the tests ask whether
  // it still exists.
  QPointer<winFigures> window;
};

}  // namespace

TEST_F(WholeNumberFieldTest, NumbersAreWrittenAtOnceAndShownGroupedOnFocusLoss)
{
  EXPECT_EQ(window->TF_Reichweite->text(), "7.000") << "shown grouped from the start";
  EXPECT_FALSE(window->hasUnsavedChanges());

  struct Case
  {
    const char* name;
    QString typed;
    qint64 stored;
    QString shown;
  };
  // The cases run on one window, each over the text of the one before. "99,6" is rounded to 100,
  // and an emptied field stands for 0. The emptied case must stay last, because the column is
  // expected to hold 0 after the save.
  const Case cases[] = {
    {"digits", "1234567", 1234567, "1.234.567"},
    {"grouped digits", "1.234.568", 1234568, "1.234.568"},
    {"a fraction", "99,6", 100, "100"},
    {"emptied", "", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Typing no characters would only select the old text and leave it there, so the field is
    // cleared directly.
    if (c.typed.isEmpty()) {
      window->TF_Auflage->setFocus(Qt::TabFocusReason);
      window->TF_Auflage->clear();
    } else {
      type(window->TF_Auflage, c.typed);
    }
    EXPECT_EQ(window->mCompany->Auflage(), c.stored) << "written before the focus leaves";
    leave(window->TF_Auflage);
    EXPECT_EQ(window->TF_Auflage->text(), c.shown);
    EXPECT_EQ(window->mCompany->Auflage(), c.stored);
  }
  EXPECT_TRUE(window->hasUnsavedChanges());
  EXPECT_TRUE(mUi->messages().empty());

  // Saved, the number is in the column.
  ASSERT_TRUE(window->UnitOfWork()->commit(false));
  // Read by SQL and not through the model, which would show the number even if it had not been
  // saved.
  EXPECT_EQ(plainValue("select auflage from companies where id=" + window->mCompany->Id().stringValue()), "0");
}

TEST_F(WholeNumberFieldTest, TextThatIsNoGermanWholeNumberIsToldKeptAndNeverSaved)
{
  struct Case
  {
    const char* name;
    QString typed;
    QString reason;
  };
  // Each text fails as a whole: "12a" is not read as 12, and "2E4" is not taken as 20000. "-0,4"
  // is refused for its sign, although rounding alone would make it 0.
  const Case cases[] = {
    {"letters", "abc", "„abc“ ist keine Zahl."},
    {"digits, then a letter", "12a", "„12a“ ist keine Zahl."},
    {"negative", "-3", "Die Zahl darf nicht negativ sein."},
    {"a negative fraction", "-0,4", "Die Zahl darf nicht negativ sein."},
    {"an exponent", "2E4", "„2E4“ ist keine Zahl."},
    {"Arabic-Indic digits", QString::fromUtf8("\u0663\u0664"), QString::fromUtf8("„\u0663\u0664“ ist keine Zahl.")},
    {"beyond the column", "9999999999", "Die Zahl darf nicht größer als 2.147.483.647 sein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(window->TF_Reichweite, c.typed);
    leave(window->TF_Reichweite);
    // Stops the test here, because back() on an empty list is undefined.
    ASSERT_FALSE(mUi->messages().empty());
    EXPECT_EQ(mUi->messages().back().message, "Bitte korrigieren Sie das Feld „Reichweite“: " + c.reason +
                                                " Bitte geben Sie eine ganze Zahl von 0 bis 2.147.483.647 ein.");
    EXPECT_EQ(window->TF_Reichweite->text(), c.typed) << "what was typed stays to be corrected";

    // The save is tried with the wrong text still in the field. It brings up a second message and
    // must leave the 7000 in the database.
    window->toolbar->TI_Save->trigger();
    EXPECT_TRUE(mUi->messages().back().message.endsWith(" Der Datensatz wurde nicht gesichert."));
    EXPECT_TRUE(window) << "the window stays";
    EXPECT_TRUE(window->hasUnsavedChanges());
    EXPECT_EQ(window->TF_Reichweite->text(), c.typed);
    EXPECT_EQ(plainValue("select reichweite from companies where id=" + window->mCompany->Id().stringValue()), "7000");
  }
  // One message on leaving the field and one on saving, so 7 cases give 14. The same count after
  // the corrected save shows that it brought up none.
  EXPECT_EQ(mUi->messages().size(), 2 * std::size(cases));

  // Corrected, it saves.
  type(window->TF_Reichweite, "8.000");
  // Saved with the focus still in the field: the number is written while it is typed, so the field
  // need not be left first.
  window->toolbar->TI_Save->trigger();
  EXPECT_EQ(mUi->messages().size(), 2 * std::size(cases));
  EXPECT_EQ(plainValue("select reichweite from companies where id=" + window->mCompany->Id().stringValue()), "8000");
}
#include "WholeNumberFieldTest.moc"
