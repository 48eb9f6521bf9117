// The baselines of the start-up benchmark: a bare main window of Qt Widgets, built with the same
// compiler and flags as the program, ended at its first paint by the same probe. With
// "--with-text" it shows one line of text, so that it loads the font configuration as every
// window with text must.
#include "platform/gui/FirstPaintProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  FirstPaintProbe::InstallIfAsked(app);
  QMainWindow window;
  window.resize(774, 199);
  if (QCoreApplication::arguments().contains(QStringLiteral("--with-text")))
    window.setCentralWidget(new QLabel(QStringLiteral("Anmelden"), &window));
  window.show();
  return app.exec();
}
