/*
 * Runs a window's title and the texts of its labels, line edits and text areas through the core
 * text replacement, and writes back only those that changed.
 */
#include "AppStringsGui.h"

#include "foundation/AppStrings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace AppStrings {

void ReplaceAppStrings(QWidget* window)
{
  if (!window)
    return;
  // A text without placeholders is not set again, so a control keeps its formatting and cursor.
  const auto fill = [](const QString& text, const auto& set) {
    // The QString argument selects the core overload from foundation/AppStrings.h, so this is no
    // recursion.
    const QString replaced = ReplaceAppStrings(text);
    if (replaced != text)
      set(replaced);
  };
  fill(window->windowTitle(), [window](const QString& t) { window->setWindowTitle(t); });
  // findChildren searches the whole tree below the window, so controls nested in group boxes or
  // tabs are reached too.
  for (QWidget* control : window->findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(control))
      fill(label->text(), [label](const QString& t) { label->setText(t); });
    else if (auto* field = qobject_cast<QLineEdit*>(control))
      fill(field->text(), [field](const QString& t) { field->setText(t); });
    else if (auto* area = qobject_cast<QTextEdit*>(control))
      fill(area->toHtml(), [area](const QString& t) { area->setHtml(t); });
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
      fill(plain->toPlainText(), [plain](const QString& t) { plain->setPlainText(t); });
  }
}

}  // namespace AppStrings
