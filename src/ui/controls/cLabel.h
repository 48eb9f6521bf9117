#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QLabel>

// A grey label: the application font at 12 points in the colour of disabled text, whatever font
// its window's layout gave it.
class cLabel : public OpenedOnFirstShow<QLabel>
{
  Q_OBJECT

public:
  explicit cLabel(QWidget* parent = nullptr) : OpenedOnFirstShow<QLabel>(parent) {}

signals:
  void Open();

protected:
  void Event_Open() override;
};
