/*
 * Wires the address, phone and preview fields of the company window to the current unit. Typing
 * withdraws new address records that have fallen out of use and refreshes the preview, while
 * leaving a field puts the unit's address into the window's unit of work. The handlers read
 * addresses from the unit, not from the fields, so they build on the window's bindings. They reach
 * the unit through unit(), which yields null once Detach has run or the window is gone. The phone
 * and the preview need focus events as well, which come through the event filter.
 */
#include "ui/windows/company/CompanyUnitFields.h"

#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPLZ.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/addresses/cRegion.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/contactpartners/cContactPartner.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/PostcodeCheck.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"

#include <QCursor>
#include <QEvent>
#include <QPlainTextEdit>

#include <algorithm>

namespace {
const QString kDefaultCountry = QStringLiteral("Deutschland");
const QString kNoUnit = QStringLiteral("Bitte erst links einen Standort auswählen.");

// One entry of the address mode menu. The value travels as the menu item's tag, so a choice is
// recognised by its value and the text can change freely.
struct Mode
{
  const char* text;
  qint64 value;
};
constexpr Mode kModes[] = {{"automatisch", AdressenPrefMode::kAutomatic},
                           {"aus Hausadressdaten", AdressenPrefMode::kHouseAddress},
                           {"aus manueller Eingabe", AdressenPrefMode::kManual}};

// Keeps withdrawUnusedNewAddresses to address records: other new records in the unit of work, such
// as a new unit, must stay there. A null record counts as no address.
bool isAddressRecord(const std::shared_ptr<IF_Model>& record)
{
  return dynamic_cast<cHouseAddressVirtual*>(record.get()) || dynamic_cast<cPOBoxAddressVirtual*>(record.get());
}
}  // namespace

// The object becomes a child of the host window, so Qt deletes it with the window and the caller
// must not.
CompanyUnitFields* CompanyUnitFields::Attach(IF_CompanyWindowHost& window) { return new CompanyUnitFields(window); }

CompanyUnitFields::CompanyUnitFields(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow())
{
  // The name changes the preview on leaving the field, not during typing as the address fields do.
  connectGuarded(window.TF_CompanyUnitBezeichnung(), &cModelEditField::Lostfocus, this, [this] {
    if (unit())
      RefreshPreview();
  });

  // The house address: the preview follows the typing (the region takes no part in the block);
  // leaving a field puts the address into the save.
  for (cModelEditField* field : {window.TF_street(), window.TF_street2(), window.TF_PLZ(), window.TF_city()})
    connectGuarded(field, &cModelEditField::TextChange, this, [this] {
      withdrawUnusedNewAddresses();
      RefreshPreview();
    });
  for (cModelEditField* field : {window.TF_street(), window.TF_street2(), window.TF_city()})
    connectGuarded(field, &cModelEditField::Lostfocus, this, &CompanyUnitFields::registerHouseAddress);
  // The postcode is missing from the loop above because its handler first fills in city and region
  // and then registers the address itself.
  connectGuarded(window.TF_PLZ(), &cModelEditField::Lostfocus, this, &CompanyUnitFields::TF_PLZ_Lostfocus);
  PostcodeCheck::Attach(window.TF_PLZ(), window.cb_Country());
  PostcodeCheck::Attach(window.TF_POBoxPLZ(), window.cb_Country());
  connectGuarded(window.cb_Region(), &cModelComboBox::TextChanged, this,
                 &CompanyUnitFields::withdrawUnusedNewAddresses);
  connectGuarded(window.cb_Region(), &cModelComboBox::LostFocus, this, &CompanyUnitFields::registerHouseAddress);
  connectGuarded(window.cb_Country(), &cModelComboBox::TextChanged, this, [this] {
    withdrawUnusedNewAddresses();
    RefreshPreview();
  });
  // Change refills the region list, apart from the TextChanged handler above, which looks after
  // the preview and leftover addresses.
  connectGuarded(window.cb_Country(), &cModelComboBox::Change, this, &CompanyUnitFields::cb_Country_Change);
  connectGuarded(window.cb_Country(), &cModelComboBox::LostFocus, this, &CompanyUnitFields::registerHouseAddress);

  for (cModelEditField* field : {window.TF_Postfach(), window.TF_POBoxPLZ(), window.TF_POBoxCity()}) {
    connectGuarded(field, &cModelEditField::TextChange, this, [this] {
      withdrawUnusedNewAddresses();
      RefreshPreview();
    });
    connectGuarded(field, &cModelEditField::Lostfocus, this, &CompanyUnitFields::registerPOBoxAddress);
  }

  // Each edit of the phone hands the number down from the number it started with.
  mPhone = window.TF_Phone();
  // The edit must be opened on FocusIn, before the first character changes the number, and closed
  // on FocusOut; eventFilter does both.
  mPhone->installEventFilter(this);
  connectGuarded(window.TF_Phone(), &cModelEditField::TextChange, this, [this] {
    if (const std::shared_ptr<cCompanyUnit> current = unit(); current && mHost.UnitOfWork())
      current->registerPhoneHandDown(*mHost.UnitOfWork());
  });

  mPreview = window.TA_Adressvorschau();
  mPreview->installEventFilter(this);
  ActionBar* bar = window.AB_Address();
  bar->setHasActionMenu(true);
  bar->setHasAddButton(false);
  bar->setHasRemovebutton(false);
  bar->setHasResizeThumb(false);
  connectGuarded(bar, &ActionBar::ActionButtonAction, this, &CompanyUnitFields::AB_Address_ActionButtonAction);
}

