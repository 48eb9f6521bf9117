#include "app/App.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
  App app(argc, argv);
  QMainWindow window;
  window.setWindowTitle("Relavo");
  window.resize(1000, 700);
  window.show();
  return app.exec();
}
