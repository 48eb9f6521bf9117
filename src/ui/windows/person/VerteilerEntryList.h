#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class cIDList;
class cModelIDListbox;
class cUnitOfWork;
class cVerteiler;
class cVerteilerEintrag;

// The rows of a distribution-list page, one per entry of the record shown (or of its jobs or
// units), and what the page's buttons do with them through the window's unit of work: new entries
// are test-run on the server and registered as new, removed ones registered as deleted or, when
// never saved, withdrawn. Each row carries its entry's record id; only the three entry tables are
// ever named in a statement. Shared by the person and the company windows.
class VerteilerEntryList
{
public:
  explicit VerteilerEntryList(cModelIDListbox* list) : mList(list) {}

  // Whether the table is one of the entry tables.
  static bool IsEntryTable(const QString& table);

  // For each list, in order: the entry makeEntry builds (none skips the list), test-run with its
  // insert statement in a transaction that is rolled back (the server's refusal is shown and the
  // list skipped), registered as new and appended with second as its second cell. The number of
  // entries added.
  using EntryMaker = std::function<std::shared_ptr<cVerteilerEintrag>(cVerteiler& list)>;
  int Add(cUnitOfWork& work, const cIDList& lists, const EntryMaker& makeEntry, const QString& second);
  // Appends the entry's row: the list's name, second, its creator, date and time.
  void Display(cVerteilerEintrag& entry, const QString& second);
  // Takes every selected row away, from the last up: a stored entry is registered as deleted when
  // the user may delete it (otherwise its row stays), a new one is withdrawn from the records to
  // insert. False when no row is selected.
  bool RemoveSelected(cUnitOfWork& work);
  // The full path of the list of the one selected row's stored entry; none otherwise.
  std::optional<QString> SelectedPath() const;
  // The list of the row's stored entry; none for a row without one.
  std::shared_ptr<cVerteiler> ListOf(int row) const;

private:
  cModelIDListbox* mList;
};
