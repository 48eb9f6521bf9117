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
#if defined(RELAVO_TEST_APP) || defined(RELAVO_TEST_GUI)
#include "ModalDialogDriver.h"

#include <QTest>
#include <QWidget>
#endif

#include "foundation/InstallationSettings.h"

#include <QByteArray>

#if defined(__SANITIZE_ADDRESS__)
#define RELAVO_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RELAVO_LEAK_CHECK 1
#endif
#endif
#if defined(RELAVO_LEAK_CHECK)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <sys/wait.h>
#endif

#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace {

// The processes this one started and that still run (a test's service, the web engine's helpers)
// end with it: one left running would hold the test runner's output open, and CTest waits for that
// as for the program; a child's owner need not be there to stop it at the end (a singleton's
// destructor does not run when the program ends early).
void endChildProcesses()
{
  const std::string self = std::to_string(getpid());
  std::error_code ignored;
  for (auto it = std::filesystem::directory_iterator("/proc", ignored); it != std::filesystem::directory_iterator();
       it.increment(ignored)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream stat(it->path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "pid (comm) state ppid ...": the command may hold blanks and parentheses.
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos)
      continue;
    std::istringstream rest(line.substr(end + 1));
    std::string state;
    std::string parent;
    rest >> state >> parent;
    if (parent == self)
      ::kill(pid_t(std::stol(name)), SIGKILL);
  }
}

// Every test program gets a home, config, data and cache folder of its own, made before the
// application object (or anything else) reads one, and removed at the end: no test reads the
// user's settings or preferences, and none leaves a file among them. Tests that need a folder
// of their own still redirect further.
class OwnHome
{
public:
  OwnHome()
  {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/relavo-test-home.XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("relavo tests: no home folder of their own");
      std::exit(2);
    }
    mRoot = pattern;
    const std::pair<const char*, const char*> folders[] = {{"HOME", "home"},
                                                           {"XDG_CONFIG_HOME", "home/.config"},
                                                           {"XDG_DATA_HOME", "home/.local/share"},
                                                           {"XDG_CACHE_HOME", "home/.cache"},
                                                           // The machine's own installation settings stay out too.
                                                           {"XDG_CONFIG_DIRS", "etc-xdg"}};
    for (const auto& [variable, folder] : folders) {
      const std::filesystem::path path = mRoot / folder;
      std::filesystem::create_directories(path);
      setenv(variable, path.c_str(), 1);
    }
    // The installation of the tests: their database server (scripts/pg-cluster --fast) speaks no
    // SSL. Read as an organisation's system-wide file is, and again by every reset of the settings.
    std::filesystem::create_directories(mRoot / "etc-xdg/Relavo");
    std::ofstream(mRoot / "etc-xdg/Relavo/installation.conf") << "AllowDatabaseWithoutSsl = yes\n";
  }
  ~OwnHome()
  {
    std::error_code ignored;
    std::filesystem::remove_all(mRoot, ignored);
  }
  OwnHome(const OwnHome&) = delete;
  OwnHome& operator=(const OwnHome&) = delete;

private:
  std::filesystem::path mRoot;
};

#if defined(RELAVO_TEST_APP) || defined(RELAVO_TEST_GUI)
// A key click with Ctrl sent to a widget leaves Ctrl noted as held after its release; a later
// test's list would then add a chosen row to its selection instead of choosing it alone. Each
// test ends with no modifier held.
class NoHeldModifiers : public ::testing::EmptyTestEventListener
{
  void OnTestEnd(const ::testing::TestInfo&) override
  {
    if (QGuiApplication::keyboardModifiers() == Qt::NoModifier)
      return;
    QWidget target;
    QTest::keyRelease(&target, Qt::Key_Control);
  }
};
#endif

// A test that hangs would only end at CTest's limit, with the output cut and nothing to say where
// it waited. Far beyond the longest test, the program prints what it was doing (a test, or its start
// or end around the tests) and every thread's stack, when gdb is there to read them, and ends with
// a failure.
class StallWatch : public ::testing::EmptyTestEventListener
{
public:
  StallWatch()
  {
    const char* limit = std::getenv("RELAVO_TEST_STALL_SECONDS");
    const int seconds = limit && *limit ? std::atoi(limit) : 300;
    if (seconds <= 0)
      return;
    // Never freed: the watch runs until the process ends, after GoogleTest has let go of this
    // listener.
    mState = new State;
    mState->limitSeconds = seconds;
    begin("the start of the program");
    std::thread([state = mState] { watch(*state); }).detach();
  }

private:
  using Clock = std::chrono::steady_clock;

  struct State
  {
    std::mutex mutex;
    std::string doing;
    Clock::time_point since;
    int limitSeconds = 0;
  };

  void begin(std::string doing)
  {
    if (!mState)
      return;
    std::lock_guard lock(mState->mutex);
    mState->doing = std::move(doing);
    mState->since = Clock::now();
  }

