/*
 * Holds a company's own columns and reaches its contact data through its units: phone, fax, URL,
 * e-mail and address are read from and written to the root unit that RootCompanyUnit picks. Units,
 * jobs, contacts and ressorts are loaded on first use and then held. AssignToMe receives records
 * given to the company and leads to MoveUnitsHere or MergeCompanyWithMe; both check rights and ask
 * the user before they change a unit, then write through one unit of work. The company must be
 * owned by a shared_ptr, because several methods call shared_from_this.
 */
#include "model/companies/cCompany.h"

#include "db/DB.h"
#include "db/cCompanyUnitRecordSet.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/MemberProperties.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/cModelRegistration.h"
#include "model/companies/CompanyUnitTypes.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJobSelection.h"
#include "model/ressorts/cRessortSelection.h"

#include <algorithm>

namespace {
const cModelRegistration<cCompany> registration(cCompany::kTableName(), ModelMadeBy::IDAndRow);

const QString kCompanyTypes = QStringLiteral("companytypes");
const QString kDefaultTypePath = QStringLiteral("Medien");
const QString kDefaultSprache = QStringLiteral("deutsch");

QString counted(qint64 n) { return IntegerExtensions::stringValueWithThousandsDelimiters(n); }

// The company columns of vw_companies_detail, joined to the units of the company of a unit.
const QString kCompanyOfUnitsSelect = QStringLiteral(
  "Select vw_companies_detail.* from vw_companies_detail,companyunits where "
  "vw_companies_detail.companies_id=companyunits.companies_id and ");

// The rows outside the unit tree that name a company, re-pointed by a merge before the merged
// company is deleted. %1 is the remaining company, %2 the merged one.
const char* const kMergeStatements[] = {
  "update unsubscriber set companies_id=%1 where companies_id=%2",
  "update clippings set companies_id=%1 where companies_id=%2",
  "update emailsendings set customers_id=%1 where customers_id=%2",
  "Update projects set companies_id=%1 where companies_id=%2",
  "update contacts set customers_id=%1 where customers_id=%2",
  "update clippings_companies set companies_id=%1 where companies_id=%2",
  // The departments of the other company that this one lacks; link rows are added and removed,
  // never changed, and the other company's go with it.
  "insert into companies_ressorts (ressorts_id,companies_id) select distinct r.ressorts_id,%1 from companies_ressorts "
  "r "
  "where r.companies_id=%2 and not exists "
  "(select 1 from companies_ressorts t where t.companies_id=%1 and t.ressorts_id=r.ressorts_id)",
};
}  // namespace

const QString& cCompany::kTableName()
{
  // A local static is built on the first call, so the registration above can use the name during
  // static initialisation.
  static const QString name = QStringLiteral("companies");
  return name;
}

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cCompany> cCompany::NewInstanceForCompanyunitId(const cModelID& unitId)
{
  const auto rows =
    DB::DB_Select(kCompanyOfUnitsSelect + QStringLiteral("companyunits.id=") + unitId.ID().getAsSQLFriendlyString(),
                  cTable(cCompanyUnit::kTableName()), 0);
  return cModel::FromRow<cCompany>(*rows);
}

std::shared_ptr<cCompany> cCompany::NewInstanceForName(const QString& name)
{
  // Compared as a whole: a name from an import with "%" or "_" must not find another company.
  const auto rows = DB::DB_Select(
    QStringLiteral("Select * from vw_companies_detail where lower(companies_name)=lower(") +
      StringExtensions::getAsSQLFriendlyString(name) + QStringLiteral(") order by companies_id, parent_id, id"),
    cTable(cCompanyUnit::kTableName()), 0);
  // Without a match the answer is a new company that merely carries the name. A caller must not
  // take a result as proof that the company is stored.
  if (!rows || rows->IsEmpty()) {
    const std::shared_ptr<cCompany> company = cModel::CreateNew<cCompany>();
    company->setBezeichnung(name);
    return company;
  }
  // Several companies can share a name when letter case is ignored; the ordering puts the one with
  // the lowest companies_id first.
  return cModel::FromRow<cCompany>(*rows);
}

