/*
 * Finds names for new files, writes and reads whole files, lists folders and uploads files over
 * SFTP. New documents pass through getNewFolderitemInFolder, which only picks a free name, and
 * getFolderItemForBlobString, which then creates the file under it. Uploads check names and
 * settings first, hash the content to form the remote name, and build the transfer address and the
 * public address from the same parts. Failures reach the caller in different ways: as an
 * exception, as an empty result after a message, or as an "Error:" text.
 */
#include "FolderItemExtensions.h"

#include "ExceptionHelpers.h"
#include "FileTypes.h"
#include "IOException.h"
#include "SftpUploadSettings.h"
#include "StringExtensions.h"
#include "UIStuff.h"
#include "UploadCURL.h"
#include "XmlException.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/NilObjectException.h"
#include "foundation/UserInterfaceService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace FolderItemExtensions {

namespace {

// With the pause of 100 ms between attempts, CreateTextFile_ sleeps at most 400 ms in all.
constexpr int kCreateAttempts = 5;
// Counts the plain name too, so the highest number tried is 199.
constexpr int kCandidateNames = 200;
constexpr auto kLockPollInterval = std::chrono::milliseconds(200);
// Stands between the customer's name and the file name in both the sftp and the public address.
// Its leading and trailing "/" are the separators there, since neither address adds its own.
const QString kUploadFolder = QStringLiteral("/elfinder-2.0-rc1/files/");

// Tests only that a path was given, not that the file exists; callers find that out when they open
// it.
void requireFile(const QFileInfo& file)
{
  if (file.filePath().isEmpty())
    throw NilObjectException(QStringLiteral("Es wurde keine Datei angegeben."));
}

// For messages only. A path that ends in "/" has an empty fileName, so "/a/b/" is shown as "b" by
// way of QDir.
QString displayName(const QFileInfo& item)
{
  const QString name = item.fileName();
  return name.isEmpty() ? QDir(item.filePath()).dirName() : name;
}

// Taken means any directory entry, a dangling symbolic link included, so nothing is ever written
// through a link that someone placed there.
bool isTaken(const QString& path)
{
  // exists() follows a link and is false when its target is missing, so the link itself has to be
  // asked for as well.
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

// A new folder only this user can enter (0700), under a name nobody can predict.
std::optional<QDir> newPrivateTemporaryFolder()
{
  QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/relavo-XXXXXX"));
  if (!dir.isValid())
    return std::nullopt;
  // Without this the folder would be deleted as soon as dir goes out of scope, before the caller
  // could write into it. Nothing here removes it later.
  dir.setAutoRemove(false);
  return QDir(dir.path());
}

// A folder may take a new file when it is a folder we can write to.
bool canWriteInto(const QFileInfo& folder) { return folder.isDir() && folder.isWritable(); }

// Asks a new QFileInfo, since the one passed in may hold cached answers. An existing file is
// judged by its own rights, a missing one by those of its folder.
bool canWrite(const QFileInfo& file)
{
  const QFileInfo fresh(file.absoluteFilePath());
  if (fresh.exists())
    return fresh.isWritable();
  return canWriteInto(QFileInfo(fresh.absolutePath()));
}

// Encodes "/" as well, so the text remains a single path component: "a b/c" becomes "a%20b%2Fc".
QString encodeComponent(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// Refuses blanks, control characters and the characters that delimit other parts of a URL, so
// "name@host" fails. ":" is let through because IPv6 addresses contain it. Brackets are refused,
// which is why uploadAndGetURL strips them first and tests "[::1]" as "::1".
bool isSafeHost(const QString& host)
{
  if (host.isEmpty())
    return false;
  for (const QChar c : host)
    if (c.unicode() <= 0x20 || QStringLiteral("/@?#[]\\%").contains(c))
      return false;
  return true;
}

QString uploadError(int code) { return QStringLiteral("Error:") + QString::number(code); }

// The names the folder's ".hidden" file lists, one a line; none when it has no such file.
QStringList hiddenNames(const QString& folderPath)
{
  // A missing or unreadable list hides nothing and is not reported. Lines are taken as they stand,
  // without trimming; the empty text after a final line break matches no file name.
  const QFileInfo list(QDir(folderPath).filePath(QStringLiteral(".hidden")));
  if (!list.exists() || list.isDir() || !list.isReadable())
    return {};
  QFile in(list.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(in.readAll()).split(u'\n');
}

// Hidden by a leading dot or by a line of the folder's ".hidden" file, read beforehand.
bool isHiddenByName(const QFileInfo& item, const QStringList& hiddenNames)
{
  const QString name = item.fileName();
  return name.startsWith(u'.') || hiddenNames.contains(name, Qt::CaseInsensitive);
}

}  // namespace

// Returns the file already open for writing, owned by the caller, or nullptr after the user was
// told. An existing file is emptied by the successful open. The retries sleep on the calling
// thread.
std::unique_ptr<QFile> CreateTextFile_(const QFileInfo& file)
{
  requireFile(file);
  ExceptionHelpers::Assert(!file.isDir(), QStringLiteral("f.Directory=False"));
  auto stream = std::make_unique<QFile>(file.absoluteFilePath());
  for (int attempt = 1; attempt <= kCreateAttempts; ++attempt) {
    if (stream->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
      return stream;
    // No pause after the last attempt, as nothing follows it but the message.
    if (attempt < kCreateAttempts)
      QThread::msleep(100);
  }
  UIStuff::gDebugAlert(QStringLiteral("cFolderItem.CreateTextFile-Lasterror=") + QString::number(stream->error()));
  UIStuff::gMessage(
    QStringLiteral("Die Datei ") + displayName(file) +
    QStringLiteral(" kann nicht erstellt werden, evtl. ist bereits eine gleichnamige Datei in Gebrauch."));
  return nullptr;
}

// Only chooses a path and does not create the file, so another program can still take the name
// before the caller opens it. A caller that must not overwrite has to open with NewOnly, as
// getFolderItemForBlobString does.
std::optional<QFileInfo> getNewFolderitemInFolder(const std::optional<QFileInfo>& folder, const QString& name,
                                                  QString* reason)
{
  const auto tell = [reason](const QString& why) {
    if (reason)
      *reason = why;
    else
      UIStuff::gMessage(why);
  };
  // The conversion comes before the split, so base and extension are both taken from the text that
  // ends up in the path.
  const QString friendly = StringExtensions::getFileNameFriendlyVersion(name);
  const QString base = NameOfFolderItemWithoutExtension(friendly);
  const QString extension = ExtensionOfFolderItemName(friendly);

  QFileInfo target;
  if (folder) {
    target = *folder;
  } else {
    // Temporary work goes to a fresh private folder: /tmp is shared with every user of the machine.
    const std::optional<QDir> temporary = newPrivateTemporaryFolder();
    if (!temporary) {
      tell(QStringLiteral("Es konnte kein temporärer Ordner angelegt werden."));
      return std::nullopt;
    }
    // The folder has just been created and is empty, so the stand-by name needs no search for a
    // free number.
    if (friendly.isEmpty())
      return QFileInfo(temporary->filePath(QStringLiteral("Dokument")));
    target = QFileInfo(temporary->path());
  }

  if (!canWriteInto(target)) {
    tell(QStringLiteral("In dem Ordner ") + displayName(target) +
         QStringLiteral(" kann kein Dokument gespeichert werden, weil die nötigen Rechte fehlen."));
    return std::nullopt;
  }

  const QDir dir(target.absoluteFilePath());
  // For "Brief.docx" the candidates are Brief.docx, Brief1.docx, Brief2.docx and so on; the first
  // that isTaken does not find is returned.
  for (int counter = 0; counter < kCandidateNames; ++counter) {
    const QString suffix = counter == 0 ? QString() : QString::number(counter);
    const QString candidate = dir.filePath(base + suffix + u'.' + extension);
    if (!isTaken(candidate))
      return QFileInfo(candidate);
  }
  // Every name is taken: handing out one of them would overwrite an existing document.
  tell(QStringLiteral("In dem Ordner ") + displayName(target) + QStringLiteral(" sind die Namen ") + base + u'.' +
       extension + QStringLiteral(" bis ") + base + QString::number(kCandidateNames - 1) + u'.' + extension +
       QStringLiteral(" alle vergeben; es wurde kein neues Dokument angelegt."));
  return std::nullopt;
}

// A file that cannot be opened, such as a missing one, counts as not locked, and so does one on a
// file system that does not support the flag query.
bool isLocked(const QFileInfo& file)
{
  const QByteArray path = QFile::encodeName(file.absoluteFilePath());
  // O_NONBLOCK keeps the open from hanging on a named pipe, O_NOFOLLOW makes it fail on a symbolic
  // link instead of testing the target, and O_CLOEXEC keeps the descriptor out of started
  // programs.
  const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  int flags = 0;
  const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
  ::close(fd);
  return immutable;
}

// Blocks the calling thread. The file is probed before the limit is looked at, so a maxWait of 0
// still gives one probe, and the file is probed once more after the last sleep.
bool waitWhileLocked(const QFileInfo& file, std::chrono::milliseconds maxWait,
                     const std::function<bool(const QFileInfo&)>& locked)
{
  const auto probe = locked ? locked : isLocked;
  std::chrono::milliseconds waited{0};
  while (probe(file)) {
    if (waited >= maxWait)
      return false;
    // The last step is cut to what is left: with a maxWait of 500 ms the sleeps are 200, 200 and
    // 100 ms. Only these sleeps are counted, not the time the probes take.
    const auto step = std::min(kLockPollInterval, maxWait - waited);
    QThread::msleep(static_cast<unsigned long>(step.count()));
    waited += step;
  }
  return true;
}

// Chooses a name, checks that it can be written, creates the file and writes the bytes. Empty data
// ends it at once without a message; the other failures inside are shown to the user before
// nothing is returned.
std::optional<QFileInfo> getFolderItemForBlobString(const QByteArray& data, const QString& name, const FileType* type,
                                                    const std::optional<QFileInfo>& folder,
                                                    std::chrono::milliseconds maxLockWait)
{
  if (data.isEmpty())
    return std::nullopt;
  const std::optional<QFileInfo> file = getNewFolderitemInFolder(folder, name);
  const QString notCreated = QStringLiteral("Konnte das Dokument ") + name + QStringLiteral(" nicht erstellen.");
  if (!file) {
    // The naming step was given no reason pointer and has already shown its own message, so the
    // user sees the cause first and then this sentence.
    UIStuff::gMessage(notCreated);
    return std::nullopt;
  }
  // The chosen name normally does not exist yet; then the default probe reports it unlocked at
  // once and canWrite judges the folder.
  if (!waitWhileLocked(*file, maxLockWait) || !canWrite(*file)) {
    UIStuff::gMessage(QStringLiteral("Das Dokument kann wegen eines Rechteproblems nicht erstellt werden."));
    return std::nullopt;
  }
  // NewOnly: a file or link that appeared under the name since it was chosen is left alone.
  QFile out(file->absoluteFilePath());
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    UIStuff::gMessage(notCreated);
    return std::nullopt;
  }
  // write may leave bytes in QFile's buffer, so a full disk can show only at the flush; both must
  // succeed before the document counts as written.
  const bool written = out.write(data) == data.size() && out.flush();
  out.close();
  if (!written) {
    out.remove();  // a half-written document would pass for a complete one
    UIStuff::gMessage(notCreated);
    return std::nullopt;
  }
  // Mac type and creator codes have no place in a Linux file system; the type needs no stamp.
  (void)type;
  return QFileInfo(file->absoluteFilePath());
}

// An empty result means either an empty file or a failure; the return value alone does not tell
// which.
QByteArray getBinaryString(const QFileInfo& file)
{
  requireFile(file);
  QFile in(file.absoluteFilePath());
  const QString gone =
    QStringLiteral("Konnte das Dokument ") + displayName(file) +
    QStringLiteral(" nicht lesen, ist es evtl. noch von einem anderen Programm geöffnet, umbenannt oder gelöscht?");
  if (!in.open(QIODevice::ReadOnly)) {
    if (!in.exists()) {
      UIStuff::gMessage(gone);
      return {};
    }
    // There and still not to be opened (a folder, no right to read it): the code tells support
    // why.
    UIStuff::gMessage(
      QStringLiteral("Konnte das Dokument nicht lesen, ist es evtl. noch von einem anderen Programm geöffnet? "
                     "file system error code:") +
      QString::number(int(in.error())));
    return {};
  }
  QByteArray bytes = in.readAll();
  // readAll has no failure result of its own, so the error state must be asked. Bytes read before
  // the error are dropped rather than returned as a shortened document.
  if (in.error() != QFileDevice::NoError) {
    UIStuff::gMessage(gone);
    return {};
  }
  return bytes;
}

void ShowInFinder(const QFileInfo& file)
{
  if (file.filePath().isEmpty() || !QFileInfo::exists(file.absoluteFilePath()))
    return;
  DesktopLauncher::current()->revealFile(file.absoluteFilePath());
}

QDomDocument AsXMLDocument(const QFileInfo& file)
{
  requireFile(file);
  QFile in(file.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    throw IOException(QStringLiteral("Konnte das Dokument ") + displayName(file) + QStringLiteral(" nicht lesen."));
  // Decoded here as UTF-8, so the parser gets Unicode text and does not detect an encoding itself.
  const QString text = QString::fromUtf8(in.readAll());
  QDomDocument document;
  QString error;
  int line = 0;
  int column = 0;
  // The false turns namespace processing off, so prefixes stay part of the tag names. The error
  // text and position are used only when parsing fails.
  if (!document.setContent(text, false, &error, &line, &column))
    throw XmlException(QStringLiteral("Das Dokument ") + displayName(file) +
                       QStringLiteral(" ist kein gültiges XML (Zeile ") + QString::number(line) +
                       QStringLiteral(", Spalte ") + QString::number(column) + QStringLiteral("): ") + error);
  return document;
}

QList<QFileInfo> Items(const QFileInfo& folder, bool folders, const QStringList& patterns)
{
  QList<QFileInfo> result;
  if (folder.filePath().isEmpty() || !folder.isDir())
    return result;
  const QDir dir(folder.absoluteFilePath());
  // Asks for everything, hidden and system entries included, because the loop below does the
  // filtering by its own rules.
  const QFileInfoList entries =
    dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  // The ".hidden" list is read once for the whole folder, not once for every entry.
  const QStringList hidden = hiddenNames(dir.absolutePath());
  for (const QFileInfo& item : entries) {
    if (!item.exists() || item.isHidden() || isHiddenByName(item, hidden))
      continue;
    // A link is an item of its own, not the folder it points to.
    const bool isFolder = item.isDir() && !item.isSymLink();
    // Together with the link test above, a link to a folder is returned when files are asked for,
    // not when folders are.
    if (isFolder != folders)
      continue;
    const bool listed =
      patterns.isEmpty() || std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
        return StringExtensions::Matches(item.fileName(), pattern);
      });
    if (listed)
      result << item;
  }
  return result;
}

QList<QFileInfo> Files(const QFileInfo& folder, const QStringList& patterns) { return Items(folder, false, patterns); }

// With checkNames the ".hidden" file of the item's folder is read again on each call that gets
// that far; Items reads it once for a whole listing.
bool IsHidden(const QFileInfo& item, bool checkNames)
{
  if (item.filePath().isEmpty())
    return false;
  if (item.isHidden())  // on Linux the file system's own mark is the leading dot
    return true;
  if (!checkNames)
    return false;
  return isHiddenByName(item, hiddenNames(item.absolutePath()));
}

// Cuts at the last dot only: "a.tar.gz" gives "a.tar", a name without a dot is returned whole, and
// ".profile" gives the empty text.
QString NameOfFolderItemWithoutExtension(const QString& name)
{
  QStringList parts = name.split(u'.');
  if (parts.size() >= 2)
    parts.removeLast();
  return parts.join(u'.');
}

// Counterpart of the function above: "a.tar.gz" gives "gz" and "Brief" gives the empty text. For a
// name with a dot, both results joined by "." give the name again.
QString ExtensionOfFolderItemName(const QString& name)
{
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

bool OpenWithExcel(const QFileInfo& file)
{
  requireFile(file);
  if (!QFileInfo::exists(file.absoluteFilePath()))
    return false;
  return DesktopLauncher::current()->openDocument(file.absoluteFilePath());
}

// Only asks for a path; the file is not created here.
std::optional<QFileInfo> getUserCreatedFolderItem(const QString& title, const QString& actionCaption,
                                                  const FileType* type, const QString& defaultName,
                                                  const QString& extension, QWidget* parent)
{
  QString ext = extension;
  // Types are compared by identity, so a copy of the Excel type would not match. The test of type
  // comes first because the accessor also returns nullptr before FileTypes::Initialize.
  if (ext.isEmpty() && type && type == FileTypes::ApplicationVndMsExcel())
    ext = QStringLiteral("xlsx");
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.title = title;
  request.prompt = QStringLiteral("Datei anlegen");
  request.acceptCaption = actionCaption;
  request.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  request.suggestedName = defaultName + u'.' + ext;
  // toString registers the type before dialogNameFilters looks its name up, and unregistered names
  // would be left out of the filters.
  if (type)
    request.nameFilters = FileType::dialogNameFilters(type->toString());
  request.parent = parent;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty())
    return std::nullopt;
  return QFileInfo(path);
}

// Looks at the name before any encoding. Only the whole names "." and ".." are refused, so "..a"
// passes.
bool isSafeRemoteName(const QString& name)
{
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  for (const QChar c : name)
    if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  return true;
}

// 16 hex digits are the first 8 bytes of the hash: bytes 01 to 08 with "Bild.png" give
// "0102030405060708-Bild.png".
QString remoteName(const QByteArray& contentHash, const QString& fileName)
{
  return QString::fromLatin1(contentHash.toHex().left(16)) + u'-' + fileName;
}

QByteArray uploadAddress(const SftpUploadSettings& settings, const QString& customerName, const QString& fileName)
{
  QByteArray url = "sftp://";
  // An IPv6 address needs brackets, else its colons could not be told from the one before the
  // port. A host that already has them is used as given.
  const bool bareIPv6 = settings.host.contains(u':') && !settings.host.startsWith(u'[');
  url += bareIPv6 ? '[' + settings.host.toUtf8() + ']' : settings.host.toUtf8();
  url += ':' + QByteArray::number(settings.port);
  url += QUrl::toPercentEncoding(settings.baseFolder, "/");
  url += QUrl::toPercentEncoding(customerName);
  url += kUploadFolder.toUtf8();
  url += QUrl::toPercentEncoding(fileName);
  return url;
}

// The base address is used as it stands, so it must bring its own "/" at the end. The rest has to
// follow the same layout as uploadAddress, or the link would not lead to the uploaded file.
QString publicAddress(const SftpUploadSettings& settings, const QString& customerName, const QString& fileName)
{
  return settings.publicBaseAddress + encodeComponent(customerName) + kUploadFolder + encodeComponent(fileName);
}

// Names and settings are checked before the file is opened, and an unusable one gives an "Error:"
// text. A file that cannot be opened or hashed raises IOException instead, so callers must handle
// both.
QString uploadAndGetURL(const QFileInfo& file, const SftpUploadSettings& settings, const QString& customerName)
{
  requireFile(file);
  const QString name = file.fileName();
  // libcurl decodes the path, so an encoded "/" or ".." would still leave the target folder.
  if (!isSafeRemoteName(name) || !isSafeRemoteName(customerName) ||
      !isSafeHost(settings.host.startsWith(u'[') ? settings.host.mid(1, settings.host.size() - 2) : settings.host))
    return uploadError(CURLE_URL_MALFORMAT);
  // Without a known-hosts file the server could not be told from an impostor.
  if (settings.knownHostsFile.isEmpty())
    return uploadError(CURLE_PEER_FAILED_VERIFICATION);
  // The address goes into mails that many read: only over https.
  if (!settings.publicBaseAddress.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    return uploadError(CURLE_URL_MALFORMAT);

  QFile in(file.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    throw IOException(QStringLiteral("Konnte das Dokument ") + displayName(file) + QStringLiteral(" nicht lesen."));
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Hashing leaves the stream at its end. Without the seek back to 0 the transfer would find
  // nothing left to read.
  if (!hash.addData(&in) || !in.seek(0))
    throw IOException(QStringLiteral("Konnte das Dokument ") + displayName(file) + QStringLiteral(" nicht lesen."));
  const QString remote = remoteName(hash.result(), name);

  // The transfer holds a plain pointer to in, which is declared earlier and so outlives it. All
  // options are set before Perform.
  UploadCURL transfer;
  transfer.stream = &in;
  transfer.setOptionInFileSize(in.size());
  transfer.setOptionURL(uploadAddress(settings, customerName, remote));
  transfer.setOptionUpload(true);
  transfer.setUserName(settings.userName);
  transfer.setPassword(settings.password);
  transfer.setKnownHostsFile(settings.knownHostsFile);
  transfer.setTimeouts(settings.connectTimeoutSeconds, settings.stalledTimeoutSeconds);
  if (settings.trace)
    transfer.setTrace(settings.trace);
  const int code = transfer.Perform();
  if (code != 0)
    return uploadError(code);
  // Built from the same remote name as the transfer address, so the link contains the hash prefix
  // too.
  return publicAddress(settings, customerName, remote);
}

}  // namespace FolderItemExtensions
