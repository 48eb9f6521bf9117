/*
 * Turns a list of records into delimited text, one header row and one row per record, and writes
 * it as UTF-8 to a file the user picks or to a private temporary one. Export drives the run: it
 * notes whether the kind is csv, obtains the file, has Text build the whole content in memory and
 * only then opens the file for writing. That csv note, together with the field delimiter, decides
 * whether values are escaped by quoting or have disturbing characters removed, so it must be set
 * before Text runs.
 */
#include "model/cModelExportSession.h"

#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/Objectextensions.h"
#include "model/cModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {

// Up to eleven records the export is over before a progress window would be seen.
constexpr qsizetype kProgressFromLastIndex = 10;

// Quotes a value that holds the delimiter, a quote or a line break, and doubles the quotes inside:
// 5" pipe becomes "5"" pipe". Other values stay bare unless always is set.
QString rfc4180Field(const QString& value, const QString& delimiter, bool always)
{
  const bool needed =
    value.contains(delimiter) || value.contains(u'"') || value.contains(u'\r') || value.contains(u'\n');
  if (!needed && !always)
    return value;
  QString quoted = value;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

// Letter case of the kind is ignored. An unknown kind gives null before any dialog opens, as does
// a dialog that yields no file; Export then ends without a message of its own.
std::shared_ptr<QFile> chosenFile(const QString& kind)
{
  const FileType* type = nullptr;
  QString extension;
  if (kind.compare(QLatin1String("Excel"), Qt::CaseInsensitive) == 0) {
    type = FileTypes::ApplicationVndMsExcel();
    extension = QStringLiteral("xls");
  } else if (kind.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
    extension = QStringLiteral("csv");
  } else if (kind.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
    extension = QStringLiteral("txt");
  } else {
    return nullptr;
  }
  const std::optional<QFileInfo> file = FolderItemExtensions::getUserCreatedFolderItem(
    QStringLiteral("Export"), QStringLiteral("Sichern"), type, QStringLiteral("Export"), extension);
  if (!file)
    return nullptr;
  return std::make_shared<QFile>(file->absoluteFilePath());
}

// The records' data, names and addresses, are nobody else's business: mode 0600, and gone with
// the last holder.
std::shared_ptr<QFile> privateTemporaryFile()
{
  auto file = std::make_shared<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("relavo-export-XXXXXX")));
  // Opening is what creates the file and settles its unique name. Closing below keeps both, so
  // Export can open the same file again; it is deleted when the QTemporaryFile object is
  // destroyed.
  if (!file->open()) {
    UIStuff::gMessage(QStringLiteral("Es konnte keine temporäre Datei angelegt werden."));
    return nullptr;
  }
  file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file->close();
  return file;
}

}  // namespace

// Without labels the property names head the columns. They are read from mFieldsToExport because
// propertyNames has been moved from by then, so the class must declare mFieldsToExport before
// mUserFriendlyFieldNames.
cModelExportSession::cModelExportSession(std::vector<ModelPtr> objects, QStringList propertyNames,
                                         std::optional<QStringList> labels, QString fieldDelimiter,
                                         QString rowDelimiter)
  : mObjectsToExport(std::move(objects)), mFieldsToExport(std::move(propertyNames)),
    mFieldDelimiter(std::move(fieldDelimiter)), mRowDelimiter(std::move(rowDelimiter)),
    mUserFriendlyFieldNames(labels ? *labels : mFieldsToExport)
{}

// A comma delimiter brings the quoting rules to the other kinds too, so a txt export separated by
// commas keeps the commas inside its values.
bool cModelExportSession::rfc4180() const { return mCsv || mFieldDelimiter == QLatin1String(","); }

