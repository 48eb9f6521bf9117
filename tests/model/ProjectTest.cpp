/*
 * Checks projects and the working time booked on them, both in the statements the records produce
 * and in what the server then stores. Customers, projects and time entries are mostly inserted
 * directly, and the records are loaded, changed, saved and deleted through the model. The tests
 * also steer the user's rights and the answers to questions, and read back the messages shown.
 * Some rules are kept by the server, which refuses a project without a customer or an end before
 * the start; others, such as the mandatory fields, are checked by the record before saving.
 */
#include "CompanyTestSupport.h"

#include "db/DB.h"
#include "db/DBFieldListProviderExtensions.h"
#include "db/DatabaseException.h"
#include "model/projects/cProject.h"
#include "model/projects/cWorkunit.h"

using namespace CompanyTestSupport;

namespace {

class ProjectTest : public CompanyTest
{
protected:
  // Goes past the model and returns the new id. By default the project hangs below row 1, the top
  // of the tree. The name is put into the statement unescaped, so it must not contain an
  // apostrophe.
  static qint64 insertProject(qint64 company, const QString& name, qint64 parent = 1, const QString& status = "läuft")
  {
    return id("insert into projects (name, parent_id, companies_id, status) values ('" + name + "', " + number(parent) +
              ", " + number(company) + ", '" + status + "') returning id");
  }
  // A null QString is stored as NULL, while an empty one would be stored as an empty text. All
  // entries share the same start and end; the minutes are a value of their own and need not match
  // them.
  static qint64 insertUnit(qint64 project, const QString& description, int minutes = 10)
  {
    return id(
      "insert into workunits (start_ts, end_ts, num_minutes, projects_id, description) values "
      "('2024-01-02 09:00', '2024-01-02 10:00', " +
      number(minutes) + ", " + number(project) + ", " +
      (description.isNull() ? QString("NULL") : "'" + description + "'") + ") returning id");
  }
  // Only builds the statement and does not run it, so the columns can be checked without a row on
  // the server.
  static QString insertText(cModel& record) { return DBFieldListProviderExtensions::InsertCommand(record).getSQL(); }
};

}  // namespace

TEST_F(ProjectTest, ANewProjectStandsAtTheTopAndWritesItsFourColumns)
{
  const auto project = cModel::CreateNew<cProject>();
  EXPECT_EQ(project->Bezeichnung(false), "neues Projekt");
  EXPECT_EQ(project->ParentId().getAsInteger(), 1);
  EXPECT_EQ(project->mProjectStatus, "läuft");
  EXPECT_TRUE(project->mCompaniesId.IsNullId());
  EXPECT_EQ(project->getLevelOneBased(), -1);
  // The parent id is 1, yet this does not count as having a parent: row 1 is merely the top of the
  // tree.
  EXPECT_FALSE(project->HasParent());
  EXPECT_EQ(project->getSingularForm(), "Projekt");
  EXPECT_EQ(project->getGender(), 3);

  const QString id = number(project->Id().getAsInteger());
  // The id is already known before saving. The status is not among the written columns, although
  // the stored row below shows "läuft".
  EXPECT_EQ(insertText(*project),
            "Insert into projects (id,companies_id,name,parent_id) Values (" + id + ",NULL,E'neues Projekt',1)");
  // The server refuses a project without a customer.
  EXPECT_THROW(project->Save(), DatabaseException);
  EXPECT_EQ(plainValue("select count(*) from projects where id=" + id), "0");

  const Company customer = insertCompany("Kunde Projekt");
  // The refused save leaves the object usable: once it has a customer, the same project is saved
  // under the same id.
  project->mCompaniesId = cID(customer.id, false);
  project->setBezeichnung("O'Neil\\x");
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(
    plainValue("select name || '|' || parent_id || '|' || companies_id || '|' || status from projects where id=" + id),
    "O'Neil\\x|1|" + number(customer.id) + "|läuft");
  // An empty name is stored as NULL.
  project->setBezeichnung("");
  ASSERT_TRUE(project->Save());
  EXPECT_EQ(plainValue("select coalesce(name, 'NULL') from projects where id=" + id), "NULL");
}

