// What README.md tells a user about the mail server holds: the preferences window has the page it
// names, and a mailing sent to the local sink it names, with the settings it gives entered on that
// page, arrives in the sink's output.
#include "SendingTestSupport.h"

#include "settings/gui/winPrefs.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/login/MailServerPane.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>

using namespace SendingTestSupport;

namespace {

QString readme()
{
  QFile file(QStringLiteral(RELAVO_README));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

int freePort()
{
  QTcpServer probe;
  return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

class OneMachineMailing : public SendingTest
{
protected:
  void TearDown() override
  {
    if (mSink.state() != QProcess::NotRunning) {
      mSink.kill();
      mSink.waitForFinished(5000);
    }
    winPrefs::setMailServerPageFactory({});
    SendingTest::TearDown();
  }

  QProcess mSink;
};

}  // namespace

TEST_F(OneMachineMailing, TheReadmesSinkAndSettingsTakeAMailing)
{
  const QString text = readme();
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains(QStringLiteral("Einstellungen › Mailserver")));
  const QRegularExpressionMatch command =
    QRegularExpression(QStringLiteral("\n    (python3 -m aiosmtpd -n -l 127\\.0\\.0\\.1):(\\d+)\n")).match(text);
  ASSERT_TRUE(command.hasMatch()) << "the README names no sink";
  const QString readmePort = command.captured(2);
  EXPECT_TRUE(text.contains(
    QStringLiteral("the server 127.0.0.1 with Portnummer %1, SSL off and no\nBenutzername").arg(readmePort)));

  // The sink as the README starts it, on a port free on this machine in place of its own; its
  // output unbuffered, as a terminal has it.
  const int port = freePort();
  ASSERT_GT(port, 0);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
  mSink.setProcessEnvironment(environment);
  mSink.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments = command.captured(1).split(u' ');
  arguments.removeFirst();
  arguments.last() += QStringLiteral(":%1").arg(port);
  mSink.start(
    QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
    arguments);
  ASSERT_TRUE(mSink.waitForStarted(10000));
  ASSERT_TRUE(ProcessEventsUntil([&] { return SmtpTestServer::listening(port); }, 20000))
    << mSink.readAll().toStdString();

  // Einstellungen › Mailserver: the server entered as the README says, stored with OK.
  exec("delete from smtpmailservers");
  cSMTPServer::ForgetCachedServers();
  winPrefs::setMailServerPageFactory([](QWidget* parent) { return new MailServerPane(parent); });
  {
    winPrefs preferences;
    preferences.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences));
    EXPECT_EQ(preferences.windowTitle(), "Einstellungen");
    EXPECT_EQ(preferences.TI_MailServer->text(), "Mailserver");
    preferences.TI_MailServer->trigger();
    auto& pane = static_cast<MailServerPane&>(*preferences.LB_Mailservers);
    ASSERT_TRUE(pane.isVisible());
    pane.LB_Mailservers_AddButtonPressed();
    cModelIDListbox& list = *pane.LB_Mailservers->LB();
    ASSERT_EQ(list.ListCount(), 1) << mUI->transcript().join('\n').toStdString();
    list.EditCell(0, 0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("127.0.0.1"));
    pane.TF_SMTP_Port->setFocus();
    pane.TF_SMTP_Port->selectAll();
    QTest::keyClicks(pane.TF_SMTP_Port, QString::number(port));
    EXPECT_FALSE(pane.CB_SSL->isChecked());
    EXPECT_TRUE(pane.TF_SMTP_Benutzername->text().isEmpty());
    preferences.OKButton->click();
    EXPECT_FALSE(preferences.isVisible()) << mUI->transcript().join('\n').toStdString();
  }
  EXPECT_EQ(plainValue("select address || ':' || port || ':' || usessl || ':' || coalesce(username, '') from "
                       "smtpmailservers"),
            QStringLiteral("127.0.0.1:%1:false:").arg(port));
  cSMTPServer::ForgetCachedServers();

  // A mailing to one person: the sink prints it.
  const qint64 sending = storedMailing({5002});
  winEmailTemplate* window = open(sending);
  const QString outcome = sendAndWait(window);
  QByteArray printed;
  EXPECT_TRUE(ProcessEventsUntil(
    [&] {
      printed += mSink.readAll();
      return printed.contains("p5002@example.org") && printed.contains("END MESSAGE");
    },
    20000))
    << outcome.toStdString() << "\n"
    << printed.toStdString();
  EXPECT_EQ(sentPersons(sending), "5002");
}
