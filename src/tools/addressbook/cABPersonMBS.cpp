/*
 * Wraps one AddressBookPerson and turns its loosely typed properties into plain texts. Simple
 * getters fetch a property through valueForProperty and pass it to textOnly or asText, which
 * differ in how they treat values that are not text. Addresses, phones, e-mails, web addresses and
 * messenger accounts are multi-values: the getter fetches the whole list, answers the empty text
 * when it is null, and otherwise picks an entry by label. Writes go straight to the wrapped
 * person, which is shared with whoever else holds the pointer.
 */
#include "tools/addressbook/cABPersonMBS.h"

#include "foundation/ExceptionHelpers.h"
#include "foundation/IllegalCastException.h"
#include "foundation/StringExtensions.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"

#include <QLocale>
#include <QVariantMap>

namespace {

using AB = AddressBook;

// Checks the stored type itself, because QVariant would also convert numbers and dates to text on
// request.
bool isText(const QVariant& value) { return value.typeId() == QMetaType::QString; }

bool isDictionary(const QVariant& value) { return value.typeId() == QMetaType::QVariantMap; }

// Nothing becomes the empty text; a date its German short form.
QString textOf(const QVariant& value)
{
  // QVariant's own conversion would give the ISO form, 2024-03-05 instead of 05.03.2024.
  if (value.typeId() == QMetaType::QDate)
    return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
  // A type that QVariant can't turn into text, such as a map, also ends as the empty text.
  return value.toString();
}

}  // namespace

cABPersonMBS::cABPersonMBS(std::shared_ptr<AddressBookPerson> person) : mABPerson(std::move(person))
{
  // With no person given, a fresh one is made, so mABPerson is set after construction and the
  // getters use it without a check. Such a person is marked new and leaves the account list
  // untouched.
  if (!mABPerson) {
    mABPerson = std::make_shared<AddressBookPerson>();
    mIsNew = true;
    return;
  }
  if (!presentAccounts().contains(accountName()))
    presentAccounts().append(accountName());
}

QStringList& cABPersonMBS::presentAccounts()
{
  // One list for the whole program, made at the first call. It is handed out by reference, so a
  // caller's change is seen by all later callers.
  static QStringList accounts;
  return accounts;
}

QByteArray cABPersonMBS::Image() const { return mABPerson->image(); }

void cABPersonMBS::setImage(const QByteArray& image) { mABPerson->setImage(image); }

bool cABPersonMBS::setValue(const QVariant& value, const QString& key)
{
  // Filled by the person when it refuses the value; without a reason the log says "unknown Error".
  std::optional<QString> error;
  if (mABPerson->setValue(value, key, &error))
    return true;
  // The unique id, not the name: the system log is no place for whom the user deals with.
  ExceptionHelpers::Log(QStringLiteral("couldn't set value of field ") + key + QStringLiteral(" of person ") +
                        mABPerson->uniqueId() + QStringLiteral(", because of error:") +
                        (error ? *error : QStringLiteral("unknown Error")));
  return false;
}

bool cABPersonMBS::setMultiValue(const AddressBookMultiValue& value, const QString& key)
{
  // Calls the person directly and not through setValue above, so a refusal is answered with false
  // but not logged.
  return mABPerson->setValue(value.toVariant(), key);
}

bool cABPersonMBS::showInAddressbook() const { return mABPerson->ShowInAddressbook(); }

QVariant cABPersonMBS::valueForProperty(const QString& key) const { return mABPerson->valueForProperty(key); }

QStringList cABPersonMBS::properties() { return AB::properties(); }

int cABPersonMBS::addProperty(const QString& key, int type) { return AB::addProperty(key, type); }

QString cABPersonMBS::uniqueID() const { return mABPerson->uniqueId(); }

std::optional<QDateTime> cABPersonMBS::getModificationDate() const
{
  const QVariant value = valueForProperty(AB::kABModificationDateProperty);
  // A missing date or a value of another type gives no date, not an invalid one.
  if (value.typeId() == QMetaType::QDateTime)
    return value.toDateTime();
  return std::nullopt;
}

QString cABPersonMBS::birthdate() const
{
  // Dates are German whatever the desktop's language.
  return BirthdateText(valueForProperty(AB::kABBirthdayProperty),
                       QLocale(QLocale::German, QLocale::Germany).dateFormat(QLocale::LongFormat));
}

