#pragma once

#include <QDialog>
#include <QPointer>

class DWToolbar;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The window in which the user edits a toolbar: the items set aside on the left, the bar's items
// on the right in bar order, ">>" and "<<" to move the selected item across, dragging (or
// Alt+Up, Alt+Down) to reorder the bar, and the display mode. Every change reaches the bar at
// once; there is nothing to cancel, "OK" only closes the window.
class DWToolbarSupportCustomizeWindow : public QDialog
{
  Q_OBJECT

public:
  static constexpr int kDesignWidth = 558;
  static constexpr int kDesignHeight = 331;

  // Builds the window for the toolbar and fills it; Run shows it.
  DWToolbarSupportCustomizeWindow(DWToolbar* toolbar, QWidget* parent = nullptr);

  // Shows the window modally within the toolbar's window and returns, once it has closed, whether
  // the user added, removed or moved an item.
  static bool Run(DWToolbar* toolbar);

  // Makes the toolbar the edited one and fills the mode and both lists from it.
  void LoadToolbar(DWToolbar* toolbar);

  // The user added, removed or moved an item in this window.
  bool Modified = false;

  QLabel* StaticText1;
  QListWidget* ToolList;
  QComboBox* ModePopup;
  QLabel* StaticText2;
  QPushButton* SaveButton;
  QListWidget* HiddenToolList;
  QPushButton* AddButton;
  QPushButton* RemoveButton;

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ToolList_DragReorderRows(int from, int newPosition);
  void ModePopup_Change(int index);
  void AddButton_Action();
  void RemoveButton_Action();
  // Shows the bar and both lists anew after ">>" or "<<".
  void itemMovedAcross();
  // Moves the selected row of the bar's list one place up (-1) or down (1).
  void moveSelectedRow(int step);

  QPointer<DWToolbar> mToolbar;
  // A reorder that the window makes among the list's rows itself.
  bool mMovingRow = false;
};