std::shared_ptr<cCompany> cCompany::NewInstance(const cID& id)
{
  // The general factory answers with a cModel chosen by table name; the cast gives null if that
  // object is no cCompany.
  return std::dynamic_pointer_cast<cCompany>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

void cCompany::evInitDefaultValues()
{
  // A new company starts with a head office, so that the setters for phone, fax and address have a
  // unit to write to before anything is stored. shared_from_this needs an owning shared_ptr, so
  // this cannot run from the constructor.
  mRootCompanyUnit = cCompanyUnit::NewHeadOffice(std::static_pointer_cast<cCompany>(shared_from_this()));
  // The cached selection has to be used here: for a new company CompanyUnits(false) makes another
  // empty one, and the head office would be missing from it.
  CompanyUnits(true)->AddModel(mRootCompanyUnit);
  mCompanyTypeID = cModelID(cTable(kCompanyTypes), kDefaultCompanyTypeId);
  // Set together with the id, because CompanyTypeFullPath hands out a path that is not empty
  // without asking the database.
  mCompanyTypeFullPath = kDefaultTypePath;
  mSprache = kDefaultSprache;
  mBriefanrede = cContactPartner::kNobodyInParticular;
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cCompany::evGetProperties() const
{
  using namespace MemberProperties;
  // Built once, on the first call, and shared by all companies; the entries hold ways to reach a
  // value, not the values of one company.
  static const cModelProperties properties = [] {
    cModelProperties p;
    // The qualified call goes past any override of Bezeichnung, so the property shows the same
    // plain name that evGetDBFields writes.
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("Bezeichnung"), [](cCompany& c) { return c.cModel::Bezeichnung(false); },
      [](cCompany& c, const QString& v) { c.setBezeichnung(v); });
    AddMemberProperty<cCompany>(p, QStringLiteral("mSprache"), &cCompany::mSprache);
    AddMemberProperty<cCompany>(p, QStringLiteral("mBriefanrede"), &cCompany::mBriefanrede);
    AddMemberProperty<cCompany>(p, QStringLiteral("mIstKunde"), &cCompany::mIstKunde);
    AddMemberProperty<cCompany>(p, QStringLiteral("mIstLieferant"), &cCompany::mIstLieferant);
    AddMemberProperty<cCompany>(p, QStringLiteral("mErscheinungsweise"), &cCompany::mErscheinungsweise);
    AddMemberProperty<cCompany>(p, QStringLiteral("mOnlinevisits"), &cCompany::mOnlinevisits);
    AddMemberProperty<cCompany>(p, QStringLiteral("mAuflage"), &cCompany::mAuflage);
    AddMemberProperty<cCompany>(p, QStringLiteral("mNotiz"), &cCompany::mNotiz);
    AddMemberProperty<cCompany>(p, QStringLiteral("mReichweite"), &cCompany::mReichweite);
    AddMemberProperty<cCompany>(p, QStringLiteral("mAnzahlZuschauerHoerer"), &cCompany::mAnzahlZuschauerHoerer);
    AddMemberProperty<cCompany>(p, QStringLiteral("mVerlag"), &cCompany::mVerlag);
    // Phone, fax, URL and city go through accessors because their values live in the root unit and
    // not in a member of the company.
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("Phone"), [](cCompany& c) { return c.Phone(); },
      [](cCompany& c, const QString& v) { c.setPhone(v); });
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("Fax"), [](cCompany& c) { return c.Fax(); },
      [](cCompany& c, const QString& v) { c.setFax(v); });
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("URL"), [](cCompany& c) { return c.URL(); },
      [](cCompany& c, const QString& v) { c.setURL(v); });
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("City"), [](cCompany& c) { return c.City(); },
      [](cCompany& c, const QString& v) { c.setCity(v); });
    // There is no setter: the path follows from the company type and can only be read.
    AddAccessorProperty<cCompany, QString>(
      p, QStringLiteral("CompanyTypeFullPath"), [](cCompany& c) { return c.CompanyTypeFullPath(); }, nullptr);
    return p;
  }();
  return properties;
}

// Type ------------------------------------------------------------------------------------------

cModelID cCompany::CompanyTypeID() const
{
  // A missing type becomes a null id that still names its table, so callers need not test an
  // optional.
  return mCompanyTypeID ? *mCompanyTypeID : cNULLModelID(cTable(kCompanyTypes));
}

