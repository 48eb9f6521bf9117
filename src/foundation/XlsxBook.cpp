#include "foundation/XlsxBook.h"

#include "foundation/BoundedReadDevice.h"
#include "foundation/XlsxPartReader.h"
#include "foundation/XlsxWriter.h"
#include "foundation/ZipArchives.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIODevice>
#include <QLocale>

#include <cmath>
#include <functional>

namespace {

const QString kRelationships = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");
const QString kWorkbookRelationshipsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
// Excel's largest date, 31 December 9999, as a serial day of the 1900 system.
constexpr double kLastSerialDay = 2958465;
constexpr qint64 kMaxSharedCharacters = qint64(1) << 28;
// How far a part may unpack beyond the file's size. Sheets a spreadsheet program writes pack ten
// to thirty times, very uniform ones a hundred; a part that unpacks further is a zip bomb, which
// would fill the memory long before it became a grid. Small files may unpack to the floor anyway.
constexpr qint64 kMaxExpansion = 200;
constexpr qint64 kExpansionFloor = qint64(64) << 20;
// The list of sheets and the workbook's relationships grow with its sheets and names, not with its
// data; none comes near this, which is read in well under a second.
constexpr qint64 kMaxWorkbookPartBytes = qint64(16) << 20;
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

enum class PartRead { Missing, Read, Unreadable, TooLarge };

// Opens the archive's entry of that name (letter case ignored when no entry matches exactly) and
// hands read at most maxBytes of its data, whatever the archive states. TooLarge when the entry
// states or has more, with what it states or the bound in size.
PartRead readPart(IF_ZipReader& zip, const QString& name, qint64 maxBytes, const std::function<bool(QIODevice&)>& read,
                  qint64& size)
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
    return PartRead::Missing;
  // Go back to the entry chosen (the loop may have run past it).
  for (bool more = zip.GoToFirstEntry(); more; more = zip.GoToNextEntry()) {
    ZipEntryInfo info;
    if (zip.CurrentEntry(info) && info.name == found) {
      // Told before a byte of the part is unpacked when the archive states its size honestly.
      if (info.uncompressedSize > maxBytes) {
        size = info.uncompressedSize;
        return PartRead::TooLarge;
      }
      break;
    }
  }
  QIODevice* device = zip.OpenCurrentEntry();
  if (!device)
    return PartRead::Unreadable;
  BoundedReadDevice bounded(*device, maxBytes);
  const bool readOk = read(bounded);
  zip.FinishEntry();
  if (bounded.PassedBound()) {
    size = maxBytes;
    return PartRead::TooLarge;
  }
  return readOk ? PartRead::Read : PartRead::Unreadable;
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

// what: "Ihr Tabellenblatt", or the part named.
QString expansionMessage(const QString& what, qint64 unpacked, qint64 fileSize)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: %1 wäre entpackt über %2 MB groß, mehr als das %3-Fache der Datei (%4 "
           "KB). So weit lässt sich keine Tabelle packen; die Datei ist vermutlich beschädigt oder absichtlich so "
           "gebaut.")
    .arg(what)
    .arg(unpacked >> 20)
    .arg(kMaxExpansion)
    .arg(kilobytes(fileSize));
}

QString partName(const QString& part) { return QStringLiteral("Ihr Teil „%1“").arg(part); }

QString workbookPartSizeMessage(const QString& part, qint64 unpacked)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Teil „%1“ wäre entpackt über %2 MB groß, weit mehr, als dieser Teil "
           "einer Arbeitsmappe je braucht; die Datei ist vermutlich beschädigt oder absichtlich so gebaut.")
    .arg(part)
    .arg(unpacked >> 20);
}

QString documentTypeMessage(const QString& part)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Teil „%1“ hat eine Dokumenttypdefinition (DOCTYPE), wie sie keine "
           "Arbeitsmappe hat; mit ihr ließe sich ein Text beim Lesen über jedes Maß vervielfachen. Die Datei ist "
           "vermutlich beschädigt oder absichtlich so gebaut.")
    .arg(part);
}

QString longTextMessage(const QString& part)
{
  return QStringLiteral(
           "Die Datei wird nicht gelesen: Ihr Teil „%1“ hat einen Text von über %2 Zeichen, länger als jeder Text, "
           "den eine Tabellenzelle fasst; die Datei ist vermutlich beschädigt oder absichtlich so gebaut.")
    .arg(part, QLocale(QLocale::German).toString(XlsxPartReader::kMaxTextCharacters));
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

}  // namespace

