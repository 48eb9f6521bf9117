#pragma once

#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/windows/company/IF_CompanyWindowHost.h"
#include "ui/windows/detail/LayoutTable.h"
#include "ui/windows/detail/winDetail.h"

#include <memory>
#include <stdexcept>
#include <string>

class ActionBar;
class MenuItem;
class ReadAhead;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TB_winDetail;
class CompanyHeadFields;
class CompanyUnitFields;
class CompanyJobsPage;
class CompanyProjectsPage;
class CompanyRessortsPage;
class CompanyUnitTree;
class VerteilerEntriesPage;
class cAutoIconButton;
class cCompany;
class cCompanyUnit;
class cContact;
class cJob;
class cJobSelection;
class cModelComboBox;
class cModelEMailEditField;
class cModelEditField;
class cModelIDListbox;
class cModelTextArea;
class cModelcheckbox;
class cNotification;
class cTabPanel;

// The window in which one company is edited with the tree of its units: the company's master
// data in the head panel; below it, for the unit selected in the tree, the unit's contact and
// address data, its employees, distribution lists and departments, and for the whole company
// the contact history, the note with the media data and the logo, and the projects of a customer.
// A company record and a unit record both open it; a unit opens its company with that unit current.
//
// The controls come from the layout table (winCompanyLayout) in three stages and are reached by
// their names, each through an accessor of that name. Showing a record fills the controls through
// their initialising setters, so that showing is never an edit; every change waits in the
// window's unit of work until the window is saved.
class winCompany : public winDetail, public IF_ModelIDListboxHost, public IF_CompanyWindowHost
{
  Q_OBJECT

public:
  ~winCompany() override;

  // Makes the company windows of company and unit records (none for any other table).
  static IF_DetailWindow* MakeFor(cModel& record);

  // Made through winDetail::Make, which sets it up once it exists.
  winCompany();

  // --- the parts' view of the window (IF_CompanyWindowHost)
  QWidget* HostWindow() override { return this; }
  bool IsClosing() const override { return winDetail::IsClosing(); }
  std::shared_ptr<cUnitOfWork> UnitOfWork() override { return winDetail::UnitOfWork(); }
  void SetDirty() override { winDetail::SetDirty(); }