QString cCompany::CompanyTypeFullPath()
{
  // An empty path means not yet known. A type for which the database gives no path is therefore
  // looked up again on each call.
  if (!mCompanyTypeFullPath.isEmpty())
    return mCompanyTypeFullPath;
  const auto rows =
    DB::DB_Select(QStringLiteral("Select f_getcompletepathbezeichnung('companytypes',") +
                  CompanyTypeID().ID().getAsSQLFriendlyString() + QStringLiteral(",'parent_id','/',true)"));
  if (rows && !rows->IsEmpty())
    mCompanyTypeFullPath = rows->stringValue(1);
  return mCompanyTypeFullPath;
}

bool cCompany::IsMedium()
{
  // Asked anew on every call, so the answer follows the type held at that moment; no row or no
  // record set counts as no.
  const auto rows = DB::DB_Select(QStringLiteral("Select * from f_companytypes_is_medium(") +
                                  CompanyTypeID().ID().getAsSQLFriendlyString() + QLatin1Char(')'));
  return rows && !rows->IsEmpty() && rows->getAsBoolean(1);
}

// Contact data of the root unit -----------------------------------------------------------------

QString cCompany::Phone()
{
  // A company can be without a root unit. The getters of this section then give an empty text or a
  // null pointer, and the setters drop the value silently.
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  return root ? root->StoredPhone() : QString();
}

void cCompany::setPhone(const QString& number)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setStoredPhone(number);
}

QString cCompany::Fax()
{
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  return root ? root->Fax() : QString();
}

void cCompany::setFax(const QString& fax)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setFax(fax);
}

QString cCompany::URL()
{
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  return root ? root->URL() : QString();
}

void cCompany::setURL(const QString& url)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setURL(url);
}

std::shared_ptr<cEMailAddress> cCompany::EMailAddress()
{
  // There are three answers: a null pointer without a root unit, a cEMailAddressNULL when the unit
  // has no address, and otherwise a new object made from the unit's text and label. Changing that
  // new object does not change the unit; setEMailAddress does.
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  if (!root)
    return nullptr;
  const std::shared_ptr<cEMailAddress> address = root->EMailAddress();
  if (address->IsNullEMailAddress())
    return std::make_shared<cEMailAddressNULL>();
  return std::make_shared<cEMailAddress>(address->stringValue(), address->Label());
}

void cCompany::setEMailAddress(const std::shared_ptr<cEMailAddress>& address)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setEMailAddress(address);
}

std::shared_ptr<cHouseAddressVirtual> cCompany::HouseAddress()
{
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  return root ? root->HouseAddress() : nullptr;
}

void cCompany::setHouseAddress(const std::shared_ptr<cHouseAddressVirtual>& address)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setHouseAddress(address);
}

QString cCompany::City()
{
  const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit();
  return root ? root->City() : QString();
}

void cCompany::setCity(const QString& city)
{
  if (const std::shared_ptr<cCompanyUnit> root = RootCompanyUnit())
    root->setCity(city);
}

// Units and collections -------------------------------------------------------------------------

std::shared_ptr<cCompanyUnit> cCompany::RootCompanyUnit()
{
  // Once chosen, the unit is kept, so later changes among the units do not lead to another choice
  // while the member is set.
  if (mRootCompanyUnit)
    return mRootCompanyUnit;
  const std::vector<std::shared_ptr<cCompanyUnit>> units = CompanyUnits(true)->Units();
  // A single unit is taken as the root without asking whether it stands at the top.
  if (units.size() == 1) {
    mRootCompanyUnit = units.front();
    return mRootCompanyUnit;
  }
  // Several units stand directly under the company: the head office before the locations, so
  // that the company's phone and address are never a location's.
  std::shared_ptr<cCompanyUnit> root;
  for (const std::shared_ptr<cCompanyUnit>& unit : units) {
    if (!unit->IsRootCompanyUnit())
      continue;
    // A head office beats a location, and between two of the same kind the lower id wins. With
    // location 12, head office 40 and location 7 in this order, the loop holds 12, changes to 40
    // and stays there, since 7 is no head office. The test for no root comes first because the
    // others dereference it.
    const bool better = !root || (unit->IsHeadOffice() && !root->IsHeadOffice()) ||
                        (unit->IsHeadOffice() == root->IsHeadOffice() &&
                         unit->ModelId(true).getIDAsInteger() < root->ModelId(true).getIDAsInteger());
    if (better)
      root = unit;
  }
  // Still null when there are no units, or when none of several stands at the top; the next call
  // then searches again.
  mRootCompanyUnit = root;
  return mRootCompanyUnit;
}

