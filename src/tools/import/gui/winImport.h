#pragma once

#include "foundation/UserInterfaceService.h"
#include "tools/import/ExcelSheetLoad.h"
#include "tools/import/GridImportTask.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class ActionBar;
class QLabel;
class QTimer;
class TB_Import;
class cModelIDListbox;

// The import window "Import-Editor": the field list on the left, the grid of the loaded sheet on
// the right. A grid column is assigned to a field by giving it the field's label as its heading:
// drop a label on it (on its cells or its heading), double-click a label (or press Return on it)
// for the first visible column that has no field yet, or load a configuration. The grid's column
// menu (context click, or the menu key for the current column, which the left and right keys
// move) clears or hides a column; its cells can be edited (double click or F2). "Importieren"
// checks the e-mail cells, asks, and sends the rows to the server on a worker while the window
// shows how far it is; "Abbrechen" there leaves the database as it was.
class winImport : public QMainWindow, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  explicit winImport(QWidget* parent = nullptr);
  ~winImport() override;

  // ---- toolbar ----
  void TB_Import1_Open();
  void TB_Import1_Action(const QString& itemName);
  void TB_Import1_DropDownMenuAction(const QString& entry);
  void UpdateNumOfRowsDisplay();

  // ---- the sheet ----
  // Asks for a workbook and loads it.
  void displayData();
  // Loads the workbook at the path into the grid: the name is checked here, the sheet read on a
  // worker thread; the grid changes when it is read. False when the name is refused.
  bool checkFile(const QString& path);
  bool IsLoading() const { return mLoad != nullptr; }
  bool IsImporting() const { return mImport != nullptr; }
  // Appends one row per person of the address book under preset field labels (22 columns, every
  // cell editable). Access refused: the headed columns and no rows.
  void LoadContactsFromAddressbook();
  // A new import window, shown, with the people of the address book: the main window's
  // "aus dem Adressbuch-Ordner..." entry.
  static winImport* OpenWithAddressBook(QWidget* parent = nullptr);

  // ---- assignment ----
  // The grid column under x of the grid's viewport (scrolled columns counted); the column count
  // right of the last column.
  int ColumnAtViewportX(int x) const;
  // The column's heading becomes the label; nothing for a column right of the last one.
  void AssignColumn(int column, const QString& label);
  // The selected label goes to the first visible column whose heading is no import field yet.
  void AssignToFirstFreeColumn();
  // The column menu of the column: "Spaltenzuteilung löschen", "Spalte <heading> löschen".
  void ShowColumnMenu(int column, QPoint global);
  // Left and right in the grid: the column the menu key works on moves by step, over deleted
  // columns, and stays at the first or last one.
  void StepCurrentColumn(int step);
  // The bar's remove button: the selected rows go. Rows the window marked itself (the wrong cells
  // of the e-mail check, the rows of an import's notes) go only after a question, which keeps
  // them by default; rows the user picked go at once.
  void RemoveSelectedRows();

  // ---- import ----
  // The grid rows to import: all of them, or, when e-mail cells are wrong and the user chooses so,
  // all but those rows; none when the user corrects the cells first (the first is then edited).
  std::optional<std::vector<int>> RowsToImport();
  // Starts the import of the rows; it ends with the message of what was done.
  void Import(const std::vector<int>& rows, int skipped = 0);

  // ---- configuration ----
  void SaveConfig();
  void LoadConfig();
  // The headings from the file; false (after the message) when it is no configuration.
  bool LoadConfigFrom(const QString& path);

  // The field list, the grid, the bar below it, the row count, the toolbar.
  cModelIDListbox* LB_ImportFields = nullptr;
  cModelIDListbox* LB_Importdata = nullptr;
  ActionBar* AB_Data = nullptr;
  QLabel* ST_NumOfRecords = nullptr;
  TB_Import* TB_Import1 = nullptr;

  static constexpr int kContentWidth = 984;
  static constexpr int kContentHeight = 597;

  // ---- list host ----
  bool evEnableDrag(cListbox& list) override;
  bool evAcceptTextDrop(cListbox& list) override;
  void evOpen(cListbox& list) override;
  bool DragRow(cModelIDListbox& list, QMimeData& data, int row) override;
  void evDoubleClick(cModelIDListbox& list) override;
  bool evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction action) override;
  bool evHandlesMouseDown(cModelIDListbox& list, int x, int y) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void ShowLoadedSheet(ExcelSheetLoad::Result& result);
  void setBusy(bool busy, const QString& status = QString());
  void ShowImportProgress();
  void ImportEnded(GridImportTask::Result& result);
  bool AcceptsLabelDrag(QEvent* event) const;
  // Selects the rows as the window's marks, for the user to look at.
  void MarkRows(const std::vector<int>& rows);

  std::unique_ptr<ExcelSheetLoad> mLoad;
  std::unique_ptr<GridImportTask> mImport;
  std::unique_ptr<UserInterfaceService::Progress> mImportProgress;
  QTimer* mImportPoll = nullptr;
  std::vector<int> mImportRows;
  // The number of each row sent in the user's file, for the messages.
  std::vector<int> mImportRowNumbers;
  int mImportSkipped = 0;
  // Whether the grid's selection is the window's marks, not yet changed by the user.
  bool mSelectionMarked = false;
  bool mMarking = false;
  // Set by the grid's press, read by evHandlesMouseDown: whether it was a context click.
  bool mContextPress = false;
  QPoint mPressGlobal;
  bool mListed = false;
  bool mBusy = false;
};
