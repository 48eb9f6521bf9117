/*
 * Keeps a contact partner's mail, phone, birthday, salutation, house address and PO box, and hands
 * them to property tables, letters, templates and the address book. Data enters from a record set
 * row through evInitWithRecordSet or part by part through the setters; names and several numbers
 * come from getters that are only called here. Missing addresses are held as null objects, so the
 * address getters need no null check. The built address block is kept under mAnschriftMutex, and
 * setters that touch an address, the mode or the manual text drop it, so the next request builds
 * it anew. A change that affects the block has to go through those setters.
 */
#include "cContactPartner.h"
#include <QVariantMap>
#include "foundation/ExceptionHelpers.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"

#include "TemplatePlaceholders.h"
#include "cContactPartnerRecordSet.h"
#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/cInputRefusedException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/AddressLines.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/addresses/cPOBoxAddress.h"
#include "model/addresses/cPOBoxAddressNULL.h"
#include "model/cModelProperties.h"
#include "model/ressorts/cRessortSelection.h"

#include <functional>
#include <utility>

namespace {

// The salutation is plain text, so only the bare form of a placeholder is looked for, not the
// escaped one of the HTML editor.
const QString kNachnamePlaceholder = QStringLiteral("<Nachname>");
const QString kVornamePlaceholder = QStringLiteral("<Vorname>");
// Fixes how many address line properties exist, Anschriftzeile1 to Anschriftzeile6, however many
// lines a block has.
constexpr int kAnschriftzeilen = 6;

// The placeholders begin with "<", which no other character folds to: the search looks for it
// and compares there, which is much quicker than a search that folds every character (a mailing
// asks every recipient for the salutation).
QString replaceFirst(const QString& text, const QString& placeholder, const QString& value)
{
  // The loop compares only where a "<" stands, so a placeholder that begins otherwise would never
  // be found.
  Q_ASSERT(placeholder.startsWith(u'<'));
  const QStringView view(text);
  // In "Hallo <b> <NACHNAME>" the "<" at 6 does not match and the search goes on at 7; the one at
  // 10 matches "<Nachname>" without regard to case, and its 10 characters give way to the value.
  // The method returns at once, so a second occurrence stays in the text.
  for (qsizetype at = view.indexOf(u'<'); at >= 0; at = view.indexOf(u'<', at + 1))
    if (view.mid(at).startsWith(placeholder, Qt::CaseInsensitive))
      return QString(text).replace(at, placeholder.size(), value);
  return text;
}

// One source for the wording, so that the message to the user and the exception on saving name the
// same problem.
QString invalidEMailText(const cEMailAddress& address) { return address.Problem(); }

}  // namespace

// --- properties -------------------------------------------------------------------------------

