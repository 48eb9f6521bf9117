#pragma once

#include "db/cModelID.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/windows/detail/LayoutTable.h"
#include "ui/windows/detail/winDetail.h"

#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionBar;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class TB_winDetail;
class cCheckBox;
class cCompanyUnit;
class cContact;
class cc_SocialMediaControl;
class RessortLinkList;
class VerteilerEntryList;
class cVerteilerEintrag;
class cHouseAddressVirtual;
class cJob;
class cModelComboBox;
class cModelDateEditField;
class cModelEMailEditField;
class cModelEditField;
class cModelIDListbox;
class cModelPopup;
class cModelTextArea;
class cPerson;
class cTabPanel;

// The window in which one person is edited with the person's jobs: the names and salutations in
// the head panel; the jobs and the selected job's business data, the private data, the contact
// history, the distribution lists, the departments and the note on the six pages below. A person
// and a job record both open it; for a job the job's person is shown with that job selected.
//
// The layout comes from its table (winPersonLayout); every control is reached by its name.
// Loading a person reads everything it shows first and then fills the controls through their
// initialising setters, so that showing is never an edit.
class winPerson : public winDetail, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  ~winPerson() override;

  // Makes the person windows of person and job records (cModel's window factory answers with it
  // for these two tables, none for any other).
  static IF_DetailWindow* MakeFor(cModel& record);

  // The company unit a job is added in or moved to: none when the user chose none. The program
  // runs the unit picker modally over the window; tests script the choice.
  using UnitPicker = std::function<std::optional<cModelID>(QWidget* parent)>;
  static void setUnitPicker(UnitPicker picker);

  // --- what the window shows
  const std::shared_ptr<cPerson>& Person() const { return mPerson; }
  const std::shared_ptr<cJob>& CurSelectedJob() const { return mCurSelectedJob; }
  // Opens a map of the address of the address page in view; nothing without one.
  void DisplayInGoogleMaps();
  const LayoutTable& Layout() const { return *mLayout; }
  // The control of the layout table of that name and class; none for another name or class.
  template <class Control>
  Control* control(const QString& name) const
  {
    return mLayout->get<Control>(name);
  }

  // --- operations
  // Shows the person: with selectFirstJob the first of its jobs is the selected job.
  void InitWithPerson(const std::shared_ptr<cPerson>& person, bool selectFirstJob);
  // Shows the job's person with this job selected.
  void InitWithJob(const std::shared_ptr<cJob>& job);
  // Shows the selected job in the business page's fields; none disables them.
  void DisplayJob();
  // Widens the window for the selected job's start, end and note, or narrows it again.
  void ShowStatusDetails(bool show);
  // The full name's namesakes the user may see: one is offered for opening, several are told.
  void DoublettenCheck();
  void UpdatePrivatAnschrift();
  void UpdateJobAnschrift();
  // Masks the personal data of a person anonymised by someone else and disables what shows or
  // changes it; false shows the person's values again and enables by the rights and the job.
  void anonymize(bool flag);
  bool IsMasked() const { return mMasked; }
  void RefreshTB_MainContactsTab();
  void RefreshTB_MainVerteilerTab();
  void RefreshTB_MainRessortsTab();
  // The full name the duplicate check ran for last; emptied at every load.
  const QString& NameDoublettenChecked() const { return mNameDoublettenChecked; }

  // --- a few controls by name, for the handlers and the tests
  cTabPanel* TB_Main() const;
  cTabPanel* TB_Head() const;
  cModelEditField* TF_Vorname() const;
  cModelEditField* TF_Nachname() const;
  cModelComboBox* cb_AnredeAdresse() const;
  cModelComboBox* cb_AnredeBrief() const;
  cModelTextArea* TF_Notiz() const;
  cModelIDListbox* LB_Jobs() const;
  cModelIDListbox* LB_Contacts() const;
  cModelIDListbox* LB_Verteiler() const;
  cModelIDListbox* LB_Ressorts() const;
  cCheckBox* cb_anonymize() const;
  cc_SocialMediaControl* cc_SocialMediaControl1() const;
  TB_winDetail* TBar() const { return mToolbar; }

  // Made through winDetail::Make, which sets it up once it exists.
  winPerson();

  // --- what the four lists ask: each shows its entry count in the bar beneath it
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox& list) override;
  bool evModelsCanShowInfo(cModelIDListbox& list) override;
  // A job's row opens its company unit in the company window; a contact's row the contact, a
  // list entry's row its list and a department's row the department, each in its own window.
  void evDoubleClick(cModelIDListbox& list) override;
  // The lists' bar shows the full path of the one selected entry's list.
  bool evHandlerefreshNumOfDisplayedRows(cListbox& list) override;

  // --- the contacts page
  // Writes the contact into its row: -2 the row that shows it (appended when none does), -1 a new
  // last row, any other value that row.
  void DisplayContactInLB(const std::shared_ptr<cContact>& contact, int row);
  // A new contact for the selected job, or the person, opened in the contact window.
  void AB_Contacte_AddButtonPressed();
  // The selected contact is deleted with the save; its row goes only when that was registered.
  void AB_Contacte_RemoveButtonPressed();
  // The action menu: the export of the contact history of the person and its jobs.
  void AB_Contacte_ActionButtonAction();

  // --- the distribution-list page
  void AB_Verteiler_AddButtonPressed();
  void AB_Verteiler_RemoveButtonPressed();
  void DisplayVerteilerEintrag(cVerteilerEintrag& entry);

  // --- the departments page
  // The picked departments go to the selected job, or to the person without one.
  void AB_Ressorts_AddButtonPressed();
  // Takes away the link the selected row stands for.
  void AB_Ressorts_RemoveButtonPressed();

  // --- the photo: "Foto zuteilen" reads a JPEG or PNG file, "Foto löschen" removes the photo;
  // either is written with the save.
  void cAutoIconButton1_evAction();

  // --- the handlers of the job bar, the address bars and the anonymisation box
  void AB_Jobs_AddButtonPressed();
  void AB_Jobs_RemoveButtonPressed();
  void AB_Jobs_ActionButtonAction();
  void AB_Address_privat_ActionButtonAction();
  void AB_Address_Job_ActionButtonAction();
  void cb_anonymize_evAction();

  // The window's record for the base and the bound controls: always the person.
  std::shared_ptr<cModel> evGetModel(bool flag) override;

