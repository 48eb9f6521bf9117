#include "update/UpdateInitiater.h"

#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "update/UpdaterException.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterVersions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QThread>

#include <mutex>

namespace Updater {

namespace {

// Replaces the installed folder by the new one once the program has ended. The program's PID
// file is the signal: while it exists, the program still runs.
constexpr char kTemplate[] = R"SCRIPT(#!/bin/bash
log_cmd() { /usr/bin/logger -t "Relavo Update Script" -- "$@"; }

APP_NAME=@@APP_NAME@@
APP_PARENT=@@APP_PARENT@@
APP_VERSION=@@APP_VERSION@@
NEW_APP_NAME=@@NEW_APP_NAME@@
NEW_APP_PARENT=@@NEW_APP_PARENT@@
TEMP_FOLDER_PATH=@@TEMP_FOLDER@@
PID_FILE=@@PID_FILE_PATH@@
NEW_APP_OTHER_UB=@@NEW_APP_OTHER_UB@@
@@NEW_APP_OTHER_ARRAY@@
readonly true=1
readonly false=0

APP_PATH="$APP_PARENT/$APP_NAME"
NEW_APP_PATH="$NEW_APP_PARENT/$NEW_APP_NAME"
RENAMED_APP_PARENT="$APP_PARENT-$(date +%Y%m%d%H%M%S)"

log_cmd "STARTING UPDATE OF $APP_NAME"

counter=10
while [ -e "$PID_FILE" ]; do
  log_cmd "Checking to see if $PID_FILE exists, $counter"
  sleep 1
  counter=$((counter - 1))
  if [ "$counter" -le 0 ]; then
    log_cmd "ERROR: Could not update app, it never quit"
    exit 1
  fi
done

for ((i = 0; i <= NEW_APP_OTHER_UB; i++)); do
  log_cmd "Companion file ${NEW_APP_OTHER_NAME[$i]}"
done

PROCEED=$true
log_cmd "Renaming old application $APP_PARENT to $RENAMED_APP_PARENT"
if mv "$APP_PARENT" "$RENAMED_APP_PARENT"; then
  log_cmd "...confirmed"
else
  log_cmd "Could not rename old application to $RENAMED_APP_PARENT"
  PROCEED=$false
fi

if [ "$PROCEED" -eq "$true" ]; then
  log_cmd "Moving new application $NEW_APP_PARENT to folder $APP_PARENT"
  if mv "$NEW_APP_PARENT" "$APP_PARENT"; then
    log_cmd "...confirmed"
  else
    log_cmd "Could not move in new application"
    log_cmd "Attempting to restore old application and launch it"
    rm -rf "$APP_PARENT"
    mv "$RENAMED_APP_PARENT" "$APP_PARENT"
    nohup "$APP_PATH" --update-fail >/dev/null 2>&1 &
    PROCEED=$false
  fi
fi

if [ "$PROCEED" -eq "$true" ]; then
  log_cmd "Removing old application $RENAMED_APP_PARENT"
  rm -fr "$RENAMED_APP_PARENT"
  APP_PATH="$APP_PARENT/$NEW_APP_NAME"
  log_cmd "Starting new application at $APP_PATH"
  nohup "$APP_PATH" --update-success "$APP_VERSION" >/dev/null 2>&1 &
  log_cmd "Removing temp folder"
  rm -fr "$TEMP_FOLDER_PATH"
fi
)SCRIPT";

std::mutex gLock;
std::shared_ptr<UpdateInitiater> gPending;

}  // namespace

QString UpdateInitiater::ShellQuote(const QString& text)
{
  QString quoted = text;
  quoted.replace(u'\'', QStringLiteral("'\\''"));
  return u'\'' + quoted + u'\'';
}

QString UpdateInitiater::ShellPathQuote(const QString& path)
{
  QString trimmed = path;
  while (trimmed.endsWith(u'/'))
    trimmed.chop(1);
  return ShellQuote(trimmed);
}

QString UpdateInitiater::ArrayToShellScript(const QStringList& values, const QString& arrayName)
{
  QString out;
  for (qsizetype i = 0; i < values.size(); ++i)
    out += arrayName + u'[' + QString::number(i) + QStringLiteral("]=") + ShellQuote(values.at(i)) + u'\n';
  return out;
}

