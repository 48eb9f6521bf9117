#pragma once

#include "db/IF_QueryEditorQuery.h"
#include "db/cModelIDSelection.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What the query editor hands back to the window that opened it.
struct QueryEditorResult
{
  // Holds a condition for at least one kind; its StructuredForm() is what a search-based list keeps.
  std::shared_ptr<const IF_QueryEditorQuery> query;
  // "als Suchvt. speichern": the opener makes a search-based list of the query.
  bool saveAsSearchList = false;
  // "alte Auswahl erhalten": the query already finds the opener's records beside its hits.
  bool keepSelection = false;
};

// The window that opens the query editor (the main window): its kind of search, the records of
// the list it shows, and what it does with the result. The editor itself lives above the windows;
// it installs itself at start-up, and Open() reaches it.
class IF_QueryEditorOpener
{
public:
  virtual ~IF_QueryEditorOpener() = default;
  // "personen" on a CRM page, "clippings" on the clippings page; empty where the editor is not
  // available (sent history, projects).
  virtual QString QueryEditorKind() const = 0;
  // The record ids of all rows of the list the page shows (not only the selected ones).
  virtual cModelIDSelection QueryEditorSelection() const = 0;
  // Called only for a confirmed search that holds a condition.
  virtual void ApplyQueryEditorResult(const QueryEditorResult& result) = 0;

  // Runs the installed editor for the opener over parent; nothing without one.
  using Editor = std::function<void(IF_QueryEditorOpener& opener, QWidget* parent)>;
  static void Open(IF_QueryEditorOpener& opener, QWidget* parent);
  static void setEditor(Editor editor);
};
