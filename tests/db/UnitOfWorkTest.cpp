#include "DbTestSupport.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseException.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/IF_CurrentUser.h"
#include "db/IF_Model.h"
#include "db/cField.h"
#include "db/cNotification.h"
#include "db/cSQLCommand.h"
#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/StringExtensions.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

using namespace DbTestSupport;

namespace {

// A clipping record reduced to its headline: enough to be inserted, changed and deleted.
class FakeClipping : public IF_Model
{
public:
  static std::shared_ptr<FakeClipping> New(const QString& headline)
  {
    return std::make_shared<FakeClipping>(0, headline, true);
  }
  // A stored clipping, written here as the setup role.
  static std::shared_ptr<FakeClipping> Stored(const QString& headline)
  {
    const qint64 id = plainValue("insert into clippings (headline) values (" +
                                 StringExtensions::getAsSQLFriendlyString(headline) + ") returning id")
                        .toLongLong();
    return std::make_shared<FakeClipping>(id, headline, false);
  }

  FakeClipping(qint64 id, const QString& headline, bool isNew) : headline(headline), mId(id), mIsNew(isNew) {}

  bool IsNew() const override { return mIsNew; }
  void SetClean() override { mIsNew = false; }
  cModelID ModelId(bool fetchId) override
  {
    if (mId == 0 && fetchId) {
      PgResultPtr rs = DB::getUserConnection(true, true)->sqlSelect("select nextval('clippings_id_seq')");
      mId = QByteArray(PQgetvalue(rs.get(), 0, 0)).toLongLong();
    }
    return mId ? cModelID(cTable("clippings"), mId) : cModelID(cTable("clippings"), cID(qint64(quintptr(this)), true));
  }
  QString TableName() const override { return "clippings"; }
  QString Bezeichnung(bool) const override { return headline; }
  bool PermissionToDeleteGranted(bool) override { return mayDelete; }
  std::vector<cField> getDBFields() const override
  {
    return {cField::Integer("id", mId), cField::Text("headline", headline)};
  }

  qint64 id() const { return mId; }

  QString headline;
  bool mayDelete = true;

private:
  qint64 mId = 0;
  bool mIsNew = true;
};

// Writes down every notification: its kind, whether committed, and who sent it.
class RecordingObserver : public IF_Observer
{
public:
  explicit RecordingObserver(std::shared_ptr<cUnitOfWork> unit) : mUnit(std::move(unit)) {}

  void HandleNotification(const cNotification& n) override
  {
    QString kind = dynamic_cast<const cInsertNotification*>(&n)   ? "insert"
                   : dynamic_cast<const cUpdateNotification*>(&n) ? "update"
                   : dynamic_cast<const cDeleteNotification*>(&n) ? "delete"
                                                                  : "other";
    QString line = (n.IsCommitted() ? "committed " : "uncommitted ") + kind;
    if (n.getSender() == mUnit)
      line += " by unit";
    else if (auto record = n.getSenderAs<FakeClipping>())
      line += " of " + record->headline + (record->IsNew() ? " (new)" : "");
    log << line;
  }

  QStringList log;

private:
  std::shared_ptr<cUnitOfWork> mUnit;
};

class FakeUser : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return mayUpdate; }
  bool mayUpdate = true;
};

class UnitOfWork : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ConnectUser(); }
  void SetUp() override
  {
    mPreviousUser = IF_CurrentUser::install(mUser);
    cNotification::AddObserver(mObserver);
  }
  void TearDown() override
  {
    IF_CurrentUser::install(mPreviousUser);
    cNotification::RemoveObserver(mObserver.get());
  }

  static QString Headline(qint64 id)
  {
    return plainValue("select headline from clippings where id=" + QString::number(id));
  }
  static int Count(const QString& where) { return plainValue("select count(*) from clippings where " + where).toInt(); }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<FakeUser> mUser = std::make_shared<FakeUser>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  std::shared_ptr<cUnitOfWork> mUnit = cUnitOfWork::New();
  std::shared_ptr<RecordingObserver> mObserver = std::make_shared<RecordingObserver>(mUnit);
};

}  // namespace

