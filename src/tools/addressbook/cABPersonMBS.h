#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class AddressBookGroup;
class AddressBookMultiValue;
class AddressBookPerson;

// One person of the address book as plain texts for the import: names, birthday, organisation,
// notes, web addresses, groups, and the postal addresses, phones, faxes, e-mail addresses and
// the Skype name by their labels. Every getter reads the person afresh and keeps nothing; a
// missing value gives the empty text.
class cABPersonMBS
{
public:
  // A new empty person of no book when given none.
  explicit cABPersonMBS(std::shared_ptr<AddressBookPerson> person = nullptr);

  bool IsNew() const { return mIsNew; }
  void setIsNew(bool isNew) { mIsNew = isNew; }
  QByteArray Image() const;
  void setImage(const QByteArray& image);

  // Writes one property; a refusal is logged by the person's unique id (never by name) and
  // answers false.
  bool setValue(const QVariant& value, const QString& key);
  bool setMultiValue(const AddressBookMultiValue& value, const QString& key);
  // Shows the person in the desktop's address book program (the card file opened with it); false
  // when it is not stored or no program could be started.
  bool showInAddressbook() const;
  const std::shared_ptr<AddressBookPerson>& getABPersonMBS() const { return mABPerson; }
  void setABPerson(std::shared_ptr<AddressBookPerson> person) { mABPerson = std::move(person); }
  QVariant valueForProperty(const QString& key) const;
  static QStringList properties();
  static int addProperty(const QString& key, int type);
  QString uniqueID() const;
  std::optional<QDateTime> getModificationDate() const;

  QString birthdate() const;
  // The birthday text for a date pattern: a birthday kept under the year 1604 (entered without
  // a year) is "d/m" or "d.m." by the pattern, empty when the pattern does not begin with the
  // day; any other date in the German short form.
  static QString BirthdateText(const QVariant& birthday, const QString& longDatePattern);

  QString firstname() const;
  QString lastname() const;
  QString title() const;
  QString business() const;
  QString jobtitle() const;
  QString notes() const;
  QString businessURL() const;
  QString homepage() const;
  QByteArray picture() const { return Image(); }
  bool setIsCompany();
  QString accountName() const { return QString(); }
  QString socialProfileURL() const { return QString(); }
  std::vector<std::shared_ptr<AddressBookGroup>> parentGroups() const;

  QString businessCity() const;
  QString businessStreet() const;
  QString businessZip() const;
  QString businessMobile() const;
  QString businessFax() const;
  QString businessPhone() const;
  QString businessCountry() const;
  QString homeCountry() const;
  QString homeStreet() const;
  QString homeZip() const;
  QString homePhone() const;
  QString homeFax() const;
  QString homeMobile() const { return businessMobile(); }
  QString businessEmail() const;
  QString homeEmail() const;
  QString skypeAddress() const;
  QString homeCity() const;
  QString phoneMobile() const;

  // The account names met by the wrappers made so far, each once.
  static QStringList& presentAccounts();

private:
  QString textOnly(const QString& key) const;
  QString asText(const QString& key) const;
  QString addressPart(const QString& label, const QString& part) const;
  QString phoneText(const QString& label) const;

  std::shared_ptr<AddressBookPerson> mABPerson;
  bool mIsNew = false;
};
