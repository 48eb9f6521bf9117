/*
 * Decides from a table name and the user's flags how far an action may go, without touching a
 * record or the database. ClassOf sorts the table into a class for the action, ScopeOf turns class
 * and flags into none, own or all, and RefusalMessage words a refusal. The same action has to go
 * into both steps, because the known tables differ by action. On Scope::Own the caller must find
 * out itself who created the record.
 */
#include "settings/RightsCheck.h"

#include <QStringList>

namespace {

bool isIn(const QString& table, const QStringList& tables) { return tables.contains(table, Qt::CaseInsensitive); }

// ClassOf and the delete list both use these names, so a table added here changes the rules for
// creating and for deleting at once.
const QStringList& membershipTables()
{
  static const QStringList tables{"jobs_verteiler", "personen_verteiler", "companyunits_verteiler"};
  return tables;
}

// Creating also covers events_personen, events_jobs, documents and emailattachments, which
// changing leaves out; deleting adds emailattachments and the membership tables to the list for
// changing. A table absent from a list passes that action unasked, so a new table has to be
// entered in each list that is to guard it.
const QStringList& coreTables(RightsCheck::Action action)
{
  static const QStringList create{"companyunits",
                                  "companies",
                                  "personen",
                                  "jobs",
                                  "events",
                                  "events_personen",
                                  "events_jobs",
                                  "contacts",
                                  "HausAdressen",
                                  "postfachadressen",
                                  "ressorts",
                                  "emailtemplates",
                                  "emailsendings",
                                  "companytypes",
                                  "documents",
                                  "emailattachments",
                                  "clippings",
                                  "smtpmailservers",
                                  "clippings_companies",
                                  "projects",
                                  "workunits"};
  static const QStringList update{"companyunits",   "companies",        "personen",
                                  "jobs",           "events",           "contacts",
                                  "HausAdressen",   "postfachadressen", "ressorts",
                                  "emailtemplates", "emailsendings",    "companytypes",
                                  "clippings",      "smtpmailservers",  "clippings_companies",
                                  "projects",       "workunits"};
  // Deleting a membership of a distribution list counts as deleting a core record. Events,
  // templates and mailings are asked too: deleting one takes what others wrote along.
  static const QStringList remove =
    QStringList{"companyunits",     "companies",        "personen",        "jobs",
                "events",           "emailtemplates",   "emailsendings",   "contacts",
                "HausAdressen",     "postfachadressen", "ressorts",        "companytypes",
                "emailattachments", "clippings",        "smtpmailservers", "clippings_companies",
                "projects",         "workunits"} +
    membershipTables();
  // Delete leaves the switch and returns below, so every path has a value; without a default label
  // a compiler can warn about an action added later.
  switch (action) {
  case RightsCheck::Action::Create:
    return create;
  case RightsCheck::Action::Update:
    return update;
  case RightsCheck::Action::Delete:
    break;
  }
  return remove;
}

}  // namespace

namespace RightsCheck {

// The action matters for "jobs_verteiler": creating gives List, deleting gives Core and changing
// gives None.
TableClass ClassOf(Action action, const QString& table)
{
  if (table.compare(QLatin1String("verteiler"), Qt::CaseInsensitive) == 0)
    return TableClass::List;
  if (action == Action::Create && isIn(table, membershipTables()))
    return TableClass::List;
  return isIn(table, coreTables(action)) ? TableClass::Core : TableClass::None;
}

Scope ScopeOf(Action action, TableClass tableClass, const cPermissionValues& rights)
{
  if (tableClass == TableClass::None)
    return Scope::All;
  const bool core = tableClass == TableClass::Core;
  switch (action) {
  case Action::Create:
    return (core ? rights.mMayCreateCoreRecords : rights.mMayCreateVerteiler) ? Scope::All : Scope::None;
  case Action::Update: {
    const bool right = core ? rights.mMayUpdateCoreRecords : rights.mMayUpdateVerteiler;
    const bool ownOnly = core ? rights.mMayUpdateCoreRecordsOwnOnly : rights.mMayUpdateVerteilerOwnOnly;
    // The own-records flag is looked at first, so it gives Own even while the general right is
    // off.
    return ownOnly ? Scope::Own : (right ? Scope::All : Scope::None);
  }
  case Action::Delete:
    break;
  }
  const bool right = core ? rights.mMayDeleteCoreRecords : rights.mMayDeleteVerteiler;
  const bool ownOnly = core ? rights.mMayDeleteCoreRecordsOwnOnly : rights.mMayDeleteVerteilerOwnOnly;
  // Here the general right is looked at first: with it off and the own-records flag on the result
  // is None, where changing would give Own.
  return !right ? Scope::None : (ownOnly ? Scope::Own : Scope::All);
}

QString RefusalMessage(Action action, const QString& table, bool notOwn)
{
  if (notOwn)
    return QStringLiteral(
      "Für das Ändern dieses Datensatzes fehlen Ihnen die nötigen Rechte, da Sie nur Datensätze "
      "ändern dürfen, die auch von Ihnen angelegt wurden. Bitte wenden Sie sich an einen "
      "Administrator");
  const QString doing = action == Action::Create ? QStringLiteral("Anlegen") : QStringLiteral("Ändern");
  // Both texts go into one arg() call, which fills the places in a single pass, so a "%1" inside
  // the table name would stay as it is.
  return QStringLiteral(
           "Für das %1 von %2-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie sich an "
           "einen Administrator.")
    .arg(doing, table);
}

}  // namespace RightsCheck
