#pragma once

#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QDialog>

#include <memory>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class cModelIDListbox;
class cRecordSet;
class cRecordSetDisplayer;

// The modal dialogs in which the user finds records by the beginning of a name and picks one or
// several: a name field with "Suchen", the list of hits, "Abbrechen" and "Auswählen". Return
// presses the default button: "Auswählen" while a row of the hits for the name field's text is
// selected, otherwise "Suchen" (a changed name searches again). The buttons only record the
// outcome and hide the dialog; the caller reads SelectedModelId (one choice) or SelectedIds
// (several) afterwards.
// Escape and the close box count as "Abbrechen". A double click on a row chooses it, as
// "Auswählen" does: a record window opened from here would wait behind the modal dialog.
class winSearchSelect : public QDialog, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  ~winSearchSelect() override;

  // The chosen record id of a single-choice dialog; none after "Abbrechen" or with no row
  // selected. Asserts that the dialog was made for one choice.
  std::optional<cModelID> SelectedModelId() const;
  // The chosen record ids of a multiple-choice dialog, in list order; none after "Abbrechen".
  // Asserts that the dialog was made for several choices.
  std::optional<cModelIDSelection> SelectedIds() const;

  bool mAllowMultiSelect = false;
  bool mCancelled = false;

  QLabel* StaticText1 = nullptr;
  QLineEdit* TF_Name = nullptr;
  QPushButton* PB_Query = nullptr;
  cModelIDListbox* LB = nullptr;
  // Says when a search was cut at PickerSearch::kMaxRows rows.
  QLabel* ST_LimitNote = nullptr;
  QPushButton* PB_Cancel = nullptr;
  QPushButton* PB_Select = nullptr;

  // The search: replaces the list's rows by the hits for the name field's text.
  void PB_Query_Action();
  void PB_Select_Action();
  void PB_Cancel_Action();

  void reject() override { PB_Cancel_Action(); }

protected:
  winSearchSelect(bool allowMultiSelect, QWidget* parent);

  // Builds the controls; extraButtons stand at the bottom left, before "Abbrechen".
  void BuildWindow(const QString& title, const QString& label, const QStringList& headings, const QString& columnWidths,
                   bool tree, const QList<QPushButton*>& extraButtons);

  // The hits for the text (never empty); the rows from the first on are shown.
  virtual std::shared_ptr<cRecordSet> evSearch(const QString& text) = 0;
  // The displayer that shows the hits and, in a tree, loads the rows below an opened row.
  virtual cRecordSetDisplayer* evDisplayer() = 0;

  // A record the dialog made itself, which is then its result.
  std::optional<cModelID> mCreatedModelId;
  // Ends the modal run with the created record as result.
  void AcceptCreated(const cModelID& id);

private:
  void FitWidthToColumns();
  void LB_Change();
  void LB_evDoubleClick();
  void UpdateDefaultButton();

  // The name the hits shown were searched for.
  QString mSearchedText;
};
