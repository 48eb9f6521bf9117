#pragma once

#include "update/BinaryInformation.h"
#include "update/UpdaterVersions.h"

#include <QByteArray>

#include <memory>

namespace Updater {

// One version that the update document offers.
class UpdateInformation : public Information
{
public:
  UpdateInformation() = default;
  // An element of the document's array; raises UpdaterException for a binary member that is not
  // an object. The entry is not validated here.
  explicit UpdateInformation(const QJsonObject& data);

  QString AppName;
  QString Version;
  QString MinimumRequiredVersion;
  QString ReleaseNotes;  // HTML
  bool RequiresPayment = false;
  QString ImageURL;
  bool UseTransparency = true;
  std::shared_ptr<BinaryInformation> MacBinary;
  std::shared_ptr<BinaryInformation> WindowsBinary;
  std::shared_ptr<BinaryInformation> LinuxBinary;

  // The bytes of the version's picture, fetched on first use and kept once they came; empty
  // without a picture address or when the fetch fails (the next read tries again).
  QByteArray Image();
  // The download for this platform (Linux), none when the entry has none.
  std::shared_ptr<BinaryInformation> PlatformBinary() const { return LinuxBinary; }
  // 0 development, 1 alpha, 2 beta, 3 final: the first of d, a, b in the version text.
  std::int64_t StageCode() const;
  double VersionAsDouble() const;

  QJsonObject ToJSON() const override;
  const QList<FieldDescriptor>& Fields() const override;

  // Fields by name, letter case ignored; raises UpdaterException for a name that is no field.
  QVariant getByName(const QString& name);
  // "yes" (any case) becomes true for a Boolean field; other values are converted as they are.
  void SetByName(const QString& name, const QVariant& value);

protected:
  bool IsInvalid(QString& reason) override;

private:
  const FieldDescriptor& fieldNamed(const QString& name) const;

  QByteArray mImage;
};

}  // namespace Updater