TEST_F(ProjectTest, SubProjectsDescriptionsAndTheTree)
{
  const Company customer = insertCompany("Kunde Baum");
  const qint64 kampagne = insertProject(customer.id, "Kampagne");
  const auto project = cProject::NewInstance(cID(kampagne, false));
  ASSERT_TRUE(project);
  EXPECT_EQ(project->mCompaniesId.getAsInteger(), customer.id);
  EXPECT_FALSE(project->HasSubs("projects"));

  const auto sub = std::dynamic_pointer_cast<cProject>(project->CreateSub("ignored"));
  ASSERT_TRUE(sub);
  // The name is derived from the parent's name, and the argument "ignored" has no influence on it
  // or on the type created.
  EXPECT_EQ(sub->Bezeichnung(false), "Kampagne-Subprojekt");
  EXPECT_EQ(sub->ParentId().getAsInteger(), kampagne);
  // The customer is not taken over from the parent. It has to be set before saving, because the
  // server refuses a project without one.
  EXPECT_TRUE(sub->mCompaniesId.IsNullId());
  EXPECT_TRUE(sub->HasParent());
  sub->mCompaniesId = cID(customer.id, false);
  ASSERT_TRUE(sub->Save());
  // The same object answered false before the sub-project was saved, so the answer is not kept
  // from the first call.
  EXPECT_TRUE(project->HasSubs("projects"));

  // Booked activities, once each, in the server's order, an empty one last.
  insertUnit(kampagne, "Konzept");
  insertUnit(kampagne, "Beratung");
  insertUnit(kampagne, "Konzept");
  insertUnit(sub->Id().getAsInteger(), QString());
  // "Konzept" was booked twice and appears once. A missing description is listed as an empty text,
  // and an unknown project gives an empty list.
  EXPECT_EQ(cProject::getExistingDescriptionsFromDB(cID(kampagne, false)), QStringList({"Beratung", "Konzept"}));
  EXPECT_EQ(cProject::getExistingDescriptionsFromDB(sub->Id()), QStringList({""}));
  EXPECT_EQ(cProject::getExistingDescriptionsFromDB(cID(999999, false)), QStringList());
  // The question names what goes with the project: sub-projects and the time booked below it.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  // The 4 entries are the three booked on the project itself and the one on its sub-project. The
  // prepared answer declines, so nothing is deleted and the tests below can go on with the same
  // rows.
  EXPECT_FALSE(project->Delete(true));
  EXPECT_EQ(asked(), QStringList({"Soll der projects-Datensatz \"Kampagne\" wirklich gelöscht werden? | Die "
                                  "Unterprojekte werden mitgelöscht. Die gebuchte Arbeitszeit (4 Einträge) wird "
                                  "mitgelöscht"}));

  // Moving to the top asks the right to change the project first.
  mUser->mayUpdate = false;
  // Without the right to update, the call returns false and the stored parent stays. With it, the
  // change goes to the server at once, without a separate Save().
  EXPECT_FALSE(sub->setParentNULL());
  EXPECT_EQ(plainValue("select parent_id from projects where id=" + number(sub->Id().getAsInteger())),
            number(kampagne));
  mUser->mayUpdate = true;
  EXPECT_TRUE(sub->setParentNULL());
  EXPECT_FALSE(sub->HasParent());
  EXPECT_EQ(plainValue("select parent_id from projects where id=" + number(sub->Id().getAsInteger())), "1");

  // Without the right to create projects there is no sub-project.
  mUser->mayCreate = false;
  EXPECT_EQ(project->CreateSub("projects"), nullptr);
  mUser->mayCreate = true;

  // Deleting takes the sub-projects and the booked time along.
  const qint64 child = insertProject(customer.id, "Kind", kampagne);
  insertUnit(child, "Text");
  ASSERT_TRUE(project->Delete(false));
  EXPECT_EQ(plainValue("select count(*) from projects where id in (" + number(kampagne) + "," + number(child) + ")"),
            "0");
  EXPECT_EQ(plainValue("select count(*) from workunits where projects_id=" + number(child)), "0");
  EXPECT_EQ(cProject::NewInstance(cID(kampagne, false)), nullptr);
}

