/*
 * Builds, reads, writes and rearranges the units of a company, which form a tree kept as parent
 * ids in the table companyunits. A unit refers weakly to a company or parent handed to it and
 * holds strongly what it loads itself, so most lookups try the object in memory before the
 * database. Lists of jobs and child units are loaded on first use and kept. Unit and parent may
 * share one address, so the address setters give the unit its own copy before the first real
 * change. A changed phone number is passed to jobs and direct children, which are collected until
 * a unit of work takes them.
 */
#include "model/companies/cCompanyUnit.h"

#include "db/DB.h"
#include "db/cIDList.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cCompanyUnitAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cHouseAddressNULL.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPOBoxAddress.h"
#include "model/addresses/cPOBoxAddressNULL.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/companies/CompanyUnitTypes.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"

#include <algorithm>
#include <typeinfo>

namespace {
// Registers the class under its table name during static initialisation; NewInstance() goes
// through cModel by that name and casts the result back to cCompanyUnit.
const cModelRegistration<cCompanyUnit> registration(cCompanyUnit::kTableName(), ModelMadeBy::IDAndRow);

const QString kNewSubUnitName = QStringLiteral("neue Abteilung");
const QString kHeadOfficeName = QStringLiteral("Zentrale");
const QString kCompanyLabel = QStringLiteral("Firma");

QString counted(qint64 n) { return IntegerExtensions::stringValueWithThousandsDelimiters(n); }

// Letter case is ignored, so "030 12 App. A" and "030 12 app. a" count as one number when deciding
// who follows a phone change.
bool samePhone(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// What the postal address block reads of the unit: the block names the unit's company, so it is
// fetched when the unit does not hold it yet.
class cCompanyUnit::AnschriftSource : public IF_CompanyUnitAnschriftSource
{
public:
  // Holds a plain reference, so the source must not outlive the unit.
  explicit AnschriftSource(cCompanyUnit& unit) : mUnit(unit) {}
  qint64 AdressenPrefModes_ID() override { return mUnit.AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return mUnit.AnschriftManuell(); }
  // Goes through Company(), which may query the database; the unit's own CompanyName() never does.
  QString CompanyName() override { return mUnit.Company()->Bezeichnung(false); }
  QString Bezeichnung(bool singleLine) const override { return mUnit.Bezeichnung(singleLine); }
  std::shared_ptr<const cAdresse> Adresse() override { return mUnit.Adresse(); }

private:
  cCompanyUnit& mUnit;
};

const QString& cCompanyUnit::kTableName()
{
  // A local static is made on first call, so the name is ready even for the registration above,
  // which runs before main().
  static const QString name = QStringLiteral("companyunits");
  return name;
}

// Making ----------------------------------------------------------------------------------------

std::shared_ptr<cCompanyUnit> cCompanyUnit::NewHeadOffice(const std::shared_ptr<cCompany>& company)
{
  // The unit is only built here, not registered for saving. It keeps just a weak reference to the
  // company, so the caller must hold the company for as long as the unit needs it.
  const std::shared_ptr<cCompanyUnit> unit = cModel::CreateNew<cCompanyUnit>();
  unit->setCompany(company);
  // Explicit null addresses mark the unit as having none; the share checks and
  // DropEmptyHouseAddress() rely on these objects rather than on empty address records.
  unit->setHouseAddress(std::make_shared<cHouseAddressNULL>());
  unit->setPOBoxAddress(std::make_shared<cPOBoxAddressNULL>());
  unit->mLevelOneBased = 1;
  unit->setBezeichnung(kHeadOfficeName);
  unit->mType = CompanyUnitTypes::Hauptstandort();
  // The top-level id as parent makes IsRootCompanyUnit() true, and together with the type set
  // above IsHeadOffice() as well.
  unit->mParentId = cModelID(cTable(kTableName()), CompanyUnitTypes::kTopLevelParentId);
  return unit;
}

std::shared_ptr<cCompanyUnit> cCompanyUnit::NewSubUnit(const std::shared_ptr<cCompanyUnit>& parent)
{
  const std::shared_ptr<cCompanyUnit> unit = cModel::CreateNew<cCompanyUnit>();
  // The same address objects: the new unit refers to the parent's address rows.
  unit->setHouseAddress(parent->HouseAddress());
  unit->setPOBoxAddress(parent->POBoxAddress());
  unit->setAdressenPrefModes_ID(parent->AdressenPrefModes_ID());
  unit->setAnschriftManuell(parent->AnschriftManuell());
  // Fax and phone are copied as plain values. Because the phone equals the parent's from the
  // start, the new unit counts as a follower when the parent's number changes later.
  unit->mFax = parent->mFax;
  unit->mPhone = parent->mPhone;
  // No address of the parent's gives none, not an empty one that no save would take.
  const QString mail = parent->EMailAddress()->stringValue();
  if (mail.isEmpty())
    unit->setEMailAddress(std::shared_ptr<cEMailAddress>(std::make_shared<cEMailAddressNULL>()));
  else
    unit->setEMailAddress(std::make_shared<cEMailAddress>(mail, kCompanyLabel));
  // Id, weak reference and level describe the same parent and must be set together: under a parent
  // of level 1 the new unit gets level 2.
  unit->mParentId = parent->ModelId(true);
  unit->mParentRef = parent;
  unit->mLevelOneBased = parent->mLevelOneBased + 1;
  unit->mType = CompanyUnitTypes::Abteilung();
  // May load the parent's company if the parent does not hold it yet; the new unit then refers to
  // that same company object.
  unit->setCompany(parent->Company());
  unit->setBezeichnung(kNewSubUnitName);
  return unit;
}

std::shared_ptr<cCompanyUnit> cCompanyUnit::NewInstance(const cID& id)
{
  return std::dynamic_pointer_cast<cCompanyUnit>(cModel::NewInstance(kTableName(), std::optional<cID>(id), false));
}

std::shared_ptr<cCompanyUnit> cCompanyUnit::NewInstanceForJobModelID(const cModelID& jobId)
{
  // Finds the unit through the job's companyunits_id in one query, without loading the job itself.
  const auto rows = DB::DB_Select(
    QStringLiteral("Select vwc.* from vw_companyunits_detail vwc join jobs j on vwc.id=j.companyunits_id where j.id=") +
    jobId.ID().getAsSQLFriendlyString());
  return cModel::FromRow<cCompanyUnit>(*rows);
}

// Properties ------------------------------------------------------------------------------------

const cModelProperties& cCompanyUnit::evGetProperties() const
{
  // Built once, on the first call, and shared by all units, so the lambdas must work on the record
  // they are given and never capture a particular unit.
  static const cModelProperties properties = [] {
    cModelProperties p(cContactPartner::ContactPartnerProperties());
    const QMetaType text = QMetaType::fromType<QString>();
    // Getters such as Type() or URL() are reached through a non-const unit, hence the const_cast.
    // The static_cast is unchecked: this table may only be used with records that are
    // cCompanyUnit.
    const auto unit = [](const cModel& record) -> cCompanyUnit& {
      return const_cast<cCompanyUnit&>(static_cast<const cCompanyUnit&>(record));
    };
    p.Computed(
      QStringLiteral("Bezeichnung"), text, [](const cModel& r) { return QVariant(r.Bezeichnung(false)); },
      [unit](cModel& r, const QVariant& v) {
        // The name is part of the postal address block.
        unit(r).setBezeichnung(v.toString());
        // Without this the preferred postal address built earlier would go on showing the old
        // name.
        unit(r).DropAnschriftPreferred();
      });
    p.Computed(
      QStringLiteral("URL"), text, [unit](const cModel& r) { return QVariant(unit(r).URL()); },
      [unit](cModel& r, const QVariant& v) { unit(r).setURL(v.toString()); });
    p.Computed(
      QStringLiteral("Type"), text, [unit](const cModel& r) { return QVariant(unit(r).Type()); },
      [unit](cModel& r, const QVariant& v) { unit(r).setType(v.toString()); });
    // The e-mail field shows what was typed, also when it fails the check.
    p.Computed(
      QStringLiteral("EMailAddress"), text,
      [unit](const cModel& r) {
        // Reads the held address directly and answers an empty text when there is none.
        const auto& held = unit(r).HeldEMailAddress();
        return QVariant(held ? held->stringValue() : QString());
      },
      [unit](cModel& r, const QVariant& v) { unit(r).setEMailAddress(v.toString()); });
    // Follows the type; writing it changes nothing.
    p.Computed(
      QStringLiteral("IsStandort"), QMetaType::fromType<bool>(),
      [unit](const cModel& r) { return QVariant(unit(r).IsStandort()); }, [](cModel&, const QVariant&) {});
    return p;
  }();
  return properties;
}

// Tree position and kind ------------------------------------------------------------------------

cModelID cCompanyUnit::ParentId()
{
  // A unit without a known parent gets a null id of this table, so callers can always compare.
  // From then on mParentId is set, which evGetDBFields() and ParentUnitIfLoaded() test.
  if (!mParentId)
    mParentId = cNULLModelID(cTable(kTableName()));
  return *mParentId;
}

bool cCompanyUnit::IsStandort() const { return CompanyUnitTypes::IsStandort(mType); }

// True for each unit directly under the company, not only for the head office; a company may have
// several such units.
bool cCompanyUnit::IsRootCompanyUnit() { return ParentId().getIDAsInteger() == CompanyUnitTypes::kTopLevelParentId; }

// Both conditions count: a unit of type Hauptstandort further down the tree is no head office, nor
// is a department on the top level.
bool cCompanyUnit::IsHeadOffice() { return CompanyUnitTypes::IsHauptstandort(mType) && IsRootCompanyUnit(); }

bool cCompanyUnit::HasParent() { return !IsRootCompanyUnit(); }

QString cCompanyUnit::BezeichnungWithType() const { return mType + QLatin1Char(' ') + cModel::Bezeichnung(false); }

QString cCompanyUnit::evGetSingularForm() const
{
  return IsStandort() ? CompanyUnitTypes::Standort() : CompanyUnitTypes::Abteilung();
}

// The grammatical gender has to match the noun from evGetSingularForm(), so both choose by
// IsStandort() and must be changed together.
int cCompanyUnit::evGetGender() const { return IsStandort() ? 1 : 2; }

// Company ---------------------------------------------------------------------------------------

std::shared_ptr<cCompany> cCompanyUnit::HeldCompany() const { return mCompany ? mCompany : mCompanyRef.lock(); }

std::shared_ptr<cCompany> cCompanyUnit::Company()
{
  // A company in memory wins, so that units and company work on the same object. Otherwise it is
  // looked up by this unit's id, which needs a stored unit; a unit without a row fails there with
  // the factory's exception.
  if (std::shared_ptr<cCompany> held = HeldCompany())
    return held;
  // Kept as a strong reference, since nobody else may hold a company loaded here.
  mCompany = cCompany::NewInstanceForCompanyunitId(ModelId(true));
  mCompanyID = mCompany->Id();
  return mCompany;
}

void cCompanyUnit::setCompany(const std::shared_ptr<cCompany>& company)
{
  // A null company is ignored and leaves the present one in place.
  if (!company)
    return;
  // HeldCompany() prefers mCompany, so a company loaded earlier must go or it would hide the new
  // one. The new one is held weakly because a company owns its units; strong references both ways
  // would keep both alive forever.
  mCompany.reset();
  mCompanyRef = company;
  mCompanyID = company->Id();
}

QString cCompanyUnit::CompanyName()
{
  // Never loads: without a company in memory the answer is the name text the unit carries itself.
  if (const std::shared_ptr<cCompany> company = HeldCompany())
    return company->Bezeichnung(false);
  return mCompanyBezeichnung;
}

QString cCompanyUnit::getAnredeBrief() { return Company()->getAnredeBrief(); }

// Lists -----------------------------------------------------------------------------------------

std::shared_ptr<cJobSelection> cCompanyUnit::Jobs()
{
  // The list is kept until MergeWithMe() drops it, so jobs added elsewhere in the meantime do not
  // appear in it.
  if (!mJobs)
    mJobs = cJobSelection::NewInstanceForCompanyUnitID(Id());
  return mJobs;
}

std::shared_ptr<cCompanyUnitSelection> cCompanyUnit::ChildCompanyUnits()
{
  if (mChildCompanyUnits)
    return mChildCompanyUnits;
  // The list is stored before it is filled, so a new unit, which has no row that children could
  // name, keeps an empty list and asks the database nothing.
  mChildCompanyUnits = std::make_shared<cCompanyUnitSelection>();
  if (IsNew())
    return mChildCompanyUnits;
  // Only direct children are read, in the order of their ids; deeper levels come from asking each
  // child in turn.
  const auto rows = DB::DB_Select(QStringLiteral("Select * from vw_companies_detail Where parent_id=") +
                                    Id().getAsSQLFriendlyString() + QStringLiteral(" order by id"),
                                  cTable(kTableName()), 2);
  for (; rows && !rows->isEOF(); rows->moveNext())
    mChildCompanyUnits->AddModel(cModel::FromRow<cCompanyUnit>(*rows));
  return mChildCompanyUnits;
}

std::shared_ptr<cContactSelection> cCompanyUnit::evGetContactSelection()
{
  return cContactSelection::NewInstanceForContactpartner(*this);
}

// Tree ------------------------------------------------------------------------------------------

std::shared_ptr<cModel> cCompanyUnit::CreateSub(const QString& /*table*/)
{
  return NewSubUnit(std::static_pointer_cast<cCompanyUnit>(shared_from_this()));
}

std::shared_ptr<cModelSelection> cCompanyUnit::getSubs(const QString& /*table*/, bool /*flag*/)
{
  return ChildCompanyUnits();
}

bool cCompanyUnit::HasSubs(const QString& /*table*/) { return ChildCompanyUnits()->Count() > 0; }

std::shared_ptr<IF_HListable> cCompanyUnit::getParent()
{
  // Looks first at a parent loaded earlier, then at one handed over that is still alive, and loads
  // only as the last resort. A loaded parent is kept strongly, so later calls answer the same
  // object.
  if (mParent)
    return mParent;
  if (std::shared_ptr<cCompanyUnit> handed = mParentRef.lock())
    return handed;
  mParent = cModel::Load<cCompanyUnit>(ParentId());
  return mParent;
}

// The reference cast throws std::bad_cast for anything but a company unit. This way in always
// takes over the parent's addresses.
void cCompanyUnit::setParent(IF_HListable& parent) { setParent(dynamic_cast<cCompanyUnit&>(parent), true); }

void cCompanyUnit::setParent(cCompanyUnit& parent, bool takeAddresses)
{
  mParentId = parent.ModelId(true);
  // getParent() looks at mParent first, so a previously loaded parent has to be dropped for the
  // new one to be found.
  mParent.reset();
  mParentRef = std::static_pointer_cast<cCompanyUnit>(parent.shared_from_this());
  mLevelOneBased = parent.mLevelOneBased + 1;
  if (!takeAddresses)
    return;
  // The address objects themselves are taken, not copies, so afterwards the unit shares them with
  // its parent until one of the address setters splits them.
  setHouseAddress(parent.HouseAddress());
  setPOBoxAddress(parent.POBoxAddress());
}

std::vector<qint64> cCompanyUnit::AncestorIds()
{
  // At or below the top-level id there is no unit above, and no query is made.
  const qint64 parent = ParentId().getIDAsInteger();
  if (parent <= CompanyUnitTypes::kTopLevelParentId)
    return {};
  // The depth limit keeps a broken tree from running on.
  const auto rows = DB::DB_Select(
    QStringLiteral("with recursive up (id, parent_id, depth) as (select id, parent_id, 1 from companyunits where id=") +
    QString::number(parent) +
    QStringLiteral(" union all select c.id, c.parent_id, up.depth + 1 from companyunits c join up on c.id = "
                   "up.parent_id where up.parent_id <> 1 and up.depth < 10000) select id from up order by depth"));
  // Nearest ancestor first, without the unit itself. If 40 lies under 30, 30 under 20 and 20 has
  // parent_id 1, unit 40 gets 30, 20: the query starts at the parent 30, joins 20 and stops there.
  std::vector<qint64> ids;
  for (; rows && !rows->isEOF(); rows->moveNext())
    ids.push_back(rows->getAsInteger(1));
  return ids;
}

bool cCompanyUnit::IsModelAssignable(const cModel& record) { return dynamic_cast<const cCompanyUnit*>(&record); }

bool cCompanyUnit::MayTakeUnder(cCompanyUnit& other)
{
  // Asks whether the other unit may be hung under this one. The checks run from cheap to costly,
  // since the ancestors need a query and the company may have to be loaded. The first refusal is
  // shown to the user.
  const QString name = QStringLiteral("„") + other.Bezeichnung(true) + QStringLiteral("“");
  QString refusal;
  // Compared with the ancestors of this unit, because hanging a unit below its own descendant
  // would close a ring. With 40 under 30 under 20, dropping 20 onto 40 is refused, as 20 is among
  // the ancestors 30, 20.
  const qint64 otherId = other.ModelId(true).getIDAsInteger();
  if (otherId == ModelId(true).getIDAsInteger()) {
    refusal = QStringLiteral("Die Einheit ") + name + QStringLiteral(" kann sich nicht selbst zugeteilt werden.");
  } else if (other.IsHeadOffice()) {
    refusal =
      QStringLiteral("Der Hauptstandort ") + name + QStringLiteral(" kann keiner anderen Einheit zugeteilt werden.");
  } else if (const std::vector<qint64> above = AncestorIds();
             std::find(above.begin(), above.end(), otherId) != above.end()) {
    refusal = QStringLiteral("Die Einheit ") + name +
              QStringLiteral(" kann keiner ihrer eigenen Untereinheiten zugeteilt werden.");
  } else {
    if (!(CompanyIdOf() == other.CompanyIdOf()))
      refusal = QStringLiteral("Die Einheit ") + name +
                QStringLiteral(" gehört zu einer anderen Firma und kann hier nicht zugeteilt werden.");
  }
  if (refusal.isEmpty())
    return true;
  UIStuff::gMessage(refusal);
  return false;
}

bool cCompanyUnit::AssignToMe(const std::shared_ptr<cModel>& record, bool askUser)
{
  const std::shared_ptr<cCompanyUnit> other = std::dynamic_pointer_cast<cCompanyUnit>(record);
  if (!other)
    throw std::bad_cast();
  // Chooses the addresses by kind: a department always takes those of its new parent, a location
  // only if it has no house address. A location with a street of its own therefore keeps it and
  // its post office box.
  return AssignToMe(record, askUser, !other->IsStandort() || other->HouseAddress()->IsNullHouseAddress());
}

bool cCompanyUnit::AssignToMe(const std::shared_ptr<cModel>& record, bool askUser, bool takeAddresses)
{
  const std::shared_ptr<cCompanyUnit> other = std::dynamic_pointer_cast<cCompanyUnit>(record);
  if (!other)
    throw std::bad_cast();
  // Position and write permission are checked before the question, so the user is not asked to
  // confirm something that would then be refused.
  if (!MayTakeUnder(*other) || !other->PermissionToWriteGranted(true))
    return false;
  if (askUser && !UIStuff::gConfirm(QStringLiteral("Soll ") + other->BezeichnungWithType() + QLatin1Char(' ') +
                                      BezeichnungWithType() + QStringLiteral(" zugeteilt werden?"),
                                    QStringLiteral("Die Änderung wird sofort gesichert."), false,
                                    QStringLiteral("Zuteilen"), QStringLiteral("Abbrechen")))
    return false;
  // The row is written now; a unit that has none yet is inserted with its new parent later.
  const cModelID previousParent = other->ParentId();
  // The new parent must be in the unit before it is registered and committed, since
  // evGetDBFields() takes parent_id and the address ids from there.
  other->setParent(*this, takeAddresses);
  if (other->IsNew())
    return true;
  const std::shared_ptr<cUnitOfWork> unitOfWork = cUnitOfWork::New();
  unitOfWork->registerAsDirty(other);
  // The commit can fail by answering false or by throwing. Both ways put the previous parent id
  // back, so that the unit does not name a parent that was not stored; an exception is then passed
  // on.
  bool written = false;
  try {
    written = unitOfWork->commit(false);
  } catch (...) {
    other->setParentId(previousParent);
    throw;
  }
  if (!written)
    other->setParentId(previousParent);
  return written;
}

bool cCompanyUnit::MergeWithMe(const cModelIDSelection& ids)
{
  // Works on a copy, as the caller's selection is const.
  cModelIDSelection selection = ids;
  cIDList units = selection.getIdList(kTableName());
  // Merging a unit into itself would delete the unit that should remain.
  units.Remove(Id());
  // The top-level id stands as parent of the first-level units and is never something to merge.
  units.Remove(cID(CompanyUnitTypes::kTopLevelParentId, false));
  if (units.IsEmpty() || !PermissionToWriteGranted(true))
    return false;
  // The units are loaded only for the permission check. One unit that may not be deleted stops the
  // whole merge before the user is asked and before anything is changed.
  const cCompanyUnitSelection merged(units);
  for (const std::shared_ptr<cCompanyUnit>& unit : merged.Units())
    if (!unit->PermissionToDeleteGranted(true))
      return false;
  if (!UIStuff::gConfirmDestruction(QStringLiteral("Sollen die beiden Datensätze fusioniert werden?"), QString(), false,
                                    QStringLiteral("Fusionieren"), QStringLiteral("Abbrechen")))
    return false;
  // The database function does the whole merge in one statement; unit objects already in memory
  // for the merged ids are not updated by it.
  const bool done = DB::DB_SQLExecute(QStringLiteral("Select * from f_companyunits_merge_companyunits(") +
                                      Id().getAsSQLFriendlyString() + QLatin1Char(',') +
                                      units.getAsSQLFriendlyArrayString() + QStringLiteral(",true)"));
  // The merged units' jobs and children are this unit's now.
  mJobs.reset();
  mChildCompanyUnits.reset();
  return done;
}

// Phone hand-down -------------------------------------------------------------------------------

void cCompanyUnit::evAfterPhonenumberChange(const QString& previousNumber)
{
  // During an edit the followers were fixed by BeginPhoneEdit() and take each new number, whatever
  // they hold now. Their present numbers are not compared again.
  if (mPhoneEditFollowers) {
    for (const std::shared_ptr<cModel>& record : *mPhoneEditFollowers) {
      if (auto* job = dynamic_cast<cJob*>(record.get()))
        job->setStoredPhone(mPhone);
      else if (auto* child = dynamic_cast<cCompanyUnit*>(record.get()))
        child->setStoredPhone(mPhone);
      // A record is noted once, however often the number changes before saving; these shared
      // pointers also keep it alive until then.
      if (std::find(mPhoneHandedDownTo.begin(), mPhoneHandedDownTo.end(), record) == mPhoneHandedDownTo.end())
        mPhoneHandedDownTo.push_back(record);
    }
    return;
  }
  // Outside an edit a record follows if its number is empty or equals the previous one. Going from
  // "100" to "200", records with "" and "100" get "200", while one with "300" keeps its own. A
  // record that already has the new number is neither set nor noted for saving.
  const auto handDown = [&](cModel& record, const QString& number, const auto& set) {
    if (!samePhone(number, previousNumber) && !number.isEmpty())
      return;
    if (number == mPhone)
      return;
    set();
    const std::shared_ptr<cModel> changed = record.shared_from_this();
    if (std::find(mPhoneHandedDownTo.begin(), mPhoneHandedDownTo.end(), changed) == mPhoneHandedDownTo.end())
      mPhoneHandedDownTo.push_back(changed);
  };
  for (const std::shared_ptr<cJob>& job : Jobs()->Jobs())
    handDown(*job, job->StoredPhone(), [&] { job->setStoredPhone(mPhone); });
  // One level down only: the children's own jobs and children keep their numbers.
  for (const std::shared_ptr<cCompanyUnit>& child : ChildCompanyUnits()->Units())
    handDown(*child, child->StoredPhone(), [&] { child->setStoredPhone(mPhone); });
}

void cCompanyUnit::registerPhoneHandDown(cUnitOfWork& unitOfWork)
{
  // Clearing the list afterwards means each hand-down is registered once; a later call registers
  // only what has changed since.
  for (const std::shared_ptr<cModel>& record : mPhoneHandedDownTo)
    unitOfWork.registerAsDirty(record);
  mPhoneHandedDownTo.clear();
}

void cCompanyUnit::BeginPhoneEdit()
{
  // Fixes who follows before typing starts. Comparing anew at each keystroke would catch
  // strangers: with "30" typed on the way to "300", a child whose own number is "30" would match
  // the previous number and be overwritten.
  std::vector<std::shared_ptr<cModel>> followers;
  const auto follows = [this](const QString& number) { return number.isEmpty() || samePhone(number, mPhone); };
  for (const std::shared_ptr<cJob>& job : Jobs()->Jobs())
    if (follows(job->StoredPhone()))
      followers.push_back(job);
  for (const std::shared_ptr<cCompanyUnit>& child : ChildCompanyUnits()->Units())
    if (follows(child->StoredPhone()))
      followers.push_back(child);
  mPhoneEditFollowers = std::move(followers);
}

// Ends only the fixed follower list. Records already handed a number stay noted until
// registerPhoneHandDown() takes them.
void cCompanyUnit::EndPhoneEdit() { mPhoneEditFollowers.reset(); }

void cCompanyUnit::setPhone(const QString& number, cUnitOfWork& unitOfWork)
{
  // The number is set first, because the change is what fills the list of records that
  // registerPhoneHandDown() registers in the same unit of work.
  setPhone(number);
  unitOfWork.register_(shared_from_this());
  registerPhoneHandDown(unitOfWork);
}

// Own addresses -------------------------------------------------------------------------------

std::shared_ptr<cCompanyUnit> cCompanyUnit::ParentUnitIfLoaded()
{
  // Tests mParentId as well, though IsRootCompanyUnit() has already filled it through ParentId();
  // the value is dereferenced below.
  if (IsRootCompanyUnit() || !mParentId)
    return nullptr;
  if (std::shared_ptr<cCompanyUnit> handed = mParentRef.lock())
    return handed;
  // The company's own list is tried before loading, so that the unit in memory is compared, with
  // address changes not yet saved. If it is not there, getParent() may read it from the database.
  if (const std::shared_ptr<cCompany> company = HeldCompany())
    if (auto own = std::dynamic_pointer_cast<cCompanyUnit>(company->CompanyUnits(true)->getModelForModelId(*mParentId)))
      return own;
  return std::dynamic_pointer_cast<cCompanyUnit>(getParent());
}

namespace {
// The same address object, or the same stored row.
bool sameAddress(cModel& mine, cModel& theirs)
{
  // The same object counts as shared even while it is new. Two different objects are compared by
  // id only if both are stored, since new ones have no row to share.
  if (&mine == &theirs)
    return true;
  return !mine.IsNew() && !theirs.IsNew() && mine.Id().getAsInteger() == theirs.Id().getAsInteger();
}
}  // namespace

bool cCompanyUnit::SharesHouseAddressWithParent()
{
  // A null address is never shared: a unit and a parent that both have none are not tied to each
  // other, and nothing needs copying.
  const std::shared_ptr<cHouseAddressVirtual> mine = getHouseAddress();
  if (!mine || mine->IsNullHouseAddress())
    return false;
  const std::shared_ptr<cCompanyUnit> parent = ParentUnitIfLoaded();
  const std::shared_ptr<cHouseAddressVirtual> theirs = parent ? parent->getHouseAddress() : nullptr;
  return theirs && !theirs->IsNullHouseAddress() && sameAddress(*mine, *theirs);
}

bool cCompanyUnit::SharesPOBoxWithParent()
{
  const std::shared_ptr<cPOBoxAddressVirtual> mine = getPOBoxAddress();
  if (!mine || mine->IsNullPOBoxAddress())
    return false;
  const std::shared_ptr<cCompanyUnit> parent = ParentUnitIfLoaded();
  const std::shared_ptr<cPOBoxAddressVirtual> theirs = parent ? parent->getPOBoxAddress() : nullptr;
  return theirs && !theirs->IsNullPOBoxAddress() && sameAddress(*mine, *theirs);
}

void cCompanyUnit::OwnHouseAddressBeforeChange(const QString& value, const QString& current)
{
  // Setting the value already present must not split the address, so the cheap comparison comes
  // first and the parent is looked up only for a real change.
  if (value == current || !SharesHouseAddressWithParent())
    return;
  const std::shared_ptr<cHouseAddressVirtual> shared = HouseAddress();
  // All six parts are copied, as the setter that follows changes just one. If unit and parent
  // share "Hauptstr. 1" in Bonn and the unit's street becomes "Nebenweg 2", the unit gets a new
  // address with the new street and Bonn, and the parent keeps "Hauptstr. 1".
  const std::shared_ptr<cHouseAddress> own = cModel::CreateNew<cHouseAddress>();
  own->setStreet(shared->street());
  own->setStreet2(shared->street2());
  own->setPLZ(shared->PLZ());
  own->setCity(shared->City());
  own->setRegion(shared->region());
  own->setCountry(shared->country());
  setHouseAddress(own);
}

void cCompanyUnit::DropEmptyHouseAddress(const QString& value)
{
  // A unit's address is its five parts: a country left alone is no address.
  if (!value.isEmpty() || !dynamic_cast<cHouseAddress*>(getHouseAddress().get()))
    return;
  // Runs after the setter, so the cleared part already reads as empty. Only clearing the last of
  // the five parts swaps in the null address; while a city remains, an emptied street leaves the
  // address as it is.
  if (street().isEmpty() && street2().isEmpty() && PLZ().isEmpty() && City().isEmpty() && Region().isEmpty())
    setHouseAddress(std::make_shared<cHouseAddressNULL>());
}

void cCompanyUnit::OwnPOBoxBeforeChange(const QString& value, const QString& current)
{
  // Works like the house address: copy only for a real change and only while the box is shared
  // with the parent.
  if (value == current || !SharesPOBoxWithParent())
    return;
  const std::shared_ptr<cPOBoxAddressVirtual> shared = POBoxAddress();
  const std::shared_ptr<cPOBoxAddress> own = cModel::CreateNew<cPOBoxAddress>();
  own->setPOBox(shared->POBox());
  own->setPOBoxPLZ(shared->POBoxPLZ());
  own->setPOBoxCity(shared->POBoxCity());
  setPOBoxAddress(own);
}

// A refused copy (the user may not make addresses, and has been told) writes nothing.
#define RELAVO_OWN_PART(Setter, Getter, Own, After)      \
  void cCompanyUnit::Setter(const QString& value)        \
  {                                                      \
    try {                                                \
      Own(value, Getter());                              \
    } catch (const cUserPermissionViolationException&) { \
      return;                                            \
    }                                                    \
    cContactPartner::Setter(value);                      \
    After(value);                                        \
  }
// Each setter first separates a shared address, then lets the base class write the value into what
// is now the unit's own, then tidies up. In the other order the value would land in the parent's
// address too. The country has no tidying step because it does not count as a part of the address.
RELAVO_OWN_PART(setStreet, street, OwnHouseAddressBeforeChange, DropEmptyHouseAddress)
RELAVO_OWN_PART(setStreet2, street2, OwnHouseAddressBeforeChange, DropEmptyHouseAddress)
RELAVO_OWN_PART(setPLZ, PLZ, OwnHouseAddressBeforeChange, DropEmptyHouseAddress)
RELAVO_OWN_PART(setCity, City, OwnHouseAddressBeforeChange, DropEmptyHouseAddress)
RELAVO_OWN_PART(setRegion, Region, OwnHouseAddressBeforeChange, DropEmptyHouseAddress)
RELAVO_OWN_PART(setCountry, Country, OwnHouseAddressBeforeChange, [](const QString&) {})
RELAVO_OWN_PART(setPOBox, POBox, OwnPOBoxBeforeChange, [](const QString&) {})
RELAVO_OWN_PART(setPOBoxPLZ, POBoxPLZ, OwnPOBoxBeforeChange, [](const QString&) {})
RELAVO_OWN_PART(setPOBoxCity, POBoxCity, OwnPOBoxBeforeChange, [](const QString&) {})
#undef RELAVO_OWN_PART

// Contact-partner answers -----------------------------------------------------------------------

std::shared_ptr<cAnschrift> cCompanyUnit::evGetAnschriftPreferred()
{
  // The source ends with this method, so the address block has to read what it needs while it is
  // being built and must not keep a reference to the source.
  AnschriftSource source(*this);
  return std::make_shared<cCompanyUnitAnschrift>(source);
}

std::shared_ptr<cHouseAddressVirtual> cCompanyUnit::evGetHouseAddressPrivate()
{
  return std::make_shared<cHouseAddressNULL>();
}

std::shared_ptr<cEMailAddress> cCompanyUnit::evGetEmailAddressPrivate()
{
  return std::make_shared<cEMailAddressNULL>();
}

QString cCompanyUnit::evGetDeleteExplanation()
{
  const cModelID id = ModelId(true);
  // Missing lists count as zero. The units below are the direct children only. The text reads, for
  // example, "Es sind 1 Job, 2 Kontakte, 2 Abteilungen und 3 Verteilerzugehörigkeiten zugeteilt,
  // die mitgelöscht werden."
  const std::optional<cIDList> lists = cIDList::NewInstanceOfVerteilerIDsForModelID(&id);
  const std::shared_ptr<cContactSelection> contacts = getContactSelection();
  const qint64 jobs = Jobs()->Count();
  const qint64 contactCount = contacts ? contacts->Count() : 0;
  const qint64 below = ChildCompanyUnits()->Count();
  const qint64 memberships = lists ? lists->Count() : 0;
  return QStringLiteral("Es sind ") + counted(jobs) +
         Grammatik::ForCount(jobs, QStringLiteral(" Job, "), QStringLiteral(" Jobs, ")) + counted(contactCount) +
         Grammatik::ForCount(contactCount, QStringLiteral(" Kontakt, "), QStringLiteral(" Kontakte, ")) +
         counted(below) +
         Grammatik::ForCount(below, QStringLiteral(" Abteilung und "), QStringLiteral(" Abteilungen und ")) +
         counted(memberships) +
         Grammatik::ForCount(memberships, QStringLiteral(" Verteilerzugehörigkeit"),
                             QStringLiteral(" Verteilerzugehörigkeiten")) +
         QStringLiteral(" zugeteilt, die mitgelöscht werden.");
}

// Reading and writing ---------------------------------------------------------------------------

bool cCompanyUnit::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  setBezeichnung(row.stringValue(prefix + QStringLiteral("name")));
  // Assigned directly and not through setPhone(), since reading a row is no change of number and
  // must hand nothing down to jobs or children.
  mPhone = row.stringValue(prefix + QStringLiteral("Telefon"));
  mFax = row.stringValue(prefix + QStringLiteral("Fax"));
  mURL = row.stringValue(prefix + QStringLiteral("url"));
  mType = row.stringValue(prefix + QStringLiteral("type"));
  // Level, address preference and manual address are read only if the row has these columns;
  // otherwise the present values stay. The other columns are read without such a test.
  if (row.hasField(prefix + QStringLiteral("level")))
    mLevelOneBased = row.getAsInteger(prefix + QStringLiteral("level"));
  if (row.hasField(prefix + QStringLiteral("adressenprefmodes_id")))
    setAdressenPrefModes_ID(row.getAsInteger(prefix + QStringLiteral("adressenprefmodes_id")));
  if (row.hasField(prefix + QStringLiteral("anschrift_manuell")))
    setAnschriftManuell(row.stringValue(prefix + QStringLiteral("anschrift_manuell")));
  // The e-mail columns are never prefixed.
  setEMailAddress(cEMailAddress::NewInstanceForRecordSet(row));
  setHouseAddress(cHouseAddressVirtual::NewInstanceForRecordSet(row, prefix));
  mCompanyID = cID::NewInstance(row.getAsInteger(prefix + QStringLiteral("companies_id")));
  mParentId = cModelID(cTable(kTableName()), cID::NewInstance(row.getAsInteger(prefix + QStringLiteral("parent_id"))));
  setPOBoxAddress(cPOBoxAddressVirtual::NewInstanceForRecordSet(row, prefix));
  setId(cID::NewInstance(row.getAsInteger(prefix + QStringLiteral("id"))));
  return true;
}

cID cCompanyUnit::CompanyIdOf()
{
  // A held company is asked each time, because mCompanyID is only a copy made when the company was
  // set, and a new company may get its id later. Loading the company is the last resort.
  if (const std::shared_ptr<cCompany> held = HeldCompany())
    return held->Id();
  if (mCompanyID && mCompanyID->IsValid())
    return *mCompanyID;
  return Company()->Id();
}

std::vector<cField> cCompanyUnit::evGetDBFields() const
{
  // The getters used here may load or fill members on demand, so they are not const, while the
  // field list has to be.
  auto& self = const_cast<cCompanyUnit&>(*this);
  const cID company = self.CompanyIdOf();
  const std::shared_ptr<cPOBoxAddressVirtual> box = self.POBoxAddress();
  // Only a real post office box has a row to refer to; any other kind of box object is written as
  // NULL.
  const bool storedBox = dynamic_cast<cPOBoxAddress*>(box.get()) != nullptr;
  return {
    IdField(),
    cField::Text(QStringLiteral("telefon"), mPhone),
    cField::Text(QStringLiteral("name"), cModel::Bezeichnung(false)),
    cField::Text(QStringLiteral("fax"), mFax),
    EMailAddressField(QStringLiteral("EMailAdresse"), mEmailaddress),
    cField::Text(QStringLiteral("url"), mURL),
    cField(QStringLiteral("companies_id"), company.getAsSQLFriendlyString()),
    cField(QStringLiteral("parent_id"), mParentId ? mParentId->ID().getAsSQLFriendlyString() : QStringLiteral("NULL")),
    cField::Text(QStringLiteral("type"), mType),
    cField(QStringLiteral("HausAdressen_id"), self.HouseAddress()->Id().getAsSQLFriendlyString()),
    cField::Integer(QStringLiteral("adressenprefmodes_id"), self.AdressenPrefModes_ID()),
    cField::Text(QStringLiteral("anschrift_manuell"), mAnschriftManuell),
    cField(QStringLiteral("postfachadresse_id"),
           storedBox ? box->Id().getAsSQLFriendlyString() : QStringLiteral("NULL"))};
}
