#pragma once

#include "../db/DbTestSupport.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"

#include "db/IF_CurrentUser.h"
#include "foundation/RuntimeException.h"
#include "model/cModel.h"
#include "model/cModelProperties.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QDate>

#include <ostream>

// The fixture of the record tests: two record tables of their own (modeltest with a column of
// every kind, modelpart as a second table), read through detail views that count the statements
// reading them, two record classes over them, a login with a person of its own that the tests
// run as, and a current user whose rights each test sets.
namespace ModelTestSupport {

// Runs as the setup role.
inline void exec(const QString& sql) { TestDatabase::instance().exec(sql); }

// The statements that have read the table's detail view so far.
inline qint64 detailReads(const QString& table)
{
  return plainValue("select case when is_called then last_value else 0 end from " + table + "_reads").toLongLong();
}
// The last id the table's sequence handed out.
inline qint64 lastDrawnId(const QString& table)
{
  return plainValue("select last_value from " + table + "_id_seq").toLongLong();
}
inline qint64 insertRow(const QString& table, const QString& name)
{
  return plainValue("insert into " + table + " (name) values ('" + name + "') returning id").toLongLong();
}

// The action fails with a RuntimeException of exactly that message.
template <class Action>
void ExpectFailure(Action action, const QString& message)
{
  try {
    action();
    ADD_FAILURE() << "no failure, expected: " << message.toStdString();
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), message);
  }
}

// The login the tests run as and its person.
struct Login
{
  QString role;
  QString password = QStringLiteral("geheim-123");
  qint64 personId = 0;
};
const Login& login();

// Creates the tables, views and login once per program.
void prepareDatabase();
// Points the DB module at the login unless it is there already (other suites of the program
// point it elsewhere or reset it).
void connectAsLogin();

class FakeUser : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model& record, bool tell) override
  {
    return answer(mayUpdate && !refusedUpdates.contains(record.ModelId(false).stringValue(), Qt::CaseInsensitive), tell,
                  "Ändern");
  }
  bool MayCreateModel(IF_Model&, bool tell) override { return answer(mayCreate, tell, "Anlegen"); }
  bool MayDeleteModel(IF_Model&, bool tell) override { return answer(mayDelete, tell, "Löschen"); }
  QString Bezeichnung(bool) const override { return name; }
  std::optional<cID> PersonID() override { return personId; }
  std::optional<cModelID> UserModelID() override { return userModelId; }

  bool mayUpdate = true;
  bool mayCreate = true;
  bool mayDelete = true;
  QStringList refusedUpdates;  // record id texts the user may not change
  QString name = QStringLiteral("Anna Beispiel");
  std::optional<cID> personId;
  std::optional<cModelID> userModelId;

private:
  bool answer(bool granted, bool tell, const char* what);
};

// A record with a column of every kind; its hooks can be switched per test.
class cTestRecord : public cModel
{
public:
  static const cModelProperties& PropertyTable();

  QString Name() const { return Value("name").toString(); }
  void SetName(const QString& name) { ChangeProperty("name", name); }

  int defaultValueCalls = 0;
  int rowHookCalls = 0;
  QString rowHookPrefix;
  bool answerName = true;
  bool mandatoryMissing = false;
  bool deleteDenied = false;
  bool checkDuplicates = false;
  QString duplicateSQL;
  std::optional<QStringList> duplicateFields;
  QString friendlyTableName;

protected:
  std::optional<cTable> evGetTable() const override { return cTable("modeltest"); }
  const cModelProperties& evGetProperties() const override { return PropertyTable(); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_modeltest_detail"); }
  QString evBezeichnung(bool) const override { return answerName ? Name() : QString(); }
  QString evGetUserFriendlyTableName() const override { return friendlyTableName; }
  void evInitDefaultValues() override
  {
    ++defaultValueCalls;
    ChangeProperty("amount", 7);
  }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override
  {
    ++rowHookCalls;
    rowHookPrefix = prefix;
    return cModel::evInitWithRecordSet(row, prefix);
  }
  bool evMandatoryFieldsAreMissing(bool) override { return mandatoryMissing; }
  bool evDeletePermissionDenied() override { return deleteDenied; }
  QString evGetSQLToCheckForDuplicates() override
  {
    if (!duplicateSQL.isEmpty())
      return duplicateSQL;
    return checkDuplicates ? SQLToFindOtherRecordsWithSameValues({"name"}) : QString();
  }
  std::optional<QStringList> evGetFieldsToCheckForDuplicatesWith() override { return duplicateFields; }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cTestRecord>(); }
};

// A record of the second table with nothing but a name.
class cTestPart : public cModel
{
public:
  QString Name() const { return Value("name").toString(); }

protected:
  std::optional<cTable> evGetTable() const override { return cTable("modelpart"); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_modelpart_detail"); }
  QString evBezeichnung(bool) const override { return Name(); }
};

// Every record test: the database prepared, a scripted user interface and a current user with
// all rights (tests take them away), both removed again afterwards.
class ModelTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { prepareDatabase(); }
  void SetUp() override
  {
    connectAsLogin();
    mPreviousUser = IF_CurrentUser::install(mUser);
  }
  void TearDown() override { IF_CurrentUser::install(mPreviousUser); }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<FakeUser> mUser = std::make_shared<FakeUser>();
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace ModelTestSupport
