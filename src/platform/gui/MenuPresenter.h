#pragma once

#include "foundation/InstalledService.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
class QAction;

// Pops a menu up and answers the item the user chose, nullptr when none. Unless something else
// is installed, the menu runs its own loop at the point (QMenu::exec); tests install a scripted
// presenter that chooses by text.
class MenuPresenter : public InstalledService<MenuPresenter>
{
public:
  virtual ~MenuPresenter() = default;
  virtual QAction* PopUp(QMenu& menu, QPoint global) = 0;

  static std::shared_ptr<MenuPresenter> fallback();
};

// Chooses the enabled item whose text (without "&") equals the next answer, or none for an
// empty answer or one that no enabled item has; remembers what each menu offered.
class ScriptedMenuPresenter : public MenuPresenter
{
public:
  void answer(const QString& itemText) { mAnswers.append(itemText); }
  QAction* PopUp(QMenu& menu, QPoint global) override;

  // The item texts of each menu popped up so far, and where.
  const QList<QStringList>& offered() const { return mOffered; }
  const QList<QPoint>& positions() const { return mPositions; }

private:
  QStringList mAnswers;
  QList<QStringList> mOffered;
  QList<QPoint> mPositions;
};
