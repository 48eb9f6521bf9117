#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The HTML pages the statistics window's charts show: a pie or a bar chart of labelled values,
// drawn by the bundled chart library (loaded from scriptAddress, a local file) inside the page.
// Titles and labels go into the page's script as JavaScript strings, escaped so that the chart
// shows them as typed and no text can end the string or the script element.
namespace ChartPages {

struct Data
{
  QString title;
  QStringList labels;
  // One per label; a label without a value counts 0.
  QVector<double> values;
  int width = 0;
  int height = 0;
};

// The text as the content of a single-quoted JavaScript string.
QString JavaScriptString(const QString& text);
// A value as the page writes it: decimal digits, a leading minus sign, a point before a
// fraction, no grouping and no exponent.
QString Number(double value);
// One data row per label: "['label', value]," and "]" after the last one.
QStringList DataRows(const Data& data);

// The bar chart (labels along the vertical axis) in a frame of width by height pixels.
QString BarChart(const Data& data, const QString& scriptAddress);
// The pie chart of width by height pixels.
QString PieChart(const Data& data, const QString& scriptAddress);

}  // namespace ChartPages