const cModelProperties& cContactPartner::ContactPartnerProperties()
{
  // Built once, on the first call, and shared by all partners. The functions stored in it outlive
  // this block, so they must capture by value; only the helpers used while building may capture by
  // reference.
  static const cModelProperties properties = [] {
    cModelProperties p;
    using Get = std::function<QVariant(cContactPartner&)>;
    using Set = std::function<void(cContactPartner&, const QVariant&)>;
    const auto add = [&p](const QString& name, QMetaType type, Get get, Set set) {
      // Stays empty when no Set is given, as for Briefanrede and the address lines, which can only
      // be read.
      cModelProperty::Setter setter;
      if (set)
        setter = [set](cModel& record, const QVariant& value) { set(static_cast<cContactPartner&>(record), value); };
      p.Computed(
        name, type,
        [get](const cModel& record) {
          // The getters are not const because they fill in on demand: HouseAddress() may put in a
          // null object and AdressenPrefModes_ID() may query the database. Reading a property can
          // therefore change what the record keeps. The cast to cContactPartner is unchecked, so
          // the table must be used with such records only.
          return get(const_cast<cContactPartner&>(static_cast<const cContactPartner&>(record)));
        },
        setter);
    };
    const QMetaType text = QMetaType::fromType<QString>();
    // Properties over a getter and a setter of text.
    const auto textProperty = [&](const QString& name, QString (cContactPartner::*get)(),
                                  void (cContactPartner::*set)(const QString&)) {
      // A null set pointer becomes an empty Set. A null variant reaches the setter as an empty
      // text, which for an address part can mean giving up the stored address.
      add(
        name, text, [get](cContactPartner& c) { return QVariant((c.*get)()); },
        set ? Set([set](cContactPartner& c, const QVariant& v) { (c.*set)(v.toString()); }) : Set());
    };
    // Properties over a text field.
    const auto fieldProperty = [&](const QString& name, QString cContactPartner::*field) {
      // Writes straight into the field with no further effect. A value that needs a follow-up
      // step, such as dropping the kept address block, has to be added over its setter instead.
      add(
        name, text, [field](cContactPartner& c) { return QVariant(c.*field); },
        [field](cContactPartner& c, const QVariant& v) { c.*field = v.toString(); });
    };

    textProperty(QStringLiteral("Phone"), &cContactPartner::Phone, &cContactPartner::setPhone);
    fieldProperty(QStringLiteral("Fax"), &cContactPartner::mFax);
    fieldProperty(QStringLiteral("PhoneMobile"), &cContactPartner::mPhoneMobil);
    fieldProperty(QStringLiteral("Skype"), &cContactPartner::mSkype);
    fieldProperty(QStringLiteral("CompanyBezeichnung"), &cContactPartner::mCompanyBezeichnung);
    // The address parts go through their setters, which create or give up the address as needed
    // and drop the kept block.
    textProperty(QStringLiteral("street"), &cContactPartner::street, &cContactPartner::setStreet);
    textProperty(QStringLiteral("street2"), &cContactPartner::street2, &cContactPartner::setStreet2);
    textProperty(QStringLiteral("PLZ"), &cContactPartner::PLZ, &cContactPartner::setPLZ);
    textProperty(QStringLiteral("City"), &cContactPartner::City, &cContactPartner::setCity);
    textProperty(QStringLiteral("Region"), &cContactPartner::Region, &cContactPartner::setRegion);
    textProperty(QStringLiteral("Country"), &cContactPartner::Country, &cContactPartner::setCountry);
    textProperty(QStringLiteral("POBox"), &cContactPartner::POBox, &cContactPartner::setPOBox);
    textProperty(QStringLiteral("POBoxPLZ"), &cContactPartner::POBoxPLZ, &cContactPartner::setPOBoxPLZ);
    textProperty(QStringLiteral("POBoxCity"), &cContactPartner::POBoxCity, &cContactPartner::setPOBoxCity);
    add(
      QStringLiteral("AdressenPrefModes_ID"), QMetaType::fromType<qint64>(),
      [](cContactPartner& c) { return QVariant::fromValue(c.AdressenPrefModes_ID()); },
      [](cContactPartner& c, const QVariant& v) { c.setAdressenPrefModes_ID(v.toLongLong()); });
    // The letters' data source greets as the letters do.
    textProperty(QStringLiteral("Briefanrede"), &cContactPartner::getAnredeBriefForLetter, nullptr);
    // Each getter captures its own n. A block of four lines gives an empty text for
    // Anschriftzeile5 and Anschriftzeile6.
    for (int n = 1; n <= kAnschriftzeilen; ++n)
      add(
        QStringLiteral("Anschriftzeile%1").arg(n), text,
        [n](cContactPartner& c) { return QVariant(c.Anschriftzeile(n)); }, Set());
    fieldProperty(QStringLiteral("mNotiz"), &cContactPartner::mNotiz);
    fieldProperty(QStringLiteral("mRawAnredeBrief"), &cContactPartner::mRawAnredeBrief);
    fieldProperty(QStringLiteral("mAnredeAdresse"), &cContactPartner::mAnredeAdresse);
    fieldProperty(QStringLiteral("mJobTitle"), &cContactPartner::mJobTitle);
    add(
      QStringLiteral("mAnschriftManuell"), text, [](cContactPartner& c) { return QVariant(c.mAnschriftManuell); },
      [](cContactPartner& c, const QVariant& v) { c.setAnschriftManuell(v.toString()); });
    // An empty birthdate is held as nullopt and never as an invalid QDate when set from here.
    add(
      QStringLiteral("mBirthdate"), QMetaType::fromType<QDate>(),
      [](cContactPartner& c) {
        // A null variant that still has the type QDate, so a reader sees a date property without a
        // value.
        return c.mBirthdate ? QVariant(*c.mBirthdate) : QVariant(QMetaType::fromType<QDate>());
      },
      [](cContactPartner& c, const QVariant& v) {
        // Text that is no date, such as "abc", converts to an invalid QDate and clears the
        // birthdate just as a null does.
        c.mBirthdate = v.isNull() || !v.toDate().isValid() ? std::nullopt : std::optional<QDate>(v.toDate());
      });
    return p;
  }();
  return properties;
}

