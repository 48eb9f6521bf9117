#pragma once

#include "ProcessEventsUntil.h"

#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/import/gui/winImport.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>

// "Importieren" in the import window, the question answered with "Importieren", and the import
// waited for (it runs on a worker). False when it did not end in time.
inline bool ImportNow(winImport& window, ScriptedUserInterfaceService& ui, int milliseconds = 60000)
{
  ui.answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window.TB_Import1->ItemNamed(QStringLiteral("TI_ImportNow"))->trigger();
  return ProcessEventsUntil([&] { return !window.IsImporting(); }, milliseconds);
}
