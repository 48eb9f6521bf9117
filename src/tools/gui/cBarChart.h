#pragma once

#include "tools/gui/cChart.h"

// The bar chart: one bar per label, the labels along the vertical axis.
class cBarChart : public cChart
{
  Q_OBJECT

public:
  using cChart::cChart;

protected:
  QString evGetHTML() override;
};
