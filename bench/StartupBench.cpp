// The start of the program, from the process start until its login dialog paints, beside a bare
// Qt main window built with the same compiler (the baseline), the two started in alternation.
// Both run with a home and configuration folders of their own (empty: the first start of a user)
// and end themselves at their first paint (platform/gui/FirstPaintProbe.h), reporting how many
// shared objects were loaded by then. With DISPLAY set they show on it (xcb); otherwise on Qt's
// offscreen platform. Aim: the program within 1.5x of the bare window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 21;

struct Start
{
  double milliseconds = 0;
  int sharedObjects = 0;
};

// One start; none (0 ms) when the program did not paint.
Start startOnce(const QString& program, const QProcessEnvironment& environment)
{
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer clock;
  clock.start();
  process.start(program, {});
  QByteArray output;
  while (!output.contains('\n') && process.waitForReadyRead(30000))
    output += process.readAllStandardOutput();
  Start start;
  if (output.startsWith("painted ")) {
    start.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    start.sharedObjects = output.mid(8).trimmed().toInt();
  }
  process.waitForFinished(30000);
  return start;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const QDir here(QCoreApplication::applicationDirPath());
  const QString program = here.absoluteFilePath(QStringLiteral("../relavo"));
  const QString bare = here.absoluteFilePath(QStringLiteral("BareWindow"));
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("RELAVO_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
  environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("etc")));
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY");
  if (!display)
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  // A first start of each warms the file cache; it is not counted.
  const Start warmProgram = startOnce(program, environment), warmBare = startOnce(bare, environment);
  if (warmProgram.milliseconds <= 0 || warmBare.milliseconds <= 0) {
    std::fprintf(stderr, "StartupBench: %s did not paint\n",
                 qPrintable(warmProgram.milliseconds <= 0 ? program : bare));
    return 1;
  }
  std::vector<double> programTimes, bareTimes;
  for (int round = 0; round < kRounds; ++round) {
    bareTimes.push_back(startOnce(bare, environment).milliseconds);
    programTimes.push_back(startOnce(program, environment).milliseconds);
  }
  const double p = median(programTimes), b = median(bareTimes);
  std::printf("start to first paint, median of %d alternating starts (%s)\n", kRounds,
              display ? "xcb on DISPLAY" : "offscreen platform");
  std::printf("  %-30s %7.1f ms, %3d shared objects (baseline)\n", "bare QMainWindow", b, warmBare.sharedObjects);
  std::printf("  %-30s %7.1f ms, %3d shared objects; ratio %.2f (aim: <= 1.50)\n", "relavo to its login dialog", p,
              warmProgram.sharedObjects, p / b);
  return 0;
}
