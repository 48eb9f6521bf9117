#include "FileReadBack.h"
#include "ProcessEventsUntil.h"
#include "SettingsTestSupport.h"
#include "UncutText.h"
#include "UserTestSupport.h"

#include "foundation/InstallationSettings.h"
#include "platform/gui/NamedPictures.h"
#include "settings/cCurUser.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/windows/login/winLogIn.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <utility>

namespace {

namespace Key = InstallationSettings::Key;

class winLogInTest : public PrefsTest
{
protected:
  void SetUp() override
  {
    PrefsTest::SetUp();
    InstallationSettings::setValue(Key::DemoServerHost, QStringLiteral("demo.example.org"));
    InstallationSettings::setValue(Key::DemoPassword, QStringLiteral("demo-geheim"));
  }
  void TearDown() override
  {
    IF_CurrentUser::install(nullptr);
    InstallationSettings::reset();
    PrefsTest::TearDown();
  }
  std::string prefsFile() const { return readBack(PrefsFilePath()); }
};

// Answers the login loop: each time the dialog shows, the next step fills it in and leaves it.
class LoginScript
{
public:
  using Step = std::function<void(winLogIn&)>;
  LoginScript(winLogIn& dialog, std::deque<Step> steps) : mDialog(dialog), mSteps(std::move(steps))
  {
    QObject::connect(&mPoll, &QTimer::timeout, [this] {
      if (!mDialog.isVisible() || mDialog.isConnecting() || mSteps.empty())
        return;
      const Step step = std::move(mSteps.front());
      mSteps.pop_front();
      step(mDialog);
    });
    mPoll.start(10);
  }
  bool done() const { return mSteps.empty(); }

private:
  winLogIn& mDialog;
  std::deque<Step> mSteps;
  QTimer mPoll;
};

LoginScript::Step attempt(const QString& server, int port, const QString& login, const QString& password)
{
  return [=](winLogIn& dialog) {
    dialog.TF_ServerIP->setText(server);
    dialog.TF_ServerPort->setText(QString::number(port));
    dialog.TF_DB_Name->setText(TestDatabase::instance().databaseName());
    dialog.TF_LoginName->setText(login);
    dialog.TF_password->setText(password);
    dialog.OKCancelControl1->RightButton()->click();
  };
}

TEST_F(winLogInTest, TheFirstStartOffersTheDemonstrationLogin)
{
  QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.45"));
  winLogIn dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  EXPECT_EQ(dialog.windowTitle(), "Login");
  EXPECT_EQ(dialog.TF_ServerIP->text(), "demo.example.org");
  EXPECT_EQ(dialog.TF_DB_Name->text(), "relavo");
  EXPECT_EQ(dialog.TF_ServerPort->text(), "5432");
  EXPECT_EQ(dialog.TF_LoginName->text(), "demo demo");
  EXPECT_EQ(dialog.TF_password->text(), "demo-geheim");
  EXPECT_EQ(dialog.TF_password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.focusWidget(), dialog.TF_password);
  EXPECT_TRUE(dialog.OKCancelControl1->ActionButtonEnabled());
  // Major, minor and bug number, without the non-release number.
  EXPECT_EQ(dialog.ST_VersionString->text(), "1.2.3");
  // The fields are in the store at once; the password never.
  EXPECT_EQ(Preferences::Prefs().Value(winLogIn::kServerKey), "demo.example.org");
  EXPECT_EQ(Preferences::Prefs().Value(winLogIn::kLoginNameKey), "demo demo");
  EXPECT_FALSE(Preferences::Prefs().Keys().join(' ').contains("pass", Qt::CaseInsensitive));

  // A local demonstration server names its port.
  InstallationSettings::setValue(Key::DemoServerPort, QStringLiteral("54321"));
  Preferences::reset();
  EXPECT_EQ(winLogIn().TF_ServerPort->text(), "54321");
}

// The logo picture is the window's backdrop, at both font sizes: wherever no control lies, the
// window shows the logo as drawn for its size.
TEST_F(winLogInTest, TheLogoIsTheBackdrop)
{
  const QIcon logo = NamedPictures::pic_logo();
  ASSERT_FALSE(logo.isNull());
  for (const int percent : UncutText::kFontPercents) {
    SCOPED_TRACE(percent);
    const UncutText::ScopedFontSize size(percent);
    winLogIn dialog;
    dialog.show();
    const QImage shown = dialog.grab().toImage();
    const QImage drawn = logo.pixmap(dialog.size(), shown.devicePixelRatio())
                           .toImage()
                           .scaled(shown.size())
                           .convertToFormat(shown.format());
    QList<QRect> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isVisible())
        controls << child->geometry().adjusted(-3, -3, 3, 3);
    int compared = 0;
    int differing = 0;
    QSet<QRgb> colours;
    for (int y = 2; y < dialog.height(); y += 5)
      for (int x = 2; x < dialog.width(); x += 5) {
        if (std::any_of(controls.begin(), controls.end(), [&](const QRect& r) { return r.contains(x, y); }))
          continue;
        const QPoint at(int(x * shown.devicePixelRatio()), int(y * shown.devicePixelRatio()));
        const QColor a = shown.pixelColor(at);
        const QColor b = drawn.pixelColor(at);
        ++compared;
        colours.insert(b.rgb());
        if (std::abs(a.red() - b.red()) > 8 || std::abs(a.green() - b.green()) > 8 || std::abs(a.blue() - b.blue()) > 8)
          ++differing;
      }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(differing, 0) << "of " << compared << " points";
    EXPECT_GT(colours.size(), 20) << "the logo is a picture, not a plain colour";
  }
}

