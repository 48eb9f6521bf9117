#pragma once

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class cModel;

// One property of a record class, as model-bound controls, selections and exports reach it by
// name. A stored property keeps its value in the record's value store; a computed one is read
// (and maybe written) through functions of the class.
class cModelProperty
{
public:
  // Column: read from rows and written by INSERT and UPDATE. ReadOnlyColumn: read from rows
  // (a view's joined column), never written. Computed: neither; answered by functions.
  enum class Access { Column, ReadOnlyColumn, Computed };
  using Getter = std::function<QVariant(const cModel&)>;
  using Setter = std::function<void(cModel&, const QVariant&)>;

  const QString& Name() const { return mName; }
  QMetaType Type() const { return mType; }
  Access access() const { return mAccess; }
  bool IsStored() const { return mSlot >= 0; }
  bool IsWritten() const { return mAccess == Access::Column; }
  bool IsReadOnly() const { return mAccess == Access::Computed && !mSetter; }
  int Slot() const { return mSlot; }

  QVariant Value(const cModel& record) const;
  // Sets the value converted to the property's type. False, and nothing changed, when the value
  // cannot be converted or the property cannot be written.
  bool SetValue(cModel& record, const QVariant& value) const;

  // Converts in place: no value or an empty text give the type's null value; false when the
  // value does not convert.
  static bool Convert(QVariant& value, QMetaType type);

private:
  friend class cModelProperties;
  QString mName;
  QMetaType mType;
  Access mAccess = Access::Column;
  int mSlot = -1;
  Getter mGetter;
  Setter mSetter;
};

// The property table of a record class: its base class's properties first (keeping their
// slots), then its own, in declaration order. Names are unique within the table and are found
// without regard to letter case. A class builds its table once:
//
//   static const cModelProperties properties =
//     cModelProperties(cContactPartner::Properties()).Text("vorname").Date("birthdate");
class cModelProperties
{
public:
  cModelProperties() = default;

  cModelProperties& Text(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& Integer(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& Double(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& Boolean(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& Date(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& DateTime(const QString& name, cModelProperty::Access access = cModelProperty::Access::Column);
  cModelProperties& Stored(const QString& name, QMetaType type, cModelProperty::Access access);
  // A property answered by the class; without a setter it is read-only.
  cModelProperties& Computed(const QString& name, QMetaType type, cModelProperty::Getter getter,
                             cModelProperty::Setter setter = {});

  // None when the class has no property of that name.
  const cModelProperty* Find(const QString& name) const;
  const std::vector<cModelProperty>& All() const { return mProperties; }
  int StoredCount() const { return mStoredCount; }
  // The types of the stored properties by slot (a record's value store is laid out from them).
  const std::vector<QMetaType>& StoredTypes() const { return mStoredTypes; }

private:
  static cModelProperty make(const QString& name, QMetaType type, cModelProperty::Access access);
  cModelProperties& add(cModelProperty property);

  std::vector<cModelProperty> mProperties;
  QHash<QString, int> mByName;
  QHash<QString, int> mByFoldedName;
  int mStoredCount = 0;
  std::vector<QMetaType> mStoredTypes;
};
