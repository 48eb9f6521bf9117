#pragma once

#include "ui/windows/main/IF_QueryEditorOpener.h"

class IF_MainWindowHost;

// The tools the main window opens on request: the query editor ("Suchen ..." in the record menu,
// the toolbar's "queryeditor" command) over the list of the page shown, and the user-rights
// dialog of a person or job (the data list's "RV-Benutzerrechte bearbeiten..."), and the time
// tracking ("workunit", the toolbar's "Zeiterfassung"), and the calendar task of a person or job
// ("createTask", the data list's "Aufgabe im Kalender erstellen..."), and the statistics ("stats").
class MainWindowToolRequests : public IF_QueryEditorOpener
{
public:
  explicit MainWindowToolRequests(IF_MainWindowHost& host);

  // Connects the menu items and the commands of the window's dispatcher.
  void ConnectRequests();

  // Opens the query editor over the page's list ("Suchen ...", the "queryeditor" command); a
  // confirmed search with a condition is loaded into the list.
  void HandleQueryRequest();
  QString QueryEditorKind() const override;
  cModelIDSelection QueryEditorSelection() const override;
  void ApplyQueryEditorResult(const QueryEditorResult& result) override;

private:
  IF_MainWindowHost& mHost;
};
