#include "platform/gui/MenuPresenter.h"

#include "foundation/ModalLoops.h"

#include <QAction>
#include <QMenu>

namespace {
class ExecMenuPresenter : public MenuPresenter
{
public:
  QAction* PopUp(QMenu& menu, QPoint global) override
  {
    // The menu runs a loop of its own: it counts among the open ones.
    const ModalLoops::Scope counted;
    return menu.exec(global);
  }
};

QString withoutMnemonic(QString text) { return text.remove(u'&'); }
}  // namespace

std::shared_ptr<MenuPresenter> MenuPresenter::fallback() { return std::make_shared<ExecMenuPresenter>(); }

namespace {
// The enabled item of that text in the menu or, after it, in its submenus.
QAction* enabledItemOf(const QMenu& menu, const QString& text)
{
  for (QAction* action : menu.actions()) {
    if (action->isEnabled() && !action->isSeparator() && !action->menu() && withoutMnemonic(action->text()) == text)
      return action;
  }
  for (QAction* action : menu.actions()) {
    if (QMenu* sub = action->menu(); sub && action->isEnabled()) {
      if (QAction* found = enabledItemOf(*sub, text))
        return found;
    }
  }
  return nullptr;
}
}  // namespace

QAction* ScriptedMenuPresenter::PopUp(QMenu& menu, QPoint global)
{
  QStringList texts;
  for (QAction* action : menu.actions()) {
    if (!action->isSeparator())
      texts.append(withoutMnemonic(action->text()));
  }
  mOffered.append(texts);
  mPositions.append(global);
  const QString wanted = mAnswers.isEmpty() ? QString() : mAnswers.takeFirst();
  if (wanted.isEmpty())
    return nullptr;
  return enabledItemOf(menu, wanted);
}
