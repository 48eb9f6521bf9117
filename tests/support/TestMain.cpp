// The main of every test program: a Qt application object (widgets under the offscreen
// platform for the GUI programs, the program's own application object for the application's
// tests) and GoogleTest.
#include <gtest/gtest.h>

#if defined(RELAVO_TEST_APP)
#include "app/App.h"

#include <QFont>
using TestApplication = App;
#elif defined(RELAVO_TEST_GUI)
#include <QApplication>
#include <QFont>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  TestApplication app(argc, argv);
#if defined(RELAVO_TEST_APP) || defined(RELAVO_TEST_GUI)
  // One font on every machine, so that sizes and pictures compare (Debian's default "Sans Serif
  // 9" where nothing else is configured).
  QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
#endif
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  // What was handed to deleteLater() after the last event loop ran (a closed connection's
  // notification watch) goes now, so that the leak check at exit reports only real leaks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return status;
}