// The demonstration password goes with the demonstration login on the demonstration server only.
TEST_F(winLogInTest, TextsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    winLogIn dialog;
    dialog.TF_ServerIP->setText(QStringLiteral("datenbank.redaktion.example.org"));
    dialog.show();
    UncutText::expectUncut(&dialog, QStringLiteral("winLogIn"));
  }
}

TEST_F(winLogInTest, TheDemonstrationPasswordRules)
{
  const struct
  {
    const char* name;
    const char* storedLogin;
    const char* storedServer;
    const char* password;
  } opening[] = {
    {"the login in other letter case", "Demo DEMO", "DEMO.example.org", "demo-geheim"},
    {"another server", "demo demo", "db.example.org", ""},
    {"another login", "anna", "demo.example.org", ""},
  };
  for (const auto& c : opening) {
    SCOPED_TRACE(c.name);
    Preferences::Prefs().Set(winLogIn::kLoginNameKey, QString::fromUtf8(c.storedLogin));
    Preferences::Prefs().Set(winLogIn::kServerKey, QString::fromUtf8(c.storedServer));
    EXPECT_EQ(winLogIn().TF_password->text(), c.password);
  }

  Preferences::Prefs().Set(winLogIn::kLoginNameKey, QStringLiteral("anna"));
  Preferences::Prefs().Set(winLogIn::kServerKey, QStringLiteral("db.example.org"));
  winLogIn dialog;
  EXPECT_EQ(dialog.TF_password->text(), "");
  dialog.TF_LoginName->setText("demo demo");
  EXPECT_EQ(dialog.TF_password->text(), "");
  // Typing the server does not fill it; typing the login then does.
  dialog.TF_ServerIP->setText("demo.example.org");
  EXPECT_EQ(dialog.TF_password->text(), "");
  dialog.TF_LoginName->setText("demo dem");
  dialog.TF_LoginName->setText("demo demo");
  EXPECT_EQ(dialog.TF_password->text(), "demo-geheim");
  // Leaving the login keeps the password.
  dialog.TF_LoginName->setText("anna");
  EXPECT_EQ(dialog.TF_password->text(), "demo-geheim");

  // OK wants a login name and a password; cleared fields fall back to their defaults next time.
  dialog.show();
  dialog.TF_LoginName->clear();
  EXPECT_FALSE(dialog.OKCancelControl1->ActionButtonEnabled());
  dialog.TF_ServerPort->clear();
  EXPECT_FALSE(Preferences::Prefs().Has(winLogIn::kLoginNameKey));
  EXPECT_FALSE(Preferences::Prefs().Has(winLogIn::kPortKey));
  EXPECT_EQ(winLogIn().TF_LoginName->text(), "demo demo");
}

