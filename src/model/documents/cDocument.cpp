/*
 * Carries a document between a local file, Base64 text in a row and the values shown for it, such
 * as name, size and icon. Loading goes through evInitWithRecordSet, which writes a local file when
 * the row brings the content; otherwise getFolderItem fetches the content when the file is wanted.
 * Saving goes the other way: evGetDBFields reads the held file anew and encodes it, so the file in
 * mFolderItem is what gets stored, not a copy in memory. Display and icon lookup start from that
 * same file, which TakeFile and BuildFolderItem replace.
 */
#include "model/documents/cDocument.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/FileType.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/cModelRegistration.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QObject>

namespace {
const cModelRegistration<cDocument> registration(cDocument::kTableName(), ModelMadeBy::IDAndRow);

// Base64 turns 3 bytes into 4 characters, so a full line holds 57 bytes.
constexpr int kLineLength = 76;

bool equalsAny(const QString& name, std::initializer_list<const char*> texts)
{
  for (const char* text : texts)
    if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Kinds whose opening runs code rather than shows a document.
bool isExecutableMimeType(const QMimeType& type)
{
  // inherits follows aliases and parent types, so a kind derived from one of these counts too,
  // which a plain comparison of names would miss.
  for (const char* name : {"application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
                           "application/x-shellscript", "application/x-desktop", "application/x-ms-dos-executable",
                           "application/x-msdownload", "application/x-java-archive", "application/x-perl",
                           "text/x-python", "application/x-python", "application/x-ruby", "application/javascript",
                           "text/javascript", "application/x-executable-script"})
    if (type.inherits(QLatin1String(name)))
      return true;
  return false;
}
}  // namespace

const QString& cDocument::kTableName()
{
  // Built on the first call and not at namespace scope, so the name is ready for the registration
  // above, which runs during static initialisation.
  static const QString name = QStringLiteral("documents");
  return name;
}

std::optional<cTable> cDocument::evGetTable() const { return cTable(kTableName()); }

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cDocument> cDocument::NewFromFile(const QFileInfo& file)
{
  // Made directly and not through cModel::CreateNew, which NewFromContent uses, so the mark as new
  // has to be set by hand.
  auto document = std::make_shared<cDocument>();
  document->setIsNew(true);
  document->TakeFile(file);
  return document;
}

std::shared_ptr<cDocument> cDocument::NewFromContent(const QByteArray& content, const FileType* fileType,
                                                     const std::optional<QFileInfo>& folder)
{
  const std::shared_ptr<cDocument> document = cModel::CreateNew<cDocument>();
  // Set before the file is written, because BuildFolderItem passes the type on to the code that
  // makes the file.
  document->mFileType = fileType;
  const std::optional<QFileInfo> file = document->BuildFolderItem(content, folder);
  if (!file)
    throw RuntimeException(QStringLiteral("Das Dokument konnte nicht als Datei angelegt werden."));
  // BuildFolderItem already holds the file; this step takes name, extension, size and icon from
  // it, so the document is named after the file as written.
  document->TakeFile(*file);
  return document;
}

std::shared_ptr<cDocument> cDocument::NewInstance(const cID& id) { return cModel::Load<cDocument>(id); }

void cDocument::TakeFile(const QFileInfo& file)
{
  mFolderItem = file;
  // The name keeps its extension but not its folder; getIconName later relies on that extension
  // when there is no file at hand.
  setBezeichnung(file.fileName());
  mExtension = file.suffix();
  mSize = file.size();
  const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
  mType = type.isValid() ? type.name() : QStringLiteral("unbekannt");
  mIconName = type.isValid() ? type.iconName() : QString();
}

// Stored form -----------------------------------------------------------------------------------

QByteArray cDocument::EncodeData(const QByteArray& bytes)
{
  const QByteArray plain = bytes.toBase64();
  QByteArray lines;
  // Room for the text, its line feeds and one spare: 58 bytes give 80 characters, stored as 76, a
  // line feed and 4, which is 81 of the 82 reserved.
  lines.reserve(plain.size() + plain.size() / kLineLength + 1);
  for (qsizetype at = 0; at < plain.size(); at += kLineLength) {
    // Putting the line feed before every line but the first keeps it off the end: 57 bytes give
    // exactly 76 characters and no line feed.
    if (at > 0)
      lines += '\n';
    lines += plain.mid(at, kLineLength);
  }
  return lines;
}

QByteArray cDocument::DecodeData(const QByteArray& text)
{
  QByteArray plain = text;
  plain.removeIf([](char c) { return c == '\n' || c == '\r'; });
  return QByteArray::fromBase64(plain);
}

const FileType* cDocument::getFileTypeForFileTypeName(const QString& name)
{
  // The order counts: this search and the next accept a part of the name and win over the whole
  // names below. "application/msword" ends here, "application/vnd.ms-excel" at the next test.
  if (name.contains(QLatin1String("msWord"), Qt::CaseInsensitive) || equalsAny(name, {"WordTemplate"}))
    return FileTypes::ApplicationMsword();
  if (name.contains(QLatin1String("Excel"), Qt::CaseInsensitive))
    return FileTypes::ApplicationVndMsExcel();
  if (equalsAny(name, {"Applicationpdf", "Application/pdf"}))
    return FileTypes::Pdf();
  if (equalsAny(name, {"ApplicationText", "application/text", "application/dbr"}))
    return FileTypes::ApplicationText();
  if (equalsAny(name, {"image/png"}))
    return FileTypes::Png();
  if (equalsAny(name, {"image/gif"}))
    return FileTypes::ImageGif();
  if (equalsAny(name, {"image/tiff"}))
    return FileTypes::ImageTiff();
  if (equalsAny(name, {"image/jpeg"}))
    return FileTypes::Jpeg();
  if (equalsAny(name, {"video/quicktime"}))
    return FileTypes::VideoQuicktime();
  if (equalsAny(name, {"video/mp4"}))
    return FileTypes::VideoMp4();
  if (equalsAny(name, {"email/eml"}))
    return FileTypes::Email();
  if (equalsAny(name, {"video/mpeg"}))
    return FileTypes::VideoMpeg();
  // A row without a filetype column also ends here, since evInitWithRecordSet passes an empty name
  // for it.
  if (name.isEmpty() || equalsAny(name, {"????", "special/any"}))
    return FileTypes::SpecialAny();
  // Callers must expect null. evGetDBFields then leaves the filetype field out, and getIconName
  // skips its last lookup.
  return nullptr;
}

QString cDocument::getExtensionForName(const QString& name)
{
  // "brief.tar.gz" gives "gz" and ".profile" gives "profile". A name that ends in its only dot
  // gives an empty text, just like one without a dot.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

// Reading and writing rows ----------------------------------------------------------------------

bool cDocument::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // Only the prefix "documents." is used; with any other the columns are read by their bare names.
  // So "documents." reads "documents.name", and "d." reads "name".
  const QString columnPrefix = prefix == QLatin1String("documents.") ? prefix : QString();
  setBezeichnung(row.stringValue(columnPrefix + QStringLiteral("name")));
  mExtension = getExtensionForName(Bezeichnung(false));
  const QString dataColumn = columnPrefix + QStringLiteral("data");
  // A query may leave the data column out, for instance to list documents cheaply. No file is
  // written then, and getFolderItem fetches the content when it is needed.
  if (row.hasField(dataColumn)) {
    const QByteArray content = DecodeData(row.stringValue(dataColumn).toLatin1());
    // The name must be set by now, as the file is named after it. Assigning the result also drops
    // a file held before when no new one could be made.
    mFolderItem = BuildFolderItem(content, std::nullopt);
  }
  const QString typeColumn = columnPrefix + QStringLiteral("filetype");
  mFileType = getFileTypeForFileTypeName(row.hasField(typeColumn) ? row.stringValue(typeColumn) : QString());
  const QString sizeColumn = columnPrefix + QStringLiteral("size_in_bytes");
  // The size comes from its own column and not from the content, so it is known for rows without
  // data; it is 0 when the column is missing too.
  mSize = row.hasField(sizeColumn) ? row.getAsInteger(sizeColumn, true) : 0;
  return true;
}

std::vector<cField> cDocument::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  fields.push_back(cField::Text(QStringLiteral("name"), Bezeichnung(false)));
  if (mFileType)
    fields.push_back(cField::Text(QStringLiteral("filetype"), mFileType->Name));
  // Without a held file the list ends here, with neither data nor size_in_bytes in it.
  if (!mFolderItem) {
    UIStuff::gMessage(QStringLiteral("Kein Dokument zum speichern geladen."), QString(), QStringLiteral("Ok"));
    return fields;
  }
  // A file that cannot be read stops the save: a row without content would pass for the
  // document.
  QFile file(mFolderItem->absoluteFilePath());
  QByteArray bytes;
  bool read = file.open(QIODevice::ReadOnly);
  if (read) {
    bytes = file.readAll();
    // readAll returns whatever it got, even after a failure halfway, so the error state must be
    // asked before the bytes count as complete.
    read = file.error() == QFileDevice::NoError;
  }
  if (!read) {
    UIStuff::gMessage(QStringLiteral("Das Dokument ") + mFolderItem->fileName() +
                        QStringLiteral(" konnte nicht gelesen werden und wurde nicht gespeichert: ") +
                        file.errorString(),
                      QString(), QStringLiteral("Ok"));
    throw cUserCancelledException();
  }
  // Base64 is plain ASCII, so the way through Latin-1 changes no character.
  fields.push_back(cField::Text(QStringLiteral("data"), QString::fromLatin1(EncodeData(bytes))));
  // Counts the bytes of the file, not the longer Base64 text: 58 for a text of 81 characters.
  fields.push_back(cField::Integer(QStringLiteral("size_in_bytes"), bytes.size()));
  // The file may have changed since it was taken. The size shown is brought in line with the bytes
  // just read, and the cast is needed because this method is const.
  const_cast<cDocument*>(this)->mSize = bytes.size();
  return fields;
}

