#include "foundation/XlsxBook.h"

#include "foundation/XlsxWriter.h"
#include "foundation/ZipArchives.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>

namespace {

const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// Excel's largest date, 31 December 9999, as a serial day of the 1900 system.
constexpr double kLastSerialDay = 2958465;
constexpr qint64 kMaxSharedCharacters = qint64(1) << 28;
// How far a part may unpack beyond the file's size. Sheets a spreadsheet program writes pack ten
// to thirty times, very uniform ones a hundred; a part that unpacks further is a zip bomb, which
// would fill the memory long before it became a grid. Small files may unpack to the floor anyway.
constexpr qint64 kMaxExpansion = 200;
constexpr qint64 kExpansionFloor = qint64(64) << 20;
// Cells per byte of the file: a real sheet's cells take some bytes each even packed. The same
// bound holds for the table the sheet spans (its rows times its columns from A): one cell far
// right must not make a wide table of every row.
constexpr qint64 kMaxCellsPerByte = 4;
constexpr qint64 kCellsFloor = 2'000'000;

struct Relationship
{
  QString type;
  QString target;
};

// Opens the archive's entry of that name (letter case ignored when no entry matches exactly)
// and hands its data to read, unless check refuses its directory entry; false when there is no
// such entry.
bool withEntry(IF_ZipReader& zip, const QString& name, const std::function<bool(QIODevice&)>& read, bool& readOk,
               const std::function<bool(const ZipEntryInfo&)>& check = {})
{
  QString found;
  for (bool more = zip.GoToFirstEntry(); more; more = zip.GoToNextEntry()) {
    ZipEntryInfo info;
    if (!zip.CurrentEntry(info))
      continue;
    if (info.name == name) {
      found = info.name;
      break;
    }
    if (found.isEmpty() && info.name.compare(name, Qt::CaseInsensitive) == 0)
      found = info.name;
  }
  if (found.isEmpty())
    return false;
  // Go back to the entry chosen (the loop may have run past it).
  for (bool more = zip.GoToFirstEntry(); more; more = zip.GoToNextEntry()) {
    ZipEntryInfo info;
    if (zip.CurrentEntry(info) && info.name == found) {
      if (check && !check(info)) {
        readOk = false;
        return true;
      }
      break;
    }
  }
  QIODevice* device = zip.OpenCurrentEntry();
  if (!device) {
    readOk = false;
    return true;
  }
  readOk = read(*device);
  zip.FinishEntry();
  return true;
}

// "worksheets/sheet1.xml" beside "xl/workbook.xml" → "xl/worksheets/sheet1.xml"; a target from
// the archive's root starts with "/".
QString resolveTarget(const QString& base, const QString& target)
{
  if (target.startsWith(u'/'))
    return QDir::cleanPath(target.mid(1));
  return QDir::cleanPath(base + u'/' + target);
}

QString kilobytes(qint64 bytes) { return QString::number(std::max<qint64>(1, (bytes + 1023) / 1024)); }

QString expansionMessage(qint64 unpacked, qint64 fileSize)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Tabellenblatt wäre entpackt über %1 MB groß, mehr als das "
           "%2-Fache der Datei (%3 KB). So weit lässt sich keine Tabelle packen; die Datei ist "
           "vermutlich beschädigt oder absichtlich so gebaut.")
    .arg(unpacked >> 20)
    .arg(kMaxExpansion)
    .arg(kilobytes(fileSize));
}

QString cellsMessage(qint64 cells, qint64 fileSize)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Tabellenblatt hat über %1 Zellen, weit mehr, als eine Datei "
           "von %2 KB fassen kann; sie ist vermutlich beschädigt oder absichtlich so gebaut.")
    .arg(QLocale(QLocale::German).toString(cells))
    .arg(kilobytes(fileSize));
}

QString areaMessage(qint64 area, int lastColumn, qint64 fileSize)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Tabellenblatt reicht bis zur Spalte %1 und wäre als Tabelle über %2 "
           "Zellen groß, weit mehr, als eine Datei von %3 KB füllen kann; sie ist vermutlich beschädigt oder "
           "absichtlich so gebaut. Steht eine einzelne Zelle weit rechts, löschen Sie sie in der Tabellenkalkulation "
           "und laden die Datei erneut.")
    .arg(QString::fromLatin1(XlsxWriter::ColumnName(lastColumn)), QLocale(QLocale::German).toString(area),
         kilobytes(fileSize));
}

QString textsMessage(qint64 characters, qint64 fileSize)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Die Texte ihrer Zellen wären zusammen über %1 Zeichen lang, mehr als das "
           "%2-Fache der Datei (%3 KB). So weit lässt sich keine Tabelle packen; die Datei ist vermutlich beschädigt "
           "oder absichtlich so gebaut.")
    .arg(QLocale(QLocale::German).toString(characters))
    .arg(kMaxExpansion)
    .arg(kilobytes(fileSize));
}

