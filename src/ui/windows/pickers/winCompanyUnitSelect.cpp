/*
 * Searches company units and shows them as a tree. Two queries feed the list: a server function
 * takes the search text and gives the rows found, while the displayer reads a view for the units
 * below an opened row. Both select the same columns, so their rows fit one list.
 */
#include "ui/windows/pickers/winCompanyUnitSelect.h"

#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "model/companies/cCompanyUnit.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/windows/pickers/PickerSearch.h"

#include <QPushButton>

namespace {
// Shared by search and displayer; a column added here must exist in both the view and the
// function. "table" is quoted because it is a reserved word in SQL.
const QString kColumns =
  QStringLiteral("id,name,ort,model_id,parent_id,parent_model_id,\"table\",level,hassubs,opensubs");
}

winCompanyUnitSelect::winCompanyUnitSelect(bool allowMultiSelect, QWidget* parent)
  : winCompanySearchSelect(allowMultiSelect, parent, QStringLiteral("neue Firma anlegen"),
                           QStringLiteral("neue Firma ohne Formular anlegen"))
{
  // The base constructor has already made both buttons, so they can be used here and in
  // CreateButtons() below.
  PB_NewCompanyInWindow->setToolTip(QStringLiteral("Legt eine Firma neu an und zeigt sie in einem neuen Fenster."));
  PB_NewCompanyWithoutWindow->setToolTip(
    QStringLiteral("Legt die Firma mit dem im Suchfeld angegebenen Namen an und teilt die Person der Firma zu."));
  BuildWindow(QStringLiteral("Neuer Job bei..."), QStringLiteral("Firmenname beginnt mit:"), {"Name", "Ort"},
              QStringLiteral("75%,25%"), true, CreateButtons());
  // Opened rows read the units below them here (the search itself runs with its text bound).
  mDisplayer = new cHierarchicalRecordSetDisplayer(
    LB,
    std::make_shared<cSQLQuery>(QStringLiteral("Select ") + kColumns +
                                QStringLiteral(" from vw_companyunits_selectwindow")),
    cTable(cCompanyUnit::kTableName()));
  mDisplayer->setParent(this);
}

winCompanyUnitSelect::~winCompanyUnitSelect() = default;

std::shared_ptr<cRecordSet> winCompanyUnitSelect::evSearch(const QString& text)
{
  // The user's text travels only as the bound $1; the limit is a constant of the program and can
  // be joined into the statement.
  return PickerSearch::Select(QStringLiteral("Select ") + kColumns +
                                QStringLiteral(" from f_companyunits_getforcompanyunitsselectwindow($1) limit ") +
                                QString::number(PickerSearch::kMaxRows),
                              {PickerSearch::LikePattern(text, true, false)}, cTable(cCompanyUnit::kTableName()), 1);
}

cRecordSetDisplayer* winCompanyUnitSelect::evDisplayer() { return mDisplayer; }

// The list holds units, so a new company is represented by its head office.
cModelID winCompanyUnitSelect::evCreatedResult(cCompany&, cCompanyUnit& headOffice) { return headOffice.ModelId(true); }
