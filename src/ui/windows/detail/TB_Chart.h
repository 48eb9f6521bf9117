#pragma once

#include "ui/windows/detail/ItemToolbar.h"

// The statistics window's toolbar: print the chart, save it as a JPEG picture.
class TB_Chart : public ItemToolbar
{
  Q_OBJECT

public:
  explicit TB_Chart(QWidget* parent = nullptr);
};