// Display ---------------------------------------------------------------------------------------

QString cDocument::getSizeString() const { return IntegerExtensions::getSizeStringForInteger(mSize); }

QString cDocument::getIconName()
{
  if (!mIconName.isEmpty())
    return mIconName;
  const QMimeDatabase mimes;
  QMimeType type;
  // Three sources are tried from the most to the least telling: the file itself, the extension of
  // the name, the stored file type. The next one is asked only while the answer is invalid or Qt's
  // default type, which stands for unknown.
  if (mFolderItem && mFolderItem->exists())
    type = mimes.mimeTypeForFile(*mFolderItem);
  // MatchExtension looks at the name alone, so this works for a document whose file was never
  // written.
  if ((!type.isValid() || type.isDefault()) && !getExtensionForName(Bezeichnung(false)).isEmpty())
    type = mimes.mimeTypeForFile(Bezeichnung(false), QMimeDatabase::MatchExtension);
  if ((!type.isValid() || type.isDefault()) && mFileType && !mFileType->MimeType.isEmpty())
    type = mimes.mimeTypeForName(mFileType->MimeType);
  // An unknown kind leaves the name empty and is therefore looked up again at the next call, when
  // a file may have appeared.
  if (type.isValid() && !type.isDefault())
    mIconName = type.iconName();
  return mIconName;
}

