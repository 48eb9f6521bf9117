/*
 * Searches companies by name for the picker and shows name and circulation in a flat list. The
 * constructor builds the window around the buttons the base class has made, then the displayer;
 * evSearch runs the same select text with the real row limit.
 */
#include "ui/windows/pickers/winCompanySelect.h"

#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "model/companies/cCompany.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/windows/pickers/PickerSearch.h"

namespace {
// Ends in "limit " on purpose: each user appends its number, so both queries keep the same
// columns.
const QString kSearch = QStringLiteral(
  "Select name,auflage,id from companies where name ilike $1 escape '\\' and "
  "f_record_visible_to_currentuser(companies.*::coretable) order by name limit ");
}

winCompanySelect::winCompanySelect(bool allowMultiSelect, QWidget* parent)
  : winCompanySearchSelect(allowMultiSelect, parent, QStringLiteral("neue Firma im Fenster anlegen"),
                           QStringLiteral("neue Firma ohne Fenster anlegen"))
{
  BuildWindow(QStringLiteral("Medien-Auswahl"), QStringLiteral("Firmenname beginnt mit:"), {"Name", "Auflage"},
              QStringLiteral("75%,25%"), false, CreateButtons());
  // With "limit 0" the displayer's own query can yield no rows; the rows shown come from evSearch.
  mDisplayer = new cFlatRecordSetDisplayer(LB, std::make_shared<cSQLQuery>(kSearch + QStringLiteral("0")),
                                           cTable(cCompany::kTableName()));
  mDisplayer->setParent(this);
}

winCompanySelect::~winCompanySelect() = default;

std::shared_ptr<cRecordSet> winCompanySelect::evSearch(const QString& text)
{
  return PickerSearch::Select(kSearch + QString::number(PickerSearch::kMaxRows),
                              {PickerSearch::LikePattern(text, true, true)}, cTable(cCompany::kTableName()), 0);
}

cRecordSetDisplayer* winCompanySelect::evDisplayer() { return mDisplayer; }

// The head office is saved too, but this picker deals in companies, so the company's id is the
// result.
cModelID winCompanySelect::evCreatedResult(cCompany& company, cCompanyUnit&) { return company.ModelId(true); }
