#pragma once

#include "db/IF_NotificationReceivers.h"
#include "db/cModelID.h"
#include "db/cModelIDSelection.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainWindowColumns.h"
#include "ui/windows/main/MainWindowPageLists.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QFont>
#include <QList>
#include <QMainWindow>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ActionBar;
class CrmDataList;
class DWToolBarItem;
class MainWindowCommands;
class MainWindowExport;
class MainWindowMail;
class MainWindowPageBars;
class MainWindowQuickSearch;
class MainWindowToolRequests;
class AnchorLayout;
class DWToolbar;
class IF_Observer;
class MainTreeOfLists;
class MainWindowChanges;
class QActionGroup;
class QLineEdit;
class QStackedWidget;
class QTimer;
class QToolBar;
class QToolButton;
class Splitter;
class IF_BusyStateDisplayerControl;
class cBusyStateProgressbar;
class cBusyStateTimer;
class cFlatRecordSetDisplayer;
class cHierarchicalRecordSetDisplayer;
class cRecordSetDisplayer;
class cInitializeableTextfield;
class cModel;
class cModelIDListbox;
class cNotification;
class cPopup;
class cUndoableSQLCommand;
class cc_BusyStateDisplayer;
class cArray;
class cContactPartnerSelection;
class FileType;

// The main window: the page panel with the four module pages (CRM with the tree of lists beside
// the data list, clippings, sent history, projects), the toolbar with the module switcher and the
// quick search, and the window's own undo stack of SQL commands. Any number may be open, each
// with its own controls and stack; all show the one main menu bar. A main window opens only for a
// logged-in user and never while the application quits; one that closes leaves the list of main
// windows and the notification registry at once.
class winMain : public QMainWindow, public IF_MainWindowNotifications, public IF_MainWindowHost
{
  Q_OBJECT

public:
  // The content area as the layout tables draw it, in design units, and its bounds.
  static constexpr QSize kDesignSize{879, 515};
  static constexpr QSize kMinimumSize{600, 300};
  static constexpr QSize kMaximumSize{2200, 32000};

  // Makes and opens a new main window; nullptr when none may open now (no user, quitting).
  static winMain* OpenNew();
  // The application's default main window: the frontmost open one, else a new one (nullptr when
  // none may open).
  static winMain* Default();
  // The open main windows, in the order they opened.
  static QList<winMain*> Instances();
  // The frontmost visible main window; nullptr when none is visible.
  static winMain* Frontmost();

  ~winMain() override;

  // Where the title finds the installation's customer name (the application installs it).
  static void setCustomerNameSource(std::function<QString()> source);
  // The installation customer's name from that source; empty without one.
  static QString CustomerName();
  QString Customer() const override { return CustomerName(); }

  // ---- controls, in creation order (owned by the window) ----
  QStackedWidget* TB_Main = nullptr;
  cModelIDListbox* LBData = nullptr;
  cModelIDListbox* LbVerteiler = nullptr;
  ActionBar* AB_Verteiler = nullptr;
  ActionBar* AB_Data = nullptr;
  cModelIDListbox* LBClippings = nullptr;
  ActionBar* AB_Clippings = nullptr;
  cModelIDListbox* LBSentStuff = nullptr;
  ActionBar* AB_SentStuff = nullptr;
  cBusyStateProgressbar* ProgressBarSentStuff = nullptr;
  cModelIDListbox* LB_Projects = nullptr;
  ActionBar* AB_projects = nullptr;
  cBusyStateProgressbar* ProgressBarProjects = nullptr;
  Splitter* Splitter1 = nullptr;
  QTimer* TI_SearchfieldFocusSetter = nullptr;
  QTimer* TI_MarkVerteiler = nullptr;
  DWToolbar* DWToolbar1 = nullptr;
  cRecordSetDisplayTimer* RecordSetDisplayTimer = nullptr;
  QTimer* TI_ResizeWindow = nullptr;
  cInitializeableTextfield* TF_QuickQuery = nullptr;
  cPopup* PU_Searchfields = nullptr;
  cc_BusyStateDisplayer* cc_BusyStateDisplayerCRM = nullptr;
  cc_BusyStateDisplayer* CanvasLoaderContainerProjects = nullptr;
  cc_BusyStateDisplayer* CanvasLoaderContainerSentStuff = nullptr;
  cc_BusyStateDisplayer* CanvasLoaderContainerClippings = nullptr;
  QTimer* TI_OpenInfoDisplayTimer = nullptr;

