#pragma once

class QAction;
class QString;
class QToolBar;

// Helpers on window toolbars whose items are named actions.
namespace ToolbarExtensions {

// The first item of the toolbar, from position 0 on, whose name equals name ignoring letter
// case; nullptr when none does or there is no toolbar.
QAction* getToolbarItemForName(const QToolBar* toolbar, const QString& name);

}  // namespace ToolbarExtensions