  // --- state
  const std::shared_ptr<cCompany>& Company() const override { return mCompany; }
  // The unit whose fields the page "Kontaktdaten" edits; none while no unit is current.
  const std::shared_ptr<cCompanyUnit>& CurCompanyUnit() const override { return mCurCompanyUnit; }
  // Opens a map of the current unit's house address; nothing without one.
  void DisplayInGoogleMaps();
  // Makes the unit current without showing it; DisplayCompanyUnit shows it.
  void setCurCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit) override { mCurCompanyUnit = unit; }
  // The company name the duplicate check ran for last; empty when the window is made.
  const QString& NameDoublettenChecked() const override { return mNameDoublettenChecked; }
  void setNameDoublettenChecked(const QString& name) override { mNameDoublettenChecked = name; }
  const LayoutTable& Layout() const { return *mLayout; }
  // The control of that name and class; none for another name or class.
  template <class Control>
  Control* control(const QString& name) const
  {
    return mLayout->get<Control>(name);
  }
  // An item of the window's menu bar by its name ("SaveItem", "CloseItem", "EditCopy", ...).
  MenuItem* MenuItemNamed(const QString& name) const;

  // --- the controls, in creation order; a control of another class than its own raises
  cTabPanel* Tb_Head() const;
  cModelTextArea* TF_Bezeichnung() const override;
  QLabel* ST_Name() const;
  QLabel* StaticText13() const;
  QLabel* ST_Sprache() const;
  cModelComboBox* cb_sprachen() const;
  QLabel* ST_Auflage1() const;
  cModelComboBox* cb_Briefanrede() const override;
  cModelcheckbox* cb_istKunde() const override;
  cModelcheckbox* cb_istLieferant() const;
  cAutoIconButton* BT_companytypesAssign() const override;
  cTabPanel* Tb_main() const override;
  cModelEditField* TF_Fax() const;
  QLabel* StaticText11() const;
  cModelComboBox* cb_Region() const override;
  QLabel* ST_Phone() const;
  cModelEMailEditField* TF_EMailAddress() const;
  QLabel* ST_Email() const;
  cModelIDListbox* LB_Jobs() const override;
  ActionBar* AB_Jobs() const override;
  QLabel* StaticText8() const;
  cModelEditField* TF_street() const override;
  cModelEditField* TF_street2() const override;
  QLabel* StaticText17() const;
  QLabel* StaticText9() const;
  cModelEditField* TF_URL() const;
  cModelComboBox* cb_Country() const override;
  QLabel* StaticText18() const;
  cModelEditField* TF_PLZ() const override;
  QLabel* ST_PLZ() const;
  QLabel* ST_Fax() const;
  QLabel* ST_Art() const;
  cModelComboBox* cb_companyunits_type() const;
  cModelEditField* TF_Phone() const override;
  cModelEditField* TF_CompanyUnitBezeichnung() const override;
  QLabel* ST_CUBezeichnung() const;
  cModelIDListbox* LB_companyunits() const override;
  ActionBar* AB_companyunits() const override;
  cModelEditField* TF_Postfach() const override;
  QLabel* ST_Postfach() const;
  QPlainTextEdit* TA_Adressvorschau() const override;
  QLabel* StaticText12() const;
  QLabel* ST_URL() const;
  cModelIDListbox* LB_Verteiler() const;
  ActionBar* AB_Contacte() const;
  cModelIDListbox* LB_Contacts() const;
  cModelIDListbox* LB_Ressorts() const override;
  ActionBar* AB_Ressorts() const override;
  QLabel* ST_Postfach1() const;
  cModelEditField* TF_POBoxPLZ() const override;
  cModelEditField* TF_POBoxCity() const override;
  QLabel* ST_Postfach2() const;
  ActionBar* AB_Address() const override;
  QToolButton* icBt_GoogleMaps() const;
  cModelComboBox* cb_Erscheinungsweise() const override;
  cModelEditField* TF_Onlinevisits() const override;
  QLabel* ST_Auflage() const;
  QLabel* ST_Erscheinungsweise() const;
  QLabel* ST_Onlinevists() const;
  cModelEditField* TF_Auflage() const override;
  cModelTextArea* TF_Notiz() const override;
  QLabel* ST_Auflage2() const;
  QLabel* ST_Adressvorschau11() const;
  cAutoIconButton* cAutoIconButton1() const override;
  QLabel* ImageWell1() const override;
  cModelEditField* TF_Reichweite() const override;
  QLabel* ST_Reichweite() const;
  QLabel* Lbl_EmailBadFormatLabel() const;
  ActionBar* AB_Verteiler() const;
  cModelEditField* TF_AnzahlZuschauerHoerer() const override;
  QLabel* ST_AnzahlZuschauerHoerer() const;
  cModelEditField* TF_city() const override;
  cModelEditField* TF_Verlag() const override;
  QLabel* ST_Verlag() const;
  cModelIDListbox* LB_projects() const override;
  ActionBar* AB_projects() const override;
  TB_winDetail* TBar() const;
  QLineEdit* TF_CompanyType() const override;

  // --- loading
  // Shows the company: a new one with its head office as the current unit, a stored one with
  // all its units and no current unit.
  void initWithCompany(const std::shared_ptr<cCompany>& company);
  // Shows the unit's company with this unit current.
  void initWithCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit);
  // The unit controls by the current unit, its kind and the user's right to change the record.
  void EnableCompanyUnitControls() override;

  // --- pages
  // The media fields of a medium, with the note page named "Notiz/Media-Daten"; else "Notiz".
  void ShowMedienControls(bool show) override;
  // Other companies of the company's name: one is offered for opening, several are told.
  void DoublettenCheck();
  // The head fields, the media figures and the logo.
  CompanyHeadFields* HeadFields() const { return mHeadFields; }
  // The projects page of a customer: added behind the others when missing, taken away when not.
  void ShowProjectTab(bool show) override;
  // The unit tree and its bar go with the page (index from 0) where it shows unit data.
  void MoveLBCompanyUnitsToNewPage(int page);
  // The current unit everywhere: its row of the tree, its fields, employees, departments, lists.
  void DisplayCompanyUnit() override;
  // Every stored unit of the company in the tree; the current unit stays as it is.
  void getAndDisplayCompanyUnitRecordSet();
  // The current unit's row present, selected and scrolled to the top of the tree.
  void DisplayCompanyUnitInLB();
  // The unit's name, city, picture and record id in the row; -2: the unit's own row.
  void DisplayCompanyUnitInLBRow(const std::shared_ptr<cCompanyUnit>& unit, int row);
  // The fields of the current unit on the page "Kontaktdaten"; with none they keep their texts,
  // disabled.
  void DisplayCompanyUnitContactdaten() override;
  // The unit tree with its editing, and the current unit's fields around their edits.
  CompanyUnitTree* UnitTree() const { return mUnitTree; }
  CompanyUnitFields* UnitFields() const override { return mUnitFields; }
  // The current unit's jobs, or all jobs of the company while no unit is current.
  void DisplayJobs() override;
  // One job in a row: -1 appends, -2 writes its own row or appends, else the row given.
  void DisplayJobInLBRow(const std::shared_ptr<cJob>& job, int row) override;
  // The cells of a job's row.
  static QStringList JobCells(cJob& job);
  // One contact in a row of the contact history, with the same rows as DisplayJobInLBRow.
  void DisplayContactInLB(const std::shared_ptr<cContact>& contact, int row);
  // The company's contact history as first loaded for its record.
  void DisplayContacts();
  // A new contact of the current unit (of the only unit when none is current), in its window.
  void AB_Contacte_AddButtonPressed();
  // The current unit's distribution lists; none without a current unit.
  void DisplayVerteiler();
  // The current unit's departments, or the company's own while no unit is current.
  void DisplayRessorts();
  // The projects of a customer, while the page is there.
  void DisplayProjects();
  bool HasProjectTab() const override;
  // A company or unit never saved is saved first, after the user agreed; false: not saved.
  bool SavedBeforeAssigning() override;
  CompanyJobsPage* JobsPage() const { return mJobsPage; }
  CompanyRessortsPage* RessortsPage() const { return mRessortsPage; }
  CompanyProjectsPage* ProjectsPage() const { return mProjectsPage; }
  VerteilerEntriesPage* VerteilerPage() const { return mVerteilerPage; }
  void RefreshTB_MainJobsTab() override;
  void RefreshTB_MainContactsTab();
  void RefreshTB_MainVerteilerTab();
  void RefreshTB_MainRessortsTab() override;
  void RefreshTB_MainProjectsTab() override;

  // --- what the lists ask: each shows its entry count in the bar beneath it
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override;

  // The window's record for the base and the bound controls: always the company.
  std::shared_ptr<cModel> evGetModel(bool flag) override;
  // The contact history opens a contact by double-click.
  void evDoubleClick(cModelIDListbox& list) override;
  // Its column "am" sorts by date.
  bool evOrderColumnByParsingCellAsDate(cModelIDListbox& list, int column) override;

