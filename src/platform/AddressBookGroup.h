#pragma once

#include "platform/AddressBookRecord.h"

#include <QStringList>

class AddressBookPerson;

// A group of the address book: a name (kABGroupNameProperty) and its members by unique id.
class AddressBookGroup : public AddressBookRecord
{
public:
  AddressBookGroup() = default;

  QString DisplayName() const override;
  // True when the person is a member now (also when it was one before). A person that is not
  // part of the group's book cannot become a member.
  bool addMember(const std::shared_ptr<AddressBookPerson>& person);
  bool HasMember(const QString& uniqueId) const;
  const QStringList& MemberIds() const { return mMembers; }
  void LoadMember(const QString& uniqueId) { mMembers.append(uniqueId); }

  std::shared_ptr<AddressBookGroup> Copy() const { return std::make_shared<AddressBookGroup>(*this); }

private:
  QStringList mMembers;
};
