#pragma once

// Another client of a mailing: this test program started once more, as a process of its own with
// a connection of its own, logged in as another login. It opens the mailing, says it is ready,
// sends when told, taking every default, and prints what it did. A program that has tests with
// it holds TEST(SecondClient, SendsTheMailingWhenTold) { SecondClient::Run(); }.
#include "SendingTestSupport.h"

#include "foundation/DesktopLauncher.h"
#include "mail/DesktopMailClientScripts.h"
#include "mail/MailClientScripts.h"
#include "platform/RecordingDesktopLauncher.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>

// A desktop that records the drafts it is asked to open and runs whileOpening (with the draft's
// path and its number, from 1) before it answers, as a mail program takes its time.
class ScriptedDesktop : public RecordingDesktopLauncher
{
public:
  bool openDocument(const QString& path) override
  {
    RecordingDesktopLauncher::openDocument(path);
    ++opened;
    if (whileOpening)
      whileOpening(path, opened);
    return answer;
  }
  QStringList drafts() const
  {
    QStringList paths;
    for (const auto& [action, path] : calls)
      if (action == Action::Open)
        paths << path;
    return paths;
  }
  int opened = 0;
  std::function<void(const QString&, int)> whileOpening;
};

class SecondClient
{
public:
  // As the second client, when the test program runs as one: logs in as the login it is given,
  // opens the mailing, prints READY, sends on a line of its standard input and prints RESULT.
  // The job may say more: "road" "desktop" hands the drafts to a desktop that prints each draft's
  // path ("DRAFT <path>"), and "hold" n keeps the n-th draft in hand ("HOLD <path>") for good;
  // "hold_question" true prints "QUESTION" when the send is interrupted and never answers.
  static void Run();

  // Starts the second client of the login for the mailing; true once it is ready to send.
  bool start(qint64 sending, const ProgramUser& user, const QJsonObject& more = {})
  {
    const TestDatabase& db = TestDatabase::instance();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QJsonObject job{{"host", db.host()}, {"port", db.port()},         {"database", db.databaseName()},
                    {"role", user.role}, {"password", user.password}, {"sending", sending}};
    for (auto it = more.begin(); it != more.end(); ++it)
      job.insert(it.key(), it.value());
    environment.insert(kJob, QString::fromUtf8(QJsonDocument(job).toJson(QJsonDocument::Compact)));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SecondClient.*")});
    return process.waitForStarted() && said("READY");
  }
  // Waits until it has printed a line beginning so; what it printed is in output.
  bool said(const QByteArray& start, int milliseconds = 60000)
  {
    return ProcessEventsUntil(
      [&] {
        output += process.readAllStandardOutput();
        return output.contains("\n" + start) || output.startsWith(start);
      },
      milliseconds);
  }
  void go() { process.write("go\n"); }
  // What it printed after "RESULT ".
  QJsonObject result() const
  {
    QByteArray line = output.mid(output.indexOf("RESULT ") + 7);
    line.truncate(line.indexOf('\n'));
    return QJsonDocument::fromJson(line).object();
  }
  // What it printed and wrote as errors, for a failure's message.
  std::string said() { return (output + process.readAllStandardError()).toStdString(); }

  static bool isRunningAsOne() { return qEnvironmentVariableIsSet(kJob); }

  // The other client's login: another user with every right, as another press officer is.
  static const ProgramUser& login()
  {
    static const ProgramUser user =
      makeProgramUser(QStringLiteral("berta"), cPermissionValues::All(), 0, QStringLiteral("Berta"));
    return user;
  }
  // A body without local pictures, so that another client can send it too.
  static inline const QString kBody =
    QStringLiteral("<p>Guten Tag <Vorname>,</p><p>wir laden Sie nach Köln ein – Eintritt 5 €.</p>");

  QProcess process;
  QByteArray output;

private:
  static constexpr const char* kJob = "RELAVO_TEST_SECOND_CLIENT";
};

inline void SecondClient::Run()
{
  using Answer = UserInterfaceService::ConfirmAnswer;
  const QByteArray given = qgetenv(kJob);
  if (given.isEmpty())
    GTEST_SKIP() << "only as the second client of a test that starts one";
  const QJsonObject job = QJsonDocument::fromJson(given).object();
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  DB::reset();
  DB::setHost(job.value("host").toString());
  DB::setPort(job.value("port").toInt());
  DB::setDatabaseName(job.value("database").toString());
  DB::setUserName(job.value("role").toString());
  DB::setPassword(job.value("password").toString());
  ASSERT_NE(DB::getUserConnection(true, true), nullptr);
  IF_CurrentUser::install(std::make_shared<cCurUser>(job.value("role").toString()));
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Beispiel Kunde"); });
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
  const bool holdQuestion = job.value("hold_question").toBool();
  for (int i = 0; i < 5; ++i)
    ui->answerConfirmWhenAsked([holdQuestion](const UserInterfaceService::Confirmation& question) {
      if (holdQuestion && question.message.startsWith(QStringLiteral("Der Versand ist unterbrochen."))) {
        std::fputs("QUESTION\n", stdout);
        std::fflush(stdout);
        char never[16];
        (void)std::fgets(never, sizeof never, stdin);
      }
      return question.destroys ? Answer::Alternate : Answer::Action;
    });
  cEmailSendThread::setStalledSeconds(5);
  winDetail::setFadeSeconds(0);
  // Through the desktop's mail program: each draft's path printed, the one to hold kept in hand
  // until the test kills this program.
  const bool desktop = job.value("road").toString() == "desktop";
  const auto printing = std::make_shared<ScriptedDesktop>();
  printing->whileOpening = [hold = job.value("hold").toInt()](const QString& path, int number) {
    std::fputs(((number == hold ? "HOLD " : "DRAFT ") + path.toUtf8() + '\n').constData(), stdout);
    std::fflush(stdout);
    char never[16];
    if (number == hold)
      (void)std::fgets(never, sizeof never, stdin);
  };
  ScopedDesktopLauncher desktopInstalled{desktop ? std::shared_ptr<DesktopLauncher>(printing)
                                                 : DesktopLauncher::current()};
  MailClientScripts::Scoped scriptsInstalled{
    desktop ? std::shared_ptr<MailClientScripts>(std::make_shared<DesktopMailClientScripts>())
            : MailClientScripts::current()};
  winEmailTemplate::setMailClientReportSeconds(0);
  auto* window = winDetail::Make<winEmailTemplate>();
  window->InitModelData(cEMailSending::NewInstance(cID(job.value("sending").toInteger(), false)));
  window->show();
  if (desktop)
    SendingTestSupport::viaDesktop(window);
  QCoreApplication::processEvents();
  std::fputs("READY\n", stdout);
  std::fflush(stdout);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, stdin), nullptr);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  QJsonObject result;
  if (desktop) {
    result = {{"mailed", printing->opened},
              {"outcome", ui->messages().empty() ? window->MailClientReport() : ui->messages().back().message}};
  } else {
    ASSERT_NE(window->EmailSendThread(), nullptr) << ui->transcript().join('\n').toStdString();
    ASSERT_TRUE(ProcessEventsUntil([&] { return window->EmailSendThread()->IsDone(); }, 60000));
    result = {{"mailed", window->EmailSendThread()->SuccessCount()},
              {"outcome", ui->windowMessages().empty() ? QString() : ui->windowMessages().back().message}};
  }
  std::fputs(("RESULT " + QJsonDocument(result).toJson(QJsonDocument::Compact) + "\n").constData(), stdout);
  std::fflush(stdout);
  window->SetClean();
  window->close();
  IF_CurrentUser::install(nullptr);
  DB::reset();
}
