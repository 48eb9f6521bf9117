#pragma once

#include "ui/windows/detail/cStatusItem.h"

#include <QPointer>
#include <QWidget>

// A status item that belongs to one window: a click brings the program and that window to the
// front, also when the window was hidden. The window owns the item.
class cWindowStatusItem : public cStatusItem
{
  Q_OBJECT

public:
  using cStatusItem::cStatusItem;

  QPointer<QWidget> mWindow;

  void Action() override;
};
