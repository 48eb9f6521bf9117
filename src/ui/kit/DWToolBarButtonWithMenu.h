#pragma once

#include "ui/kit/DWToolBarButton.h"

#include <QStringList>

// A toolbar button that opens a drop-down menu below the bar when clicked. Once the menu has
// closed the bar raises its Action for the button, whose Choice then holds the chosen row (empty
// when the menu was dismissed). Rows: "-" a separator, a leading "+" a check mark.
class DWToolBarButtonWithMenu : public DWToolBarButton
{
public:
  using DWToolBarButton::DWToolBarButton;

  void AddRow(const QString& text) { mMenuItems << text; }
  void AddSeparator() { mMenuItems << QStringLiteral("-"); }
  void DeleteAllRows() { mMenuItems.clear(); }
  const QStringList& MenuItems() const { return mMenuItems; }

  // Keeps the chosen row, without its "+".
  void MenuAction(const QString& entry) override { Choice = entry; }
  // The caption and, after a choice, " : " and the chosen row; the bar still shows the caption.
  QString Caption() const override;

  // The row chosen at the last click; empty when nothing was chosen.
  QString Choice;

  // Raised before the menu opens, every time; rows added here show in that same menu.
  std::function<void()> onMenuOpen;

protected:
  // Opens the menu; the click then goes on to the bar's Action.
  bool Action() final;
  virtual void MenuOpen();

private:
  QStringList mMenuItems;
};
