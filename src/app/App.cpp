#include "app/App.h"

App::App(int& argc, char** argv)
  : QApplication(argc, argv)
{
  setApplicationName("Relavo");
  setOrganizationName("Relavo");
  setApplicationVersion(RELAVO_VERSION);
}

App* App::instance()
{
  return qobject_cast<App*>(QCoreApplication::instance());
}
