#pragma once

#include "db/ArrayExtensions.h"
#include "model/IF_DetailWindow.h"

#include <QElapsedTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QToolBar>

#include <memory>
#include <optional>

class MenuBar;
class QAction;
class QPushButton;
class cModel;
class cNotification;
class cUnitOfWork;

// The base of every window that edits one record. It installs the record windows' menu bar and
// the window's toolbar, restores the stored position, owns one unit of work in which the bound
// controls queue every change, shows unsaved changes as the enabled state of the toolbar's Save
// item, saves by committing the unit of work, asks before a window with unsaved changes closes,
// fades a clean window out, makes the window read-only for a user who may not change the record,
// and steps to the previous or next record of the list it was opened from.
//
// Concrete windows customise it only through the ev... hooks. Make them with Make<W>(...), which
// runs the set-up once the whole window exists. The window deletes itself when it has closed.
//
// Every question runs through ModalDialog::run; a notification may arrive while it is open, so
// nothing here keeps a row or a record across it but by record id.
class winDetail : public QMainWindow, public IF_DetailWindow
{
  Q_OBJECT

public:
  template <class Window, class... Args>
  static Window* Make(Args&&... args)
  {
    auto* window = new Window(std::forward<Args>(args)...);
    window->SetUp();
    return window;
  }
  ~winDetail() override;

  // --- IF_DetailWindow
  QObject* WindowObject() override { return this; }
  QWidget* DialogParent() override { return this; }
  bool IsOpen() const override;
  bool IsClosing() const override { return mIsClosing; }
  void InitModelData(const std::shared_ptr<cModel>& model) override;
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& ids) override;
  void ShowWindow(bool modal) override;

  // The record the window edits (evGetModel); none when it answers none.
  std::shared_ptr<cModel> getModel(bool flag) override;
  // The window's unit of work, made when missing.
  std::shared_ptr<cUnitOfWork> UnitOfWork() override;
  // Commits the unit of work; true when it succeeded. A field holding what cannot be stored (a
  // text that is no date) is told first and nothing is written (false). A refused statement or a
  // lost connection raises, and the window keeps its unsaved changes.
  bool Save();
  void SetDirty() override;
  void SetClean();
  bool hasUnsavedChanges() const;
  // A new record that nobody changed since the window was bound to it: closing drops it without a
  // question.
  bool IsUntouchedNewRecord();
  // The Save item: the toolbar's first item when it is named TI_Save; none otherwise.
  QAction* getSaveToolButton() const;
  // The standard items by name, letter case ignored; others go to evHandleNonStandardToolbarAction.
  void HandleToolbarAction(const QString& itemName);
  // Saves, and closes when the save succeeded.
  void handleSaveRequest();
  // The window takes the focus, so that the focused control ends its edit and runs its focus-loss
  // handling before a save, a close or a step; meanwhile IsFinishingEdits is true.
  void FinishEdits();
  // True while FinishEdits runs: a control that refuses what it holds need not say so now, the
  // save that follows does.
  bool IsFinishingEdits() const { return mFinishingEdits; }
  // Starts closing: fades a clean window out, asks about unsaved changes.
  void Close();
  void fadeOut(double seconds);
  // Read-only: every control but the tab panels disabled.
  void DisableControls();
  bool UserMayUpdateModel() const { return mUserMayUpdateModel; }
  const std::optional<cModelID>& InitModelID() const { return mInitModelID; }
  QToolBar* Toolbar() const { return mToolbar; }

  // --- navigation
  void InitNavigateButtons();
  QStringList getTableNamesOfModelsThisWndowCanDisplay();
  void SaveAndShowNext();
  void SaveAndShowPrevious();

  // The length of the fade-out of a clean window (1 s; tests set 0).
  static void setFadeSeconds(double seconds);
  static double FadeSeconds();

  // The save question.
  static QString SaveQuestion();

protected:
  explicit winDetail(QWidget* parent = nullptr);
  // The one-time set-up once the window's controls exist (Make runs it).
  void SetUp();
  // For a window that edits records it did not get through InitModelData (a batch of new ones):
  // whether the user may change them, with the controls and keys following.
  void SetUserMayUpdateModel(bool may);
  // What a new record was opened with is the user's own (recipients chosen elsewhere): closing asks
  // whether to keep it, as after an edit.
  void MarkAsTheUsersOwn() { mEditedSinceBinding = true; }

  // --- hooks for the concrete windows; unhandled they answer none, false or empty
  virtual std::shared_ptr<cModel> evGetModel(bool /*flag*/) { return nullptr; }
  virtual void evHandleNotification(const cNotification&) {}
  virtual QToolBar* evGetToolbar() { return nullptr; }
  virtual QStringList evGetTableNamesOfModelsThisWindowCanDisplay() { return {}; }
  virtual void evSetUp() {}
  virtual void evInitModelData(const std::shared_ptr<cModel>&) {}
  virtual void evConfigMenuBar() {}
  virtual void evBeforeSave() {}
  virtual void evAfterSave() {}
  virtual bool evHandleNonStandardToolbarAction(const QString& /*itemName*/) { return false; }
  // Asked first for every toolbar item; true when the window handled it itself.
  virtual bool evHandleToolbarAction(const QString& /*itemName*/) { return false; }
  virtual void evClose() {}
  virtual bool evCancelClose() { return false; }
  virtual MenuBar* evGetMenuBar() { return nullptr; }
  virtual void evResized() {}
  virtual bool evKeyDown(QKeyEvent*) { return false; }
  virtual QPushButton* evGetSavePushButton() { return nullptr; }

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Observer;
  friend class Observer;

  void HandleNotification(const cNotification& notification);
  void initToolbar();
  void SaveAndShow(bool next);
  // Asks about unsaved changes; true when the window may close.
  bool CloseRequestAllowed();
  // What closing releases, once.
  void Closed();
  void EnableControlsAgain();
  QList<cModelID> NavigationList() const;

  QPointer<QToolBar> mToolbar;
  std::shared_ptr<cUnitOfWork> mUnitOfWork;
  std::shared_ptr<Observer> mObserver;
  bool mIsClosing = false;
  bool mAskingToClose = false;
  bool mFading = false;
  bool mClosed = false;
  bool mSetUp = false;
  bool mBroughtBack = false;
  std::optional<ArrayExtensions::ModelIDArray> maModelIDsToNavigateIn;
  std::optional<cModelID> mInitModelID;
  bool mUserMayUpdateModel = false;
  // True while InitModelData binds a record; what it registers is not the user's edit.
  bool mBinding = false;
  bool mFinishingEdits = false;
  bool mEditedSinceBinding = false;
  QElapsedTimer sessionstart;
};
