#pragma once

#include <QString>

class QWidget;

// The save's check of what the controls of a window hold (IF_InputCheck), before any of it is
// written.
namespace InputChecks {

// The first control of the window, in the keyboard order, whose content cannot be stored; its
// reason in problem. None when everything can be stored. Controls that the window has hidden do
// not count; those on another page of a tab panel do.
QWidget* FirstRefused(QWidget* window, QString* problem = nullptr);

// The field's name as the window labels it: its accessible name when it has one, else the text of
// the label that names it; empty for an unnamed field.
QString Caption(const QWidget* field);

// The message about a refused field: its caption and the reason; and the same when a save stopped
// because of it.
QString Message(const QWidget* field, const QString& problem);
QString SaveRefusedMessage(const QWidget* field, const QString& problem);

// Shows the message, then the field's page of a tab panel, and gives the field the focus with its
// text selected.
void Tell(QWidget* field, const QString& message);

// True when every control of the window can be stored; otherwise the first refused one is told
// (SaveRefusedMessage) and the answer is false.
bool AllStorable(QWidget* window);

}  // namespace InputChecks
