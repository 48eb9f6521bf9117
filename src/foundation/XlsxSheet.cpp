/*
 * Turns the XML of a worksheet into sorted rows of cells that can be looked up by position. Read
 * lets readCells walk the tokens; each cell with a value is typed, checked against the limits and
 * passed to addCell, which appends it and keeps the used range. Input out of order only clears
 * mInOrder, and finish then sorts and merges once. The binary searches of cell rely on that order,
 * so lookups belong after Read. A failed Read still leaves the cells read up to then, in order.
 */
#include "foundation/XlsxSheet.h"

#include "foundation/XlsxPartReader.h"

#include <QIODevice>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// "BC12" → column 54, row 11 (both from 0); false for anything else or beyond Excel's limits.
bool parseReference(QStringView ref, int& row, int& column)
{
  // Letters must come first and digits fill the rest, so "BC", "12" and "$A$1" are all refused.
  // Lower-case letters are taken as well.
  qsizetype i = 0;
  qint64 col = 0;
  while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
    // Letters count as digits from 1 to 26, without a zero: "BC" gives 2, then 2 * 26 + 3 = 55,
    // which is column 54 from 0. Testing the limit after each letter keeps a long run of letters
    // from overflowing.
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
  // Rows are written from 1, so "A0" names no cell.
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
      // The decoded character goes straight to the output and is not looked at again. So
      // "_x005F_x000D_" becomes the literal text "_x000D_" and not a carriage return.
      out.append(QChar(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16)));
      // An escape has seven characters; the loop's own step takes the seventh.
      i += 6;
      continue;
    }
    out.append(text[i]);
  }
  return out;
}

const XlsxCell* XlsxSheet::cell(int row, int column) const
{
  // Both searches need ascending rows and columns without duplicates, which holds once finish has
  // run. A negative or unused position finds no equal index and gives nullptr.
  const auto r = std::lower_bound(mRows.begin(), mRows.end(), row, [](const Row& x, int at) { return x.index < at; });
  if (r == mRows.end() || r->index != row)
    return nullptr;
  const auto c =
    std::lower_bound(r->cells.begin(), r->cells.end(), column, [](const XlsxCell& x, int at) { return x.column < at; });
  return c != r->cells.end() && c->column == column ? &*c : nullptr;
}

void XlsxSheet::addCell(int row, XlsxCell cell)
{
  // Spreadsheet programs write rows and cells in order. What comes out of order is appended all
  // the same and put in its place once, at the end: an insert into the sorted rows for each cell
  // would make a sheet written backwards take quadratic time.
  if (mRows.empty() || mRows.back().index != row) {
    if (!mRows.empty() && mRows.back().index > row)
      mInOrder = false;
    mRows.push_back(Row{row, {}});
    // A row that comes back after others gets a second entry in mRows, but counts once here, so
    // the area bound is not charged twice for it.
    if (!mRowUsed[std::size_t(row)]) {
      mRowUsed[std::size_t(row)] = true;
      ++mRowsUsed;
    }
  }
  auto& cells = mRows.back().cells;
  const int column = cell.column;
  // A column equal to the last one replaces that cell at once and leaves the count alone. A
  // smaller column may repeat an earlier cell or not; that is left to finish.
  if (!cells.empty() && cells.back().column >= column) {
    if (cells.back().column == column) {
      cells.back() = std::move(cell);
      return;
    }
    mInOrder = false;
  }
  cells.push_back(std::move(cell));
  ++mCellCount;
  // -1 stands for "no cell yet" and must not enter std::min, which would keep it for good.
  mFirstRow = mFirstRow < 0 ? row : std::min(mFirstRow, row);
  mLastRow = std::max(mLastRow, row);
  mFirstCol = mFirstCol < 0 ? column : std::min(mFirstCol, column);
  mLastCol = std::max(mLastCol, column);
}

