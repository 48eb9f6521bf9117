/*
 * Raises three glibc malloc limits for the whole process; setting them also switches off glibc's
 * own adjustment of the mmap threshold.
 */
#include "foundation/MemorySettings.h"

#include <malloc.h>

namespace MemorySettings {

void Apply()
{
  constexpr int kKeptFreeBytes = 128 << 20;
  constexpr int kMappedFromBytes = 32 << 20;
  mallopt(M_TOP_PAD, kKeptFreeBytes);
  mallopt(M_TRIM_THRESHOLD, kKeptFreeBytes);
  mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
}

}  // namespace MemorySettings