QStringList UpdateInitiater::getManifest(const QString& folder, const QString& leaveOut)
{
  QStringList names;
  const QStringList entries =
    QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : entries)
    if (name.compare(leaveOut, Qt::CaseInsensitive) != 0 &&
        name.compare(QLatin1String(".DS_Store"), Qt::CaseInsensitive) != 0)
      names.append(name);
  return names;
}

QString UpdateInitiater::BuildScript(const QString& scriptFolder, const QString& pidFile) const
{
  const QFileInfo executable(TrueExecutableFile());
  const QStringList others = getManifest(ReplacementAppFolder, ReplacementExecutableName);
  QString text = QString::fromUtf8(kTemplate);
  text.replace(QStringLiteral("@@APP_NAME@@"), ShellQuote(executable.fileName()));
  text.replace(QStringLiteral("@@APP_PARENT@@"), ShellPathQuote(executable.absolutePath()));
  text.replace(QStringLiteral("@@APP_VERSION@@"), ShellQuote(AppVersionString()));
  text.replace(QStringLiteral("@@NEW_APP_NAME@@"), ShellQuote(ReplacementExecutableName));
  text.replace(QStringLiteral("@@NEW_APP_PARENT@@"), ShellPathQuote(ReplacementAppFolder));
  text.replace(QStringLiteral("@@TEMP_FOLDER@@"), ShellPathQuote(scriptFolder));
  text.replace(QStringLiteral("@@PID_FILE_PATH@@"), ShellPathQuote(pidFile));
  // Replaced once each: the values may hold the markers' text themselves.
  const auto replaceFirst = [&text](const QString& marker, const QString& value) {
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
      text.replace(at, marker.size(), value);
  };
  replaceFirst(QStringLiteral("@@NEW_APP_OTHER_UB@@"), QString::number(others.size() - 1));
  replaceFirst(QStringLiteral("@@NEW_APP_OTHER_ARRAY@@"),
               ArrayToShellScript(others, QStringLiteral("NEW_APP_OTHER_NAME")));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

QString UpdateInitiater::SaveScript(const QString& text, const QString& folder)
{
  const QString path = QDir(folder).filePath(QLatin1String(kScriptName));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    UIStuff::gMessage(QStringLiteral("Error writing script file: ") + QString::number(int(file.error())));
    return QString();
  }
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
  return path;
}

bool UpdateInitiater::RunScript()
{
  if (ReplacementAppFolder.isEmpty() || !QFileInfo::exists(ReplacementAppFolder)) {
    ReplacementAppFolder.clear();
    return false;
  }
  QString pidFile;
  bool started = false;
  try {
    const QString scriptFolder = getTemporaryFolder();
    QTemporaryFile pid(QDir(QDir::tempPath()).filePath(QStringLiteral("relavo-running.XXXXXX")));
    pid.setAutoRemove(false);
    if (!pid.open())
      throw UpdaterException(QStringLiteral("The PID file cannot be made."), QStringLiteral("Updater.RunScript"));
    pidFile = pid.fileName();
    pid.close();
    const QString script = SaveScript(BuildScript(scriptFolder, pidFile), scriptFolder);
    // Started through an argument list: no shell reads the paths.
    started = !script.isEmpty() && QProcess::startDetached(QStringLiteral("/usr/bin/nohup"), {script});
    if (!script.isEmpty() && !started)
      throw UpdaterException(QStringLiteral("The install script does not start."), QStringLiteral("Updater.RunScript"));
    if (started)
      QThread::sleep(1);
  } catch (const std::exception& e) {
    UIStuff::gMessage(QStringLiteral("Could not complete update - ") + QString::fromUtf8(e.what()));
  }
  if (!pidFile.isEmpty())
    QFile::remove(pidFile);
  return started;
}

void StartUpdate(const std::shared_ptr<UpdateInitiater>& initiater)
{
  std::lock_guard lock(gLock);
  if (gPending && gPending != initiater)
    gPending->Cancel();
  gPending = initiater;
}

void CancelUpdate()
{
  std::lock_guard lock(gLock);
  if (gPending)
    gPending->Cancel();
  gPending.reset();
}

std::shared_ptr<UpdateInitiater> PendingUpdate()
{
  std::lock_guard lock(gLock);
  return gPending;
}

bool RunPendingUpdate()
{
  std::shared_ptr<UpdateInitiater> pending;
  {
    std::lock_guard lock(gLock);
    pending.swap(gPending);
  }
  if (!pending)
    return false;
  ExceptionHelpers::Log(QStringLiteral("Update: handing over to the install script"));
  return pending->RunScript();
}

}  // namespace Updater
