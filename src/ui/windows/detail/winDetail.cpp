#include "ui/windows/detail/winDetail.h"

#include "db/IF_Observer.h"
#include "db/cNotification.h"
#include "db/cUnitOfWork.h"
#include "foundation/ModalLoops.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/Preferences.h"
#include "settings/gui/ActionGuard.h"
#include "settings/gui/WindowPosition.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/InputChecks.h"
#include "ui/controls/TTsCocoaAnimation.h"
#include "ui/windows/detail/ScreenFit.h"
#include "ui/windows/detail/ToolbarExtensions.h"
#include "ui/windows/detail/winRecInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>

namespace {

double gFadeSeconds = 1.0;

bool isCloseKey(const QKeyEvent* key) { return key->key() == Qt::Key_W && (key->modifiers() & Qt::ControlModifier); }

}  // namespace

// The window as the notification dispatch holds it: by weak reference, through this small object
// that the window owns, so an open window lives through Qt alone.
class winDetail::Observer : public IF_Observer
{
public:
  explicit Observer(winDetail* window) : mWindow(window) {}
  void HandleNotification(const cNotification& notification) override
  {
    if (mWindow)
      mWindow->HandleNotification(notification);
  }

private:
  QPointer<winDetail> mWindow;
};

winDetail::winDetail(QWidget* parent) : QMainWindow(parent)
{
  sessionstart.start();
  setAttribute(Qt::WA_DeleteOnClose);
}

winDetail::~winDetail()
{
  if (qApp)
    qApp->removeEventFilter(this);
  if (mObserver)
    cNotification::RemoveObserver(mObserver.get());
}

void winDetail::setFadeSeconds(double seconds) { gFadeSeconds = seconds; }
double winDetail::FadeSeconds() { return gFadeSeconds; }

QString winDetail::SaveQuestion()
{
  return QStringLiteral("Sollen die Änderungen an diesem Datensatz gespeichert werden?");
}

// Set-up ----------------------------------------------------------------------------------------

void winDetail::SetUp()
{
  if (mSetUp)
    return;
  MenuBar* bar = evGetMenuBar();
  if (!bar)
    bar = &MenuBars::MB_MVC();
  const int keptHeight = height();
  MenuBar::SetMenuBar(this, bar);
  if (height() != keptHeight)
    resize(width(), keptHeight);
  evConfigMenuBar();
  initToolbar();

  WindowPosition::getWindowPos(Preferences::Prefs(), *this);
  QRect frame = geometry();
  const int minimumTop = WindowExtensions::HasToolbar(this) ? 100 : 40;
  if (frame.top() < minimumTop) {
    frame.moveTop(minimumTop);
    setGeometry(frame);
  }
  WindowExtensions::InitWindowsItemInAllToolbars();

  mUnitOfWork = cUnitOfWork::New();
  mObserver = std::make_shared<Observer>(this);
  cNotification::AddObserver(mObserver);

  MenuHandlers::Add(this, QStringLiteral("SaveItem"), [this] {
    bool saved = false;
    ActionGuard::Run([&] {
      FinishEdits();
      saved = Save();
      if (saved)
        Close();
    });
    return saved;
  });
  MenuHandlers::Add(this, QStringLiteral("CloseItem"), [this] {
    Close();
    return true;
  });
  MenuHandlers::AddEnabler(this, [this] {
    MenuBar* own = MenuBar::Of(this);
    if (MenuItem* save = own ? MenuBars::FindItem(*own, QStringLiteral("SaveItem")) : nullptr)
      save->SetEnabled(hasUnsavedChanges());
  });
  // Keys reach the focused control first; the window sees them all here.
  qApp->installEventFilter(this);
  mSetUp = true;
  evSetUp();
  // Below the top it keeps, the window stays on its screen, with every control in reach.
  ScreenFit::Fit(*this);
}

void winDetail::initToolbar()
{
  mToolbar = evGetToolbar();
  if (!mToolbar)
    return;
  if (mToolbar->parentWidget() != this || toolBarArea(mToolbar) == Qt::NoToolBarArea)
    addToolBar(Qt::TopToolBarArea, mToolbar);
  mToolbar->setVisible(true);
  connect(mToolbar, &QToolBar::actionTriggered, this, [this](QAction* item) {
    const QString name = item->objectName();
    ActionGuard::Run([this, name] { HandleToolbarAction(name); });
  });
  // Until the window is given records to step through (a batch never is), there is nothing to
  // step to.
  InitNavigateButtons();
}

// Binding -----------------------------------------------------------------------------------------

bool winDetail::IsOpen() const { return !mClosed && isVisible(); }

std::shared_ptr<cModel> winDetail::getModel(bool flag) { return evGetModel(flag); }

