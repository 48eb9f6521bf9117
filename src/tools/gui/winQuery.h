#pragma once

#include "db/cModelIDSelection.h"
#include "tools/QueryFields.h"
#include "tools/cQueryEditorQuery.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class AnchorLayout;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;
class cComparatorPopup;
class cPopup;
class cQueryFieldPopup;

// Departments or company types picked for a row: their ids and names in the picker's order.
struct QueryPick
{
  QList<qint64> ids;
  QStringList names;
};

// "Suche": the query editor. The user puts rows of field, comparator, value and "und"/"oder"
// together, chooses persons and/or companies (a clippings search finds clippings), and "Suchen"
// builds the searches; the opener reads mIsCancelled and QueryEditorQuery() afterwards. The
// window runs no SQL of its own, apart from the hit count it asks of an installed counter.
class winQuery : public QDialog
{
  Q_OBJECT

public:
  // Shows the departments (ValueKind::Departments) or company types (CompanyTypes) to pick from,
  // modally over parent; none when the user cancelled or picked nothing.
  using Picker = std::function<std::optional<QueryPick>(QWidget* parent, QueryFields::ValueKind kind)>;
  // The number of records the query finds; none when it cannot be told.
  using HitCounter = std::function<std::optional<qint64>(const cQueryEditorQuery& query)>;

  // The window over the records of the opener's list (may be empty).
  explicit winQuery(const cModelIDSelection& selection, QWidget* parent = nullptr);
  ~winQuery() override;

  // "personen", "companies" or "clippings" (letter case ignored); fieldLabel selects a field in
  // row 0 when not empty.
  void InitSearch(const QString& kind, const QString& fieldLabel);
  void setPicker(Picker picker) { mPicker = std::move(picker); }
  void setHitCounter(HitCounter counter);

  // The searches built by the last successful "Suchen".
  cQueryEditorQuery QueryEditorQuery() const;
  bool SaveAsSearchList() const;

  // Rows: 134 + 30 per further row high, 508 wide with one row and 595 with more (design units).
  void SetWindowSize();
  void AddQueryLine();
  void BB_Less_Action();
  // Sets the row's comparator and value control up for its field.
  void SetControlsFromSelectedField(int row);
  QString getEnteredValue(int row) const;
  // Builds the searches; on success hides the window with mIsCancelled false. A value that does
  // not read is told and keeps the window open. True on success.
  bool ExecuteQuery();
  // The search kind: "personen" or "companies", and "clippings" (letter case ignored).
  bool IsCRMQuery() const;
  bool IsClippingQuery() const;
  // Loads the field table of the search kind into the field popup of the last row (at set-up
  // the only one); a kind that is neither leaves it empty.
  void InitPUFields();
  // The CRM fields with their persons and company-units templates, "Ort" selected.
  void InitPUFieldsForCRMQuery();
  // The clippings fields with their templates, "Kunde" selected.
  void InitPUFieldsForClippingsQuery();

  // The row's picked departments or company types, as the picker gave them.
  void SetPick(int row, const QueryPick& pick);
  // Opens the picker for the row (its value field's click, Return or Space does too).
  void PickForRow(int row);

  bool mIsCancelled = true;
  bool mKeepSelection = false;
  int mMaxLine = 0;
  int mHighestDisplayedLine = 0;
  QString mTableName;

  struct Row
  {
    cQueryFieldPopup* PU_Field = nullptr;
    cComparatorPopup* PU_Comparator = nullptr;
    QLineEdit* TF_Value = nullptr;
    cPopup* PU_Value = nullptr;
    QComboBox* cmb_Value = nullptr;
    QComboBox* PU_AndOr = nullptr;
    QueryPick pick;
    // The field kind the pick was made for.
    QueryFields::ValueKind pickKind = QueryFields::ValueKind::None;
  };
  const Row& row(int index) const { return mRows.at(size_t(index)); }

  QFrame* Separator1 = nullptr;
  QFrame* Separator2 = nullptr;
  QCheckBox* cb_SaveAsSearchList = nullptr;
  QCheckBox* cb_PreserveOldResult = nullptr;
  QCheckBox* cbQueryInSelection = nullptr;
  QLabel* ST_NumOfHits = nullptr;
  QToolButton* BB_More = nullptr;
  QToolButton* BB_Less = nullptr;
  QCheckBox* cb_FindPersonen = nullptr;
  QCheckBox* cb_FindCompanies = nullptr;
  QPushButton* PBQuery = nullptr;
  QPushButton* PB_close = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Ctrl++ and Ctrl+- add and remove a row; Ctrl+W (released) closes the window.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void makeRow(int index);
  void showRow(int index, bool shown);
  void PU_Field_evChange(int row);
  void PU_Comparator_evChange(int row);
  void cbQueryInSelection_Action();
  void cb_PreserveOldResult_Action();
  void cb_FindKind_Action();
  // The comparators of rows whose field offers other comparators when persons are searched.
  void refreshPlaceComparators();
  bool personsSearched() const;
  std::vector<QueryFields::Kind> kinds() const;
  // The rows as the searches keep them; none after telling the user about a row that does not read.
  std::optional<std::vector<cQueryRow>> rowsForSearch(bool tell);
  std::optional<cQueryEditorQuery> build(bool tell);
  void scheduleHitCount();
  void countHits();

  AnchorLayout* mLayout = nullptr;
  // A deque, so that a row handed out stays where it is when rows are added.
  std::deque<Row> mRows;
  cModelIDSelection mModelIdsToQueryIn;
  cQueryEditorQuery::SearchPtr mPersonenSQLQuery;
  cQueryEditorQuery::SearchPtr mCompanyUnitSQLQuery;
  cQueryEditorQuery::SearchPtr mClippingsSQLQuery;
  Picker mPicker;
  HitCounter mHitCounter;
  QTimer* mHitCountTimer = nullptr;
};
