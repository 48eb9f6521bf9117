#pragma once

// A pop-up menu presenter for GUI tests: it records every menu it is asked to show and chooses
// the rows it was told to, so that no pop-up waits for a person.
#include "platform/gui/MenuItem.h"
#include "platform/gui/PopupMenuPresenter.h"

#include <QAction>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class ScriptedPopupMenu : public PopupMenuPresenter
{
public:
  struct Row
  {
    QString text;
    bool separator = false;
    bool checked = false;
    bool enabled = true;
    QVariant tag;
  };
  struct Shown
  {
    std::vector<Row> rows;
    std::optional<QPoint> position;

    QStringList texts() const
    {
      QStringList list;
      for (const Row& row : rows)
        list << row.text;
      return list;
    }
  };

  // Chooses the first row of that text at the next opening; an empty text dismisses the menu.
  // Triggering, the row's action runs as a Qt menu runs it, before the row is handed back.
  void choose(const QString& text, bool trigger = true) { mAnswers.push_back({text, trigger, {}}); }
  void dismiss() { choose(QString()); }
  // Runs the function while the next menu is open (a window closed meanwhile, say), then
  // dismisses it.
  void whileOpen(std::function<void()> action) { mAnswers.push_back({QString(), false, std::move(action)}); }

  MenuItem* Present(MenuItem& menu, std::optional<QPoint> screenPosition) override
  {
    Shown shown{{}, screenPosition};
    for (int i = 0; i < menu.Count(); ++i) {
      MenuItem* item = menu.Item(i);
      item->EnableMenu();
      shown.rows.push_back({item->Text(), item->IsSeparator(), item->Checked(), item->Enabled(), item->Tag()});
    }
    menus.push_back(shown);
    if (mAnswers.empty())
      return nullptr;
    const Answer answer = mAnswers.front();
    mAnswers.pop_front();
    if (answer.action) {
      answer.action();
      return nullptr;
    }
    if (answer.text.isEmpty())
      return nullptr;
    for (int i = 0; i < menu.Count(); ++i) {
      MenuItem* item = menu.Item(i);
      if (item->IsSeparator() || item->Text() != answer.text)
        continue;
      if (answer.trigger)
        item->action()->trigger();
      return item;
    }
    return nullptr;
  }

  std::vector<Shown> menus;

private:
  struct Answer
  {
    QString text;
    bool trigger = true;
    std::function<void()> action;
  };
  std::deque<Answer> mAnswers;
};
