/*
 * All forms of run end in runThen, which attaches the dialog, runs its loop, lets the caller read
 * the answer and then deletes it. A QPointer tells whether the dialog outlived the loop.
 */
#include "platform/gui/ModalDialog.h"

#include "foundation/ModalLoops.h"

#include <QDialog>
#include <QPointer>
#include <QScopeGuard>

namespace ModalDialog {

QWidget* windowOf(QWidget* widget) { return widget ? widget->window() : nullptr; }

void attach(QDialog& dialog, QWidget* parent)
{
  QWidget* const window = windowOf(parent);
  if (!window) {
    dialog.setWindowModality(Qt::ApplicationModal);
    return;
  }
  // setParent without flags would clear the window flags and embed the dialog in the window as a
  // plain child, so its own flags go along.
  if (dialog.parentWidget() != window)
    dialog.setParent(window, dialog.windowFlags());
  dialog.setWindowModality(Qt::WindowModal);
}

int run(QDialog* dialog, QWidget* parent) { return runThen(dialog, parent, {}); }

int runThen(QDialog* dialog, QWidget* parent, const std::function<void()>& takeAnswer)
{
  Q_ASSERT(!dialog->testAttribute(Qt::WA_DeleteOnClose));
  const QPointer<QDialog> alive(dialog);
  // Whatever happens after the loop (an answer that throws), the dialog goes with the call.
  const auto deleteIfAlive = qScopeGuard([&alive] { delete alive.data(); });
  attach(*dialog, parent);
  int result = QDialog::Rejected;
  {
    const ModalLoops::Scope counted;
    result = dialog->exec();
  }
  if (!alive)
    return QDialog::Rejected;
  if (takeAnswer)
    takeAnswer();
  return result;
}

}  // namespace ModalDialog
