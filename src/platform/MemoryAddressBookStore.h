#pragma once

#include "platform/AddressBookStore.h"

#include <QStringList>

#include <functional>

// For tests: the address book in memory. What is saved is copied, so that an open book's unsaved
// changes never show in Saved; refusals and failures on request.
class MemoryAddressBookStore : public AddressBookStore
{
public:
  bool accessGranted() override { return access; }
  Contents load() override;
  bool save(const Contents& contents) override;
  bool refusesValue(const AddressBookRecord& record, const QString& key, const QVariant& value,
                    std::optional<QString>& error) override;
  bool refusesRecord(const AddressBookRecord& record) override { return refuseRecord && refuseRecord(record); }
  bool refusesMember(const AddressBookGroup& group, const AddressBookPerson& person) override
  {
    return refuseMember && refuseMember(group, person);
  }

  // The saved state; tests may fill it before the first opening.
  Contents Saved;
  int saves = 0;
  bool access = true;
  bool saveWorks = true;
  // Each answers true to refuse; refuseValue may fill the error's description.
  std::function<bool(const AddressBookRecord&, const QString&, const QVariant&, std::optional<QString>&)> refuseValue;
  std::function<bool(const AddressBookRecord&)> refuseRecord;
  std::function<bool(const AddressBookGroup&, const AddressBookPerson&)> refuseMember;
};