void XlsxSheet::finish()
{
  if (mInOrder)
    return;
  mInOrder = true;
  // Stable sorts keep the order of reading among equals: a row's parts join in that order, and of
  // two cells at one position the later one stays.
  std::stable_sort(mRows.begin(), mRows.end(), [](const Row& x, const Row& y) { return x.index < y.index; });
  // Compacts in place: kept is the number of rows finished so far. Rows read as 3, 1, 3 are sorted
  // to 1, 3, 3; the last one's cells are appended to the row before it and two rows remain.
  std::size_t kept = 0;
  for (std::size_t r = 0; r < mRows.size(); ++r) {
    if (kept > 0 && mRows[kept - 1].index == mRows[r].index) {
      auto& cells = mRows[kept - 1].cells;
      std::move(mRows[r].cells.begin(), mRows[r].cells.end(), std::back_inserter(cells));
    } else if (kept++ != r) {
      // Reached only when an earlier merge has left a gap, so a row is never moved onto itself.
      mRows[kept - 1] = std::move(mRows[r]);
    }
  }
  mRows.resize(kept);
  // Counted anew, since addCell counted both cells of a repeated position unless they followed
  // each other directly.
  mCellCount = 0;
  const auto byColumn = [](const XlsxCell& x, const XlsxCell& y) { return x.column < y.column; };
  for (Row& row : mRows) {
    auto& cells = row.cells;
    if (!std::is_sorted(cells.begin(), cells.end(), byColumn))
      std::stable_sort(cells.begin(), cells.end(), byColumn);
    // last is the cell kept most recently. With columns 2, 2, 5 the second cell overwrites the
    // first, the 5 moves to index 1, and the row shrinks to two cells.
    std::size_t last = 0;
    for (std::size_t c = 1; c < cells.size(); ++c) {
      if (cells[c].column != cells[last].column)
        ++last;
      if (last != c)
        cells[last] = std::move(cells[c]);
    }
    if (!cells.empty())
      cells.resize(last + 1);
    mCellCount += qint64(cells.size());
  }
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
  // addCell indexes this by row without a check of its own; readCells lets no row at or above
  // kMaxRows through.
  mRowUsed.resize(std::size_t(kMaxRows));
  const bool read = readCells(device, sharedStrings, styleFormats, error, limits);
  // Runs after a failure too, because the cells read before it stay available and cell needs them
  // sorted.
  finish();
  return read;
}

