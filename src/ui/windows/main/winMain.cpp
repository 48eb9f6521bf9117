/*
 * Opens, lists, activates and closes the main windows, and keeps each window's title, list fonts
 * and undo stack. OpenNew builds a window and calls Open, which puts it into the shared list
 * behind opened(); resize and activation events count only while a window is in that list.
 * Event_Close sets the closing flag, cancels the page loads and takes the window out of the list
 * and the notification registry. Most other methods pass straight on to the parts made in the
 * constructor: pages, tree, quick search, columns, mail, export and tool requests. Notifications
 * arrive through the Observer and go to mChanges.
 */
#include "ui/windows/main/winMain.h"

#include "db/DB.h"
#include "db/IF_Observer.h"
#include "db/cNotification.h"
#include "db/cUndoableSQLCommand.h"
#include "foundation/AppInfo.h"
#include "foundation/ApplicationState.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBarExtensions.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/WindowExtensions.h"
#include "platform/gui/WindowList.h"
#include "settings/Preferences.h"
#include "settings/cCurUser.h"
#include "settings/gui/WindowPosition.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/Controlextensions.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/MainTreeOfLists.h"
#include "ui/windows/main/MainWindowChanges.h"
#include "ui/windows/main/MainWindowColumns.h"
#include "ui/windows/main/MainWindowExport.h"
#include "ui/windows/main/MainWindowMail.h"
#include "ui/windows/main/MainWindowPageBars.h"
#include "ui/windows/main/MainWindowQuickSearch.h"
#include "ui/windows/main/MainWindowToolRequests.h"
#include "ui/windows/main/RecentItemsMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>

#include <utility>

namespace {

// One list for the whole program, made on first use. The entries are weak pointers, so a window
// destroyed in the meantime reads as null here instead of dangling; Instances skips such entries.
QList<QPointer<winMain>>& opened()
{
  static QList<QPointer<winMain>> windows;
  return windows;
}

// Shared by all windows and made on first use. Until a source is installed the function is empty,
// which CustomerName tests before calling it, since calling an empty std::function throws.
std::function<QString()>& customerNameSource()
{
  static std::function<QString()> source;
  return source;
}

const QString kUndoItem = QStringLiteral("EditUndo");

// True only when the keyboard focus is in a line edit that has typing to take back. Without a
// focus widget, or with one of another class, the cast gives null and the answer is false.
bool focusedFieldCanUndo()
{
  const auto* field = qobject_cast<const QLineEdit*>(QApplication::focusWidget());
  return field && field->isUndoAvailable();
}

}  // namespace

// The window as the notification registry holds it: by weak reference, through this small object
// that the window owns, so that the registry never keeps a window alive.
class winMain::Observer : public IF_Observer
{
public:
  // Keeps a weak pointer to the window, because a shared reference to this object held elsewhere
  // can outlast the window.
  explicit Observer(winMain* window) : mWindow(window) {}
  void HandleNotification(const cNotification& notification) override
  {
    // The pointer is null once the window has been destroyed; a notification that still arrives
    // then is dropped.
    if (mWindow)
      mWindow->HandleNotification(notification);
  }

private:
  QPointer<winMain> mWindow;
};

// The order matters: first the parts, then the controls, then the connections. The forwarding
// methods use the parts without a null check, so these must exist before a control can raise an
// event. The control pointers are null until CreateControls has run, so the commands are connected
// after it.
winMain::winMain()
{
  // Qt deletes the window itself after an accepted close, so code that keeps a winMain pointer
  // across a close needs a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("winMain"));
  // The design title; the title with the user's names comes at open.
  setWindowTitle(QStringLiteral("Relavo"));
  MenuBar::SetMenuBar(this, &MenuBars::MainMenuBar());
  mTree = new MainTreeOfLists(*this);
  mChanges = std::make_unique<MainWindowChanges>(*this);
  mExport = std::make_unique<MainWindowExport>(*this);
  mMail = std::make_unique<MainWindowMail>(*this);
  mToolRequests = std::make_unique<MainWindowToolRequests>(*this);
  mQuickSearch = std::make_unique<MainWindowQuickSearch>(*this);
  mPageBars = std::make_unique<MainWindowPageBars>(*this);
  mColumns = std::make_unique<MainWindowColumns>(*this);
  mPages = std::make_unique<MainWindowPageLists>(*this);
  CreateControls();
  addMenuHandlers();
  addNewRecordHandlers();
  mToolRequests->ConnectRequests();
  mPageBars->ConnectCommands();
  mColumns->ConnectCommands();
  mExport->ConnectCommands();
  mMail->ConnectCommands();
  addMenuActionHandlers();
}

