#pragma once

#include "ui/windows/detail/ItemToolbar.h"

// The standard toolbar of the record windows: save and close, cancel, record information, previous
// and next record. The Save item stays at position 0 and starts disabled: its enabled state is
// the window's unsaved-changes state (winDetail).
class TB_winDetail : public ItemToolbar
{
  Q_OBJECT

public:
  explicit TB_winDetail(QWidget* parent = nullptr);

  QAction* TI_Save = nullptr;
  QAction* TI_Cancel = nullptr;
  QAction* TI_Info = nullptr;
  QAction* TI_Previous = nullptr;
  QAction* TI_Next = nullptr;
};