std::shared_ptr<QFile> cModelExportSession::Export(bool askUser, const QString& kind, int quoteMode)
{
  // Set afresh on each run, since field and headerRow read it through rfc4180. For a temporary
  // file this is the kind's only effect.
  mCsv = kind.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
  std::shared_ptr<QFile> file = askUser ? chosenFile(kind) : privateTemporaryFile();
  if (!file)
    return nullptr;
  // Built before the file is touched: a record that lacks a property leaves no half file.
  const QByteArray bytes = Text(quoteMode).toUtf8();
  const bool temporary = qobject_cast<QTemporaryFile*>(file.get()) != nullptr;
  if (temporary) {
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      UIStuff::gMessage(QStringLiteral("Die Datei ") + file->fileName() +
                        QStringLiteral(" kann nicht erstellt werden."));
      return nullptr;
    }
  } else {
    // The stream serves only to create the file at the chosen path; it is closed before the
    // session's own QFile opens that path for the bytes.
    std::unique_ptr<QFile> stream = FolderItemExtensions::CreateTextFile_(QFileInfo(file->fileName()));
    if (!stream)
      return nullptr;
    stream->close();
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
      return nullptr;
  }
  // A short write counts as failure, just like an error result of -1.
  const bool written = file->write(bytes) == bytes.size();
  file->close();
  if (!written) {
    UIStuff::gMessage(QStringLiteral("Die Datei ") + file->fileName() +
                      QStringLiteral(" konnte nicht geschrieben werden."));
    return nullptr;
  }
  return file;
}

QString cModelExportSession::Text(int quoteMode) const
{
  QString text = headerRow();
  // Signed on purpose: without records it is -1, the loop does not run and the text is the header
  // row alone. Twelve records give 11, the first value that brings up the progress window.
  const qsizetype lastIndex = qsizetype(mObjectsToExport.size()) - 1;
  std::unique_ptr<UserInterfaceService::Progress> progress;
  if (lastIndex > kProgressFromLastIndex) {
    UserInterfaceService::ProgressRequest request;
    request.text = QStringLiteral("Exportiere");
    request.maximum = int(lastIndex);
    progress = UserInterfaceService::current()->beginProgress(request);
  }
  QStringList rows;
  rows.reserve(mObjectsToExport.size());
  for (qsizetype index = 0; index <= lastIndex; ++index) {
    rows.append(getModelData(*mObjectsToExport[size_t(index)], quoteMode));
    if (progress)
      progress->setValue(int(index));
  }
  // Joining puts the delimiter between rows only, so the last record has none after it, while the
  // header row brings its own.
  text += rows.join(mRowDelimiter);
  return text;
}

QString cModelExportSession::headerRow() const
{
  QStringList labels;
  for (qsizetype position = 0; position < mFieldsToExport.size(); ++position) {
    // A label list shorter than the fields gives empty headings for the rest, and surplus labels
    // are ignored, so the columns stay aligned with the values.
    const QString label = mUserFriendlyFieldNames.value(position);
    labels.append(rfc4180() ? rfc4180Field(label, mFieldDelimiter, false) : label);
  }
  return labels.join(mFieldDelimiter) + mRowDelimiter;
}

QString cModelExportSession::getModelData(const cModel& object, int quoteMode) const
{
  return getModelDataAsArray(object, quoteMode).join(mFieldDelimiter);
}

QStringList cModelExportSession::getModelDataAsArray(const cModel& object, int quoteMode) const
{
  QStringList values;
  for (const QString& name : mFieldsToExport)
    values.append(field(Objectextensions::stringValueString(object, name), quoteMode));
  return values;
}

// Under the quoting rules mode 2 quotes every value, and modes 0 and 1 only where needed.
// Otherwise delimiters and line breaks are taken out of the value, since nothing would escape
// them: with a semicolon as delimiter, a;b is exported as ab.
QString cModelExportSession::field(const QString& value, int quoteMode) const
{
  if (rfc4180())
    return rfc4180Field(value, mFieldDelimiter, quoteMode == 2);
  QString cleaned = value;
  if (!mFieldDelimiter.isEmpty())
    cleaned.remove(mFieldDelimiter);
  if (!mRowDelimiter.isEmpty())
    cleaned.remove(mRowDelimiter);
  cleaned = StringExtensions::StripLineBreaks(cleaned);
  switch (quoteMode) {
  case 1:
    return StringExtensions::Quote(cleaned);
  case 2:
    // Inner quotes are dropped rather than doubled here, so the outer pair is the only one: 5"
    // pipe becomes "5 pipe".
    return u'"' + QString(cleaned).remove(u'"') + u'"';
  default:
    return cleaned;
  }
}
