#pragma once

#include "db/IF_QueryEditorQuery.h"
#include "model/IF_Assigner.h"
#include "model/IF_HListable.h"
#include "model/cModel.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IF_DetailWindow;
class cModelIDSelection;
class cRecordSet;
class cUndoableSQLCommand;

// One distribution list ("Verteiler"), a row of verteiler. All lists form one tree below the fixed
// rows 1 to 3: 2 holds the top-level search-based lists, 3 the top-level plain lists. A plain list
// (type 1) holds entries of persons, jobs and company units (cVerteilerEintrag); a search-based
// list (type 2) holds the two SELECT texts of a stored search instead, and its members are what
// they find.
//
// Properties for edit controls (letter case ignored): Bezeichnung, mUniqueSubs, mNotiz,
// mVisibleOnlyToCurUser, mTyp_Id.
class cVerteiler : public cModel, public IF_HListable, public IF_Assigner
{
public:
  static const QString& kTableName();
  // The fixed rows: the invisible root, the root of the search-based and of the plain lists.
  static constexpr qint64 kRootId = 1;
  static constexpr qint64 kSearchRootId = 2;
  static constexpr qint64 kPlainRootId = 3;

  // Records live in shared pointers: make lists with the factories or cModel's makers.
  cVerteiler() = default;

  // --- factories
  // The stored list (the live one from the cache when there is one); cRecordNotFoundException
  // when there is no such list.
  static std::shared_ptr<cVerteiler> NewInstance(const cID& id);
  // The list of a record id of verteiler, or the list of an entry row's record id
  // (jobs_verteiler, personen_verteiler, companyunits_verteiler); none for any other table.
  // cRecordNotFoundException when the list or the entry row is gone.
  static std::shared_ptr<cVerteiler> NewInstanceForModelID(const cModelID& id);
  // A new, unsaved search-based list holding the search; cUserPermissionViolationException when the
  // user may not create lists (the user has been told).
  static std::shared_ptr<cVerteiler> NewInstanceForQueryEditorQuery(std::shared_ptr<const IF_QueryEditorQuery> query);
  // The lists the user picks in the list picker; none when the user cancelled or no picker is
  // installed.
  static std::optional<cIDList> getIDsSelectedByUser();
  using ListPicker = std::function<std::optional<cIDList>()>;
  static void setListPicker(ListPicker picker);
  // How a search-based list's search is read from its row and written. By default the search is
  // the two SELECT texts of the columns personenquery and companiesquery; the query editor installs
  // its structured form. read answers none for a row without a search; fields gives the columns
  // that write the search (none leaves the stored search as it is).
  struct QueryStore
  {
    std::function<std::shared_ptr<const IF_QueryEditorQuery>(cRecordSet& row)> read;
    std::function<std::vector<cField>(const IF_QueryEditorQuery& query)> fields;
  };
  static void setQueryStore(QueryStore store);
  // The SELECT texts of the row's columns personenquery and companiesquery (the second read only
  // where the first is empty or the row has it); none when both are empty.
  static std::shared_ptr<const IF_QueryEditorQuery> QueryFromSQLColumns(cRecordSet& row);
  // Makes the list window; the window installs it (windows live above the records).
  using WindowMaker = std::function<IF_DetailWindow*()>;
  static void setWindowMaker(WindowMaker maker);

  // --- fields
  qint64 TypId() const { return mTyp_Id; }
  const cID& ParentId() const { return mParent_id; }
  bool UniqueSubs() const { return mUniqueSubs; }
  void setUniqueSubs(bool unique) { mUniqueSubs = unique; }
  const QString& Notiz() const { return mNotiz; }
  void setNotiz(const QString& notiz) { mNotiz = notiz; }
  bool VisibleOnlyToCurUser() const { return mVisibleOnlyToCurUser; }
  void setVisibleOnlyToCurUser(bool visible) { mVisibleOnlyToCurUser = visible; }
  const std::shared_ptr<const IF_QueryEditorQuery>& QueryEditorQuery() const { return mQueryeditorQuery; }
  // Whether the list holds a search, whatever its type says.
  bool IsQueryEditorVerteiler() const { return mQueryeditorQuery != nullptr; }

  // Moves the list to the top level at once (below 2 or 3 by its kind), without undo. False
  // without the right to change it (the user is told); a failed statement raises. The parent
  // in memory follows.
  bool setParentNULL();

  // --- entries, from the list's side (one statement whatever the selection's size)
  // Takes the selected persons, jobs and company units off the list, with the user's confirmation
  // when ask is true; the undo puts them back. None without the right to change the list, for an
  // empty selection or when the user declines.
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableDeleteCommand(const cModelIDSelection& ids, bool ask);
  // Takes them off at once and tells the client that the list changed. False without the right to
  // change the list; a failed statement raises.
  using cModel::Delete;
  bool Delete(const cModelIDSelection& ids);

  // --- IF_Assigner
  bool AssignToMe(const std::shared_ptr<cModel>& /*record*/, bool /*askUser*/) override { return false; }
  // Jobs, company units, persons and lists.
  bool IsModelAssignable(const cModel& record) override;
  // Puts the selected persons, jobs and company units on the list, or moves one list below it. The
  // undo takes off only the members that were not on the list before, and puts a moved list back
  // under its own parent. None without the right to change this list or the moved one, for a
  // record that cannot be put on lists (the user is told), for more than one list to move, and for
  // a move below itself or one of its own sub-lists (the user is told).
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection& ids, bool copy) override;

  // --- IF_HListable
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return kTableName(); }
  cModelID getParentModelID() override { return cModelID(cTable(kTableName()), mParent_id); }
  QByteArray getIcon() override { return QByteArray(); }
  // A new, unsaved plain sub-list named after this one; none when the user may not create lists
  // (the user has been told).
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return kTableName(); }
  std::shared_ptr<cModelSelection> getSubs(const QString& /*table*/, bool /*flag*/) override { return nullptr; }
  // Whether a list has this one as parent (asked each time).
  bool HasSubs(const QString& table) override;
  std::shared_ptr<IF_HListable> getParent() override { return nullptr; }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return mLevelOneBased; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return false; }
  // False below one of the fixed rows, true otherwise (no parent included).
  bool HasParent() override;
  // Takes the list's id as parent in memory; std::bad_cast for a node that is no list. A list
  // below itself or one of its own sub-lists is refused when saved.
  void setParent(IF_HListable& parent) override;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  void evInitDefaultValues() override;
  std::vector<cField> evGetDBFields() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_verteiler_detail"); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  QString evGetDeleteExplanation() override;
  QString evGetSingularForm() const override { return kTableName(); }
  int evGetGender() const override { return 1; }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cVerteiler>(); }
  IF_DetailWindow* evGetMyWindow() override;

private:
  // The person the stored row names as owner of a private list when it is not the current user;
  // such a list stays its owner's whoever saves it.
  std::optional<cID> VisibleOnlyToPersonToWrite() const;

  qint64 mTyp_Id = 0;
  cID mParent_id;
  qint64 mLevelOneBased = 0;
  std::shared_ptr<const IF_QueryEditorQuery> mQueryeditorQuery;
  bool mUniqueSubs = false;
  QString mNotiz;
  bool mVisibleOnlyToCurUser = false;
  std::optional<cID> mStoredVisibleOnlyToPersonID;
};