// A new, a changed and a deleted record and an extra statement go to the server as one script,
// in the order insert, update, delete, extra statement, and in one transaction.
TEST_F(UnitOfWork, CommitsOneScriptInOrderInOneTransaction)
{
  auto fresh = FakeClipping::New("neu");
  auto changed = FakeClipping::Stored("alt");
  auto gone = FakeClipping::Stored("weg");
  changed->headline = "geändert";

  mUnit->registerAsDeleted(gone);
  mUnit->AddUpdateSQL("update clippings set thema=E'extra' where id=" + QString::number(changed->id()));
  mUnit->registerAsDirty(changed);
  mUnit->RegisterAsNew(fresh);

  const QString id = QString::number(fresh->id());
  // A record's own change and delete must touch its row; the extra statement goes as it is.
  EXPECT_EQ(mUnit->SQLScript().getCommandString().toStdString(),
            ("Insert into clippings (id,headline) Values (" + id + ",E'neu');" +
             "With saved as (Update clippings set id=" + QString::number(changed->id()) +
             ",headline=E'geändert' where id=" + QString::number(changed->id()) +
             " returning 1) Select f_unitofwork_require_row(count(*),'update',E'geändert') from saved;" +
             "With saved as (Delete from clippings where id=" + QString::number(gone->id()) +
             " returning 1) Select f_unitofwork_require_row(count(*),'delete',E'weg') from saved;" +
             "update clippings set thema=E'extra' where id=" + QString::number(changed->id()))
              .toStdString());

  ASSERT_TRUE(mUnit->commit(false));
  EXPECT_TRUE(mUnit->IsEmpty());
  EXPECT_FALSE(fresh->IsNew());
  EXPECT_EQ(mObserver->log,
            (QStringList{"uncommitted delete by unit", "uncommitted update by unit", "uncommitted update by unit",
                         "uncommitted insert by unit", "committed insert of neu", "committed update of geändert",
                         "committed delete of weg"}));
  EXPECT_EQ(Headline(fresh->id()), "neu");
  EXPECT_EQ(Headline(changed->id()), "geändert");
  EXPECT_EQ(Count("id=" + QString::number(gone->id())), 0);
  // Both written rows carry the id of one and the same transaction.
  EXPECT_EQ(plainValue("select count(distinct xmin::text) from clippings where id in (" + id + "," +
                       QString::number(changed->id()) + ")"),
            "1");
}

// A new record deleted before the commit leaves nothing to write; an empty unit commits
// without contacting the server.
TEST_F(UnitOfWork, NewThenDeletedSendsNothing)
{
  auto fresh = FakeClipping::New("nie gespeichert");
  mUnit->RegisterAsNew(fresh);
  mUnit->registerAsDeleted(fresh);
  EXPECT_TRUE(mUnit->IsEmpty());
  EXPECT_TRUE(mUnit->SQLScript().IsEmpty());
  EXPECT_TRUE(mUnit->commit(false));
  EXPECT_TRUE(fresh->IsNew());
  EXPECT_EQ(mObserver->log, QStringList{"uncommitted insert by unit"});
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 0);
}

// A failing script raises, writes nothing and leaves the unit as it was; the next commit sends
// the same script again and succeeds once the cause is gone.
TEST_F(UnitOfWork, FailedCommitKeepsEverythingForASecondCommit)
{
  auto fresh = FakeClipping::New("zweiter Versuch");
  mUnit->RegisterAsNew(fresh);
  TestDatabase::instance().exec("insert into verteiler (id, bezeichnung, parent_id) values (9001, 'im Weg', 3)");
  mUnit->AddInsertSQL("insert into verteiler (id, bezeichnung, parent_id) values (9001, 'neu', 3)");
  const QString script = mUnit->SQLScript().getCommandString();

  EXPECT_THROW(mUnit->commit(false), DatabaseException);
  EXPECT_FALSE(mUnit->IsEmpty());
  EXPECT_TRUE(fresh->IsNew());
  EXPECT_EQ(mUnit->SQLScript().getCommandString(), script);
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 0);
  EXPECT_EQ(mObserver->log, (QStringList{"uncommitted insert by unit", "uncommitted insert by unit"}));

  TestDatabase::instance().exec("delete from verteiler where id=9001");
  ASSERT_TRUE(mUnit->commit(false));
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);
  EXPECT_EQ(plainValue("select bezeichnung from verteiler where id=9001"), "neu");
  EXPECT_EQ(mObserver->log.last(), "committed insert of zweiter Versuch");
}

