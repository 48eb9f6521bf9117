#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <link.h>
#include <cstdio>
#include <cstdlib>

// For measuring the start (bench/StartupBench): with RELAVO_EXIT_AT_FIRST_PAINT set, the first
// window about to paint ends the program at once, after printing "painted" and the number of
// shared objects then loaded. Without it nothing is installed. Header-only, so that the bare
// window the start is measured against uses the very same probe.
class FirstPaintProbe : public QObject
{
public:
  static void InstallIfAsked(QCoreApplication& app)
  {
    if (qEnvironmentVariableIsSet("RELAVO_EXIT_AT_FIRST_PAINT"))
      app.installEventFilter(new FirstPaintProbe(&app));
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
      int objects = 0;
      dl_iterate_phdr([](dl_phdr_info*, size_t, void* count) { return ++*static_cast<int*>(count), 0; }, &objects);
      std::printf("painted %d\n", objects);
      std::fflush(stdout);
      std::_Exit(0);
    }
    return false;
  }

private:
  using QObject::QObject;
};