std::shared_ptr<cUnitOfWork> winDetail::UnitOfWork()
{
  if (!mUnitOfWork)
    mUnitOfWork = cUnitOfWork::New();
  return mUnitOfWork;
}

void winDetail::InitModelData(const std::shared_ptr<cModel>& model)
{
  if (!model)
    return;
  // What the binding itself registers is the program's, not the user's.
  mBinding = true;
  mEditedSinceBinding = false;
  try {
    mInitModelID = model->ModelId(true);
    if (model->IsNew())
      UnitOfWork()->RegisterAsNew(model);
    mUserMayUpdateModel = model->PermissionToWriteGranted(false);
    if (mUserMayUpdateModel)
      EnableControlsAgain();
    else
      DisableControls();
    evInitModelData(model);
  } catch (...) {
    mBinding = false;
    throw;
  }
  mBinding = false;
}

void winDetail::SetUserMayUpdateModel(bool may)
{
  mUserMayUpdateModel = may;
  if (may)
    EnableControlsAgain();
  else
    DisableControls();
}

void winDetail::DisableControls() { BoundControls::SetReadOnly(this, true); }

void winDetail::EnableControlsAgain()
{
  // A window bound anew to a record the user may change takes back what a read-only one disabled.
  BoundControls::SetReadOnly(this, false);
}

void winDetail::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // The Window menus list the open windows only: the window joins them once it shows.
  if (!event->spontaneous())
    WindowExtensions::InitWindowsItemInAllToolbars();
  // Shown, the window's frame may be known: the window fits the screen with it.
  if (!event->spontaneous() && mSetUp)
    ScreenFit::Fit(*this);
}

void winDetail::ShowWindow(bool modal)
{
  if (!modal) {
    show();
    raise();
    activateWindow();
    return;
  }
  setWindowModality(Qt::ApplicationModal);
  const QPointer<winDetail> self(this);
  QEventLoop loop;
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  show();
  const ModalLoops::Scope counted;
  while (self && !mClosed)
    loop.exec();
}

// Unsaved changes ---------------------------------------------------------------------------------

QAction* winDetail::getSaveToolButton() const
{
  QToolBar* toolbar = const_cast<winDetail*>(this)->evGetToolbar();
  if (!toolbar || toolbar->actions().isEmpty())
    return nullptr;
  QAction* first = toolbar->actions().first();
  if (first->isSeparator() || first->objectName().compare(QStringLiteral("TI_Save"), Qt::CaseInsensitive) != 0)
    return nullptr;
  return first;
}

void winDetail::SetDirty()
{
  if (!mBinding)
    mEditedSinceBinding = true;
  if (QAction* save = getSaveToolButton())
    save->setEnabled(true);
  else if (QPushButton* button = evGetSavePushButton())
    button->setEnabled(true);
}

void winDetail::SetClean()
{
  if (QAction* save = getSaveToolButton())
    save->setEnabled(false);
  else if (QPushButton* button = evGetSavePushButton())
    button->setEnabled(false);
}

bool winDetail::IsUntouchedNewRecord()
{
  const std::shared_ptr<cModel> model = getModel(true);
  return model && model->IsNew() && !mEditedSinceBinding;
}

bool winDetail::hasUnsavedChanges() const
{
  if (const QAction* save = getSaveToolButton())
    return save->isEnabled();
  if (const QPushButton* button = const_cast<winDetail*>(this)->evGetSavePushButton())
    return button->isEnabled();
  return false;
}

void winDetail::HandleNotification(const cNotification& notification)
{
  if (mIsClosing)
    return;
  if (!dynamic_cast<const cTaskFinishedNotification*>(&notification)) {
    const bool fromOwnUnit = mUnitOfWork && notification.getSenderAs<cUnitOfWork>() == mUnitOfWork;
    const std::shared_ptr<cModel> model = getModel(true);
    const bool aboutOwnRecord = model && notification.getSenderAs<cModel>() == model;
    if (fromOwnUnit || aboutOwnRecord) {
      // Saved elsewhere, this window is clean only when it holds nothing more of its own.
      if (notification.IsCommitted()) {
        if (UnitOfWork()->IsEmpty())
          SetClean();
      } else {
        SetDirty();
      }
    }
  }
  evHandleNotification(notification);
}

void winDetail::FinishEdits()
{
  mFinishingEdits = true;
  setFocus();
  mFinishingEdits = false;
}

