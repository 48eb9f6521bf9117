#include "settings/gui/cHTMLSourceEditor.h"

cHTMLSourceEditor::cHTMLSourceEditor(QWidget* parent) : QPlainTextEdit(parent)
{
  setTabChangesFocus(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void cHTMLSourceEditor::init(const QString& html, bool /*fullPage*/)
{
  setPlainText(html);
  // A text field is ready at once.
  mInitFinished = true;
}

QString cHTMLSourceEditor::getHTML(bool /*cached*/) { return toPlainText(); }
