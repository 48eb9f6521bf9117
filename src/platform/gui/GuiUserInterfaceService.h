#pragma once

#include "foundation/UserInterfaceService.h"

// The user-interface service in real Qt dialogs. A question with a parent window is modal to that
// window; without one it is application-modal.
class GuiUserInterfaceService : public UserInterfaceService
{
public:
  void showMessage(const Message& message) override;
  ConfirmAnswer confirm(const Confirmation& question) override;
  cRequestResult request(const TextRequest& request) override;
  void showWindowMessage(const WindowMessage& message) override;
  QString chooseFile(const FileRequest& request) override;
  QStringList chooseFiles(const FileRequest& request) override;
  std::unique_ptr<Progress> beginProgress(const ProgressRequest& request) override;
  Qt::KeyboardModifiers keyboardModifiers() const override;
};
