/*
 * Builds a pop-up from rows, shows it and passes the chosen row to the receiver. Both opening
 * calls end in OpenFromRows, which replaces the old rows, waits for the presenter and delivers the
 * choice itself if the row has not done so. The receiver may destroy the menu meanwhile, so that
 * is checked before its rows are touched again.
 */
#include "ui/kit/DWToolBarSupportMenu.h"

#include "platform/gui/PopupMenuPresenter.h"
#include "ui/kit/DWToolBarSupportMenuItem.h"
#include "ui/kit/MenuActionAcceptor.h"

#include <QPointer>

DWToolBarSupportMenu::DWToolBarSupportMenu(MenuActionAcceptor* acceptor) : mTarget(acceptor) { SetIsMenu(true); }

std::vector<DWToolBarSupportMenu::Row> DWToolBarSupportMenu::RowsFromString(const QString& menuText)
{
  // Only the ends of the whole text are trimmed, so "A; B" gives "A" and " B"; an empty text still
  // gives one empty row.
  std::vector<Row> rows;
  for (const QString& piece : menuText.trimmed().split(QLatin1Char(';')))
    rows.push_back(RowFromText(piece));
  return rows;
}

DWToolBarSupportMenu::Row DWToolBarSupportMenu::RowFromText(const QString& text)
{
  if (text == QLatin1String("-"))
    return {text, true, false};
  if (text.startsWith(QLatin1Char('+')))
    return {text.mid(1), false, true};
  return {text, false, false};
}

void DWToolBarSupportMenu::OpenFromString(const QString& menuText, const QString& tag, int x, int y)
{
  OpenFromRows(RowsFromString(menuText), tag, x, y);
}

void DWToolBarSupportMenu::OpenFromRows(const std::vector<Row>& rows, const QString& tag, int x, int y)
{
  // The tag comes first because appendRow copies it into the rows as they are made.
  SetTag(tag);
  DeleteAllRows();
  for (const Row& row : rows) {
    if (row.separator)
      AddSeparator();
    else
      appendRow(row.text, true, row.checked);
  }
  const std::optional<QPoint> position = x == -1 || y == -1 ? std::nullopt : std::optional<QPoint>(QPoint(x, y));
  // The receiver may close the window that holds this menu while the pop-up runs.
  const QPointer<DWToolBarSupportMenu> alive(this);
  MenuItem* chosen = PopupMenuPresenter::current()->Present(*this, position);
  if (!alive)
    return;
  // Qt's menu triggers the row itself; a presenter that only names the row leaves it to us.
  auto* row = dynamic_cast<DWToolBarSupportMenuItem*>(chosen);
  // The row must still belong to this menu, and a row that has delivered must not do so twice.
  if (row && IndexOf(row) != -1 && !row->delivered())
    row->Action();
}

void DWToolBarSupportMenu::AddRow(const QString& text, bool enabled, bool mark)
{
  const bool plus = text.startsWith(QLatin1Char('+'));
  appendRow(plus ? text.mid(1) : text, enabled, plus || mark);
}

void DWToolBarSupportMenu::AddSeparator() { AddRow(QStringLiteral("-"), true, false); }

void DWToolBarSupportMenu::DeleteAllRows()
{
  // From the end, so that the indices still to be removed do not shift.
  for (int i = Count() - 1; i >= 0; --i)
    Remove(i);
}

bool DWToolBarSupportMenu::Action()
{
  if (mTarget)
    mTarget->MenuAction(Text(), this);
  return true;
}

void DWToolBarSupportMenu::appendRow(const QString& text, bool enabled, bool checked)
{
  auto row = std::make_unique<DWToolBarSupportMenuItem>(mTarget, text);
  row->SetChecked(checked);
  row->SetEnabled(enabled);
  row->SetTag(Tag());
  Append(std::move(row));
}
