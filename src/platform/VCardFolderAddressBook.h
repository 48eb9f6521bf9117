#pragma once

#include "platform/AddressBookStore.h"

#include <QByteArray>
#include <QString>

// The address book as a folder of vCard 3.0 files, the form desktop address books load: one
// card per person, "<uid>.vcf"; groups are the CATEGORIES of their members' cards, so a group
// is known by its name and lasts while it has members. Custom text properties are written as
// X- properties (rvModelID as X-RVMODELID). Lines the program does not read are written back as
// they were; a file holding several cards is rewritten whole. The folder is made for the owner
// only and files are written 0600, since they hold other people's data. Access is refused when
// the folder cannot be made or is not the owner's to read and write.
class VCardFolderAddressBook : public AddressBookStore
{
public:
  explicit VCardFolderAddressBook(QString folder);

  // The folder in the user's data folder, used unless the settings name another.
  static QString DefaultFolder();
  const QString& Folder() const { return mFolder; }

  bool accessGranted() override;
  Contents load() override;
  bool save(const Contents& contents) override;
  // Opens the person's card file with the desktop's program for vCards.
  bool showPerson(const AddressBookPerson& person) override;

  // The text of one person's card (CR LF line ends), with the names of its groups.
  static QString CardText(const AddressBookPerson& person, const QStringList& groupNames);
  // The people of one file's logical lines (vCardText::DecodedLines), each with the names of its
  // groups.
  static std::vector<std::pair<std::shared_ptr<AddressBookPerson>, QStringList>> ReadCards(const QStringList& lines);

private:
  QString mFolder;
};
