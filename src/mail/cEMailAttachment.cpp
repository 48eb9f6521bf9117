#include "mail/cEMailAttachment.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/cModelRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QTemporaryDir>

namespace {
const cModelRegistration<cEMailAttachment> registration(cEMailAttachment::kTableName(), ModelMadeBy::Row);

const QString kNotInitialized = QStringLiteral("not initialized");

// The process's private folder of copies; removed when the application object goes, or at exit.
std::unique_ptr<QTemporaryDir>& copiesRoot()
{
  static std::unique_ptr<QTemporaryDir> root;
  return root;
}

void removeCopies() { copiesRoot().reset(); }

// The name as a file name of one folder: without "/" and control characters, at most 255 bytes of
// whole characters; empty when nothing usable is left.
QString copyName(const QString& name)
{
  QString out;
  for (const QChar c : name)
    if (c != u'/' && c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
      out += c;
  out = out.trimmed();
  while (out.toUtf8().size() > 255) {
    out.chop(1);
    if (!out.isEmpty() && out.back().isHighSurrogate())
      out.chop(1);
  }
  return out == QStringLiteral(".") || out == QStringLiteral("..") ? QString() : out;
}
}  // namespace

const QString& cEMailAttachment::kTableName()
{
  static const QString name = QStringLiteral("emailattachments");
  return name;
}

QString cEMailAttachment::CopiesFolder()
{
  std::unique_ptr<QTemporaryDir>& root = copiesRoot();
  if (!root) {
    root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/relavo-attachments-XXXXXX"));
    if (!root->isValid()) {
      root.reset();
      return QString();
    }
    qAddPostRoutine(removeCopies);
  }
  return root->path();
}

std::optional<cTable> cEMailAttachment::evGetTable() const { return cTable(kTableName()); }

std::shared_ptr<cEMailAttachment> cEMailAttachment::New(const cID& templateId, const QFileInfo& file)
{
  if (file.filePath().isEmpty())
    throw NilObjectException(QStringLiteral("cEMailAttachment: no file"));
  const std::shared_ptr<cEMailAttachment> attachment = cModel::CreateNew<cEMailAttachment>();
  attachment->mEMailTemplateID = templateId;
  attachment->setFile(file);
  return attachment;
}

void cEMailAttachment::setFile(const QFileInfo& file)
{
  mFile = file;
  mName = file.fileName();
}

QString cEMailAttachment::evBezeichnung(bool /*singleLine*/) const
{
  if (mFile && QString::compare(mName, kNotInitialized, Qt::CaseInsensitive) == 0)
    return mFile->fileName();
  return mName;
}

bool cEMailAttachment::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  mName = row.stringValue(QStringLiteral("name"));
  mEMailTemplateID = row.getAsId(QStringLiteral("emailtemplate_id")).value_or(cID());
  mSize = row.getAsInteger(QStringLiteral("size_in_bytes"), true);
  mIsInline = row.getAsBoolean(QStringLiteral("inline"));
  if (row.hasField(QStringLiteral("file")))
    LoadFileFromString(row.stringValue(QStringLiteral("file")));
  return true;
}

std::optional<QFileInfo> cEMailAttachment::File()
{
  if (mFile)
    return mFile;
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("select file,name from emailattachments where id=") +
                  QString::number(ModelId(false).ID().getAsInteger()));
  // A row deleted meanwhile leaves no content: no file, as for empty content.
  if (rows && !rows->isEOF())
    LoadFileFromString(rows->stringValue(1));
  return mFile;
}

void cEMailAttachment::LoadFileFromString(const QString& base64)
{
  const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
  if (bytes.isEmpty())
    return;
  const QString root = CopiesFolder();
  if (root.isEmpty()) {
    UIStuff::gMessage(QStringLiteral("Es konnte kein temporärer Ordner angelegt werden."));
    return;
  }
  // Each copy in a folder of its own, so that two attachments of one name keep their names.
  QTemporaryDir folder(root + QStringLiteral("/XXXXXX"));
  if (!folder.isValid()) {
    UIStuff::gMessage(QStringLiteral("Es konnte kein temporärer Ordner angelegt werden."));
    return;
  }
  folder.setAutoRemove(false);
  // The copy keeps the name the user gave the file, blanks and all, since that is the name the
  // mail programs show. It comes from the shared database: what cannot name a file in the folder
  // ("/", control characters, ".", "..") and the placeholder, which would ask for the file it is
  // about to name, give a neutral one.
  QString name = copyName(mName);
  if (name.isEmpty() || QString::compare(mName, kNotInitialized, Qt::CaseInsensitive) == 0)
    name = QStringLiteral("Attachment.bin");
  QFile out(QDir(folder.path()).filePath(name));
  // NewOnly: the folder is fresh and private; nothing else may stand under the name.
  const bool written =
    out.open(QIODevice::WriteOnly | QIODevice::NewOnly) && out.write(bytes) == bytes.size() && out.flush();
  out.close();
  if (!written) {
    UIStuff::gMessage(QStringLiteral("Konnte das Dokument ") + name + QStringLiteral(" nicht erstellen."));
    QDir(folder.path()).removeRecursively();
    return;
  }
  const std::optional<QFileInfo> file = QFileInfo(out.fileName());
  // Content from the shared database is never made executable, whatever the umask says.
  QFile::setPermissions(file->absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
  mFile = file;
}

std::vector<cField> cEMailAttachment::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  fields.push_back(cField::Integer(QStringLiteral("emailtemplate_id"), mEMailTemplateID.getAsInteger(), true));
  auto* self = const_cast<cEMailAttachment*>(this);
  const std::optional<QFileInfo> file = self->File();
  fields.push_back(cField::Text(QStringLiteral("name"), file ? file->fileName() : mName));
  QByteArray bytes;
  bool read = false;
  if (file) {
    QFile in(file->absoluteFilePath());
    read = in.open(QIODevice::ReadOnly);
    if (read) {
      bytes = in.readAll();
      read = in.error() == QFileDevice::NoError;
    }
  }
  if (!read) {
    // Saving a row without its content would lose the attachment while the save says it worked.
    UIStuff::gMessage(QStringLiteral("Konnte das Dokument ") + mName +
                        QStringLiteral(" nicht lesen, ist es evtl. noch von einem anderen Programm geöffnet, "
                                       "umbenannt oder gelöscht?"),
                      QString(), QStringLiteral("Ok"));
    throw cUserCancelledException();
  }
  fields.push_back(cField::Text(QStringLiteral("file"), QString::fromLatin1(bytes.toBase64())));
  fields.push_back(cField::Integer(QStringLiteral("size_in_bytes"), mSize));
  fields.push_back(cField::Boolean(QStringLiteral("inline"), mIsInline));
  return fields;
}

QString cEMailAttachment::getSizeString()
{
  if (mSize == 0) {
    if (const std::optional<QFileInfo> file = File())
      mSize = QFileInfo(file->absoluteFilePath()).size();
  }
  return IntegerExtensions::getSizeStringForInteger(mSize);
}

QString cEMailAttachment::getIconName() const
{
  const QMimeDatabase mimes;
  QMimeType type;
  if (mFile && mFile->exists())
    type = mimes.mimeTypeForFile(*mFile);
  else {
    if (!mName.contains(u'.'))
      return QString();
    type = mimes.mimeTypeForFile(mName, QMimeDatabase::MatchExtension);
  }
  return type.isValid() && !type.isDefault() ? type.iconName() : QString();
}
