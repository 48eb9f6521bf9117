/*
 * Fills the page hook of cChart with a pie chart's HTML.
 */
#include "tools/gui/cPieChart.h"

#include "tools/ChartPages.h"

QString cPieChart::evGetHTML()
{
  return ChartPages::PieChart({Title(), ItemNames(), ItemValues(), ChartWidth(), ChartHeight()}, ScriptAddress());
}
