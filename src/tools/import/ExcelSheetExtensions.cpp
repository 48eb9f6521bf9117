#include "tools/import/ExcelSheetExtensions.h"

#include "foundation/XlsxBook.h"
#include "foundation/XlsxWriter.h"

#include <QRegularExpression>

#include <cmath>

namespace ExcelSheetExtensions {
namespace {

// A number as the reader writes it: up to 15 significant digits, German decimal comma.
QString plainNumber(double value)
{
  QString text = QString::number(value, 'g', 15);
  if (text.contains(u'e'))
    text = QString::number(value, 'f', 0);
  return text.replace(u'.', u',');
}

QString withoutLineBreaks(QString text)
{
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

}  // namespace

QString errorText(const QString& excelError)
{
  // The error codes of the Excel file formats, and their names in the grid.
  static const struct
  {
    const char* written;
    int code;
  } kErrors[] = {{"#NULL!", 0},  {"#DIV/0!", 7}, {"#VALUE!", 15}, {"#REF!", 23},
                 {"#NAME?", 29}, {"#NUM!", 36},  {"#N/A", 42}};
  int code = -1;
  for (const auto& e : kErrors)
    if (excelError.compare(QLatin1String(e.written), Qt::CaseInsensitive) == 0)
      code = e.code;
  switch (code) {
  case 0:
    return QStringLiteral("Error: Null");
  case 7:
    return QStringLiteral("Error: Div/0");
  case 15:
    return QStringLiteral("Error: Value");
  case 23:
    return QStringLiteral("Error: Ref");
  case 29:
    return QStringLiteral("Error: Name");
  case 36:
    return QStringLiteral("Error: Num");
  case 42:
    return QStringLiteral("Error: N/A");
  default:
    return {};
  }
}

QString readCell(const XlsxBook& book, int row, int column)
{
  const XlsxCell* cell = book.Sheet().cell(row, column);
  return cell ? readCell(book, *cell) : QString();
}

QString readCell(const XlsxBook& book, const XlsxCell& at)
{
  const XlsxCell* cell = &at;
  switch (cell->kind) {
  case XlsxCell::Boolean:
    return cell->boolean ? QStringLiteral("true") : QStringLiteral("false");
  case XlsxCell::Error:
    return errorText(cell->text);
  case XlsxCell::Text:
    return withoutLineBreaks(cell->text);
  case XlsxCell::Number:
    break;
  default:
    return {};
  }
  const double value = cell->number;
  if (book.IsDateFormat(cell->numFormat)) {
    const std::optional<QDateTime> when = book.UnpackDate(value);
    if (!when)
      return plainNumber(value);
    // Four-digit years: a two-digit one would come back in the wrong century.
    const QString date = when->date().toString(QStringLiteral("dd.MM.yyyy"));
    if (when->time() == QTime(0, 0))
      return date;
    return date + u' ' + when->time().toString(QStringLiteral("HH:mm"));
  }
  if (cell->numFormat >= 164 && cell->numFormat <= 168) {
    // The workbook's own formats: the number as written, with leading zeros where the format
    // keeps them (a postcode "01067" under "00000").
    QString text = plainNumber(value);
    static const QRegularExpression zerosOnly(QStringLiteral("^0+$"));
    const QString code = book.FormatCode(cell->numFormat);
    if (zerosOnly.match(code).hasMatch() && value >= 0 && value == std::floor(value) && text.size() < code.size())
      text = QString(code.size() - text.size(), u'0') + text;
    return text;
  }
  const double whole = std::round(value);
  if (whole == 0)
    return QStringLiteral("0");
  return QString::number(whole, 'f', 0);
}

QString colName(int column) { return QString::fromLatin1(XlsxWriter::ColumnName(column)); }

}  // namespace ExcelSheetExtensions