// Repeats the sign-off of Event_Close for a window that is deleted without having been closed, as
// OpenNew does when opening fails. mObserver is null when getWeakRef was never called.
winMain::~winMain()
{
  opened().removeAll(this);
  if (mObserver)
    cNotification::RemoveObserver(mObserver.get());
}

void winMain::setCustomerNameSource(std::function<QString()> source) { customerNameSource() = std::move(source); }

QString winMain::CustomerName() { return customerNameSource() ? customerNameSource()() : QString(); }

// Gives one of three results: a shown window, nullptr when Open refuses, or the exception of a
// failed opening. The caller does not own the window returned; it deletes itself on close.
winMain* winMain::OpenNew()
{
  auto* window = new winMain;
  // Whether the window is in opened() tells the catch block how far Open came: not listed means
  // nothing refers to it yet and it can be deleted, listed means it is kept and shown.
  bool opens = false;
  try {
    opens = window->Open();
  } catch (...) {
    // A failure once the window is listed leaves it open as far as it got; the caller hears of it.
    if (opened().contains(window))
      window->show();
    else
      delete window;
    throw;
  }
  // Open refuses before it lists the window, so a plain delete is enough here.
  if (!opens) {
    delete window;
    return nullptr;
  }
  window->show();
  WindowExtensions::BringToFront(window);
  return window;
}

// Can open a window as a side effect, and still returns nullptr when none may open, so callers
// have to check the result. Frontmost answers the same question without opening one.
winMain* winMain::Default()
{
  if (winMain* front = Frontmost())
    return front;
  return OpenNew();
}

// Returns a copy with plain pointers, so a caller may close windows while going through it without
// disturbing the shared list. The pointers themselves are not guarded against that.
QList<winMain*> winMain::Instances()
{
  QList<winMain*> windows;
  for (const QPointer<winMain>& window : opened()) {
    if (window)
      windows << window;
  }
  return windows;
}

winMain* winMain::Frontmost()
{
  for (QWidget* window : WindowList::instance().Windows()) {
    // Takes the first match in the order of WindowList. The test against opened() leaves out a
    // main window that is not yet open or has already been closed but still awaits its deletion.
    if (auto* main = qobject_cast<winMain*>(window); main && main->isVisible() && opened().contains(main))
      return main;
  }
  return nullptr;
}

