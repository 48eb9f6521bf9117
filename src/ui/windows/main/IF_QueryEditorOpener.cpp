/*
 * Keeps the installed editor function in one static slot, so that Open() does nothing until
 * setEditor() has filled it.
 */
#include "ui/windows/main/IF_QueryEditorOpener.h"

namespace {
IF_QueryEditorOpener::Editor& editor()
{
  static IF_QueryEditorOpener::Editor installed;
  return installed;
}
}  // namespace

void IF_QueryEditorOpener::Open(IF_QueryEditorOpener& opener, QWidget* parent)
{
  if (editor())
    editor()(opener, parent);
}

void IF_QueryEditorOpener::setEditor(Editor installed) { editor() = std::move(installed); }
