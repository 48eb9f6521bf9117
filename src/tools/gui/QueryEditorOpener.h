#pragma once

#include "IF_QueryEditorOpener.h"
#include "winQuery.h"

class QWidget;

// Opening the query editor from a window: the opener's side of the editor's contract.
namespace QueryEditorOpener {

// Where the opener's page has no search it says "Der Sucheditor steht hier nicht zur
// Verfügung."; otherwise it shows a new editor over the opener's records modally over parent and
// hands a confirmed search with a condition to the opener. The picker and the hit counter go to
// the editor when given.
void Open(IF_QueryEditorOpener& opener, QWidget* parent, const winQuery::Picker& picker = {},
          const winQuery::HitCounter& counter = {});

// Counts the hits on the user connection, read only and for two seconds at most; none when no
// connection is there or the count fails.
winQuery::HitCounter UserConnectionHitCounter();

}  // namespace QueryEditorOpener
