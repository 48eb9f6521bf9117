// Two clients on one row: the program's connection loads a record, a second login changes the
// row meanwhile, and the program's save writes only what it changed and asks before it saves over
// the other change.
#include "../db/DbTestSupport.h"
#include "AllRightsUser.h"
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include "db/DatabaseException.h"
#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/contacts/cContact.h"
#include "model/persons/cPerson.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>

namespace {

using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

const QString kPassword = QStringLiteral("Zwei-Clients-1");

using Rights = AllRightsUser;

// Each test gets its own person row, a second connection under another login, and a scripted user
// interface whose answers are queued before the save that asks for them.
class SaveOverAnotherClient : public ::testing::Test
{
protected:
  // Runs once for all tests of the suite, so the role's name goes into a static member: googletest
  // builds a new fixture object for each test.
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sOther = db.createLoginRole("Olli Other", kPassword, {"relavo_users"});
    db.grantEveryRight(sOther);
  }
  void SetUp() override
  {
    DbTestSupport::ConnectUser();
    // install hands back the user it replaces, and TearDown puts that one back so that the
    // all-rights user does not stay on for later tests.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    mOther = TestDatabase::instance().connectAs(sOther, kPassword);
    mPerson = plainValue("insert into personen (vorname, nachname, notiz) values ('Björn', 'Berg', 'alt') returning id")
                .toLongLong();
  }
  void TearDown() override { IF_CurrentUser::install(mPreviousUser); }

  std::shared_ptr<cPerson> loadPerson() const
  {
    // The cast gives null when the model is not a cPerson.
    return std::dynamic_pointer_cast<cPerson>(cModel::NewInstance(QStringLiteral("personen"), mPerson, false));
  }
  // What the second client sends, as psql would.
  void other(const QString& sql) const { sqlValue(mOther.get(), sql); }
  QString personRow() const
  {
    // Reads the row from the database, not from the loaded record. concat_ws leaves out nulls, so
    // the three parts keep their places only while all three columns are set.
    return plainValue(
      QStringLiteral("select concat_ws('|', vorname, nachname, notiz) from personen where id=%1").arg(mPerson));
  }

  // Must stay declared before mScopedUi, which is initialised from it; members are built in order
  // of declaration.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
  PgConnPtr mOther;
  qint64 mPerson = 0;
  static inline QString sOther;
};

}  // namespace

