/*
 * Turns a row into a key of rank, number or text, and tie. keys() does this for a whole list,
 * compare() for a single pair; both start from keyWithoutTie and then let the records decide. The
 * two have to agree, so a change to how records are ordered belongs in both.
 */
#include "platform/RecordRowOrder.h"

#include "foundation/LocaleReading.h"
#include "foundation/StringExtensions.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace {

constexpr int kEmptyRank = 0;
constexpr int kValueRank = 1;
constexpr int kUnreadableDateRank = 2;
// The lowest value there is, so that rows without a record sort before the others, as in
// compareRecords.
constexpr qint64 kNoRecord = std::numeric_limits<qint64>::min();

bool isAscii(const QString& text)
{
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The text as the order compares it.
QString foldedText(const QString& text)
{
  // Folding comes last so that letters produced by ToAscii are folded too; plain ASCII text skips
  // the conversion.
  return (isAscii(text) ? text : StringExtensions::ToAscii(text)).toCaseFolded();
}

// Digits from the position on, at least one and at most max; -1 when there are none.
int readNumber(const QString& text, qsizetype& at, int max)
{
  int value = 0;
  int digits = 0;
  // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
  // value, hence the ASCII test. The callers' limits of 2 and 4 digits keep the value far from
  // overflowing.
  while (at < text.size() && digits < max && text[at].isDigit() && text[at].unicode() < 0x80) {
    value = value * 10 + (text[at].unicode() - '0');
    ++at;
    ++digits;
  }
  return digits == 0 ? -1 : value;
}

int compareRecords(const ListRows::RecordKey& a, const ListRows::RecordKey& b)
{
  if (a.isValid() != b.isValid())
    return a.isValid() ? 1 : -1;
  if (!a.isValid())
    return 0;
  // The rows hand out one shared name per table: most pairs need no text comparison.
  if (a.table.constData() != b.table.constData()) {
    if (const int table = a.table.compare(b.table, Qt::CaseInsensitive); table != 0)
      return table < 0 ? -1 : 1;
  }
  return a.id == b.id ? 0 : (a.id < b.id ? -1 : 1);
}

}  // namespace

// The rows are held by reference and must outlive this object.
RecordRowOrder::RecordRowOrder(const ListRows& rows, int column, bool dateColumn)
  : mRows(rows), mColumn(column), mDateColumn(dateColumn)
{}

bool RecordRowOrder::IsDateHeading(const QString& heading)
{
  return heading.compare(QLatin1String("am"), Qt::CaseInsensitive) == 0 ||
         heading.endsWith(QLatin1String(" am"), Qt::CaseInsensitive);
}

bool RecordRowOrder::ReadDay(const QString& text, double& day)
{
  // Each part is read only if the one before it succeeded; otherwise -1 is passed down to the
  // year. "01.02.2024 06:00" gives the Julian day of 1 February 2024 plus 21600 / 86400 = 0.25.
  qsizetype at = 0;
  const int d = readNumber(text, at, 2);
  const bool dot1 = d >= 0 && at < text.size() && text[at] == '.';
  at += dot1 ? 1 : 0;
  const int m = dot1 ? readNumber(text, at, 2) : -1;
  const bool dot2 = m >= 0 && at < text.size() && text[at] == '.';
  at += dot2 ? 1 : 0;
  const qsizetype yearStart = at;
  const int y = dot2 ? readNumber(text, at, 4) : -1;
  // The year needs all four digits: "1.2.24" is left to ParseDate below.
  if (y >= 0 && at - yearStart == 4 && QDate::isValid(y, m, d)) {
    double seconds = 0;
    if (at < text.size() && text[at] == ' ') {
      ++at;
      const int h = readNumber(text, at, 2);
      const bool colon = h >= 0 && at < text.size() && text[at] == ':';
      at += colon ? 1 : 0;
      const int min = colon ? readNumber(text, at, 2) : -1;
      // Once the date itself has been read, a bad time such as "24:00" makes the whole text
      // unreadable; ParseDate is not tried.
      if (min < 0 || h > 23 || min > 59)
        return false;
      int sec = 0;
      if (at < text.size() && text[at] == ':') {
        ++at;
        sec = readNumber(text, at, 2);
        if (sec < 0 || sec > 59)
          return false;
      }
      seconds = h * 3600 + min * 60 + sec;
    }
    if (at != text.size())
      return false;
    day = double(QDate(y, m, d).toJulianDay()) + seconds / 86400.0;
    return true;
  }
  QDate date;
  if (!LocaleReading::ParseDate(text, date))
    return false;
  day = double(date.toJulianDay());
  return true;
}