  // The control of that name (letter case ignored); nullptr for none.
  QObject* Control(const QString& name) const;
  // The content area the layout tables measure from (below the toolbar).
  QWidget* Content() const { return mContent; }

  // ---- the parts' view of the window (IF_MainWindowHost) ----
  QWidget* HostWindow() override { return this; }
  int CurrentPage() const override;
  cModelIDListbox* DataListbox() const override { return LBData; }
  ActionBar* DataBar() const override { return AB_Data; }
  cModelIDListbox* TreeListbox() const override { return LbVerteiler; }
  ActionBar* TreeBar() const override { return AB_Verteiler; }
  cModelIDListbox* ClippingsListbox() const override { return LBClippings; }
  cModelIDListbox* SentHistoryListbox() const override { return LBSentStuff; }
  cModelIDListbox* ProjectsListbox() const override { return LB_Projects; }
  ActionBar* ClippingsBar() const override { return AB_Clippings; }
  ActionBar* SentHistoryBar() const override { return AB_SentStuff; }
  ActionBar* ProjectsBar() const override { return AB_projects; }
  QStackedWidget* PagePanel() const override { return TB_Main; }
  Splitter* TreeSplitter() const override { return Splitter1; }
  cc_BusyStateDisplayer* BusyIndicator(int page) const override;
  cRecordSetDisplayTimer* DisplayTimer() const override { return RecordSetDisplayTimer; }
  QTimer* TreeMarkTimer() const override { return TI_MarkVerteiler; }

  // ---- state ----
  bool IsClosing() const override { return mIsClosing; }
  IF_MainWindowHost& FrontmostHost() override;
  // The list of the page shown; nullptr while the window closes.
  cModelIDListbox* getRecordsListbox() const override;
  // The object the notification registry holds by weak reference: the same one on every call.
  std::shared_ptr<IF_Observer> getWeakRef();
  // Notifications while the window is open; a closing window ignores them.
  void HandleNotification(const cNotification& notification);
  const QStringList& SearchFieldCaptions() const;
  int SearchFieldIndex() const;

  // ---- title, list fonts, recent items ----
  // "Relavo <version> - <customer> - <first name> <last name>"; empty pieces keep their separators.
  static QString TitleText(const QString& shortVersion, const QString& customer, const QString& firstName,
                           const QString& lastName);
  void SetTitle();
  // The list font of a stored name: "system" is the application font, "systemsmall" the same two
  // points smaller, any other name a font of that family; size 0 keeps the font's own size.
  static QFont ListFont(const QString& name, int size);
  void SetLBFontsFromPrefs();
  void InitRecentItemsMenu();

  // ---- toolbar and platform set-up ----
  void ConfigPlatformSpecifics();
  QToolBar* Toolbar() const { return mCocoaToolbar; }
  // The entries of the toolbar in their order: identifier (the command a click sends to the
  // frontmost main window), label and picture; flexible spaces and the separator by the names
  // below, and last the search field.
  struct ToolbarEntry
  {
    const char* identifier;
    const char* label;
    const char* picture;
  };
  static constexpr const char* kFlexibleSpace = "NSToolbarFlexibleSpaceItem";
  static constexpr const char* kSeparator = "NSToolbarSeparatorItem";
  static const std::vector<ToolbarEntry>& ToolbarEntries();
  QLineEdit* SearchField() const;
  // Puts the keyboard focus into the toolbar's search field.
  void SetFocusToSearchfield();
  // The quick search (MainWindowQuickSearch): the caption of the field chosen; the search of the
  // text by it, shown in the list of the page shown (an empty text finds nothing); the choice of
  // the caption of that name (letter case ignored), which puts the focus into the search field.
  QString CurrentQuickSearchSetting() const;
  // The fields of the page shown in the field menu, the first one chosen.
  void InitSearchFields() override;
  // The search field and its menu on or off (off on the sent-history page).
  void EnableQuickSearch(bool enabled) override;
  void HandleQuickSearchRequest(const QString& text);
  void InitSearchFieldMenu(const QString& name);
  // The window style that the textured look with content borders would give (titled 1, closable
  // 2, miniaturizable 4, resizable 8, textured 256).
  static int UnifiedStyleMask(bool closable, bool miniaturizable, bool resizable);
  // Gives a window that look: its style (read from its buttons and whether it can be resized)
  // in the property "styleMask", its content kept out of a border of the top and of the bottom
  // height, and whether dragging its background moves it in "movableByWindowBackground". False
  // for no window or a negative height, and nothing changes.
  static bool AddUnifiedTopAndBottomBars(QWidget* window, int topHeight, int bottomHeight, bool movableByBackground);

