#pragma once

#include <functional>
#include <utility>

class QDialog;
class QWidget;

// How the program's dialogs stand to the window they were asked from, and how they run.
namespace ModalDialog {

// The window that holds the widget, or nullptr for none.
QWidget* windowOf(QWidget* widget);

// Makes a dialog made with new modal to the window of parent, as a child of that window; without
// a parent it is modal to the whole application. For dialogs that are shown, not run (a progress).
void attach(QDialog& dialog, QWidget* parent);

// Runs a dialog made with new, modally to the window of parent (to the application without
// one), and deletes it. While it runs the window may close and delete it with its other children
// (a quit started elsewhere, a window closing itself on a notification): a dialog that vanished
// so counts as cancelled. takeAnswer reads the dialog after its loop, only when it still exists.
// Returns the dialog's result code, QDialog::Rejected when it vanished. The loop counts among
// ModalLoops. A dialog must not delete itself on close (Qt::WA_DeleteOnClose).
template <class Dialog, class TakeAnswer>
int run(Dialog* dialog, QWidget* parent, TakeAnswer&& takeAnswer);
int run(QDialog* dialog, QWidget* parent);

// The untyped form of run: takeAnswer reads the dialog through a pointer of its own.
int runThen(QDialog* dialog, QWidget* parent, const std::function<void()>& takeAnswer);

template <class Dialog, class TakeAnswer>
int run(Dialog* dialog, QWidget* parent, TakeAnswer&& takeAnswer)
{
  return runThen(dialog, parent, [dialog, &takeAnswer] { std::forward<TakeAnswer>(takeAnswer)(*dialog); });
}

}  // namespace ModalDialog