QObject* winMain::Control(const QString& name) const
{
  // The search covers children at every depth and stops at the first match, so of two controls
  // whose names differ only in letter case just the first can be reached.
  for (QObject* control : findChildren<QObject*>()) {
    if (control->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return control;
  }
  return nullptr;
}

// Lifecycle -----------------------------------------------------------------------------------

bool winMain::Open()
{
  // Checked before anything is registered, so that a refusal leaves nothing to undo.
  if (ApplicationState::AppTriesToQuit() || !ApplicationState::UserLoggedIn())
    return false;
  // Listed this early because resizeEvent and changeEvent ignore a window that is not in the list.
  // From here on a failure no longer deletes the window: OpenNew shows it as it stands.
  opened().append(this);
  ConfigPlatformSpecifics();
  SetTitle();
  SetLBFontsFromPrefs();
  if (MenuBarExtensions::HasWindowMenuitem(MenuBars::MainMenuBar()))
    WindowExtensions::registerToWindowMenu(this);
  LBData->setSortedColumn(0);
  mColumns->InitLoadedFields();
  // The design size is what the window shows where nothing maximises it (no window manager).
  resize(sizeHint());
  // The window is still hidden here; the added flag takes effect when OpenNew shows it. The other
  // state flags are kept.
  setWindowState(windowState() | Qt::WindowMaximized);
  // The tree (its stored width once the window has its size) reads the server. A window opened
  // without a connection, or whose tree cannot be read, opens with the tree empty.
  mTree->Attach();
  if (DB::getUserConnection(false, false)) {
    try {
      mTree->InitLBVerteiler();
      mTree->ShowAllRecordsWhenNothingChosen();
    } catch (const std::exception& e) {
      // A failed read of the tree is logged and goes no further, so it does not reach the catch
      // block of OpenNew and the steps below still run.
      ExceptionHelpers::Log(QStringLiteral("Laden der Verteiler: ") + ExceptionHelpers::Message(e));
    }
  }
  InitRecentItemsMenu();
  SetFocusToSearchfield();
  // Comes last, so that notifications find the window with its columns, fonts and tree already set
  // up.
  cNotification::AddObserver(getWeakRef());
  return true;
}

// Returns a reference and so must always have a window to name: with no main window visible, this
// one stands in.
IF_MainWindowHost& winMain::FrontmostHost()
{
  winMain* front = Frontmost();
  return front ? *front : *this;
}

QString winMain::ContactHistoryExportSQL(const cModelIDSelection& records)
{
  return MainWindowExport::ContactHistoryExportSQL(records);
}

QStringList winMain::EMailMenuEntries() { return MainWindowMail::EMailMenuEntries(); }

QString winMain::MailToUrl(const QStringList& addresses) { return MainWindowMail::MailToUrl(addresses); }

QString winMain::QueryEditorKind() const { return mToolRequests->QueryEditorKind(); }

const QStringList& winMain::SearchFieldCaptions() const { return mQuickSearch->SearchFieldCaptions(); }

int winMain::SearchFieldIndex() const { return mQuickSearch->SearchFieldIndex(); }

QLineEdit* winMain::SearchField() const { return mQuickSearch->SearchField(); }

void winMain::SetFocusToSearchfield() { mQuickSearch->SetFocusToSearchfield(); }

QString winMain::CurrentQuickSearchSetting() const { return mQuickSearch->CurrentQuickSearchSetting(); }

void winMain::InitSearchFields() { mQuickSearch->InitSearchFields(); }

void winMain::EnableQuickSearch(bool enabled) { mQuickSearch->EnableQuickSearch(enabled); }

void winMain::HandleQuickSearchRequest(const QString& text) { mQuickSearch->HandleQuickSearchRequest(text); }

void winMain::InitSearchFieldMenu(const QString& name) { mQuickSearch->InitSearchFieldMenu(name); }

int winMain::CurrentPage() const { return TB_Main->currentIndex(); }

void winMain::setOpenInfoSource(OpenInfoSource source) { MainWindowColumns::setOpenInfoSource(std::move(source)); }

winMain::OpenInfoSource winMain::getOpenInfoSource() { return MainWindowColumns::getOpenInfoSource(); }

// Callers must expect nullptr: while the window closes, and when the panel's index is none of the
// four pages, such as -1 for an empty panel. Event_Activate uses this as its signal to stop.
cModelIDListbox* winMain::getRecordsListbox() const
{
  if (mIsClosing)
    return nullptr;
  switch (TB_Main->currentIndex()) {
  case kPageCRM:
    return LBData;
  case kPageClippings:
    return LBClippings;
  case kPageSentHistory:
    return LBSentStuff;
  case kPageProjects:
    return LB_Projects;
  default:
    return nullptr;
  }
}

void winMain::Event_Activate()
{
  // The focus that opening gave the search field is only taken once the window is active; the
  // activation itself gives it to the first list right after this event, so it is put back then.
  if (!std::exchange(mActivatedOnce, true))
    QTimer::singleShot(0, this, [this] { SetFocusToSearchfield(); });
  cModelIDListbox* list = getRecordsListbox();
  if (!list)
    return;
  // isHidden asks about the list itself, not about its parents, so a list on a page not yet
  // visible is not shown for that reason alone.
  if (list->isHidden())
    list->show();
  AB_Verteiler->Refresh(false);
  AB_Data->Refresh(false);
}

// Moving the window back onto the screen comes first, so that the indicators and WindowPosition
// work with the place where it ends up.
void winMain::Event_Resized()
{
  // A maximised window stands where the window manager put it.
  if (!isMaximized() && !isFullScreen())
    WindowExtensions::PushWindowIntoScreenAreaIfNecessary(this);
  CenterBusyIndicators();
  WindowPosition::SetWindowPos(Preferences::Prefs(), *this);
}

void winMain::Event_Close()
{
  // Set before anything else, so that from here on getRecordsListbox gives nullptr and later
  // resize events are ignored.
  mIsClosing = true;
  // No rows are to come for a closed window, and the queries need not run on.
  CancelPageLoads();
  WindowExtensions::UnregisterFromAlllWindowsMenus(this);
  // Nothing may reach a closed main window any more: it leaves the list of main windows and the
  // notification registry at once.
  opened().removeAll(this);
  if (mObserver)
    cNotification::RemoveObserver(mObserver.get());
}

void winMain::closeEvent(QCloseEvent* event)
{
  // The base class handles the event first, because the window is signed off only if the close was
  // accepted; a refused close leaves it listed and working.
  QMainWindow::closeEvent(event);
  if (event->isAccepted())
    Event_Close();
}

void winMain::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  // Resize events can also come before Open has listed the window or after it has begun to close;
  // neither may reach Event_Resized.
  if (opened().contains(this) && !mIsClosing)
    Event_Resized();
}