  // ---- tree of lists and the CRM list ----
  MainTreeOfLists& Tree() const override { return *mTree; }
  // Loads the CRM list for the records (none: those chosen in the tree).
  void LoadDataListbox(const std::optional<cModelIDSelection>& selection = std::nullopt);

  // ---- undo stack ----
  void registerUndoableCommand(const std::shared_ptr<cUndoableSQLCommand>& command) override;
  // The stack itself, oldest first: a caller that removes a command changes the window's stack.
  std::vector<std::shared_ptr<cUndoableSQLCommand>>& UndoableActions() { return mUndoableCommands; }
  // The most recent command, left on the stack; nullptr when the stack is empty.
  std::shared_ptr<cUndoableSQLCommand> LastUndoableAction() const;
  // The Undo item: takes the most recent command off and runs its undo statement; a failure is
  // told and puts the command back on top. True: handled.
  bool _EditUndo_Action();
  // "Neue Person" (winMainNewRecords.cpp): on the CRM page a new person in its window, on the
  // projects page the note where projects are made; "Neue Firma": a new company in its window.
  bool _DatensatzNeuePerson_Action();
  bool _DatensatzNeueFirma_Action();

  // ---- event wiring ----
  // One connection of a control's event to the window's handler of that control and event.
  struct Connection
  {
    QString control;
    QString event;
    std::function<void(winMain&)> connect;
  };
  // The connections the window makes while it is built, control by control in creation order.
  static const std::vector<Connection>& Wiring();
  // What each control connected, "control.event" in the order connected.
  const QStringList& ConnectedEvents() const { return mConnectedEvents; }
  void TI_SearchfieldFocusSetter_Action(QTimer* timer);
  void TI_ResizeWindow_Action(QTimer* timer);

  // ---- module pages and their lists (MainWindowPageLists) ----
  MainWindowPageLists& Pages() { return *mPages; }
  bool ArePersonsDisplayed() const override;
  bool AreClippingsDisplayed() const override;
  bool AreVersandAktionenDisplayed() const override;
  bool AreProjectsDisplayed() const override;
  // Shows the page of that name ("CRM", "Clippings", "Versandhistorie", "Projekte", letter case
  // ignored) and turns the listening to "clippings" and "contacts" to follow it. The page shown
  // already, or any other name: nothing happens.
  void HandleShowHideModulRequest(const QString& name) override;
  // The page panel has shown another page: that page's loader runs.
  void TB_Main_Change(QStackedWidget* panel);
  void LoadCRMPage();
  void LoadClippingsPage();
  void LoadVersandaktionenPage();
  void LoadProjectsPage();
  // On the main thread, and only while the clippings page is shown.
  void LoadClippingsToListBox();
  // Through the query thread: every sending, or those of the last six months.
  void LoadVersandaktionenToListbox(bool all) override;
  void LoadProjectsToListbox();
  // Another client changed clippings: the clippings list loads again and keeps its selected row.
  void HandleClippingNotification() override;
  void HandleVerteilerNotification() override;
  void HandleContactsNotification(const QString& payload) override;
  // The CRM list runs its last query again on the query thread, keeping the selected records and
  // the first row shown; several notifications in a row give one reload, and one that comes
  // while the list loads gives one more after it. Another page shown: the CRM list loads when it
  // is shown again.
  void HandleRecordsNotification() override;

