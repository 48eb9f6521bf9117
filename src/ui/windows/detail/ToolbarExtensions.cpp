#include "ui/windows/detail/ToolbarExtensions.h"

#include <QAction>
#include <QToolBar>

namespace ToolbarExtensions {

QAction* getToolbarItemForName(const QToolBar* toolbar, const QString& name)
{
  if (!toolbar)
    return nullptr;
  for (QAction* item : toolbar->actions())
    if (item->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return item;
  return nullptr;
}

}  // namespace ToolbarExtensions
