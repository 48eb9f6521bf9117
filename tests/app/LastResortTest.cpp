// The last resort for failures nothing else handled: what stays silent, what is shown, the error
// report with its log line and mail, and failures that reach it from a menu handler, through Qt's
// event dispatch and from a worker thread. The program goes on after each.
#include "AppTestSupport.h"
#include "TerminalOutput.h"

#include "app/LastResort.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "foundation/AppInfo.h"
#include "foundation/InstallationSettings.h"
#include "foundation/NilObjectException.h"
#include "foundation/cInputRefusedException.h"
#include "foundation/cUserPermissionViolationException.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuItem.h"
#include "ui/controls/ApplicationCursor.h"

#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <thread>

// Outside the unnamed namespace, so that the call stack of the report can name it.
[[noreturn]] void failDeepInside();
// The message and this function's name are both looked for in the report.
void failDeepInside() { throw NilObjectException(QStringLiteral("kein Datensatz")); }

namespace {

// A missing inline picture of a mail stops the sending after telling the user.
class InlineAttachmentNotFoundException : public RuntimeException
{
public:
  // The program's code cannot name a type from this unnamed namespace, so nothing there can catch
  // it as this class; what it can tell it by is the kind returned here.
  QString kind() const override { return QStringLiteral("InlineAttachmentNotFoundException"); }
};

// Failures are handed to the application's handler directly or by way of a menu, a click or a
// thread. The tests then read what the user was shown or asked from ui, the opened addresses from
// desktop and the written lines from log.
class LastResortTest : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    InstallationSettings::setValue(InstallationSettings::Key::SupportEmailAddress, "hilfe@example.org");
  }
  void TearDown() override
  {
    // Emptied again so that later tests do not find this test's address.
    InstallationSettings::setValue(InstallationSettings::Key::SupportEmailAddress, QString());
    AppTest::TearDown();
  }

  static bool handle(const auto& exception)
  {
    // The parameter is generic so that make_exception_ptr copies the object with its own type;
    // through a base class reference the derived part would be cut off. Nothing is thrown from a
    // known function here, so the test that looks at the call stack throws for itself.
    return app().Event_UnhandledException(std::make_exception_ptr(exception));
  }

  // The reports written to the system log.
  QStringList reports() const
  {
    QStringList found;
    for (const QString& line : log) {
      // Only full reports carry this mark. A refusal logged as "DatabaseRaisedException Die
      // Vorlage ..." does not, so it is not counted.
      if (line.contains(" message:"))
        found << line;
    }
    return found;
  }

  QStringList mails() const
  {
    QStringList urls;
    // The launcher records a call also when it answers with failure, so this counts attempts, not
    // mails that were opened.
    for (const auto& [action, url] : desktop->calls) {
      if (action == RecordingDesktopLauncher::Action::OpenUrl)
        urls << url;
    }
    return urls;
  }
};

TEST_F(LastResortTest, CancellationsAndRefusedRightsStaySilent)
{
  EXPECT_TRUE(handle(cUserCancelledException()));
  EXPECT_TRUE(handle(cUserPermissionViolationException()));
  EXPECT_TRUE(handle(InlineAttachmentNotFoundException()));
  EXPECT_EQ(ui->transcript(), QStringList());
  EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LastResortTest, ALostConnectionAFailedStatementAndARefusedValueShowTheirText)
{
  EXPECT_TRUE(
    handle(DatabaseConnectionNotAvailableException(nullptr, "server closed the connection", "db.example.org")));
  EXPECT_TRUE(handle(DatabaseException("FEHLER:  Relation »x« existiert nicht", "42P01")));
  EXPECT_TRUE(handle(cInputRefusedException("Die E-Mail-Adresse „a@@b“ ist ungültig.")));

  const auto messages = ui->messages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].message, "Die E-Mail-Adresse „a@@b“ ist ungültig.");
  // The fixed sentence comes first and the server's own text on the next line; the host passed as
  // the last argument does not appear.
  EXPECT_EQ(messages[0].message,
            "Die Verbindung zur Datenbank konnte nicht hergestellt werden.\nserver closed the connection");
  EXPECT_EQ(messages[1].message, "FEHLER:  Relation »x« existiert nicht");
  EXPECT_EQ(messages[1].buttonCaption, "Ok");
  EXPECT_TRUE(ui->confirmations().empty());
  EXPECT_TRUE(reports().isEmpty());
}

