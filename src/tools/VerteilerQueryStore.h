#pragma once

// Search-based distribution lists keep the query editor's search in its structured form (column
// suchabfrage), which every reader turns into statements with bound values again; the SELECT texts
// older lists kept are never written and never run.
namespace VerteilerQueryStore {

// Makes the lists read and write their searches so; the application installs it at start-up.
void Install();

}  // namespace VerteilerQueryStore
