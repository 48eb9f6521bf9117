#include "ui/windows/company/CompanyHeadFields.h"

#include "db/cUnitOfWork.h"
#include "foundation/ApplicationState.h"
#include "model/IF_DetailWindow.h"
#include "model/addresses/cAnschrift.h"
#include "model/cModel.h"
#include "model/companies/CompanyNamesakeCheck.h"
#include "model/companies/MediaFigures.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/WholeNumberField.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/windows/company/CompanyLogo.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {
// The media figures and the properties they edit.
struct Figure
{
  cModelEditField* (IF_CompanyWindowHost::*field)() const;
  const char* property;
};
constexpr Figure kFigures[] = {
  {&IF_CompanyWindowHost::TF_Auflage, "mAuflage"},
  {&IF_CompanyWindowHost::TF_Onlinevisits, "mOnlinevisits"},
  {&IF_CompanyWindowHost::TF_Reichweite, "mReichweite"},
  {&IF_CompanyWindowHost::TF_AnzahlZuschauerHoerer, "mAnzahlzuschauerhoerer"},
};
// The button kind that shows the action-menu picture.
constexpr int kActionMenuButton = 3;
}  // namespace

const QStringList& CompanyHeadFields::Briefanreden()
{
  static const QStringList salutations{
    QStringLiteral("Sehr geehrte Damen und Herren"), QStringLiteral("Dear Sir or Madam"),
    QStringLiteral("Mesdames, Messieurs"),           QStringLiteral("Gentili Signore, egregi Signori"),
    QStringLiteral("Muy Senora mía, muy Sr. mío:"),
  };
  return salutations;
}

CompanyHeadFields* CompanyHeadFields::Attach(IF_CompanyWindowHost& window) { return new CompanyHeadFields(window); }

CompanyHeadFields::CompanyHeadFields(IF_CompanyWindowHost& window)
  : QObject(window.HostWindow()), mHost(window), mWindow(window.HostWindow())
{
  connectGuarded(window.TF_Bezeichnung(), &cModelTextArea::TextChange, this,
                 &CompanyHeadFields::TF_Bezeichnung_TextChange);
  connectGuarded(window.TF_Bezeichnung(), &cModelTextArea::Lostfocus, this,
                 &CompanyHeadFields::TF_Bezeichnung_Lostfocus);

  cModelComboBox* salutations = window.cb_Briefanrede();
  if (salutations->count() == 0)
    salutations->Binding()->Silently([salutations] { salutations->addItems(Briefanreden()); });

  connectGuarded(window.cb_istKunde(), &cModelcheckbox::Change, this, &CompanyHeadFields::cb_istKunde_Change);

  window.BT_companytypesAssign()->ButtonType = kActionMenuButton;
  connectGuarded(window.BT_companytypesAssign(), &cAutoIconButton::evAction, this,
                 &CompanyHeadFields::BT_companytypesAssign_evAction);

  for (const Figure& figure : kFigures)
    WholeNumberField::Attach((window.*figure.field)(), QString::fromLatin1(figure.property), MediaFigures::kMaximum);
  window.cb_Erscheinungsweise()->Binding()->bindTo(QStringLiteral("mErscheinungsweise"));
  window.TF_Verlag()->Binding()->bindTo(QStringLiteral("mVerlag"));
  window.TF_Notiz()->Binding()->bindTo(QStringLiteral("mNotiz"));

  window.cAutoIconButton1()->ButtonType = kActionMenuButton;
  connectGuarded(window.cAutoIconButton1(), &cAutoIconButton::evAction, this,
                 &CompanyHeadFields::cAutoIconButton1_evAction);
}

void CompanyHeadFields::DoublettenCheck()
{
  if (!mWindow || mHost.IsClosing() || ApplicationState::AppTriesToQuit())
    return;
  const std::shared_ptr<cCompany> company = mHost.Company();
  if (!company)
    return;
  const QPointer<QWidget> window(mWindow);
  QString checked = mHost.NameDoublettenChecked();
  CompanyNamesakeCheck::Run(company->Bezeichnung(false), company->Id(), checked, window.data(), [](qint64 id) {
    const std::shared_ptr<cModel> namesake = cModel::NewInstance(cCompany::kTableName(), id, false);
    if (!namesake)
      return;
    namesake->Show();
    // Beside the window that asked, not over it.
    if (IF_DetailWindow* opened = namesake->getInputWindow(false))
      if (auto* widget = qobject_cast<QWidget*>(opened->WindowObject()))
        widget->move(widget->x() + 20, widget->y() + 40);
  });
  // The question may have outlived the window.
  if (window)
    mHost.setNameDoublettenChecked(checked);
}

void CompanyHeadFields::ShowLogo()
{
  if (!mWindow)
    return;
  const std::shared_ptr<cCompany> company = mHost.Company();
  const QImage logo = company ? CompanyLogo::Decoded(company->Picture()) : QImage();
  mHost.ImageWell1()->setPixmap(logo.isNull() ? QPixmap() : QPixmap::fromImage(logo));
}

void CompanyHeadFields::TF_Bezeichnung_TextChange()
{
  // The preview of the current unit's address follows the name while it is typed.
  if (!mWindow || !mHost.CurCompanyUnit())
    return;
  const std::shared_ptr<cAnschrift> address = mHost.CurCompanyUnit()->getAnschriftPreferred();
  mHost.TA_Adressvorschau()->setPlainText(address ? address->getAsUserFriendlyString() : QString());
}

void CompanyHeadFields::cb_istKunde_Change()
{
  if (mWindow)
    mHost.ShowProjectTab(mHost.cb_istKunde()->isChecked());
}

void CompanyHeadFields::BT_companytypesAssign_evAction()
{
  if (!mWindow || !mHost.Company())
    return;
  const QPointer<QWidget> window(mWindow);
  const std::shared_ptr<cCompanyType> type = cCompanyTypesSelection::NewInstancePickedByUser();
  if (!type || !window)
    return;
  const std::shared_ptr<cCompany> company = mHost.Company();
  if (!company->PermissionToWriteGranted(true))
    return;
  company->setCompanyType(type->ModelId(true), type->mFullPathBezeichnung);
  mHost.TF_CompanyType()->setText(type->mFullPathBezeichnung);
  mHost.TF_CompanyType()->setCursorPosition(0);
  mHost.UnitOfWork()->registerAsDirty(company);
  mHost.ShowMedienControls(company->IsMedium());
}

void CompanyHeadFields::cAutoIconButton1_evAction()
{
  if (!mWindow || !mHost.Company())
    return;
  const QPointer<QWidget> window(mWindow);
  cAutoIconButton* button = mHost.cAutoIconButton1();
  const CompanyLogo::Outcome outcome = CompanyLogo::OfferMenu(*mHost.Company(), *mHost.UnitOfWork(), window,
                                                              button->mapToGlobal(QPoint(0, button->height())));
  if (window && (outcome == CompanyLogo::Outcome::Assigned || outcome == CompanyLogo::Outcome::Removed))
    ShowLogo();
}
