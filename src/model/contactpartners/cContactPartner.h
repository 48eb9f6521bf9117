#pragma once

#include "IF_ContactPartner.h"
#include "model/cModel.h"

#include <QDate>
#include <QStringList>

#include <functional>

#include <mutex>
#include <optional>

class AddressBookGroup;
class AddressBookPerson;
class cAdresse;
class cContactPartnerRecordSet;
class cModelProperties;
class cRessortSelection;

// The base of every record one writes, mails or phones to: persons, jobs and company units. It
// keeps the contact data they share (phones, fax, e-mail, house and P.O.-box address, address
// mode, salutations, note, birthday, job title, company name, active flag), loads them from a
// row of the contact-partner view, and asks the subclass through hooks (ev...) for what only the
// subclass knows. A hook the subclass does not answer gives the empty text or no object.
//
// What a subclass does:
// - answers evGetTable and its other record hooks, and evInitPartnerWithRecordSet for its own
//   rows (the record hook evInitWithRecordSet belongs to this class: it tells contact-partner
//   rows from other rows);
// - answers the name, salutation, phone, e-mail and address hooks below where it has data, and
//   evGetAnschriftPreferred with its kind of postal address block;
// - writes its e-mail column through EMailAddressField, so that an address that fails the check
//   is never stored as NULL, and keeps evMandatoryFieldsAreMissing of this class in its answer.
//
// Property names reached by edit controls and exports (letter case ignored): Phone, Fax,
// PhoneMobile, Skype, CompanyBezeichnung, street, street2, PLZ, City, Region, Country, POBox,
// POBoxPLZ, POBoxCity, AdressenPrefModes_ID, Briefanrede, Anschriftzeile1 ... Anschriftzeile6,
// mNotiz, mRawAnredeBrief, mAnredeAdresse, mJobTitle, mBirthdate, mAnschriftManuell.
class cContactPartner : public cModel, public IF_ContactPartner
{
public:
  // The property table of the base, to which a subclass adds its own:
  //   cModelProperties(cContactPartner::ContactPartnerProperties()).Text("vorname")
  static const cModelProperties& ContactPartnerProperties();

  // --- IF_ContactPartner
  QString getFaxNummer() override { return mFax; }
  QString getAnredeAdresse() override { return evGetAnredeAdresse(); }
  QString getPhone() override { return Phone(); }
  // The held address when it passes the check, otherwise a new null e-mail address.
  std::shared_ptr<cEMailAddress> EMailAddress() override;
  // The kept block; built by evGetAnschriftPreferred on first request and after every change of
  // an address, a part of one or the address mode.
  std::shared_ptr<cAnschrift> getAnschriftPreferred() override;
  // The raw letter salutation with its first "<Nachname>" and then its first "<Vorname>" (letter
  // case ignored) replaced by the names.
  QString getAnredeBrief() override;
  // The held house address as it is, possibly none (HouseAddress never answers none).
  std::shared_ptr<cHouseAddressVirtual> getHouseAddress() override { return mHouseAddress; }
  bool IsContactGesperrt() override { return false; }
  std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() override { return mPOBoxAddress; }
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  cModelID ModelId(bool fetchIfInvalid) override { return cModel::ModelId(fetchIfInvalid); }
  QString getCompanyName() override { return mCompanyBezeichnung; }
  QString getVorname() override { return evGetVorname(); }
  QString getNachname() override { return evGetNachname(); }
  QByteArray getPicture() override { return QByteArray(); }
  std::shared_ptr<cContactSelection> getContactSelection() override { return evGetContactSelection(); }
  // Nothing reads a partner's mobile number through the interface; PhoneMobile holds it.
  QString getPhoneMobile() override { return QString(); }
  bool IsActive() override { return mIsActive; }
  QString Name() override { return QString(); }
  void SetBriefanrede(const QString& text) override { mRawAnredeBrief = text; }

  // --- departments
  // The departments of the company unit with the record's id and of its company: with useKept
  // the ones read before, when there are any; otherwise read anew and kept. A failed read keeps
  // the ones read before.
  virtual std::shared_ptr<cRessortSelection> Ressorts(bool useKept);

