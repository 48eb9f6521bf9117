/*
 * Writes complete HTML pages as strings, each with a script that draws a chart when the page has
 * loaded. BarChart and PieChart assemble a list of lines, put the rows from DataRows into a
 * JavaScript array and join the lines with newlines. Labels and titles pass through
 * JavaScriptString and values through Number, so user text and figures reach the script as valid
 * literals. No state is kept between calls: a page depends only on its Data and the address of the
 * script.
 */
#include "tools/ChartPages.h"

#include <QLocale>

#include <cmath>

namespace ChartPages {

// Works on UTF-16 units; characters outside the basic plane pass through unchanged as their two
// halves. A double quote is not escaped, so the result fits only between single quotes: it's
// becomes it\'s.
QString JavaScriptString(const QString& text)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'\\':
      out += QLatin1String("\\\\");
      break;
    case u'\'':
      out += QLatin1String("\\'");
      break;
    case u'\r':
      out += QLatin1String("\\r");
      break;
    case u'\n':
      out += QLatin1String("\\n");
      break;
    // "</script>" in a label must not end the script element.
    case u'<':
      // The script engine reads this escape as "<" again, while the HTML parser, which looks for
      // the end tag first, never meets the character.
      out += QLatin1String("\\u003c");
      break;
    // Line terminators to older script engines.
    case 0x2028:
      out += QLatin1String("\\u2028");
      break;
    case 0x2029:
      out += QLatin1String("\\u2029");
      break;
    default:
      out += c;
    }
  }
  return out;
}

QString Number(double value)
{
  // NaN and the infinities have no decimal digits that could stand in the array, so they are drawn
  // as 0.
  if (!std::isfinite(value))
    return QStringLiteral("0");
  // The shortest form gives just the digits needed to read the same double back: 0.1 stays "0.1"
  // and 3.0 becomes "3". QString::number ignores the user's locale, so a comma cannot split the
  // array element.
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (text == QLatin1String("-0"))
    text = QStringLiteral("0");
  return text;
}

// Labels decide the number of rows. Labels A and B with the single value 3 give "['A', 3]," and
// "['B', 0]"; values beyond the last label are dropped, and no labels give an empty list.
QStringList DataRows(const Data& data)
{
  QStringList rows;
  for (qsizetype i = 0; i < data.labels.size(); ++i) {
    const double value = i < data.values.size() ? data.values.at(i) : 0.0;
    // The three texts go into one arg call, which replaces in a single pass; with chained calls a
    // label containing "%2" would be taken for a placeholder.
    rows << QStringLiteral("['%1', %2]%3")
              .arg(JavaScriptString(data.labels.at(i)), Number(value),
                   i + 1 < data.labels.size() ? QStringLiteral(",") : QString());
  }
  return rows;
}

namespace {

QString loaderLine(const QString& scriptAddress)
{
  // Escaping the address keeps an ampersand or a double quote in it from breaking the src
  // attribute.
  return QStringLiteral("<script type=\"text/javascript\" src=\"%1\"></script>").arg(scriptAddress.toHtmlEscaped());
}

// Both pages draw once the page has loaded, without animation, so that a picture taken right
// after drawing shows the finished chart. The bar chart fills its frame, the pie chart has the
// size of its canvas.
const char kBarOptions[] = "animation: false, responsive: true, maintainAspectRatio: false";
const char kPieOptions[] = "animation: false, responsive: false";

}  // namespace

