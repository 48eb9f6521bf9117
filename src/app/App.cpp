#include "app/App.h"

#include "platform/gui/GuiUserInterfaceService.h"

App::App(int& argc, char** argv)
  : QApplication(argc, argv)
{
  setApplicationName("Relavo");
  setOrganizationName("Relavo");
  setApplicationVersion(RELAVO_VERSION);
  // From here on core code asks the user through real dialogs.
  UserInterfaceService::install(std::make_shared<GuiUserInterfaceService>());
}

App::~App()
{
  // No dialog may be shown once the application object is gone.
  UserInterfaceService::install(nullptr);
}

App* App::instance()
{
  return qobject_cast<App*>(QCoreApplication::instance());
}
