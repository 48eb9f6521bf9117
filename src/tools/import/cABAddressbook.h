#pragma once

#include <memory>
#include <vector>

class AddressBook;
class AddressBookPerson;

// The address book as the import opens it: each opening its own, reading the installed store.
class cABAddressbook
{
public:
  cABAddressbook();

  // Every person once, in the book's order: a person listed again under a unique id met before
  // (letter case ignored) is passed over. Empty when the book gives none (access refused).
  std::vector<std::shared_ptr<AddressBookPerson>> people() const;

private:
  std::shared_ptr<AddressBook> mBook;
};