QHash<QString, Relationship> readRelationships(QIODevice& device)
{
  QHash<QString, Relationship> found;
  QXmlStreamReader xml(&device);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == u"Relationship") {
      const auto a = xml.attributes();
      found.insert(a.value(QLatin1String("Id")).toString(),
                   {a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
    }
  }
  return found;
}

}  // namespace

bool XlsxBook::Load(const QString& path)
{
  *this = XlsxBook();
  const auto fail = [this](const QString& why) {
    mError = why;
    return false;
  };
  std::unique_ptr<IF_ZipReader> zip = ZipArchives::Get().OpenArchive(path);
  if (!zip)
    return fail(QStringLiteral("Die Datei ist keine .xlsx-Arbeitsmappe (kein Zip-Archiv)."));
  const qint64 fileSize = QFileInfo(path).size();
  const qint64 partBound = std::max(kExpansionFloor, kMaxExpansion * fileSize);
  XlsxSheet::Limits limits;
  limits.characters = std::min(limits.characters, partBound);
  limits.cells = std::min(limits.cells, std::max(kCellsFloor, kMaxCellsPerByte * fileSize));
  limits.texts = std::min(limits.texts, partBound);
  limits.area = std::min(limits.area, std::max(kCellsFloor, kMaxCellsPerByte * fileSize));
  QString outOfProportion;
  // Told before a byte of the part is unpacked when the archive states its size honestly; counted
  // while it is read when not.
  const auto inProportion = [&](const ZipEntryInfo& info) {
    if (info.uncompressedSize <= partBound)
      return true;
    outOfProportion = expansionMessage(info.uncompressedSize, fileSize);
    return false;
  };

  // The workbook: its date system and its sheets in order.
  QString firstSheetId;
  bool readOk = true;
  if (!withEntry(
        *zip, QStringLiteral("xl/workbook.xml"),
        [&](QIODevice& device) {
          QXmlStreamReader xml(&device);
          while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
              continue;
            const auto a = xml.attributes();
            if (xml.name() == u"workbookPr") {
              const QStringView flag = a.value(QLatin1String("date1904"));
              mDate1904 = flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (xml.name() == u"sheet") {
              if (mSheetCount++ == 0) {
                firstSheetId = a.value(kRelationships, QLatin1String("id")).toString();
                if (firstSheetId.isEmpty()) {
                  for (const QXmlStreamAttribute& attribute : a)
                    if (attribute.name() == u"id")
                      firstSheetId = attribute.value().toString();
                }
              }
            }
          }
          return !xml.hasError();
        },
        readOk))
    return fail(QStringLiteral("Der Arbeitsmappe fehlt ihr Teil xl/workbook.xml."));
  if (!readOk)
    return fail(QStringLiteral("Der Teil xl/workbook.xml ist nicht lesbar."));
  if (mSheetCount == 0)
    return fail(QStringLiteral("Die Arbeitsmappe hat kein Tabellenblatt."));

  QHash<QString, Relationship> relationships;
  withEntry(
    *zip, QStringLiteral("xl/_rels/workbook.xml.rels"),
    [&](QIODevice& device) {
      relationships = readRelationships(device);
      return true;
    },
    readOk);
  const auto targetOfType = [&](const QString& suffix, const QString& fallback) {
    for (const Relationship& r : std::as_const(relationships))
      if (r.type.endsWith(suffix))
        return resolveTarget(QStringLiteral("xl"), r.target);
    return fallback;
  };
  const QString sheetPart = relationships.contains(firstSheetId)
                              ? resolveTarget(QStringLiteral("xl"), relationships.value(firstSheetId).target)
                              : QStringLiteral("xl/worksheets/sheet1.xml");

  // Number formats: the workbook's own codes and, per cell style, the format id.
  std::vector<int> styleFormats;
  withEntry(
    *zip, targetOfType(QStringLiteral("/styles"), QStringLiteral("xl/styles.xml")),
    [&](QIODevice& device) {
      QXmlStreamReader xml(&device);
      bool inCellXfs = false;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"cellXfs")
          inCellXfs = false;
        if (!xml.isStartElement())
          continue;
        const auto a = xml.attributes();
        if (xml.name() == u"numFmt") {
          bool ok = false;
          const int id = a.value(QLatin1String("numFmtId")).toInt(&ok);
          if (ok)
            mFormatCodes.insert(id, a.value(QLatin1String("formatCode")).toString());
        } else if (xml.name() == u"cellXfs") {
          inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
          if (styleFormats.size() >= std::size_t(XlsxSheet::kMaxCells))
            return false;
          styleFormats.push_back(a.value(QLatin1String("numFmtId")).toInt());
        }
      }
      return !xml.hasError();
    },
    readOk, inProportion);
  if (!outOfProportion.isEmpty())
    return fail(outOfProportion);
  if (!readOk)
    return fail(QStringLiteral("Die Formate der Arbeitsmappe sind nicht lesbar."));
  for (auto it = mFormatCodes.cbegin(); it != mFormatCodes.cend(); ++it)
    if (FormatCodeIsDate(it.value()))
      mDateFormats.insert(it.key());

  // Shared strings: plain or in runs; phonetic readings are no part of the text.
  std::vector<QString> shared;
  withEntry(
    *zip, targetOfType(QStringLiteral("/sharedStrings"), QStringLiteral("xl/sharedStrings.xml")),
    [&](QIODevice& device) {
      QXmlStreamReader xml(&device);
      qint64 characters = 0;
      QString current;
      while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"si") {
          characters += current.size();
          if (characters > std::min(kMaxSharedCharacters, partBound) || shared.size() >= std::size_t(limits.cells))
            return false;
          shared.push_back(current);
          current.clear();
        }
        if (!xml.isStartElement())
          continue;
        if (xml.name() == u"rPh")
          xml.skipCurrentElement();
        else if (xml.name() == u"t")
          current += xml.readElementText(QXmlStreamReader::IncludeChildElements);
      }
      return !xml.hasError();
    },
    readOk, inProportion);
  if (!outOfProportion.isEmpty())
    return fail(outOfProportion);
  if (!readOk)
    return fail(QStringLiteral("Die Texte der Arbeitsmappe sind nicht lesbar."));
  for (QString& text : shared)
    text = XlsxSheet::UnescapeText(text);

  QString sheetError;
  if (!withEntry(
        *zip, sheetPart,
        [&](QIODevice& device) { return mSheet.Read(device, shared, styleFormats, sheetError, limits); }, readOk,
        inProportion))
    return fail(QStringLiteral("Der Arbeitsmappe fehlt ihr erstes Tabellenblatt (%1).").arg(sheetPart));
  if (!outOfProportion.isEmpty())
    return fail(outOfProportion);
  if (!readOk && mSheet.StoppedAtLimit()) {
    const XlsxSheet::Limit limit = mSheet.StoppedAt();
    const int lastColumn = mSheet.LastCol();
    // What was read goes: nothing of a refused sheet reaches the grid.
    mSheet = XlsxSheet();
    switch (limit) {
    case XlsxSheet::Limit::Cells:
      return fail(cellsMessage(limits.cells, fileSize));
    case XlsxSheet::Limit::Texts:
      return fail(textsMessage(limits.texts, fileSize));
    case XlsxSheet::Limit::Area:
      return fail(areaMessage(limits.area, lastColumn, fileSize));
    default:
      return fail(expansionMessage(limits.characters, fileSize));
    }
  }
  if (!readOk)
    return fail(sheetError.isEmpty() ? QStringLiteral("Das erste Tabellenblatt ist nicht lesbar.") : sheetError);
  return true;
}

