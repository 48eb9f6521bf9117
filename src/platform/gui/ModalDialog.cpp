#include "platform/gui/ModalDialog.h"

#include <QDialog>

namespace ModalDialog {

QWidget* windowOf(QWidget* widget) { return widget ? widget->window() : nullptr; }

void attach(QDialog& dialog, QWidget* parent)
{
  QWidget* const window = windowOf(parent);
  if (!window) {
    dialog.setWindowModality(Qt::ApplicationModal);
    return;
  }
  if (dialog.parentWidget() != window)
    dialog.setParent(window, dialog.windowFlags());
  dialog.setWindowModality(Qt::WindowModal);
}

}  // namespace ModalDialog
