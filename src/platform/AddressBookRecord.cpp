/*
 * Reads and writes a record's values, asking the store of its book before a write and telling the
 * book of the change afterwards.
 */
#include "platform/AddressBookRecord.h"

#include "platform/AddressBook.h"
#include "platform/AddressBookStore.h"

QVariant AddressBookRecord::valueForProperty(const QString& key) const
{
  const QVariant* value = mValues.Find(key);
  return value ? *value : QVariant();
}

bool AddressBookRecord::setValue(const QVariant& value, const QString& key, std::optional<QString>* error)
{
  if (const std::shared_ptr<AddressBook> book = Book()) {
    std::optional<QString> refusal;
    // Asked before Set, so a refused write leaves the old value and the changed mark alone.
    if (book->Store() && book->Store()->refusesValue(*this, key, value, refusal)) {
      if (error)
        *error = refusal;
      return false;
    }
  }
  mValues.Set(key, value);
  MarkChanged();
  return true;
}

void AddressBookRecord::MarkChanged()
{
  // Until the record is added to its book, the change is noted here alone.
  mChanged = true;
  if (mAdded)
    if (const std::shared_ptr<AddressBook> book = Book())
      book->MarkUnsaved();
}