std::shared_ptr<cRecordSet> cCompany::CompanyUnitsRecordSet(bool detailed)
{
  // Makes a record set of its own on each call, apart from the selection that CompanyUnits holds.
  return cCompanyUnitRecordSet::NewInstanceForCompanyID(ModelId(true), detailed);
}

std::shared_ptr<cCompanyUnitSelection> cCompany::CompanyUnits(bool useCache)
{
  // With useCache false the held selection is replaced, not refilled: a caller that kept the
  // earlier pointer goes on seeing the earlier units.
  if (mCompanyUnits && useCache)
    return mCompanyUnits;
  mCompanyUnits = std::make_shared<cCompanyUnitSelection>();
  // A new company has no stored units to read. The empty selection is held all the same, and
  // evInitDefaultValues puts the head office into it.
  if (IsNew())
    return mCompanyUnits;
  const auto rows = cCompanyUnitRecordSet::NewInstanceForCompanyID(ModelId(true), true);
  const std::shared_ptr<cCompany> self = std::static_pointer_cast<cCompany>(shared_from_this());
  for (; rows && !rows->isEOF(); rows->moveNext()) {
    const std::shared_ptr<cCompanyUnit> unit = cModel::FromRow<cCompanyUnit>(*rows);
    // Each unit is given this very object as its company, not a second one with the same id.
    unit->setCompany(self);
    mCompanyUnits->AddModel(unit);
  }
  return mCompanyUnits;
}

std::shared_ptr<cJobSelection> cCompany::Jobs()
{
  // Loaded on the first call and held. Contacts and Ressorts work the same way, and none of the
  // three takes a flag to read again.
  if (!mJobs)
    mJobs = cJobSelection::NewInstanceForCompanyID(Id());
  return mJobs;
}

std::shared_ptr<cContactSelection> cCompany::Contacts()
{
  if (!mContacts)
    mContacts = cContactSelection::NewInstanceForContactpartner(*this);
  return mContacts;
}

std::shared_ptr<cRessortSelection> cCompany::Ressorts()
{
  if (!mRessorts)
    mRessorts = cRessortSelection::NewInstanceForCompanyID(Id());
  return mRessorts;
}

// Tree answers ----------------------------------------------------------------------------------

cModelID cCompany::getParentModelID() { return cNULLModelID(cTable(kTableName())); }

std::shared_ptr<cModel> cCompany::CreateSub(const QString& /*table*/)
{
  // The table is not looked at: what is created under a company is a head office. It is only
  // returned here, not added to the held units.
  return cCompanyUnit::NewHeadOffice(std::static_pointer_cast<cCompany>(shared_from_this()));
}

