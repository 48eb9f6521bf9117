#include "platform/gui/PopupMenuPresenter.h"

#include "platform/gui/MenuItem.h"
#include "platform/gui/MenuPresenter.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>

namespace {
// The items become a Qt menu, shown by the program's menu presenter.
class QtPopupMenuPresenter : public PopupMenuPresenter
{
public:
  MenuItem* Present(MenuItem& menu, std::optional<QPoint> screenPosition) override
  {
    QMenu popup;
    for (int i = 0; i < menu.Count(); ++i) {
      MenuItem* item = menu.Item(i);
      item->EnableMenu();
      popup.addAction(item->action());
    }
    // The items may go while the menu's own event loop runs (their owner closed); a deleted
    // item's action leaves the menu, and nothing chosen is reported.
    const QPointer<QAction> chosen = MenuPresenter::current()->PopUp(popup, screenPosition.value_or(QCursor::pos()));
    return chosen ? qobject_cast<MenuItem*>(chosen->parent()) : nullptr;
  }
};
}  // namespace

std::shared_ptr<PopupMenuPresenter> PopupMenuPresenter::fallback() { return std::make_shared<QtPopupMenuPresenter>(); }