// Takes the filters off while the fields can still be reached; either field may already be gone,
// hence the checks. Clearing mWindow then makes unit() return null, so handlers that are still
// connected end at their first check.
void CompanyUnitFields::Detach()
{
  if (mPhone)
    mPhone->removeEventFilter(this);
  if (mPreview)
    mPreview->removeEventFilter(this);
  mWindow = nullptr;
}

// Null means either no current unit or no window, so one check in a handler covers both and the
// host is not touched after the window has gone.
std::shared_ptr<cCompanyUnit> CompanyUnitFields::unit() const { return mWindow ? mHost.CurCompanyUnit() : nullptr; }

// Watches focus without consuming it: the event goes on to the base class, so the fields behave as
// usual.
bool CompanyUnitFields::eventFilter(QObject* watched, QEvent* event)
{
  if (mWindow && mPhone && watched == mPhone) {
    if (event->type() == QEvent::FocusIn) {
      StartPhoneEditIfFocused();
    } else if (event->type() == QEvent::FocusOut) {
      // Uses the unit the edit began with, not the current one, because the selection may have
      // moved on before the focus left the field.
      if (const std::shared_ptr<cCompanyUnit> edited = mPhoneEditOf.lock()) {
        // The hand-down is registered while the edit is still open, since EndPhoneEdit closes the
        // edit whose starting number it goes by.
        if (mHost.UnitOfWork())
          edited->registerPhoneHandDown(*mHost.UnitOfWork());
        edited->EndPhoneEdit();
      }
      mPhoneEditOf.reset();
    }
  } else if (mWindow && mPreview && watched == mPreview && event->type() == QEvent::FocusOut) {
    TA_Adressvorschau_LostFocus();
  }
  return QObject::eventFilter(watched, event);
}

// Closes an edit still open on another unit before starting one on the current unit. When the
// current unit changes while the focus stays in the phone field no FocusIn arrives, so this has to
// be called directly then.
void CompanyUnitFields::StartPhoneEditIfFocused()
{
  if (const std::shared_ptr<cCompanyUnit> previous = mPhoneEditOf.lock())
    previous->EndPhoneEdit();
  mPhoneEditOf.reset();
  const std::shared_ptr<cCompanyUnit> current = unit();
  if (!current || !mPhone || !mPhone->hasFocus())
    return;
  current->BeginPhoneEdit();
  // Held weakly, so an open edit does not keep a removed unit alive.
  mPhoneEditOf = current;
}

