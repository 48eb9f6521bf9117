#pragma once

#include "ui/windows/detail/ItemToolbar.h"

class QMenu;

// The import window's toolbar: import file, configuration, import and the introduction video.
// The configuration item at position 1 becomes a menu button when the window opens
// (MakeSaveConfigDropDown): clicking it only opens its menu, whose entries act.
class TB_Import : public ItemToolbar
{
  Q_OBJECT

public:
  explicit TB_Import(QWidget* parent = nullptr);

  // Gives the item at position 1 (TI_SaveConfig) the menu "Konfiguration sichern" /
  // "Konfiguration laden"; choosing one raises DropDownMenuAction with its text.
  void MakeSaveConfigDropDown();
  QMenu* SaveConfigMenu() const { return mSaveConfigMenu; }

signals:
  void DropDownMenuAction(const QString& entry);

private:
  QMenu* mSaveConfigMenu = nullptr;
};