ListRows::SortKey RecordRowOrder::keyWithoutTie(int row) const
{
  ListRows::SortKey key;
  if (mRows.isSummary(row)) {
    key.pinnedLast = true;
    return key;
  }
  const QString text = mRows.cellText(row, mColumn);
  if (text.isEmpty()) {
    key.rank = kEmptyRank;
    return key;
  }
  key.rank = kValueRank;
  if (mDateColumn) {
    double day = 0;
    if (ReadDay(text, day)) {
      key.number = day;
      return key;
    }
    // The text set below then orders these cells among themselves, after the readable dates.
    key.rank = kUnreadableDateRank;
  }
  key.text = foldedText(text);
  return key;
}

std::vector<ListRows::SortKey> RecordRowOrder::keys() const
{
  const int count = mRows.rowCount();
  std::vector<ListRows::SortKey> keys(std::size_t(count), ListRows::SortKey{});
  std::vector<int> withRecord;
  withRecord.reserve(std::size_t(count));
  for (int row = 0; row < count; ++row) {
    keys[std::size_t(row)] = keyWithoutTie(row);
    // Set for every row first; only rows with a record get another tie below.
    keys[std::size_t(row)].tie = kNoRecord;
    if (mRows.record(row).isValid())
      withRecord.push_back(row);
  }
  std::vector<ListRows::RecordKey> records;
  records.reserve(withRecord.size());
  bool oneTable = true;
  for (const int row : withRecord) {
    records.push_back(mRows.record(row));
    const QString& table = records.back().table;
    // Comparing the data pointers first saves the text comparison for names that are shared. With
    // no records at all the flag stays true and the loop below does nothing.
    oneTable = oneTable && (table.constData() == records.front().table.constData() ||
                            table.compare(records.front().table, Qt::CaseInsensitive) == 0);
  }
  // Records of one table go by id; otherwise the tie is the record's place among all records of
  // the list (table name, then id).
  if (oneTable) {
    for (std::size_t i = 0; i < withRecord.size(); ++i)
      keys[std::size_t(withRecord[i])].tie = records[i].id;
    return keys;
  }
  // Sorts positions in records, not the records themselves, so that each place can be led back to
  // its row through withRecord.
  std::vector<std::size_t> byRecord(records.size());
  for (std::size_t i = 0; i < byRecord.size(); ++i)
    byRecord[i] = i;
  std::sort(byRecord.begin(), byRecord.end(),
            [&records](std::size_t a, std::size_t b) { return compareRecords(records[a], records[b]) < 0; });
  qint64 place = 0;
  for (std::size_t i = 0; i < byRecord.size(); ++i) {
    // Rows showing the same record share a place, otherwise they would differ here but be equal in
    // compare(). Records a:7, a:7 and b:3 get the ties 0, 0 and 1.
    if (i > 0 && compareRecords(records[byRecord[i - 1]], records[byRecord[i]]) != 0)
      ++place;
    keys[std::size_t(withRecord[byRecord[i]])].tie = place;
  }
  return keys;
}

int RecordRowOrder::compare(int row1, int row2, bool ascending) const
{
  const ListRows::SortKey a = keyWithoutTie(row1);
  const ListRows::SortKey b = keyWithoutTie(row2);
  if (a.pinnedLast || b.pinnedLast) {
    if (a.pinnedLast == b.pinnedLast)
      return 0;
    // The sign turns with the direction: a caller that reverses the result for descending order
    // still gets the summary row last.
    const int last = ascending ? 1 : -1;
    return a.pinnedLast ? last : -last;
  }
  if (const int byKey = ListRows::compareKeys(a, b); byKey != 0)
    return byKey;
  // keyWithoutTie sets no tie, so equal keys are settled by the records themselves.
  return compareRecords(mRows.record(row1), mRows.record(row2));
}
