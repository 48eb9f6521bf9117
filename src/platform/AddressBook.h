#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class AddressBookGroup;
class AddressBookPerson;
class AddressBookRecord;
class AddressBookStore;

// The user's one address book, open. Everyone who opens it while it is open gets the same
// book, with the same unsaved changes: a group made in a dialog is stored by the save of the
// export that asked for it. When the last holder lets go without saving, the changes are
// dropped and the next opening reads the store again.
//
// The keys and labels are the ones the records are read and written by; a file store maps them
// onto its own form.
class AddressBook : public std::enable_shared_from_this<AddressBook>
{
public:
  using PersonPtr = std::shared_ptr<AddressBookPerson>;
  using GroupPtr = std::shared_ptr<AddressBookGroup>;

  // The open book of the installed store (of the given one), read when none is open. Without a
  // store, or with access refused, a book with Handle 0 that holds nothing and takes nothing.
  static std::shared_ptr<AddressBook> open();
  static std::shared_ptr<AddressBook> open(const std::shared_ptr<AddressBookStore>& store);

  // 0 when the program has no access to the address book.
  qintptr Handle() const { return mAccess ? qintptr(1) : 0; }
  const std::vector<PersonPtr>& people() const { return mPeople; }
  const std::vector<GroupPtr>& groups() const { return mGroups; }
  // None when no group has the id (any more).
  GroupPtr groupForUniqueId(const QString& uniqueId) const;
  // New records of this book, not yet part of it (addRecord).
  PersonPtr newPerson();
  GroupPtr newGroup();
  // True when the record is part of the book now (also when it was before).
  bool addRecord(const std::shared_ptr<AddressBookRecord>& record);
  bool Contains(const AddressBookRecord& record) const;
  // Every person whose value under the property is that text (letter case ignored).
  std::vector<PersonPtr> recordsMatching(const QString& property, const QString& text) const;
  bool hasUnsavedChanges() const { return mUnsaved; }
  // Hands everything to the store; true when it was stored.
  bool save();

  // The custom properties persons may hold besides the standard ones; adding one that is there
  // changes nothing. Answers 0, as the desktop's book does for a property it took.
  static int addProperty(const QString& key, int type);
  static QStringList properties();

  AddressBookStore* Store() const { return mStore.get(); }
  void MarkUnsaved() { mUnsaved = true; }
  void MarkPersonChanged(AddressBookRecord& person);

  static inline const QString kABFirstNameProperty = QStringLiteral("First");
  static inline const QString kABLastNameProperty = QStringLiteral("Last");
  static inline const QString kABTitleProperty = QStringLiteral("Title");
  static inline const QString kABOrganizationProperty = QStringLiteral("Organization");
  static inline const QString kABJobTitleProperty = QStringLiteral("JobTitle");
  static inline const QString kABNoteProperty = QStringLiteral("Note");
  static inline const QString kABBirthdayProperty = QStringLiteral("Birthday");
  static inline const QString kABModificationDateProperty = QStringLiteral("Modification");
  static inline const QString kABPersonFlags = QStringLiteral("ABPersonFlags");
  static inline const QString kABAddressProperty = QStringLiteral("Address");
  static inline const QString kABPhoneProperty = QStringLiteral("Phone");
  static inline const QString kABEmailProperty = QStringLiteral("Email");
  static inline const QString kABURLsProperty = QStringLiteral("URLs");
  static inline const QString kABInstantMessageProperty = QStringLiteral("InstantMessage");
  static inline const QString kABGroupNameProperty = QStringLiteral("GroupName");

  static inline const QString kABAddressStreetKey = QStringLiteral("Street");
  static inline const QString kABAddressCityKey = QStringLiteral("City");
  static inline const QString kABAddressZIPKey = QStringLiteral("ZIP");
  static inline const QString kABAddressStateKey = QStringLiteral("State");
  static inline const QString kABAddressCountryKey = QStringLiteral("Country");
  static inline const QString kABInstantMessageServiceKey = QStringLiteral("InstantMessageService");
  static inline const QString kABInstantMessageUsernameKey = QStringLiteral("InstantMessageUsername");
  static inline const QString kABInstantMessageServiceSkype = QStringLiteral("Skype");

  // Labels are vCard type lists, so that a file store writes them as they are.
  static inline const QString kABWorkLabel = QStringLiteral("WORK");
  static inline const QString kABHomeLabel = QStringLiteral("HOME");
  static inline const QString kABHomePageLabel = QStringLiteral("HOMEPAGE");
  static inline const QString kABAddressWorkLabel = QStringLiteral("WORK");
  static inline const QString kABAddressHomeLabel = QStringLiteral("HOME");
  static inline const QString kABPhoneWorkLabel = QStringLiteral("WORK");
  static inline const QString kABPhoneHomeLabel = QStringLiteral("HOME");
  static inline const QString kABPhoneWorkFAXLabel = QStringLiteral("WORK,FAX");
  static inline const QString kABPhoneHomeFAXLabel = QStringLiteral("HOME,FAX");
  static inline const QString kABPhoneMobileLabel = QStringLiteral("CELL");
  static inline const QString kABPhoneiPhoneLabel = QStringLiteral("IPHONE");
  static inline const QString kABEmailWorkLabel = QStringLiteral("WORK");
  static inline const QString kABEmailHomeLabel = QStringLiteral("HOME");

  // The type code of a text property (addProperty).
  static constexpr int kABStringProperty = 1;

  AddressBook(std::shared_ptr<AddressBookStore> store, bool access);

private:
  template <class Record>
  std::shared_ptr<Record> adopt(std::shared_ptr<Record> record, bool added);

  std::shared_ptr<AddressBookStore> mStore;
  bool mAccess = false;
  bool mUnsaved = false;
  std::vector<PersonPtr> mPeople;
  std::vector<GroupPtr> mGroups;
};