bool winDetail::Save()
{
  // What a field holds and cannot be stored is told before anything is written; the window keeps
  // it, unsaved, to be corrected.
  if (!InputChecks::AllStorable(this))
    return false;
  // A record that lacks what it must have says so in its own words, before the server would
  // refuse it in its own.
  for (cUnitOfWork::ModelSet* records : {&UnitOfWork()->NewModels(), &UnitOfWork()->DirtyModels()})
    for (const cUnitOfWork::ModelPtr& record : records->Values())
      if (auto model = std::dynamic_pointer_cast<cModel>(record); model && !model->AreMandatoryFieldsSupplied(true))
        return false;
  evBeforeSave();
  const std::vector<cUnitOfWork::ModelPtr> saved = UnitOfWork()->getAllRegisteredModelsAsArray();
  if (!UnitOfWork()->commit(false))
    return false;
  // A save may have taken over another client's change of a record: the controls show it.
  for (const cUnitOfWork::ModelPtr& record : saved)
    if (auto model = std::dynamic_pointer_cast<cModel>(record))
      BoundControls::Fill(this, model);
  evAfterSave();
  SetClean();
  return true;
}

// Toolbar -----------------------------------------------------------------------------------------

void winDetail::HandleToolbarAction(const QString& itemName)
{
  if (evHandleToolbarAction(itemName))
    return;
  const auto is = [&itemName](const char* name) {
    return itemName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
  };
  if (is("TI_Save"))
    handleSaveRequest();
  else if (is("TI_Cancel"))
    Close();
  else if (is("TI_Info"))
    winRecInfo::Init(getModel(true), this);
  else if (is("TI_Next"))
    SaveAndShowNext();
  else if (is("TI_Previous"))
    SaveAndShowPrevious();
  else
    evHandleNonStandardToolbarAction(itemName);
}

void winDetail::handleSaveRequest()
{
  FinishEdits();
  if (Save())
    Close();
}

// Closing -----------------------------------------------------------------------------------------

void winDetail::Close()
{
  if (mClosed || mFading || mAskingToClose)
    return;
  const QPointer<winDetail> self(this);
  mIsClosing = true;
  FinishEdits();
  if (!hasUnsavedChanges() || IsUntouchedNewRecord())
    fadeOut(gFadeSeconds);
  // The fade's loop may have closed the window already (a quit), and deleted it.
  if (!self || mClosed)
    return;
  if (!close() && self)
    mIsClosing = false;
}

void winDetail::fadeOut(double seconds)
{
  if (mFading)
    return;
  const QPointer<winDetail> self(this);
  mFading = true;
  const std::shared_ptr<TTsCocoaAnimation> animator = TTsCocoaAnimation::create();
  animator->FadeOut(this);
  animator->StartAnimation(seconds, TTsCocoaAnimation::Curve::EaseInOut, true);
  if (self)
    mFading = false;
}

bool winDetail::CloseRequestAllowed()
{
  try {
    // A new record nobody typed into goes without a question: there is nothing of the user's to
    // keep, and saving it would only store an empty row.
    if (hasUnsavedChanges() && !IsUntouchedNewRecord()) {
      // A chord never answers this question: it is always asked. About a new record, Return
      // keeps the database as it was.
      const std::shared_ptr<cModel> model = getModel(true);
      const auto ask = model && model->IsNew() ? &UIStuff::gConfirmDestruction : &UIStuff::gConfirm;
      const bool save =
        ask(SaveQuestion(), QString(), true, QStringLiteral("speichern"), QStringLiteral("nicht speichern"), this);
      if (save && !Save())
        return false;
    }
  } catch (const cUserCancelledException&) {
    return false;
  } catch (...) {
    // A refused statement or a lost connection: told, and the window stays with its changes.
    ActionGuard::Report(std::current_exception());
    return false;
  }
  return !evCancelClose();
}

void winDetail::closeEvent(QCloseEvent* event)
{
  if (mClosed) {
    event->accept();
    return;
  }
  // A second close request while the question is open (a quit from elsewhere) waits for it.
  if (mAskingToClose) {
    event->ignore();
    return;
  }
  const QPointer<winDetail> self(this);
  mAskingToClose = true;
  const bool allowed = CloseRequestAllowed();
  if (!self)
    return;
  mAskingToClose = false;
  if (!allowed) {
    // A refused close leaves a window that is not going away: it follows notifications again, and
    // its record does not get a second window.
    mIsClosing = false;
    event->ignore();
    return;
  }
  mIsClosing = true;
  event->accept();
  Closed();
}

void winDetail::Closed()
{
  mClosed = true;
  evClose();
  const std::shared_ptr<cModel> model = getModel(false);
  mUnitOfWork.reset();
  mToolbar = nullptr;
  // The menu bar goes with the window, which deletes itself now: removed here, its menu could go
  // while the choice that closed the window is still running in it.
  if (mObserver) {
    cNotification::RemoveObserver(mObserver.get());
    mObserver.reset();
  }
  qApp->removeEventFilter(this);
  WindowPosition::SetWindowPos(Preferences::Prefs(), *this);
  WindowExtensions::UnregisterFromAlllWindowsMenus(this);
  if (model && !model->IsNotAccessibleInRecentItemsMenu())
    model->RegisterToRecentItemsMenuItem();
}

