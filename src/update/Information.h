#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace Updater {

class Information;

// One field of a record of the update document, as the JSON reader and writer and the access by
// name see it.
struct FieldDescriptor
{
  enum Flags { Stored = 1, Readable = 2, Writable = 4, Public = 8 };
  QString name;
  QMetaType::Type type = QMetaType::QString;  // QMetaType::QObjectStar stands for a nested record
  int flags = Stored | Readable | Writable | Public;
  std::function<QVariant(const Information&)> get;
  std::function<void(Information&, const QVariant&)> set;

  bool has(int flag) const { return (flags & flag) == flag; }
};

// The base of the records of the update document: a validity test with a reason, and a JSON
// writer that goes through the record's field descriptors.
class Information
{
public:
  virtual ~Information() = default;

  // Runs the record's own test and keeps its reason (empty for a valid record).
  bool IsValid();
  QString InvalidReason() const { return mInvalidReason; }
  // Every readable, writable, public field; nested records through their own writer.
  virtual QJsonObject ToJSON() const;
  virtual const QList<FieldDescriptor>& Fields() const = 0;

protected:
  Information() = default;
  // True when the record is invalid, with the reason.
  virtual bool IsInvalid(QString& reason)
  {
    Q_UNUSED(reason);
    return false;
  }

private:
  QString mInvalidReason;
};

// Fills the target's writable fields from the members of the same name; objects and arrays are
// left to the caller, unknown members ignored.
void JSONToProperties(const QJsonObject& data, Information& target);

}  // namespace Updater
