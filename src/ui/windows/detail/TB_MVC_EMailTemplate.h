#pragma once

#include "ui/windows/detail/ItemToolbar.h"

// The e-mail template window's toolbar: save, cancel, information, a separator, test mail and
// send. Its Save item starts enabled, so a template window counts as changed from the start.
class TB_MVC_EMailTemplate : public ItemToolbar
{
  Q_OBJECT

public:
  explicit TB_MVC_EMailTemplate(QWidget* parent = nullptr);
};
