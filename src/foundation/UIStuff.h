#pragma once

#include "foundation/cRequestResult.h"

#include <QString>
#include <QStringList>

class QFileInfo;
class QWidget;

// The standard dialogs of the program. They ask the installed user-interface service, so core
// code shows them without touching a widget. All but gMessage run on the main thread.
namespace UIStuff {
// A message with one button, and beneath it the explanation when there is one. On a worker
// thread the texts go to the system log and nothing is shown.
void gMessage(const QString& message, const QString& title = QString(),
              const QString& buttonCaption = QStringLiteral("Ok"), const QString& explanation = QString());

// A notice for developers, shown only while Shift is held down.
void gBugAlert(const QString& methodName, const QString& detail);

// Asks a question: true for the action button, false for the alternate button. The cancel
// button (shown when asked for) raises cUserCancelledException, so the caller gets no answer.
bool gConfirm(const QString& message, const QString& explanation, bool showCancelButton, const QString& actionCaption,
              const QString& alternateCaption, QWidget* parent = nullptr);

// gConfirm for a question whose action destroys: the alternate button, which keeps, is the
// default, so Return never deletes.
bool gConfirmDestruction(const QString& message, const QString& explanation, bool showCancelButton,
                         const QString& actionCaption, const QString& alternateCaption, QWidget* parent = nullptr);

// A hook for diagnostics; does nothing.
void gDebugAlert(const QString& text);

// Asks for one line of text. Cancelling never raises: the result says how the dialog closed.
cRequestResult gRequest(const QString& message, const QString& label, const QString& defaultText,
                        QWidget* parent = nullptr, const QString& additionalCaption = QString(), bool password = false);

// A message attached to the parent window; it closes itself after seconds unless they are 0.
void gMessageWithinParentWindow(const QString& message, QWidget* parent, int seconds);

// The item filter of the vCard open dialog: true when the item is left out. Folders stay, so
// that the user can move through them; files must end in ".vcf" or ".vcard", in any case.
bool vCardOpenDialogFiltersOut(const QFileInfo& item);

// The open dialog that offers only vCard files, the prompt above them; an empty text when the user
// cancelled.
QString vCardOpenDialog(const QString& title, const QString& prompt, const QString& acceptCaption,
                        const QString& directory, QWidget* parent = nullptr);
// The same dialog for several files at once; none when the user cancelled.
QStringList vCardOpenFilesDialog(const QString& title, const QString& prompt, const QString& acceptCaption,
                                 const QString& directory, QWidget* parent = nullptr);
}  // namespace UIStuff
