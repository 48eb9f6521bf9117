#pragma once

#include "model/IF_Assigner.h"
#include "model/IF_HListable.h"
#include "model/IF_VerteilerAssignable.h"
#include "model/contactpartners/cContactPartner.h"

#include <memory>
#include <optional>
#include <vector>

class cCompany;
class cCompanyUnitSelection;
class cJobSelection;
class cUnitOfWork;

// One node of a company's organisation tree (table companyunits, detail view
// vw_companies_detail): the head office ("Hauptstandort"), a location ("Standort") or a
// department ("Abteilung"), and a contact partner of its own with phone, fax, e-mail, web
// address, house and P.O.-box address.
//
// The head office and the locations stand directly under their company (parent_id 1), the
// departments below another unit. A unit is never put below itself, below one of its own units
// or below a unit of another company, and a head office is never moved away from its company;
// the server refuses the same.
//
// The unit holds its company, its parent and its jobs: strongly when it loaded them itself,
// weakly when they were handed to it (a company holds its units, so a unit must not hold its
// company back).
class cCompanyUnit : public cContactPartner, public IF_HListable, public IF_Assigner, public IF_VerteilerAssignable
{
public:
  static const QString& kTableName();

  // The head office of a new company: "Zentrale", type "Hauptstandort", directly under the
  // company, with null addresses.
  static std::shared_ptr<cCompanyUnit> NewHeadOffice(const std::shared_ptr<cCompany>& company);
  // A new department below the parent ("neue Abteilung"), with the parent's addresses, address
  // mode, manual address, phone and fax, and the parent's e-mail address labelled "Firma".
  static std::shared_ptr<cCompanyUnit> NewSubUnit(const std::shared_ptr<cCompanyUnit>& parent);
  // The stored unit; none when it has no row.
  static std::shared_ptr<cCompanyUnit> NewInstance(const cID& id);
  // The unit of the job; RuntimeException ("Rs.IsEmpty=false") when the job has none.
  static std::shared_ptr<cCompanyUnit> NewInstanceForJobModelID(const cModelID& jobId);

  // --- tree position and kind
  // The parent's record id; a null record id of companyunits is stored first when none is set.
  cModelID ParentId();
  void setParentId(const cModelID& parentId) { mParentId = parentId; }
  QString Type() const { return mType; }
  void setType(const QString& type) { mType = type; }
  // Head office or location (letter case ignored).
  bool IsStandort() const;
  // The head office: type "Hauptstandort" directly under the company.
  bool IsHeadOffice();
  // Directly under the company (parent id 1).
  bool IsRootCompanyUnit();
  QString URL() const { return mURL; }
  void setURL(const QString& url) { mURL = url; }
  // Type, a blank and the name.
  QString BezeichnungWithType() const;

  // --- company
  // Fetched once through the company of the unit's row when none was set.
  std::shared_ptr<cCompany> Company();
  // Holds the company weakly and takes its id.
  void setCompany(const std::shared_ptr<cCompany>& company);
  const std::optional<cID>& CompanyID() const { return mCompanyID; }
  void setCompanyID(const cID& id) { mCompanyID = id; }
  // The company's name when the unit holds its company, otherwise the company name kept from a
  // recipient row; the company is not fetched for it.
  QString CompanyName();

  // --- lists hanging on the unit, loaded once per object
  std::shared_ptr<cJobSelection> Jobs();
  // Whether Jobs has been loaded (and so is kept in step by the windows that change jobs).
  bool JobsLoaded() const { return mJobs != nullptr; }
  // The direct child units (new objects); none are asked for while the unit is new.
  std::shared_ptr<cCompanyUnitSelection> ChildCompanyUnits();

  // --- the stored phone number, read and written without handing it down
  QString StoredPhone() const { return mPhone; }
  void setStoredPhone(const QString& number) { mPhone = number; }
  // Sets the phone (handing it down to the jobs and child units that had the old number or
  // none) and registers the unit and every record it changed with the unit of work.
  void setPhone(const QString& number, cUnitOfWork& unitOfWork);
  using cContactPartner::setPhone;
  // The jobs and child units whose phone the last hand-downs changed and that nobody has
  // registered yet; registering them with a unit of work saves them with it.
  void registerPhoneHandDown(cUnitOfWork& unitOfWork);
  // One edit of the phone field: the jobs and child units that have the number the edit starts
  // from, or none, follow every change of it; the others keep theirs, also when a keystroke
  // passes through their number on the way.
  void BeginPhoneEdit();
  void EndPhoneEdit();

  // --- addresses: a unit that shares its parent's address row takes a copy of its own before
  // its first change, so that the parent's address stays as it is
  void setStreet(const QString& value) override;
  void setStreet2(const QString& value) override;
  void setPLZ(const QString& value) override;
  void setCity(const QString& value) override;
  void setRegion(const QString& value) override;
  void setCountry(const QString& value) override;
  void setPOBox(const QString& value) override;
  void setPOBoxPLZ(const QString& value) override;
  void setPOBoxCity(const QString& value) override;

  // --- operations
  // Merges the units of the selection into this one on the server (their jobs, contacts,
  // memberships, departments and child units come here; they are deleted), after the rights
  // checks and the user's confirmation. This unit's own id in the selection is ignored; false
  // without another unit, when refused or declined.
  bool MergeWithMe(const cModelIDSelection& ids);
  bool AssignToMe(const cModelIDSelection& /*ids*/, bool /*askUser*/) { return false; }