// The first array row holds the headings, not a bar: the script takes the series name from
// data[0][1] and the bars from data.slice(1). With no labels only the headings remain and the
// chart is empty.
QString BarChart(const Data& data, const QString& scriptAddress)
{
  QStringList page;
  page << QStringLiteral("<html>") << QStringLiteral("<head>")
       << QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />")
       << loaderLine(scriptAddress) << QStringLiteral("<script type=\"text/javascript\">")
       << QStringLiteral("function drawChart() {") << QStringLiteral("  var data = [")
       << QStringLiteral("['Monat', 'Anzahl'],");
  page << DataRows(data);
  // The options object feeds the chart's own configuration further down: an empty title switches
  // the title display off, and the vAxis entries become the title and colour of the y scale.
  page << QStringLiteral("  ];") << QStringLiteral("  var options = {")
       << QStringLiteral("title: '%1',").arg(JavaScriptString(data.title))
       << QStringLiteral("vAxis: {title: 'Monat',  titleTextStyle: {color: 'red'}}") << QStringLiteral("};")
       << QStringLiteral("  var rows = data.slice(1);")
       << QStringLiteral("  new Chart(document.getElementById('chart_canvas'), {") << QStringLiteral("    type: 'bar',")
       << QStringLiteral("    data: {labels: rows.map(function (r) { return r[0]; }),")
       << QStringLiteral("           datasets: [{label: data[0][1], data: rows.map(function (r) { return r[1]; })}]},")
       << QStringLiteral("    options: {indexAxis: 'y', %1,").arg(QLatin1String(kBarOptions))
       << QStringLiteral(
            "      plugins: {title: {display: options.title !== '', text: options.title}, legend: "
            "{display: false}},")
       << QStringLiteral(
            "      scales: {y: {title: {display: true, text: options.vAxis.title, color: "
            "options.vAxis.titleTextStyle.color}}}}")
       << QStringLiteral("  });") << QStringLiteral("}") << QStringLiteral("</script>") << QStringLiteral("</head>")
       << QStringLiteral("<body style=\"margin: 0\" onload=\"drawChart()\">")
       << QStringLiteral(
            "<div id=\"chart_div\" style=\"width: $width$px; height: $height$px;\"><canvas "
            "id=\"chart_canvas\"></canvas></div>")
       << QStringLiteral("</body>") << QStringLiteral("</html>");
  QString text = page.join(u'\n');
  text.replace(QLatin1String("$width$"), QString::number(data.width));
  text.replace(QLatin1String("$height$"), QString::number(data.height));
  return text;
}

// Unlike the bar chart, the array has no heading row, so each row is a slice.
QString PieChart(const Data& data, const QString& scriptAddress)
{
  QStringList page;
  page << QStringLiteral("<html> <head>")
       << QStringLiteral("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\" />")
       << loaderLine(scriptAddress) << QStringLiteral("<script type=\"text/javascript\">")
       << QStringLiteral("function drawChart() {") << QStringLiteral("  var rows = [");
  page << DataRows(data);
  // The script sets the canvas size before it creates the chart, because a chart that is not
  // responsive keeps the size its canvas has at that moment.
  page << QStringLiteral("  ];") << QStringLiteral("  var options = {'title':'%1',").arg(JavaScriptString(data.title))
       << QStringLiteral("'width':%1,").arg(data.width) << QStringLiteral("'height':%1").arg(data.height)
       << QStringLiteral("  };") << QStringLiteral("  var canvas = document.getElementById('chart_canvas');")
       << QStringLiteral("  canvas.width = options.width;") << QStringLiteral("  canvas.height = options.height;")
       << QStringLiteral("  new Chart(canvas, {") << QStringLiteral("    type: 'pie',")
       << QStringLiteral("    data: {labels: rows.map(function (r) { return r[0]; }),")
       << QStringLiteral("           datasets: [{data: rows.map(function (r) { return r[1]; })}]},")
       << QStringLiteral("    options: {%1,").arg(QLatin1String(kPieOptions))
       << QStringLiteral("      plugins: {title: {display: options.title !== '', text: options.title}}}")
       << QStringLiteral("  });") << QStringLiteral("}") << QStringLiteral("</script>") << QStringLiteral("</head>")
       << QStringLiteral("<body style=\"margin: 0\" onload=\"drawChart()\">")
       << QStringLiteral("<div id=\"chart_div\"><canvas id=\"chart_canvas\"></canvas></div>")
       << QStringLiteral("</body>") << QStringLiteral("</html>");
  return page.join(u'\n');
}

}  // namespace ChartPages