protected:
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void evAfterSave() override;
  // The selected job's company unit saved elsewhere: the job shows its new names and address.
  void evHandleNotification(const cNotification& notification) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Loaded;
  struct HistoryAhead;
  // Starts reading the person's contact history ahead, its rows made where they are fetched;
  // none for a new person, whose history is empty.
  static std::unique_ptr<HistoryAhead> ReadHistoryAhead(cPerson& person);

  void CreateControls();
  void bindPersonField(const QString& name, const QString& property);
  void bindJobField(const QString& name, const QString& property);
  void wireHandlers();
  // Everything a load shows, read before any control changes.
  Loaded read(const std::shared_ptr<cPerson>& person);
  void fill(Loaded loaded, bool selectFirstJob);
  // After a failed load: nothing of any person stays, and nothing can be edited.
  void clearAndDisable();
  void fillRegions(const QString& country);
  void DisplayJobInLB(const std::shared_ptr<cJob>& job, int row);
  // Reads the person's lists and departments again (after a save, so that each row names its
  // stored entry).
  void refillListsAndRessorts();
  // A contact saved or deleted elsewhere: its row is written, appended or taken away.
  void ContactChanged(const std::shared_ptr<cContact>& contact, bool deleted);
  // The selected job's company unit saved elsewhere: the job shows its new names and address.
  void CompanyUnitChanged(const cNotification& notification);
  // A job or person never saved is saved first, after the user agreed; false: not saved.
  bool savedBeforeAssigning();
  void LB_Jobs_Change();
  // The person's private fields from the record, as a load fills them.
  void fillPersonFields();
  void showJobFields();
  // The new house address a cleared address replaced is no longer to be inserted.
  void withdrawReplacedHouseAddress();
  void registerHouseAddress();
  void TF_PLZ_privat_Lostfocus();
  // The text of a preview in the manual mode becomes the manual address.
  void takeManualAddress(bool job);
  // A job that goes takes its list and department entries not yet saved with it.
  void dropPendingEntriesOf(const std::shared_ptr<cJob>& job);
  std::shared_ptr<cCompanyUnit> pickUnit();

  // --- name and salutation handlers
  void TF_Vorname_Lostfocus();
  void TF_Nachname_Lostfocus();
  void cb_AnredeAdresse_TextChanged();
  void cb_AnredeAdresse_Change();
  void cb_AnredeBrief_TextChanged();
  void cb_AnredeBrief_Change();
  void registerPersonAsDirty();
  // Writes a salutation the user chose; false, and nothing registered, when it is the stored one.
  bool changeSalutation(const QString& property, const QString& value);

  std::unique_ptr<LayoutTable> mLayout;
  TB_winDetail* mToolbar = nullptr;
  std::shared_ptr<cPerson> mPerson;
  std::shared_ptr<cJob> mCurSelectedJob;
  QString mNameDoublettenChecked;
  // The first name the salutation was last guessed from (or shown with): leaving the field
  // unchanged guesses nothing.
  QString mVornameGuessedFrom;
  bool mClearedByFailure = false;
  // Whether the window shows the person masked; a lift by an administrator stays masked until
  // the save, after which the person is read again unmasked.
  bool mMasked = false;
  bool mLiftPending = false;
  // The new house address the person held last: withdrawn when a cleared address replaces it.
  std::shared_ptr<cHouseAddressVirtual> mOfferedHouseAddress;
  std::unique_ptr<RessortLinkList> mRessorts;
  std::unique_ptr<VerteilerEntryList> mVerteiler;
  // The history read ahead when the window was made for a person, taken by its first load.
  std::unique_ptr<HistoryAhead> mHistoryAhead;
};
