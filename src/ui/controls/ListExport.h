#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class cListbox;

// Writes what a list shows to a file: its visible columns in their order, the cells as
// displayed, the headings. Hidden columns and columns of secrets (passwords) are left out.
//
// Text files: a heading line when the list shows headings, then one line per row; every field is
// followed by a TAB, lines end with LF, UTF-8 without a byte-order mark. TABs and line breaks
// inside a cell become blanks, so that every cell stays in its column.
//
// A file named "….csv" (any case) is RFC 4180 CSV instead: fields separated by commas, every
// field between double quotes with inner double quotes doubled, lines ending with CR LF, the
// heading line as a first record.
//
// Cells that a spreadsheet would run as a formula (beginning with "=", "+", "-", "@") get an
// apostrophe in front in both text forms; the workbook writes text cells only.
//
// The workbook (.xlsx) has one sheet "export": the headings in row 1 at their columns' places
// (whether or not the list shows headings), each list row below, hidden columns left empty.
//
// A file is replaced only when the whole export was written; a failure leaves the old file (or
// none) and is told to the user.
namespace ListExport {

// True when the file was written. A file that cannot be written is told to the user.
bool saveToFile(const cListbox& list, const QString& path, bool selectedRowsOnly);
// The bytes saveToFile writes for the path (text or CSV by its name), read on the main thread;
// WriteBytes writes them from any thread and tells nobody: false when the file was not replaced,
// with the reason for the user in failure.
QByteArray FileBytes(const cListbox& list, const QString& path, bool selectedRowsOnly);
bool WriteBytes(const QString& path, const QByteArray& bytes, QString* failure = nullptr);
// True when the workbook was written; then the file is shown in the file manager and a desktop
// notice says so. A failure is told. With selectedRowsOnly the selected rows follow the headings
// one after the other.
bool exportToExcel(const cListbox& list, const QString& path, bool selectedRowsOnly = false);
// Row 0 the visible headings, then the visible cells of each row.
QList<QStringList> saveTo2DArray(const cListbox& list, bool selectedRowsOnly);

}  // namespace ListExport
