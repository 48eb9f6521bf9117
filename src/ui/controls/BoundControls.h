#pragma once

#include <memory>

class QWidget;
class ModelBinding;
class cModel;

// What a record window does with all its bound controls at once.
namespace BoundControls {

// The binding of a bound edit field, combo box, text area, pop-up or check box; null for any
// other control.
ModelBinding* Of(QWidget* control);

// Shows the record's values in every bound control of the window that edits this record (a
// control whose window names another record for it is left alone); nothing is written back and
// no control raises its change event. A window calls it when it shows a record and after the
// record was loaded again.
void Fill(QWidget* window, const std::shared_ptr<cModel>& record);

// Read-only disables every control of the window but the tab panels (and what holds them, so that
// the pages can still be looked through), the controls kept for reading (and what holds them) and
// the menu bar; writable again enables exactly what read-only disabled, so a control the window
// had switched off itself stays off.
void SetReadOnly(QWidget* window, bool readOnly);

// Marks a control that serves reading (a button whose menu opens what the record names), which
// read-only leaves as the window has it: the window offers there only what the user may do.
void KeepForReading(QWidget* control);

}  // namespace BoundControls
