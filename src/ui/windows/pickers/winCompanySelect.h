#pragma once

#include "ui/windows/pickers/winCompanySearchSelect.h"

class cFlatRecordSetDisplayer;

// "Medien-Auswahl": companies found by the beginning of their name, with their circulation; the
// result is a company, also one the dialog created.
class winCompanySelect : public winCompanySearchSelect
{
  Q_OBJECT

public:
  explicit winCompanySelect(bool allowMultiSelect, QWidget* parent = nullptr);
  ~winCompanySelect() override;

protected:
  std::shared_ptr<cRecordSet> evSearch(const QString& text) override;
  cRecordSetDisplayer* evDisplayer() override;
  cModelID evCreatedResult(cCompany& company, cCompanyUnit& headOffice) override;

private:
  cFlatRecordSetDisplayer* mDisplayer = nullptr;
};