// Kept apart from birthdate() and static, so the pattern can be chosen freely; birthdate() passes
// the German long one, which begins with the day and has no slash.
QString cABPersonMBS::BirthdateText(const QVariant& birthday, const QString& longDatePattern)
{
  if (birthday.typeId() == QMetaType::QDate) {
    const QDate date = birthday.toDate();
    // 1604 marks a birthday without a known year, so that year must not appear in the text.
    if (date.year() != 1604)
      return date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!StringExtensions::BeginsWith(longDatePattern, QStringLiteral("d")))
      return QString();
    // 3 May 1604 becomes "3/5" with the pattern "dd/MM/yyyy" and "3.5." with "d. MMMM yyyy"; with
    // "MMMM d, yyyy" the check above has already answered the empty text.
    if (longDatePattern.contains(u'/'))
      return QString::number(date.day()) + u'/' + QString::number(date.month());
    return QString::number(date.day()) + u'.' + QString::number(date.month()) + u'.';
  }
  // A birthday stored as text is passed on unchanged; anything else, a date with time included,
  // gives the empty text.
  if (isText(birthday))
    return birthday.toString();
  return QString();
}

// Strict reading: a property that holds a number or a date counts as missing.
QString cABPersonMBS::textOnly(const QString& key) const
{
  const QVariant value = valueForProperty(key);
  return isText(value) ? value.toString() : QString();
}

// Lenient reading: a number or a date is converted, so a numeric 4711 gives "4711" here but the
// empty text from textOnly.
QString cABPersonMBS::asText(const QString& key) const { return textOf(valueForProperty(key)); }

QString cABPersonMBS::firstname() const { return textOnly(AB::kABFirstNameProperty); }
QString cABPersonMBS::lastname() const { return textOnly(AB::kABLastNameProperty); }
QString cABPersonMBS::title() const { return textOnly(AB::kABTitleProperty); }
QString cABPersonMBS::business() const { return asText(AB::kABOrganizationProperty); }
QString cABPersonMBS::jobtitle() const { return asText(AB::kABJobTitleProperty); }
QString cABPersonMBS::notes() const { return asText(AB::kABNoteProperty); }

QString cABPersonMBS::businessURL() const
{
  const QVariant urls = valueForProperty(AB::kABURLsProperty);
  if (urls.isNull())
    return QString();
  return textOf(AddressBookMultiValue::From(urls).valueForLabel(AB::kABWorkLabel));
}

QString cABPersonMBS::homepage() const
{
  const QVariant urls = valueForProperty(AB::kABURLsProperty);
  if (urls.isNull())
    return QString();
  const AddressBookMultiValue list = AddressBookMultiValue::From(urls);
  const QString page = textOf(list.valueForLabel(AB::kABHomePageLabel));
  // The homepage label comes first; the home label is used when that entry is missing or empty.
  return page.isEmpty() ? textOf(list.valueForLabel(AB::kABHomeLabel)) : page;
}

// Writes 1 as the whole value; flags stored before are not read or merged.
bool cABPersonMBS::setIsCompany() { return mABPerson->setValue(1, AB::kABPersonFlags); }

std::vector<std::shared_ptr<AddressBookGroup>> cABPersonMBS::parentGroups() const { return mABPerson->parentGroups(); }

// Goes from the address list to the entry with the label and then to one part of it. A missing
// list, entry or part gives the empty text.
QString cABPersonMBS::addressPart(const QString& label, const QString& part) const
{
  const QVariant addresses = valueForProperty(AB::kABAddressProperty);
  if (addresses.isNull())
    return QString();
  const QVariant address = AddressBookMultiValue::From(addresses).valueForLabel(label);
  if (address.isNull())
    return QString();
  // Reached only when an entry exists but is not a map. The address getters below let this
  // exception through, so their callers must expect it.
  if (!isDictionary(address))
    throw IllegalCastException(QStringLiteral("Die Adresse ist kein Verzeichnis."));
  return textOf(address.toMap().value(part, QString()));
}

// Unlike addressPart, an entry of the wrong type is treated as missing and nothing is thrown.
QString cABPersonMBS::phoneText(const QString& label) const
{
  const QVariant phones = valueForProperty(AB::kABPhoneProperty);
  if (phones.isNull())
    return QString();
  const QVariant number = AddressBookMultiValue::From(phones).valueForLabel(label);
  return isText(number) ? number.toString() : QString();
}

