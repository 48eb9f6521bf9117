#include "foundation/XlsxSheet.h"

#include <QIODevice>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace {

// "BC12" → column 54, row 11 (both from 0); false for anything else or beyond Excel's limits.
bool parseReference(QStringView ref, int& row, int& column)
{
  qsizetype i = 0;
  qint64 col = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    col = col * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
    if (col > XlsxSheet::kMaxColumns)
      return false;
    ++i;
  }
  if (i == 0 || i == ref.size())
    return false;
  qint64 r = 0;
  for (; i < ref.size(); ++i) {
    if (!ref[i].isDigit() || ref[i].unicode() >= 128)
      return false;
    r = r * 10 + (ref[i].unicode() - u'0');
    if (r > XlsxSheet::kMaxRows)
      return false;
  }
  if (r < 1)
    return false;
  row = int(r - 1);
  column = int(col - 1);
  return true;
}

bool isHexDigit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

QString XlsxSheet::UnescapeText(const QString& text)
{
  if (!text.contains(QLatin1String("_x")))
    return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Digits only: a number parser would also take a sign, blanks or "0x".
    if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_' &&
        std::all_of(text.begin() + i + 2, text.begin() + i + 6, isHexDigit)) {
      out.append(QChar(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16)));
      i += 6;
      continue;
    }
    out.append(text[i]);
  }
  return out;
}

const XlsxCell* XlsxSheet::cell(int row, int column) const
{
  const auto r = std::lower_bound(mRows.begin(), mRows.end(), row, [](const Row& x, int at) { return x.index < at; });
  if (r == mRows.end() || r->index != row)
    return nullptr;
  const auto c =
    std::lower_bound(r->cells.begin(), r->cells.end(), column, [](const XlsxCell& x, int at) { return x.column < at; });
  return c != r->cells.end() && c->column == column ? &*c : nullptr;
}

void XlsxSheet::addCell(int row, XlsxCell cell)
{
  Row* target = nullptr;
  if (mRows.empty() || mRows.back().index < row) {
    target = &mRows.emplace_back(Row{row, {}});
  } else if (mRows.back().index == row) {
    target = &mRows.back();
  } else {
    // Rows out of order: rare, so a sorted insert is good enough.
    auto at = std::lower_bound(mRows.begin(), mRows.end(), row, [](const Row& x, int r) { return x.index < r; });
    if (at == mRows.end() || at->index != row)
      at = mRows.insert(at, Row{row, {}});
    target = &*at;
  }
  auto& cells = target->cells;
  const int column = cell.column;
  if (cells.empty() || cells.back().column < column) {
    cells.push_back(std::move(cell));
    ++mCellCount;
  } else {
    auto c =
      std::lower_bound(cells.begin(), cells.end(), column, [](const XlsxCell& x, int col) { return x.column < col; });
    if (c != cells.end() && c->column == column) {
      *c = std::move(cell);
    } else {
      cells.insert(c, std::move(cell));
      ++mCellCount;
    }
  }
  mFirstRow = mFirstRow < 0 ? row : std::min(mFirstRow, row);
  mLastRow = std::max(mLastRow, row);
  mFirstCol = mFirstCol < 0 ? column : std::min(mFirstCol, column);
  mLastCol = std::max(mLastCol, column);
}

bool XlsxSheet::Read(QIODevice& device, const std::vector<QString>& sharedStrings, const std::vector<int>& styleFormats,
                     QString& error)
{
  return Read(device, sharedStrings, styleFormats, error, Limits());
}