// A refusal the user is told of in a window goes to the system log, not to the terminal the program
// was started from: there only scripts/run speaks.
TEST_F(LastResortTest, ARefusedSaveIsToldInAWindowAndLoggedButNotWrittenToTheTerminal)
{
  QPushButton button("Sichern");
  QObject::connect(&button, &QPushButton::clicked, [] {
    throw DatabaseRaisedException("Die Vorlage »Einladung« wurde nicht gespeichert: sie ist zu groß.", "P0001");
  });
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  TerminalOutput terminal;
  // Without this check a capture that failed to start would give the same empty text as a silent
  // program.
  ASSERT_TRUE(terminal.capturing());
  // Through the event loop, as a click comes.
  QMetaObject::invokeMethod(&button, &QPushButton::click, Qt::QueuedConnection);
  // The queued click is delivered in here, so the exception has to be caught before this call
  // returns; otherwise it would end the test.
  QCoreApplication::processEvents();
  EXPECT_EQ(terminal.text().toStdString(), "");

  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Die Vorlage »Einladung« wurde nicht gespeichert: sie ist zu groß.");
  EXPECT_TRUE(log.contains("DatabaseRaisedException Die Vorlage »Einladung« wurde nicht gespeichert: sie ist zu groß."))
    << log.join('\n').toStdString();
  EXPECT_TRUE(reports().isEmpty());
}

TEST_F(LastResortTest, AnyOtherFailureIsReportedLoggedAndOfferedAsMail)
{
  // A failure in the middle of long work leaves the wait cursor set; the handler has to take it
  // away, which is checked below.
  ApplicationCursor::set(Qt::WaitCursor);
  // The question is asked inside the handler's call, so its answer must be ready beforehand.
  // Action stands for "Ja", Alternate for "Nein".
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  try {
    failDeepInside();
  } catch (...) {
    EXPECT_TRUE(app().Event_UnhandledException(std::current_exception()));
  }

  // One line in the system log: kind, message, the calls that led there, version and build date.
  ASSERT_EQ(reports().size(), 1);
  const QStringList lines = reports()[0].split('\n');
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith("NilObjectException message:kein Datensatz. ")) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains("failDeepInside")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith("RV " + AppInfo::LongVersion() + " vom ")) << lines[1].toStdString();
  EXPECT_FALSE(ApplicationCursor::current().has_value());

  const auto questions = ui->confirmations();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].message.startsWith("Oh, sorry...Es ist ein Problem aufgetreten"));
  EXPECT_EQ(questions[0].explanation, "Die Mail wird vollständig generiert und muss nur noch versendet werden.");
  EXPECT_EQ(questions[0].actionCaption, "Ja");
  EXPECT_EQ(questions[0].alternateCaption, "Nein");
  EXPECT_FALSE(questions[0].showCancelButton);

  ASSERT_EQ(mails().size(), 1);
  const QUrl mail(mails()[0]);
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_EQ(mail.path(), "hilfe@example.org");
  const QUrlQuery query(mail);
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Relavo Fehlermeldung");
  // Line breaks in a mailto body are CR LF, so the report's single line feed is expected as a
  // pair.
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), QString(reports()[0]).replace('\n', "\r\n"));
}

TEST_F(LastResortTest, TheReportCannotAddFieldsToTheMail)
{
  // In a mailto address & starts a new field. Unencoded, this text would end the body after "a"
  // and add a cc field and a second body; encoded, subject and body remain the only two.
  const QString address = LastResort::SupportMailAddress("a&cc=fremd@example.org&body=x?#%\nzweite Zeile", "Betreff");
  const QUrlQuery query{QUrl(address)};
  EXPECT_EQ(query.queryItems().size(), 2);
  EXPECT_FALSE(query.hasQueryItem("cc"));
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "a&cc=fremd@example.org&body=x?#%\r\nzweite Zeile");

  // Twice the limit, so that the report has to be cut. The length is measured on the decoded body,
  // where percent encoding does not count.
  const QString longReport(LastResort::kMaximumReportLength * 2, 'x');
  const QString body =
    QUrlQuery(QUrl(LastResort::SupportMailAddress(longReport, "Betreff"))).queryItemValue("body", QUrl::FullyDecoded);
  EXPECT_LE(body.size(), LastResort::kMaximumReportLength + 2);
}

