#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QFrame;
class QLabel;
class QPushButton;
class cArray;
class cCheckBox;
class cModelIDListbox;

// "Spaltenauswahl": which columns the CRM or clippings list shows, and in which order. The left
// list holds the shown columns in display order, the right one the offered ones not shown;
// columns move between them, and up and down the left list, by drag and drop. "Ok" turns the
// left list into the headings and their select names and, with the box ticked, stores both
// joined by "§" under the page's keys. "Abbrechen", Escape and "Schließen" (Ctrl+W) cancel.
class winDisplayOptions : public QDialog
{
  Q_OBJECT

public:
  static constexpr int kWidth = 449;
  static constexpr int kHeight = 481;

  // The offered headings, those shown now, and the preferences key of the headings; names that
  // begin with a digit are in neither list.
  winDisplayOptions(const cArray& offered, const cArray& shown, const QString& prefsItemName,
                    QWidget* parent = nullptr);
  ~winDisplayOptions() override;

  // The select name of a heading (see ListColumnSets::SelectNameOf).
  static QString SQLFriendlyName(const QString& heading);

  bool mDialogCancelled = false;
  // Filled by "Ok", index for index.
  const QStringList& SQLFriendlySelectedFields() const { return mSQLFriendlySelectedFields; }
  const QStringList& UserFriendlySelectedFields() const { return mUserFriendlySelectedFields; }
  // Adds the column to both selections, or takes it out of both.
  void HandleClick(const QString& name, bool selected);

  // A column dropped on the left list: taken from the right list (or, dragged within the left
  // list, from its place there) and put above the row under the pointer, at the end below the
  // last row. False: the text names no column of either list.
  bool DropOnShown(const QString& text, int rowUnderPointer);
  // A column dropped on the right list: taken from the left list and put at the end. Always
  // handled; a text the left list does not hold changes nothing.
  bool DropOnAvailable(const QString& text);

  void PB_Ok_Action();
  void PB_Cancel_Action();
  // Escape and the window's close count as cancel.
  void reject() override;

  cModelIDListbox* LB_ShownColumns = nullptr;
  cModelIDListbox* LB_AvailableColumns = nullptr;
  QLabel* StaticText1 = nullptr;
  QFrame* Separator1 = nullptr;
  cCheckBox* cb_SaveToPrefs = nullptr;
  QFrame* Separator2 = nullptr;
  QPushButton* PB_Cancel = nullptr;
  QPushButton* PB_Ok = nullptr;

private:
  class ListHost;

  void FitToFont();

  QStringList mAvailableUserFriendlyFieldNames;
  QStringList mSQLFriendlySelectedFields;
  QStringList mUserFriendlySelectedFields;
  QString mPrefsItemName;
  std::unique_ptr<ListHost> mHost;
};