  void OnTestStart(const ::testing::TestInfo& test) override
  {
    begin(std::string(test.test_suite_name()) + '.' + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo& test) override
  {
    begin(std::string("what follows ") + test.test_suite_name() + '.' + test.name());
  }
  void OnTestProgramEnd(const ::testing::UnitTest&) override { begin("the end of the program, after its tests"); }

  static void watch(State& state)
  {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      std::string doing;
      long seconds = 0;
      {
        std::lock_guard lock(state.mutex);
        seconds = long(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - state.since).count());
        if (seconds < state.limitSeconds)
          continue;
        doing = state.doing;
      }
      std::fprintf(stderr, "relavo tests: %s has gone on for %ld s; the threads follow\n", doing.c_str(), seconds);
      std::fflush(stderr);
      const std::string stacks = "command -v gdb >/dev/null && gdb -batch -nx -p " + std::to_string(getpid()) +
                                 " -ex 'thread apply all bt' 1>&2 </dev/null";
      [[maybe_unused]] const int ignored = std::system(stacks.c_str());
      endChildProcesses();
      std::_Exit(3);
    }
  }

  State* mState = nullptr;
};

#if defined(RELAVO_LEAK_CHECK)
// LeakSanitizer stops every thread of the process to read their stacks. Its tracer now and then
// fails in a program that ran the web engine, and could as well never come back, with every thread
// stopped, the stall watch's too. So the check waits until the number of threads has stayed the
// same for a moment (threads still ending after the last test are not in its way), a process of
// its own ends a check that hangs, saying so, where CTest would wait for its limit, and a tracer
// that fails (or is ended) is told apart from leaks found.
int threadCount()
{
  std::error_code ignored;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

void awaitSettledThreads()
{
  int last = threadCount();
  int same = 0;
  for (int round = 0; round < 200 && same < 10; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int now = threadCount();
    same = now == last ? same + 1 : 0;
    last = now;
  }
}

int gTestStatus = 0;

// Called by the sanitizer as it ends the program. Within the recoverable check, which answers
// leaks instead of ending the program for them, that means its tracer failed: the stacks could
// not be read, and nothing is known of leaks. The tests' own outcome stands, and the log says why
// no leak was looked for.
void leakCheckFailed()
{
  std::fprintf(stderr, "relavo tests: the leak check could not read the threads' stacks; no leak was looked for\n");
  std::fflush(stderr);
  endChildProcesses();
  std::_Exit(gTestStatus);
}

// Answers the tests' status, or a failure for leaks found.
int checkLeaks(int status)
{
  gTestStatus = status;
  awaitSettledThreads();
  // The guard, a shell of its own: after 2 minutes it ends the sanitizer's tracer (a child of the
  // program under the program's name), which lets the check fail as a failed tracer does; a minute
  // after that it ends the program.
  const std::string program = std::to_string(getpid());
  const std::string script =
    "p=" + program +
    "; w() { i=0; while [ $i -lt $1 ]; do sleep 1; kill -0 $p 2>/dev/null || exit 0; i=$((i+1)); done; }"
    "; w 120; echo 'relavo tests: the leak check has gone on for 2 minutes; its tracer is ended' >&2"
    "; for c in $(pgrep -P $p); do [ \"$(cat /proc/$c/comm)\" = \"$(cat /proc/$p/comm)\" ] && kill -9 $c; done"
    "; w 60; echo 'relavo tests: the leak check has hung for 3 minutes and is ended' >&2; kill -9 $p";
  const pid_t guard = fork();
  if (guard == 0) {
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(0);
  }
  __sanitizer_set_death_callback(leakCheckFailed);
  const int leaks = __lsan_do_recoverable_leak_check();
  __sanitizer_set_death_callback(nullptr);
  if (guard > 0) {
    kill(guard, SIGKILL);
    waitpid(guard, nullptr, 0);
  }
  return leaks ? 1 : status;
}
#endif

}  // namespace

#if defined(RELAVO_LEAK_CHECK)
// The check runs once, in main (checkLeaks), not again at exit.
extern "C" const char* __lsan_default_options() { return "leak_check_at_exit=0"; }
#endif

int main(int argc, char** argv)
{
  const OwnHome home;
  // The plain offscreen platform's screen (800 x 600) is smaller than the windows the layout
  // tables draw, which would then fit themselves to it: the tests' screen is a desktop's, unless
  // a program brings screens of its own.
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" RELAVO_TEST_SCREEN);
  int status = 0;
  {
    TestApplication app(argc, argv);
    for (const QString& problem : InstallationSettings::load())
      std::fprintf(stderr, "relavo tests: %s\n", qPrintable(problem));
#if defined(RELAVO_TEST_APP) || defined(RELAVO_TEST_GUI)
    // One font on every machine, so that sizes and pictures compare (Debian's default "Sans Serif
    // 9" where nothing else is configured).
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
#endif
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new StallWatch);
#if defined(RELAVO_TEST_APP) || defined(RELAVO_TEST_GUI)
    ::testing::UnitTest::GetInstance()->listeners().Append(new NoHeldModifiers);
    ModalDialogDriver::watchUnansweredQuestions();
#endif
    status = RUN_ALL_TESTS();
    // What was handed to deleteLater() after the last event loop ran (a closed connection's
    // notification watch) goes now, so that the leak check reports only real leaks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#if defined(RELAVO_LEAK_CHECK)
    // The leak check runs now, while the libraries' threads still run, instead of at the end of
    // the process: LeakSanitizer's tracer could crash there stopping the web engine's threads as
    // they ended. A leak found makes the program fail; the check at exit is left out.
    status = checkLeaks(status);
#endif
  }
  endChildProcesses();
  return status;
}
