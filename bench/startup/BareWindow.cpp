// The baseline of the start-up benchmark: a bare main window of Qt Widgets, built with the same
// compiler and flags as the program, ended at its first paint by the same probe.
#include "platform/gui/FirstPaintProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  FirstPaintProbe::InstallIfAsked(app);
  QMainWindow window;
  window.resize(774, 199);
  window.show();
  return app.exec();
}
