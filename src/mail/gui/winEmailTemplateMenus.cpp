// The template window's share of the detail windows' menu bar.
#include "mail/gui/winEmailTemplate.h"

#include "mail/gui/CKeditor.h"

#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>

#include <memory>
#include <tuple>

void winEmailTemplate::evConfigMenuBar()
{
  // "Undo" and "Redo" in the Edit menu. The record windows share the bar: the first template window
  // adds the pair, and every record window shows it from then on. They act on the focused text.
  if (MenuBar* bar = MenuBar::Of(this)) {
    MenuItem* edit = bar->Child(QStringLiteral("EditMenu"));
    if (edit && !edit->Child(QStringLiteral("EditUndo"))) {
      for (const auto& [text, name, key] : {std::tuple{"Undo", "EditUndo", "Z"}, std::tuple{"Redo", "EditRedo", "R"}}) {
        auto item = std::make_unique<MenuItem>(QString::fromLatin1(text), QString::fromLatin1(name));
        item->SetKeyboardShortcut(QString::fromLatin1(key));
        edit->Append(std::move(item));
      }
    }
  }
  // Pasting into the recipient list adds the clipped records: offered only when there are some.
  MenuHandlers::AddEnabler(this, [this] {
    if (QApplication::focusWidget() != LB_Contacts())
      return;
    MenuBar* bar = MenuBar::Of(this);
    if (MenuItem* paste = bar ? MenuBars::FindItem(*bar, QStringLiteral("EditPaste")) : nullptr)
      paste->SetEnabled(!cClippedModelIDs::Shared().IsEmpty());
  });
  // Select all in the body editor selects its whole content; any other focused control keeps its
  // own select all.
  MenuHandlers::Add(this, QStringLiteral("EditSelectAll"), [this] {
    auto* editor = dynamic_cast<CKeditor*>(TA_Body());
    QWidget* focused = QApplication::focusWidget();
    if (!editor || !focused || (focused != editor->Widget() && !editor->Widget()->isAncestorOf(focused)))
      return false;
    editor->selectAll();
    return true;
  });
}
