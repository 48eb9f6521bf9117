#include "platform/AddressBook.h"

#include "platform/AddressBookGroup.h"
#include "platform/AddressBookPerson.h"
#include "platform/AddressBookStore.h"

#include <QUuid>

#include <map>
#include <mutex>

namespace {

struct OpenBooks
{
  std::mutex mutex;
  std::map<const AddressBookStore*, std::weak_ptr<AddressBook>> books;
  QStringList customProperties;
};

OpenBooks& openBooks()
{
  static OpenBooks books;
  return books;
}

QString newUniqueId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

}  // namespace

AddressBook::AddressBook(std::shared_ptr<AddressBookStore> store, bool access)
  : mStore(std::move(store)), mAccess(access)
{}

std::shared_ptr<AddressBook> AddressBook::open() { return open(AddressBookStore::current()); }

std::shared_ptr<AddressBook> AddressBook::open(const std::shared_ptr<AddressBookStore>& store)
{
  if (!store || !store->accessGranted())
    return std::make_shared<AddressBook>(store, false);
  OpenBooks& open = openBooks();
  {
    std::lock_guard lock(open.mutex);
    if (auto book = open.books[store.get()].lock())
      return book;
  }
  auto book = std::make_shared<AddressBook>(store, true);
  AddressBookStore::Contents contents = store->load();
  for (auto& person : contents.people)
    book->mPeople.push_back(book->adopt(std::move(person), true));
  for (auto& group : contents.groups)
    book->mGroups.push_back(book->adopt(std::move(group), true));
  for (const auto& record : book->mPeople)
    record->mChanged = false;
  for (const auto& record : book->mGroups)
    record->mChanged = false;
  std::lock_guard lock(open.mutex);
  open.books[store.get()] = book;
  return book;
}

template <class Record>
std::shared_ptr<Record> AddressBook::adopt(std::shared_ptr<Record> record, bool added)
{
  record->mBook = weak_from_this();
  record->mAdded = added;
  if (record->mUniqueId.isEmpty())
    record->mUniqueId = newUniqueId();
  return record;
}

AddressBook::GroupPtr AddressBook::groupForUniqueId(const QString& uniqueId) const
{
  for (const GroupPtr& group : mGroups)
    if (group->uniqueId().compare(uniqueId, Qt::CaseInsensitive) == 0)
      return group;
  return nullptr;
}

AddressBook::PersonPtr AddressBook::newPerson() { return adopt(std::make_shared<AddressBookPerson>(), false); }

AddressBook::GroupPtr AddressBook::newGroup() { return adopt(std::make_shared<AddressBookGroup>(), false); }

bool AddressBook::Contains(const AddressBookRecord& record) const
{
  for (const PersonPtr& person : mPeople)
    if (person.get() == &record)
      return true;
  for (const GroupPtr& group : mGroups)
    if (group.get() == &record)
      return true;
  return false;
}

bool AddressBook::addRecord(const std::shared_ptr<AddressBookRecord>& record)
{
  if (!record || !mAccess || record->mBook.lock().get() != this)
    return false;
  if (Contains(*record))
    return true;
  if (mStore->refusesRecord(*record))
    return false;
  record->mAdded = true;
  record->mChanged = true;
  if (auto person = std::dynamic_pointer_cast<AddressBookPerson>(record))
    mPeople.push_back(std::move(person));
  else if (auto group = std::dynamic_pointer_cast<AddressBookGroup>(record))
    mGroups.push_back(std::move(group));
  mUnsaved = true;
  return true;
}

std::vector<AddressBook::PersonPtr> AddressBook::recordsMatching(const QString& property, const QString& text) const
{
  std::vector<PersonPtr> result;
  for (const PersonPtr& person : mPeople) {
    const QVariant value = person->valueForProperty(property);
    if (value.typeId() == QMetaType::QString && value.toString().compare(text, Qt::CaseInsensitive) == 0)
      result.push_back(person);
  }
  return result;
}

bool AddressBook::save()
{
  if (!mAccess)
    return false;
  if (!mStore->save({mPeople, mGroups}))
    return false;
  for (const PersonPtr& person : mPeople)
    person->mChanged = false;
  for (const GroupPtr& group : mGroups)
    group->mChanged = false;
  mUnsaved = false;
  return true;
}

void AddressBook::MarkPersonChanged(AddressBookRecord& person)
{
  person.mChanged = true;
  mUnsaved = true;
}

int AddressBook::addProperty(const QString& key, int /*type*/)
{
  OpenBooks& open = openBooks();
  std::lock_guard lock(open.mutex);
  if (!open.customProperties.contains(key, Qt::CaseInsensitive))
    open.customProperties.append(key);
  return 0;
}

QStringList AddressBook::properties()
{
  QStringList keys{kABFirstNameProperty, kABLastNameProperty,      kABTitleProperty,    kABOrganizationProperty,
                   kABJobTitleProperty,  kABNoteProperty,          kABBirthdayProperty, kABModificationDateProperty,
                   kABPersonFlags,       kABAddressProperty,       kABPhoneProperty,    kABEmailProperty,
                   kABURLsProperty,      kABInstantMessageProperty};
  OpenBooks& open = openBooks();
  std::lock_guard lock(open.mutex);
  return keys + open.customProperties;
}
