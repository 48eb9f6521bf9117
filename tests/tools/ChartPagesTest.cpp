// The chart pages as text: the whole bar and pie page for two months, and what the page's own
// script hands the chart library when titles and labels hold quotes, backslashes, line breaks and
// "</script>" (run in node with a stand-in for the library and the document).
#include "tools/ChartPages.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Shared by the page comparisons. The apostrophe shows the escaping and -7 the sign, and since 521
// and 518 differ, a swapped width and height would fail.
const ChartPages::Data kTwoMonths{
  QStringLiteral("Anzahl Kontakte 2024"), {QStringLiteral("Jan"), QStringLiteral("O'Neil")}, {3, -7}, 521, 518};

// Compared character for character, so a changed blank or line break in the bar page must be
// changed here too. The PAGE delimiter is needed because the text itself holds a parenthesis
// followed by a quote, in onload="drawChart()", which would end a plain raw string.
const char kBarPage[] = R"PAGE(<html>
<head>
<meta http-equiv="content-type" content="text/html; charset=utf-8" />
<script type="text/javascript" src="chart.umd.js"></script>
<script type="text/javascript">
function drawChart() {
  var data = [
['Monat', 'Anzahl'],
['Jan', 3],
['O\'Neil', -7]
  ];
  var options = {
title: 'Anzahl Kontakte 2024',
vAxis: {title: 'Monat',  titleTextStyle: {color: 'red'}}
};
  var rows = data.slice(1);
  new Chart(document.getElementById('chart_canvas'), {
    type: 'bar',
    data: {labels: rows.map(function (r) { return r[0]; }),
           datasets: [{label: data[0][1], data: rows.map(function (r) { return r[1]; })}]},
    options: {indexAxis: 'y', animation: false, responsive: true, maintainAspectRatio: false,
      plugins: {title: {display: options.title !== '', text: options.title}, legend: {display: false}},
      scales: {y: {title: {display: true, text: options.vAxis.title, color: options.vAxis.titleTextStyle.color}}}}
  });
}
</script>
</head>
<body style="margin: 0" onload="drawChart()">
<div id="chart_div" style="width: 521px; height: 518px;"><canvas id="chart_canvas"></canvas></div>
</body>
</html>)PAGE";

// Unlike the bar page, where the div carries the size and the chart fills it, the pie page hands
// its size through options to the canvas, with responsive off.
const char kPiePage[] = R"PAGE(<html> <head>
<meta http-equiv="content-type" content="text/html; charset=utf-8" />
<script type="text/javascript" src="chart.umd.js"></script>
<script type="text/javascript">
function drawChart() {
  var rows = [
['Jan', 3],
['O\'Neil', -7]
  ];
  var options = {'title':'Anzahl Kontakte 2024',
'width':521,
'height':518
  };
  var canvas = document.getElementById('chart_canvas');
  canvas.width = options.width;
  canvas.height = options.height;
  new Chart(canvas, {
    type: 'pie',
    data: {labels: rows.map(function (r) { return r[0]; }),
           datasets: [{data: rows.map(function (r) { return r[1]; })}]},
    options: {animation: false, responsive: false,
      plugins: {title: {display: options.title !== '', text: options.title}}}
  });
}
</script>
</head>
<body style="margin: 0" onload="drawChart()">
<div id="chart_div"><canvas id="chart_canvas"></canvas></div>
</body>
</html>)PAGE";