void winMain::changeEvent(QEvent* event)
{
  QMainWindow::changeEvent(event);
  // Qt sends ActivationChange both when a window gains and when it loses activation;
  // isActiveWindow lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && opened().contains(this))
    Event_Activate();
}

// Makes the observer on first call and keeps it in mObserver. The window has to hold this
// reference: with only weak ones left, the object would vanish at once. The same pointer later
// serves to remove it from the registry.
std::shared_ptr<IF_Observer> winMain::getWeakRef()
{
  if (!mObserver)
    mObserver = std::make_shared<Observer>(this);
  return mObserver;
}

void winMain::HandleNotification(const cNotification& notification) { mChanges->HandleNotification(notification); }

// Without a selection the records chosen in the tree are loaded; _EditUndo_Action relies on this.
void winMain::LoadDataListbox(const std::optional<cModelIDSelection>& selection) { mTree->LoadDataListbox(selection); }

// The name sets the family or the small variant, then a positive size overrides the points. Inside
// the "systemsmall" branch, size means the font's own point size and hides the parameter. A
// 12-point font becomes 10, a 9-point one 8 (not 7), and a 7-point one stays 7. A font measured in
// pixels reports -1 and is left alone.
QFont winMain::ListFont(const QString& name, int size)
{
  QFont font = QApplication::font();
  if (name.compare(QLatin1String("systemsmall"), Qt::CaseInsensitive) == 0) {
    // Two points below the application font, but not below eight points (nor above the font
    // itself): at Linux's usual 9-point font, seven points are too small to read.
    if (const qreal size = font.pointSizeF(); size > 0)
      font.setPointSizeF(std::max(size - 2, std::min(size, 8.0)));
  } else if (name.compare(QLatin1String("system"), Qt::CaseInsensitive) != 0) {
    font.setFamilies({name});
  }
  // Applied last, so a stored size wins over the reduction above: "systemsmall" with size 12 gives
  // 12 points. Zero or a negative size changes nothing.
  if (size > 0)
    font.setPointSize(size);
  return font;
}

// Title, list fonts, recent items ---------------------------------------------------------------

QString winMain::TitleText(const QString& shortVersion, const QString& customer, const QString& firstName,
                           const QString& lastName)
{
  return StringExtensions::SingleLine(QStringLiteral("Relavo ") + shortVersion + QStringLiteral(" - ") + customer +
                                      QStringLiteral(" - ") + firstName + QLatin1Char(' ') + lastName);
}

void winMain::SetTitle()
{
  const QString customer = CustomerName();
  QString firstName, lastName;
  // With no current user both names stay empty and the title is still set.
  if (const std::shared_ptr<cCurUser> user = cCurUser::current()) {
    firstName = user->getVorname();
    lastName = user->getNachname();
  }
  setWindowTitle(TitleText(AppInfo::ShortVersion(), customer, firstName, lastName));
}

void winMain::SetLBFontsFromPrefs()
{
  const NamedStrings& prefs = Preferences::Prefs();
  QString dataFont, treeFont;
  prefs.get(QStringLiteral("LBDataTextFont"), dataFont);
  prefs.get(QStringLiteral("LBVTTextFont"), treeFont);
  int dataSize = 0, treeSize = 0;
  prefs.get(QStringLiteral("LBDataTextSize"), dataSize);
  prefs.get(QStringLiteral("LBVTTextSize"), treeSize);
  // The two lists differ in their fallback: an empty stored name means "system" for the data list
  // and "systemsmall" for the tree. A size of 0 leaves the size to ListFont.
  LBData->setFont(ListFont(dataFont.isEmpty() ? QStringLiteral("system") : dataFont, dataSize));
  LbVerteiler->setFont(ListFont(treeFont.isEmpty() ? QStringLiteral("systemsmall") : treeFont, treeSize));
}

void winMain::InitRecentItemsMenu()
{
  // All main windows share the submenu: the first one after the start fills it; a later one
  // leaves it as the records opened meanwhile made it.
  MenuItem* submenu = MenuBarExtensions::FinditemByName(MenuBars::MainMenuBar(), RecentItemsMenu::kMenuName);
  // The count is the sign that the shared submenu has been filled. A missing submenu is passed
  // over.
  if (submenu && submenu->Count() == 0)
    RecentItemsMenu::Restore(MenuBars::MainMenuBar());
}