// --- e-mail -----------------------------------------------------------------------------------

std::shared_ptr<cEMailAddress> cContactPartner::EMailAddress()
{
  // Never returns null. An address that does not look valid is hidden behind the null object but
  // stays in mEmailaddress, where the check before saving still finds it.
  if (mEmailaddress && mEmailaddress->looksValid())
    return mEmailaddress;
  return std::make_shared<cEMailAddressNULL>();
}

// The business address wins over the private one. Unlike EMailAddress(), this passes on what the
// private getter returns, so callers must reckon with null.
std::shared_ptr<cEMailAddress> cContactPartner::getEmailAddress()
{
  if (std::shared_ptr<cEMailAddress> business = evGetEmailAddressBusiness())
    return business;
  return evGetEmailAddressPrivate();
}

void cContactPartner::setEMailAddress(const QString& text)
{
  // Text that is no valid address is accepted here and refused only when saving.
  mEmailaddress = cEMailAddress::NewInstanceForEMailAddressString(text);
}

// Having no address is allowed; only a text that is there and does not look valid is refused. The
// test for null has to come first, as the others use the pointer.
bool cContactPartner::IsEMailAddressSaveable(const std::shared_ptr<cEMailAddress>& address, bool tellUser)
{
  // An empty text is no address, whichever value stands for it.
  if (!address || address->IsNullEMailAddress() || address->stringValue().isEmpty() || address->looksValid())
    return true;
  if (tellUser)
    UIStuff::gMessage(invalidEMailText(*address) +
                      QStringLiteral(" Bitte korrigieren Sie die Adresse oder lassen Sie das Feld leer."));
  return false;
}

cField cContactPartner::EMailAddressField(const QString& column, const std::shared_ptr<cEMailAddress>& address)
{
  // Guards the write itself, for callers that did not ask evMandatoryFieldsAreMissing before. No
  // message is shown here, since the exception carries the text. A refused address is never null,
  // so it can be asked for its problem.
  if (!IsEMailAddressSaveable(address, false))
    throw cInputRefusedException(invalidEMailText(*address) + QStringLiteral(" Der Datensatz wurde nicht gesichert."));
  // A null pointer is written as an empty text.
  return cField::Text(column, address ? address->stringValue() : QString());
}

bool cContactPartner::evMandatoryFieldsAreMissing(bool tellUser)
{
  // Reports a mail address that cannot be saved as missing; an empty one does not count as
  // missing.
  return !IsEMailAddressSaveable(mEmailaddress, tellUser);
}

// --- names and salutations --------------------------------------------------------------------

QString cContactPartner::getAnredeBrief()
{
  // The last name is filled in first, then the first name in the result: "Liebe <Vorname>
  // <Nachname>" becomes "Liebe <Vorname> Meier" and then "Liebe Anna Meier". Only the first
  // occurrence of each is replaced.
  const QString withLastName = replaceFirst(evGetRawAnredeBrief(), kNachnamePlaceholder, getNachname());
  return replaceFirst(withLastName, kVornamePlaceholder, getVorname());
}

QString cContactPartner::getAnredeBriefForLetter()
{
  // Trimming serves the test alone: a salutation of blanks counts as none, while any other keeps
  // its blanks.
  const QString salutation = getAnredeBrief();
  return salutation.trimmed().isEmpty() ? kNobodyInParticular : salutation;
}

// Takes the first number that is not empty: business, then private, then the partner's own mPhone.
// With "" and "0123" from the two getters the result is "0123", whatever mPhone holds.
QString cContactPartner::Phone()
{
  if (const QString business = evGetPhoneBusiness(); !business.isEmpty())
    return business;
  if (const QString priv = evGetPhonePrivate(); !priv.isEmpty())
    return priv;
  return mPhone;
}