// README: "Return does what OK does, and OK stays off while the login name or the password is
// empty." Return in any field tries nothing while OK is off; once OK is on, Return makes one
// attempt, as OK does, and the dialog stays for the next.
TEST_F(winLogInTest, ReturnDoesWhatOKDoes)
{
  Preferences::Prefs().Set(winLogIn::kServerKey, QStringLiteral("127.0.0.1"));
  Preferences::Prefs().Set(winLogIn::kPortKey, QStringLiteral("1"));
  Preferences::Prefs().Set(winLogIn::kLoginNameKey, QStringLiteral("anna"));
  winLogIn dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (QLineEdit* field : {dialog.TF_password, dialog.TF_LoginName, dialog.TF_ServerIP}) {
    SCOPED_TRACE(field->objectName().toStdString());
    EXPECT_FALSE(dialog.OKCancelControl1->ActionButtonEnabled());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(mUI->messages().empty());
  }
  dialog.TF_password->setText(QStringLiteral("geheim"));
  dialog.TF_LoginName->clear();
  QTest::keyClick(dialog.TF_password, Qt::Key_Return);
  EXPECT_TRUE(mUI->messages().empty());

  dialog.TF_LoginName->setText(QStringLiteral("anna"));
  ASSERT_TRUE(dialog.OKCancelControl1->ActionButtonEnabled());
  QTest::keyClick(dialog.TF_password, Qt::Key_Return);
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_TRUE(
    mUI->messages()[0].message.startsWith("Der Server nimmt an dieser Adresse und diesem Port keine "
                                          "Verbindungen an."))
    << mUI->messages()[0].message.toStdString();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.mUserCancelled);
}

// README: "Its login dialog offers the login of the run before: the demonstration login filled in
// again, any other login by its name with the cursor in the empty password field."
TEST_F(winLogInTest, ALaterStartOffersTheLoginOfTheRunBefore)
{
  {
    winLogIn first;
    first.show();
    first.TF_LoginName->setText(QStringLiteral("Demo Administrator"));
  }
  winLogIn dialog;
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_EQ(dialog.TF_LoginName->text(), "Demo Administrator");
  EXPECT_EQ(dialog.TF_password->text(), "");
  EXPECT_EQ(QApplication::focusWidget(), dialog.TF_password);
  EXPECT_FALSE(dialog.OKCancelControl1->ActionButtonEnabled());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("geheim"));
  EXPECT_EQ(dialog.TF_password->text(), "geheim");
  EXPECT_TRUE(dialog.OKCancelControl1->ActionButtonEnabled());

  {
    winLogIn first;
    first.TF_LoginName->setText(QStringLiteral("demo demo"));
  }
  winLogIn again;
  again.show();
  EXPECT_EQ(again.TF_LoginName->text(), "demo demo");
  EXPECT_EQ(again.TF_password->text(), "demo-geheim");
  EXPECT_TRUE(again.OKCancelControl1->ActionButtonEnabled());

  // The README says so.
  QFile readme(QStringLiteral(RELAVO_README));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll()).simplified();
  for (const char* promise :
       {"Its login dialog offers the login of the run before: the demonstration login filled in again, any other login "
        "by its name with the cursor in the empty password field.",
        "Return does what OK does, and OK stays off while the login name or the password is empty."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(promise))) << promise;
}

