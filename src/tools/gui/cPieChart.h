#pragma once

#include "tools/gui/cChart.h"

// The pie chart: one slice per label.
class cPieChart : public cChart
{
  Q_OBJECT

public:
  using cChart::cChart;

protected:
  QString evGetHTML() override;
};
