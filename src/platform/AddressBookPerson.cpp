/*
 * Derives what a person shows to others: its name from the property values, its groups by asking
 * its book, and its desktop view by way of the book's store.
 */
#include "platform/AddressBookPerson.h"

#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookStore.h"

QString AddressBookPerson::DisplayName() const
{
  // With a last name alone the joined text begins with the space, which trimmed() takes away; with
  // neither name nothing is left and the organisation stands in.
  const QString name = (valueForProperty(AddressBook::kABFirstNameProperty).toString() + u' ' +
                        valueForProperty(AddressBook::kABLastNameProperty).toString())
                         .trimmed();
  return name.isEmpty() ? valueForProperty(AddressBook::kABOrganizationProperty).toString() : name;
}

void AddressBookPerson::setImage(const QByteArray& image)
{
  mImage = image;
  MarkChanged();
}

std::vector<std::shared_ptr<AddressBookGroup>> AddressBookPerson::parentGroups() const
{
  std::vector<std::shared_ptr<AddressBookGroup>> result;
  // Without a book the list stays empty.
  if (const std::shared_ptr<AddressBook> book = Book())
    for (const auto& group : book->groups())
      if (group->HasMember(uniqueId()))
        result.push_back(group);
  return result;
}

bool AddressBookPerson::ShowInAddressbook() const
{
  const std::shared_ptr<AddressBook> book = Book();
  return book && book->Store() && book->Store()->showPerson(*this);
}
