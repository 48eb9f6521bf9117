/*
 * Moves records to and from JSON by walking the descriptors of Fields(), and runs a record's own
 * validity test. The flags are tested before an accessor is called, so a computed field may leave
 * its setter empty.
 */
#include "update/Information.h"

namespace Updater {

bool Information::IsValid()
{
  QString reason;
  const bool invalid = IsInvalid(reason);
  mInvalidReason = reason;
  return !invalid;
}

QJsonObject Information::ToJSON() const
{
  QJsonObject out;
  for (const FieldDescriptor& field : Fields()) {
    if (!field.has(FieldDescriptor::Readable | FieldDescriptor::Writable | FieldDescriptor::Public))
      continue;
    const QVariant value = field.get(*this);
    if (field.type == QMetaType::QObjectStar) {
      // A null nested pointer leaves its member out of the output.
      if (const auto* nested = value.value<const Information*>())
        out.insert(field.name, nested->ToJSON());
      continue;
    }
    out.insert(field.name, QJsonValue::fromVariant(value));
  }
  return out;
}

void JSONToProperties(const QJsonObject& data, Information& target)
{
  for (const FieldDescriptor& field : target.Fields()) {
    if (!field.has(FieldDescriptor::Writable) || !data.contains(field.name))
      continue;
    const QJsonValue value = data.value(field.name);
    if (value.isObject() || value.isArray() || field.type == QMetaType::QObjectStar)
      continue;
    QVariant converted = value.toVariant();
    // A value that cannot be converted resets the field to its type's default instead of keeping
    // the old one: the text "abc" for an integer field stores 0.
    if (!converted.convert(QMetaType(field.type)))
      converted = QVariant(QMetaType(field.type));
    field.set(target, converted);
  }
}

}  // namespace Updater
