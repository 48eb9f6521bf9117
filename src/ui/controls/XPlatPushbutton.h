#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QPushButton>

// A push button that tells its window when it opens, so the window can set it up then.
class XPlatPushbutton : public OpenedOnFirstShow<QPushButton>
{
  Q_OBJECT

public:
  using OpenedOnFirstShow<QPushButton>::OpenedOnFirstShow;

signals:
  void Open();

protected:
  void Event_Open() override { emit Open(); }
};
