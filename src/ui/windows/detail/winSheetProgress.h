#pragma once

#include "ui/windows/detail/winProgress.h"

// The progress window as a sheet of its parent window: the parent takes no input while it shows.
// Its abort stops the worker and notes the abort before it hides.
class winSheetProgress : public winProgress
{
  Q_OBJECT

public:
  explicit winSheetProgress(QWidget* parent = nullptr);

protected:
  void Aborted() override;
};
