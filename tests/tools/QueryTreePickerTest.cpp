// The query editor's department and company-type rows with the program's tree windows, against
// the test server.
#include "../db/DbTestSupport.h"
#include "ModalDialogDriver.h"

#include "platform/ScriptedUserInterfaceService.h"
#include "tools/gui/QueryEditorOpener.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/pickers/winRessorts.h"
#include "ui/windows/pickers/wincompanytypes.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The insert must end in "returning id", because the answer is converted to a number; toLongLong
// gives 0 for text that is none.
qint64 insertId(const QString& sql) { return plainValue(sql).toLongLong(); }

// Ticks the rows of the records in the tree window that shows next, then accepts.
template <class Window>
void tickAndAccept(const QStringList& modelIds)
{
  // Must be called before PickForRow, which opens the dialog that this handler answers. The ids
  // are captured by value because the handler runs after this function has returned.
  ModalDialogDriver::answerNext([modelIds](QWidget* dialog) {
    auto* window = qobject_cast<Window*>(dialog);
    ASSERT_NE(window, nullptr);
    for (const QString& id : modelIds) {
      const int row = window->LB->getRowForModelId(cModelID(id));
      ASSERT_GE(row, 0) << id.toStdString();
      window->LB->setCellCheck(row, window->CheckColumn(), true);
      // The signal is emitted by hand once the box is set, so the slots connected to it find the
      // new state.
      Q_EMIT window->LB->CellAction(row, window->CheckColumn());
    }
    window->PB_Accept->click();
  });
}

class QueryTreePicker : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { DbTestSupport::ConnectUser(); }
  // Objects given to deleteLater wait for an event loop, which the test body does not run itself;
  // this deletes them before the next test.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Declared before mScopedUi, which is initialised from it; members are built in this order and
  // destroyed in reverse.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST_F(QueryTreePicker, RowsTakeTheDepartmentsAndTypesTickedInTheTrees)
{
  const qint64 politik = insertId("insert into ressorts (name, parent_id) values ('QP Politik', 1) returning id");
  const qint64 sport = insertId("insert into ressorts (name, parent_id) values ('QP Sport', 1) returning id");
  const qint64 radio = insertId("insert into companytypes (name, parent_id) values ('QP Radio', 1) returning id");

  winQuery w{cModelIDSelection()};
  w.InitSearch(QStringLiteral("personen"), QString());
  w.setPicker(QueryEditorOpener::TreePicker());
  w.show();
  w.row(0).PU_Field->setCurrentIndex(w.row(0).PU_Field->findText(QStringLiteral("Ressort")));
  // The expected dialog is registered first and the pick started after it, for each of the picks
  // in this test.
  tickAndAccept<winRessorts>({"ressorts:" + QString::number(politik), "ressorts:" + QString::number(sport)});
  w.PickForRow(0);
  EXPECT_EQ(w.row(0).TF_Value->text(), "QP Politik,QP Sport");

  w.AddQueryLine();
  w.row(1).PU_Field->setCurrentIndex(w.row(1).PU_Field->findText(QStringLiteral("Firmentyp")));
  tickAndAccept<wincompanytypes>({"companytypes:" + QString::number(radio)});
  w.PickForRow(1);
  EXPECT_EQ(w.row(1).TF_Value->text(), "QP Radio");

  // Cancelling the tree keeps the row's pick.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* window = qobject_cast<winRessorts*>(dialog);
    ASSERT_NE(window, nullptr);
    window->PB_Cancel->click();
  });
  w.PickForRow(0);
  EXPECT_EQ(w.row(0).TF_Value->text(), "QP Politik,QP Sport");

  // The rows below are read from the query that this call produces, so the test stops if it fails.
  ASSERT_TRUE(w.ExecuteQuery());
  const auto& rows = w.QueryEditorQuery().PersonenSearch()->Rows();
  // Row 0 was opened a second time and cancelled, and still has both ids in the order they were
  // ticked. Row 1 has just its company type, so picks do not mix between rows.
  EXPECT_EQ(rows[0].ids, (QList<qint64>{politik, sport}));
  EXPECT_EQ(rows[1].ids, (QList<qint64>{radio}));
}