// A change or delete whose record another client deleted meanwhile touches no row: that is no
// save. The server stops the script with a German message naming the record, nothing of the
// script is written, and the unit keeps everything, directly and in the query thread.
TEST_F(UnitOfWork, ARecordThatIsGoneIsNotSaved)
{
  auto changed = FakeClipping::Stored("inzwischen gelöscht");
  auto other = FakeClipping::New("daneben neu");
  changed->headline = "geändert";
  mUnit->registerAsDirty(changed);
  mUnit->RegisterAsNew(other);
  plainValue("delete from clippings where id=" + QString::number(changed->id()));
  try {
    mUnit->commit(false);
    FAIL() << "saved a record that is gone";
  } catch (const DatabaseException& e) {
    EXPECT_EQ(e.sqlState(), "P0002");
    EXPECT_TRUE(e.message().contains(
      "»geändert« wurde nicht gespeichert: den Datensatz gibt es nicht mehr, oder er ist Ihnen nicht zugänglich."))
      << e.message().toStdString();
  }
  EXPECT_EQ(mUnit->DirtyModels().Count(), 1);
  EXPECT_TRUE(other->IsNew());
  EXPECT_EQ(Count("id=" + QString::number(other->id())), 0);
  EXPECT_TRUE(mObserver->log.filter(QRegularExpression("^committed")).isEmpty());

  auto unit = cUnitOfWork::New();
  auto gone = FakeClipping::Stored("weg");
  unit->registerAsDeleted(gone);
  plainValue("delete from clippings where id=" + QString::number(gone->id()));
  bool done = false;
  std::exception_ptr failure;
  unit->commit(true, [&](std::exception_ptr e) {
    failure = e;
    done = true;
  });
  ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), DatabaseRaisedException);
  EXPECT_EQ(unit->DeletedModels().Count(), 1);
}

TEST_F(UnitOfWork, RegistrationRules)
{
  auto stored = FakeClipping::Stored("gespeichert");

  // Refused rights: nothing registered.
  mUser->mayUpdate = false;
  mUnit->registerAsDirty(stored);
  EXPECT_TRUE(mUnit->IsEmpty());
  mUser->mayUpdate = true;

  // Changed, then deleted: only the delete remains.
  mUnit->registerAsDirty(stored);
  mUnit->registerAsDeleted(stored);
  EXPECT_EQ(mUnit->SQLScript().getCommandString(),
            "With saved as (Delete from clippings where id=" + QString::number(stored->id()) +
              " returning 1) Select f_unitofwork_require_row(count(*),'delete',E'gespeichert') from saved");

  // Deleted, then changed: the assertion fails and the record stays deleted.
  try {
    mUnit->registerAsDirty(stored);
    FAIL() << "no assertion";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(),
              "dirty Model already registered as deleted? asserted to be true, but turned out to be false.");
  }
  EXPECT_EQ(mUnit->DeletedModels().Count(), 1);
  EXPECT_EQ(mUnit->DirtyModels().Count(), 0);

  // A second object with the same record id replaces the first.
  auto twin = std::make_shared<FakeClipping>(stored->id(), "Zwilling", false);
  mUnit->registerAsDeleted(twin);
  EXPECT_EQ(mUnit->DeletedModels().Count(), 1);
  EXPECT_EQ(mUnit->DeletedModels().getModelForIndex(0), twin);

  // A stored record cannot be registered as new.
  EXPECT_THROW(mUnit->RegisterAsNew(stored), RuntimeException);

  // A new record registered as changed is inserted.
  auto fresh = FakeClipping::New("als geändert gemeldet");
  mUnit->registerAsDirty(fresh);
  EXPECT_EQ(mUnit->NewModels().Count(), 1);

  // Refused deletion: a message, nothing registered.
  auto kept = FakeClipping::Stored("geschützt");
  kept->mayDelete = false;
  mUnit->registerAsDeleted(kept);
  EXPECT_EQ(mUnit->DeletedModels().Count(), 1);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Der clippings-Datensatz geschützt darf nicht gelöscht werden.");
}

