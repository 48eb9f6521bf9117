#include "update/UpdateInformation.h"

#include "update/HTTPSSocket.h"
#include "update/UpdaterException.h"
#include "update/UpdaterLocale.h"
#include "update/UpdaterVersions.h"

#include <QRegularExpression>

namespace Updater {

namespace {

constexpr int kFetchSeconds = 5;
constexpr int kMostRedirects = 5;
constexpr int kAllFlags =
  FieldDescriptor::Stored | FieldDescriptor::Readable | FieldDescriptor::Writable | FieldDescriptor::Public;

UpdateInformation& entry(Information& r) { return static_cast<UpdateInformation&>(r); }
const UpdateInformation& entry(const Information& r) { return static_cast<const UpdateInformation&>(r); }

FieldDescriptor textField(const char* name, QString UpdateInformation::*member)
{
  return {QString::fromLatin1(name), QMetaType::QString, kAllFlags,
          [member](const Information& r) { return QVariant(entry(r).*member); },
          [member](Information& r, const QVariant& v) { entry(r).*member = v.toString(); }};
}

FieldDescriptor boolField(const char* name, bool UpdateInformation::*member)
{
  return {QString::fromLatin1(name), QMetaType::Bool, kAllFlags,
          [member](const Information& r) { return QVariant(entry(r).*member); },
          [member](Information& r, const QVariant& v) { entry(r).*member = v.toBool(); }};
}

FieldDescriptor binaryField(const char* name, std::shared_ptr<BinaryInformation> UpdateInformation::*member)
{
  return {QString::fromLatin1(name),
          QMetaType::QObjectStar,
          kAllFlags,
          [member](const Information& r) {
            return QVariant::fromValue(static_cast<const Information*>((entry(r).*member).get()));
          },
          {}};
}

std::shared_ptr<BinaryInformation> binaryFrom(const QJsonObject& data, const char* member, bool requiresName)
{
  const QJsonValue value = data.value(QLatin1String(member));
  if (!value.isObject())
    throw UpdaterException(QStringLiteral("\"") + QLatin1String(member) + QStringLiteral("\" is not an object."),
                           QStringLiteral("Updater.UpdateInformation.Constructor"));
  return std::make_shared<BinaryInformation>(requiresName, value.toObject());
}

}  // namespace

UpdateInformation::UpdateInformation(const QJsonObject& data)
{
  JSONToProperties(data, *this);
  if (data.contains(QLatin1String("MacBinary")))
    MacBinary = binaryFrom(data, "MacBinary", false);
  if (data.contains(QLatin1String("WindowsBinary")))
    WindowsBinary = binaryFrom(data, "WindowsBinary", true);
  if (data.contains(QLatin1String("WindowsBinary64bit")))
    WindowsBinary = binaryFrom(data, "WindowsBinary64bit", true);
  if (data.contains(QLatin1String("LinuxBinary")))
    LinuxBinary = binaryFrom(data, "LinuxBinary", true);
}

const QList<FieldDescriptor>& UpdateInformation::Fields() const
{
  static const QList<FieldDescriptor> fields = {
    textField("AppName", &UpdateInformation::AppName),
    textField("Version", &UpdateInformation::Version),
    textField("MinimumRequiredVersion", &UpdateInformation::MinimumRequiredVersion),
    textField("ReleaseNotes", &UpdateInformation::ReleaseNotes),
    boolField("RequiresPayment", &UpdateInformation::RequiresPayment),
    textField("ImageURL", &UpdateInformation::ImageURL),
    boolField("UseTransparency", &UpdateInformation::UseTransparency),
    binaryField("MacBinary", &UpdateInformation::MacBinary),
    binaryField("WindowsBinary", &UpdateInformation::WindowsBinary),
    binaryField("LinuxBinary", &UpdateInformation::LinuxBinary),
    {QStringLiteral("Image"),
     QMetaType::QByteArray,
     FieldDescriptor::Readable | FieldDescriptor::Public,
     [](const Information& r) { return QVariant(const_cast<UpdateInformation&>(entry(r)).Image()); },
     {}},
    {QStringLiteral("StageCode"),
     QMetaType::LongLong,
     FieldDescriptor::Readable | FieldDescriptor::Public,
     [](const Information& r) { return QVariant(qint64(entry(r).StageCode())); },
     {}},
    {QStringLiteral("VersionAsDouble"),
     QMetaType::Double,
     FieldDescriptor::Readable | FieldDescriptor::Public,
     [](const Information& r) { return QVariant(entry(r).VersionAsDouble()); },
     {}},
  };
  return fields;
}

QByteArray UpdateInformation::Image()
{
  if (!mImage.isEmpty())
    return mImage;
  const QString address = ImageURL.trimmed();
  if (address.isEmpty())
    return QByteArray();
  HTTPSSocket socket;
  const QString final = socket.getRedirectAddress(address, kFetchSeconds, kMostRedirects);
  const QByteArray body = socket.get(final, kFetchSeconds);
  if (socket.HTTPStatusCode() == 200)
    mImage = body;
  return mImage;
}

std::int64_t UpdateInformation::StageCode() const
{
  static const QRegularExpression stage(QStringLiteral("[dab]"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = stage.match(Version);
  if (!m.hasMatch())
    return Final;
  const QChar letter = m.captured(0).at(0).toLower();
  return letter == u'd' ? Development : letter == u'a' ? Alpha : Beta;
}

double UpdateInformation::VersionAsDouble() const { return VersionToDouble(Version); }

QJsonObject UpdateInformation::ToJSON() const
{
  QJsonObject out;
  for (const FieldDescriptor& field : Fields())
    if (field.has(kAllFlags) && field.type != QMetaType::QObjectStar)
      out.insert(field.name, QJsonValue::fromVariant(field.get(*this)));
  if (MacBinary)
    out.insert(QStringLiteral("MacBinary"), MacBinary->ToJSON());
  if (WindowsBinary)
    out.insert(QStringLiteral("WindowsBinary"), WindowsBinary->ToJSON());
  if (LinuxBinary)
    out.insert(QStringLiteral("LinuxBinary"), LinuxBinary->ToJSON());
  return out;
}

const FieldDescriptor& UpdateInformation::fieldNamed(const QString& name) const
{
  for (const FieldDescriptor& field : Fields())
    if (field.name.compare(name, Qt::CaseInsensitive) == 0)
      return field;
  throw UpdaterException(QStringLiteral("No field named ") + name, QStringLiteral("Updater.UpdateInformation"));
}

QVariant UpdateInformation::getByName(const QString& name) { return fieldNamed(name).get(*this); }

void UpdateInformation::SetByName(const QString& name, const QVariant& value)
{
  const FieldDescriptor& field = fieldNamed(name);
  if (!field.set)
    throw UpdaterException(QStringLiteral("The field ") + field.name + QStringLiteral(" cannot be set."),
                           QStringLiteral("Updater.UpdateInformation.SetByName"));
  if (field.type == QMetaType::Bool && value.typeId() == QMetaType::QString &&
      value.toString().compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
    field.set(*this, true);
    return;
  }
  field.set(*this, value);
}

bool UpdateInformation::IsInvalid(QString& reason)
{
  static const QRegularExpression form(
    QStringLiteral("(?mi-Us)\\A\\d+(\\.\\d+){0,2}(?:[dab]\\d+|\\x20\\(\\d+\\))?\\z"));
  if (!form.match(Version).hasMatch()) {
    reason = UpdaterLocale::kVersionMustBeInFormReason() +
             QStringLiteral(": 1, 1.2, 1.2.3, 1.2d4, 1.2a4, 1.2b4, 1.2.4b4, 1.3.4 (232), etc.");
    return true;
  }
  if (AppName.trimmed().isEmpty()) {
    reason = UpdaterLocale::kMissingAppNameReason();
    return true;
  }
  const std::pair<const char*, BinaryInformation*> binaries[] = {
    {"Mac ", MacBinary.get()}, {"Windows ", WindowsBinary.get()}, {"Linux ", LinuxBinary.get()}};
  for (const auto& [platform, binary] : binaries) {
    if (binary && !binary->IsValid()) {
      reason = QLatin1String(platform) + UpdaterLocale::kBinaryInfoInvalidReason() + QStringLiteral(": ") +
               binary->InvalidReason();
      return true;
    }
  }
  return false;
}

}  // namespace Updater
