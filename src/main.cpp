#include "app/App.h"
#include "foundation/FileTypes.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
  // The file-type table exists before the application object, whose start-up may already use it.
  FileTypes::Initialize();
  App app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Relavo");
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
