/*
 * Opens the address book once per object and lists its people with repeated ids removed, the first
 * one met being kept.
 */
#include "tools/import/cABAddressbook.h"

#include "platform/AddressBook.h"
#include "platform/AddressBookPerson.h"

#include <QSet>

cABAddressbook::cABAddressbook() : mBook(AddressBook::open()) {}

std::vector<std::shared_ptr<AddressBookPerson>> cABAddressbook::people() const
{
  std::vector<std::shared_ptr<AddressBookPerson>> result;
  QSet<QString> seen;
  for (const auto& person : mBook->people()) {
    // Case folding makes ids that differ only in letter case equal in the set.
    const QString id = person->uniqueId().toCaseFolded();
    if (seen.contains(id))
      continue;
    seen.insert(id);
    result.push_back(person);
  }
  return result;
}
