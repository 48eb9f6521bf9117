#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace Updater {

// The hand-over of an unpacked new version to the install script, which replaces the installed
// folder once the program has ended and starts the new version. The script is written and started
// only by RunScript, which the application calls after its last window has closed; dropping an
// initiater does nothing.
class UpdateInitiater
{
public:
  virtual ~UpdateInitiater() = default;

  // The unpacked new version's folder; empty once cancelled.
  QString ReplacementAppFolder;
  // The new executable inside it.
  QString ReplacementExecutableName;

  virtual void Cancel() { ReplacementAppFolder.clear(); }

  // Writes the script into a fresh private folder, starts it detached and, as the program's last
  // act, removes the PID file the script waits for. True when the script was started; nothing
  // happens for a cancelled initiater or one whose folder is gone. Failures are shown.
  bool RunScript();

  // The script text for the running installation (LF line ends).
  QString BuildScript(const QString& scriptFolder, const QString& pidFile) const;
  // Writes relavo_updater.sh into the folder, executable; the file's path, empty after an error.
  static QString SaveScript(const QString& text, const QString& folder);

  // One bash word with the exact text.
  static QString ShellQuote(const QString& text);
  // The path without trailing "/", quoted.
  static QString ShellPathQuote(const QString& path);
  // "name[i]='value'" lines, one per element.
  static QString ArrayToShellScript(const QStringList& values, const QString& arrayName);
  // The folder's entries but the executable and ".DS_Store" (letter case ignored).
  static QStringList getManifest(const QString& folder, const QString& leaveOut);

  static constexpr const char* kScriptName = "relavo_updater.sh";
};

// The pending update the application holds until it ends. A different pending one is cancelled
// before it is replaced, so that its script can never run.
void StartUpdate(const std::shared_ptr<UpdateInitiater>& initiater);
// Cancels and drops the pending update, if any.
void CancelUpdate();
std::shared_ptr<UpdateInitiater> PendingUpdate();
// What the application calls once its last window has closed and the quit can no longer be
// stopped: runs the pending update's script. True when a script was started.
bool RunPendingUpdate();

}  // namespace Updater
