// The chooser of the record a shared e-mail address belongs to, over the owners the server finds
// for it: what it says and lists, Return or a double click choosing a row, Escape and the close box
// none.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"
#include "QStringPrinting.h"
#include "UncutText.h"
#include "WindowLogins.h"

#include "db/cRecordSet.h"
#include "model/addresses/IF_ReceiverSelect.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/pickers/winReceiverSelect.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

namespace {

// Fixture for a shared address: three people carry the same mAddress, and mIds keeps their keys in
// insertion order. The first test compares list rows with mIds by position, so it relies on the
// owners being listed in that order.
class winReceiverSelectTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { WindowLogins::Connect(); }
  void SetUp() override
  {
    // The milliseconds give each run a fresh address, so people left from an earlier run don't
    // raise the expected count of 3.
    mAddress = QStringLiteral("geteilt-%1@example.org").arg(QDateTime::currentMSecsSinceEpoch());
    for (const char* name : {"Alt", "Berg", "Conrad"})
      mIds << plainValue(QStringLiteral("insert into personen (vorname, nachname, emailadresse) values ('Eva', '%1', "
                                        "'%2') returning id")
                           .arg(QLatin1String(name), mAddress))
                .toLongLong();
  }
  // Runs the query anew on each call, so every Init below gets its own record set.
  std::shared_ptr<cRecordSet> owners() const
  {
    return DB::DB_Select("Select * from f_email_find_owner('" + mAddress + "'::emailadresse)");
  }

  QString mAddress;
  QList<qint64> mIds;
};

}  // namespace

TEST_F(winReceiverSelectTest, ReturnOrADoubleClickChoosesARowEscapeAndTheCloseBoxNone)
{
  winReceiverSelect::Install();
  QString said;
  int rows = 0;
  // The answer has to be set up before Init, which returns once the dialog has been answered. A
  // failed ASSERT in here leaves the lambda, not the test, so what was read is copied out and
  // checked afterwards.
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* chooser = qobject_cast<winReceiverSelect*>(dialog);
    ASSERT_NE(chooser, nullptr);
    said = chooser->LBL_Explanation->text();
    rows = chooser->Listbox1->ListCount();
    // Rows count from 0, so index 1 is the second person, Berg, whose key is mIds[1].
    chooser->Listbox1->setListIndex(1);
    QTest::keyClick(chooser, Qt::Key_Return);
  });
  std::optional<cModelID> chosen = IF_ReceiverSelect::current()->Init(mAddress, *owners());
  EXPECT_EQ(said, "Es wurden 3 Datensätze mit der E-Mailadresse " + mAddress +
                    " gefunden. Bitte wählen Sie den richtigen Datensatz aus.");
  EXPECT_EQ(rows, 3);
  ASSERT_TRUE(chosen);
  // A choice reads as table, colon and key: with 42 in mIds[1] it would be "personen:42".
  EXPECT_EQ(chosen->stringValue(), "personen:" + QString::number(mIds[1]));

  // A double click on a row chooses it.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    cModelIDListbox* list = qobject_cast<winReceiverSelect*>(dialog)->Listbox1;
    // visualRect answers in viewport coordinates, which is why the clicks go to viewport() and not
    // to the list itself.
    const QPoint at = list->visualRect(list->rowIndex(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  });
  chosen = IF_ReceiverSelect::current()->Init(mAddress, *owners());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->stringValue(), "personen:" + QString::number(mIds[2]));

  // A row is selected first, so the empty result shows that Escape drops a selection rather than
  // that there was none.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    qobject_cast<winReceiverSelect*>(dialog)->Listbox1->setListIndex(0);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(IF_ReceiverSelect::current()->Init(mAddress, *owners()));

  // The same for closing the window, here with the last row selected.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    qobject_cast<winReceiverSelect*>(dialog)->Listbox1->setListIndex(2);
    dialog->close();
  });
  EXPECT_FALSE(IF_ReceiverSelect::current()->Init(mAddress, *owners()));
  IF_ReceiverSelect::install(nullptr);
}

// Its explanation, headings and cells are whole at both font sizes, the long addresses of a
// newsroom too.
TEST_F(winReceiverSelectTest, ItsTextsAndCellsAreWhole)
{
  // A separate address from mAddress, so the fixture's three people stay out of the count.
  const QString address =
    QStringLiteral("redaktion.wirtschaft-%1@sueddeutsche-fachpresse.de").arg(QDateTime::currentMSecsSinceEpoch());
  // A person who has it as a private address, and a job of another in a company with two.
  plainValue(QStringLiteral("insert into personen (vorname, nachname, emailadresse) values "
                            "('Hans-Jürgen', 'Müller-Lüdenscheidt', '%1') returning id")
               .arg(address));
  // Each step hands its new id to the next. p and u hold one row each, so their cross join inserts
  // exactly one job. The person gets no address of her own, so the match comes from the job.
  plainValue(QStringLiteral(
               "with c as (insert into companies (name) values ('Süddeutsche Fachpresse Verlagsgesellschaft mbH') "
               "returning id), u as (insert into companyunits (name, companies_id, parent_id) select 'Zentrale', id, 1 "
               "from c returning id), p as (insert into personen (vorname, nachname) values ('Änne', 'Schröder') "
               "returning id) insert into jobs (personen_id, companyunits_id, emailadresse, emailadresse_manuell) "
               "select p.id, u.id, '%1', 'aenne.schroeder.privat@beispiel-verlagshaus.de' from p, u returning id")
               .arg(address));
  winReceiverSelect::Install();
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    // Reset for each size, so a dialog that never opened fails the check with 0 instead of passing
    // on the previous count.
    int rows = 0;
    ModalDialogDriver::answerNext([&](QWidget* dialog) {
      auto* chooser = qobject_cast<winReceiverSelect*>(dialog);
      ASSERT_NE(chooser, nullptr);
      rows = chooser->Listbox1->ListCount();
      UncutText::expectUncut(chooser, QStringLiteral("winReceiverSelect"));
      // Ends the dialog so that Init returns; its result doesn't matter here.
      QTest::keyClick(chooser, Qt::Key_Escape);
    });
    IF_ReceiverSelect::current()->Init(
      address, *DB::DB_Select("Select * from f_email_find_owner('" + address + "'::emailadresse)"));
    // One row for the private address and one for the job; a failure prints the font size it
    // happened at.
    EXPECT_EQ(rows, 2) << percent;
  }
  IF_ReceiverSelect::install(nullptr);
}