  // --- contact data
  std::optional<QDate> getBirthday() const { return mBirthdate; }
  QString getJobTitle() const { return mJobTitle; }
  QString getAnredeBriefRaw() { return evGetRawAnredeBrief(); }
  // The letter salutation that names nobody in particular (also a new company's).
  static inline const QString kNobodyInParticular = QStringLiteral("Sehr geehrte Damen und Herren");
  // What a letter or mail greets the partner with: the letter salutation, or for a partner
  // without one kNobodyInParticular, as an address salutation that names nobody in particular
  // gives; never nothing, which would greet with a lone comma.
  QString getAnredeBriefForLetter();
  QString getPhoneBusiness() { return evGetPhoneBusiness(); }
  QString getPhonePrivate() { return evGetPhonePrivate(); }
  std::shared_ptr<cEMailAddress> getEmailAddressBusiness() { return evGetEmailAddressBusiness(); }
  std::shared_ptr<cEMailAddress> getEmailAddressPrivate() { return evGetEmailAddressPrivate(); }
  // The business address when the subclass answers one (a null e-mail address counts), else the
  // private one, possibly none.
  std::shared_ptr<cEMailAddress> getEmailAddress();
  std::shared_ptr<cHouseAddressVirtual> getHouseAddressBusiness() { return evGetHouseAddressBusiness(); }
  std::shared_ptr<cHouseAddressVirtual> getHouseAddressPrivate() { return evGetHouseAddressPrivate(); }
  // The held address as it is, checked or not (edit fields show what was typed).
  const std::shared_ptr<cEMailAddress>& HeldEMailAddress() const { return mEmailaddress; }
  // The empty text stores a null e-mail address; the text is not checked here.
  void setEMailAddress(const QString& text);
  void setEMailAddress(std::shared_ptr<cEMailAddress> address) { mEmailaddress = std::move(address); }

  // The business number, else the private one, else the stored one.
  QString Phone();
  // Stores the number and then raises evAfterPhonenumberChange with the one before, also when
  // it is the same.
  void setPhone(const QString& number);
  QString Fax() const { return mFax; }
  void setFax(const QString& fax) { mFax = fax; }
  QString PhoneMobile() const { return mPhoneMobil; }
  void setPhoneMobile(const QString& number) { mPhoneMobil = number; }
  QString Skype() const { return mSkype; }
  void setSkype(const QString& skype) { mSkype = skype; }
  QString CompanyBezeichnung() const { return mCompanyBezeichnung; }
  void setCompanyBezeichnung(const QString& name) { mCompanyBezeichnung = name; }
  QString Notiz() const { return mNotiz; }
  void setNotiz(const QString& note) { mNotiz = note; }
  QString AnschriftManuell() const { return mAnschriftManuell; }
  void setAnschriftManuell(const QString& text);
  QString Briefanrede() { return getAnredeBrief(); }

  // --- addresses
  // The held house address; a null house address is stored first when none is held.
  std::shared_ptr<cHouseAddressVirtual> HouseAddress();
  void setHouseAddress(std::shared_ptr<cHouseAddressVirtual> address);
  std::shared_ptr<cPOBoxAddressVirtual> POBoxAddress();
  void setPOBoxAddress(std::shared_ptr<cPOBoxAddressVirtual> address);
  // The address to write to: in the automatic mode the stored, complete P.O. box, else the
  // stored, complete house address; in the house-address and the manual mode the stored,
  // complete house address; none otherwise.
  std::shared_ptr<cAdresse> Adresse();
  // 1 automatic, 2 house address, 3 typed block (AdressenPrefMode). While it is 0 it is read
  // from the record's row on each request.
  qint64 AdressenPrefModes_ID();
  void setAdressenPrefModes_ID(qint64 mode);

  // The parts of the house and the P.O.-box address. Setting a part on the null address makes
  // a new stored address; emptying the last part (the country counts as a part, so it is never
  // lost this way) puts the null address back; the replaced address is left as it is.
  virtual QString street();
  virtual void setStreet(const QString& value);
  virtual QString street2();
  virtual void setStreet2(const QString& value);
  virtual QString PLZ();
  virtual void setPLZ(const QString& value);
  virtual QString City();
  virtual void setCity(const QString& value);
  virtual QString Region();
  virtual void setRegion(const QString& value);
  virtual QString Country();
  virtual void setCountry(const QString& value);
  virtual QString POBox();
  virtual void setPOBox(const QString& value);
  virtual QString POBoxPLZ();
  virtual void setPOBoxPLZ(const QString& value);
  virtual QString POBoxCity();
  virtual void setPOBoxCity(const QString& value);

  // The lines of the preferred block when it is complete (split at CR when it holds one, else at
  // LF); none otherwise.
  QStringList Anschriftzeilen();
  // Line n (1 ... 6) of the preferred block, the empty text past its end.
  QString Anschriftzeile(int n);

  // --- address book
  // The partner's entry of the open address book, filled from the partner: found by the record
  // id text under rvModelID, or made new (then not yet part of the book, nor of the group).
  // None when several entries carry the record id text; ambiguous then says so.
  std::shared_ptr<AddressBookPerson> getAsAddressbookEntry(const std::shared_ptr<AddressBookGroup>& group,
                                                           bool* ambiguous = nullptr);
  std::shared_ptr<AddressBookPerson> FindOrCreatePersonInAdressbookGroup(const std::shared_ptr<AddressBookGroup>& group,
                                                                         bool* ambiguous = nullptr);
  // The custom property that ties an address-book entry to its record.
  static inline const QString kModelIdProperty = QStringLiteral("rvModelID");

