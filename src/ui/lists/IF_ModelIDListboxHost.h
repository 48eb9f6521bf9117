#pragma once

#include "ui/controls/IF_ListboxHost.h"

#include <QString>

class cModelIDListbox;

// What a record list asks of its host beyond a plain list box. Every answer has the default of a
// host that does not handle the event.
class IF_ModelIDListboxHost : public IF_ListboxHost
{
public:
  // True: the column holds dates although its heading does not say so.
  virtual bool evOrderColumnByParsingCellAsDate(cModelIDListbox&, int /*column*/) { return false; }
  // True: the host has filled the expanded row itself.
  virtual bool evExpandRow(cModelIDListbox&, int /*row*/) { return false; }
  virtual void evCollapseRow(cModelIDListbox&, int /*row*/) {}
  // The table whose rows stand under a row of the given table; empty: none named.
  virtual QString evGetSubTableNameForParentTable(cModelIDListbox&, const QString& /*table*/) { return {}; }
  virtual bool evModelsCanShowInfo(cModelIDListbox&) { return false; }
};
