/*
 * Turns the base progress window into a window-modal sheet and routes its abort through
 * StopWorker.
 */
#include "ui/windows/detail/winSheetProgress.h"

winSheetProgress::winSheetProgress(QWidget* parent) : winProgress(parent)
{
  setObjectName(QStringLiteral("winSheetProgress"));
  setWindowFlags(Qt::Sheet);
  setWindowModality(Qt::WindowModal);
}

void winSheetProgress::Aborted()
{
  StopWorker();
  hide();
}
