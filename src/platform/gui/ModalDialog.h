#pragma once

class QDialog;
class QWidget;

// How the program's dialogs stand to the window they were asked from.
namespace ModalDialog {

// The window that holds the widget, or nullptr for none.
QWidget* windowOf(QWidget* widget);

// Makes the dialog modal to the window of parent, as a child of that window; without a parent it
// is modal to the whole application.
void attach(QDialog& dialog, QWidget* parent);

}  // namespace ModalDialog
