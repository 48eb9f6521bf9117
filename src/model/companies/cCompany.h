#pragma once

#include "model/IF_HListable.h"
#include "model/IF_VerteilerAssignable.h"
#include "model/cModel.h"

#include <QByteArray>

#include <memory>

class cCompanyUnit;
class cCompanyUnitSelection;
class cContactSelection;
class cEMailAddress;
class cHouseAddressVirtual;
class cJobSelection;
class cModelIDSelection;
class cRecordSet;
class cRessortSelection;

// One company (table companies, detail view vw_companies_detail, whose rows carry the
// company's columns under the prefix companies_, one row per unit): name, type, customer and
// supplier flags, language, letter salutation, note, logo and the media figures. Its contact
// data (phone, fax, e-mail, web address, house address) belong to its root unit, the head office,
// and are read and written through it.
//
// A new company is made with its head office; whoever saves it registers the company and then
// RootCompanyUnit() as new with the same unit of work, so both are written in one transaction.
//
// Property names of the company window (letter case ignored): Bezeichnung, mSprache,
// mBriefanrede, mIstKunde, mIstLieferant, mErscheinungsweise, mOnlinevisits, mAuflage, mNotiz,
// mReichweite, mAnzahlZuschauerHoerer, mVerlag, and Phone, Fax, URL, City, CompanyTypeFullPath.
class cCompany : public cModel, public IF_HListable, public IF_VerteilerAssignable
{
public:
  static const QString& kTableName();
  // The type of a new company ("companytypes:51") and its path.
  static constexpr qint64 kDefaultCompanyTypeId = 51;

  // The company of the unit, loaded from the database; RuntimeException ("Rs.IsEmpty=false")
  // for a unit that does not exist.
  static std::shared_ptr<cCompany> NewInstanceForCompanyunitId(const cModelID& unitId);
  // The stored company of that name (letter case ignored, compared as a whole: "%" and "_" are
  // plain characters), or a new unsaved company of that name.
  static std::shared_ptr<cCompany> NewInstanceForName(const QString& name);
  // The stored company; none when it has no row.
  static std::shared_ptr<cCompany> NewInstance(const cID& id);

  // Records live in shared pointers: make companies with the factories or cModel's makers.
  cCompany() = default;

  // --- stored data
  QString Sprache() const { return mSprache; }
  void setSprache(const QString& value) { mSprache = value; }
  QString Briefanrede() const { return mBriefanrede; }
  void setBriefanrede(const QString& value) { mBriefanrede = value; }
  QString Notiz() const { return mNotiz; }
  void setNotiz(const QString& value) { mNotiz = value; }
  QString Erscheinungsweise() const { return mErscheinungsweise; }
  void setErscheinungsweise(const QString& value) { mErscheinungsweise = value; }
  QString Verlag() const { return mVerlag; }
  void setVerlag(const QString& value) { mVerlag = value; }
  qint64 Auflage() const { return mAuflage; }
  void setAuflage(qint64 value) { mAuflage = value; }
  qint64 Reichweite() const { return mReichweite; }
  void setReichweite(qint64 value) { mReichweite = value; }
  qint64 AnzahlZuschauerHoerer() const { return mAnzahlZuschauerHoerer; }
  void setAnzahlZuschauerHoerer(qint64 value) { mAnzahlZuschauerHoerer = value; }
  qint64 Onlinevisits() const { return mOnlinevisits; }
  void setOnlinevisits(qint64 value) { mOnlinevisits = value; }
  bool IstKunde() const { return mIstKunde; }
  void setIstKunde(bool value) { mIstKunde = value; }
  bool IstLieferant() const { return mIstLieferant; }
  void setIstLieferant(bool value) { mIstLieferant = value; }
  // The logo as the bytes of an image file; empty for none.
  const QByteArray& Picture() const { return mPicture; }
  // Held only: the logo is written by its own statements, never with the company's fields.
  void setPicture(const QByteArray& bytes) { mPicture = bytes; }

  // The type's record id; a null record id of companytypes when none is set.
  cModelID CompanyTypeID() const;
  // Keeps the path known so far.
  void setCompanyTypeID(const cModelID& id) { mCompanyTypeID = id; }
  // The type with its path, as a picker hands it over.
  void setCompanyType(const cModelID& id, const QString& fullPath)
  {
    mCompanyTypeID = id;
    mCompanyTypeFullPath = fullPath;
  }
  // The type's path ("Medien/Print"); asked of the server only while none is known.
  QString CompanyTypeFullPath();
  // Whether the type is "Medien" or lies below it; asked of the server each time.
  bool IsMedium();
  // A company as such has no clippings (they hang on its media units): always none.
  std::shared_ptr<cRecordSet> Clippings() const { return nullptr; }