protected:
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void evHandleNotification(const cNotification& notification) override;
  void evAfterSave() override;

private:
  // The three layout stages, run in this order by CreateControls; a failure stops the stage and
  // the later ones, and what was made before it stays.
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  // The settings of the classes the tables cannot say: headings, widths, entries, looks.
  void configureControls();
  void bindControls();
  void wireHandlers();
  void handleNotification(const cNotification& notification);
  void LB_companyunits_Change();
  // The company's jobs from the read started when the window was made, if it was for this company.
  void takeJobsReadAhead();

  template <class Control>
  Control* typed(const char* name) const
  {
    auto* found = control<Control>(QString::fromLatin1(name));
    if (!found)
      throw std::logic_error(std::string("winCompany: no control ") + name + " of its class");
    return found;
  }

  std::unique_ptr<LayoutTable> mLayout;
  TB_winDetail* mToolbar = nullptr;
  std::shared_ptr<cCompany> mCompany;
  std::shared_ptr<cCompanyUnit> mCurCompanyUnit;
  QString mNameDoublettenChecked;
  CompanyHeadFields* mHeadFields = nullptr;
  CompanyUnitTree* mUnitTree = nullptr;
  CompanyUnitFields* mUnitFields = nullptr;
  CompanyJobsPage* mJobsPage = nullptr;
  CompanyRessortsPage* mRessortsPage = nullptr;
  CompanyProjectsPage* mProjectsPage = nullptr;
  VerteilerEntriesPage* mVerteilerPage = nullptr;
  // The company's jobs, read on the query thread while the window is made for it.
  std::unique_ptr<ReadAhead> mJobsAhead;
  QString mJobsAheadFor;
  // Their records, made on the query thread; set when the read is taken.
  std::shared_ptr<std::shared_ptr<cJobSelection>> mJobsAheadMade;
};
