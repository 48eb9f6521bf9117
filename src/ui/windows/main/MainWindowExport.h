#pragma once

#include "db/cModelIDSelection.h"

#include <QString>

class FileType;
class IF_MainWindowHost;

// The main window's export and print requests: the list of the page shown to a workbook, a text
// or a CSV file ("Export", the lists' export menu), printed ("Drucken"), the CRM list's contact
// history as a workbook and its recipients as vCards.
class MainWindowExport
{
public:
  explicit MainWindowExport(IF_MainWindowHost& host);

  // Connects the export and print commands of the window's dispatcher.
  void ConnectCommands();

  // The records of the page's list, as an export or print takes them: the selected rows, or all
  // rows when none is selected (a list of one selectable row: that row or nothing).
  cModelIDSelection ExportedRecords() const;
  // The list of the page shown to a workbook, a text or a CSV file; with no type (or another)
  // the menu of export formats at the pointer. The selected rows are written when rows are
  // selected, else every row, as the dialog's title counts them.
  void HandleExportRequest(const FileType* fileType);
  void HandlePrintRequest();
  // The contact history of the CRM list's records as a workbook, written in the background.
  void HandleKontaktHistorieExportRequest();
  static QString ContactHistoryExportSQL(const cModelIDSelection& records);
  // The CRM list's recipients (as the e-mail requests take them) to a vCard file.
  void HandleVCardExportRequest();

private:
  IF_MainWindowHost& mHost;
};