// The local file --------------------------------------------------------------------------------

std::optional<QFileInfo> cDocument::BuildFolderItem(const QByteArray& content, const std::optional<QFileInfo>& folder)
{
  const std::optional<QFileInfo> file =
    FolderItemExtensions::getFolderItemForBlobString(content, Bezeichnung(false), mFileType, folder);
  // On failure the file held before and its icon stay. On success the icon is cleared, so that
  // getIconName judges the new file.
  if (file) {
    mFolderItem = file;
    mIconName.clear();
  }
  return file;
}

std::optional<QFileInfo> cDocument::getFolderItem(const QByteArray& content, const std::optional<QFileInfo>& folder)
{
  // Canonical paths resolve links and dots, so two spellings of one folder match. A folder that
  // does not exist has an empty canonical path and matches nothing, which leads on to writing a
  // new file.
  if (mFolderItem && mFolderItem->exists() &&
      (!folder ||
       QDir(mFolderItem->absolutePath()).canonicalPath() == QDir(folder->absoluteFilePath()).canonicalPath()))
    return mFolderItem;
  QByteArray bytes = content;
  // Content given by the caller wins over the row. A new document has no row to ask, so without
  // content it ends with none.
  if (bytes.isEmpty() && !IsNew()) {
    const std::shared_ptr<cRecordSet> rows =
      DB::DB_Select(QStringLiteral("Select data from documents where id=") + ModelId(true).getAsSQLFriendlyString());
    if (rows && !rows->IsEmpty(false))
      bytes = DecodeData(rows->stringValue(1).toLatin1());
  }
  if (bytes.isEmpty())
    return std::nullopt;
  return BuildFolderItem(bytes, folder);
}