  // --- calendar task
  // Opens the calendar task dialog for this partner and returns at once; false when no dialog
  // could be opened (none is installed).
  bool CreateTask();
  // The application installs the dialog (it lives above the records); the opener installed before
  // is handed back.
  using TaskDialogOpener = std::function<bool(cContactPartner& partner)>;
  static TaskDialogOpener setTaskDialogOpener(TaskDialogOpener opener);

  // --- templates of mass e-mail (TemplatePlaceholders)
  // The HTML body of a mail to this partner: every placeholder replaced, every value escaped.
  QString RenderTemplateHTML(const QString& templateText);
  // The plain-text alternative: the first occurrence of each placeholder replaced.
  QString RenderTemplatePlainText(const QString& templateText);

  // --- saving the e-mail address
  // The e-mail column of an INSERT or UPDATE: the address, NULL for none. An address that fails
  // the check is never written as NULL: building the field raises RuntimeException with the
  // check's text, so nothing of the save is sent.
  static cField EMailAddressField(const QString& column, const std::shared_ptr<cEMailAddress>& address);
  // False, after telling the user when asked, for an address that is there and fails the check.
  static bool IsEMailAddressSaveable(const std::shared_ptr<cEMailAddress>& address, bool tellUser);

protected:
  cContactPartner() = default;

  // --- record hooks answered here
  const cModelProperties& evGetProperties() const override { return ContactPartnerProperties(); }
  // New partners: null house and P.O.-box address, automatic address mode. A subclass that
  // answers it too calls this one first.
  void evInitDefaultValues() override;
  // A row of the contact-partner view fills the common data and then asks
  // evInitWithContactRecordSet; any other row goes to evInitPartnerWithRecordSet.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) final;
  // The held e-mail address must pass the check.
  bool evMandatoryFieldsAreMissing(bool tellUser) override;

  // --- hooks for the subclasses
  virtual bool evInitPartnerWithRecordSet(cRecordSet& /*row*/, const QString& /*prefix*/) { return true; }
  virtual void evInitWithContactRecordSet(cContactPartnerRecordSet& /*row*/) {}
  virtual std::shared_ptr<cAnschrift> evGetAnschriftPreferred() { return nullptr; }
  virtual QString evGetNachname() { return QString(); }
  virtual QString evGetVorname() { return QString(); }
  virtual void evAfterPhonenumberChange(const QString& /*previousNumber*/) {}
  virtual std::shared_ptr<cContactSelection> evGetContactSelection() { return nullptr; }
  virtual std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressPrivate() { return nullptr; }
  virtual std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressBusiness() { return nullptr; }
  virtual std::shared_ptr<cEMailAddress> evGetEmailAddressPrivate() { return nullptr; }
  virtual std::shared_ptr<cEMailAddress> evGetEmailAddressBusiness() { return nullptr; }
  virtual QString evGetPhoneBusiness() { return QString(); }
  virtual QString evGetPhonePrivate() { return QString(); }
  virtual QString evGetAnredeAdresse() { return QString(); }
  virtual QString evGetRawAnredeBrief() { return QString(); }

  // Drops the kept block, so that the next request builds it anew.
  void DropAnschriftPreferred();

  QString mPhone;
  QString mFax;
  std::shared_ptr<cEMailAddress> mEmailaddress;
  qint64 mAdressenPrefmodes_id = 0;
  QString mAnschriftManuell;
  std::shared_ptr<cContactSelection> mContacts;
  std::shared_ptr<cRessortSelection> mRessorts;
  QString mCompanyBezeichnung;
  QString mPhoneMobil;
  QString mAnredeAdresse;
  QString mRawAnredeBrief;
  QString mNotiz;
  std::optional<QDate> mBirthdate;
  QString mJobTitle;
  bool mIsActive = true;
  QString mSkype;

private:
  using HouseSetter = void (cHouseAddressVirtual::*)(const QString&);
  using PartGetter = QString (cContactPartner::*)();
  using BoxSetter = void (cPOBoxAddressVirtual::*)(const QString&);
  // others: the parts that must all be empty for an emptied part to give up the stored address;
  // none means it is never given up.
  void setHousePart(HouseSetter set, const QString& value, std::initializer_list<PartGetter> others);
  void setBoxPart(BoxSetter set, const QString& value, std::initializer_list<PartGetter> others);
  bool allEmpty(std::initializer_list<PartGetter> parts);
  void initWithContactRow(cContactPartnerRecordSet& row);

  std::shared_ptr<cHouseAddressVirtual> mHouseAddress;
  std::shared_ptr<cPOBoxAddressVirtual> mPOBoxAddress;
  // The send and serial-letter threads ask for the block too.
  std::mutex mAnschriftMutex;
  std::shared_ptr<cAnschrift> mAnschriftPreferred;
};