// --- preview and mode ----------------------------------------------------------------------------

void CompanyUnitFields::RefreshPreview()
{
  // Without a current unit the text already shown is left as it is.
  const std::shared_ptr<cCompanyUnit> current = unit();
  if (!current)
    return;
  const std::shared_ptr<cAnschrift> block = current->getAnschriftPreferred();
  mHost.TA_Adressvorschau()->setPlainText(block ? block->getAsUserFriendlyString()
                                                : QStringLiteral("Anschrift ist unvollständig"));
}

void CompanyUnitFields::EnablePreviewByMode()
{
  const std::shared_ptr<cCompanyUnit> current = unit();
  mHost.TA_Adressvorschau()->setReadOnly(!current || current->AdressenPrefModes_ID() != AdressenPrefMode::kManual);
}

void CompanyUnitFields::AB_Address_ActionButtonAction()
{
  const std::shared_ptr<cCompanyUnit> current = unit();
  if (!current) {
    UIStuff::gMessage(kNoUnit, QString(), QStringLiteral("Ok"));
    return;
  }
  MenuItem menu;
  for (const Mode& mode : kModes)
    Controlextensions::append(menu, QString::fromUtf8(mode.text), QVariant::fromValue(mode.value),
                              current->AdressenPrefModes_ID() == mode.value);
  // The menu waits for the user, and meanwhile the window may close or another unit become
  // current. The choice counts only for the unit the menu was built for.
  const QPointer<QWidget> alive(mWindow);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, QCursor::pos());
  if (!chosen || !alive || unit() != current)
    return;
  // The unit's own right: a user who may only read it changes nothing.
  if (!current->PermissionToWriteGranted(true))
    return;
  const qint64 mode = chosen->Tag().toLongLong();
  // Set before the preview is refreshed and unlocked, because both go by the unit's mode.
  // Switching to manual with an empty AnschriftManuell skips the refresh, so the former mode's
  // block stays on screen as the starting text; a stored manual text is shown instead.
  current->setAdressenPrefModes_ID(mode);
  // A manual address starts from the block shown, which the user then edits.
  if (mode != AdressenPrefMode::kManual || !current->AnschriftManuell().isEmpty())
    RefreshPreview();
  EnablePreviewByMode();
  mHost.UnitOfWork()->register_(current);
}

void CompanyUnitFields::TA_Adressvorschau_LostFocus()
{
  const std::shared_ptr<cCompanyUnit> current = unit();
  auto* preview = qobject_cast<QPlainTextEdit*>(mPreview.data());
  if (!current || !preview || current->AdressenPrefModes_ID() != AdressenPrefMode::kManual || preview->isReadOnly())
    return;
  const QString text = preview->toPlainText();
  // Unchanged text ends here before the right is asked for, so passing through the field registers
  // nothing.
  if (text == current->AnschriftManuell() || !current->PermissionToWriteGranted(true))
    return;
  current->setAnschriftManuell(text);
  mHost.UnitOfWork()->register_(current);
}

// --- house address -------------------------------------------------------------------------------

void CompanyUnitFields::DisplayHouseAddress(const std::shared_ptr<cHouseAddressVirtual>& address)
{
  if (!address)
    return;
  mHost.TF_street()->Init(address->street());
  mHost.TF_street2()->Init(address->street2());
  mHost.TF_city()->Init(address->City());
  const QString country = address->country().isEmpty() ? kDefaultCountry : address->country();
  mHost.cb_Country()->SetValueWithInitValue(country);
  cModelComboBox* regions = mHost.cb_Region();
  // Filling the list makes it show its first region. Done silently, that does not reach the unit,
  // and the address's own region is set right afterwards, which is why the order matters.
  regions->Binding()->Silently([regions, &country] {
    regions->AddModels(const_cast<cUniTableModelSelection*>(cRegion::getSelection(country).get()));
  });
  regions->SetValueWithInitValue(address->region());
  mHost.TF_PLZ()->Init(address->PLZ());
}