bool XlsxSheet::Read(QIODevice& device, const std::vector<QString>& sharedStrings, const std::vector<int>& styleFormats,
                     QString& error, const Limits& limits)
{
  mStoppedAt = Limit::None;
  QXmlStreamReader xml(&device);
  int row = -1;
  int column = -1;
  const auto fail = [&error](const QString& why) {
    error = why;
    return false;
  };
  const auto stop = [&](Limit limit, const QString& why) {
    mStoppedAt = limit;
    return fail(why);
  };
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.characterOffset() > limits.characters)
      return stop(Limit::Characters, QStringLiteral("Das Tabellenblatt ist zu groß."));
    if (!xml.isStartElement())
      continue;
    const QStringView name = xml.name();
    if (name == u"row") {
      const QStringView r = xml.attributes().value(QLatin1String("r"));
      bool ok = false;
      const int number = r.isEmpty() ? row + 2 : r.toInt(&ok);
      if ((!r.isEmpty() && !ok) || number < 1 || number > kMaxRows)
        return fail(QStringLiteral("Ungültige Zeilennummer im Tabellenblatt."));
      row = number - 1;
      column = -1;
      continue;
    }
    if (name != u"c")
      continue;
    if (row < 0)
      row = 0;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView ref = attributes.value(QLatin1String("r"));
    if (ref.isEmpty()) {
      if (++column >= kMaxColumns)
        return fail(QStringLiteral("Zu viele Spalten im Tabellenblatt."));
    } else {
      int refRow = 0;
      if (!parseReference(ref, refRow, column))
        return fail(QStringLiteral("Ungültiger Zellbezug „%1“ im Tabellenblatt.").arg(ref.left(20)));
      row = refRow;
    }
    const QString type = attributes.value(QLatin1String("t")).toString();
    XlsxCell cell;
    cell.column = column;
    bool ok = false;
    const int style = attributes.value(QLatin1String("s")).toInt(&ok);
    if (ok && style >= 0 && std::size_t(style) < styleFormats.size())
      cell.numFormat = styleFormats[std::size_t(style)];
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    // The cell's children: the formula, the cached value, an inline string.
    while (!xml.atEnd()) {
      xml.readNext();
      if (xml.isEndElement() && xml.name() == u"c")
        break;
      if (!xml.isStartElement())
        continue;
      if (xml.name() == u"v") {
        value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        hasValue = true;
      } else if (xml.name() == u"f") {
        cell.formula = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      } else if (xml.name() == u"is") {
        hasInline = true;
        int depth = 1;
        while (depth > 0 && !xml.atEnd()) {
          xml.readNext();
          if (xml.isStartElement()) {
            if (xml.name() == u"t") {
              inlineText += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (xml.name() == u"rPh") {
              xml.skipCurrentElement();  // phonetic reading, not part of the text
            } else {
              ++depth;
            }
          } else if (xml.isEndElement()) {
            --depth;
          }
        }
      }
    }
    if (xml.hasError())
      break;
    if (type == u"inlineStr" || (hasInline && !hasValue)) {
      cell.kind = XlsxCell::Text;
      cell.text = UnescapeText(inlineText);
    } else if (!hasValue) {
      continue;  // a styled blank, or a formula without a computed value
    } else if (type == u"s") {
      const int index = value.trimmed().toInt(&ok);
      if (!ok || index < 0 || std::size_t(index) >= sharedStrings.size())
        return fail(QStringLiteral("Eine Zelle verweist auf einen fehlenden Text."));
      cell.kind = XlsxCell::Text;
      cell.text = sharedStrings[std::size_t(index)];
      cell.sharedString = index;
    } else if (type == u"str" || type == u"d") {
      cell.kind = XlsxCell::Text;
      cell.text = UnescapeText(value);
    } else if (type == u"b") {
      cell.kind = XlsxCell::Boolean;
      cell.boolean = value.trimmed() == u"1" || value.trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    } else if (type == u"e") {
      cell.kind = XlsxCell::Error;
      cell.text = value.trimmed();
    } else {
      cell.number = value.trimmed().toDouble(&ok);
      if (ok && std::isfinite(cell.number)) {
        cell.kind = XlsxCell::Number;
      } else {
        cell.kind = XlsxCell::Text;
        cell.text = value;
      }
    }
    if (mCellCount >= limits.cells)
      return stop(Limit::Cells, QStringLiteral("Das Tabellenblatt hat zu viele Zellen."));
    mTextCharacters += cell.text.size();
    if (mTextCharacters > limits.texts)
      return stop(Limit::Texts, QStringLiteral("Die Texte des Tabellenblatts sind zu lang."));
    addCell(row, std::move(cell));
    if (qint64(mRows.size()) * (mLastCol + 1) > limits.area)
      return stop(Limit::Area, QStringLiteral("Das Tabellenblatt ist als Tabelle zu groß."));
  }
  if (xml.hasError())
    return fail(QStringLiteral("Das Tabellenblatt ist kein gültiges XML (%1).").arg(xml.errorString()));
  return true;
}