// The page's inline script run in node, with a chart library that prints what it was given.
QString runPageScript(const QString& page)
{
  // Without node the answer is a marker no expected JSON equals, so the tests that run a script
  // fail rather than pass unrun.
  const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
  if (node.isEmpty())
    return QStringLiteral("<no node>");
  // The tag that loads the library has a src attribute before its ">", so only the inline script
  // matches. The capture is greedy and runs to the last "</script>" of the page, so this run alone
  // would not show a label closing the element early; the count of closing tags does.
  const QRegularExpression inline_(QStringLiteral("<script type=\"text/javascript\">\\n(.*)</script>"),
                                   QRegularExpression::DotMatchesEverythingOption);
  const QString script = inline_.match(page).captured(1);
  const QString program = QStringLiteral(
                            "var document = {getElementById: function (id) { return {id: id}; }};\n"
                            "function Chart(canvas, config) { process.stdout.write(JSON.stringify({canvas: canvas,"
                            " labels: config.data.labels, values: config.data.datasets[0].data,"
                            " title: config.options.plugins.title.text})); }\n") +
                          script + QStringLiteral("\ndrawChart();\n");
  QProcess process;
  // With "-" node reads its program from standard input, so neither a temporary file nor command
  // line quoting can alter the script.
  process.start(node, {QStringLiteral("-")});
  process.write(program.toUtf8());
  // Node starts the program at the end of its input; left open, the wait below would run out its
  // 20 seconds.
  process.closeWriteChannel();
  // A script that does not parse or throws ends with a nonzero exit code. Its error text becomes
  // the answer, so the failed comparison shows it.
  if (!process.waitForFinished(20000) || process.exitCode() != 0)
    return QStringLiteral("<node failed: %1>").arg(QString::fromUtf8(process.readAllStandardError()));
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

TEST(ChartPages, BarAndPiePagesForTwoMonths)
{
  EXPECT_EQ(ChartPages::BarChart(kTwoMonths, QStringLiteral("chart.umd.js")).toStdString(), kBarPage);
  EXPECT_EQ(ChartPages::PieChart(kTwoMonths, QStringLiteral("chart.umd.js")).toStdString(), kPiePage);
}

TEST(ChartPages, NumbersInFullWithoutGrouping)
{
  // The values are ones a formatter may write otherwise: 1e15 with an exponent, -0.0 with its
  // sign, 0.1 with the digits of its binary form.
  struct Case
  {
    double value;
    const char* text;
  } cases[] = {{3, "3"},
               {-7, "-7"},
               {12.5, "12.5"},
               {1234567890123.0, "1234567890123"},
               {-0.0, "0"},
               {0.1, "0.1"},
               {1e15, "1000000000000000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ChartPages::Number(c.value), QLatin1String(c.text));
  }
}

TEST(ChartPages, NoLabelsGoStraightToTheOptions)
{
  const ChartPages::Data none{QStringLiteral("leer"), {}, {}, 600, 518};
  const QString bar = ChartPages::BarChart(none, QStringLiteral("c.js"));
  // The heading row keeps its comma. JavaScript allows one after the last element, so
  // data.slice(1) is an empty list.
  EXPECT_TRUE(bar.contains(QLatin1String("['Monat', 'Anzahl'],\n  ];"))) << bar.toStdString();
  EXPECT_TRUE(bar.contains(QLatin1String("width: 600px; height: 518px;")));
  const QString pie = ChartPages::PieChart(none, QStringLiteral("c.js"));
  EXPECT_TRUE(pie.contains(QLatin1String("var rows = [\n  ];"))) << pie.toStdString();
  EXPECT_EQ(runPageScript(bar), R"({"canvas":{"id":"chart_canvas"},"labels":[],"values":[],"title":"leer"})");
  // The size shows here but not for the bar page, whose script never touches the canvas size.
  EXPECT_EQ(runPageScript(pie),
            R"({"canvas":{"id":"chart_canvas","width":600,"height":518},"labels":[],"values":[],"title":"leer"})");
}

TEST(ChartPages, TextsReachTheChartAsTyped)
{
  // Five labels meet three values, and the two left over are expected as 0. The sizes of 0 stay 0,
  // as nothing at this level replaces them. U+2028 is among the labels because older JavaScript
  // takes it for a line end, which would break a string literal.
  const ChartPages::Data awkward{QStringLiteral("Kontakte 'O\\Neil'\r\n</script><b>"),
                                 {QStringLiteral("it's"), QStringLiteral("a\\b"), QStringLiteral("zwei\nZeilen"),
                                  QStringLiteral("</script><script>alert(1)</script>"), QStringLiteral("Mär\u2028z")},
                                 {1, 2.5, -3},
                                 0,
                                 0};
  for (const QString& page :
       {ChartPages::BarChart(awkward, QStringLiteral("c.js")), ChartPages::PieChart(awkward, QStringLiteral("c.js"))}) {
    // One script element of the page's own; the labels cannot open another.
    EXPECT_EQ(page.count(QLatin1String("</script>")), 2);
    // Only the pie page contains 'width', which tells the two expected canvases apart. The U+2028
    // stands in an ordinary literal between the raw ones, since a raw string would keep the escape
    // as typed.
    EXPECT_EQ(runPageScript(page).toStdString(),
              R"({"canvas":{"id":"chart_canvas")" +
                std::string(page.contains(QLatin1String("'width'")) ? R"(,"width":0,"height":0)" : "") +
                R"(},"labels":["it's","a\\b","zwei\nZeilen","</script><script>alert(1)</script>","Mär)"
                "\u2028"
                R"(z"],"values":[1,2.5,-3,0,0],"title":"Kontakte 'O\\Neil'\r\n</script><b>"})");
  }
}

TEST(ChartPages, TheScriptAddressCannotEndItsAttribute)
{
  // The address stands in a double-quoted attribute, where a bare quote would end it; a browser
  // turns the entities back when it reads the attribute.
  const QString page = ChartPages::BarChart(kTwoMonths, QStringLiteral("file:///a\"b<c>.js"));
  EXPECT_TRUE(page.contains(QLatin1String("src=\"file:///a&quot;b&lt;c&gt;.js\"")));
}