TEST_F(winLogInTest, PortTexts)
{
  const struct
  {
    const char* text;
    int port;
  } cases[] = {{"5432", 5432}, {"54.9", 54}, {"5433abc", 5433}, {"abc", 0}, {"", 0}, {" 6543", 6543}, {"-5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(winLogIn::PortNumber(QString::fromUtf8(c.text)), c.port);
  }
}

// Every way a login can fail gives its message and the dialog again; the right password logs in.
TEST_F(winLogInTest, TheLoginLoopAgainstTheServer)
{
  TestDatabase& db = TestDatabase::instance();
  const ProgramUser user = makeProgramUser("einlass", cPermissionValues::All());
  const ProgramUser locked = makeProgramUser("ausgesperrt", cPermissionValues::All());
  plainValue(QStringLiteral("select f_rvusers_set_active(%1, false)").arg(locked.rvUserId));
  const QString stranger = db.createLoginRole("fremd", "Fremd-Pass-1", {"relavo_users"});
  const QString host = db.host();
  const int port = db.port();

  winLogIn dialog;
  LoginScript script(dialog, {
                               attempt(host, port, user.role, "falsch"),
                               attempt(host, port, db.rolePrefix() + "niemand", "egal"),
                               attempt(host, 1, user.role, user.password),
                               attempt(host, port, locked.role, locked.password),
                               attempt(host, port, stranger, "Fremd-Pass-1"),
                               attempt(host, port, user.role, user.password),
                             });
  dialog.getCurUser();
  EXPECT_TRUE(script.done());

  QStringList messages;
  for (const auto& message : mUI->messages())
    messages << message.message;
  ASSERT_EQ(messages.size(), 5) << messages.join('\n').toStdString();
  const QString authentication =
    QStringLiteral("Die Authentifizierung ist fehlgeschlagen. Stimmen Benutzername und Passwort?");
  EXPECT_EQ(messages[0], authentication);
  EXPECT_EQ(messages[1], authentication);
  // libpq's own text follows as the detail, in whichever language it speaks.
  const QString notListening = QStringLiteral(
    "Der Server nimmt an dieser Adresse und diesem Port keine Verbindungen an. Stimmen Server und Port, und läuft "
    "der Datenbankserver?\n\n");
  EXPECT_TRUE(messages[2].startsWith(notListening) && messages[2].size() > notListening.size())
    << messages[2].toStdString();
  EXPECT_FALSE(messages[2].contains('\t'));
  EXPECT_EQ(messages[3], "Dieser Zugang ist gesperrt. Bitte wenden Sie sich an einen Administrator.");
  EXPECT_EQ(messages[4], "Es gibt keinen registrierten Benutzer \"" + stranger + "\"");

  const std::shared_ptr<cCurUser> current = cCurUser::current();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->LoginName(), user.role);
  EXPECT_EQ(DB::getUserConnection(false, false)->UserName(), user.role);
  EXPECT_FALSE(dialog.isVisible());
  // The fields are kept for the next start, the password is not.
  const std::string file = prefsFile();
  EXPECT_NE(file.find("username\t" + user.role.toStdString() + "\n"), std::string::npos) << file;
  EXPECT_NE(file.find("server_port\t" + std::to_string(port) + "\n"), std::string::npos) << file;
  EXPECT_EQ(file.find(user.password.toStdString()), std::string::npos) << file;
}

// The demonstration login finds the demonstration server at the port of the installation, not at
// the one an earlier start stored.
TEST_F(winLogInTest, TheInstallationsPortWinsForTheDemonstrationLogin)
{
  InstallationSettings::setValue(Key::DemoServerPort, QStringLiteral("54321"));
  Preferences::Prefs().Set(winLogIn::kServerKey, QStringLiteral("demo.example.org"));
  Preferences::Prefs().Set(winLogIn::kPortKey, QStringLiteral("5433"));
  Preferences::Prefs().Set(winLogIn::kLoginNameKey, QStringLiteral("demo demo"));
  EXPECT_EQ(winLogIn().TF_ServerPort->text(), "54321");
  EXPECT_EQ(Preferences::Prefs().Value(winLogIn::kPortKey), "54321");
  // Another login on the same server keeps the port it chose.
  Preferences::Prefs().Set(winLogIn::kPortKey, QStringLiteral("5433"));
  Preferences::Prefs().Set(winLogIn::kLoginNameKey, QStringLiteral("anna"));
  EXPECT_EQ(winLogIn().TF_ServerPort->text(), "5433");
}

// Each reason has its sentence; libpq's or the server's text follows as the detail, line by line
// without libpq's tab indent, except where the sentence says all there is.
TEST_F(winLogInTest, ConnectionFailuresReadGerman)
{
  const QString libpq = QStringLiteral("erste Zeile\n\tzweite Zeile");
  const struct
  {
    ConnectFailure why;
    const char* sentence;
    bool detail;
  } cases[] = {
    {ConnectFailure::WrongLogin, "Die Authentifizierung ist fehlgeschlagen. Stimmen Benutzername und Passwort?", false},
    {ConnectFailure::LoginDisabled, "Dieser Zugang ist gesperrt. Bitte wenden Sie sich an einen Administrator.", false},
    {ConnectFailure::NoSuchDatabase, "Die Datenbank gibt es auf diesem Server nicht.", true},
    {ConnectFailure::HostNotAllowed, "Der Server lässt diese Anmeldung von diesem Rechner aus nicht zu.", true},
    {ConnectFailure::ServerFull, "Der Server nimmt im Moment keine weiteren Verbindungen an.", true},
    {ConnectFailure::NotListening, "Der Server nimmt an dieser Adresse und diesem Port keine Verbindungen an.", true},
    {ConnectFailure::UnknownHost, "Den Server gibt es nicht: sein Name ist unbekannt.", true},
    {ConnectFailure::NoAnswer, "Der Server antwortet nicht.", true},
    {ConnectFailure::Other, "Die Verbindung zur Datenbank konnte nicht hergestellt werden.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const QString message = winLogIn::ConnectionFailureMessage(libpq, c.why);
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.sentence))) << message.toStdString();
    EXPECT_EQ(message.endsWith("\n\nerste Zeile\nzweite Zeile"), c.detail) << message.toStdString();
  }
}

