/*
 * Loading and saving both go through copyOf, which calls Copy on each person and group, so a book
 * gets records of its own. Filling Saved by hand does not count as a save.
 */
#include "platform/MemoryAddressBookStore.h"

#include "platform/AddressBookGroup.h"
#include "platform/AddressBookPerson.h"

namespace {

AddressBookStore::Contents copyOf(const AddressBookStore::Contents& contents)
{
  AddressBookStore::Contents copy;
  for (const auto& person : contents.people)
    copy.people.push_back(person->Copy());
  for (const auto& group : contents.groups)
    copy.groups.push_back(group->Copy());
  return copy;
}

}  // namespace

AddressBookStore::Contents MemoryAddressBookStore::load() { return copyOf(Saved); }

bool MemoryAddressBookStore::save(const Contents& contents)
{
  // A failing save leaves both Saved and the count as they were.
  if (!saveWorks)
    return false;
  Saved = copyOf(contents);
  ++saves;
  return true;
}

bool MemoryAddressBookStore::refusesValue(const AddressBookRecord& record, const QString& key, const QVariant& value,
                                          std::optional<QString>& error)
{
  return refuseValue && refuseValue(record, key, value, error);
}
