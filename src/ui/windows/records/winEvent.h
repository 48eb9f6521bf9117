#pragma once

#include "db/cModelIDSelection.h"
#include "ui/windows/detail/LayoutTable.h"
#include "ui/windows/detail/winDetail.h"

#include <functional>
#include <memory>
#include <optional>

class ActionBar;
class CalBlock;
class QLabel;
class TB_winDetail;
class cDateField;
class cEvent;
class cModelEditField;
class cModelIDListbox;
class cModelPopup;
class cModelTextArea;
class cTimeField;

// The window of one event ("Termin"): name, type, start and end (a date and a time field each),
// place, note and the participants with an action bar under them. Every change goes into the
// window's unit of work, so that the event and its added or removed participants are written in
// one transaction when the window saves; nothing is written before.
//
// Start and end are composed from their date and time fields whenever either changes (a date
// that does not parse composes nothing); moving the start moves the end along, and the end's
// fields show where it went.
class winEvent : public winDetail
{
  Q_OBJECT

public:
  winEvent();
  ~winEvent() override;

  // The window for an event; none for other records.
  static IF_DetailWindow* MakeFor(cModel& record);

  // The person picker: the chosen record ids (persons, and with jobs also jobs), none when
  // cancelled. Tests replace it.
  using ParticipantPicker =
    std::function<std::optional<cModelIDSelection>(QWidget* parent, bool allowMultiSelect, bool displayJobs)>;
  static void setParticipantPicker(ParticipantPicker picker);

  const LayoutTable& Layout() const { return *mLayout; }
  const std::shared_ptr<cEvent>& Event() const { return mEvent; }

  // --- controls
  TB_winDetail* TB_winDetail1() const { return mToolbar; }
  cModelEditField* TF_Name() const;
  QLabel* ST_Name() const;
  QLabel* ST_JobStatus() const;
  cModelPopup* PU_EventType() const;
  cDateField* TF_starts_on() const;
  cDateField* TF_ends_on() const;
  QLabel* ST_Location() const;
  cModelEditField* TF_Location() const;
  cModelTextArea* TF_Notiz() const;
  QLabel* ST_Notiz() const;
  QLabel* ST_Date_starts_on() const;
  cTimeField* TF_starts_at() const;
  QLabel* ST_Date_starts_at() const;
  QLabel* ST_Date_starts_at_Uhr() const;
  QLabel* ST_Date_ends_on() const;
  cTimeField* TF_ends_at() const;
  QLabel* ST_Date_starts_at1() const;
  QLabel* ST_Date_starts_at_Uhr1() const;
  cModelIDListbox* LB_Participants() const;
  ActionBar* AB_Participants() const;
  CalBlock* CalBlock1() const;

  // --- behaviour
  void DisplayParticipants();
  // Picks persons and jobs and adds each as a new participant (the add button).
  void AB_Participants_AddButtonPressed();
  // Picks one person and adds it as a new participant (Ctrl+N).
  void AddParticipant();
  // Removes the selected participant: a stored one is deleted with the save, a new one is dropped.
  void AB_Participants_RemoveButtonPressed();

protected:
  std::shared_ptr<cModel> evGetModel(bool) override;
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  // The record's own checks, told to the user; a failing one keeps the window open unsaved.
  void evBeforeSave() override;

private:
  template <class Control>
  Control* typed(const char* name) const
  {
    return mLayout->get<Control>(QString::fromLatin1(name));
  }
  void CreateControls();
  void SetStartDateFromControls();
  void SetEndDateFromControls();
  void ShowStart();
  void ShowEnd();
  void changed();
  // Adds the participants of the record ids, in their order.
  void addParticipants(const cModelIDSelection& ids);
  void appendRow(const std::shared_ptr<class cEventParticipant>& participant, bool withState);

  std::unique_ptr<LayoutTable> mLayout;
  TB_winDetail* mToolbar = nullptr;
  std::shared_ptr<cEvent> mEvent;
};
