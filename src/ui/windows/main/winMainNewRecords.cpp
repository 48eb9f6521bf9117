// The "Neue Person" and "Neue Firma" items of the main window's record menu. The first makes what
// the page shown lists: a person, a clipping or a mailing; the projects page says where projects
// are made.
#include "ui/windows/main/winMain.h"

#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/cModel.h"
#include "model/clippings/cClipping.h"
#include "model/companies/cCompany.h"
#include "model/persons/cPerson.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "ui/windows/main/MainWindowMail.h"

namespace {

const QString kNewPersonItem = QStringLiteral("DatensatzNeuePerson");
const QString kNewCompanyItem = QStringLiteral("DatensatzNeueFirma");

// A new record of the kind in its window; a user without the right has been told.
template <class Record>
void showNew()
{
  try {
    cModel::CreateNew<Record>()->Show();
  } catch (const cUserPermissionViolationException&) {
  }
}

}  // namespace

bool winMain::_DatensatzNeuePerson_Action()
{
  if (ArePersonsDisplayed())
    showNew<cPerson>();
  else if (AreClippingsDisplayed())
    showNew<cClipping>();
  else if (AreVersandAktionenDisplayed())
    Mail().HandleNewCRVEMailRequest(nullptr);
  else if (AreProjectsDisplayed())
    UIStuff::gMessage(
      QStringLiteral("Bitte legen Sie neue Projekte direkt beim Kunden oder in der Zeiterfassungsmaske an."));
  return true;
}

bool winMain::_DatensatzNeueFirma_Action()
{
  showNew<cCompany>();
  return true;
}

void winMain::addNewRecordHandlers()
{
  MenuHandlers::Add(this, kNewPersonItem, [this] { return _DatensatzNeuePerson_Action(); });
  MenuHandlers::Add(this, kNewCompanyItem, [this] { return _DatensatzNeueFirma_Action(); });
}
