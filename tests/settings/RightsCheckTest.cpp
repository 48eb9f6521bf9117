/*
 * Checks the rights rules in three stages: ClassOf sorts a table name into a class for an action,
 * ScopeOf turns that class and a user's flags into the records allowed, and RefusalMessage words
 * the refusal. The stages are tested apart, each on literal input and on permission values built
 * in the test, and the tests share no state. None has two opposite senses here: as a TableClass it
 * means the check does not know the table, as a Scope it means nothing is allowed.
 */
#include "settings/RightsCheck.h"

#include <gtest/gtest.h>

namespace {

using RightsCheck::Action;
using RightsCheck::Scope;
using RightsCheck::TableClass;

// How each check sorts tables: the three checks know different tables, names in any case.
TEST(RightsCheck, TableClasses)
{
  const struct
  {
    const char* table;
    // The class expected from each action's check. One table can differ in all three:
    // jobs_verteiler is List for creating, None for updating and Core for deleting, so a different
    // flag decides each time.
    TableClass create, update, remove;
  } cases[] = {
    {"personen", TableClass::Core, TableClass::Core, TableClass::Core},
    {"hausadressen", TableClass::Core, TableClass::Core, TableClass::Core},
    {"VERTEILER", TableClass::List, TableClass::List, TableClass::List},
    {"jobs_verteiler", TableClass::List, TableClass::None, TableClass::Core},
    {"companyunits_verteiler", TableClass::List, TableClass::None, TableClass::Core},
    {"events", TableClass::Core, TableClass::Core, TableClass::Core},
    {"events_personen", TableClass::Core, TableClass::None, TableClass::None},
    {"documents", TableClass::Core, TableClass::None, TableClass::None},
    {"emailattachments", TableClass::Core, TableClass::None, TableClass::Core},
    {"emailtemplates", TableClass::Core, TableClass::Core, TableClass::Core},
    {"emailsendings", TableClass::Core, TableClass::Core, TableClass::Core},
    {"smtpmailservers", TableClass::Core, TableClass::Core, TableClass::Core},
    {"personen_ressorts", TableClass::None, TableClass::None, TableClass::None},
    {"countries", TableClass::None, TableClass::None, TableClass::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(RightsCheck::ClassOf(Action::Create, c.table), c.create);
    EXPECT_EQ(RightsCheck::ClassOf(Action::Update, c.table), c.update);
    EXPECT_EQ(RightsCheck::ClassOf(Action::Delete, c.table), c.remove);
  }
}

// What the flags allow. Changing: the own-records flag alone allows the own records, and narrows
// a general right to them; deleting needs the general right, which the own-records flag narrows.
TEST(RightsCheck, Scopes)
{
  // Builds the flags of one area, core or list. A single right sets update, delete and create
  // together, while own goes to update and delete only, as creating has no own-records flag here.
  // The other area keeps its default values.
  const auto rights = [](bool right, bool own, bool core) {
    cPermissionValues values;
    (core ? values.mMayUpdateCoreRecords : values.mMayUpdateVerteiler) = right;
    (core ? values.mMayUpdateCoreRecordsOwnOnly : values.mMayUpdateVerteilerOwnOnly) = own;
    (core ? values.mMayDeleteCoreRecords : values.mMayDeleteVerteiler) = right;
    (core ? values.mMayDeleteCoreRecordsOwnOnly : values.mMayDeleteVerteilerOwnOnly) = own;
    (core ? values.mMayCreateCoreRecords : values.mMayCreateVerteiler) = right;
    return values;
  };
  const struct
  {
    const char* name;
    bool right, own;
    // Creating ignores the own-records flag: "right, own only" still expects All for create but
    // Own for update and remove.
    Scope create, update, remove;
  } cases[] = {
    {"no right", false, false, Scope::None, Scope::None, Scope::None},
    {"right", true, false, Scope::All, Scope::All, Scope::All},
    {"right, own only", true, true, Scope::All, Scope::Own, Scope::Own},
    {"own only without right", false, true, Scope::None, Scope::Own, Scope::None},
  };
  // Every row runs once per area, so core and list flags must follow the same rules.
  for (const bool core : {true, false}) {
    const TableClass tableClass = core ? TableClass::Core : TableClass::List;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (core ? " (core)" : " (list)"));
      const cPermissionValues values = rights(c.right, c.own, core);
      EXPECT_EQ(RightsCheck::ScopeOf(Action::Create, tableClass, values), c.create);
      EXPECT_EQ(RightsCheck::ScopeOf(Action::Update, tableClass, values), c.update);
      EXPECT_EQ(RightsCheck::ScopeOf(Action::Delete, tableClass, values), c.remove);
      // The other area's rights do not count.
      const TableClass other = core ? TableClass::List : TableClass::Core;
      // Relies on default permission values being off: in the core run only core flags were set,
      // so updating a list table must give None.
      EXPECT_EQ(RightsCheck::ScopeOf(Action::Update, other, values), Scope::None);
    }
  }
  // A table the check does not know is not restricted: even default values, with no right granted,
  // give All.
  EXPECT_EQ(RightsCheck::ScopeOf(Action::Delete, TableClass::None, cPermissionValues()), Scope::All);
}

TEST(RightsCheck, Messages)
{
  // The table name appears in the sentence in the letter case it was passed in.
  EXPECT_EQ(RightsCheck::RefusalMessage(Action::Create, "HausAdressen", false),
            "Für das Anlegen von HausAdressen-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an "
            "einen Administrator.");
  EXPECT_EQ(RightsCheck::RefusalMessage(Action::Delete, "companies", false),
            "Für das Ändern von companies-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an einen "
            "Administrator.");
  // With true as the last argument the sentence gives the own-records reason and leaves out the
  // table name.
  EXPECT_EQ(RightsCheck::RefusalMessage(Action::Update, "personen", true),
            "Für das Ändern dieses Datensatzes fehlen Ihnen die nötigen Rechte, da Sie nur Datensätze ändern dürfen, "
            "die auch von Ihnen angelegt wurden. Bitte wenden Sie sich an einen Administrator");
}

}  // namespace
