#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cUnitOfWork.h"
#include "model/cRecordNotFoundException.h"

using namespace ModelTestSupport;

namespace {

class ModelSaveDelete : public ModelTest
{
protected:
  static QString column(const QString& name, qint64 id)
  {
    return plainValue("select " + name + " from modeltest where id=" + QString::number(id));
  }
  static bool exists(qint64 id) { return !column("id", id).isEmpty(); }
};

}  // namespace

// A new record is inserted under the id it drew, then changed by an UPDATE; the server stamps
// creator and modifier, and a reload shows what was written.
TEST_F(ModelSaveDelete, SavesNewThenChangedRecords)
{
  const auto record = cModel::CreateNew<cTestRecord>();
  const qint64 id = record->Id().getAsInteger();
  record->SetName("O'Neil \\ 100% _x_");
  record->ChangeProperty("born", QDate(2024, 2, 1));
  ASSERT_TRUE(record->Save());
  EXPECT_FALSE(record->IsNew());
  EXPECT_EQ(column("name", id), "O'Neil \\ 100% _x_");
  EXPECT_EQ(column("born", id), "2024-02-01");
  EXPECT_EQ(column("amount", id), "7");
  EXPECT_EQ(column("personen_create_id", id).toLongLong(), login().personId);

  record->SetName("geändert");
  record->ChangeProperty("amount", QVariant());
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(column("name", id), "geändert");
  EXPECT_EQ(column("amount", id), "");
  EXPECT_EQ(column("mod_user", id), login().role);
  EXPECT_EQ(plainValue("select count(*) from modeltest where id=" + QString::number(id)), "1");

  const auto reloaded = cModel::Load<cTestRecord>(cID(id, false));
  EXPECT_EQ(reloaded->Name(), "geändert");
  EXPECT_EQ(reloaded->CreateUser(true), login().role);
}

// Refused rights stop an action before any statement: a change refused makes Save answer false
// and leaves the row; a delete refused by the user or by the record itself deletes nothing.
TEST_F(ModelSaveDelete, RefusedRightsSendNothing)
{
  const qint64 id = insertRow("modeltest", "bleibt");
  const auto record = cModel::Load<cTestRecord>(cID(id, false));
  record->SetName("verboten geändert");
  mUser->mayUpdate = false;
  EXPECT_FALSE(record->Save());
  EXPECT_EQ(column("name", id), "bleibt");
  EXPECT_FALSE(record->PermissionToWriteGranted(false));

  mUser->mayDelete = false;
  EXPECT_FALSE(record->PermissionToDeleteGranted(false));
  EXPECT_FALSE(record->Delete(false));
  const auto unit = cUnitOfWork::New();
  EXPECT_FALSE(record->Delete(false, unit));
  EXPECT_TRUE(unit->IsEmpty());
  EXPECT_TRUE(exists(id));

  // The record's own refusal is told even without asking and never asks the user's right.
  mUser->mayDelete = true;
  record->deleteDenied = true;
  const size_t told = mUi->messages().size();
  EXPECT_FALSE(record->PermissionToDeleteGranted(true));
  EXPECT_EQ(mUi->messages().size(), told);
  EXPECT_FALSE(record->Delete(false));
  ASSERT_EQ(mUi->messages().size(), told + 1);
  EXPECT_EQ(mUi->messages().back().message, "Zum Löschen dieses Datensatzes fehlen Ihnen die nötigen Rechte");
  EXPECT_TRUE(mUi->confirmations().empty());
  EXPECT_TRUE(exists(id));
}