// Sets mPhone alone, which Phone() returns only as its last choice.
void cContactPartner::setPhone(const QString& number)
{
  // Copied before the change, since evAfterPhonenumberChange gets the old number and finds the new
  // one in the field.
  const QString previous = mPhone;
  mPhone = number;
  evAfterPhonenumberChange(previous);
}

void cContactPartner::setAnschriftManuell(const QString& text)
{
  mAnschriftManuell = text;
  DropAnschriftPreferred();
}

// --- templates -------------------------------------------------------------------------------

QString cContactPartner::RenderTemplateHTML(const QString& templateText)
{
  return TemplatePlaceholders::RenderHTML(*this, templateText);
}

QString cContactPartner::RenderTemplatePlainText(const QString& templateText)
{
  return TemplatePlaceholders::RenderPlainText(*this, templateText);
}

// --- postal address block ---------------------------------------------------------------------

std::shared_ptr<cAnschrift> cContactPartner::getAnschriftPreferred()
{
  // The lock is held while the block is built, so a second thread waits and then gets the kept
  // block instead of building another. Whatever evGetAnschriftPreferred() calls runs under this
  // lock. A null result is not remembered, so the next call tries again.
  std::lock_guard lock(mAnschriftMutex);
  if (!mAnschriftPreferred)
    mAnschriftPreferred = evGetAnschriftPreferred();
  return mAnschriftPreferred;
}

void cContactPartner::DropAnschriftPreferred()
{
  // Releases only this record's hold on the block; a caller that fetched it before keeps a valid
  // object.
  std::lock_guard lock(mAnschriftMutex);
  mAnschriftPreferred.reset();
}

QStringList cContactPartner::Anschriftzeilen()
{
  // The local pointer keeps the block alive even if another thread drops it meanwhile.
  const std::shared_ptr<cAnschrift> block = getAnschriftPreferred();
  // An incomplete block gives no lines at all rather than some of them.
  if (!block || !block->IsComplete())
    return {};
  return AddressLines::SplitLines(block->stringValue());
}

QString cContactPartner::Anschriftzeile(int n)
{
  // Lines count from 1: of four lines, n = 4 gives lines.at(3), while 0 and 5 give an empty text.
  // The block is split again on each call.
  const QStringList lines = Anschriftzeilen();
  return n >= 1 && n <= lines.size() ? lines.at(n - 1) : QString();
}

// --- addresses --------------------------------------------------------------------------------

std::shared_ptr<cHouseAddressVirtual> cContactPartner::HouseAddress()
{
  // Never returns null. The field is set directly, because setHouseAddress() would drop the kept
  // block although nothing has changed.
  if (!mHouseAddress)
    mHouseAddress = std::make_shared<cHouseAddressNULL>();
  return mHouseAddress;
}

void cContactPartner::setHouseAddress(std::shared_ptr<cHouseAddressVirtual> address)
{
  // A null pointer may be passed: HouseAddress() puts a null object in its place on the next
  // access.
  DropAnschriftPreferred();
  mHouseAddress = std::move(address);
}

std::shared_ptr<cPOBoxAddressVirtual> cContactPartner::POBoxAddress()
{
  if (!mPOBoxAddress)
    mPOBoxAddress = std::make_shared<cPOBoxAddressNULL>();
  return mPOBoxAddress;
}

void cContactPartner::setPOBoxAddress(std::shared_ptr<cPOBoxAddressVirtual> address)
{
  DropAnschriftPreferred();
  mPOBoxAddress = std::move(address);
}

// Chooses the address to use by the mode, or returns null when the choice is not stored or not
// complete. In automatic mode a complete PO box wins over the house address, and an incomplete box
// falls back to a complete house address. In house mode a complete PO box does not help: without a
// complete house address the result is null.
std::shared_ptr<cAdresse> cContactPartner::Adresse()
{
  const qint64 mode = AdressenPrefModes_ID();
  const auto storedComplete = [](const std::shared_ptr<cAdresse>& address, bool stored) {
    return stored && address->IsComplete() ? address : nullptr;
  };
  const std::shared_ptr<cHouseAddressVirtual> house = HouseAddress();
  // The cast tells a stored address from the null object, which is of another class.
  const bool houseStored = dynamic_cast<cHouseAddress*>(house.get()) != nullptr;
  if (mode == AdressenPrefMode::kAutomatic) {
    const std::shared_ptr<cPOBoxAddressVirtual> box = POBoxAddress();
    if (auto chosen = storedComplete(box, dynamic_cast<cPOBoxAddress*>(box.get()) != nullptr))
      return chosen;
    return storedComplete(house, houseStored);
  }
  // The manual mode takes the house address too; the manual text plays no part here.
  if (mode == AdressenPrefMode::kHouseAddress || mode == AdressenPrefMode::kManual)
    return storedComplete(house, houseStored);
  return nullptr;
}