std::shared_ptr<cModelSelection> cCompany::getSubs(const QString& table, bool /*flag*/)
{
  // Units are the only subs of a company; other tables get null, which callers such as
  // evGetDeleteExplanation test for. The answer is the held selection itself, so a change to it
  // shows in CompanyUnits too.
  if (table.compare(cCompanyUnit::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  return CompanyUnits(true);
}

// May load the units of a stored company if they are not held yet.
bool cCompany::HasSubs(const QString& /*table*/) { return CompanyUnits(true)->Count() > 0; }

// Decided by the class of the record, derived classes included, not by its table name.
bool cCompany::IsModelAssignable(const cModel& record) const { return dynamic_cast<const cCompanyUnit*>(&record); }

// Assigning and merging -------------------------------------------------------------------------

bool cCompany::AssignToMe(const cModelIDSelection& selection)
{
  // A selection from several tables is refused, so the branches below deal with units or
  // companies, not with a mixture.
  if (selection.IsEmpty() || selection.HasModelIDsFromMoreThanOneTable())
    return false;
  if (selection.IDLists().Find(cCompanyUnit::kTableName()))
    return MoveUnitsHere(selection);
  const cIDList* companies = selection.IDLists().Find(kTableName());
  // A merge takes exactly one company; with two or more selected nothing is done.
  if (!companies || selection.Count() != 1)
    return false;
  const std::shared_ptr<cCompany> other = cModel::Load<cCompany>(cModelID(cTable(kTableName()), companies->FirstID()));
  return MergeCompanyWithMe(other);
}

bool cCompany::MoveUnitsHere(const cModelIDSelection& selection)
{
  const cIDList& chosen = *selection.IDLists().Find(cCompanyUnit::kTableName());
  // Sub-units go along: a unit left behind would have its parent in another company.
  const auto rows =
    DB::DB_Select(QStringLiteral("with recursive below (id, depth) as (select id, 1 from companyunits where id=any (") +
                  chosen.getAsSQLFriendlyArrayString() +
                  QStringLiteral(") and id<>1 union all select c.id, below.depth + 1 from companyunits c join below on "
                                 "c.parent_id=below.id where below.depth < 10000) select distinct id from below"));
  // The query starts without row 1, because the top units of all companies name that placeholder
  // as their parent and would be gathered with it. The depth limit ends the recursion should
  // parents form a loop. Choosing unit 5 and its child 8 finds 8 twice, once by itself and once
  // below 5; distinct leaves one.
  cIDList moving(cTable(cCompanyUnit::kTableName()), rows.get(), 1);
  // Empty when only the placeholder was chosen or the chosen units no longer exist.
  if (moving.IsEmpty())
    return false;
  const cCompanyUnitSelection units(moving);
  const cID here = Id();
  for (const std::shared_ptr<cCompanyUnit>& unit : units.Units()) {
    // A unit without a company counts as coming from elsewhere. A head office that already belongs
    // to this company does not, so it may be part of the selection.
    const bool fromElsewhere = !unit->CompanyID() || !(*unit->CompanyID() == here);
    if (fromElsewhere && unit->IsHeadOffice()) {
      UIStuff::gMessage(QStringLiteral("Der Hauptstandort „") + unit->Bezeichnung(true) +
                        QStringLiteral("“ kann nicht in eine andere Firma verschoben werden."));
      return false;
    }
    // One unit without the write right stops the whole move; nothing has been changed up to here.
    if (!unit->PermissionToWriteGranted(true))
      return false;
  }
  if (!PermissionToWriteGranted(true))
    return false;
  // The number is that of the chosen entries, not of the sub-units that go along: one department
  // with three below it is asked about as 1.
  if (!UIStuff::gConfirm(QStringLiteral("Soll/en die ") + counted(selection.Count()) +
                           QStringLiteral(" Einträge der Firma ") + Bezeichnung(true) +
                           QStringLiteral(" zugeteilt werden?"),
                         QString(), false, QStringLiteral("zuteilen"), QStringLiteral("Abbrechen")))
    return false;
  const std::shared_ptr<cCompany> self = std::static_pointer_cast<cCompany>(shared_from_this());
  const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
  // If unit 8 with parent 5 is chosen and 9 lies below 8, then 8 gets the placeholder as its
  // parent, while 9 keeps 8, which is in the moving list. This holds for units that are already in
  // this company too.
  for (const std::shared_ptr<cCompanyUnit>& unit : units.Units()) {
    // A unit whose parent stays behind stands directly under its new company.
    if (!unit->IsRootCompanyUnit() && !moving.HasID(unit->ParentId().ID()))
      unit->setParentId(cModelID(cTable(cCompanyUnit::kTableName()), CompanyUnitTypes::kTopLevelParentId));
    unit->setCompany(self);
    unitOfWork->registerAsDirty(unit);
  }
  return unitOfWork->commit(false);
}

bool cCompany::MergeCompanyWithMe(const std::shared_ptr<cCompany>& other)
{
  // Merging a company with itself would end in deleting it, so the same id is refused, as is a
  // company that could not be loaded.
  if (!other || other->ModelId(true) == ModelId(true))
    return false;
  const std::shared_ptr<cCompanyUnitSelection> units = other->CompanyUnits(true);
  // Checked before asking: a unit the user may not change would stay with the company that is
  // deleted, and go with it.
  if (!other->PermissionToDeleteGranted(true) || !PermissionToWriteGranted(true))
    return false;
  for (const std::shared_ptr<cCompanyUnit>& unit : units->Units())
    if (!unit->PermissionToWriteGranted(true))
      return false;
  const QString otherName = other->Bezeichnung(true);
  // Noun and verb both follow the number of units: one gives "Der Standort bzw. die Abteilung"
  // with "wird", three give "Die 3 Standorte bzw. Abteilungen" with "werden".
  if (!UIStuff::gConfirmDestruction(
        QStringLiteral("Soll die Firma ") + otherName + QStringLiteral(" mit der Firma ") + Bezeichnung(true) +
          QStringLiteral(" zusammengelegt werden?"),
        (units->Count() == 1 ? QStringLiteral("Der Standort bzw. die Abteilung ")
                             : QStringLiteral("Die ") + QString::number(units->Count()) +
                                 QStringLiteral(" Standorte bzw. Abteilungen ")) +
          units->getModelBezeichnungen(QStringLiteral(", ")) +
          Grammatik::ForCount(units->Count(), QStringLiteral(" wird"), QStringLiteral(" werden")) +
          QStringLiteral(" übertragen und die Firma ") + otherName + QStringLiteral(" gelöscht."),
        false, QStringLiteral("Zusammenlegen"), QStringLiteral("Abbrechen")))
    return false;

  const std::shared_ptr<cCompany> self = std::static_pointer_cast<cCompany>(shared_from_this());
  const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
  // Parents need no change, unlike in MoveUnitsHere: the other company's units all move together,
  // so each department keeps its parent unit and the top units keep the placeholder.
  for (const std::shared_ptr<cCompanyUnit>& unit : units->Units()) {
    // This company keeps its own head office; the other one's becomes a location.
    if (unit->IsHeadOffice())
      unit->setType(CompanyUnitTypes::Standort());
    unit->setCompany(self);
    unitOfWork->registerAsDirty(unit);
  }
  // The unit of work writes the units' updates first and its extra statements in the order
  // added, so every row that names the other company has moved before the company is deleted:
  // nothing goes with it.
  const QString here = Id().getAsSQLFriendlyString();
  const QString there = other->Id().getAsSQLFriendlyString();
  // The order of the two ids matters: swapped, the rows would go to the company that is about to
  // be deleted. The arg call with two texts fills every %1 and %2 in one pass.
  for (const char* statement : kMergeStatements)
    unitOfWork->AddUpdateSQL(QString::fromUtf8(statement).arg(here, there));
  // Has to come after the insert into companies_ressorts, which still reads the other company's
  // rows.
  unitOfWork->AddDeleteSQL(QStringLiteral("Delete from companies where id=") + there);
  if (!unitOfWork->commit(false))
    return false;
  // Sent only after a successful commit, so that listeners do not drop a company that is still
  // stored.
  cCommittedDeleteNotification(other).Dispatch();
  return true;
}

// Reading and writing ---------------------------------------------------------------------------

bool cCompany::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // The prefix lets a company be read from a wider row: with "companies_" the name comes from
  // companies_name, with an empty prefix from name.
  const auto column = [&prefix](const char* name) { return prefix + QString::fromLatin1(name); };
  setBezeichnung(row.stringValue(column("name")));
  // A null type is kept as a null id instead of being read as a number, so it stays distinct from
  // a real type.
  if (row.isNull(column("CompanyTypes_id")))
    setCompanyTypeID(cNULLModelID(cTable(kCompanyTypes)));
  else
    setCompanyTypeID(cModelID(cTable(kCompanyTypes), row.getAsInteger(column("CompanyTypes_id"))));
  // Assigned after the type id, so that the path from the row is the one that remains, whatever
  // the setter does to it.
  mCompanyTypeFullPath = row.stringValue(column("companytypes_fullname"));
  mAuflage = row.getAsInteger(column("auflage"));
  mReichweite = row.getAsInteger(column("reichweite"));
  mAnzahlZuschauerHoerer = row.getAsInteger(column("anzahlzuschauerhoerer"));
  mErscheinungsweise = row.stringValue(column("erscheinungsweise"));
  mOnlinevisits = row.getAsInteger(column("onlinevisits"));
  mVerlag = row.stringValue(column("verlag"));
  mSprache = row.stringValue(column("sprache"));
  mBriefanrede = row.stringValue(column("anrede_brief"));
  mNotiz = row.stringValue(column("Notiz"));
  mIstKunde = row.getAsBoolean(column("istKunde"));
  mIstLieferant = row.getAsBoolean(column("istLieferant"));
  // The logo is stored as Base64.
  if (row.hasField(column("picture")))
    mPicture = QByteArray::fromBase64(row.stringValue(column("picture")).toLatin1());
  return true;
}

std::vector<cField> cCompany::evGetDBFields() const
{
  // The type path and the logo are read from a row but are not in this list, so they are not
  // written through it. Phone and address are absent because they belong to the root unit, which
  // is saved as a record of its own.
  return {IdField(),
          cField::Text(QStringLiteral("name"), cModel::Bezeichnung(false)),
          cField(QStringLiteral("CompanyTypes_id"), CompanyTypeID().ID().getAsSQLFriendlyString()),
          cField::Integer(QStringLiteral("Auflage"), mAuflage),
          cField::Integer(QStringLiteral("reichweite"), mReichweite),
          cField::Integer(QStringLiteral("Anzahlzuschauerhoerer"), mAnzahlZuschauerHoerer),
          cField::Text(QStringLiteral("Erscheinungsweise"), mErscheinungsweise),
          cField::Integer(QStringLiteral("onlinevisits"), mOnlinevisits),
          cField::Text(QStringLiteral("verlag"), mVerlag),
          cField::Boolean(QStringLiteral("istkunde"), mIstKunde),
          cField::Boolean(QStringLiteral("istlieferant"), mIstLieferant),
          cField::Text(QStringLiteral("sprache"), mSprache),
          cField::Text(QStringLiteral("Notiz"), mNotiz),
          cField::Text(QStringLiteral("anrede_brief"), mBriefanrede)};
}

QString cCompany::evGetDeleteExplanation()
{
  const cModelID id = ModelId(true);
  // The answer is optional; none is counted as 0 memberships below.
  const std::optional<cIDList> lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&id);
  const qint64 units = CompanyUnits(true)->Count();
  const std::shared_ptr<cModelSelection> subUnits = getSubs(cCompanyUnit::kTableName(), true);
  // Counting loads the jobs, and likewise the contacts, if they are not held yet, so building this
  // text can cost several queries.
  const qint64 jobs = Jobs()->Count();
  const qint64 contacts = Contacts()->Count();
  const qint64 below = subUnits ? subUnits->Count() : 0;
  const qint64 memberships = lists ? lists->Count() : 0;
  // Each noun follows its own number: 1 is paired with " Job, " and 1200 with " Jobs, ".
  return QStringLiteral("Es sind ") + counted(units) +
         Grammatik::ForCount(units, QStringLiteral(" Abteilung,"), QStringLiteral(" Abteilungen,")) + counted(jobs) +
         Grammatik::ForCount(jobs, QStringLiteral(" Job, "), QStringLiteral(" Jobs, ")) + counted(contacts) +
         Grammatik::ForCount(contacts, QStringLiteral(" Kontakt, "), QStringLiteral(" Kontakte, ")) + counted(below) +
         Grammatik::ForCount(below, QStringLiteral(" Abteilung und "), QStringLiteral(" Abteilungen und ")) +
         counted(memberships) +
         Grammatik::ForCount(memberships, QStringLiteral(" Verteilerzugehörigkeit"),
                             QStringLiteral(" Verteilerzugehörigkeiten")) +
         QStringLiteral(" zugeteilt, die mitgelöscht werden.");
}

bool cCompany::evMandatoryFieldsAreMissing(bool tellUser)
{
  // The name is the only field tested. tellUser decides about the message alone; a missing name
  // gives true either way.
  if (!cModel::Bezeichnung(false).isEmpty())
    return false;
  if (tellUser)
    UIStuff::gMessage(QStringLiteral("Bitte geben Sie einen Namen an."), QString(), QStringLiteral("Ok"));
  return true;
}