bool cDocument::IsExecutableContent(const QFileInfo& file)
{
  const QMimeDatabase mimes;
  // Name and content are judged apart, and one hit is enough: a shell script called "brief.pdf"
  // passes by its name but is found by its content.
  if (isExecutableMimeType(mimes.mimeTypeForFile(file, QMimeDatabase::MatchExtension)) ||
      isExecutableMimeType(mimes.mimeTypeForFile(file, QMimeDatabase::MatchContent)))
    return true;
  QFile in(file.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    return false;
  // Looks at the first bytes as well, for files whose type the database does not name: "#!" starts
  // a script, and the four bytes 7F, E, L, F start a Linux program.
  const QByteArray head = in.read(4);
  // The literal is in two parts because a hex escape takes every hex digit that follows: written
  // as one, the E would become part of the escape.
  return head.startsWith("#!") || head == QByteArray(
                                            "\x7f"
                                            "ELF",
                                            4);
}

bool cDocument::DisplayFolderItem()
{
  // A new document made from a file can be shown before it is saved; only one with neither file
  // nor row is turned away.
  if (IsNew() && !mFolderItem) {
    UIStuff::gMessage(QStringLiteral("Dieses Dokument ist noch nicht abgespeichert und kann daher auch noch nicht "
                                     "angezeigt werden."),
                      QString(), QStringLiteral("Ok"));
    return false;
  }
  // May fetch the content and write the file first. The check for programs has to come after it,
  // since it examines the file that will be opened.
  const std::optional<QFileInfo> file = getFolderItem();
  if (!file)
    return false;
  if (IsExecutableContent(*file)) {
    // The action button, the default, keeps it closed.
    const bool keepClosed = UIStuff::gConfirm(
      QStringLiteral("Das Dokument „") + file->fileName() + QStringLiteral("“ ist ein Programm oder Skript."),
      QStringLiteral("Beim Öffnen würde es ausgeführt. Öffnen Sie es nur, wenn Sie seiner Herkunft vertrauen."), false,
      QStringLiteral("Nicht öffnen"), QStringLiteral("Trotzdem öffnen"));
    if (keepClosed)
      return false;
  }
  if (DesktopLauncher::current()->openDocument(file->absoluteFilePath()))
    return true;
  UIStuff::gMessage(QStringLiteral("Das Dokument konnte nicht angezeigt werden."), QString(), QStringLiteral("Ok"));
  return false;
}

void cDocument::SetWindowTitle(QObject& window) const
{
  // Set by property name, so any QObject will do and this class needs no window type; an object
  // without such a property gets a dynamic one.
  window.setProperty("windowTitle", IsNew() ? QStringLiteral("Neue Vorlage") : Name());
}