  // --- contact data of the root unit (empty, and not written, for a company without one)
  // The root unit's stored number; setting it does not hand it down to the unit's jobs.
  QString Phone();
  void setPhone(const QString& number);
  QString Fax();
  void setFax(const QString& fax);
  QString URL();
  void setURL(const QString& url);
  // A copy of the root unit's address and label; none for a company without root unit.
  std::shared_ptr<cEMailAddress> EMailAddress();
  void setEMailAddress(const std::shared_ptr<cEMailAddress>& address);
  std::shared_ptr<cHouseAddressVirtual> HouseAddress();
  void setHouseAddress(const std::shared_ptr<cHouseAddressVirtual>& address);
  QString City();
  void setCity(const QString& city);

  // --- units and what hangs on the company
  // The head office (type "Hauptstandort" under the company, the lowest id first), else the
  // only unit, else the first unit directly under the company; found once and kept.
  std::shared_ptr<cCompanyUnit> RootCompanyUnit();
  // With useCache the units held so far; otherwise (and on first use) loaded anew, each unit
  // taking this company. A new company has only its new head office.
  std::shared_ptr<cCompanyUnitSelection> CompanyUnits(bool useCache);
  // The company's units as the tree lists them (detailed: every column of the units' view).
  std::shared_ptr<cRecordSet> CompanyUnitsRecordSet(bool detailed);
  // Loaded once per object.
  std::shared_ptr<cJobSelection> Jobs();
  bool JobsLoaded() const { return mJobs != nullptr; }
  // Jobs read elsewhere with the query Jobs() would run; Jobs() answers them from now on.
  void setJobs(std::shared_ptr<cJobSelection> jobs) { mJobs = std::move(jobs); }
  std::shared_ptr<cContactSelection> Contacts();
  // The departments of the company and of its units; loaded once per object.
  std::shared_ptr<cRessortSelection> Ressorts();

  // --- names as a contact partner would answer them
  QString getNachname() const { return QString(); }
  QString getVorname() const { return QString(); }
  QString getCompanyName() const { return Bezeichnung(false); }
  QString getAnredeBrief() const { return mBriefanrede; }
  void SetBriefanrede(const QString& text) { mBriefanrede = text; }

  // --- operations started by dropping records onto the company
  // Units: moved here with their whole subtrees after the user's confirmation, each unit whose
  // parent stays behind directly under this company; one company: merged into this one. False
  // for anything else, when a right is missing, or when the user declines. Head offices are not
  // moved (their company would lose them).
  bool AssignToMe(const cModelIDSelection& selection);
  // Moves the other company's units and every row that names it here (mailings, unsubscribers,
  // clippings, media rows, contacts, projects, departments), then deletes it, all in one
  // transaction, after the rights checks and the user's confirmation. The other company's head
  // office becomes a location of this one.
  bool MergeCompanyWithMe(const std::shared_ptr<cCompany>& other);
  bool IsModelAssignable(const cModel& record) const;

  // --- IF_HListable
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return cModel::TableName(); }
  cModelID getParentModelID() override;
  QByteArray getIcon() override { return mPicture; }
  // A new head office for this company; it is not added to the company's units.
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return QString(); }
  std::shared_ptr<cModelSelection> getSubs(const QString& table, bool flag) override;
  bool HasSubs(const QString& table) override;
  std::shared_ptr<IF_HListable> getParent() override { return nullptr; }
  QString getIDFieldToMeInChildren() override { return QStringLiteral("companies_id"); }
  qint64 getLevelOneBased() override { return 1; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return false; }
  bool HasParent() override { return false; }
  void setParent(IF_HListable&) override {}

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetUserFriendlyTableName() const override { return kTableName(); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_companies_detail"); }
  QString evGetIDFieldNameInDetailView() const override { return QStringLiteral("companies_id"); }
  void evInitDefaultValues() override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  QString evGetDeleteExplanation() override;
  bool evMandatoryFieldsAreMissing(bool tellUser) override;

private:
  // The units of the selection with the units below them, refused (with a message) when a
  // head office is among them.
  bool MoveUnitsHere(const cModelIDSelection& selection);

  std::shared_ptr<cCompanyUnitSelection> mCompanyUnits;
  std::shared_ptr<cCompanyUnit> mRootCompanyUnit;
  std::shared_ptr<cJobSelection> mJobs;
  std::shared_ptr<cContactSelection> mContacts;
  std::shared_ptr<cRessortSelection> mRessorts;
  std::optional<cModelID> mCompanyTypeID;
  QString mCompanyTypeFullPath;
  qint64 mAuflage = 0;
  QString mErscheinungsweise;
  qint64 mOnlinevisits = 0;
  QString mSprache;
  QString mBriefanrede;
  QString mNotiz;
  QByteArray mPicture;
  qint64 mReichweite = 0;
  bool mIstKunde = false;
  bool mIstLieferant = false;
  qint64 mAnzahlZuschauerHoerer = 0;
  QString mVerlag;
};