// Extra statements count, also an empty one (which adds nothing to the script); records come
// back new first, then changed, then deleted; a removed record leaves every set.
TEST_F(UnitOfWork, ExtraStatementsAndRegisteredRecords)
{
  mUnit->AddInsertSQL("");
  EXPECT_FALSE(mUnit->IsEmpty());
  EXPECT_TRUE(mUnit->SQLScript().IsEmpty());
  EXPECT_EQ(mObserver->log, QStringList{"uncommitted insert by unit"});

  mUnit->AddDeleteSQLForModelSpecifier(cModelID("clippings:5"));
  EXPECT_EQ(mUnit->SQLScript().getCommandString(), "Delete from clippings where id=5");

  auto stored = FakeClipping::Stored("eins");
  auto gone = FakeClipping::Stored("zwei");
  auto fresh = FakeClipping::New("drei");
  mUnit->registerAsDeleted(gone);
  mUnit->registerAsDirty(stored);
  mUnit->RegisterAsNew(fresh);
  const std::vector<cUnitOfWork::ModelPtr> all = mUnit->getAllRegisteredModelsAsArray();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], fresh);
  EXPECT_EQ(all[1], stored);
  EXPECT_EQ(all[2], gone);

  mUnit->removeModel(stored);
  mUnit->removeModel(gone);
  EXPECT_EQ(mUnit->getAllRegisteredModelsAsArray().size(), 1u);

  ASSERT_TRUE(mUnit->commit(false));
  EXPECT_TRUE(mUnit->IsEmpty());
  EXPECT_EQ(Count("id=" + QString::number(gone->id())), 1);
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);
  const int notifications = mObserver->log.size();
  EXPECT_TRUE(mUnit->commit(false));
  EXPECT_EQ(mObserver->log.size(), notifications);
}

// An observer that fails on a committed notification passes its exception on, but the script
// has been written: nothing of it stays in the unit to be written a second time.
TEST_F(UnitOfWork, FailingObserverAfterTheCommitLeavesNothingToWriteAgain)
{
  class Failing : public IF_Observer
  {
  public:
    void HandleNotification(const cNotification& n) override
    {
      if (n.IsCommitted())
        throw std::runtime_error("Anzeige fehlgeschlagen");
    }
  };
  auto failing = std::make_shared<Failing>();
  cNotification::AddObserver(failing);
  auto first = FakeClipping::New("erste");
  auto second = FakeClipping::New("zweite");
  mUnit->RegisterAsNew(first);
  mUnit->RegisterAsNew(second);
  EXPECT_THROW(mUnit->commit(false), std::runtime_error);
  cNotification::RemoveObserver(failing.get());

  EXPECT_TRUE(mUnit->IsEmpty());
  EXPECT_FALSE(second->IsNew());
  EXPECT_NO_THROW(EXPECT_TRUE(mUnit->commit(false)));
  EXPECT_EQ(Count("id in (" + QString::number(first->id()) + "," + QString::number(second->id()) + ")"), 2);
}

// Committed in the query thread: nothing counts as committed before the script has run. The
// call returns at once; the committed notifications come afterwards, on the main thread; a
// record registered meanwhile stays in the unit for the next commit.
TEST_F(UnitOfWork, CommitInTheThreadTellsOnlyAfterSuccess)
{
  auto fresh = FakeClipping::New("im Hintergrund");
  mUnit->RegisterAsNew(fresh);
  bool done = false;
  std::exception_ptr failure;
  QThread* toldOn = nullptr;
  ASSERT_TRUE(mUnit->commit(true, [&](std::exception_ptr e) {
    failure = e;
    toldOn = QThread::currentThread();
    done = true;
  }));
  EXPECT_TRUE(fresh->IsNew());
  EXPECT_EQ(mObserver->log, QStringList{"uncommitted insert by unit"});
  auto meanwhile = FakeClipping::New("dazwischen");
  mUnit->RegisterAsNew(meanwhile);

  ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
  EXPECT_FALSE(failure);
  EXPECT_EQ(toldOn, QThread::currentThread());
  EXPECT_FALSE(fresh->IsNew());
  EXPECT_EQ(mObserver->log.last(), "committed insert of im Hintergrund");
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);
  EXPECT_EQ(mUnit->NewModels().Count(), 1);
  EXPECT_EQ(mUnit->NewModels().getModelForIndex(0), meanwhile);
  EXPECT_EQ(Count("id=" + QString::number(meanwhile->id())), 0);
}

