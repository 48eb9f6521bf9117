#pragma once

#include <QDateTime>
#include <QFileDevice>
#include <QObject>
#include <QString>

#include <memory>

class QIODevice;

// Reading and writing zip archives (.xlsx workbooks, update archives). The library that does it
// lives in the plugin "zip" (foundation/ZipArchives gets it); this is all the program sees of it.

// One entry of an archive.
struct ZipEntryInfo
{
  // The path inside the archive; a folder's ends in "/".
  QString name;
  // Writing: the entry's time, permissions and kind are taken from this file when given, else
  // the time is `modified`.
  QString sourceFile;
  QDateTime modified;
  // Writing: when not 0, the entry's external attributes (a Unix mode shifted 16 to the left).
  quint32 externalAttributes = 0;
  // Writing: 0-9, or -1 for the library's default.
  int compressionLevel = -1;
  // Reading: as the archive holds them.
  QFileDevice::Permissions permissions;
  bool symbolicLink = false;
  // Reading: the sizes the archive states, which a made-up archive may state wrongly.
  qint64 compressedSize = 0;
  qint64 uncompressedSize = 0;
};

// An archive being written. One entry at a time: BeginEntry, write to the device it gives,
// FinishEntry; Close completes the archive. Destroyed without Close, the archive is unusable.
class IF_ZipWriter
{
public:
  virtual ~IF_ZipWriter() = default;
  // The entry's device, open for writing until FinishEntry; nullptr when it cannot be started.
  virtual QIODevice* BeginEntry(const ZipEntryInfo& entry) = 0;
  // False when the entry's data could not be written.
  virtual bool FinishEntry() = 0;
  virtual bool Close() = 0;
  // The library's code of the last failure, 0 for none.
  virtual int ErrorCode() const = 0;
};

// An archive being read, entry by entry.
class IF_ZipReader
{
public:
  virtual ~IF_ZipReader() = default;
  // False when there is no such entry (at the end, or on a failure: see ErrorCode).
  virtual bool GoToFirstEntry() = 0;
  virtual bool GoToNextEntry() = 0;
  // The current entry's name, permissions and kind; false when they cannot be read.
  virtual bool CurrentEntry(ZipEntryInfo& entry) = 0;
  // The current entry's data, open for reading until FinishEntry; nullptr when it cannot be opened.
  virtual QIODevice* OpenCurrentEntry() = 0;
  // False when the data read did not match the archive's checksum.
  virtual bool FinishEntry() = 0;
  virtual int ErrorCode() const = 0;
};

// The plugin's root object.
class IF_ZipArchives
{
public:
  virtual ~IF_ZipArchives() = default;
  // A new archive in a device open for writing and seekable; the device stays open afterwards
  // (the caller commits or closes it). utf8Names: names beyond ASCII are marked as UTF-8.
  virtual std::unique_ptr<IF_ZipWriter> CreateArchive(QIODevice* device, bool utf8Names) = 0;
  // A new archive at the path, replacing what is there. Null when it cannot be created.
  virtual std::unique_ptr<IF_ZipWriter> CreateArchive(const QString& path, bool utf8Names) = 0;
  // Null when the file is no readable archive.
  virtual std::unique_ptr<IF_ZipReader> OpenArchive(const QString& path) = 0;
  // The same for an archive in a device open for reading and seekable (bytes in a QBuffer); the
  // device must outlive the reader and stays open.
  virtual std::unique_ptr<IF_ZipReader> OpenArchive(QIODevice* device) = 0;
};

#define IF_ZipArchives_iid "de.relavo.IF_ZipArchives/1"
Q_DECLARE_INTERFACE(IF_ZipArchives, IF_ZipArchives_iid)
