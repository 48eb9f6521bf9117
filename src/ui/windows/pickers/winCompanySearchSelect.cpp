/*
 * Adds two ways to create a company from the search text to the search dialog. One opens the new
 * company in its own window and leaves saving to what follows there; the other saves company and
 * head office here and hands the result of evCreatedResult to AcceptCreated. The constructor only
 * makes and connects the buttons; a derived class places them by passing CreateButtons() to
 * BuildWindow.
 */
#include "ui/windows/pickers/winCompanySearchSelect.h"

#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "settings/gui/ActionGuard.h"

#include <QLineEdit>
#include <QPushButton>

winCompanySearchSelect::winCompanySearchSelect(bool allowMultiSelect, QWidget* parent, const QString& inWindowCaption,
                                               const QString& withoutWindowCaption)
  : winSearchSelect(allowMultiSelect, parent)
{
  PB_NewCompanyInWindow = new QPushButton(inWindowCaption, this);
  PB_NewCompanyInWindow->setObjectName(QStringLiteral("PB_NewCompanyInWindow"));
  PB_NewCompanyWithoutWindow = new QPushButton(withoutWindowCaption, this);
  PB_NewCompanyWithoutWindow->setObjectName(QStringLiteral("PB_NewCompanyWithoutWindow"));
  connectGuarded(PB_NewCompanyInWindow, &QPushButton::clicked, this,
                 &winCompanySearchSelect::PB_NewCompanyInWindow_Action);
  connectGuarded(PB_NewCompanyWithoutWindow, &QPushButton::clicked, this,
                 &winCompanySearchSelect::PB_NewCompanyWithoutWindow_Action);
}

void winCompanySearchSelect::PB_NewCompanyInWindow_Action()
{
  std::shared_ptr<cCompany> company;
  try {
    company = cModel::CreateNew<cCompany>();
  } catch (const cUserPermissionViolationException&) {
    return;  // the rights check has told the user
  }
  company->setBezeichnung(TF_Name->text());
  company->Show();
}

void winCompanySearchSelect::PB_NewCompanyWithoutWindow_Action()
{
  // Read once, so the record and the error message below carry the same name.
  const QString name = TF_Name->text();
  std::shared_ptr<cCompany> company;
  std::shared_ptr<cCompanyUnit> headOffice;
  // Both records are made before anything is registered, so a refusal for the head office also
  // drops the company.
  try {
    company = cModel::CreateNew<cCompany>();
    company->setBezeichnung(name);
    headOffice = cCompanyUnit::NewHeadOffice(company);
  } catch (const cUserPermissionViolationException&) {
    return;  // the rights check has told the user
  }
  // Company and head office in one transaction: a company without its "Zentrale" is never left
  // behind for the user to create a second time.
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  work->RegisterAsNew(company);
  work->RegisterAsNew(headOffice);
  bool saved = false;
  try {
    // A failed commit shows itself as false or as an exception; both lead to the same message, and
    // the dialog is not ended.
    saved = work->commit(false);
  } catch (const RuntimeException&) {
    saved = false;
  }
  if (!saved) {
    UIStuff::gMessage(QStringLiteral("Konnte die neue Firma ") + name + QStringLiteral(" nicht speichern."), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  AcceptCreated(evCreatedResult(*company, *headOffice));
}
