// The start of the program, from the process start until its login dialog paints, beside a bare
// Qt main window built with the same compiler (the baseline), started in alternation. A second
// bare window shows one line of text: the font configuration that any window with text reads
// (fontconfig's files, the font list) is a good part of the difference, and that line tells how
// much.
// Both run with a home and configuration folders of their own (empty: the first start of a user)
// and end themselves at their first paint (platform/gui/FirstPaintProbe.h), reporting how many
// shared objects were loaded by then. With DISPLAY set they show on it (xcb), and the offscreen
// platform's figures follow; without it only those. Aim: the program within 1.5x of the bare window
// with its line of text, on the X server as a user starts it. Beside the wall time, which
// a busy machine stretches, each start's CPU time and page faults (taken from the ended child)
// tell the work itself.
// Last, scripts/run's warm start (a local demonstration server that a first run made) to the same
// first paint of the login dialog, beside the program's own start with the same settings: what the
// script adds is its look at the packages and the build, and the look at (or start of) the local
// server and the tracking service. Aim: it adds at most 1.5 s.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 21;

struct Start
{
  double milliseconds = 0;
  int sharedObjects = 0;
  double cpuMilliseconds = 0;
  long pageFaults = 0;
};

// What the ended children have used together: CPU time (ms) and minor page faults.
std::pair<double, long> childrenUsage()
{
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
  return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt};
}

// One start; none (0 ms) when the program did not paint.
Start startOnce(const QString& program, const QProcessEnvironment& environment, const QStringList& arguments = {})
{
  const auto [cpuBefore, faultsBefore] = childrenUsage();
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::SeparateChannels);
  QElapsedTimer clock;
  clock.start();
  process.start(program, arguments);
  // A script's own lines may come first (scripts/run); the probe's line ends the start.
  QByteArray output;
  qsizetype painted = -1;
  while ((painted = output.indexOf("painted ")) < 0 && process.waitForReadyRead(120000))
    output += process.readAllStandardOutput();
  Start start;
  if (painted >= 0) {
    start.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    while (output.indexOf('\n', painted) < 0 && process.waitForReadyRead(5000))
      output += process.readAllStandardOutput();
    start.sharedObjects = output.mid(painted + 8, output.indexOf('\n', painted) - painted - 8).trimmed().toInt();
  }
  process.waitForFinished(30000);
  const auto [cpuAfter, faultsAfter] = childrenUsage();
  start.cpuMilliseconds = cpuAfter - cpuBefore;
  start.pageFaults = faultsAfter - faultsBefore;
  return start;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The figures of one platform; false when a start did not paint.
bool measure(const QString& program, const QString& bare, QProcessEnvironment environment, bool onDisplay)
{
  if (!onDisplay)
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  else
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // A first start of each warms the file cache; it is not counted.
  const Start warmProgram = startOnce(program, environment), warmBare = startOnce(bare, environment);
  if (warmProgram.milliseconds <= 0 || warmBare.milliseconds <= 0) {
    std::fprintf(stderr, "StartupBench: %s did not paint\n",
                 qPrintable(warmProgram.milliseconds <= 0 ? program : bare));
    return false;
  }
  const QStringList withText{QStringLiteral("--with-text")};
  std::vector<double> programTimes, bareTimes, programCpu, bareCpu, programFaults, bareFaults, textTimes, textCpu;
  for (int round = 0; round < kRounds; ++round) {
    const Start b = startOnce(bare, environment), p = startOnce(program, environment);
    const Start t = startOnce(bare, environment, withText);
    textTimes.push_back(t.milliseconds);
    textCpu.push_back(t.cpuMilliseconds);
    bareTimes.push_back(b.milliseconds);
    bareCpu.push_back(b.cpuMilliseconds);
    bareFaults.push_back(double(b.pageFaults));
    programTimes.push_back(p.milliseconds);
    programCpu.push_back(p.cpuMilliseconds);
    programFaults.push_back(double(p.pageFaults));
  }
  const double p = median(programTimes), b = median(bareTimes), t = median(textTimes);
  std::printf("start to first paint, median of %d alternating starts (%s)\n", kRounds,
              onDisplay ? "xcb on DISPLAY" : "offscreen platform");
  std::printf("  %-30s %7.1f ms, %3d shared objects; CPU %6.1f ms, %5.0f page faults\n", "bare QMainWindow", b,
              warmBare.sharedObjects, median(bareCpu), median(bareFaults));
  std::printf("  %-30s %7.1f ms (%.2f of the bare window); CPU %6.1f ms (baseline)\n", "bare QMainWindow with text", t,
              t / b, median(textCpu));
  std::printf("  %-30s %7.1f ms, %3d shared objects; CPU %6.1f ms, %5.0f page faults\n", "relavo to its login dialog",
              p, warmProgram.sharedObjects, median(programCpu), median(programFaults));
  std::printf("  ratio %.2f to the window with text (aim: <= 1.50), %.2f to the bare one; CPU %.2f, page faults %.2f\n",
              p / t, p / b, median(programCpu) / median(textCpu), median(programFaults) / median(bareFaults));
  return true;
}

