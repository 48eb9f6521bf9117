#pragma once

#include <QSize>

class IF_TextDisplayer;
class QPainter;
class cListbox;

// What a list box asks of the window that places it, its host. Every answer has a default, the
// answer of a host that does not handle the event: false, none, nothing done. A host answers for
// each of its lists, which it tells apart by the first argument. Notifications that need no
// answer (Change, DoubleClick, ...) stay signals of the list.
class IF_ListboxHost
{
public:
  IF_ListboxHost();
  IF_ListboxHost(const IF_ListboxHost&);
  IF_ListboxHost& operator=(const IF_ListboxHost&) = default;
  virtual ~IF_ListboxHost();

  // False once the host's own destructor has run. A window is a host and a widget: its lists
  // still close their editors, and tell of it, while the widget part of the window goes.
  static bool Alive(const IF_ListboxHost* host);

  // The list has opened.
  virtual void evOpen(cListbox&) {}
  // True: the host has shown the list's entry count itself.
  virtual bool evHandlerefreshNumOfDisplayedRows(cListbox&) { return false; }
  virtual bool evHasMonochromeBackground(cListbox&) { return false; }
  // A list that had rows was emptied.
  virtual void evAllRowsDeleted(cListbox&) {}
  // True: the host has drawn the cell's text (see Listbox's CellTextPaint).
  virtual bool evCellTextPaint(cListbox&, QPainter&, QSize, int /*row*/, int /*column*/, int /*x*/, int /*y*/)
  {
    return false;
  }
  virtual bool evAcceptTextDrop(cListbox&) { return false; }
  virtual bool evEnableDrag(cListbox&) { return false; }
  // The editor of an existing row's cell has closed; the answer is not used.
  virtual bool evCellLostFocus(cListbox&, int /*row*/, int /*column*/) { return false; }
  // Where the list shows its entry count; none: nowhere.
  virtual IF_TextDisplayer* evGetNumOfEntriesDisplayer(cListbox&) { return nullptr; }
  // True: the host sizes the columns itself.
  virtual bool evOptimizeColumnWidths(cListbox&) { return false; }
};