// Undo stack ---------------------------------------------------------------------------------------

void winMain::registerUndoableCommand(const std::shared_ptr<cUndoableSQLCommand>& command)
{
  // Null commands are refused here, so _EditUndo_Action can use what it takes from the stack
  // without a check, and LastUndoableAction returns null only for an empty stack.
  if (command)
    mUndoableCommands.push_back(command);
}

std::shared_ptr<cUndoableSQLCommand> winMain::LastUndoableAction() const
{
  return mUndoableCommands.empty() ? nullptr : mUndoableCommands.back();
}

// Returns true in every case, also with an empty stack or a failed undo, meaning that the menu
// command has been dealt with and not that something was undone.
bool winMain::_EditUndo_Action()
{
  if (mUndoableCommands.empty())
    return true;
  const std::shared_ptr<cUndoableSQLCommand> command = mUndoableCommands.back();
  // Taken off before it runs. With commands A and B on the stack, B runs while only A is left;
  // success leaves A, and a failure puts B back on top of it.
  mUndoableCommands.pop_back();
  bool undone = false;
  try {
    // A cancel, an exception and a plain false all leave undone at false and take the same path
    // below; only the std::exception branch writes to the log.
    undone = command->UndoCommand();
  } catch (const cUserCancelledException&) {
  } catch (const std::exception& e) {
    ExceptionHelpers::Log(QStringLiteral("Undo: ") + ExceptionHelpers::Message(e));
  }
  if (!undone) {
    UIStuff::gMessage(QStringLiteral("Das Wiederrufen des Befehls schlug fehl."), QString(), QStringLiteral("Ok"));
    registerUndoableCommand(command);
    return true;
  }
  // The commands change memberships, which no record notification reports: the CRM list of the
  // chosen lists would keep showing what was taken back.
  if (ArePersonsDisplayed() && !LbVerteiler->ModelIdSelection(true, false).IsEmpty())
    LoadDataListbox();
  return true;
}

void winMain::addMenuHandlers()
{
  MenuHandlers::Add(this, kUndoItem, [this] { return _EditUndo_Action(); });
  // The enabler sets state and text of the one item that all main windows share, so it works from
  // this window's own stack at the moment it runs. Returning early leaves the item as it was.
  MenuHandlers::AddEnabler(this, [this] {
    MenuItem* undo = MenuBarExtensions::FinditemByName(MenuBars::MainMenuBar(), kUndoItem);
    // A focused field with typing to take back keeps the item for itself.
    if (!undo || focusedFieldCanUndo())
      return;
    const std::shared_ptr<cUndoableSQLCommand> last = LastUndoableAction();
    undo->SetEnabled(last != nullptr);
    // The text is set on both paths; otherwise the item would go on naming a command that has
    // already left the stack.
    undo->SetText(last ? last->MenuItemText() : QStringLiteral("Widerrufen"));
  });
}

// The pages (MainWindowPageLists) ------------------------------------------------------------------------

cc_BusyStateDisplayer* winMain::BusyIndicator(int page) const
{
  switch (page) {
  case kPageCRM:
    return cc_BusyStateDisplayerCRM;
  case kPageClippings:
    return CanvasLoaderContainerClippings;
  case kPageSentHistory:
    return CanvasLoaderContainerSentStuff;
  case kPageProjects:
    return CanvasLoaderContainerProjects;
  default:
    return nullptr;
  }
}

QString winMain::AllRecordsSQL() { return MainTreeOfLists::AllRecordsSQL(); }

