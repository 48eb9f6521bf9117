// The chart controls: a size of 0 stands for the control's own, the page handed to the view is
// the subclass's, and loading it leaves the keyboard focus where the user had it.
#include "ProcessEventsUntil.h"
#include "tools/gui/cBarChart.h"
#include "tools/gui/cPieChart.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Drives real chart widgets from Init through ShowChart to the page they load. The first test
// reads the page's text straight after ShowChart, the second runs the event loop until the chart
// is drawn. Geometry is set before Init, so a size of 0 has a widget size to fall back on.
TEST(ChartControl, SizesOfZeroAreTheControlsOwn)
{
  QWidget window;
  auto* bar = new cBarChart(&window);
  auto* pie = new cPieChart(&window);
  bar->setGeometry(0, 0, 521, 518);
  pie->setGeometry(0, 0, 521, 518);
  bar->Init("T", {"Jan", "O'Neil"}, {3, -7}, 0, 0);
  pie->Init("T", {"Jan", "O'Neil"}, {3, -7}, 0, 0);
  bar->ShowChart();
  pie->ShowChart();
  const QString barPage = QString::fromUtf8(bar->LoadedPage());
  const QString piePage = QString::fromUtf8(pie->LoadedPage());
  EXPECT_TRUE(barPage.contains("style=\"width: 521px; height: 518px;\"")) << barPage.toStdString();
  EXPECT_TRUE(barPage.contains("['O\\'Neil', -7]"));
  EXPECT_TRUE(piePage.contains("'width':521,\n'height':518")) << piePage.toStdString();
  EXPECT_EQ(bar->LoadedMimeType(), "text/html");

  // Width and height fall back separately: 600 stands as given, while the 0 becomes the widget's
  // 518.
  bar->Init("T", {}, {}, 600, 0);
  EXPECT_EQ(bar->ChartWidth(), 600);
  EXPECT_EQ(bar->ChartHeight(), 518);
  bar->ShowChart();
  EXPECT_TRUE(QString::fromUtf8(bar->LoadedPage()).contains("width: 600px; height: 518px;"));
  EXPECT_TRUE(ProcessEventsUntil([bar] { return bar->IsDrawn(); }, 20000)) << "a page without labels still loads";
}

TEST(ChartControl, LoadingThePageLeavesTheFocusWhereItWas)
{
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* field = new QLineEdit(&window);
  auto* chart = new cPieChart(&window);
  layout->addWidget(field);
  layout->addWidget(chart);
  window.resize(400, 400);
  window.show();
  QApplication::setActiveWindow(&window);
  field->setFocus();
  // Without the focus in the field first, the last check would prove nothing about the load.
  ASSERT_TRUE(ProcessEventsUntil([field] { return field->hasFocus(); }, 2000));
  chart->Init("Fokus", {"a"}, {1}, 0, 0);
  chart->ShowChart();
  // The focus is judged after drawing, when the load has had its chance to take it.
  ASSERT_TRUE(ProcessEventsUntil([chart] { return chart->IsDrawn(); }, 20000));
  EXPECT_TRUE(field->hasFocus());
}