// A server that accepts the connection and never answers: the dialog stays open and painting
// with its busy line, the time-out ends the attempt with a German message, and the dialog comes
// back; Cancel ends an attempt at once without a message.
TEST_F(winLogInTest, ASilentServerNeverHangsTheLogin)
{
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  const int port = silent.serverPort();
  InstallationSettings::setValue(Key::ConnectTimeout, QStringLiteral("2"));

  winLogIn dialog;
  int paintsWhileConnecting = 0;
  bool busyLineShown = false;
  bool fieldsLocked = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!dialog.isConnecting())
      return;
    busyLineShown = busyLineShown || (dialog.ST_Busy->isVisible() && dialog.PB_Busy->isVisible());
    fieldsLocked =
      fieldsLocked || (!dialog.TF_ServerIP->isEnabled() && !dialog.OKCancelControl1->ActionButtonEnabled());
    dialog.update();
  });
  watch.start(50);
  struct PaintCounter : QObject
  {
    winLogIn* dialog;
    int* count;
    bool eventFilter(QObject*, QEvent* event) override
    {
      if (event->type() == QEvent::Paint && dialog->isConnecting())
        ++*count;
      return false;
    }
  } counter;
  counter.dialog = &dialog;
  counter.count = &paintsWhileConnecting;
  dialog.installEventFilter(&counter);

  QElapsedTimer clock;
  qint64 timedOutAfter = -1;
  qint64 cancelledAfter = -1;
  bool backAfterTimeOut = false;
  LoginScript script(dialog, {
                               [&](winLogIn& shown) {
                                 clock.start();
                                 attempt("127.0.0.1", port, "wer", "auch-immer")(shown);
                                 timedOutAfter = clock.elapsed();
                                 backAfterTimeOut = shown.isVisible() && shown.TF_ServerIP->isEnabled() &&
                                                    shown.OKCancelControl1->ActionButtonEnabled();
                               },
                               [&](winLogIn& shown) {
                                 InstallationSettings::setValue(Key::ConnectTimeout, QStringLiteral("30"));
                                 QTimer::singleShot(300, shown.OKCancelControl1->LeftButton(), &QPushButton::click);
                                 clock.start();
                                 attempt("127.0.0.1", port, "wer", "auch-immer")(shown);
                                 cancelledAfter = clock.elapsed();
                               },
                               [](winLogIn& shown) { shown.OKCancelControl1->LeftButton()->click(); },
                             });
  dialog.getCurUser();
  EXPECT_TRUE(script.done());
  EXPECT_GE(timedOutAfter, 1900);
  EXPECT_LT(timedOutAfter, 4000);
  EXPECT_TRUE(backAfterTimeOut);
  EXPECT_TRUE(busyLineShown);
  EXPECT_TRUE(fieldsLocked);
  EXPECT_GT(paintsWhileConnecting, 3);
  EXPECT_LT(cancelledAfter, 2000);
  // One message, for the time-out; the cancelled attempt tells nothing.
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_TRUE(mUI->messages()[0].message.startsWith("Der Server antwortet nicht."));
  EXPECT_TRUE(mUI->messages()[0].message.contains("nicht innerhalb von 2 Sekunden"));
  EXPECT_FALSE(cCurUser::current());
  EXPECT_TRUE(dialog.mUserCancelled);
}