bool XlsxSheet::readCells(QIODevice& device, const std::vector<QString>& sharedStrings,
                          const std::vector<int>& styleFormats, QString& error, const Limits& limits)
{
  XlsxPartReader xml(device, limits.characters);
  int row = -1;
  int column = -1;
  const auto fail = [&error](const QString& why) {
    error = why;
    return false;
  };
  // For the failures that StoppedAt reports; malformed content goes through fail alone and leaves
  // mStoppedAt at None.
  const auto stop = [&](Limit limit, const QString& why) {
    mStoppedAt = limit;
    return fail(why);
  };
  // Only the starts of "row" and "c" matter here. Other elements are passed over token by token,
  // and the end of a row needs no action.
  while (xml.readNext()) {
    if (!xml.isStartElement())
      continue;
    const QStringView name = xml.name();
    if (name == u"row") {
      const QStringView r = xml.attributes().value(QLatin1String("r"));
      bool ok = false;
      // A row without a number follows the one before: row counts from 0, so the next number
      // counted from 1 is row + 2. At the start row is -1, which gives number 1.
      const int number = r.isEmpty() ? row + 2 : r.toInt(&ok);
      if ((!r.isEmpty() && !ok) || number < 1 || number > kMaxRows)
        return fail(QStringLiteral("Ungültige Zeilennummer im Tabellenblatt."));
      row = number - 1;
      column = -1;
      continue;
    }
    if (name != u"c")
      continue;
    // A cell before any row element falls into the first row.
    if (row < 0)
      row = 0;
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView ref = attributes.value(QLatin1String("r"));
    if (ref.isEmpty()) {
      // A cell without a reference stands right of the one before it, be that one stored or blank.
      if (++column >= kMaxColumns)
        return fail(QStringLiteral("Zu viele Spalten im Tabellenblatt."));
    } else {
      int refRow = 0;
      if (!parseReference(ref, refRow, column))
        return fail(QStringLiteral("Ungültiger Zellbezug „%1“ im Tabellenblatt.").arg(ref.left(20)));
      // The cell's own reference wins over the number of its row element, and cells and rows
      // without a number go on counting from it.
      row = refRow;
    }
    const QString type = attributes.value(QLatin1String("t")).toString();
    XlsxCell cell;
    cell.column = column;
    bool ok = false;
    const int style = attributes.value(QLatin1String("s")).toInt(&ok);
    // A missing or unknown style leaves numFormat at 0.
    if (ok && style >= 0 && std::size_t(style) < styleFormats.size())
      cell.numFormat = styleFormats[std::size_t(style)];
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
    // The cell's children: the formula, the cached value, an inline string.
    bool read = true;
    while (read && xml.readNext()) {
      if (xml.isEndElement(u"c"))
        break;
      if (!xml.isStartElement())
        continue;
      if (xml.name() == u"v") {
        // If the element is repeated within a cell, its last value counts; inline runs, by
        // contrast, are joined.
        value.clear();
        read = xml.readText(value);
        hasValue = true;
      } else if (xml.name() == u"f") {
        cell.formula.clear();
        read = xml.readText(cell.formula);
      } else if (xml.name() == u"is") {
        hasInline = true;
        // An inline string may hold its text in nested runs. readText and skipElement consume the
        // end tags of their elements, so depth follows only the other elements, and the loop ends
        // with the inline string itself.
        int depth = 1;
        while (read && depth > 0 && xml.readNext()) {
          if (xml.isStartElement(u"t"))
            read = xml.readText(inlineText);
          else if (xml.isStartElement(u"rPh"))
            read = xml.skipElement();  // phonetic reading, not part of the text
          else if (xml.isStartElement())
            ++depth;
          else if (xml.isEndElement())
            --depth;
        }
      }
    }
    // The cell is incomplete and is dropped; the switch after the loop turns the cause into the
    // error.
    if (xml.stopped() != XlsxPartReader::Stop::None || xml.hasError())
      break;
    if (type == u"inlineStr" || (hasInline && !hasValue)) {
      cell.kind = XlsxCell::Text;
      cell.text = UnescapeText(inlineText);
    } else if (!hasValue) {
      // The column has already moved on, so a following cell without a reference still lands in
      // the right place.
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
    // Tested before adding, so exactly limits.cells cells are allowed. Blanks never get here and
    // cost nothing.
    if (mCellCount >= limits.cells)
      return stop(Limit::Cells, QStringLiteral("Das Tabellenblatt hat zu viele Zellen."));
    mTextCharacters += cell.text.size() + cell.formula.size();
    if (mTextCharacters > limits.texts)
      return stop(Limit::Texts, QStringLiteral("Die Texte des Tabellenblatts sind zu lang."));
    addCell(row, std::move(cell));
    // Tested after adding, when the last column is up to date: with 1000 rows in use, one cell in
    // column XFD makes the area 1000 * 16384. The cell that exceeds the limit stays in the sheet.
    if (mRowsUsed * (mLastCol + 1) > limits.area)
      return stop(Limit::Area, QStringLiteral("Das Tabellenblatt ist als Tabelle zu groß."));
  }
  // The loop ends the same way at the end of the part, at a bound and on an XML error; only here
  // are they told apart.
  switch (xml.stopped()) {
  case XlsxPartReader::Stop::DocumentType:
    return stop(Limit::DocumentType, QStringLiteral("Das Tabellenblatt hat eine Dokumenttypdefinition."));
  case XlsxPartReader::Stop::Characters:
    return stop(Limit::Characters, QStringLiteral("Das Tabellenblatt ist zu groß."));
  case XlsxPartReader::Stop::LongText:
    return stop(Limit::LongText, QStringLiteral("Ein Text des Tabellenblatts ist zu lang."));
  case XlsxPartReader::Stop::None:
    break;
  }
  if (xml.hasError())
    return fail(QStringLiteral("Das Tabellenblatt ist kein gültiges XML (%1).").arg(xml.errorString()));
  return true;
}
