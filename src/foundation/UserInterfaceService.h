#pragma once

#include "foundation/InstalledService.h"
#include "foundation/cRequestResult.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <memory>

class QWidget;

// What core code asks of the user: messages, questions, one line of text, files, progress and
// the state of the modifier keys. The GUI installs the widget implementation at start-up; tests
// install a scripted one. Core code never touches a widget, it only passes a parent window
// through. Every call except keyboardModifiers runs on the main thread.
class UserInterfaceService : public InstalledService<UserInterfaceService>
{
public:
  struct Message
  {
    QString message;
    QString title;
    QString buttonCaption;
    // Beneath the message, smaller: why it happened, when that is known.
    QString explanation;
  };

  // A question with an action button (yes), an alternate button (no) and, when asked for, a
  // cancel button "Abbrechen".
  struct Confirmation
  {
    QString message;
    QString explanation;
    bool showCancelButton = false;
    QString actionCaption;
    QString alternateCaption;
    QWidget* parent = nullptr;
    // The action destroys something: Return answers with the alternate button, which keeps.
    bool destroys = false;
  };
  enum class ConfirmAnswer { Action, Alternate, Cancel };

  // A request for one line of text with "Ok", "Abbrechen" and an optional additional button.
  struct TextRequest
  {
    QString message;
    QString label;
    QString defaultText;
    QWidget* parent = nullptr;
    QString additionalCaption;
    bool password = false;
  };

  // A message attached to a window that closes itself after seconds (never when 0).
  struct WindowMessage
  {
    QString message;
    QWidget* parent = nullptr;
    int seconds = 0;
  };

  enum class FileMode { Open, Save, Folder };
  struct FileRequest
  {
    FileMode mode = FileMode::Open;
    QString title;
    QString prompt;  // shown above the files when not empty: what the user is asked for
    QString acceptCaption;
    QString directory;
    QString suggestedName;
    QStringList nameFilters;  // "vCard (*.vcf *.vcard)"; matched without regard to letter case
    QString note;             // shown beside the files when not empty: what the file is to hold
    QWidget* parent = nullptr;
  };

  struct ProgressRequest
  {
    QString title;
    QString text;
    int maximum = 0;  // 0: no known end, a busy indicator
    bool cancellable = false;
    QWidget* parent = nullptr;
  };

  // A running progress display; it closes when the handle is destroyed.
  class Progress
  {
  public:
    virtual ~Progress() = default;
    virtual void setText(const QString& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual bool wasCancelled() const = 0;
  };

  virtual ~UserInterfaceService() = default;

  virtual void showMessage(const Message& message) = 0;
  virtual ConfirmAnswer confirm(const Confirmation& question) = 0;
  virtual cRequestResult request(const TextRequest& request) = 0;
  virtual void showWindowMessage(const WindowMessage& message) = 0;
  // The chosen path, or an empty text when the user cancelled.
  virtual QString chooseFile(const FileRequest& request) = 0;
  // Several existing files at once; none when the user cancelled. By default one, as chooseFile.
  virtual QStringList chooseFiles(const FileRequest& request)
  {
    const QString path = chooseFile(request);
    return path.isEmpty() ? QStringList() : QStringList{path};
  }
  virtual std::unique_ptr<Progress> beginProgress(const ProgressRequest& request) = 0;
  // The modifier keys held down at the moment of the call.
  virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;

  // Answers while nothing is installed (current()): messages go to the system log, questions
  // are cancelled, nothing is chosen.
  static std::shared_ptr<UserInterfaceService> fallback();
};

using ScopedUserInterfaceService = UserInterfaceService::Scoped;
