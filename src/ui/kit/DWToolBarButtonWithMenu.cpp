/*
 * Opens the button's menu on a click: the old choice goes first, then the owner may change the
 * rows, and the rows are read only after that.
 */
#include "ui/kit/DWToolBarButtonWithMenu.h"

#include "ui/kit/DWToolbar.h"

QString DWToolBarButtonWithMenu::Caption() const
{
  return Choice.isEmpty() ? mText : mText + QStringLiteral(" : ") + Choice;
}

bool DWToolBarButtonWithMenu::Action()
{
  Choice.clear();
  MenuOpen();
  // Row by row, so that a row may hold ";".
  std::vector<DWToolBarSupportMenu::Row> rows;
  for (const QString& row : mMenuItems)
    rows.push_back(DWToolBarSupportMenu::RowFromText(row));
  bar().OpenMenuFor(this, rows);
  return false;
}

void DWToolBarButtonWithMenu::MenuOpen()
{
  if (onMenuOpen)
    onMenuOpen();
}
