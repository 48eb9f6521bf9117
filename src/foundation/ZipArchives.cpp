/*
 * Reads entries of a ZIP archive into memory within bounds worked out beforehand. One call handles
 * one entry: it derives the allowed size, inflates in chunks and closes the entry. The caller
 * passes the same total from entry to entry, so earlier entries shrink what later ones may take.
 */
#include "foundation/ZipArchives.h"

#include "foundation/PluginLoader.h"

#include <QIODevice>

#include <algorithm>

namespace ZipArchives {

IF_ZipArchives& Get()
{
  // A function-local static: the plugin is loaded once, and a load that throws is tried again at
  // the next call.
  static IF_ZipArchives& archives = PluginLoader::Get<IF_ZipArchives>(
    QStringLiteral("zip"), QStringLiteral("das Lesen und Schreiben von ZIP-Archiven (Excel-Export, Updates)"));
  return archives;
}

namespace {
constexpr qint64 kRatioFreeBytes = 1 << 20;
constexpr qint64 kChunk = 1 << 16;
}  // namespace

EntryRead ReadCurrentEntry(IF_ZipReader& reader, const ZipEntryInfo& info, const Limits& limits, qint64& total,
                           QByteArray& data)
{
  data.clear();
  // The allowed size of this entry, as far as its compressed size tells.
  const qint64 compressed = std::max<qint64>(info.compressedSize, 0);
  // With maxRatio 100, 20000 compressed bytes allow at most 2000000, while 5000 would give 500000
  // and get the free mebibyte instead.
  qint64 allowed = std::min(limits.maxEntryBytes, limits.maxTotalBytes - total);
  if (compressed * limits.maxRatio > kRatioFreeBytes)
    allowed = std::min(allowed, std::max(kRatioFreeBytes, compressed * limits.maxRatio));
  else
    allowed = std::min(allowed, kRatioFreeBytes);
  if (info.uncompressedSize > allowed)
    return EntryRead::TooLarge;
  QIODevice* entry = reader.OpenCurrentEntry();
  if (!entry)
    return EntryRead::Failed;
  for (;;) {
    const qint64 before = data.size();
    // One byte beyond the allowed size is asked for, so an entry that fits exactly ends with a
    // read of 0 and a larger one shows itself.
    const qint64 wanted = std::min(kChunk, allowed + 1 - before);
    data.resize(before + wanted);
    const qint64 got = entry->read(data.data() + before, wanted);
    if (got < 0) {
      data.clear();
      reader.FinishEntry();
      return EntryRead::Failed;
    }
    data.resize(before + got);
    if (data.size() > allowed) {
      data.clear();
      reader.FinishEntry();
      return EntryRead::TooLarge;
    }
    if (got == 0)
      break;
  }
  if (!reader.FinishEntry()) {
    data.clear();
    return EntryRead::Failed;
  }
  // Only an entry read whole counts towards the total.
  total += data.size();
  return EntryRead::Read;
}

}  // namespace ZipArchives
