/*
 * Fills the page hook of cChart with a bar chart's HTML.
 */
#include "tools/gui/cBarChart.h"

#include "tools/ChartPages.h"

QString cBarChart::evGetHTML()
{
  return ChartPages::BarChart({Title(), ItemNames(), ItemValues(), ChartWidth(), ChartHeight()}, ScriptAddress());
}
