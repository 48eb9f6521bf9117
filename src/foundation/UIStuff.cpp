/*
 * Puts the program's standard dialogs in front of the current UserInterfaceService: each function
 * packs its arguments into a request struct, hands it over and translates the answer. Messages,
 * questions and text requests first check the thread; off the main thread they log the text, and a
 * question then throws while a text request returns an empty result. The vCard dialogs make no
 * such check, but they test the chosen paths again with the same filter that decides which items
 * are left out. No state is kept here between calls.
 */
#include "foundation/UIStuff.h"

#include "foundation/ExceptionHelpers.h"
#include "foundation/RuntimeException.h"
#include "foundation/UserInterfaceService.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {
// Without an application object there is no main thread to compare with, so the answer is false
// and the callers log instead of showing a dialog.
bool onMainThread()
{
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}
}  // namespace

namespace UIStuff {
void gMessage(const QString& message, const QString& title, const QString& buttonCaption, const QString& explanation)
{
  if (!onMainThread()) {
    // Title and button caption are dropped here; the explanation follows the message on its own
    // line, and only when there is one, so the log gets no empty trailing line.
    ExceptionHelpers::Log(explanation.isEmpty() ? message : message + QLatin1Char('\n') + explanation);
    return;
  }
  UserInterfaceService::current()->showMessage({message, title, buttonCaption, explanation});
}

// Shift is read at the moment of the call, so it must already be down when the problem occurs. The
// text then takes the path of gMessage, which means that on a worker thread it ends up in the log.
// With "Load" and "no row" it reads "This looks like a bug in method Load:no row".
void gBugAlert(const QString& methodName, const QString& detail)
{
  if (!UserInterfaceService::current()->keyboardModifiers().testFlag(Qt::ShiftModifier))
    return;
  gMessage(QStringLiteral("This looks like a bug in method ") + methodName + QStringLiteral(":") + detail);
}

namespace {
// Shared by gConfirm and gConfirmDestruction. It turns the three possible answers into two return
// values and one exception, so a caller that gets a bool back knows the user really decided.
bool confirm(const UserInterfaceService::Confirmation& question)
{
  // No modifier chord answers for the user: a silent "no" to "save before closing?" loses edits.
  // A question cannot be shown off the main thread; going on without an answer is never safe.
  if (!onMainThread()) {
    ExceptionHelpers::Log(question.message);
    throw cUserCancelledException();
  }
  const auto answer = UserInterfaceService::current()->confirm(question);
  switch (answer) {
  case UserInterfaceService::ConfirmAnswer::Action:
    return true;
  case UserInterfaceService::ConfirmAnswer::Alternate:
    return false;
  case UserInterfaceService::ConfirmAnswer::Cancel:
    break;
  }
  // Reached by Cancel, and also by a value outside the three cases, so an unexpected answer never
  // counts as yes or no.
  throw cUserCancelledException();
}
}  // namespace

bool gConfirm(const QString& message, const QString& explanation, bool showCancelButton, const QString& actionCaption,
              const QString& alternateCaption, QWidget* parent)
{
  // The values fill Confirmation by position, so they must keep the order of its fields. The last
  // field, destroys, is left out and stays false.
  return confirm({message, explanation, showCancelButton, actionCaption, alternateCaption, parent});
}

bool gConfirmDestruction(const QString& message, const QString& explanation, bool showCancelButton,
                         const QString& actionCaption, const QString& alternateCaption, QWidget* parent)
{
  // The trailing true sets destroys, the only difference from gConfirm.
  return confirm({message, explanation, showCancelButton, actionCaption, alternateCaption, parent, true});
}

void gDebugAlert(const QString&) {}

cRequestResult gRequest(const QString& message, const QString& label, const QString& defaultText, QWidget* parent,
                        const QString& additionalCaption, bool password)
{
  if (!onMainThread()) {
    ExceptionHelpers::Log(message);
    // Unlike a question, a text request off the main thread does not throw; the caller gets a
    // value-initialised result.
    return {};
  }
  return UserInterfaceService::current()->request({message, label, defaultText, parent, additionalCaption, password});
}

void gMessageWithinParentWindow(const QString& message, QWidget* parent, int seconds)
{
  if (!onMainThread()) {
    ExceptionHelpers::Log(message);
    return;
  }
  UserInterfaceService::current()->showWindowMessage({message, parent, seconds});
}

bool vCardOpenDialogFiltersOut(const QFileInfo& item)
{
  // Tested before the name, so a folder called "old.txt" stays visible too.
  if (item.isDir())
    return false;
  const QString name = item.fileName();
  // Only the end of the name counts: "Team.VCF" stays, while "team.vcf.txt" is left out.
  return !name.endsWith(QStringLiteral(".vcf"), Qt::CaseInsensitive) &&
         !name.endsWith(QStringLiteral(".vcard"), Qt::CaseInsensitive);
}

namespace {

UserInterfaceService::FileRequest vCardFileRequest(const QString& title, const QString& prompt,
                                                   const QString& acceptCaption, const QString& directory,
                                                   QWidget* parent)
{
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = title;
  request.prompt = prompt;
  request.acceptCaption = acceptCaption;
  request.directory = directory;
  // These patterns and the endings tested in vCardOpenDialogFiltersOut must name the same types; a
  // type added only here could be picked and would then be discarded.
  request.nameFilters = {QStringLiteral("vCard (*.vcf *.vcard)")};
  request.parent = parent;
  return request;
}

}  // namespace

QString vCardOpenDialog(const QString& title, const QString& prompt, const QString& acceptCaption,
                        const QString& directory, QWidget* parent)
{
  const UserInterfaceService::FileRequest request = vCardFileRequest(title, prompt, acceptCaption, directory, parent);
  const QString path = UserInterfaceService::current()->chooseFile(request);
  // A chosen "notes.txt" gives the same empty text as a cancelled dialog, so the caller cannot
  // tell the two apart.
  if (path.isEmpty() || vCardOpenDialogFiltersOut(QFileInfo(path)))
    return {};
  return path;
}
QStringList vCardOpenFilesDialog(const QString& title, const QString& prompt, const QString& acceptCaption,
                                 const QString& directory, QWidget* parent)
{
  const UserInterfaceService::FileRequest request = vCardFileRequest(title, prompt, acceptCaption, directory, parent);
  QStringList paths = UserInterfaceService::current()->chooseFiles(request);
  // Unsuitable files drop out one by one: "a.vcf" and "b.txt" give just "a.vcf". The list can
  // therefore be empty although the user chose something.
  paths.removeIf([](const QString& path) { return vCardOpenDialogFiltersOut(QFileInfo(path)); });
  return paths;
}
}  // namespace UIStuff
