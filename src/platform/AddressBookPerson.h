#pragma once

#include "platform/AddressBookRecord.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

class AddressBookGroup;

// A person (or a company card) of the address book.
class AddressBookPerson : public AddressBookRecord
{
public:
  // A person of no book (its writes always succeed).
  AddressBookPerson() = default;

  QString DisplayName() const override;
  // The picture as the bytes of an image file (PNG, JPEG); empty for none.
  QByteArray image() const { return mImage; }
  void setImage(const QByteArray& image);
  // The groups of its book that hold it, in the book's order.
  std::vector<std::shared_ptr<AddressBookGroup>> parentGroups() const;
  // Shows the person in the desktop's address book program, through its book's store; false for a
  // person of no book, one not stored yet, or when no program could be started.
  bool ShowInAddressbook() const;

  // What a file store keeps of the person besides its values: the file it came from and the
  // lines it does not understand, written back unchanged.
  QString SourceFile;
  QStringList OtherLines;

  std::shared_ptr<AddressBookPerson> Copy() const { return std::make_shared<AddressBookPerson>(*this); }

private:
  QByteArray mImage;
};
