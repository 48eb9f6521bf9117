#pragma once

#include "ui/lists/IF_ModelIDListboxHost.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class ActionBar;
class cModel;
class cModelIDListbox;
class cVerteiler;
class cVerteilerEintrag;
class winDetail;

// A record's page of distribution-list entries in an editing window: the entries of the record
// shown now (a company unit, a person, a job), the list's full path in the bar while one row is
// selected, entries added through the list picker after a trial insert, entries taken off, and a
// list opened by double-click. Nothing is written here: new and removed entries wait in the
// window's unit of work. The host of the list; owned by the window.
class VerteilerEntriesPage : public QObject, public IF_ModelIDListboxHost
{
  Q_OBJECT

public:
  struct Hooks
  {
    // The record whose entries are shown; none shows nothing.
    std::function<std::shared_ptr<cModel>()> member;
    // A new entry of the member on the list (may raise cUserPermissionViolationException).
    std::function<std::shared_ptr<cVerteilerEintrag>(cModel& member, cVerteiler& list)> makeEntry;
    // The second column of a new entry's row.
    std::function<QString(cModel& member)> secondText;
    // A member never saved is saved first, after the user agreed; false: not saved.
    std::function<bool()> savedFirst;
    // The page's caption, after every change of the rows.
    std::function<void()> refreshCaption;
  };

  VerteilerEntriesPage(winDetail& window, cModelIDListbox& list, ActionBar& bar, Hooks hooks);

  // The member's stored entries, read again.
  void Display();
  void DisplayEntry(const std::shared_ptr<cVerteilerEintrag>& entry);
  void AddButtonPressed();
  void RemoveButtonPressed();

  // --- IF_ModelIDListboxHost
  IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) override;
  bool evHandlerefreshNumOfDisplayedRows(cListbox&) override;
  void evDoubleClick(cModelIDListbox&) override;

private:
  QPointer<winDetail> mWindow;
  QPointer<cModelIDListbox> mList;
  QPointer<ActionBar> mBar;
  Hooks mHooks;
};
