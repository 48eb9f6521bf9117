#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FileType;
class QFile;
class QWidget;
struct SftpUploadSettings;

// Helpers around files and folders. A file is a QFileInfo; an empty one (no path) stands for "no
// file" and is refused with NilObjectException where a file is required. Messages go through
// UIStuff.gMessage; on a worker thread they become debug-log lines.
namespace FolderItemExtensions {

// Creates (or replaces) the file for writing text. Asserts that it is not a folder.
std::unique_ptr<QFile> CreateTextFile_(const QFileInfo& file);

// A file that does not exist yet, named after the file-name friendly form of the name, in the
// folder; numbered Brief1.docx ... Brief199.docx when taken. Without a folder the file goes into
// a new private temporary folder. Nothing when the folder is not writable or every name is taken;
// the user is told why, or, given a reason, the reason gets the sentence instead (a worker's
// caller that tells it its own way).
std::optional<QFileInfo> getNewFolderitemInFolder(const std::optional<QFileInfo>& folder, const QString& name,
                                                  QString* reason = nullptr);

// Writes the bytes to a new file as getNewFolderitemInFolder names it. Nothing for empty data.
// Waits at most maxLockWait while the new file is locked.
std::optional<QFileInfo> getFolderItemForBlobString(const QByteArray& data, const QString& name, const FileType* type,
                                                    const std::optional<QFileInfo>& folder,
                                                    std::chrono::milliseconds maxLockWait = std::chrono::seconds(5));

// Waits while the file is locked, checking every 0.2 s, at most maxWait. True when it is free.
bool waitWhileLocked(const QFileInfo& file, std::chrono::milliseconds maxWait,
                     const std::function<bool(const QFileInfo&)>& isLocked = {});
// Locked the way Linux knows it: the immutable flag.
bool isLocked(const QFileInfo& file);

// The file's bytes as they are; "" after a failure that was shown.
QByteArray getBinaryString(const QFileInfo& file);

// Shows the file's folder in the file manager; nothing for a missing file.
void ShowInFinder(const QFileInfo& file);

// The file read as UTF-8 XML, whitespace-only text dropped. Raises IOException or XmlException.
QDomDocument AsXMLDocument(const QFileInfo& file);

// The visible files (or folders) of the folder whose names match one of the patterns ("*" as
// wildcard; no patterns: all), in name order.
QList<QFileInfo> Items(const QFileInfo& folder, bool folders, const QStringList& patterns);
QList<QFileInfo> Files(const QFileInfo& folder, const QStringList& patterns = {});

// Hidden by the file system (a leading dot on Linux), and with checkNames also when the folder's
// ".hidden" file lists the name.
bool IsHidden(const QFileInfo& item, bool checkNames);

QString NameOfFolderItemWithoutExtension(const QString& name);
QString ExtensionOfFolderItemName(const QString& name);

// Opens the file with the desktop's program for it (a spreadsheet program for .xlsx). False for a
// missing file or when nothing could be started.
bool OpenWithExcel(const QFileInfo& file);

// Asks the user for a new file with a save dialog that starts on the Desktop, prompts "Datei
// anlegen", is filtered by the type and suggests defaultName + "." + extension ("xlsx" for the
// Excel type when no extension is given). Nothing when the user cancelled.
std::optional<QFileInfo> getUserCreatedFolderItem(const QString& title, const QString& actionCaption,
                                                  const FileType* type, const QString& defaultName,
                                                  const QString& extension, QWidget* parent = nullptr);

// Whether the name can stand as one name in a remote folder: not empty, not "." or "..", no "/"
// and no control characters.
bool isSafeRemoteName(const QString& name);

// The name a file gets on the picture server: the start of its content's SHA-256 in hex, "-", its
// own name. Two different pictures of one name never overwrite each other, and the same picture
// uploaded again lands on itself.
QString remoteName(const QByteArray& contentHash, const QString& fileName);

// The sftp address (without any credentials) and the public address of an upload.
QByteArray uploadAddress(const SftpUploadSettings& settings, const QString& customerName, const QString& fileName);
QString publicAddress(const SftpUploadSettings& settings, const QString& customerName, const QString& fileName);

// Uploads the file below the customer's folder under its remoteName and returns its public
// address, or "Error:" followed by libcurl's code (3 when the public address is not https). Raises IOException when the
// file cannot be opened.
QString uploadAndGetURL(const QFileInfo& file, const SftpUploadSettings& settings, const QString& customerName);

}  // namespace FolderItemExtensions