// scripts/run's warm start beside the program's own; false when a start did not paint.
bool measureWarmRun(const QString& program, QProcessEnvironment environment, const QTemporaryDir& home)
{
  constexpr int kRunRounds = 5;
  const QString source = QStringLiteral(RELAVO_SOURCE_DIR);
  const QString run = source + QStringLiteral("/scripts/run");
  const QString data = home.filePath(QStringLiteral("run"));
  QDir().mkpath(data);
  // As root the server runs as the postgres user, who must reach its folder.
  QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                       QFileDevice::ExeOther);
  QFile::setPermissions(data, QFile::permissions(home.path()));
  environment.insert(QStringLiteral("RELAVO_RUN_DATA_DIR"), data + QStringLiteral("/pg"));
  environment.insert(QStringLiteral("RELAVO_BUILD_DIR"), QFileInfo(program).absolutePath());
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const auto stopServers = [&] {
    QProcess::execute(source + QStringLiteral("/scripts/tracking-service"),
                      {QStringLiteral("stop"), data + QStringLiteral("/tracking")});
    QProcess::execute(source + QStringLiteral("/scripts/pg-cluster"),
                      {QStringLiteral("stop"), data + QStringLiteral("/pg")});
  };
  // The first run makes the database and warms everything; not counted.
  const Start first = startOnce(run, environment);
  if (first.milliseconds <= 0) {
    std::fprintf(stderr, "StartupBench: scripts/run did not paint\n");
    stopServers();
    return false;
  }
  std::vector<double> runTimes, programTimes;
  for (int round = 0; round < kRunRounds; ++round) {
    runTimes.push_back(startOnce(run, environment).milliseconds);
    programTimes.push_back(startOnce(program, environment).milliseconds);
  }
  stopServers();
  if (*std::min_element(runTimes.begin(), runTimes.end()) <= 0 ||
      *std::min_element(programTimes.begin(), programTimes.end()) <= 0) {
    std::fprintf(stderr, "StartupBench: a warm start did not paint\n");
    return false;
  }
  const double r = median(runTimes), p = median(programTimes);
  std::printf("warm start to the login dialog, median of %d alternating starts (offscreen platform)\n", kRunRounds);
  std::printf("  %-30s %7.1f ms (baseline)\n", "relavo alone", p);
  std::printf("  %-30s %7.1f ms (%.2f of the program alone)\n", "scripts/run", r, r / p);
  std::printf("  scripts/run adds %.0f ms (aim: <= 1500 ms)\n", r - p);
  return true;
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
  if (!qEnvironmentVariableIsEmpty("DISPLAY") && !measure(program, bare, environment, true))
    return 1;
  if (!measure(program, bare, environment, false))
    return 1;
  return measureWarmRun(program, environment, home) ? 0 : 1;
}
