#pragma once

#include "ui/windows/pickers/winSearchSelect.h"

class cCompany;
class cCompanyUnit;

// The common part of the company unit picker and the company picker: besides the search, two
// buttons create a company of the searched name, either in its own window (the dialog stays
// open) or at once with its head office "Zentrale", both in one transaction; the dialog then
// ends with the new record as its result.
class winCompanySearchSelect : public winSearchSelect
{
  Q_OBJECT

public:
  QPushButton* PB_NewCompanyInWindow = nullptr;
  QPushButton* PB_NewCompanyWithoutWindow = nullptr;

  void PB_NewCompanyInWindow_Action();
  void PB_NewCompanyWithoutWindow_Action();

protected:
  winCompanySearchSelect(bool allowMultiSelect, QWidget* parent, const QString& inWindowCaption,
                         const QString& withoutWindowCaption);

  // The result of a company created without a window: the company or its head office.
  virtual cModelID evCreatedResult(cCompany& company, cCompanyUnit& headOffice) = 0;

  QList<QPushButton*> CreateButtons() const { return {PB_NewCompanyInWindow, PB_NewCompanyWithoutWindow}; }
};
