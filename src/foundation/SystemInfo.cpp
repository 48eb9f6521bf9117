/*
 * Supplies the fallback SystemInfo, whose version value is a fixed constant and never empty.
 */
#include "foundation/SystemInfo.h"

namespace {
class PlatformSystemInfo : public SystemInfo
{
public:
  std::optional<int> versionValue() const override { return kPlatformVersion; }
};
}  // namespace

std::shared_ptr<SystemInfo> SystemInfo::fallback() { return std::make_shared<PlatformSystemInfo>(); }