  // Runs a list's SELECT in the background and shows its rows in the list of the page shown when
  // it was called; returns at once. The list, its displayer and the page's busy indicator are
  // taken now: switching pages meanwhile changes nothing of where the rows go. A newer query of
  // the same list supersedes this one (stopped on the server when it already runs); queries of
  // different lists run one after the other on the connection's query thread. A failing query
  // closes the busy state and tells the server's message. Nothing happens while the window closes.
  // The rows of a new list (newList: another list chosen, a search's result) start with nothing
  // selected; a reload of the same list keeps what the user selected.
  void ExecuteSQL(const QString& sql, bool newList) override;
  void ExecuteSQL(const QString& sql) { ExecuteSQL(sql, false); }

  // ---- the query editor and the other tools (MainWindowToolRequests) ----
  MainWindowToolRequests& ToolRequests() { return *mToolRequests; }
  // Which records the query editor would search over the page's list.
  QString QueryEditorKind() const;
  // The same for a page's list, whichever page is shown.
  void ExecuteSQLForPage(int page, const QString& sql, bool newList) override;
  // Drops every list query on its way (the window closes).
  void CancelPageLoads();
  // Whether a query of the page's list is on its way.
  bool IsLoadingPage(int page) const;
  // Whether another client's change still waits for the CRM list to be read again: queued, held
  // behind a load on its way, or kept while another page is shown.
  bool CRMReloadOwed() const;
  // The busy indicator and timer of the page shown; none when no page is shown.
  IF_BusyStateDisplayerControl* getBusyStateDisplayer() const;
  cBusyStateTimer* getBusyStateTimer();
  cBusyStateTimer* getBusyStateTimer(int page);
  // The displayer of the page shown: on the CRM page the one that showed its rows last (none
  // before the first), on the others the page's own; none when no page is shown.
  cRecordSetDisplayer* RecordSetDisplayer() override;
  cRecordSetDisplayer* RecordSetDisplayerOf(const cModelIDListbox* list);
  // The displayers of the pages, each made on first use and kept: the CRM list's for flat rows
  // and for trees, and one each for the clippings, sent-history and projects lists.
  cFlatRecordSetDisplayer* FlatRecordsetDisplayer();
  // Every record of the CRM list once, in the columns chosen now.
  static QString AllRecordsSQL();
  cHierarchicalRecordSetDisplayer* HierarchicalRecordSetDisplayer();
  cFlatRecordSetDisplayer* ClippingRecordSetDisplayer() override;
  cHierarchicalRecordSetDisplayer* VersandaktionenRecordSetDisplayer();
  cHierarchicalRecordSetDisplayer* ProjectsRecordSetDisplayer();

  // ---- the action bars of the clippings, sent-history and projects pages (MainWindowPageBars) ----
  MainWindowPageBars& PageBars() { return *mPageBars; }

  // ---- columns of the page lists and the sent history's open information (MainWindowColumns) ----
  MainWindowColumns& Columns() override { return *mColumns; }
  using OpenInfo = MainWindowColumns::OpenInfo;
  using OpenInfoSource = MainWindowColumns::OpenInfoSource;
  static void setOpenInfoSource(OpenInfoSource source);
  static OpenInfoSource getOpenInfoSource();

  // "<n> markiert    <n> im Clipboard    <n> angezeigt" under the list (the page shown's by
  // default); nothing for a list without a displayer.
  void UpdateNumOfEntriesDisplayer(cModelIDListbox* list = nullptr) override;
  // The marked rows' visible cells as text (tab between cells, carriage return between rows)
  // onto the system clipboard, their record ids onto the record clipboard. No marked row: the
  // alert sound only.
  void CopyHighlightedRowsToClipboard(cModelIDListbox* list = nullptr) override;
  // Opens the record, loaded fresh, in its own window; navigation steps through those ids.
  void ShowSelectedModel(const std::optional<cModelID>& id, const QList<cModelID>& navigation = {});