qint64 cContactPartner::AdressenPrefModes_ID()
{
  // kUnknown stands for a mode not read yet. Once read, the mode is kept and later calls need no
  // query.
  if (mAdressenPrefmodes_id != AdressenPrefMode::kUnknown)
    return mAdressenPrefmodes_id;
  // The table is the record's own and the id a number: nothing from outside enters the text.
  const auto rows = DB::DB_Select(QStringLiteral("select AdressenPrefmodes_id from ") + TableName() +
                                  QStringLiteral(" where id=") + Id().stringValue());
  // A partner without its row (deleted meanwhile) has no mode to read.
  if (rows && !rows->IsEmpty())
    mAdressenPrefmodes_id = rows->getAsInteger(1);
  // Without a row the mode stays kUnknown, so the next call asks the database again.
  return mAdressenPrefmodes_id;
}

void cContactPartner::setAdressenPrefModes_ID(qint64 mode)
{
  DropAnschriftPreferred();
  mAdressenPrefmodes_id = mode;
}

// An empty list counts as all empty, which is why setHousePart tests the size of its list before.
bool cContactPartner::allEmpty(std::initializer_list<PartGetter> parts)
{
  for (const PartGetter part : parts)
    if (!(this->*part)().isEmpty())
      return false;
  return true;
}

// Writes one part and decides whether the partner has a house address at all. The first filled
// part creates one; emptying the last filled part puts the null object back. With only the street
// filled, setStreet("") gives the address up, while with a city left it stays and just loses its
// street. An empty list of others means that emptying this part never gives the address up.
void cContactPartner::setHousePart(HouseSetter set, const QString& value, std::initializer_list<PartGetter> others)
{
  // Used only to judge the state before the change. The write below fetches the address again, as
  // it may have been exchanged by then.
  const std::shared_ptr<cHouseAddressVirtual> held = HouseAddress();
  if (!value.isEmpty()) {
    if (held->IsNullHouseAddress())
      setHouseAddress(cModel::CreateNew<cHouseAddress>());
  } else if (others.size() > 0 && dynamic_cast<cHouseAddress*>(held.get()) && allEmpty(others)) {
    setHouseAddress(std::make_shared<cHouseAddressNULL>());
  }
  (HouseAddress().get()->*set)(value);
  // Needed even after setHouseAddress(): the part is written into the address in place, and often
  // no exchange took place at all.
  DropAnschriftPreferred();
}

// Works as setHousePart does, but a refused permission to create the box ends the call with
// nothing changed. The list of others must not be empty here: allEmpty would then be true and any
// emptied part would give up the box.
void cContactPartner::setBoxPart(BoxSetter set, const QString& value, std::initializer_list<PartGetter> others)
{
  const std::shared_ptr<cPOBoxAddressVirtual> held = POBoxAddress();
  if (!value.isEmpty()) {
    if (held->IsNullPOBoxAddress()) {
      try {
        setPOBoxAddress(cModel::CreateNew<cPOBoxAddress>());
      } catch (const cUserPermissionViolationException&) {
        // The user has been told; the null box stays and the part is not written.
        return;
      }
    }
  } else if (dynamic_cast<cPOBoxAddress*>(held.get()) && allEmpty(others)) {
    setPOBoxAddress(std::make_shared<cPOBoxAddressNULL>());
  }
  (POBoxAddress().get()->*set)(value);
  DropAnschriftPreferred();
}

