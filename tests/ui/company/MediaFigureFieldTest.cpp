// A media figure field in a small record window over a real company: typed numbers are written
// at once and shown with thousands separators when the focus leaves; text that is no number is
// refused with a message and the number from before the edit comes back.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "QStringPrinting.h"

#include "db/IF_CurrentUser.h"
#include "db/cID.h"
#include "db/cUnitOfWork.h"
#include "model/companies/cCompany.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/cModelEditField.h"
#include "ui/windows/company/MediaFigureField.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/winDetail.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QPointer>
#include <QTest>

#include <ostream>

namespace {

using Rights = AllRightsUser;

// The smallest record window that shows the fields at work: two of them, so that the focus can
// move from one to the other. Because of Q_OBJECT in a .cpp file, the moc output is included at
// the end of the file.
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
    // Attached under the name of the company's member while no record is there yet; the values
    // arrive later through evInitModelData.
    MediaFigureField::Attach(TF_Auflage, QStringLiteral("mAuflage"));
    form->addRow(QStringLiteral("Auflage"), TF_Auflage);
    TF_Reichweite = new cModelEditField;
    MediaFigureField::Attach(TF_Reichweite, QStringLiteral("mReichweite"));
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
    // The cast gives null for a model that is no company. The tests read the stored numbers
    // through this pointer, so it has to be the very object the fields write to.
    mCompany = std::dynamic_pointer_cast<cCompany>(model);
    BoundControls::Fill(this, model);
  }
};

class MediaFigureFieldTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { DbTestSupport::ConnectUser(); }
  void SetUp() override
  {
    // The expected texts depend on the German locale: dots group thousands and the comma starts a
    // fraction.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winDetail::setFadeSeconds(0);
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    // The tests build on these numbers: 7000 is what a refused entry in the second field must
    // return to.
    const qint64 id = plainValue(
                        "insert into companies (name, auflage, reichweite) values ('Blatt KG', 500, 7000) "
                        "returning id")
                        .toLongLong();
    plainQuery("insert into companyunits (name, type, companies_id, parent_id) values ('Zentrale', 'Hauptstandort', " +
               QString::number(id) + ", 1)");
    window = winDetail::Make<winFigures>();
    cCompany::NewInstance(cID(id, false))->Show(window, false, {});
    // Qt gives the keyboard focus to widgets of the active window, and the fields react to losing
    // it.
    QApplication::setActiveWindow(window);
  }
  void TearDown() override
  {
    if (window) {
      // Closing with unsaved changes asks a question, so the answer must be scripted before
      // close() is called.
      if (window->hasUnsavedChanges())
        mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
      window->close();
    }
    // Windows marked for later deletion go away here, while the scripted user interface and the
    // test's user are still in place. Outside an event loop they would otherwise linger.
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
    QTest::keyClicks(field, text);
  }
  // Moves the focus to the other of the two fields, so the one passed in really loses it. The
  // events are processed so that its reaction is finished when the call returns.
  void leave(cModelEditField* field)
  {
    (field == window->TF_Auflage ? window->TF_Reichweite : window->TF_Auflage)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  // A default-constructed QLocale is a copy of the default locale. It is taken when the fixture is
  // built, before SetUp switches to German, and TearDown restores it.
  QLocale mLocale;
  QPointer<winFigures> window;
};

}  // namespace

TEST_F(MediaFigureFieldTest, NumbersAreWrittenAtOnceAndShownGroupedOnFocusLoss)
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
  // The cases run on the same field one after the other. The second number is one higher than the
  // first, so a missed write would show. 99,6 is rounded to 100, and an emptied field counts as 0,
  // not as an error.
  const Case cases[] = {
    {"digits", "1234567", 1234567, "1.234.567"},
    {"grouped digits", "1.234.568", 1234568, "1.234.568"},
    {"a fraction", "99,6", 100, "100"},
    {"emptied", "", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Typing an empty text sends no keys and would leave the old number standing, so this case
    // clears the field instead.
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
  EXPECT_EQ(plainValue("select auflage from companies where id=" + window->mCompany->Id().stringValue()), "0");
}

TEST_F(MediaFigureFieldTest, TextThatIsNoNumberIsRefusedAndTheOldNumberKept)
{
  struct Case
  {
    const char* name;
    QString typed;
    QString message;
  };
  // Numbers are written while typing, so several cases first pass through valid ones: 12a writes 1
  // and 12, and 9999999999 is valid up to its ninth digit. Refusing must therefore bring back 7000
  // and not the last number that was accepted.
  const Case cases[] = {
    {"letters", "abc", "„abc“ ist keine Zahl."},
    {"digits, then a letter", "12a", "„12a“ ist keine Zahl."},
    {"negative", "-3", "Die Zahl darf nicht negativ sein."},
    {"beyond the column", "9999999999", "Die Zahl darf nicht größer als 2.147.483.647 sein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type(window->TF_Reichweite, c.typed);
    leave(window->TF_Reichweite);
    ASSERT_FALSE(mUi->messages().empty());
    EXPECT_EQ(mUi->messages().back().message,
              c.message + " Bitte eine ganze Zahl von 0 bis 2.147.483.647 eingeben; der bisherige Wert bleibt.");
    EXPECT_EQ(window->mCompany->Reichweite(), 7000);
    EXPECT_EQ(window->TF_Reichweite->text(), "7.000");
  }
  // One message per case: the refusal comes on leaving the field, not at every key.
  EXPECT_EQ(mUi->messages().size(), 4u);
}
#include "MediaFigureFieldTest.moc"
