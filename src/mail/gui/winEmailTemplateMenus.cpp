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

void winEmailTemplate::evConfigMenuBar()
{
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
