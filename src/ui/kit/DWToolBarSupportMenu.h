#pragma once

#include "platform/gui/MenuItem.h"

#include <QStringList>

#include <vector>

class MenuActionAcceptor;

// The pop-up menus of the toolbar kit. A menu is described by one text, its rows separated by
// ";": a row that is exactly "-" is a separator, a row beginning with "+" shows a check mark and
// its text without the "+"; blanks around the whole text are dropped, the rows are kept as
// written. Each opening gives the menu a tag, which every row carries, so that the receiver can
// tell the menus apart. The choice reaches the receiver once, before the opening call returns.
class DWToolBarSupportMenu : public MenuItem
{
public:
  struct Row
  {
    QString text;
    bool separator = false;
    bool checked = false;
  };

  explicit DWToolBarSupportMenu(MenuActionAcceptor* acceptor);

  // The rows of a menu text.
  static std::vector<Row> RowsFromString(const QString& menuText);
  // The row one entry of a menu text stands for.
  static Row RowFromText(const QString& text);

  // Rebuilds the rows, shows the menu with its top-left corner at the screen position (at the
  // pointer when x or y is -1) and returns once it has closed and the choice, if any, has been
  // delivered.
  void OpenFromString(const QString& menuText, const QString& tag, int x, int y);
  // The same with rows given one by one, so that a row's text may hold ";" or begin with "+".
  void OpenFromRows(const std::vector<Row>& rows, const QString& tag, int x, int y);

  // Appends a row: checked when the text begins with "+" (shown without it) or mark is set.
  void AddRow(const QString& text, bool enabled, bool mark);
  void AddSeparator();
  void DeleteAllRows();

  bool Action() override;
  void EnableMenu() override { SetEnabled(true); }

private:
  void appendRow(const QString& text, bool enabled, bool checked);

  MenuActionAcceptor* mTarget;
};
