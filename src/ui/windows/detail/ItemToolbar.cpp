#include "ui/windows/detail/ItemToolbar.h"

#include "ui/windows/detail/ToolbarExtensions.h"

#include <QAction>
#include <QIcon>

ItemToolbar::ItemToolbar(const QString& toolbarName, QWidget* parent) : QToolBar(parent)
{
  setObjectName(toolbarName);
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(32, 32));
  // The items' own actions: a toolbar shows the state its window gives them, never a menu's.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

int ItemToolbar::Count() const { return int(actions().size()); }

QAction* ItemToolbar::Item(int position) const { return actions().value(position, nullptr); }

QAction* ItemToolbar::ItemNamed(const QString& name) const
{
  return ToolbarExtensions::getToolbarItemForName(this, name);
}

void ItemToolbar::Append(const ItemSpec& item)
{
  QAction* action = nullptr;
  if (item.style == Style::Separator) {
    action = addSeparator();
  } else {
    action = addAction(QString::fromUtf8(item.caption));
    if (item.icon)
      action->setIcon(item.icon());
    action->setToolTip(QString::fromUtf8(item.helpTag));
  }
  action->setObjectName(QString::fromUtf8(item.name));
  action->setEnabled(item.enabled);
}
