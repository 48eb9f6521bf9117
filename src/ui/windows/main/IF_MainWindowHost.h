#pragma once

#include <QString>

#include <memory>

class ActionBar;
class MainTreeOfLists;
class MainWindowColumns;
class MainWindowCommands;
class MainWindowMail;
class QStackedWidget;
class QTimer;
class QWidget;
class Splitter;
class cRecordSetDisplayTimer;
class cc_BusyStateDisplayer;
class cFlatRecordSetDisplayer;
class cRecordSetDisplayer;
class cModel;
class cModelIDListbox;
class cUndoableSQLCommand;

// What the main window's parts (the CRM list's handler, the tree of lists, the change follower,
// the export, e-mail and tool requests, the pages, their action bars and columns) ask of the window:
// its controls and the few calls they make. The window implements it; the parts never see the
// window's own class.
class IF_MainWindowHost
{
public:
  enum Page { kPageCRM = 0, kPageClippings = 1, kPageSentHistory = 2, kPageProjects = 3 };

  // The window itself: owner of the parts, parent of their menus and messages.
  virtual QWidget* HostWindow() = 0;
  virtual bool IsClosing() const = 0;
  // The installation customer's name, as the tracking service knows it.
  virtual QString Customer() const = 0;
  // The frontmost main window; this one when none is in front.
  virtual IF_MainWindowHost& FrontmostHost() = 0;
  // The page the page panel shows.
  virtual int CurrentPage() const = 0;

  // ---- controls of the pages ----
  // The list of the page shown; nullptr while the window closes.
  virtual cModelIDListbox* getRecordsListbox() const = 0;
  virtual cModelIDListbox* DataListbox() const = 0;
  virtual ActionBar* DataBar() const = 0;
  virtual cModelIDListbox* TreeListbox() const = 0;
  virtual ActionBar* TreeBar() const = 0;
  virtual cModelIDListbox* ClippingsListbox() const = 0;
  virtual cModelIDListbox* SentHistoryListbox() const = 0;
  virtual cModelIDListbox* ProjectsListbox() const = 0;
  virtual ActionBar* ClippingsBar() const = 0;
  virtual ActionBar* SentHistoryBar() const = 0;
  virtual ActionBar* ProjectsBar() const = 0;
  // The panel of the four pages, by page value.
  virtual QStackedWidget* PagePanel() const = 0;
  // The divider between the tree and the data list.
  virtual Splitter* TreeSplitter() const = 0;
  // The busy indicator over the page's list.
  virtual cc_BusyStateDisplayer* BusyIndicator(int page) const = 0;
  // Shows the rows of a list query once they are built.
  virtual cRecordSetDisplayTimer* DisplayTimer() const = 0;
  // Marks the tree's lists of the record chosen in the CRM list once it fires.
  virtual QTimer* TreeMarkTimer() const = 0;
  virtual MainTreeOfLists& Tree() const = 0;
  virtual void SetLBVerteilerWidth(int width) = 0;

  // ---- lists and pages ----
  virtual bool ArePersonsDisplayed() const = 0;
  virtual bool AreClippingsDisplayed() const = 0;
  virtual bool AreVersandAktionenDisplayed() const = 0;
  virtual bool AreProjectsDisplayed() const = 0;
  // Loads the statement into the list of the page shown, in the background. A new list (another
  // list chosen, a search's result) starts without a selection; a reload keeps it.
  virtual void ExecuteSQL(const QString& sql, bool newList) = 0;
  virtual void ExecuteSQLForPage(int page, const QString& sql, bool newList) = 0;
  virtual void LoadVersandaktionenToListbox(bool all) = 0;
  virtual cFlatRecordSetDisplayer* ClippingRecordSetDisplayer() = 0;
  // The displayer of the page shown; none when no page is shown.
  virtual cRecordSetDisplayer* RecordSetDisplayer() = 0;
  virtual void HandleShowHideModulRequest(const QString& name) = 0;
  virtual void UpdateNumOfEntriesDisplayer(cModelIDListbox* list) = 0;
  virtual void CopyHighlightedRowsToClipboard(cModelIDListbox* list) = 0;
  virtual MainWindowColumns& Columns() = 0;
  // The quick search offers the fields of the page shown; it is off on the sent-history page.
  virtual void InitSearchFields() = 0;
  virtual void EnableQuickSearch(bool enabled) = 0;

  // ---- commands and the undo stack ----
  virtual MainWindowCommands& Commands() = 0;
  virtual void HandleCommand(const QString& command, const std::shared_ptr<cModel>& record) = 0;
  // The hook after every command that ends normally.
  virtual void EnableToolbarButtons() = 0;
  virtual void registerUndoableCommand(const std::shared_ptr<cUndoableSQLCommand>& command) = 0;

  // The e-mail requests, whose recipients the exports take too.
  virtual MainWindowMail& Mail() = 0;

protected:
  ~IF_MainWindowHost() = default;
};