QString cABPersonMBS::businessCity() const { return addressPart(AB::kABAddressWorkLabel, AB::kABAddressCityKey); }
QString cABPersonMBS::businessStreet() const { return addressPart(AB::kABAddressWorkLabel, AB::kABAddressStreetKey); }
QString cABPersonMBS::businessZip() const { return addressPart(AB::kABAddressWorkLabel, AB::kABAddressZIPKey); }
QString cABPersonMBS::businessCountry() const { return addressPart(AB::kABAddressWorkLabel, AB::kABAddressCountryKey); }
QString cABPersonMBS::homeCountry() const { return addressPart(AB::kABAddressHomeLabel, AB::kABAddressCountryKey); }
QString cABPersonMBS::homeStreet() const { return addressPart(AB::kABAddressHomeLabel, AB::kABAddressStreetKey); }
QString cABPersonMBS::homeZip() const { return addressPart(AB::kABAddressHomeLabel, AB::kABAddressZIPKey); }
QString cABPersonMBS::homeCity() const { return addressPart(AB::kABAddressHomeLabel, AB::kABAddressCityKey); }

QString cABPersonMBS::businessMobile() const
{
  const QVariant phones = valueForProperty(AB::kABPhoneProperty);
  if (phones.isNull())
    return QString();
  const AddressBookMultiValue list = AddressBookMultiValue::From(phones);
  // The entry is kept as a QVariant until the end, so that "missing" can be told from "present but
  // not text".
  QVariant number = list.valueForLabel(AB::kABPhoneMobileLabel);
  // Only a missing mobile number leads to the iPhone's; a mobile value of another kind does not.
  if (number.isNull())
    number = list.valueForLabel(AB::kABPhoneiPhoneLabel);
  return isText(number) ? number.toString() : QString();
}

QString cABPersonMBS::businessFax() const { return phoneText(AB::kABPhoneWorkFAXLabel); }
QString cABPersonMBS::businessPhone() const { return phoneText(AB::kABPhoneWorkLabel); }
QString cABPersonMBS::homePhone() const { return phoneText(AB::kABPhoneHomeLabel); }
QString cABPersonMBS::homeFax() const { return phoneText(AB::kABPhoneHomeFAXLabel); }

QString cABPersonMBS::businessEmail() const
{
  const QVariant mails = valueForProperty(AB::kABEmailProperty);
  // Goes through textOf, so a value that is not text is converted here, while phoneText would drop
  // it.
  return mails.isNull() ? QString() : textOf(AddressBookMultiValue::From(mails).valueForLabel(AB::kABEmailWorkLabel));
}

QString cABPersonMBS::homeEmail() const
{
  const QVariant mails = valueForProperty(AB::kABEmailProperty);
  return mails.isNull() ? QString() : textOf(AddressBookMultiValue::From(mails).valueForLabel(AB::kABEmailHomeLabel));
}

QString cABPersonMBS::skypeAddress() const
{
  const QVariant accounts = valueForProperty(AB::kABInstantMessageProperty);
  if (accounts.isNull())
    return QString();
  const AddressBookMultiValue list = AddressBookMultiValue::From(accounts);
  // Covers the reading of the entries only; an exception from the conversion of the list above
  // still reaches the caller.
  try {
    // The first fitting entry wins. An account dictionary fits when its service or its label names
    // Skype, in any letter case; one for another service is passed over. A plain text entry ends
    // the search at once, whatever its label.
    for (int i = 0; i < list.Count(); ++i) {
      const QVariant value = list.valueAtIndex(quint32(i));
      if (isDictionary(value)) {
        const QVariantMap account = value.toMap();
        const QString service = textOf(account.value(AB::kABInstantMessageServiceKey, QString()));
        const QString label = list.labelAtIndex(quint32(i));
        if (service.compare(AB::kABInstantMessageServiceSkype, Qt::CaseInsensitive) == 0 ||
            label.compare(AB::kABInstantMessageServiceSkype, Qt::CaseInsensitive) == 0)
          return textOf(account.value(AB::kABInstantMessageUsernameKey, QString()));
      } else if (isText(value)) {
        return value.toString();
      }
    }
  } catch (const IllegalCastException&) {
    return QString();
  }
  return QString();
}

QString cABPersonMBS::phoneMobile() const
{
  const QString home = homeMobile();
  return home.isEmpty() ? businessMobile() : home;
}
