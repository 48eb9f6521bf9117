#include "ui/windows/person/ContactHistoryExport.h"

#include "db/DB.h"
#include "db/RecordSetExport.h"
#include "db/cIDList.h"
#include "db/cRecordSet.h"
#include "foundation/FileTypes.h"
#include "foundation/FileWriteFailure.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/IOException.h"
#include "foundation/PluginLoader.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/XlsxWriter.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <stdexcept>

namespace ContactHistoryExport {

QString ExportSQL(const cIDList& persons, const cIDList& jobs, const cIDList& units)
{
  return QStringLiteral("Select * from f_contactpartner_getcontactsexportdata(") +
         persons.getAsSQLFriendlyArrayString() + QLatin1Char(',') + jobs.getAsSQLFriendlyArrayString() +
         QLatin1Char(',') + units.getAsSQLFriendlyArrayString() + QLatin1Char(')');
}

namespace {

// Writes the rows as a workbook in place of the file, only when all of it was written.
void write(cRecordSet& rows, const QString& path)
{
  const bool existed = QFileInfo(path).isFile();
  // The reason of the failed call on the file, taken before anything else can change it.
  const auto fail = [&] {
    const int error = errno;
    throw IOException(FileWriteFailure::Message(path, error, existed));
  };
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly))
    fail();
  try {
    XlsxWriter sheet(&file, QStringLiteral("Kontakthistorie"));
    const int columns = rows.columnCount();
    for (int column = 1; column <= columns; ++column)
      sheet.writeString(0, column - 1, rows.ColumnName(column));
    qint64 row = 1;
    for (; !rows.isEOF(); rows.moveNext(), ++row)
      for (int column = 1; column <= columns; ++column)
        sheet.writeString(row, column - 1, rows.stringValue(column));
    sheet.close();
  } catch (...) {
    file.cancelWriting();
    throw;
  }
  errno = 0;
  if (!file.commit())
    fail();
}

}  // namespace

bool Export(const cIDList& persons, const cIDList& jobs, const cIDList& units, QWidget* parent)
{
  const QString title = QString::fromUtf8(kTitle);
  const std::optional<QFileInfo> target = FolderItemExtensions::getUserCreatedFolderItem(
    title, QStringLiteral("Exportieren"), FileTypes::ApplicationVndMsExcel(), QStringLiteral("Kontakthistorie-Export"),
    QString(), parent);
  if (!target)
    return false;
  // A person's history is small: read and written while the user waits, so that a failure is
  // told before the call returns.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(ExportSQL(persons, jobs, units));
  try {
    write(*rows, target->absoluteFilePath());
  } catch (const PluginLoader::PluginMissingException& e) {
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
    return false;
  } catch (const IOException& e) {
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
    return false;
  } catch (const std::exception&) {
    UIStuff::gMessage(RecordSetExport::CannotWriteMessage(), QString(), QStringLiteral("Ok"));
    return false;
  }
  FolderItemExtensions::OpenWithExcel(*target);
  return true;
}

}  // namespace ContactHistoryExport
