#pragma once

#include <QString>

class QWidget;
class cIDList;

// The export of a contact history to a workbook: the user names the file, the server gives the
// contacts of the persons, jobs and company units (f_contactpartner_getcontactsexportdata), one
// sheet of text cells with the column names in the first row is written, and the desktop opens
// it. Shared by the person and the company windows.
namespace ContactHistoryExport {

// The title, button and suggested name of the save dialog.
inline constexpr const char* kTitle = "Kontakthistorie exportieren";

// False when the user cancelled or the export failed; a failure has been shown, and an older file
// of the name is left as it was.
bool Export(const cIDList& persons, const cIDList& jobs, const cIDList& units, QWidget* parent);

// The statement the rows come from.
QString ExportSQL(const cIDList& persons, const cIDList& jobs, const cIDList& units);

}  // namespace ContactHistoryExport
