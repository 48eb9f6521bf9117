#pragma once

#include <QString>

class ActionBar;
class IF_MainWindowHost;

// The action bars under the clippings, sent-history and projects lists: which buttons each shows,
// a new clipping, removing a clipping or one of its media, removing a sending or one delivery
// record, and the period the sent history shows.
class MainWindowPageBars
{
public:
  explicit MainWindowPageBars(IF_MainWindowHost& host);

  // Connects the sent history's removal command of the window's dispatcher.
  void ConnectCommands();

  void AB_Clippings_Open(ActionBar* bar);
  void AB_SentStuff_Open(ActionBar* bar);
  void AB_projects_Open(ActionBar* bar);
  // A new clipping in its own window.
  void AB_Clippings_AddButtonPressed(ActionBar* bar);
  // The selected medium row: its whole clipping or this medium alone, as the user answers; the
  // last medium of a clipping goes only with the clipping.
  void AB_Clippings_RemoveButtonPressed(ActionBar* bar);
  static QString ClippingRemoveQuestion(const QString& clipping, int media, const QString& medium);
  // The selected sending or delivery record, through the commands "deleteEMailSending" and
  // "deletecontact".
  void AB_SentStuff_RemoveButtonPressed(ActionBar* bar);
  // A new e-mail, once the window has its e-mail request.
  void AB_SentStuff_AddButtonPressed(ActionBar* bar);
  // "alle anzeigen" or "nur letzte 6 Monate".
  void AB_SentStuff_ActionButtonAction(ActionBar* bar);

private:
  IF_MainWindowHost& mHost;
};
