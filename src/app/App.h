#pragma once

#include <QApplication>

// The application object, reachable from everywhere through App::instance().
class App : public QApplication
{
  Q_OBJECT

public:
  App(int& argc, char** argv);
  ~App() override;

  static App* instance();
};
