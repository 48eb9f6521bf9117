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

  static std::shared_ptr<SystemInfo> fallback();
};