// Delete with a unit of work asks, then only registers; the caller's commit deletes. Without a
// unit of work it deletes at once. The questions name the record as the record base words them.
TEST_F(ModelSaveDelete, DeletesAfterAskingOrAtOnce)
{
  const qint64 id = insertRow("modeltest", "Anna \"A\" B");
  const auto record = cModel::Load<cTestRecord>(cID(id, false));
  const auto unit = cUnitOfWork::New();
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(record->Delete(true, unit));
  EXPECT_TRUE(unit->IsEmpty());

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_TRUE(record->Delete(true, unit));
  EXPECT_TRUE(exists(id));
  ASSERT_EQ(mUi->confirmations().size(), 2u);
  const auto asked = mUi->confirmations()[1];
  EXPECT_EQ(asked.message, "Soll der modeltest-Datensatz \"Anna \"A\" B\" wirklich gelöscht werden?");
  EXPECT_EQ(asked.actionCaption, "löschen");
  EXPECT_EQ(asked.alternateCaption, "nicht löschen");
  EXPECT_FALSE(asked.showCancelButton);
  EXPECT_EQ(unit->DeletedModels().getIdList("MODELTEST")->stringValue(), QString::number(id));
  ASSERT_TRUE(unit->commit(false));
  EXPECT_FALSE(exists(id));
  EXPECT_TRUE(unit->DeletedModels().UniTableModelSelections().IsEmpty());

  const qint64 other = insertRow("modeltest", "");
  const auto nameless = cModel::Load<cTestRecord>(cID(other, false));
  nameless->friendlyTableName = "Testsatz";
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_TRUE(nameless->DeletionConfirmedByUser());
  EXPECT_EQ(mUi->confirmations().back().message, "Soll der Testsatz-Datensatz wirklich gelöscht werden?");
  EXPECT_TRUE(nameless->Delete(false));
  EXPECT_FALSE(exists(other));
  EXPECT_EQ(mUi->confirmations().size(), 3u);
}

// A deletion the server refuses is told in the server's words, then as a failed deletion, and
// Delete answers false with the row still there.
TEST_F(ModelSaveDelete, ADeletionTheServerRefusesIsTold)
{
  exec(R"(
    CREATE FUNCTION modeltest_keep() RETURNS trigger LANGUAGE plpgsql AS $$
    BEGIN
      IF OLD.name = 'unlöschbar' THEN
        RAISE EXCEPTION 'Dieser Satz bleibt.';
      END IF;
      RETURN OLD;
    END $$;
    CREATE TRIGGER modeltest_keep BEFORE DELETE ON modeltest FOR EACH ROW EXECUTE FUNCTION modeltest_keep();
  )");
  const qint64 id = insertRow("modeltest", "unlöschbar");
  const auto record = cModel::Load<cTestRecord>(cID(id, false));
  const size_t told = mUi->messages().size();
  EXPECT_FALSE(record->Delete(false));
  ASSERT_EQ(mUi->messages().size(), told + 2);
  EXPECT_TRUE(mUi->messages()[told].message.contains("Dieser Satz bleibt."))
    << mUi->messages()[told].message.toStdString();
  EXPECT_EQ(mUi->messages()[told + 1].message, "Das Löschen schlug fehl.");
  EXPECT_EQ(mUi->messages()[told + 1].buttonCaption, "Ok");
  EXPECT_TRUE(exists(id));
  exec("DROP TRIGGER modeltest_keep ON modeltest; DROP FUNCTION modeltest_keep()");
}

// A commit the server refuses writes nothing and loses nothing: the record stays new with its
// id and values, and saving again after the fault is mended inserts it under that id.
TEST_F(ModelSaveDelete, FailedCommitKeepsTheEdits)
{
  const auto record = cModel::CreateNew<cTestRecord>();
  const qint64 id = record->Id().getAsInteger();
  record->SetName("Entwurf");
  record->ChangeProperty("mandatory", "verboten");
  bool saved = true;
  try {
    saved = record->Save();
  } catch (const std::exception&) {
    saved = false;
  }
  EXPECT_FALSE(saved);
  EXPECT_TRUE(record->IsNew());
  EXPECT_EQ(record->Name(), "Entwurf");
  EXPECT_FALSE(exists(id));

  record->ChangeProperty("mandatory", "erlaubt");
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(column("name", id), "Entwurf");
  EXPECT_FALSE(record->IsNew());
}

// IsInsertable tries the INSERT and rolls it back; IsSaveable stops at missing mandatory fields
// without asking for duplicates.
TEST_F(ModelSaveDelete, ChecksBeforeSaving)
{
  const auto record = cModel::CreateNew<cTestRecord>();
  const qint64 id = record->Id().getAsInteger();
  EXPECT_TRUE(record->IsInsertable(false));
  EXPECT_FALSE(exists(id));
  record->ChangeProperty("mandatory", "verboten");
  EXPECT_FALSE(record->IsInsertable(true));
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_FALSE(record->IsInsertable(false));
  EXPECT_EQ(mUi->messages().size(), 1u);

  record->mandatoryMissing = true;
  record->checkDuplicates = true;
  EXPECT_FALSE(record->IsSaveable(false));
  record->mandatoryMissing = false;
  EXPECT_TRUE(record->IsSaveable(false));
}
