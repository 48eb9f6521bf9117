// Dropping a record row on another row of a record list: the drop-target mark, the question that
// runs after the drag, the parent saved on the server, and the drops that are refused before any
// SQL (the record itself, a sub-entry of it, texts that name no record).
#include "ListboxTestSupport.h"
#include "PlainQuery.h"
#include "ProcessEventsUntil.h"
#include "TestDatabase.h"
#include "TestTypeRecord.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "platform/ListboxModel.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/lists/RecordDragText.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct RejectingHost : QObject, IF_ModelIDListboxHost
{
  bool evAcceptTextDrop(cListbox&) override { return true; }
  bool evRejectsThisDragItem(cModelIDListbox&, const QMimeData&, int row) override { return row == rejected; }
  bool evDropHandled(cModelIDListbox&, const QMimeData&, Qt::DropAction) override { return takesDrops; }
  int rejected = -1;
  bool takesDrops = false;
};

class RecordListDragDrop : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    db.pointDBModuleAtAdministrator();
    DB::getUserConnection(true, true);
  }

  void SetUp() override
  {
    cTestType::CreateTable();
    auto* layout = new QVBoxLayout(&mWindow);
    mList = new cModelIDListbox;
    mList->setModelIDHost(&mHost);
    layout->addWidget(mList);
    mList->setHierarchical(true);
    addRow(QStringLiteral("Medien"), 3, 0);
    mList->InsertFolder(1, QStringLiteral("Print"), 0);
    mList->setModelId(1, cModelID(kTable, cID(7, false)));
    mList->rowsModel().setExpandedFlag(1, true);
    addRow(QStringLiteral("Tageszeitung"), 8, 1);
    mWindow.resize(320, 200);
    mWindow.show();
    ProcessEventsUntil([] { return false; }, 20);
  }

  void addRow(const QString& name, qint64 id, int depth)
  {
    mList->InsertRow(mList->ListCount(), name, depth);
    mList->setModelId(-2, cModelID(kTable, cID(id, false)));
  }

  QPoint centreOf(int row) const { return mList->visualRect(mList->rowIndex(row)).center(); }

  // A drag of the text into the list and over the row; true when the list lets it land there.
  bool dragOver(const QString& text, int row)
  {
    QMimeData data;
    data.setText(text);
    QDragEnterEvent enter(centreOf(row), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mList->viewport(), &enter);
    QDragMoveEvent event(centreOf(row), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mList->viewport(), &event);
    return event.isAccepted();
  }

  // Drops the text on the row and lets the loop run the question that follows the drag.
  bool drop(const QString& text, int row)
  {
    dragOver(text, row);
    QMimeData data;
    data.setText(text);
    QDropEvent event(QPointF(centreOf(row)), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(mList->viewport(), &event);
    ProcessEventsUntil([] { return false; }, 30);
    return event.isAccepted();
  }

  static QString parentOf(qint64 id)
  {
    return plainValue(QStringLiteral("select coalesce(parent_id::text, 'NULL') from dd_types where id = %1").arg(id));
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  IF_CurrentUser::Scoped mRights{std::make_shared<cTestType::AllRights>()};
  RejectingHost mHost;
  QWidget mWindow;
  cModelIDListbox* mList = nullptr;
};

}  // namespace

// "Print" dropped on "Medien": the question runs after the drop, names the kind, both records
// and the buttons, and "Als Untereintrag" saves Medien as Print's parent; the mark goes.
TEST_F(RecordListDragDrop, AConfirmedDropSavesTheTargetAsParent)
{
  EXPECT_TRUE(dragOver(QStringLiteral("dd_types:7"), 0));
  EXPECT_EQ(mList->mLastDraggedOverRow, 0);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_TRUE(drop(QStringLiteral("dd_types:7"), 0));

  ASSERT_EQ(mUi->confirmations().size(), 1u);
  const UserInterfaceService::Confirmation asked = mUi->confirmations().front();
  EXPECT_EQ(asked.message, QStringLiteral("Soll der Firmentyp Print als Untereintrag von Medien geführt werden?"));
  EXPECT_EQ(asked.actionCaption, QStringLiteral("Als Untereintrag"));
  EXPECT_EQ(asked.alternateCaption, QStringLiteral("Abbrechen"));
  EXPECT_FALSE(asked.showCancelButton);
  EXPECT_EQ(parentOf(7), QStringLiteral("3"));
  EXPECT_EQ(parentOf(8), QStringLiteral("7"));
  EXPECT_EQ(mList->mLastDraggedOverRow, -1);
  EXPECT_TRUE(mUi->messages().empty());
}

// A kind without gender asks with "????"; "Abbrechen" changes nothing and clears the mark.
TEST_F(RecordListDragDrop, DecliningChangesNothingAndClearsTheMark)
{
  cTestType::sGender = 0;
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  drop(QStringLiteral("dd_types:7"), 0);
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations().front().message,
            QStringLiteral("Soll ???? Firmentyp Print als Untereintrag von Medien geführt werden?"));
  EXPECT_EQ(parentOf(7), QStringLiteral("1"));
  EXPECT_EQ(mList->mLastDraggedOverRow, -1);
}

