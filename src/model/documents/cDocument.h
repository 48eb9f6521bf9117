#pragma once

#include "model/cModel.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <optional>

class FileType;
class QObject;

// One file kept in the database (table documents): its name, the name of its file type, its
// bytes as Base64 text and its length. Clippings keep their attachment here, the contact history
// its stored raw e-mails ("storedEmail.eml").
//
// Stored form of data: standard Base64 with padding in lines of 76 characters joined by a single
// line feed, no line feed after the last line, NULL for an empty file. Readers skip line feeds
// and carriage returns, so values written with other line breaks read back unchanged.
//
// The content lives in the row and in at most one local file, written into a new private
// temporary folder (mode 0700) under the document's name made safe for a file name, without the
// exec bit. Local files are not deleted by this class.
class cDocument : public cModel
{
public:
  static const QString& kTableName();
  // What the server stores of one document (sql/10_clippings_documents.sql).
  static constexpr qint64 kMaxBytes = 20 * 1024 * 1024;

  // A new document for an existing file; no right is asked here (the save asks it), and the id
  // is drawn when first needed.
  static std::shared_ptr<cDocument> NewFromFile(const QFileInfo& file);
  // A new document of the bytes: asks the create right (cUserPermissionViolationException),
  // writes them to a new file (into the folder, else a private temporary one).
  // RuntimeException when no file could be written (empty content included).
  static std::shared_ptr<cDocument> NewFromContent(const QByteArray& content, const FileType* fileType,
                                                   const std::optional<QFileInfo>& folder = std::nullopt);
  // The stored document; cRecordNotFoundException when there is none.
  static std::shared_ptr<cDocument> NewInstance(const cID& id);

  // --- the stored form
  // Base64 in lines of 76 characters joined by line feeds; empty for no bytes.
  static QByteArray EncodeData(const QByteArray& bytes);
  // The bytes of a stored value, line breaks skipped.
  static QByteArray DecodeData(const QByteArray& text);

  // --- file types
  // The file type a stored type name stands for (letter case ignored): "application/pdf" is Pdf,
  // an empty name SpecialAny, a name no rule knows none.
  static const FileType* getFileTypeForFileTypeName(const QString& name);
  // The part of the name after its last dot; empty without a dot.
  static QString getExtensionForName(const QString& name);

  // --- data
  QString Name() const { return Bezeichnung(false); }
  void setName(const QString& name) { setBezeichnung(name); }
  const FileType* getFileType() const { return mFileType; }
  void setFileType(const FileType* type) { mFileType = type; }
  QString Extension() const { return mExtension; }
  qint64 Size() const { return mSize; }
  // "512 bytes", "1,5 Kb" and so on.
  QString getSizeString() const;
  // The freedesktop icon name of the document's kind (from its file, its name's extension or
  // its file type, without touching the disk for the latter two); kept once found.
  QString getIconName();

  // --- the local file
  std::optional<QFileInfo> FolderItem() const { return mFolderItem; }
  // The local file of the content: the one held when it lies in the folder (or no folder is
  // asked for), else a new one written from the content, fetched from the row when it is empty.
  // None when there is nothing to write or the file could not be made (the user was told).
  std::optional<QFileInfo> getFolderItem(const QByteArray& content = QByteArray(),
                                         const std::optional<QFileInfo>& folder = std::nullopt);
  // Writes the bytes to a new file named after the document; it becomes the held file.
  std::optional<QFileInfo> BuildFolderItem(const QByteArray& content, const std::optional<QFileInfo>& folder);
  // Opens the file with the desktop's program for it (DesktopLauncher). A program, script or
  // desktop entry is opened only when the user confirms. False when nothing was opened.
  bool DisplayFolderItem();
  // Whether opening the file could run code: desktop entries, scripts, executables.
  static bool IsExecutableContent(const QFileInfo& file);
  // Titles the window (its windowTitle): "Neue Vorlage" for a new document, else its name.
  void SetWindowTitle(QObject& window) const;

protected:
  std::optional<cTable> evGetTable() const override;
  QString evGetDetailViewName() const override { return kTableName(); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Dokument"); }
  int evGetGender() const override { return 3; }

private:
  void TakeFile(const QFileInfo& file);

  QString mIconName;
  std::optional<QFileInfo> mFolderItem;
  const FileType* mFileType = nullptr;
  QString mType = QStringLiteral("unbekannt");
  qint64 mSize = 0;
  QString mExtension;
};
