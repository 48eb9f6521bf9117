#pragma once

#include <QString>

#include <memory>

class ActionBar;
class CompanyUnitFields;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class cAutoIconButton;
class cCompany;
class cCompanyUnit;
class cJob;
class cModelComboBox;
class cModelEditField;
class cModelIDListbox;
class cModelTextArea;
class cModelcheckbox;
class cTabPanel;
class cUnitOfWork;

// What the company window's parts (the head fields, the unit tree and the unit's fields, the
// jobs, departments and projects pages) ask of the window: the controls they drive and the few
// calls they make. The window implements it; the parts never see the window's own class.
class IF_CompanyWindowHost
{
public:
  // The window itself: owner of the parts, parent of their questions and dialogs.
  virtual QWidget* HostWindow() = 0;
  virtual bool IsClosing() const = 0;

  // ---- the records and their unit of work ----
  virtual const std::shared_ptr<cCompany>& Company() const = 0;
  virtual const std::shared_ptr<cCompanyUnit>& CurCompanyUnit() const = 0;
  virtual void setCurCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit) = 0;
  virtual std::shared_ptr<cUnitOfWork> UnitOfWork() = 0;
  virtual void SetDirty() = 0;
  // A company or unit never saved is saved first, after the user agreed; false: not saved.
  virtual bool SavedBeforeAssigning() = 0;

  // ---- head fields ----
  virtual cModelTextArea* TF_Bezeichnung() const = 0;
  virtual cModelComboBox* cb_Briefanrede() const = 0;
  virtual cModelcheckbox* cb_istKunde() const = 0;
  virtual cAutoIconButton* BT_companytypesAssign() const = 0;
  virtual QLineEdit* TF_CompanyType() const = 0;
  virtual cModelEditField* TF_Auflage() const = 0;
  virtual cModelEditField* TF_Onlinevisits() const = 0;
  virtual cModelEditField* TF_Reichweite() const = 0;
  virtual cModelEditField* TF_AnzahlZuschauerHoerer() const = 0;
  virtual cModelComboBox* cb_Erscheinungsweise() const = 0;
  virtual cModelEditField* TF_Verlag() const = 0;
  virtual cModelTextArea* TF_Notiz() const = 0;
  virtual cAutoIconButton* cAutoIconButton1() const = 0;
  virtual QLabel* ImageWell1() const = 0;
  // The company name the duplicate check ran for last.
  virtual const QString& NameDoublettenChecked() const = 0;
  virtual void setNameDoublettenChecked(const QString& name) = 0;
  virtual void ShowMedienControls(bool show) = 0;
  virtual void ShowProjectTab(bool show) = 0;

  // ---- the unit tree and the current unit's fields ----
  virtual cTabPanel* Tb_main() const = 0;
  virtual cModelIDListbox* LB_companyunits() const = 0;
  virtual ActionBar* AB_companyunits() const = 0;
  virtual cModelEditField* TF_CompanyUnitBezeichnung() const = 0;
  virtual cModelEditField* TF_Phone() const = 0;
  virtual cModelEditField* TF_street() const = 0;
  virtual cModelEditField* TF_street2() const = 0;
  virtual cModelEditField* TF_PLZ() const = 0;
  virtual cModelEditField* TF_city() const = 0;
  virtual cModelEditField* TF_Postfach() const = 0;
  virtual cModelEditField* TF_POBoxPLZ() const = 0;
  virtual cModelEditField* TF_POBoxCity() const = 0;
  virtual cModelComboBox* cb_Country() const = 0;
  virtual cModelComboBox* cb_Region() const = 0;
  virtual QPlainTextEdit* TA_Adressvorschau() const = 0;
  virtual ActionBar* AB_Address() const = 0;
  virtual CompanyUnitFields* UnitFields() const = 0;
  virtual void DisplayCompanyUnit() = 0;
  virtual void DisplayCompanyUnitContactdaten() = 0;
  virtual void EnableCompanyUnitControls() = 0;

  // ---- the jobs, departments and projects pages ----
  virtual cModelIDListbox* LB_Jobs() const = 0;
  virtual ActionBar* AB_Jobs() const = 0;
  virtual void DisplayJobs() = 0;
  virtual void DisplayJobInLBRow(const std::shared_ptr<cJob>& job, int row) = 0;
  virtual void RefreshTB_MainJobsTab() = 0;
  virtual cModelIDListbox* LB_Ressorts() const = 0;
  virtual ActionBar* AB_Ressorts() const = 0;
  virtual void RefreshTB_MainRessortsTab() = 0;
  virtual cModelIDListbox* LB_projects() const = 0;
  virtual ActionBar* AB_projects() const = 0;
  virtual bool HasProjectTab() const = 0;
  virtual void RefreshTB_MainProjectsTab() = 0;

protected:
  ~IF_CompanyWindowHost() = default;
};