// Drops that end before the question: nothing asked, nothing told, nothing written; the drag
// over such a row is refused where the list can tell.
TEST_F(RecordListDragDrop, OwnRowsSubEntriesAndForeignTextsAreRefused)
{
  struct Case
  {
    const char* name;
    QString text;
    int row;
  };
  const std::vector<Case> cases = {
    {"onto itself", QStringLiteral("dd_types:7"), 1},
    {"onto itself, other case", QStringLiteral("DD_TYPES:7"), 1},
    {"onto its sub-entry", QStringLiteral("dd_types:7"), 2},
    {"an unknown table", QStringLiteral("dd_nothing:7"), 0},
    {"SQL after the id", QStringLiteral("dd_types:7; drop table dd_types"), 0},
    {"a negative id", QStringLiteral("dd_types:-7"), 0},
    {"an id beyond 64 bits", QStringLiteral("dd_types:99999999999999999999"), 0},
    {"two records", QStringLiteral("dd_types:7\ndd_types:8"), 0},
    {"plain text", QStringLiteral("Print"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(drop(c.text, c.row));
  }
  EXPECT_FALSE(dragOver(QStringLiteral("dd_types:7"), 2)) << "a sub-entry is no drop target";
  EXPECT_EQ(mList->mLastDraggedOverRow, -1);
  EXPECT_TRUE(mUi->confirmations().empty());
  EXPECT_TRUE(mUi->messages().empty());
  EXPECT_EQ(plainValue(QStringLiteral("select string_agg(id || '>' || coalesce(parent_id, 0), ',' order by id) "
                                      "from dd_types")),
            QStringLiteral("1>0,3>1,7>1,8>7"));
  EXPECT_FALSE(RecordDragText::Parse(QStringLiteral("dd_types:0")));
  EXPECT_EQ(RecordDragText::Parse(QStringLiteral("dd_types:7\n"))->stringValue(), QStringLiteral("dd_types:7"));
}

// A flat list does not show the tree: the records' parents do, and the user is told.
TEST_F(RecordListDragDrop, ASubEntryShownFlatIsRefusedByItsParents)
{
  mList->rowsModel().setExpandedFlag(1, false);
  mList->setHierarchical(false);
  mList->rowsModel().removeRowsAt(2, 1);
  addRow(QStringLiteral("Tageszeitung"), 8, 0);
  drop(QStringLiteral("dd_types:7"), 2);
  EXPECT_TRUE(mUi->confirmations().empty());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message, QStringLiteral("Eine solche Zuteilung ist hier nicht vorgesehen."));
  EXPECT_EQ(parentOf(8), QStringLiteral("7"));
}

// The host refuses a row (the mark leaves the row before), takes drops over, and rows dragged out
// carry their record id texts.
TEST_F(RecordListDragDrop, TheHostDecidesRowsAndDropsAndDraggedRowsCarryTheirIds)
{
  mHost.rejected = 1;
  EXPECT_TRUE(dragOver(QStringLiteral("dd_types:8"), 0));
  EXPECT_EQ(mList->mLastDraggedOverRow, 0);
  EXPECT_FALSE(dragOver(QStringLiteral("dd_types:8"), 1));
  EXPECT_EQ(mList->mLastDraggedOverRow, -1);

  mHost.takesDrops = true;
  EXPECT_TRUE(drop(QStringLiteral("dd_types:8"), 0));
  EXPECT_TRUE(mUi->confirmations().empty());

  std::unique_ptr<QMimeData> dragged(mList->rowsModel().mimeData(
    {mList->rowsModel().index(0, 0), mList->rowsModel().index(2, 0), mList->rowsModel().index(0, 0)}));
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->text(), QStringLiteral("dd_types:3\ndd_types:8"));
}

// A collapsed folder opens when the pointer rests on it during a drag, and closes again when the
// pointer goes on to a row outside it.
TEST_F(RecordListDragDrop, ARestingPointerOpensAFolderThatClosesWhenLeft)
{
  mList->setExpanded(1, false);
  ASSERT_EQ(mList->ListCount(), 2);
  mList->rowsModel().setFolder(1, true);
  // Expanding asks the host to fill the row; this one adds the sub-entry itself.
  struct FillingHost : QObject, IF_ModelIDListboxHost
  {
    bool evExpandRow(cModelIDListbox& list, int row) override
    {
      list.InsertRow(row + 1, QStringLiteral("Tageszeitung"), 1);
      list.setModelId(row + 1, cModelID(kTable, cID(8, false)));
      return true;
    }
  } filling;
  mList->setModelIDHost(&filling);
  EXPECT_TRUE(dragOver(QStringLiteral("dd_types:8"), 1));
  EXPECT_FALSE(mList->Expanded(1)) << "not rested yet";
  ASSERT_TRUE(ProcessEventsUntil([&] { return mList->Expanded(1); }, 2000));
  EXPECT_EQ(mList->ListCount(), 3);
  EXPECT_TRUE(dragOver(QStringLiteral("dd_types:8"), 0));
  ASSERT_TRUE(ProcessEventsUntil([&] { return !mList->Expanded(1); }, 2000));
  EXPECT_EQ(mList->ListCount(), 2);
  mList->setModelIDHost(&mHost);
}
