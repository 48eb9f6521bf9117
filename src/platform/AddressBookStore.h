#pragma once

#include "foundation/InstalledService.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class AddressBookGroup;
class AddressBookPerson;
class AddressBookRecord;

// Where the user's address book is kept. The application installs the folder of vCard files;
// tests install one in memory. An address book (AddressBook) reads the whole store when it is
// opened and hands everything back when it is saved; the hooks let a store refuse single
// changes, as the desktop's address book may.
class AddressBookStore : public InstalledService<AddressBookStore>
{
public:
  struct Contents
  {
    std::vector<std::shared_ptr<AddressBookPerson>> people;
    std::vector<std::shared_ptr<AddressBookGroup>> groups;
  };

  virtual ~AddressBookStore() = default;

  // False when the program may not reach the address book: it then shows nothing and takes
  // nothing.
  virtual bool accessGranted() = 0;
  virtual Contents load() = 0;
  // Stores the contents; changed records say so (IsChanged). False when nothing could be stored.
  virtual bool save(const Contents& contents) = 0;

  // True when the store refuses that value; error is the description it gives, when any.
  virtual bool refusesValue(const AddressBookRecord&, const QString& /*key*/, const QVariant& /*value*/,
                            std::optional<QString>& /*error*/)
  {
    return false;
  }
  virtual bool refusesRecord(const AddressBookRecord&) { return false; }
  virtual bool refusesMember(const AddressBookGroup&, const AddressBookPerson&) { return false; }

  // Shows a stored person in the desktop's address book program; false when it is not stored here
  // or no program could be started. A store the desktop cannot show shows nothing.
  virtual bool showPerson(const AddressBookPerson& /*person*/) { return false; }
};