// Window events -----------------------------------------------------------------------------------

bool winDetail::eventFilter(QObject* watched, QEvent* event)
{
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
    return QMainWindow::eventFilter(watched, event);
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this || mClosed)
    return QMainWindow::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl+W is the menu's: it closes the window, also a read-only one.
  if (isCloseKey(key))
    return false;
  if (!mUserMayUpdateModel)
    return true;
  if (event->type() == QEvent::KeyPress && evKeyDown(key))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void winDetail::changeEvent(QEvent* event)
{
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || isActiveWindow() || mBroughtBack || mClosed)
    return;
  // A window that loses the front within a second of its making was pushed behind by whatever
  // opened it: it comes back, once.
  if (sessionstart.isValid() && sessionstart.elapsed() <= 1000 && isVisible()) {
    mBroughtBack = true;
    raise();
    activateWindow();
  }
}

void winDetail::resizeEvent(QResizeEvent* event)
{
  QMainWindow::resizeEvent(event);
  if (!mSetUp || mClosed)
    return;
  WindowExtensions::PushWindowIntoScreenAreaIfNecessary(this);
  evResized();
}

// Navigation --------------------------------------------------------------------------------------

void winDetail::InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& ids)
{
  ArrayExtensions::ModelIDArray list;
  for (const cModelID& id : ids)
    list << id;
  maModelIDsToNavigateIn = list;
  InitNavigateButtons();
}

QList<cModelID> winDetail::NavigationList() const
{
  QList<cModelID> ids;
  if (maModelIDsToNavigateIn)
    for (const std::optional<cModelID>& id : *maModelIDsToNavigateIn)
      if (id)
        ids << *id;
  return ids;
}

QStringList winDetail::getTableNamesOfModelsThisWndowCanDisplay()
{
  const QStringList declared = evGetTableNamesOfModelsThisWindowCanDisplay();
  if (!declared.isEmpty())
    return declared;
  return mInitModelID ? QStringList{mInitModelID->TableName()} : QStringList{};
}

void winDetail::InitNavigateButtons()
{
  if (!mToolbar)
    return;
  QAction* next = ToolbarExtensions::getToolbarItemForName(mToolbar, QStringLiteral("TI_Next"));
  if (!next)
    return;
  QAction* previous = ToolbarExtensions::getToolbarItemForName(mToolbar, QStringLiteral("TI_Previous"));
  if (ArrayExtensions::IsEmpty(maModelIDsToNavigateIn ? &*maModelIDsToNavigateIn : nullptr)) {
    next->setEnabled(false);
    if (previous)
      previous->setEnabled(false);
    return;
  }
  const QStringList tables = getTableNamesOfModelsThisWndowCanDisplay();
  const std::optional<cModelID> first = ArrayExtensions::FirstModelID(&*maModelIDsToNavigateIn, tables);
  const std::optional<cModelID> last = ArrayExtensions::LastModelID(&*maModelIDsToNavigateIn, tables);
  const auto differs = [this](const std::optional<cModelID>& id) {
    return mInitModelID ? !(id && *id == *mInitModelID) : id.has_value();
  };
  if (previous)
    previous->setEnabled(differs(first));
  next->setEnabled(differs(last));
}

void winDetail::SaveAndShowNext() { SaveAndShow(true); }
void winDetail::SaveAndShowPrevious() { SaveAndShow(false); }

void winDetail::SaveAndShow(bool next)
{
  FinishEdits();
  if (!Save())
    return;
  if (!maModelIDsToNavigateIn)
    return;
  const QStringList tables = getTableNamesOfModelsThisWndowCanDisplay();
  const std::optional<cModelID> target =
    next ? ArrayExtensions::NextModelID(&*maModelIDsToNavigateIn, mInitModelID, tables)
         : ArrayExtensions::PreviousModelID(&*maModelIDsToNavigateIn, mInitModelID, tables);
  if (!target)
    return;
  try {
    // Fresh from the server: the list may be older than the record.
    const std::shared_ptr<cModel> record = cModel::NewInstance(target, false);
    // Gone meanwhile: the window stays on its record, without a message.
    if (!record)
      return;
    record->Show(this, false, NavigationList());
    if (const std::shared_ptr<cModel> shown = getModel(true))
      shown->RegisterToRecentItemsMenuItem();
  } catch (const cRecordNotFoundException&) {
  }
}
