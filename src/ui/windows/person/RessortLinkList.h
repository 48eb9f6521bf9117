#pragma once

#include <QString>

#include <optional>

class cID;
class cModelIDListbox;
class cRecordSet;
class cRessort;
class cUnitOfWork;

// The rows of a departments page and the one link each row stands for (a person's, a job's, a
// unit's or a company's row of its link table), with the statements that add and take away links
// queued on the window's unit of work. A row carries the department's record id and, as its row
// tag, its link; taking a row away deletes that link and no other. Shared by the person and the
// company windows, which build their own insert texts.
class RessortLinkList
{
public:
  // One link: its table and the id of the record linked. Only the four link tables are taken.
  struct Link
  {
    QString table;
    qint64 memberId = 0;

    bool operator==(const Link& other) const = default;
    // The member column of the link table ("jobs_id" for "jobs_ressorts"); empty for a table that
    // is no link table.
    QString memberColumn() const;
    bool isValid() const { return !memberColumn().isEmpty() && memberId > 0; }
  };

  explicit RessortLinkList(cModelIDListbox* list) : mList(list) {}

  // Replaces the rows by the record set's, whose first columns fill the list's columns and whose
  // columns id, link_table and link_id name the department and the link.
  void Fill(cRecordSet& rs);
  // The link a row stands for; none for a row without one.
  std::optional<Link> LinkOf(int row) const;
  // Whether a row shows the department through exactly this link.
  bool IsLinked(const Link& link, const cID& ressort) const;
  // Queues the insert and appends the department's row; false, with nothing queued, when the
  // department is already linked this way.
  bool Add(cUnitOfWork& work, const Link& link, cRessort& ressort, const QString& insertSql);
  // Takes the row's link away: a link not saved yet is withdrawn from the unit of work, a stored
  // one is queued for deletion. False, and the row stays, for a row without a link of the given
  // removable tables.
  bool Remove(cUnitOfWork& work, int row, const QStringList& removableTables);
  // Drops the rows of links to the member not saved yet, with their queued inserts (a job that
  // goes takes its new links with it).
  void WithdrawPendingOf(cUnitOfWork& work, const Link& member);
  // "Delete from jobs_ressorts where jobs_id=30 and ressorts_id=7;"
  static QString DeleteSQL(const Link& link, const cID& ressort);

private:
  cModelIDListbox* mList;
};
