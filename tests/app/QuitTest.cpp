// Quitting: the quit command closes the windows from the front and stops at one that stays open;
// another client's login with the same account ends the program after its message.
#include "AppTestSupport.h"
#include "PlainQuery.h"

#include "db/cPGDatabase.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// A window that says whether it lets itself be closed and notes when it was asked.
class Window : public QWidget
{
public:
  Window(const QString& title, bool refuses, QStringList& asked) : mRefuses(refuses), mAsked(asked)
  {
    setWindowTitle(title);
  }

protected:
  void closeEvent(QCloseEvent* event) override
  {
    mAsked << windowTitle() + (ApplicationState::AppTriesToQuit() ? " while quitting" : "");
    if (mRefuses)
      event->ignore();
  }

private:
  bool mRefuses;
  QStringList& mAsked;
};

class Quit : public AppTest
{
protected:
  Window& open(const QString& title, bool refuses = false)
  {
    windows.push_back(std::make_unique<Window>(title, refuses, asked));
    windows.back()->show();
    return *windows.back();
  }

  // Ends the event loop with a failure if the program has not ended by itself meanwhile; the
  // guard goes with the test.
  static std::unique_ptr<QTimer> endAfter(int milliseconds)
  {
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
      ADD_FAILURE() << "the program did not end";
      QCoreApplication::exit(1);
    });
    timer->start(milliseconds);
    return timer;
  }

  std::vector<std::unique_ptr<Window>> windows;
  QStringList asked;
};

TEST_F(Quit, AWindowThatStaysOpenStopsTheQuitThereAndTheWindowsBehindItAreNotAsked)
{
  Window& back = open("hinten");
  Window& middle = open("mitte", true);
  Window& front = open("vorne");

  EXPECT_TRUE(app().TryToQuit());

  EXPECT_EQ(asked, (QStringList{"vorne while quitting", "mitte while quitting"}));
  EXPECT_FALSE(front.isVisible());
  EXPECT_TRUE(middle.isVisible());
  EXPECT_TRUE(back.isVisible());
  EXPECT_FALSE(ApplicationState::AppTriesToQuit());
}

TEST_F(Quit, WhenEveryWindowClosesTheEventLoopEnds)
{
  open("hinten");
  open("vorne");
  bool stopped = true;
  QTimer::singleShot(0, &app(), [&] { stopped = app().TryToQuit(); });
  const auto guard = endAfter(10000);

  EXPECT_EQ(app().exec(), 0);

  EXPECT_FALSE(stopped);
  EXPECT_EQ(asked, (QStringList{"vorne while quitting", "hinten while quitting"}));
}

TEST_F(Quit, AnotherLoginWithTheSameAccountEndsTheProgramAfterTheMessage)
{
  const QString password = QStringLiteral("geheim-123");
  const QString role = TestDatabase::instance().createLoginRole("zweimal", password, {"relavo_users"});
  TestDatabase::instance().pointDBModule(role, password);
  DB::DB_InitUserConnection();
  const int pid = DB::getUserConnection(false, false)->BackendID();
  ASSERT_NE(pid, 0);

  // The other client takes over the login and tells this session to end, as its login does.
  const PgConnPtr other = TestDatabase::instance().connectAs(role, password);
  queryOn(other.get(), QStringLiteral("select f_session_register(gen_random_uuid())"));
  queryOn(other.get(), QStringLiteral("select f_session_supersede_others()"));
  queryOn(other.get(), QStringLiteral("NOTIFY disconnectchannel, '%1'").arg(pid));
  const auto guard = endAfter(20000);
  QElapsedTimer clock;
  clock.start();

  EXPECT_EQ(app().exec(), 0);

  const auto messages = ui->windowMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(
    messages[0].message.startsWith("Es hat sich ein anderer Benutzer mit Ihrem Benutzerzugang eingeloggt, "
                                   "bitte klären Sie das ggf. mit dem anderen Benutzer falls Sie es nicht "
                                   "selbst waren. Relavo wird nun beendet."));
  EXPECT_EQ(messages[0].seconds, 3);
  EXPECT_EQ(messages[0].parent, nullptr);
  // After the message the program waits a little longer before it ends.
  EXPECT_GE(clock.elapsed(), 3500);
  EXPECT_EQ(plainValue(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)), "0");
}

}  // namespace