// A threaded commit that fails keeps the unit intact: its records and statements come back (in
// front of what was registered meanwhile), still new, nothing committed is told, and the failure
// reaches the main thread.
TEST_F(UnitOfWork, FailedCommitInTheThreadKeepsTheUnit)
{
  TestDatabase::instance().exec("insert into verteiler (id, bezeichnung, parent_id) values (9002, 'im Weg', 3)");
  auto fresh = FakeClipping::New("bleibt");
  mUnit->RegisterAsNew(fresh);
  mUnit->AddInsertSQL("insert into verteiler (id, bezeichnung, parent_id) values (9002, 'neu', 3)");
  const QString script = mUnit->SQLScript().getCommandString();
  bool done = false;
  std::exception_ptr failure;
  mUnit->commit(true, [&](std::exception_ptr e) {
    failure = e;
    done = true;
  });
  mUnit->AddUpdateSQL("update verteiler set notiz='danach' where id=9002");
  ASSERT_TRUE(ProcessEventsUntil([&] { return done; }));
  ASSERT_TRUE(failure);
  EXPECT_THROW(std::rethrow_exception(failure), DatabaseConstraintException);
  EXPECT_TRUE(fresh->IsNew());
  EXPECT_EQ(mUnit->SQLScript().getCommandString(), script + ";update verteiler set notiz='danach' where id=9002");
  EXPECT_TRUE(mObserver->log.filter(QRegularExpression("^committed")).isEmpty());
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 0);

  // Without a completion the failure is shown.
  mUnit->commit(true);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !mUi->messages().empty(); }));
  TestDatabase::instance().exec("delete from verteiler where id=9002");
  ASSERT_TRUE(mUnit->commit(false));
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);
}

// The answer to a commit is lost after the server committed, and the server cannot be asked:
// the commit raises "outcome unknown" and keeps its content apart instead of sending it again.
// The next commit asks the server, finds it committed and finishes it: the records are stored
// once and told as committed. Lost before the commit, the server says so and the unit keeps
// everything for a second try.
TEST_F(UnitOfWork, LostCommitIsFinishedByAskingTheServer)
{
  const QString role = TestDatabase::instance().createLoginRole("einheit", "geheim-123", {"relavo_users"});
  // A user whom the server lets write clippings.
  TestDatabase::instance().grantEveryRight(role);
  DB::reset();
  TestDatabase::instance().pointDBModule(role, "geheim-123");
  const QString dies = "select pg_terminate_backend(pg_backend_pid())";

  auto fresh = FakeClipping::New("einmal");
  mUnit->RegisterAsNew(fresh);
  mUnit->AddUpdateSQL("commit");
  mUnit->AddUpdateSQL(dies);
  TestDatabase::instance().execAsSetupRole("alter role \"" + role + "\" password 'anders-123'");
  EXPECT_THROW(mUnit->commit(false), DatabaseOutcomeUnknownException);
  EXPECT_FALSE(mUnit->IsEmpty());
  EXPECT_TRUE(fresh->IsNew());
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);
  // Still nobody to ask.
  EXPECT_THROW(mUnit->commit(false), DatabaseException);

  TestDatabase::instance().execAsSetupRole("alter role \"" + role + "\" password 'geheim-123'");
  DB::reset();
  TestDatabase::instance().pointDBModule(role, "geheim-123");
  ASSERT_TRUE(mUnit->commit(false));
  EXPECT_TRUE(mUnit->IsEmpty());
  EXPECT_FALSE(fresh->IsNew());
  EXPECT_EQ(mObserver->log.last(), "committed insert of einmal");
  EXPECT_EQ(Count("id=" + QString::number(fresh->id())), 1);

  auto second = FakeClipping::New("zweimal versucht");
  mUnit->RegisterAsNew(second);
  mUnit->AddUpdateSQL(dies);
  const QString script = mUnit->SQLScript().getCommandString();
  EXPECT_THROW(mUnit->commit(false), DatabaseConnectionNotAvailableException);
  EXPECT_EQ(mUnit->SQLScript().getCommandString(), script);
  EXPECT_TRUE(second->IsNew());
  EXPECT_EQ(Count("id=" + QString::number(second->id())), 0);
  DB::reset();
  ConnectUser();
}
