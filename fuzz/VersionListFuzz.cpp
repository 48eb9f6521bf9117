// The list of program versions of the self-update: any entry is read or refused with the
// updater's error, an entry written to JSON reads back the same, a valid entry's version has its
// number, and a download's file name never leads out of the folder it is saved in.
#include "FuzzSupport.h"

#include "update/UpdateInformation.h"
#include "update/UpdaterException.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Updater;

namespace {

void checkFileName(const std::shared_ptr<BinaryInformation>& binary)
{
  if (!binary)
    return;
  const QString name = binary->FileName();
  FUZZ_CHECK(name.isEmpty() || (name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
                                !name.contains(QChar(0))),
             "a download's file name stays in its folder");
}

void checkEntry(const QJsonObject& object)
{
  UpdateInformation entry(object);
  const QJsonObject written = entry.ToJSON();
  FUZZ_CHECK(UpdateInformation(written).ToJSON() == written, "an entry written to JSON reads back the same");
  for (const auto& binary : {entry.MacBinary, entry.WindowsBinary, entry.LinuxBinary})
    checkFileName(binary);
  const std::int64_t stage = entry.StageCode();
  FUZZ_CHECK(stage >= Development && stage <= Final, "a stage is one of the four");
  if (!entry.IsValid())
    return;
  try {
    entry.VersionAsDouble();
    if (!entry.MinimumRequiredVersion.isEmpty())
      VersionToDouble(entry.MinimumRequiredVersion);
  } catch (const UpdaterException&) {
    FUZZ_CHECK(!entry.MinimumRequiredVersion.isEmpty(), "a valid entry's version has its number");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  try {
    VersionToDouble(QString::fromUtf8(text));
  } catch (const UpdaterException&) {
  }
  const QJsonDocument document = QJsonDocument::fromJson(text);
  for (const QJsonValue& element : document.array()) {
    if (!element.isObject())
      continue;
    try {
      checkEntry(element.toObject());
    } catch (const UpdaterException&) {
    }
  }
  return 0;
}