  // --- IF_Assigner
  // Puts the other unit below this one and saves it at once. Refused with a message: the unit
  // itself, a unit this one lies below, a unit of another company and a head office; false when
  // the right to change it is missing or the user declines.
  // A location keeps its own house and P.O. box address.
  bool AssignToMe(const std::shared_ptr<cModel>& record, bool askUser) override;
  // As above; with takeAddresses the unit takes this unit's addresses in any case. A unit that
  // is not saved yet is only given its parent here and is written with its window.
  bool AssignToMe(const std::shared_ptr<cModel>& record, bool askUser, bool takeAddresses);
  bool IsModelAssignable(const cModel& record) override;
  std::shared_ptr<cUndoableSQLCommand> CreateUndoableAssignCommand(const cModelIDSelection&, bool) override
  {
    return nullptr;
  }

  // --- IF_HListable
  QString Bezeichnung(bool singleLine) const override { return cModel::Bezeichnung(singleLine); }
  QString TableName() const override { return cModel::TableName(); }
  cModelID getParentModelID() override { return ParentId(); }
  QByteArray getIcon() override { return QByteArray(); }
  // A new department below this unit; nothing is saved.
  std::shared_ptr<cModel> CreateSub(const QString& table) override;
  QString getParentTable() override { return TableName(); }
  std::shared_ptr<cModelSelection> getSubs(const QString& table, bool flag) override;
  bool HasSubs(const QString& table) override;
  // Loaded once by the parent's id; the caller asks HasParent first (units under their company
  // have no parent unit).
  std::shared_ptr<IF_HListable> getParent() override;
  QString getIDFieldToMeInChildren() override { return QStringLiteral("parent_id"); }
  qint64 getLevelOneBased() override { return mLevelOneBased; }
  bool DisplayAsFolderEvenIfHasNoSubs() override { return IsStandort(); }
  bool HasParent() override;
  // Takes the new parent's id and addresses in memory; std::bad_cast for a node that is no unit.
  void setParent(IF_HListable& parent) override;
  // Takes the new parent's id; its addresses only with takeAddresses.
  void setParent(cCompanyUnit& parent, bool takeAddresses);

  // --- IF_ContactPartner answers of a unit
  QString getAnredeBrief() override;
  QString getCompanyName() override { return CompanyName(); }
  QString Name() override { return cModel::Bezeichnung(false); }
  cModelID ModelId(bool fetchIfInvalid) override { return cModel::ModelId(fetchIfInvalid); }

  // Records live in shared pointers: make units with the factories above or cModel's makers.
  cCompanyUnit() = default;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  const cModelProperties& evGetProperties() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_companies_detail"); }
  QString evGetSingularForm() const override;
  int evGetGender() const override;
  QString evGetDeleteExplanation() override;
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;

  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override;
  void evAfterPhonenumberChange(const QString& previousNumber) override;
  std::shared_ptr<cContactSelection> evGetContactSelection() override;
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressPrivate() override;
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressBusiness() override { return getHouseAddress(); }
  std::shared_ptr<cEMailAddress> evGetEmailAddressPrivate() override;
  std::shared_ptr<cEMailAddress> evGetEmailAddressBusiness() override { return EMailAddress(); }
  QString evGetPhoneBusiness() override { return mPhone; }
  QString evGetAnredeAdresse() override { return mAnredeAdresse; }
  QString evGetRawAnredeBrief() override { return mRawAnredeBrief; }

private:
  class AnschriftSource;

  // The ids of the units above this one, nearest first, up to the company.
  std::vector<qint64> AncestorIds();
  std::shared_ptr<cCompany> HeldCompany() const;
  // The company's id without fetching the company when the unit knows it.
  cID CompanyIdOf();
  // Refuses (and tells the user why) a unit that cannot go below this one.
  bool MayTakeUnder(cCompanyUnit& other);
  // Whether the unit holds its parent's house or P.O. box address (the same object or row).
  bool SharesHouseAddressWithParent();
  bool SharesPOBoxWithParent();
  std::shared_ptr<cCompanyUnit> ParentUnitIfLoaded();
  void OwnHouseAddressBeforeChange(const QString& value, const QString& current);
  void OwnPOBoxBeforeChange(const QString& value, const QString& current);
  void DropEmptyHouseAddress(const QString& value);

  std::optional<cModelID> mParentId;
  std::shared_ptr<IF_HListable> mParent;
  std::weak_ptr<cCompanyUnit> mParentRef;
  std::shared_ptr<cCompany> mCompany;
  std::weak_ptr<cCompany> mCompanyRef;
  std::optional<cID> mCompanyID;
  QString mType;
  QString mURL;
  qint64 mLevelOneBased = 0;
  std::shared_ptr<cJobSelection> mJobs;
  std::shared_ptr<cCompanyUnitSelection> mChildCompanyUnits;
  std::vector<std::shared_ptr<cModel>> mPhoneHandedDownTo;
  // The records that follow the phone field's edit under way; none while no edit runs.
  std::optional<std::vector<std::shared_ptr<cModel>>> mPhoneEditFollowers;

protected:
  // "vw_companyunits_list".
  QString evGetListViewName() const override { return QStringLiteral("vw_companyunits_list"); }
};
