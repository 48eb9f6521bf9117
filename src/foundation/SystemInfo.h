#pragma once

#include "foundation/InstalledService.h"

#include <memory>
#include <optional>

// What the program asks the operating system about itself. Version values hold one digit in
// each group of four bits (10.6.8 reads 0x1068). Tests install their own answers.
class SystemInfo : public InstalledService<SystemInfo>
{
public:
  // What this platform answers: a current system that composes its windows itself.
  static constexpr int kPlatformVersion = 0x1000;

  virtual ~SystemInfo() = default;

  // The system's version value; none when the system does not answer.
  virtual std::optional<int> versionValue() const = 0;
  // The system's major and minor version; none when the system does not answer. This platform
  // answers as a current system, newer than every version the program asks about.
  virtual std::optional<int> majorVersion() const { return kPlatformMajorVersion; }
  virtual std::optional<int> minorVersion() const { return kPlatformMinorVersion; }

  static constexpr int kPlatformMajorVersion = 10;
  static constexpr int kPlatformMinorVersion = 15;

  static std::shared_ptr<SystemInfo> fallback();
};