void cContactPartner::setStreet(const QString& value)
{
  // The list names the other parts and leaves out the street, whose getter still returns the old
  // value at this point and would keep the address from being given up. The same holds for the
  // setters below. A new address part belongs in each of these lists, or it could be lost with the
  // address.
  setHousePart(&cHouseAddressVirtual::setStreet, value,
               {&cContactPartner::Region, &cContactPartner::City, &cContactPartner::PLZ, &cContactPartner::street2,
                &cContactPartner::Country});
}

void cContactPartner::setStreet2(const QString& value)
{
  setHousePart(&cHouseAddressVirtual::setStreet2, value,
               {&cContactPartner::Region, &cContactPartner::City, &cContactPartner::street, &cContactPartner::PLZ,
                &cContactPartner::Country});
}

void cContactPartner::setPLZ(const QString& value)
{
  setHousePart(&cHouseAddressVirtual::setPLZ, value,
               {&cContactPartner::Region, &cContactPartner::City, &cContactPartner::street, &cContactPartner::street2,
                &cContactPartner::Country});
}

void cContactPartner::setCity(const QString& value)
{
  setHousePart(&cHouseAddressVirtual::setCity, value,
               {&cContactPartner::Region, &cContactPartner::PLZ, &cContactPartner::street, &cContactPartner::street2,
                &cContactPartner::Country});
}

void cContactPartner::setRegion(const QString& value)
{
  setHousePart(&cHouseAddressVirtual::setRegion, value,
               {&cContactPartner::PLZ, &cContactPartner::City, &cContactPartner::street, &cContactPartner::street2,
                &cContactPartner::Country});
}

void cContactPartner::setCountry(const QString& value)
{
  // Emptying the country never gives up a stored address.
  setHousePart(&cHouseAddressVirtual::setCountry, value, {});
}

// These getters can use the pointer directly, since HouseAddress() and POBoxAddress() never return
// null.
QString cContactPartner::street() { return HouseAddress()->street(); }
QString cContactPartner::street2() { return HouseAddress()->street2(); }
QString cContactPartner::PLZ() { return HouseAddress()->PLZ(); }
QString cContactPartner::City() { return HouseAddress()->City(); }
QString cContactPartner::Region() { return HouseAddress()->region(); }
QString cContactPartner::Country() { return HouseAddress()->country(); }
QString cContactPartner::POBox() { return POBoxAddress()->POBox(); }
QString cContactPartner::POBoxPLZ() { return POBoxAddress()->POBoxPLZ(); }
QString cContactPartner::POBoxCity() { return POBoxAddress()->POBoxCity(); }

void cContactPartner::setPOBox(const QString& value)
{
  // The box is given up when this part is emptied and the two others are empty already.
  setBoxPart(&cPOBoxAddressVirtual::setPOBox, value, {&cContactPartner::POBoxCity, &cContactPartner::POBoxPLZ});
}

void cContactPartner::setPOBoxPLZ(const QString& value)
{
  setBoxPart(&cPOBoxAddressVirtual::setPOBoxPLZ, value, {&cContactPartner::POBox, &cContactPartner::POBoxCity});
}

void cContactPartner::setPOBoxCity(const QString& value)
{
  setBoxPart(&cPOBoxAddressVirtual::setPOBoxCity, value, {&cContactPartner::POBoxPLZ, &cContactPartner::POBox});
}

// --- loading ----------------------------------------------------------------------------------

void cContactPartner::evInitDefaultValues()
{
  setHouseAddress(std::make_shared<cHouseAddressNULL>());
  setPOBoxAddress(std::make_shared<cPOBoxAddressNULL>());
  // Set to a known mode, so AdressenPrefModes_ID() does not query for a record that may have no
  // row yet.
  mAdressenPrefmodes_id = AdressenPrefMode::kAutomatic;
}

bool cContactPartner::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // A contact row is read here by its column numbers, and the prefix plays no part. Any other row
  // goes to evInitPartnerWithRecordSet together with the prefix.
  if (auto* contactRow = dynamic_cast<cContactPartnerRecordSet*>(&row))
    initWithContactRow(*contactRow);
  else
    evInitPartnerWithRecordSet(row, prefix);
  return true;
}