bool XlsxBook::IsDateFormat(int numFormat) const
{
  if ((numFormat >= 14 && numFormat <= 22) || (numFormat >= 45 && numFormat <= 47) ||
      (numFormat >= 27 && numFormat <= 36) || (numFormat >= 50 && numFormat <= 58))
    return true;
  return mDateFormats.contains(numFormat);
}

QString XlsxBook::FormatCode(int numFormat) const { return mFormatCodes.value(numFormat); }

bool XlsxBook::FormatCodeIsDate(const QString& code)
{
  // Only the first section counts (positive numbers); quoted text, escaped characters, fill and
  // padding characters and bracketed colours or locales are no date letters, but [h], [mm] and
  // [ss] are elapsed times.
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u';')
      return false;
    if (c == u'"') {
      const qsizetype end = code.indexOf(u'"', i + 1);
      if (end < 0)
        return false;
      i = end;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0)
        return false;
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      if (!inside.isEmpty() && inside.count(u'h') + inside.count(u'm') + inside.count(u's') == inside.size())
        return true;
      i = end;
    } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      i += 6;
    } else if (QStringView(u"dmyhsDMYHS").contains(c)) {
      return true;
    }
  }
  return false;
}

std::optional<QDateTime> XlsxBook::UnpackDate(double serial) const
{
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerialDay + 1)
    return std::nullopt;
  qint64 days = qint64(std::floor(serial));
  qint64 ms = std::llround((serial - double(days)) * 86400000.0);
  if (ms >= 86400000) {
    ++days;
    ms = 0;
  }
  QDate date;
  if (mDate1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else if (days == 60) {
    return std::nullopt;  // 29 February 1900
  } else {
    date = (days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(days);
  }
  if (!date.isValid() || date > QDate(9999, 12, 31))
    return std::nullopt;
  return QDateTime(date, QTime(0, 0).addMSecs(int(ms)), Qt::UTC);
}
