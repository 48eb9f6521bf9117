#include "platform/gui/GuiUserInterfaceService.h"

#include "platform/gui/ModalDialog.h"
#include "platform/gui/winMessageWindow.h"
#include "platform/gui/winRequest.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

namespace {
class DialogProgress : public UserInterfaceService::Progress
{
public:
  explicit DialogProgress(const UserInterfaceService::ProgressRequest& request)
    : mDialog(new QProgressDialog(request.text, QString(), 0, request.maximum, ModalDialog::windowOf(request.parent)))
  {
    mDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    mDialog->setWindowTitle(request.title);
    if (request.cancellable)
      mDialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setMinimumDuration(0);
    ModalDialog::attach(*mDialog, request.parent);
    mDialog->setValue(0);
    mDialog->show();
  }
  ~DialogProgress() override
  {
    if (mDialog)
      delete mDialog.data();
  }
  void setText(const QString& text) override
  {
    if (mDialog)
      mDialog->setLabelText(text);
  }
  void setMaximum(int maximum) override
  {
    if (mDialog)
      mDialog->setMaximum(maximum);
  }
  void setValue(int value) override
  {
    if (mDialog)
      mDialog->setValue(value);
  }
  bool wasCancelled() const override { return !mDialog || mDialog->wasCanceled(); }

private:
  QPointer<QProgressDialog> mDialog;
};
}  // namespace

void GuiUserInterfaceService::showMessage(const Message& message)
{
  QMessageBox box;
  box.setWindowTitle(message.title);
  box.setText(message.message);
  box.setTextFormat(Qt::PlainText);
  QPushButton* button = box.addButton(message.buttonCaption, QMessageBox::AcceptRole);
  box.setDefaultButton(button);
  box.setEscapeButton(button);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

UserInterfaceService::ConfirmAnswer GuiUserInterfaceService::confirm(const Confirmation& question)
{
  QMessageBox box(ModalDialog::windowOf(question.parent));
  box.setIcon(QMessageBox::Question);
  box.setTextFormat(Qt::PlainText);
  box.setText(question.message);
  box.setInformativeText(question.explanation);
  QPushButton* action = box.addButton(question.actionCaption, QMessageBox::AcceptRole);
  // An empty caption asks for no such button.
  QPushButton* alternate =
    question.alternateCaption.isEmpty()
      ? nullptr
      : box.addButton(QStringLiteral("&") + question.alternateCaption, QMessageBox::DestructiveRole);
  QPushButton* cancel = nullptr;
  if (question.showCancelButton)
    cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
  box.setDefaultButton(action);
  // Escape means cancel when there is a cancel button, otherwise "no".
  if (cancel || alternate)
    box.setEscapeButton(cancel ? cancel : alternate);
  ModalDialog::attach(box, question.parent);
  box.exec();

  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == action)
    return ConfirmAnswer::Action;
  if (cancel && clicked == cancel)
    return ConfirmAnswer::Cancel;
  return ConfirmAnswer::Alternate;
}

cRequestResult GuiUserInterfaceService::request(const TextRequest& request)
{
  winRequest window(ModalDialog::windowOf(request.parent));
  window.setPasswordMode(request.password);
  return window.Init(request.message, request.label, request.defaultText, ModalDialog::windowOf(request.parent),
                     request.additionalCaption);
}

void GuiUserInterfaceService::showWindowMessage(const WindowMessage& message)
{
  winMessageWindow window(ModalDialog::windowOf(message.parent));
  window.Init(message.message, ModalDialog::windowOf(message.parent), message.seconds);
}

QString GuiUserInterfaceService::chooseFile(const FileRequest& request)
{
  QFileDialog dialog(ModalDialog::windowOf(request.parent), request.title, request.directory);
  // Our own dialog, so that the name filters match without regard to letter case everywhere.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  switch (request.mode) {
  case FileMode::Open:
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    break;
  case FileMode::Save:
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    break;
  case FileMode::Folder:
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    break;
  }
  if (!request.nameFilters.isEmpty())
    dialog.setNameFilters(request.nameFilters);
  if (!request.acceptCaption.isEmpty())
    dialog.setLabelText(QFileDialog::Accept, request.acceptCaption);
  if (!request.suggestedName.isEmpty())
    dialog.selectFile(request.suggestedName);
  ModalDialog::attach(dialog, request.parent);
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles().value(0);
}

std::unique_ptr<UserInterfaceService::Progress> GuiUserInterfaceService::beginProgress(const ProgressRequest& request)
{
  return std::make_unique<DialogProgress>(request);
}

Qt::KeyboardModifiers GuiUserInterfaceService::keyboardModifiers() const
{
  // Asking the window system is for the main thread; elsewhere the last state seen will do.
  if (QThread::currentThread() == qApp->thread())
    return QGuiApplication::queryKeyboardModifiers();
  return QGuiApplication::keyboardModifiers();
}
