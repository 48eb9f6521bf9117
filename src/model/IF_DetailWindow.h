#pragma once

#include "db/cModelID.h"

#include <QList>

#include <memory>

class QObject;
class QWidget;
class cModel;
class cUnitOfWork;

// What a record needs of the window that edits it (the detail window base implements it): a
// record finds its open window, binds a new one to itself and shows it.
class IF_DetailWindow
{
public:
  virtual ~IF_DetailWindow() = default;
  // The window as an object, so that a record can hold it without keeping it alive.
  virtual QObject* WindowObject() = 0;
  // The window the record's questions are asked on (delete, duplicates); none asks free-standing.
  virtual QWidget* DialogParent() { return nullptr; }
  // Still open on screen; a window that was closed but is still held somewhere is not.
  virtual bool IsOpen() const = 0;
  // True once the window has begun to close.
  virtual bool IsClosing() const = 0;
  // Binds the window to the record.
  virtual void InitModelData(const std::shared_ptr<cModel>& record) = 0;
  // The record ids the previous and next buttons walk through; an empty list disables them.
  virtual void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>& navigation) = 0;
  // Shows the window; modal returns when it has closed.
  virtual void ShowWindow(bool modal) = 0;
  // The record the window's bound controls edit unless a control names another; none by default.
  virtual std::shared_ptr<cModel> getModel(bool /*flag*/) { return nullptr; }
  // Where the bound controls register what they changed; none by default.
  virtual std::shared_ptr<cUnitOfWork> UnitOfWork() { return nullptr; }
  // The window holds an edit it has not saved: a control whose typed text is not stored yet (or
  // cannot be) marks it, so that closing asks and a save tells.
  virtual void SetDirty() {}
};
