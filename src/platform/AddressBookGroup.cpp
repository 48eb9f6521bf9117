#include "platform/AddressBookGroup.h"

#include "platform/AddressBook.h"
#include "platform/AddressBookPerson.h"
#include "platform/AddressBookStore.h"

QString AddressBookGroup::DisplayName() const { return valueForProperty(AddressBook::kABGroupNameProperty).toString(); }

bool AddressBookGroup::HasMember(const QString& uniqueId) const
{
  return mMembers.contains(uniqueId, Qt::CaseInsensitive);
}

bool AddressBookGroup::addMember(const std::shared_ptr<AddressBookPerson>& person)
{
  const std::shared_ptr<AddressBook> book = Book();
  if (!person || !book || !IsInDatabase() || !person->IsInDatabase() || !book->Contains(*person))
    return false;
  if (book->Store() && book->Store()->refusesMember(*this, *person))
    return false;
  if (HasMember(person->uniqueId()))
    return true;
  mMembers.append(person->uniqueId());
  MarkChanged();
  // A file store keeps memberships on the member's card.
  book->MarkPersonChanged(*person);
  return true;
}
