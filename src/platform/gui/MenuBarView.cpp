/*
 * Turns the menu model into QMenus that hold the model's own actions. rebuild() makes the top
 * level, mirror() ties one QMenu to one model item, and fill() adds the children, calling mirror()
 * again for submenus. A change of children refills only the menu concerned.
 */
#include "MenuBarView.h"

#include "MenuBar.h"
#include "MenuHandlers.h"

#include <QAction>
#include <QMenu>

namespace {
// The submenus a view made for a menu carry this mark, so that a rebuild finds exactly those.
constexpr const char* kBuiltFromModel = "relavoBuiltFromModel";

void dropBuiltSubmenus(QWidget* owner)
{
  for (QMenu* sub : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    if (!sub->property(kBuiltFromModel).toBool())
      continue;
    // Detaching takes the submenu out of later searches at once, while its deletion waits for the
    // event loop, in case it is still in use.
    sub->hide();
    sub->setParent(nullptr);
    sub->deleteLater();
  }
}
}  // namespace

MenuBarView::MenuBarView(MenuBar* bar, QWidget* parent) : QMenuBar(parent), mBar(bar)
{
  if (!bar)
    return;
  connect(bar, &MenuItem::childrenChanged, this, &MenuBarView::rebuild);
  rebuild();
}

void MenuBarView::rebuild()
{
  clear();
  dropBuiltSubmenus(this);
  if (!mBar)
    return;
  for (int i = 0; i < mBar->Count(); ++i) {
    auto* menu = new QMenu(this);
    menu->setProperty(kBuiltFromModel, true);
    mirror(menu, mBar->Item(i));
    addMenu(menu);
  }
}

void MenuBarView::mirror(QMenu* menu, MenuItem* item)
{
  QAction* model = item->action();
  const auto follow = [menu, model] {
    menu->setTitle(model->text());
    menu->setIcon(model->icon());
    menu->setEnabled(model->isEnabled());
    menu->menuAction()->setVisible(model->isVisible());
  };
  follow();
  // With the QMenu as context, these connections end when it is deleted.
  connect(model, &QAction::changed, menu, follow);
  connect(item, &MenuItem::childrenChanged, menu, [menu, item] { fill(menu, item); });
  connect(menu, &QMenu::aboutToShow, item, [item] { MenuHandlers::EnableMenuItems(*item); });
  fill(menu, item);
}

void MenuBarView::fill(QMenu* menu, MenuItem* item)
{
  menu->clear();
  // clear() removes the entries but not the submenu objects, which would otherwise pile up with
  // each refill.
  dropBuiltSubmenus(menu);
  for (int i = 0; i < item->Count(); ++i) {
    MenuItem* child = item->Item(i);
    if (!child->IsMenu()) {
      menu->addAction(child->action());
      continue;
    }
    auto* sub = new QMenu(menu);
    sub->setProperty(kBuiltFromModel, true);
    mirror(sub, child);
    menu->addMenu(sub);
  }
}