// From here on the window only forwards to mPages. Callers keep a single interface,
// IF_MainWindowHost, while the state of the pages, their queries and displayers stay in that one
// part.
bool winMain::ArePersonsDisplayed() const { return mPages->ArePersonsDisplayed(); }
bool winMain::AreClippingsDisplayed() const { return mPages->AreClippingsDisplayed(); }
bool winMain::AreVersandAktionenDisplayed() const { return mPages->AreVersandAktionenDisplayed(); }
bool winMain::AreProjectsDisplayed() const { return mPages->AreProjectsDisplayed(); }
void winMain::HandleShowHideModulRequest(const QString& name) { mPages->HandleShowHideModulRequest(name); }
void winMain::TB_Main_Change(QStackedWidget* panel) { mPages->TB_Main_Change(panel); }
void winMain::LoadCRMPage() { mPages->LoadCRMPage(); }
void winMain::LoadClippingsPage() { mPages->LoadClippingsPage(); }
void winMain::LoadVersandaktionenPage() { mPages->LoadVersandaktionenPage(); }
void winMain::LoadProjectsPage() { mPages->LoadProjectsPage(); }
void winMain::LoadClippingsToListBox() { mPages->LoadClippingsToListBox(); }
void winMain::LoadVersandaktionenToListbox(bool all) { mPages->LoadVersandaktionenToListbox(all); }
void winMain::LoadProjectsToListbox() { mPages->LoadProjectsToListbox(); }
void winMain::ExecuteSQL(const QString& sql, bool newList) { mPages->ExecuteSQL(sql, newList); }
// Names the page explicitly, whereas ExecuteSQL goes by the page shown at the time of the call.
void winMain::ExecuteSQLForPage(int page, const QString& sql, bool newList)
{
  mPages->ExecuteSQLForPage(page, sql, newList);
}
// Event_Close calls this after setting the closing flag, so that no new query starts once the
// running ones are dropped.
void winMain::CancelPageLoads() { mPages->CancelPageLoads(); }
bool winMain::IsLoadingPage(int page) const { return mPages->IsLoadingPage(page); }
bool winMain::CRMReloadOwed() const { return mPages->CRMReloadOwed(); }
IF_BusyStateDisplayerControl* winMain::getBusyStateDisplayer() const { return mPages->getBusyStateDisplayer(); }
cBusyStateTimer* winMain::getBusyStateTimer() { return mPages->getBusyStateTimer(); }
cBusyStateTimer* winMain::getBusyStateTimer(int page) { return mPages->getBusyStateTimer(page); }
cRecordSetDisplayer* winMain::RecordSetDisplayer() { return mPages->RecordSetDisplayer(); }
cRecordSetDisplayer* winMain::RecordSetDisplayerOf(const cModelIDListbox* list)
{
  return mPages->RecordSetDisplayerOf(list);
}
cFlatRecordSetDisplayer* winMain::FlatRecordsetDisplayer() { return mPages->FlatRecordsetDisplayer(); }
cHierarchicalRecordSetDisplayer* winMain::HierarchicalRecordSetDisplayer()
{
  return mPages->HierarchicalRecordSetDisplayer();
}
cFlatRecordSetDisplayer* winMain::ClippingRecordSetDisplayer() { return mPages->ClippingRecordSetDisplayer(); }
cHierarchicalRecordSetDisplayer* winMain::VersandaktionenRecordSetDisplayer()
{
  return mPages->VersandaktionenRecordSetDisplayer();
}
cHierarchicalRecordSetDisplayer* winMain::ProjectsRecordSetDisplayer() { return mPages->ProjectsRecordSetDisplayer(); }
void winMain::UpdateNumOfEntriesDisplayer(cModelIDListbox* list) { mPages->UpdateNumOfEntriesDisplayer(list); }
void winMain::CopyHighlightedRowsToClipboard(cModelIDListbox* list) { mPages->CopyHighlightedRowsToClipboard(list); }
void winMain::ShowSelectedModel(const std::optional<cModelID>& id, const QList<cModelID>& navigation)
{
  mPages->ShowSelectedModel(id, navigation);
}
void winMain::Splitter1_evSetBoundaries(Splitter* splitter) { mPages->Splitter1_evSetBoundaries(splitter); }
bool winMain::Splitter1_evHandleVerticalSplit(Splitter* splitter, int offset)
{
  return mPages->Splitter1_evHandleVerticalSplit(splitter, offset);
}
void winMain::SetLBVerteilerWidth(int width) { mPages->SetLBVerteilerWidth(width); }
void winMain::CenterBusyIndicators() { mPages->CenterBusyIndicators(); }
void winMain::ConnectListHost(cModelIDListbox* list) { mPages->ConnectListHost(list); }
void winMain::TB_Main_ChangeGuarded() { mPages->TB_Main_ChangeGuarded(); }

// The window's interface to the program's notifications, answered by its pages and its tree.
void winMain::HandleClippingNotification() { mPages->HandleClippingNotification(); }
// The one notification in this group that goes to the tree instead of the pages, since the tree
// shows these lists.
void winMain::HandleVerteilerNotification() { mTree->HandleVerteilerNotification(); }
void winMain::HandleContactsNotification(const QString& payload) { mPages->HandleContactsNotification(payload); }
void winMain::HandleRecordsNotification() { mPages->HandleRecordsNotification(); }
