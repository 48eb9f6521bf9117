#pragma once

#include "foundation/IF_ZipArchives.h"

#include <QByteArray>

namespace ZipArchives {
// The plugin's archives, loaded on the first call; raises PluginLoader::PluginMissingException.
IF_ZipArchives& Get();

// What the entries of an archive from outside may unpack to, so that a small file cannot fill
// the memory: each entry at most maxEntryBytes, all together at most maxTotalBytes, and an entry
// larger than a mebibyte at most maxRatio times its compressed size.
struct Limits
{
  qint64 maxEntryBytes = 0;
  qint64 maxTotalBytes = 0;
  qint64 maxRatio = 0;
};

enum class EntryRead { Read, TooLarge, Failed };

// Reads the reader's current entry (described by info) whole into data. What is inflated is
// counted as it comes, since the stated sizes may lie; total holds what the entries before took
// and grows by this one's size. TooLarge as soon as a bound is passed; Failed when the entry
// cannot be read or its checksum does not match.
EntryRead ReadCurrentEntry(IF_ZipReader& reader, const ZipEntryInfo& info, const Limits& limits, qint64& total,
                           QByteArray& data);
}  // namespace ZipArchives
