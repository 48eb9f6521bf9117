#pragma once

#include "foundation/XlsxSheet.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

class IF_ZipReader;

// An .xlsx workbook read for its first worksheet: the sheet's cells with the shared strings and
// number formats they use, the workbook's date system and the number of sheets. The zip layer is
// the "zip" plugin; the XML is read with XlsxPartReader, each part within a bound of its own.
// Load may run on a worker thread (the book is not shared while it loads).
class XlsxBook
{
public:
  // False with the reason in ErrorMessage when the file is no readable workbook (no zip archive,
  // a part missing or malformed, with a document type, out of its bounds). Raises
  // PluginLoader::PluginMissingException when the zip plugin is missing.
  bool Load(const QString& path);
  // The same for an archive already open, of a file of that size (which sets the parts' bounds).
  bool Load(IF_ZipReader& archive, qint64 fileSize);
  QString ErrorMessage() const { return mError; }

  int SheetCount() const { return mSheetCount; }
  // The first sheet of the workbook, in the workbook's order.
  const XlsxSheet& Sheet() const { return mSheet; }
  bool Date1904() const { return mDate1904; }

  // Whether the number-format id shows numbers as dates or times: the built-in date ids and
  // the workbook's own formats whose code has date or time letters.
  bool IsDateFormat(int numFormat) const;
  // The date and time of a serial day number in the workbook's date system; none for a negative
  // number, the 29 February 1900 that the 1900 system counts but never was, and beyond 9999.
  std::optional<QDateTime> UnpackDate(double serial) const;
  // The workbook's own format code for an id (164 and above); empty for a built-in id.
  QString FormatCode(int numFormat) const;

  // Whether a format code (as in styles.xml) shows a date or a time.
  static bool FormatCodeIsDate(const QString& code);

private:
  QString mError;
  int mSheetCount = 0;
  bool mDate1904 = false;
  XlsxSheet mSheet;
  QHash<int, QString> mFormatCodes;
  QSet<int> mDateFormats;
};
