/*
 * Writes and reads zip archives with QuaZip, one entry at a time. Each factory opens the archive
 * before handing out its Writer or Reader, so a caller gets either a usable object or null. Both
 * classes keep one current QuaZipFile and lend it out as a plain QIODevice; that pointer dies when
 * the entry is finished, another is opened or the object goes. A writer should be ended with
 * Close, because its destructor closes the archive without reporting errors.
 */
#include "ZipArchivesPlugin.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <optional>

namespace {

class Writer : public IF_ZipWriter
{
public:
  explicit Writer(std::unique_ptr<QuaZip> zip) : mZip(std::move(zip)) {}
  ~Writer() override
  {
    // The entry works on the archive through a raw pointer, so it must go before the archive is
    // closed. Member destruction would come too late, as close runs in this body.
    mEntry.reset();
    if (mZip->isOpen())
      mZip->close();
  }

  bool Open(bool utf8Names)
  {
    mZip->setUtf8Enabled(utf8Names);
    return mZip->open(QuaZip::mdCreate);
  }

  QIODevice* BeginEntry(const ZipEntryInfo& entry) override
  {
    // An entry left open is finished first. If that fails, no new entry starts and mError keeps
    // the reason.
    if (mEntry && !FinishEntry())
      return nullptr;
    std::optional<QuaZipNewInfo> info;
    if (entry.sourceFile.isEmpty()) {
      info.emplace(entry.name);
      if (entry.modified.isValid())
        info->dateTime = entry.modified;
    } else {
      // With a source file, QuaZip takes the time from that file and entry.modified is not used.
      info.emplace(entry.name, entry.sourceFile);
    }
    // Zero means "not given". Set after both branches, a given value also replaces attributes
    // taken from the source file.
    if (entry.externalAttributes != 0)
      info->externalAttr = entry.externalAttributes;
    mEntry = std::make_unique<QuaZipFile>(mZip.get());
    if (!mEntry->open(QIODevice::WriteOnly, *info, nullptr, 0, Z_DEFLATED, entry.compressionLevel)) {
      mError = mEntry->getZipError();
      mEntry.reset();
      return nullptr;
    }
    return mEntry.get();
  }

  bool FinishEntry() override
  {
    if (!mEntry)
      return false;
    mEntry->close();
    // Closing flushes the remaining compressed data and can itself fail, so the code is read after
    // close, but before reset destroys the object holding it.
    mError = mEntry->getZipError();
    mEntry.reset();
    return mError == ZIP_OK;
  }

  bool Close() override
  {
    // After a failed last entry the archive stays open here; the destructor closes it.
    if (mEntry && !FinishEntry())
      return false;
    mZip->close();
    mError = mZip->getZipError();
    return mError == ZIP_OK;
  }

  int ErrorCode() const override { return mError != ZIP_OK ? mError : mZip->getZipError(); }

private:
  std::unique_ptr<QuaZip> mZip;
  std::unique_ptr<QuaZipFile> mEntry;
  int mError = ZIP_OK;
};

class Reader : public IF_ZipReader
{
public:
  explicit Reader(const QString& path) : mZip(path) {}
  // The device belongs to the caller and stays open when the archive closes.
  explicit Reader(QIODevice* device) : mZip(device) { mZip.setAutoClose(false); }
  ~Reader() override
  {
    mEntry.reset();
    mZip.close();
  }

  bool Open() { return mZip.open(QuaZip::mdUnzip); }

  bool GoToFirstEntry() override
  {
    // An open entry reads at the archive's current position, so it is dropped before that position
    // moves.
    mEntry.reset();
    return mZip.goToFirstFile();
  }
  bool GoToNextEntry() override
  {
    mEntry.reset();
    return mZip.goToNextFile();
  }

  bool CurrentEntry(ZipEntryInfo& entry) override
  {
    QuaZipFileInfo64 info;
    // On failure the caller's entry is left untouched.
    if (!mZip.getCurrentFileInfo(&info))
      return false;
    entry.name = info.name;
    entry.modified = info.dateTime;
    entry.externalAttributes = info.externalAttr;
    entry.permissions = info.getPermissions();
    entry.symbolicLink = info.isSymbolicLink();
    entry.compressedSize = qint64(info.compressedSize);
    entry.uncompressedSize = qint64(info.uncompressedSize);
    return true;
  }

  QIODevice* OpenCurrentEntry() override
  {
    mEntry = std::make_unique<QuaZipFile>(&mZip);
    if (!mEntry->open(QIODevice::ReadOnly)) {
      mEntry.reset();
      return nullptr;
    }
    return mEntry.get();
  }

  bool FinishEntry() override
  {
    if (!mEntry)
      return false;
    mEntry->close();
    // Closing is also where a checksum mismatch shows up once all data has been read.
    const bool ok = mEntry->getZipError() == UNZ_OK;
    mEntry.reset();
    return ok;
  }

  int ErrorCode() const override { return mZip.getZipError(); }

private:
  QuaZip mZip;
  std::unique_ptr<QuaZipFile> mEntry;
};

}  // namespace

std::unique_ptr<IF_ZipWriter> ZipArchivesPlugin::CreateArchive(QIODevice* device, bool utf8Names)
{
  auto zip = std::make_unique<QuaZip>(device);
  // The caller owns the device and finishes it (a save file must not be closed, only committed).
  zip->setAutoClose(false);
  auto writer = std::make_unique<Writer>(std::move(zip));
  if (!writer->Open(utf8Names))
    return nullptr;
  return writer;
}

std::unique_ptr<IF_ZipWriter> ZipArchivesPlugin::CreateArchive(const QString& path, bool utf8Names)
{
  // Given a path, QuaZip opens and closes the file itself, so auto-close keeps its default.
  auto writer = std::make_unique<Writer>(std::make_unique<QuaZip>(path));
  if (!writer->Open(utf8Names))
    return nullptr;
  return writer;
}

std::unique_ptr<IF_ZipReader> ZipArchivesPlugin::OpenArchive(const QString& path)
{
  auto reader = std::make_unique<Reader>(path);
  if (!reader->Open())
    return nullptr;
  return reader;
}

std::unique_ptr<IF_ZipReader> ZipArchivesPlugin::OpenArchive(QIODevice* device)
{
  auto reader = std::make_unique<Reader>(device);
  if (!reader->Open())
    return nullptr;
  return reader;
}
