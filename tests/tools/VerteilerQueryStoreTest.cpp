// Search-based distribution lists keep the query editor's search in structured form: a new list
// writes it and no SQL text, reads it back as the same search, and a list that holds only the SQL
// texts of older versions stays search-based and keeps them untouched.
#include "AllRightsUser.h"
#include "PlainQuery.h"
#include "TestDatabase.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "model/verteiler/cVerteiler.h"
#include "tools/QueryFields.h"
#include "tools/VerteilerQueryStore.h"
#include "tools/cQueryEditorQuery.h"

#include <gtest/gtest.h>

using namespace QueryFields;

namespace {

using AnyRight = AllRightsUser;

// Swaps two process-wide settings around each test, the current user and the query store of
// cVerteiler, so TearDown has to undo both or later tests would run with them.
class VerteilerQueryStore_ : public ::testing::Test
{
protected:
  void SetUp() override
  {
    DB::reset();
    TestDatabase::instance().pointDBModuleAtAdministrator();
    // install() hands back the user it replaces; that pointer is kept for TearDown to put back.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<AnyRight>());
    VerteilerQueryStore::Install();
  }
  void TearDown() override
  {
    cVerteiler::setQueryStore({});
    IF_CurrentUser::install(mPreviousUser);
    DB::reset();
  }
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

cQueryRow row(const QString& field, const QString& comparator, const QString& value)
{
  cQueryRow r;
  r.field = field;
  r.comparator = comparator;
  r.value = value;
  return r;
}

}  // namespace

// The value carries an apostrophe, which would end a string literal if it reached SQL unescaped,
// so the round trip covers quoting too.
TEST_F(VerteilerQueryStore_, ANewSearchListKeepsItsSearchInStructuredForm)
{
  auto persons =
    std::make_shared<cQuerySearch>(Kind::Personen, std::vector<cQueryRow>{row("Nachname", "beginnt mit", "O'Brien")});
  const auto search = std::make_shared<const cQueryEditorQuery>(persons, nullptr, nullptr);
  const auto list = cVerteiler::NewInstanceForQueryEditorQuery(search);
  ASSERT_TRUE(list->Save());
  const QString id = list->Id().stringValue();
  // Reads the columns directly, past the model: one boolean over three conditions, cast to text,
  // so a leftover SQL text in either column turns it "false".
  EXPECT_EQ(plainValue("select (suchabfrage is not null and personenquery is null and companiesquery is null)::text "
                       "from verteiler where id=" +
                       id),
            "true");
  const auto loaded = cModel::Load<cVerteiler>(list->Id());
  ASSERT_TRUE(loaded->IsQueryEditorVerteiler());
  const auto* back = dynamic_cast<const cQueryEditorQuery*>(loaded->QueryEditorQuery().get());
  ASSERT_NE(back, nullptr);
  // Compares the searches themselves, not the pointers, since loading builds its own object.
  EXPECT_EQ(*back, *search);
}

TEST_F(VerteilerQueryStore_, AnOlderListKeepsItsTextsAndAPlainListHasNoSearch)
{
  // Inserted by plain SQL because the model writes suchabfrage for a new search list; this row has
  // only personenquery.
  const QString old = plainValue(
    "insert into verteiler (bezeichnung, parent_id, verteilertyp_id, personenquery) "
    "values ('Alt', 2, 2, 'select id from personen') returning id");
  const auto list = cModel::Load<cVerteiler>(cID(old.toLongLong(), false));
  ASSERT_TRUE(list->IsQueryEditorVerteiler());
  // An unrelated change is saved, so a Save() that rewrote or converted the query would show
  // below.
  list->setNotiz("umbenannt");
  ASSERT_TRUE(list->Save());
  // In SQL, || with a null operand yields null, so a lost personenquery would spoil the whole
  // string rather than vanish from it.
  EXPECT_EQ(plainValue("select personenquery || '|' || notiz || '|' || (suchabfrage is null)::text from verteiler "
                       "where id=" +
                       old),
            "select id from personen|umbenannt|true");

  const QString plain =
    plainValue("insert into verteiler (bezeichnung, parent_id, verteilertyp_id) values ('Leer', 2, 2) returning id");
  EXPECT_FALSE(cModel::Load<cVerteiler>(cID(plain.toLongLong(), false))->IsQueryEditorVerteiler());
}