namespace {

// A database server that refuses every login with one error: it declines SSL and answers the
// login's start with a FATAL error of the code, as a server does that is starting up or lacks the
// database. Its connections are counted.
class RefusingServer
{
public:
  RefusingServer(const QHostAddress& address, quint16 port, const char* sqlState, const char* text)
  {
    const std::pair<char, const char*> parts[] = {{'S', "FATAL"}, {'V', "FATAL"}, {'C', sqlState}, {'M', text}};
    QByteArray fields;
    for (const auto& [field, value] : parts)
      fields += field + QByteArray(value) + '\0';
    fields += '\0';
    mRefusal = 'E' + bigEndian(quint32(fields.size() + 4)) + fields;
    mListening = mServer.listen(address, port);
    QObject::connect(&mServer, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        ++mConnections;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(*socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  bool listening() const { return mListening; }
  quint16 port() const { return mServer.serverPort(); }
  int connections() const { return mConnections; }

private:
  static QByteArray bigEndian(quint32 value)
  {
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, sizeof bytes);
  }
  void answer(QTcpSocket& socket)
  {
    QByteArray& pending = mPending[&socket];
    pending += socket.readAll();
    while (pending.size() >= 8) {
      const auto at = [&](int i) { return quint32(quint8(pending[i])); };
      const quint32 length = at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
      if (quint32(pending.size()) < length)
        return;
      const quint32 code = at(4) << 24 | at(5) << 16 | at(6) << 8 | at(7);
      pending.remove(0, qsizetype(length));
      // SSL or GSS encryption asked for: declined, the login goes on in the clear.
      if (length == 8 && (code == 80877103 || code == 80877104)) {
        socket.write("N");
        continue;
      }
      socket.write(mRefusal);
      socket.disconnectFromHost();
      return;
    }
  }

  QTcpServer mServer;
  bool mListening = false;
  QByteArray mRefusal;
  int mConnections = 0;
  std::map<QTcpSocket*, QByteArray> mPending;
};

}  // namespace

// libpq tries more than once where it has more to try: the next of several servers when the first
// is starting up. The login names the reason of the attempt that ended it, the last one.
TEST_F(winLogInTest, TheReasonNamedIsThatOfTheLastServerTried)
{
  RefusingServer starting(QHostAddress(QStringLiteral("127.0.0.1")), 0, "57P03", "the database system is starting up");
  ASSERT_TRUE(starting.listening());
  RefusingServer withoutDatabase(QHostAddress(QStringLiteral("127.0.0.2")), starting.port(), "3D000",
                                 "database does not exist");
  ASSERT_TRUE(withoutDatabase.listening());
  winLogIn dialog;
  LoginScript script(dialog, {
                               attempt("127.0.0.1,127.0.0.2", starting.port(), "wer", "auch-immer"),
                               [](winLogIn& shown) { shown.OKCancelControl1->LeftButton()->click(); },
                             });
  dialog.getCurUser();
  EXPECT_TRUE(script.done());
  EXPECT_EQ(starting.connections(), 1);
  EXPECT_EQ(withoutDatabase.connections(), 1);
  ASSERT_EQ(mUI->messages().size(), 1u);
  const QString message = mUI->messages()[0].message;
  EXPECT_TRUE(message.startsWith("Die Datenbank gibt es auf diesem Server nicht. Stimmt ihr Name?\n\n"))
    << message.toStdString();
  EXPECT_TRUE(message.contains("starting up") && message.contains("database does not exist")) << message.toStdString();
  EXPECT_FALSE(message.contains("57P03") || message.contains("3D000")) << message.toStdString();
  EXPECT_FALSE(cCurUser::current());
}

TEST_F(winLogInTest, CancelEndsTheLoopWithoutAUser)
{
  winLogIn dialog;
  LoginScript script(dialog, {[](winLogIn& shown) { shown.OKCancelControl1->LeftButton()->click(); }});
  dialog.getCurUser();
  EXPECT_TRUE(script.done());
  EXPECT_TRUE(dialog.mUserCancelled);
  EXPECT_FALSE(cCurUser::current());
  EXPECT_FALSE(DB::getUserConnection(false, false));
  EXPECT_FALSE(QFile::exists(PrefsFilePath()));
  // Escape cancels as well.
  winLogIn again;
  again.show();
  QTest::keyClick(again.TF_LoginName, Qt::Key_Escape);
  EXPECT_TRUE(again.mUserCancelled);
}

}  // namespace
