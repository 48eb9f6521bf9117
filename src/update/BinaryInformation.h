#pragma once

#include "update/Information.h"

namespace Updater {

// One platform's download of a version: the archive's address and digests and the executable's
// name inside it.
class BinaryInformation : public Information
{
public:
  explicit BinaryInformation(bool requiresExecutableName) : IsExecutableNameRequired(requiresExecutableName) {}
  BinaryInformation(bool requiresExecutableName, const QJsonObject& data);

  QString URL;
  // MD5 of the archive (hexadecimal); SHA256, when the document gives it, is checked instead.
  QString Hash;
  QString SHA256;
  QString ExecutableName;
  bool IsExecutableNameRequired = false;

  // The archive's file name: the address's last part, decoded, reduced to a base name; empty for
  // a name that could lead elsewhere ("", ".", "..", a "/" or NUL inside).
  QString FileName() const;
  // Whether the file is the archive: its SHA-256 when the document gives one, else its MD5,
  // letter case ignored. An empty expected or computed digest never matches.
  bool Matches(const QString& filePath) const;

  QJsonObject ToJSON() const override;
  const QList<FieldDescriptor>& Fields() const override;

protected:
  bool IsInvalid(QString& reason) override;
};

}  // namespace Updater
