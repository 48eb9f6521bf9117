#pragma once

#include "foundation/CiOrderedMap.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class AddressBook;

// A person or a group of the address book: a unique id and dynamically typed values by property
// key (letter case ignored). A record belongs to the book that made it; it is part of that book
// once the book added it, and its changes reach the store with the book's save.
class AddressBookRecord
{
public:
  virtual ~AddressBookRecord() = default;

  const QString& uniqueId() const { return mUniqueId; }
  // Nothing (a null QVariant) when the record has no value under the key.
  QVariant valueForProperty(const QString& key) const;
  // Stores the value, whatever was there. False when the store refuses it; error then holds the
  // store's description when it gave one.
  bool setValue(const QVariant& value, const QString& key, std::optional<QString>* error = nullptr);
  // A group's name; a person's first and last name, else the organisation.
  virtual QString DisplayName() const = 0;

  bool IsInDatabase() const { return mAdded; }
  // Changed since it was read from the store or last saved.
  bool IsChanged() const { return mChanged; }
  void MarkSaved() { mChanged = false; }

  // For stores that read and write records.
  const CiOrderedMap<QVariant>& Values() const { return mValues; }
  void setUniqueId(const QString& id) { mUniqueId = id; }
  void LoadValue(const QString& key, const QVariant& value) { mValues.Set(key, value); }

protected:
  AddressBookRecord() = default;
  AddressBookRecord(const AddressBookRecord&) = default;
  std::shared_ptr<AddressBook> Book() const { return mBook.lock(); }
  void MarkChanged();

private:
  friend class AddressBook;
  QString mUniqueId;
  CiOrderedMap<QVariant> mValues;
  std::weak_ptr<AddressBook> mBook;
  bool mAdded = false;
  bool mChanged = false;
};