TEST_F(LastResortTest, NoMailWhenTheUserSaysNoAndAFailingMailIsOnlyLogged)
{
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_TRUE(handle(NilObjectException("eins")));
  EXPECT_TRUE(mails().isEmpty());

  // The launcher now reports failure. The attempt is still recorded, and since "eins" opened no
  // mail, the count below is 1.
  desktop->answer = false;
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_TRUE(handle(NilObjectException("zwei")));
  EXPECT_EQ(mails().size(), 1);
  EXPECT_EQ(log.last().left(12), "Exc again!. ");
  EXPECT_EQ(ui->messages().size(), 0u);
}

TEST_F(LastResortTest, StackEntriesAreShortened)
{
  // The text before the first % is kept, what stands between the first two is dropped, and classes
  // in angle brackets move into parentheses. So "%x%" shortens to an empty text, while a last
  // entry beginning with % is removed whole.
  const struct
  {
    const char* name;
    QStringList stack;
    QStringList trimmed;
  } cases[] = {
    {"one object parameter", {"App.TryToQuit%b%o<App>"}, {"App.TryToQuit (App)"}},
    {"two object parameters",
     {"App.RegisterNSWindow%%o<App>o<NSWindowMBS>"},
     {"App.RegisterNSWindow (App,NSWindowMBS)"}},
    {"plain parameters stay glued", {"UIStuff.gConfirm%b%ssbsso<Window>"}, {"UIStuff.gConfirmssbss (Window)"}},
    {"an entry without %", {"winMain::Open()"}, {"winMain::Open()"}},
    {"a last entry beginning with %", {"A.B%%", "%i8%"}, {"A.B"}},
    {"only the last of two such entries goes", {"%x%", "%y%"}, {""}},
    {"empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because TrimStackTrace changes the list it is given.
    QStringList stack = c.stack;
    LastResort::TrimStackTrace(stack);
    EXPECT_EQ(stack, c.trimmed);
  }
}

TEST_F(LastResortTest, AFailingMenuCommandIsReportedAndTheProgramGoesOn)
{
  int calls = 0;
  // The return type is written out because the body has no return statement and would otherwise be
  // deduced as void.
  MenuHandlers::Add(&app(), "BearbeitenDrucken", [&]() -> bool {
    ++calls;
    failDeepInside();
  });
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  MenuItem* print = MenuBars::FindItem(MenuBars::MainMenuBar(), "BearbeitenDrucken");
  // As opening the menu does: the pass enables what has a handler (an earlier pass may have
  // switched the item off).
  MenuHandlers::EnableAllMenuItems(MenuBars::MainMenuBar());
  // Triggered twice: the second call shows that the handler still works after the first failure. A
  // disabled action would ignore the trigger and leave calls at 0.
  print->action()->trigger();
  print->action()->trigger();
  // The handler holds a reference to the local calls, so it must be gone before the test ends.
  MenuHandlers::Remove(&app(), "BearbeitenDrucken");

  EXPECT_EQ(calls, 2);
  EXPECT_EQ(reports().size(), 2);
  EXPECT_EQ(ui->confirmations().size(), 2u);
}

TEST_F(LastResortTest, AFailureThatEscapesAnEventHandlerIsCaughtAtTheEventDispatch)
{
  QPushButton button("Drucken");
  int clicks = 0;
  // No menu handler stands between this exception and Qt here. The second click shows that the
  // button still receives events after the first failure.
  QObject::connect(&button, &QPushButton::clicked, [&] {
    ++clicks;
    failDeepInside();
  });
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);

  QTest::mouseClick(&button, Qt::LeftButton);
  QTest::mouseClick(&button, Qt::LeftButton);

  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(reports().size(), 2);
}

TEST_F(LastResortTest, AWorkerThreadsFailureIsHandledOnTheMainThread)
{
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  std::thread worker([] {
    try {
      failDeepInside();
    } catch (...) {
      // Reported from within the thread, since an exception leaving a std::thread's function ends
      // the program.
      ExceptionHelpers::ReportException(std::current_exception());
    }
  });
  worker.join();
  // The worker has finished, but the main thread has processed no events since, so nothing may
  // have been asked yet.
  EXPECT_TRUE(ui->confirmations().empty());

  // Delivers the waiting failure on the main thread; the question then uses up the one prepared
  // answer.
  QCoreApplication::processEvents();
  EXPECT_EQ(ui->confirmations().size(), 1u);
  EXPECT_EQ(reports().size(), 1);
  EXPECT_EQ(ui->unusedAnswers(), 0u);
}

}  // namespace
