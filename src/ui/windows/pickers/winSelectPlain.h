#pragma once

#include "ui/windows/pickers/winSelect.h"

#include <QStringList>

class cListbox;

// "Auswahl": one text out of the caller's texts, in their order, in a small window that stays in
// front. The caller reads mAborted and the selected row of LB once the dialog is hidden.
class winSelectPlain : public winSelect
{
  Q_OBJECT

public:
  explicit winSelectPlain(const QStringList& items = {}, QWidget* parent = nullptr);

  // The text of the selected row; empty when none is selected.
  QString SelectedText() const;

  cListbox* LB = nullptr;

private:
  void LB_Change();
};
