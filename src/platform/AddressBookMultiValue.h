#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <vector>

// A labelled list of values of one address-book property (phones, e-mail addresses, postal
// addresses as dictionaries, web addresses, messaging accounts), numbered from 0 in the order
// they were added. Labels compare without regard to letter case; a label carried by several
// entries answers its first entry.
class AddressBookMultiValue
{
public:
  struct Entry
  {
    QString label;
    QVariant value;
  };

  int Count() const { return int(mEntries.size()); }
  QVariant valueAtIndex(quint32 index) const;
  QString labelAtIndex(quint32 index) const;
  // Nothing (a null QVariant) when no entry carries the label.
  QVariant valueForLabel(const QString& label) const;
  // Appends the value and answers its identifier (its index as text).
  QString addValue(const QVariant& value, const QString& label);

  const std::vector<Entry>& Entries() const { return mEntries; }
  bool operator==(const AddressBookMultiValue& other) const;

  // The value as a multi-value; raises IllegalCastException for a value of another kind, as
  // every caller takes a property for a multi-value without testing it first.
  static AddressBookMultiValue From(const QVariant& value);
  static bool Holds(const QVariant& value);
  QVariant toVariant() const { return QVariant::fromValue(*this); }

private:
  std::vector<Entry> mEntries;
};

Q_DECLARE_METATYPE(AddressBookMultiValue)
