#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QFile;
class cModel;

// Writes records into a delimited text file: a header row of labels, then one row per record with
// the values of properties found by name (letter case ignored). Text is UTF-8.
//
// Tab-separated text (and any delimiter but a comma) has no quoting, so every occurrence of the
// field delimiter, the row delimiter, CR and LF is removed from a value; quote mode 1 puts the
// value between single quotes, quote mode 2 removes its double quotes and puts it between double
// quotes. The kind "csv" or a comma delimiter writes RFC 4180 instead: values (and labels) holding
// the delimiter, a double quote or a line break are quoted with inner quotes doubled, so the file
// reads back unchanged; quote mode 2 quotes every value.
class cModelExportSession
{
public:
  using ModelPtr = std::shared_ptr<cModel>;

  // Without labels the property names are the header row.
  cModelExportSession(std::vector<ModelPtr> objects, QStringList propertyNames, std::optional<QStringList> labels,
                      QString fieldDelimiter, QString rowDelimiter);

  // The written file, closed. askUser shows a save dialog for the kind ("Excel", "csv" or "txt",
  // any letter case; another kind gives none); without it the file is a new private temporary
  // file (mode 0600) that is removed when the last holder lets it go. None when no file was chosen
  // or it cannot be written (the user has been told). A record without one of the properties
  // raises NilObjectException and leaves no file.
  std::shared_ptr<QFile> Export(bool askUser, const QString& kind, int quoteMode);

  // One data row, and its cleaned and quoted values.
  QString getModelData(const cModel& object, int quoteMode) const;
  QStringList getModelDataAsArray(const cModel& object, int quoteMode) const;
  // The whole file's text.
  QString Text(int quoteMode) const;

private:
  QString headerRow() const;
  QString field(const QString& value, int quoteMode) const;
  bool rfc4180() const;

  std::vector<ModelPtr> mObjectsToExport;
  QStringList mFieldsToExport;
  QString mFieldDelimiter;
  QString mRowDelimiter;
  QStringList mUserFriendlyFieldNames;
  bool mCsv = false;
};