TEST_F(ProjectTest, AWorkUnitWritesItsTimesOnlyWithAStart)
{
  const Company customer = insertCompany("Kunde Zeit");
  const qint64 project = insertProject(customer.id, "Zeit");
  const auto unit = cModel::CreateNew<cWorkunit>();
  EXPECT_FALSE(unit->mProjectsId);
  EXPECT_FALSE(unit->mRvUsersID);
  EXPECT_EQ(unit->mNumOfMinutes, 0);
  const QString id = number(unit->Id().getAsInteger());
  unit->mProjectsId = cID(project, false);
  // Without a start the two time columns are left out of the statement altogether, not written as
  // NULL. The description, in contrast, is always listed.
  EXPECT_EQ(insertText(*unit), "Insert into workunits (id,num_minutes,projects_id,description) Values (" + id + ",0," +
                                 number(project) + ",NULL)");
  EXPECT_FALSE(unit->mEnd);

  unit->mStart = QDateTime(QDate(2024, 1, 31), QTime(8, 5));
  unit->mEnd = QDateTime(QDate(2024, 1, 31), QTime(9, 35));
  // Set by hand to match the times: from 8:05 to 9:35 are 90 minutes.
  unit->mNumOfMinutes = 90;
  unit->mDescription = "O'Neil\tx";
  // The apostrophe is doubled and the tab written as \t inside the E'' text. Reading the row back
  // below must give the original characters.
  EXPECT_EQ(insertText(*unit),
            "Insert into workunits (id,start_ts,end_ts,num_minutes,projects_id,description) Values (" + id +
              ",'2024-01-31 08:05:00','2024-01-31 09:35:00',90," + number(project) + ",E'O''Neil\\tx')");
  ASSERT_TRUE(unit->Save());
  // The last two values were not part of the insert statement; they show that the server fills in
  // the user and the creator's name.
  EXPECT_EQ(plainValue("select start_ts || '|' || end_ts || '|' || num_minutes || '|' || description || '|' || "
                       "(rvusers_id is not null) || '|' || (personen_create_name <> '') from workunits where id=" +
                       id),
            "2024-01-31 08:05:00|2024-01-31 09:35:00|90|O'Neil\tx|true|true");

  // Read back, the record holds what it wrote; the server filled the user and the creator.
  const auto stored = cWorkunit::NewInstance(unit->Id());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->mStart, unit->mStart);
  EXPECT_EQ(stored->mEnd, unit->mEnd);
  EXPECT_EQ(stored->mNumOfMinutes, 90);
  EXPECT_EQ(stored->mDescription, "O'Neil\tx");
  EXPECT_TRUE(stored->mRvUsersID);
  EXPECT_FALSE(stored->CreateUser(false).isEmpty());
  // The entry holds no customer of its own and finds it through its project. The fallback to a
  // null id makes a missing customer fail the comparison instead of throwing.
  EXPECT_EQ(stored->CustomersID().value_or(cNullId()).getAsInteger(), customer.id);
  EXPECT_TRUE(stored->IsNotAccessibleInRecentItemsMenu());

  // No customer without a project, and none for a project that is gone.
  EXPECT_FALSE(cModel::CreateNew<cWorkunit>()->CustomersID());
  const auto orphan = cModel::CreateNew<cWorkunit>();
  orphan->mProjectsId = cID(999999, false);
  EXPECT_FALSE(orphan->CustomersID());

  // The server refuses negative minutes and an end before the start.
  unit->mNumOfMinutes = -5;
  EXPECT_THROW(unit->Save(), DatabaseException);
  // The minutes are made valid again first, so that the second refusal can only come from the end
  // time, five minutes before the start. The stored 90 shows that neither attempt left a trace.
  unit->mNumOfMinutes = 5;
  unit->mEnd = QDateTime(QDate(2024, 1, 31), QTime(8, 0));
  EXPECT_THROW(unit->Save(), DatabaseException);
  EXPECT_EQ(plainValue("select num_minutes from workunits where id=" + id), "90");
}

TEST_F(ProjectTest, TheMandatoryChecksAnswerInTheirOrder)
{
  const QDateTime ten(QDate(2024, 5, 1), QTime(10, 0));
  struct Case
  {
    bool project;
    std::optional<QDateTime> start, end;
    QString message;
  };
  // Where several fields are missing, only the first in the order project, start, end is reported.
  // An end one second before the start is refused, while an equal start and end is accepted.
  const std::vector<Case> cases{
    {false, std::nullopt, std::nullopt, "Projektzuteilung fehlt!"},
    {false, ten, ten, "Projektzuteilung fehlt!"},
    {true, std::nullopt, ten, "Startzeitpunkt fehlt!"},
    {true, ten, std::nullopt, "Endzeitpunkt fehlt!"},
    {true, ten, ten.addSecs(-1), "Der Start darf nicht nach dem Endzeitpunkt liegen!"},
    {true, ten, ten, ""},
    {true, ten, ten.addDays(1), ""},
  };
  for (const Case& c : cases) {
    const auto unit = cModel::CreateNew<cWorkunit>();
    if (c.project)
      unit->mProjectsId = cNullId();
    unit->mStart = c.start;
    unit->mEnd = c.end;
    // Messages pile up over the cases, so each case counts from where it began. The silent check
    // must add none, the speaking one exactly one when it refuses.
    const size_t before = mUi->messages().size();
    EXPECT_EQ(unit->IsSaveable(false), c.message.isEmpty());
    EXPECT_EQ(mUi->messages().size(), before);
    EXPECT_EQ(unit->AreMandatoryFieldsSupplied(true), c.message.isEmpty()) << c.message.toStdString();
    const auto messages = mUi->messages();
    if (c.message.isEmpty()) {
      EXPECT_EQ(messages.size(), before);
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back().message, c.message);
    }
  }
}
