#pragma once

#include "ui/windows/detail/ItemToolbar.h"

// The contact window's toolbar: the standard record items with "austauschen" (sender and receiver
// swapped) before previous and next. The Save item is at position 0 and starts disabled.
class TB_MVC_Contact : public ItemToolbar
{
  Q_OBJECT

public:
  explicit TB_MVC_Contact(QWidget* parent = nullptr);
};
