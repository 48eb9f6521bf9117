#pragma once

#include "model/cModel.h"

#include <QString>

#include <memory>

class cVerteiler;

// One membership of a job, person or company unit in a distribution list, as a record of its own,
// so that an editing window adds and removes memberships in its unit of work together with its
// other changes. Its statements call the membership functions of the server with the list and the
// member (never the entry's own id): an entry is made or removed, never changed. A saved entry
// that a window still holds is therefore removed by list and member, whatever id its row has on
// the server.
class cVerteilerEintrag : public cModel
{
public:
  const cID& VerteilerID() const { return mVerteilerID; }
  const cID& MemberID() const { return mMemberID; }

  // The entry of a record id of one of the three entry tables, read from that table; none when
  // the row is gone or the table is no entry table.
  static std::shared_ptr<cVerteilerEintrag> NewInstance(const cModelID& entryId);

protected:
  // The entry table, its member column and the member's place among the functions' arguments
  // (0 jobs, 1 persons, 2 company units).
  struct Kind
  {
    const char* table;
    const char* column;
    int place;
  };
  explicit cVerteilerEintrag(const Kind& kind) : mKind(kind) {}

  // A new entry of the member on the list; cUserPermissionViolationException when the user may
  // not create entries (the user has been told).
  template <class Entry>
  static std::shared_ptr<Entry> Make(cModel& member, cModel& list)
  {
    std::shared_ptr<Entry> entry = cModel::CreateNew<Entry>();
    entry->mMemberID = member.Id();
    entry->mVerteilerID = list.Id();
    return entry;
  }

  std::optional<cTable> evGetTable() const override { return cTable(QLatin1String(mKind.table)); }
  std::vector<cField> evGetDBFields() const override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::optional<cSQLCommand> evGetInsertCommand() override { return EntryCommand("f_verteiler_insert_entries"); }
  std::optional<cSQLCommand> evGetDeleteCommand() override { return EntryCommand("f_verteiler_delete_entries"); }

private:
  // "Select <function>(<list>,..,ARRAY [<member>],..)", the other two kinds NULL.
  cSQLCommand EntryCommand(const char* function);

  Kind mKind;
  cID mVerteilerID;
  cID mMemberID;
};