// Each case runs load, foreign change, own edit and commit, in that order. The foreign change has
// to fall between the load and the commit, or there would be no conflict to ask about.
TEST_F(SaveOverAnotherClient, WhatTheOtherClientChangedIsKeptOrOverwrittenAsTheUserAnswers)
{
  struct Case
  {
    const char* name;
    // Null means that the second client does nothing.
    const char* otherChange;  // SET list the second client writes after the load
    const char* ownProperty;
    const char* ownValue;
    std::optional<ConfirmAnswer> answer;  // none: no question is expected
    const char* row;                      // vorname|nachname|notiz afterwards
    const char* shown;                    // the record's Vorname|Nachname afterwards
  };
  // The answer decides the result only where both sides changed the same column: with nachname set
  // to Bergmann by the other client and Brandt here, Action leaves Bergmann and Alternate leaves
  // Brandt. Where the other client changed a different column, either answer keeps both changes.
  const Case cases[] = {
    {"nobody else changed the row", nullptr, "Nachname", "Brandt", std::nullopt, "Björn|Brandt|alt", "Björn|Brandt"},
    {"other field, taken over", "vorname='Björn-Ole'", "Nachname", "Brandt", ConfirmAnswer::Action,
     "Björn-Ole|Brandt|alt", "Björn-Ole|Brandt"},
    {"other field, overwrite keeps it too", "vorname='Björn-Ole'", "Nachname", "Brandt", ConfirmAnswer::Alternate,
     "Björn-Ole|Brandt|alt", "Björn-Ole|Brandt"},
    {"a column the window never showed changed", "notiz='neu von Olli'", "Nachname", "Brandt", ConfirmAnswer::Alternate,
     "Björn|Brandt|neu von Olli", "Björn|Brandt"},
    {"same field, taken over", "nachname='Bergmann'", "Nachname", "Brandt", ConfirmAnswer::Action, "Björn|Bergmann|alt",
     "Björn|Bergmann"},
    {"same field, overwritten", "nachname='Bergmann'", "Nachname", "Brandt", ConfirmAnswer::Alternate,
     "Björn|Brandt|alt", "Björn|Brandt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one person, so the row is put back to its starting values before it is
    // loaded.
    TestDatabase::instance().exec(
      QStringLiteral("update personen set vorname='Björn', nachname='Berg', notiz='alt' where id=%1").arg(mPerson));
    // The service keeps the questions of earlier cases. The third case, for example, starts with
    // one already recorded, and only those after this count belong to the current case.
    const size_t askedBefore = mUi->confirmations().size();
    const auto person = loadPerson();
    ASSERT_TRUE(person);
    if (c.otherChange)
      other(QStringLiteral("update personen set %1 where id=%2").arg(QString::fromUtf8(c.otherChange)).arg(mPerson));
    person->ChangeProperty(QString::fromUtf8(c.ownProperty), QString::fromUtf8(c.ownValue));
    const auto unit = cUnitOfWork::New();
    unit->registerAsDirty(person);
    // Queued before the commit, because the question is asked and answered inside it.
    if (c.answer)
      mUi->answerConfirm(*c.answer);
    ASSERT_TRUE(unit->commit(false));
    EXPECT_EQ(personRow(), QString::fromUtf8(c.row));
    // The record in memory has to follow the row too: after Action on the same field it shows
    // Bergmann, although Brandt was typed.
    EXPECT_EQ(person->Vorname() + "|" + person->Nachname(), QString::fromUtf8(c.shown));
    auto asked = mUi->confirmations();
    asked.erase(asked.begin(), asked.begin() + std::ptrdiff_t(askedBefore));
    if (!c.answer) {
      EXPECT_TRUE(asked.empty());
      continue;
    }
    // An assertion, not an expectation, since the lines below read asked[0].
    ASSERT_EQ(asked.size(), 1u);
    // The record as the user's edits name it, with the other client's login and time.
    EXPECT_TRUE(asked[0].message.startsWith("„Björn Brandt“ wurde von " + sOther + " am "))
      << asked[0].message.toStdString();
    EXPECT_TRUE(asked[0].message.endsWith(" geändert, nachdem Sie den Datensatz geladen haben."));
    EXPECT_TRUE(asked[0].showCancelButton);
    EXPECT_EQ(asked[0].actionCaption, "Übernehmen");
    EXPECT_EQ(asked[0].alternateCaption, "Überschreiben");
    // Compares two truth values: the explanation names Nachname as changed on both sides exactly
    // when the other client's SET list begins with nachname. For vorname='Björn-Ole' both are
    // false.
    EXPECT_EQ(asked[0].explanation.startsWith("Beide Fassungen ändern: Nachname."),
              QString::fromUtf8(c.otherChange).startsWith("nachname"));
  }
}

// A cancelled commit throws, leaves the other client's Bergmann in the row, and keeps the record
// registered with its edit. The same unit can therefore be committed again without loading or
// registering anything anew.
TEST_F(SaveOverAnotherClient, CancelWritesNothingAndKeepsTheEditsForTheNextSave)
{
  const auto person = loadPerson();
  other(QStringLiteral("update personen set nachname='Bergmann' where id=%1").arg(mPerson));
  person->ChangeProperty(QStringLiteral("Nachname"), QStringLiteral("Brandt"));
  const auto unit = cUnitOfWork::New();
  unit->registerAsDirty(person);
  mUi->answerConfirm(ConfirmAnswer::Cancel);
  EXPECT_THROW(unit->commit(false), cUserCancelledException);
  EXPECT_EQ(personRow(), "Björn|Bergmann|alt");
  EXPECT_FALSE(unit->IsEmpty());
  EXPECT_EQ(person->Nachname(), "Brandt");

  // Asked again, the user overwrites; a third client's later change is asked about anew.
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  ASSERT_TRUE(unit->commit(false));
  EXPECT_EQ(personRow(), "Björn|Brandt|alt");
  // One question from the cancelled commit and one from the repeated one: cancelling does not
  // settle the conflict.
  EXPECT_EQ(mUi->confirmations().size(), 2u);
}

// With the row gone there is nothing to choose between, so no question is asked and no answer is
// queued. The commit throws, and the unit still holds the record.
TEST_F(SaveOverAnotherClient, ARowDeletedMeanwhileIsReportedAsNotSaved)
{
  const auto person = loadPerson();
  other(QStringLiteral("delete from personen where id=%1").arg(mPerson));
  person->ChangeProperty(QStringLiteral("Nachname"), QStringLiteral("Brandt"));
  const auto unit = cUnitOfWork::New();
  unit->registerAsDirty(person);
  try {
    unit->commit(false);
    // Reached only when commit returns without throwing.
    FAIL() << "saved a person that is gone";
  } catch (const DatabaseException& e) {
    // The message names the person with the edited surname, Brandt, not the stored Berg.
    EXPECT_TRUE(e.message().contains("»Björn Brandt« wurde nicht gespeichert")) << e.message().toStdString();
  }
  EXPECT_TRUE(mUi->confirmations().empty());
  EXPECT_FALSE(unit->IsEmpty());
}

// Only the note is edited here, so even overwriting must not write back the partner that was
// loaded with the contact. The row ends with the new note and the second person's id.
TEST_F(SaveOverAnotherClient, AStoredContactKeepsThePartnerAnotherClientGaveIt)
{
  const QString second =
    plainValue("insert into personen (vorname, nachname) values ('Zweite', 'Person') returning id");
  const qint64 contact =
    plainValue(QStringLiteral("insert into contacts (name, notiz, to_table, personen_id) values ('Anruf', 'alt', "
                              "'personen', %1) returning id")
                 .arg(mPerson))
      .toLongLong();
  const auto loaded =
    std::dynamic_pointer_cast<cContact>(cModel::NewInstance(QStringLiteral("contacts"), contact, false));
  ASSERT_TRUE(loaded);
  other(QStringLiteral("update contacts set personen_id=%1 where id=%2").arg(second).arg(contact));
  loaded->ChangeProperty(QStringLiteral("mNotiz"), QStringLiteral("neu"));
  const auto unit = cUnitOfWork::New();
  unit->registerAsDirty(loaded);
  mUi->answerConfirm(ConfirmAnswer::Alternate);
  ASSERT_TRUE(unit->commit(false));
  // The coalesce calls turn a null id into 0; concat_ws would otherwise drop it, and the string
  // would not show which link is empty.
  EXPECT_EQ(plainValue(QStringLiteral("select concat_ws('|', notiz, to_table, personen_id, coalesce(jobs_id, 0), "
                                      "coalesce(companyunits_id, 0)) from contacts where id=%1")
                         .arg(contact)),
            "neu|personen|" + second + "|0|0");
}
