#pragma once

#include "ui/windows/main/IF_QueryEditorOpener.h"
#include "winQuery.h"

class QWidget;

// Opening the query editor from a window: the opener's side of the editor's contract.
namespace QueryEditorOpener {

// Where the opener's page has no search it says "Der Sucheditor steht hier nicht zur
// Verfügung."; otherwise it shows a new editor over the opener's records modally over parent and
// hands a confirmed search with a condition to the opener. The picker and the hit counter go to
// the editor when given (OpenWithTheProgramsParts gives the trees and the user connection's count).
void Open(IF_QueryEditorOpener& opener, QWidget* parent, const winQuery::Picker& picker = {},
          const winQuery::HitCounter& counter = {});

// The department tree ("Ressorts") and a new company-type tree ("Firmentypen"), both with ticks,
// as the editor's picker.
winQuery::Picker TreePicker();

// Counts the hits on the user connection, read only and for two seconds at most; none when no
// connection is there or the count fails.
winQuery::HitCounter UserConnectionHitCounter();

// Open with TreePicker and UserConnectionHitCounter: what the main window reaches through
// IF_QueryEditorOpener::Open.
void OpenWithTheProgramsParts(IF_QueryEditorOpener& opener, QWidget* parent);

// Makes this editor the program's: IF_QueryEditorOpener::Open runs it, and
// IF_QueryEditorQuery::FromStructuredForm reads kept searches with cQueryEditorQuery.
void Install();

}  // namespace QueryEditorOpener