void CompanyUnitFields::cb_Country_Change()
{
  if (!unit())
    return;
  cModelComboBox* regions = mHost.cb_Region();
  const QString country = mHost.cb_Country()->currentText();
  // The list shows its first region; the unit keeps its own until the region field is edited.
  regions->Binding()->Silently([regions, &country] {
    regions->AddModels(const_cast<cUniTableModelSelection*>(cRegion::getSelection(country).get()));
  });
}

void CompanyUnitFields::TF_PLZ_Lostfocus()
{
  if (!unit())
    return;
  // Entry 0 is the city and entry 1 the region; a shorter result leaves both fields alone.
  const QStringList found = cPLZ(mHost.TF_PLZ()->text(), mHost.cb_Country()->currentText()).getOrtAndRegion();
  if (found.size() >= 2) {
    // A city typed by the user stays; the region is always the postcode's.
    if (mHost.TF_city()->text().isEmpty() && !found.at(0).isEmpty())
      mHost.TF_city()->setText(found.at(0));
    mHost.cb_Region()->setEditText(found.at(1));
  }
  // Comes last, so the address registered already has the city and region found, and runs even
  // when the lookup found nothing.
  registerHouseAddress();
}

void CompanyUnitFields::registerHouseAddress()
{
  const std::shared_ptr<cCompanyUnit> current = unit();
  if (!current || !mHost.UnitOfWork())
    return;
  // Leftovers from the typing go first; then the address the unit refers to now is registered.
  withdrawUnusedNewAddresses();
  // The null address stands for none and is never written.
  if (const std::shared_ptr<cHouseAddressVirtual> address = current->getHouseAddress();
      address && !address->IsNullHouseAddress())
    mHost.UnitOfWork()->register_(address);
}

void CompanyUnitFields::registerPOBoxAddress()
{
  const std::shared_ptr<cCompanyUnit> current = unit();
  if (!current || !mHost.UnitOfWork())
    return;
  withdrawUnusedNewAddresses();
  if (const std::shared_ptr<cPOBoxAddressVirtual> box = current->getPOBoxAddress(); box && !box->IsNullPOBoxAddress())
    mHost.UnitOfWork()->register_(box);
}

// Collects the new addresses, then the addresses in use, and removes the difference. If typing
// left new records A and B and a unit refers to B, A is withdrawn and B stays for the save.
void CompanyUnitFields::withdrawUnusedNewAddresses()
{
  const std::shared_ptr<cUnitOfWork> unitOfWork = mWindow ? mHost.UnitOfWork() : nullptr;
  const std::shared_ptr<cCompany> company = mWindow ? mHost.Company() : nullptr;
  if (!unitOfWork || !company)
    return;
  // A separate list, because removeModel changes the collection being read. It also keeps the
  // records alive until the comparison is done.
  std::vector<std::shared_ptr<IF_Model>> newAddresses;
  for (const std::shared_ptr<IF_Model>& record : unitOfWork->NewModels().Values())
    if (isAddressRecord(record))
      newAddresses.push_back(record);
  if (newAddresses.empty())
    return;
  // Compared by object, not by content: two addresses with the same text are still two records.
  std::vector<IF_Model*> used;
  // Records that are no contact partner are passed over. A missing address adds a null pointer,
  // which matches no new address.
  const auto collect = [&used](IF_Model* record) {
    if (auto* partner = dynamic_cast<cContactPartner*>(record)) {
      used.push_back(partner->getHouseAddress().get());
      used.push_back(partner->getPOBoxAddress().get());
    }
  };
  for (const std::shared_ptr<cCompanyUnit>& each : company->CompanyUnits(true)->Units())
    collect(each.get());
  // Registered contact partners count too, as they may refer to a new address without being among
  // the company's units.
  for (const std::shared_ptr<IF_Model>& record : unitOfWork->getAllRegisteredModelsAsArray())
    collect(record.get());
  for (const std::shared_ptr<IF_Model>& address : newAddresses)
    if (std::find(used.begin(), used.end(), address.get()) == used.end())
      unitOfWork->removeModel(address);
}