void cContactPartner::initWithContactRow(cContactPartnerRecordSet& row)
{
  // The columns by their numbers, which the set has worked out once for all its rows.
  const cContactPartnerRecordSet::Columns& columns = row.columns();
  // A column number of 0 or less means that the query did not select the column; the field then
  // keeps its value. This holds for the other tests of columns below too.
  if (const std::optional<cID> id = columns.id > 0 ? row.getAsId(columns.id) : std::nullopt)
    setIdOfRow(id->getAsInteger());
  setBezeichnung(row.Bezeichnung(false));
  mCompanyBezeichnung = row.getCompanyName();
  mPhone = row.getPhone();
  mFax = row.getFaxNummer();
  mAnredeAdresse = row.getAnredeAdresse();
  mRawAnredeBrief = row.getAnredeBrief();
  setPhoneMobile(row.getPhoneMobile());
  if (columns.notiz > 0)
    mNotiz = row.text(columns.notiz);
  if (columns.geburtsdatum > 0)
    mBirthdate = row.getAsDate(columns.geburtsdatum);
  mEmailaddress = cEMailAddress::NewInstanceForRecordSet(row);
  setHouseAddress(cHouseAddressVirtual::NewInstanceForRecordSet(row, QString()));
  setPOBoxAddress(cPOBoxAddressVirtual::NewInstanceForRecordSet(row, QString()));
  // A row that carries the mode spares the partner a query per member when a set builds its
  // blocks; a NULL leaves it to be read on first need.
  if (columns.prefMode > 0)
    mAdressenPrefmodes_id = row.getAsInteger(columns.prefMode);
  if (columns.funktion > 0)
    mJobTitle = row.text(columns.funktion);
  // Without the column the partner counts as active.
  mIsActive = columns.isActive <= 0 || row.getAsBoolean(columns.isActive);
  // Runs after the common fields are filled, so it can build on them, and before the block is
  // stored, so address setters called in it cannot drop that block.
  evInitWithContactRecordSet(row);
  // Stored after the addresses, whose setters drop the kept block.
  std::lock_guard lock(mAnschriftMutex);
  // The lock is taken only now because the address setters above lock the same mutex themselves.
  mAnschriftPreferred = row.getAnschriftPreferred();
}

// Departments -----------------------------------------------------------------------------------

std::shared_ptr<cRessortSelection> cContactPartner::Ressorts(bool useKept)
{
  // Passing false reads the selection again and replaces the kept one for later callers as well;
  // whoever holds the old one keeps it.
  if (!useKept || !mRessorts)
    mRessorts = cRessortSelection::NewInstanceForCompanyUnitID(Id());
  return mRessorts;
}

// Calendar task ---------------------------------------------------------------------------------

namespace {
cContactPartner::TaskDialogOpener& taskDialogOpener()
{
  // One opener for all partners. As a local static it exists from the first call on, so it can be
  // set even while other static objects are being initialized.
  static cContactPartner::TaskDialogOpener opener;
  return opener;
}
}  // namespace

cContactPartner::TaskDialogOpener cContactPartner::setTaskDialogOpener(TaskDialogOpener opener)
{
  // Returns the opener that was set before, so that a caller can put it back later.
  return std::exchange(taskDialogOpener(), std::move(opener));
}

bool cContactPartner::CreateTask()
{
  // The result is false both when no opener is set and when the opener itself returns false.
  const TaskDialogOpener& opener = taskDialogOpener();
  return opener && opener(*this);
}

// ---- address book --------------------------------------------------------------------------

std::shared_ptr<AddressBookPerson> cContactPartner::FindOrCreatePersonInAdressbookGroup(
  const std::shared_ptr<AddressBookGroup>& /*group*/, bool* ambiguous)
{
  // The id stored in the entry links it to this partner, so a renamed person is still found.
  const QString id = ModelId(true).stringValue();
  const std::shared_ptr<AddressBook> book = AddressBook::open();
  // The whole book is searched, not only the group: the entry is found wherever it is.
  const std::vector<std::shared_ptr<AddressBookPerson>> found = book->recordsMatching(kModelIdProperty, id);
  // With several entries for one id none is picked, and null is returned. The flag is only ever
  // set to true here, so the caller has to start it with false; it may also pass null.
  if (found.size() > 1) {
    if (ambiguous)
      *ambiguous = true;
    return nullptr;
  }
  if (found.size() == 1)
    return found.front();
  std::shared_ptr<AddressBookPerson> entry = book->newPerson();
  // The property is declared to the address book before the value is set under it. The id makes
  // the next search find this entry instead of creating another.
  AddressBook::addProperty(kModelIdProperty, AddressBook::kABStringProperty);
  entry->setValue(id, kModelIdProperty);
  return entry;
}

