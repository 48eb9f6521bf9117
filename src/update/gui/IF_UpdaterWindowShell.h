#pragma once

#include <QList>
#include <QUrl>

class QWidget;

namespace Updater {

// What the update window needs of the application: its open windows in stacking order, bringing
// one to the front, quitting, and the desktop's browser. The application installs its own; the
// default follows the program's window list.
class IF_UpdaterWindowShell
{
public:
  virtual ~IF_UpdaterWindowShell() = default;
  // The open windows, frontmost first.
  virtual QList<QWidget*> OpenWindowsFrontToBack() const = 0;
  virtual void ShowWindow(QWidget* window) = 0;
  virtual void Quit(int exitCode) = 0;
  virtual void OpenURL(const QUrl& url) = 0;
};

}  // namespace Updater