  // The divider between the tree and the data list.
  void Splitter1_evSetBoundaries(Splitter* splitter);
  bool Splitter1_evHandleVerticalSplit(Splitter* splitter, int offset);
  // The tree's width, never below 0; the data list and the action bars follow it.
  void SetLBVerteilerWidth(int width) override;
  // The busy indicators stand over the middle of their lists.
  void CenterBusyIndicators();
  // Makes the window the host of one of its four page lists (entry count, double click, copy).
  void ConnectListHost(cModelIDListbox* list);
  // The page panel's change event; a loader's failure is told, and a page request then leaves the
  // listening as it was.
  void TB_Main_ChangeGuarded();

  // ---- export and print, e-mail and mail merge (MainWindowExport, MainWindowMail) ----
  MainWindowExport& Export() { return *mExport; }
  MainWindowMail& Mail() override { return *mMail; }
  static QString ContactHistoryExportSQL(const cModelIDSelection& records);
  static QStringList EMailMenuEntries();
  static QString MailToUrl(const QStringList& addresses);

  // ---- menu actions and enabling (winMainMenuActions.cpp) ----
  bool _DatensatzRVUser_Action();
  bool _MI_ImportvCard_Action();
  bool _MI_ImportausDatei_Action();
  bool _ImportausContactsapp_Action();
  bool _BearbeitenDrucken_Action();
  bool _DatensatzInformationen_Action();
  bool _itemSelectAll_Action();
  void HandleUserPermissionHandleRequest(const std::optional<cModelID>& record);
  // The window's enabling rules for the shared menu bar while it is in front.
  void Event_EnableMenuItems();

  // ---- CRM list operations and commands (CrmDataList, MainWindowCommands) ----
  // What the window does with the records of its CRM data list, made on first use.
  CrmDataList& CrmList();
  // The dispatcher of the window's commands, made on first use.
  MainWindowCommands& Commands() override;
  void HandleCommand(const QString& command, const std::shared_ptr<cModel>& record) override;
  // The hook after every command that ends normally: the toolbar's items are always enabled.
  void EnableToolbarButtons() override {}
  void DWToolbar1_Action(int index, DWToolBarItem* item);

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  class Observer;

  winMain();
  // The Open event: false when the window must not open (no user, quitting).
  bool Open();
  void Event_Activate();
  void Event_Resized();
  void Event_Close();

  // Construction of the controls with their design values, then their connections.
  void CreateControls();
  QWidget* makePage(int page);
  void wireControl(const QString& control);
  // Runs the pending layout passes of the content and the pages at once.
  void layOutNow();
  void buildToolbar();
  static int pageOfModuleItem(const QString& identifier);
  void syncModuleMarker();
  void addNewRecordHandlers();
  void addMenuHandlers();
  void addMenuActionHandlers();

  QWidget* mContent = nullptr;
  AnchorLayout* mContentLayout = nullptr;
  QList<AnchorLayout*> mPageLayouts;

  std::shared_ptr<Observer> mObserver;
  MainTreeOfLists* mTree = nullptr;
  std::unique_ptr<MainWindowChanges> mChanges;
  std::unique_ptr<MainWindowExport> mExport;
  std::unique_ptr<MainWindowMail> mMail;
  std::unique_ptr<MainWindowToolRequests> mToolRequests;
  std::unique_ptr<MainWindowQuickSearch> mQuickSearch;
  std::unique_ptr<MainWindowPageBars> mPageBars;
  std::unique_ptr<MainWindowColumns> mColumns;
  std::unique_ptr<MainWindowPageLists> mPages;
  bool mIsClosing = false;
  bool mActivatedOnce = false;
  std::vector<std::shared_ptr<cUndoableSQLCommand>> mUndoableCommands;
  QToolBar* mCocoaToolbar = nullptr;
  QActionGroup* mModuleSwitcher = nullptr;
  QStringList mConnectedEvents;
  CrmDataList* mCrmList = nullptr;
  MainWindowCommands* mCommands = nullptr;
};
