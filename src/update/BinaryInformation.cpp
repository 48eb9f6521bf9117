/*
 * Turns one platform's entry of the update document into a record, checks it, and compares a
 * downloaded file with it. The constructor hands the JSON to JSONToProperties, which writes the
 * members through the descriptors of Fields(). FileName() derives the local name from URL, and
 * IsInvalid() relies on it, so an address without a usable name makes the record invalid.
 */
#include "update/BinaryInformation.h"

#include "update/UpdaterFiles.h"
#include "update/UpdaterLocale.h"

#include <QUrl>

namespace Updater {

namespace {

// The accessors downcast with static_cast and check nothing, so a descriptor made here must be
// used with a BinaryInformation and no other Information.
FieldDescriptor textField(const char* name, QString BinaryInformation::*member)
{
  return {QString::fromLatin1(name), QMetaType::QString,
          FieldDescriptor::Stored | FieldDescriptor::Readable | FieldDescriptor::Writable | FieldDescriptor::Public,
          [member](const Information& r) { return QVariant(static_cast<const BinaryInformation&>(r).*member); },
          [member](Information& r, const QVariant& v) { static_cast<BinaryInformation&>(r).*member = v.toString(); }};
}

}  // namespace

BinaryInformation::BinaryInformation(bool requiresExecutableName, const QJsonObject& data)
  : BinaryInformation(requiresExecutableName)
{
  // Fields() is virtual, but inside this constructor's body the call already reaches this class's
  // list.
  JSONToProperties(data, *this);
}

const QList<FieldDescriptor>& BinaryInformation::Fields() const
{
  // FileName is computed, so its setter is empty; lacking Writable, it is skipped by
  // JSONToProperties before the setter would be called.
  static const QList<FieldDescriptor> fields = {
    textField("URL", &BinaryInformation::URL),
    textField("Hash", &BinaryInformation::Hash),
    textField("SHA256", &BinaryInformation::SHA256),
    textField("ExecutableName", &BinaryInformation::ExecutableName),
    {QStringLiteral("IsExecutableNameRequired"), QMetaType::Bool,
     FieldDescriptor::Stored | FieldDescriptor::Readable | FieldDescriptor::Writable,
     [](const Information& r) { return QVariant(static_cast<const BinaryInformation&>(r).IsExecutableNameRequired); },
     [](Information& r, const QVariant& v) {
       static_cast<BinaryInformation&>(r).IsExecutableNameRequired = v.toBool();
     }},
    {QStringLiteral("FileName"),
     QMetaType::QString,
     FieldDescriptor::Readable | FieldDescriptor::Public,
     [](const Information& r) { return QVariant(static_cast<const BinaryInformation&>(r).FileName()); },
     {}},
  };
  return fields;
}

QString BinaryInformation::FileName() const
{
  if (URL.isEmpty())
    return QString();
  const QString decoded = QUrl::fromPercentEncoding(URL.mid(URL.lastIndexOf(u'/') + 1).toUtf8());
  // The second cut is for slashes that appear through decoding: a last part of "a%2Fb.zip" becomes
  // "a/b.zip" and then "b.zip".
  const QString name = decoded.mid(decoded.lastIndexOf(u'/') + 1);
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
    return QString();
  return name;
}

bool BinaryInformation::Matches(const QString& filePath) const
{
  // A SHA256 of blanks counts as absent, so the comparison falls back to Hash.
  const bool strong = !SHA256.trimmed().isEmpty();
  const QString expected = strong ? SHA256 : Hash;
  const QString actual = strong ? SHA256OfFile(filePath) : HashOfFile(filePath);
  return !expected.isEmpty() && !actual.isEmpty() && expected.compare(actual, Qt::CaseInsensitive) == 0;
}

QJsonObject BinaryInformation::ToJSON() const
{
  QJsonObject out{{QStringLiteral("Hash"), Hash}, {QStringLiteral("URL"), URL}};
  if (!SHA256.isEmpty())
    out.insert(QStringLiteral("SHA256"), SHA256);
  if (!ExecutableName.isEmpty())
    out.insert(QStringLiteral("ExecutableName"), ExecutableName);
  return out;
}

bool BinaryInformation::IsInvalid(QString& reason)
{
  // The return value is read from reason, so it must come in empty, as IsValid() passes it; the
  // first failing test names the field.
  if (Hash.trimmed().isEmpty())
    reason = UpdaterLocale::kMissingReason() + QStringLiteral(" Hash");
  else if (URL.trimmed().isEmpty() || FileName().isEmpty())
    reason = UpdaterLocale::kMissingReason() + QStringLiteral(" URL");
  else if (IsExecutableNameRequired && ExecutableName.trimmed().isEmpty())
    reason = UpdaterLocale::kMissingReason() + QStringLiteral(" Executable Name");
  return !reason.isEmpty();
}

}  // namespace Updater