std::shared_ptr<AddressBookPerson> cContactPartner::getAsAddressbookEntry(
  const std::shared_ptr<AddressBookGroup>& group, bool* ambiguous)
{
  ExceptionHelpers::Assert(group != nullptr, QStringLiteral("AddressBookGroup isa ABGroupMBS"));
  // Null here means that several entries carry the id; nothing is written then.
  std::shared_ptr<AddressBookPerson> entry = FindOrCreatePersonInAdressbookGroup(group, ambiguous);
  if (!entry)
    return nullptr;

  AddressBookMultiValue addresses;
  const auto addAddress = [&](const std::shared_ptr<cHouseAddressVirtual>& address, const QString& label) {
    // Null objects and null pointers both fail the cast, so only a stored address gets into the
    // entry.
    if (!std::dynamic_pointer_cast<cHouseAddress>(address))
      return;
    QVariantMap parts;
    parts.insert(AddressBook::kABAddressStreetKey, address->street());
    parts.insert(AddressBook::kABAddressCityKey, address->City());
    parts.insert(AddressBook::kABAddressZIPKey, address->PLZ());
    parts.insert(AddressBook::kABAddressStateKey, address->region());
    parts.insert(AddressBook::kABAddressCountryKey, address->country());
    addresses.addValue(parts, label);
  };
  addAddress(getHouseAddressPrivate(), AddressBook::kABAddressHomeLabel);
  addAddress(getHouseAddressBusiness(), AddressBook::kABAddressWorkLabel);
  entry->setValue(addresses.toVariant(), AddressBook::kABAddressProperty);

  // Picture, company and birthday are written only if the partner has them, so an entry found in
  // the book keeps its own where the partner has none.
  const QByteArray picture = getPicture();
  if (!picture.isEmpty())
    entry->setImage(picture);
  const QString company = getCompanyName();
  if (!company.isEmpty())
    entry->setValue(company, AddressBook::kABOrganizationProperty);
  if (const std::optional<QDate> birthday = getBirthday(); birthday && birthday->isValid())
    entry->setValue(*birthday, AddressBook::kABBirthdayProperty);

  AddressBookMultiValue mails;
  if (const std::shared_ptr<cEMailAddress> business = getEmailAddressBusiness())
    mails.addValue(business->stringValue(false), AddressBook::kABEmailWorkLabel);
  if (const std::shared_ptr<cEMailAddress> home = getEmailAddressPrivate())
    mails.addValue(home->stringValue(false), AddressBook::kABEmailHomeLabel);
  entry->setValue(mails.toVariant(), AddressBook::kABEmailProperty);

  // Unlike the picture or the company, names, job title and note are written even when empty and
  // so overwrite what a found entry held.
  entry->setValue(getVorname(), AddressBook::kABFirstNameProperty);
  entry->setValue(getNachname(), AddressBook::kABLastNameProperty);
  entry->setValue(getJobTitle(), AddressBook::kABJobTitleProperty);
  entry->setValue(mNotiz, AddressBook::kABNoteProperty);
  // Partners of other tables leave the flags of the entry untouched.
  if (TableName() == QLatin1String("companyunits"))
    entry->setValue(1, AddressBook::kABPersonFlags);

  AddressBookMultiValue phones;
  // Business and private numbers are fetched separately, as Phone() would fold them into one and
  // the labels could not be told apart.
  phones.addValue(getPhoneBusiness(), AddressBook::kABPhoneWorkLabel);
  phones.addValue(getPhonePrivate(), AddressBook::kABPhoneHomeLabel);
  phones.addValue(PhoneMobile(), AddressBook::kABPhoneMobileLabel);
  phones.addValue(Fax(), AddressBook::kABPhoneWorkFAXLabel);
  entry->setValue(phones.toVariant(), AddressBook::kABPhoneProperty);
  // The group was only checked and passed on; no step here puts the entry into it.
  return entry;
}
