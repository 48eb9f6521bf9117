#pragma once

#include "platform/ScriptedUserInterfaceService.h"
#include "ui/windows/detail/winDetail.h"

#include <QApplication>

// Closes every record window a test left open, without saving what it holds, and deletes them.
inline void closeRecordWindows(ScriptedUserInterfaceService& ui)
{
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* detail = qobject_cast<winDetail*>(window)) {
      if (detail->hasUnsavedChanges())
        ui.answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
      detail->close();
    }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
