#pragma once

#include "ui/windows/pickers/winCompanySearchSelect.h"

#include <memory>

class cHierarchicalRecordSetDisplayer;

// "Neuer Job bei...": company units found by the beginning of their company's name, shown as the
// tree of each company's units; the result is a unit (companyunits), also when the dialog
// created the company, whose head office is then the result.
class winCompanyUnitSelect : public winCompanySearchSelect
{
  Q_OBJECT

public:
  explicit winCompanyUnitSelect(bool allowMultiSelect, QWidget* parent = nullptr);
  ~winCompanyUnitSelect() override;

protected:
  std::shared_ptr<cRecordSet> evSearch(const QString& text) override;
  cRecordSetDisplayer* evDisplayer() override;
  cModelID evCreatedResult(cCompany& company, cCompanyUnit& headOffice) override;

private:
  cHierarchicalRecordSetDisplayer* mDisplayer = nullptr;
};
