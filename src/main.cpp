#include "app/App.h"
#include "foundation/FileTypes.h"
#include "settings/cCurUser.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
  // The file-type table exists before the application object, whose start-up may already use it.
  FileTypes::Initialize();
  App app(argc, argv);
  // Nothing opens before the login; a cancelled login ends the program.
  if (!app.LogIn())
    return 0;
  // Stands in for the main window until it exists.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Relavo – ") + App::CurUser()->Name());
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