bool XlsxBook::Load(const QString& path)
{
  std::unique_ptr<IF_ZipReader> zip = ZipArchives::Get().OpenArchive(path);
  if (!zip) {
    *this = XlsxBook();
    mError = QStringLiteral("Die Datei ist keine .xlsx-Arbeitsmappe (kein Zip-Archiv).");
    return false;
  }
  return Load(*zip, QFileInfo(path).size());
}

bool XlsxBook::Load(IF_ZipReader& archive, qint64 fileSize)
{
  *this = XlsxBook();
  const auto fail = [this](const QString& why) {
    mError = why;
    return false;
  };
  const qint64 partBound = std::max(kExpansionFloor, kMaxExpansion * fileSize);
  const qint64 workbookPartBound = std::min(partBound, kMaxWorkbookPartBytes);
  XlsxSheet::Limits limits;
  limits.characters = std::min(limits.characters, partBound);
  limits.cells = std::min(limits.cells, std::max(kCellsFloor, kMaxCellsPerByte * fileSize));
  limits.texts = std::min(limits.texts, partBound);
  limits.area = std::min(limits.area, std::max(kCellsFloor, kMaxCellsPerByte * fileSize));

  // Why a part is refused: out of its bounds, or with a document type.
  QString refusal;
  const auto readXml = [&](const QString& part, qint64 maxBytes, const std::function<bool(XlsxPartReader&)>& read) {
    qint64 size = 0;
    const PartRead outcome = readPart(
      archive, part, maxBytes,
      [&](QIODevice& device) {
        XlsxPartReader xml(device, maxBytes);
        const bool readOk = read(xml);
        if (xml.stopped() == XlsxPartReader::Stop::DocumentType)
          refusal = documentTypeMessage(part);
        else if (xml.stopped() == XlsxPartReader::Stop::LongText)
          refusal = longTextMessage(part);
        return readOk && xml.stopped() == XlsxPartReader::Stop::None && !xml.hasError();
      },
      size);
    if (outcome == PartRead::TooLarge)
      refusal = maxBytes == workbookPartBound ? workbookPartSizeMessage(part, size)
                                              : expansionMessage(partName(part), size, fileSize);
    return outcome;
  };

  // The workbook: its date system and its sheets in order.
  QString firstSheetId;
  const PartRead workbook = readXml(kWorkbookPart, workbookPartBound, [&](XlsxPartReader& xml) {
    while (xml.readNext()) {
      if (xml.isStartElement(u"workbookPr")) {
        const QXmlStreamAttributes a = xml.attributes();
        const QStringView flag = a.value(QLatin1String("date1904"));
        mDate1904 = flag == u"1" || flag.compare(u"true", Qt::CaseInsensitive) == 0;
      } else if (xml.isStartElement(u"sheet") && mSheetCount++ == 0) {
        const QXmlStreamAttributes a = xml.attributes();
        QStringView id = a.value(kRelationships, QLatin1String("id"));
        if (id.isEmpty()) {
          for (const QXmlStreamAttribute& attribute : a)
            if (attribute.name() == u"id")
              id = attribute.value();
        }
        if (!xml.keeps(id))
          return false;
        firstSheetId = id.toString();
      }
    }
    return true;
  });
  if (!refusal.isEmpty())
    return fail(refusal);
  if (workbook == PartRead::Missing)
    return fail(QStringLiteral("Der Arbeitsmappe fehlt ihr Teil xl/workbook.xml."));
  if (workbook != PartRead::Read)
    return fail(QStringLiteral("Der Teil xl/workbook.xml ist nicht lesbar."));
  if (mSheetCount == 0)
    return fail(QStringLiteral("Die Arbeitsmappe hat kein Tabellenblatt."));

  // The relationships name the parts; a list that is missing or malformed leaves the usual names.
  QHash<QString, Relationship> relationships;
  readXml(kWorkbookRelationshipsPart, workbookPartBound, [&](XlsxPartReader& xml) {
    while (xml.readNext()) {
      if (!xml.isStartElement(u"Relationship"))
        continue;
      const QXmlStreamAttributes a = xml.attributes();
      const QStringView id = a.value(QLatin1String("Id"));
      const QStringView type = a.value(QLatin1String("Type"));
      const QStringView target = a.value(QLatin1String("Target"));
      if (!xml.keeps(id) || !xml.keeps(type) || !xml.keeps(target))
        return false;
      relationships.insert(id.toString(), {type.toString(), target.toString()});
    }
    return true;
  });
  if (!refusal.isEmpty())
    return fail(refusal);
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
  const PartRead styles = readXml(
    targetOfType(QStringLiteral("/styles"), QStringLiteral("xl/styles.xml")), partBound, [&](XlsxPartReader& xml) {
      bool inCellXfs = false;
      while (xml.readNext()) {
        if (xml.isEndElement(u"cellXfs"))
          inCellXfs = false;
        if (!xml.isStartElement())
          continue;
        if (xml.name() == u"numFmt") {
          const QXmlStreamAttributes a = xml.attributes();
          bool ok = false;
          const int id = a.value(QLatin1String("numFmtId")).toInt(&ok);
          const QStringView code = a.value(QLatin1String("formatCode"));
          if (!xml.keeps(code))
            return false;
          if (ok)
            mFormatCodes.insert(id, code.toString());
        } else if (xml.name() == u"cellXfs") {
          inCellXfs = true;
        } else if (inCellXfs && xml.name() == u"xf") {
          if (styleFormats.size() >= std::size_t(XlsxSheet::kMaxCells))
            return false;
          styleFormats.push_back(xml.attributes().value(QLatin1String("numFmtId")).toInt());
        }
      }
      return true;
    });
  if (!refusal.isEmpty())
    return fail(refusal);
  if (styles != PartRead::Read && styles != PartRead::Missing)
    return fail(QStringLiteral("Die Formate der Arbeitsmappe sind nicht lesbar."));
  for (auto it = mFormatCodes.cbegin(); it != mFormatCodes.cend(); ++it)
    if (FormatCodeIsDate(it.value()))
      mDateFormats.insert(it.key());

  // Shared strings: plain or in runs; phonetic readings are no part of the text.
  std::vector<QString> shared;
  const PartRead strings = readXml(
    targetOfType(QStringLiteral("/sharedStrings"), QStringLiteral("xl/sharedStrings.xml")), partBound,
    [&](XlsxPartReader& xml) {
      qint64 characters = 0;
      QString current;
      while (xml.readNext()) {
        if (xml.isEndElement(u"si")) {
          characters += current.size();
          if (characters > std::min(kMaxSharedCharacters, partBound) || shared.size() >= std::size_t(limits.cells))
            return false;
          shared.push_back(current);
          current.clear();
        } else if (xml.isStartElement(u"rPh")) {
          if (!xml.skipElement())
            return false;
        } else if (xml.isStartElement(u"t")) {
          if (!xml.readText(current))
            return false;
        }
      }
      return true;
    });
  if (!refusal.isEmpty())
    return fail(refusal);
  if (strings != PartRead::Read && strings != PartRead::Missing)
    return fail(QStringLiteral("Die Texte der Arbeitsmappe sind nicht lesbar."));
  for (QString& text : shared)
    text = XlsxSheet::UnescapeText(text);

  QString sheetError;
  qint64 sheetSize = 0;
  const PartRead sheet = readPart(
    archive, sheetPart, partBound,
    [&](QIODevice& device) { return mSheet.Read(device, shared, styleFormats, sheetError, limits); }, sheetSize);
  if (sheet == PartRead::Missing)
    return fail(QStringLiteral("Der Arbeitsmappe fehlt ihr erstes Tabellenblatt (%1).").arg(sheetPart));
  if (sheet == PartRead::Read)
    return true;
  const XlsxSheet::Limit limit = mSheet.StoppedAt();
  const int lastColumn = mSheet.LastCol();
  // What was read goes: nothing of a refused sheet reaches the grid.
  mSheet = XlsxSheet();
  if (sheet == PartRead::TooLarge)
    return fail(expansionMessage(QStringLiteral("Ihr Tabellenblatt"), sheetSize, fileSize));
  switch (limit) {
  case XlsxSheet::Limit::None:
    break;
  case XlsxSheet::Limit::Cells:
    return fail(cellsMessage(limits.cells, fileSize));
  case XlsxSheet::Limit::Texts:
    return fail(textsMessage(limits.texts, fileSize));
  case XlsxSheet::Limit::Area:
    return fail(areaMessage(limits.area, lastColumn, fileSize));
  case XlsxSheet::Limit::DocumentType:
    return fail(documentTypeMessage(sheetPart));
  case XlsxSheet::Limit::LongText:
    return fail(longTextMessage(sheetPart));
  case XlsxSheet::Limit::Characters:
    return fail(expansionMessage(QStringLiteral("Ihr Tabellenblatt"), limits.characters, fileSize));
  }
  return fail(sheetError.isEmpty() ? QStringLiteral("Das erste Tabellenblatt ist nicht lesbar.") : sheetError);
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
