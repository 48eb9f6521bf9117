// The application-wide services against the test database and the system: the about panel with
// the schema version, the customer name and its key, the send script, the network and system
// version tests, the program's folder and the recently opened file, progress windows.
#include "AppTestSupport.h"
#include "PlainQuery.h"
#include "UncutText.h"

#include "app/AboutPanel.h"
#include "db/cPGDatabase.h"
#include "foundation/AppInfo.h"
#include "foundation/SystemInfo.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "ui/windows/main/MainWindowTools.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QTemporaryDir>

namespace {

class Services : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    connectUser();
    original = plainValue("select name from rv_customers where id = 1");
  }
  void TearDown() override
  {
    setCustomerName(original);
    plainValue("update system set structure_version = 1 where id = 1");
    AppTest::TearDown();
  }
  static void setCustomerName(const QString& name)
  {
    plainValue(
      QStringLiteral("update rv_customers set name = '%1' where id = 1").arg(QString(name).replace('\'', "''")));
  }

  QString original;
};

// Qt's own texts are German under the program's application object: shortcuts read "Strg+Q".
TEST(QtTexts, ShortcutsAndQtsOwnTextsReadGerman)
{
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_Q).toString(QKeySequence::NativeText), "Strg+Q");
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N).toString(QKeySequence::NativeText), "Strg+Umschalt+N");
  // The text fields' context menu.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), "&Rückgängig");
}

TEST(AppVersion, TheFullVersionHasTheNonReleaseNumber)
{
  EXPECT_EQ(App::fullVersion(), QStringLiteral("%1.%2.%3.%4")
                                  .arg(AppInfo::MajorVersion())
                                  .arg(AppInfo::MinorVersion())
                                  .arg(AppInfo::BugVersion())
                                  .arg(AppInfo::NonReleaseVersion()));
}

TEST_F(Services, TheAboutPanelShowsTheVersionAndTheSchemaVersion)
{
  plainValue("update system set structure_version = 57 where id = 1");
  app().AddMenuHandlers();

  ASSERT_TRUE(MenuBars::itemAbout()->Choose());

  AboutPanel* panel = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* about = qobject_cast<AboutPanel*>(window); about && about->isVisible())
      panel = about;
  }
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Credits(), "Datenstrukturversion:57");
  EXPECT_EQ(panel->findChild<QLabel*>("name")->text(), "Relavo");
  EXPECT_EQ(panel->findChild<QLabel*>("version")->text(), "Version " + AppInfo::LongVersion());
  EXPECT_FALSE(panel->findChild<QLabel*>("icon")->pixmap().isNull());
}

TEST_F(Services, TheAboutPanelShowsItsTextsWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    AboutPanel* panel = AboutPanel::ShowPanel();
    UncutText::expectUncut(panel, QStringLiteral("AboutPanel"));
    panel->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(Services, TheAboutPanelLeavesALostConnectionToTheLastResort)
{
  DB::reset();
  DB::setHost("127.0.0.1");
  DB::setPort(1);
  DB::setDatabaseName("relavo");
  DB::setUserName("niemand");
  app().AddMenuHandlers();
  // As opening the menu does: the pass enables what has a handler.
  MenuHandlers::EnableAllMenuItems(MenuBars::MainMenuBar());

  MenuBars::itemAbout()->action()->trigger();

  const auto messages = ui->messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].message.startsWith("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\n"));
}

TEST_F(Services, TheCustomerNameIsReadUntilItIsThereAndItsKeyIsOneLine)
{
  setCustomerName(QString());
  EXPECT_EQ(app().RVCustomer(), "");
  // An empty name is asked for again; a name that is there is kept.
  const QString longName(70, QChar(0x00E4));
  setCustomerName(longName);
  EXPECT_EQ(app().RVCustomer(), longName);
  setCustomerName("Später GmbH");
  EXPECT_EQ(app().RVCustomer(), longName);

  const QString key = app().RVCustomerB64();
  EXPECT_FALSE(key.contains('\n'));
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(key.toLatin1())), longName);
}

TEST_F(Services, TheSendScriptComesFromTheSystemRow)
{
  plainValue("update system set path_to_send_script = '/opt/relavo/send.sh' where id = 1");
  EXPECT_EQ(app().getSendScriptLocation(), "/opt/relavo/send.sh");
  plainValue("update system set path_to_send_script = NULL where id = 1");
  EXPECT_EQ(app().getSendScriptLocation(), "");
}

TEST_F(Services, NetworkAndSystemVersion)
{
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(app().networkAvailable(0));
  EXPECT_LT(clock.elapsed(), 50);

  class SnowLeopard : public SystemInfo
  {
  public:
    std::optional<int> versionValue() const override { return 0x1068; }
    std::optional<int> majorVersion() const override { return 10; }
    std::optional<int> minorVersion() const override { return 6; }
  };
  SystemInfo::Scoped system(std::make_shared<SnowLeopard>());
  EXPECT_TRUE(app().checkMacOSVersion(10, 6));
  EXPECT_FALSE(app().checkMacOSVersion(10, 7));
  EXPECT_TRUE(app().checkMacOSVersion(9, 9));
  EXPECT_FALSE(app().checkMacOSVersion(11, 0));
}

TEST_F(Services, TheProgramsFolderAndTheRecentlyOpenedFile)
{
  const QString folder = app().ApplicationDataFolder();
  EXPECT_TRUE(QDir(folder).exists());
  EXPECT_EQ(QDir(folder).dirName(), "relavo");
  EXPECT_EQ(app().relavoSupportFolder(), folder);

  EXPECT_FALSE(app().MostRecentlyOpenedItem().has_value());
  app().AddRecentlyOpenedItem(QFileInfo(folder + "/erste.csv"));
  app().AddRecentlyOpenedItem(QFileInfo(folder + "/zweite.csv"));
  ASSERT_TRUE(app().MostRecentlyOpenedItem().has_value());
  EXPECT_EQ(app().MostRecentlyOpenedItem()->fileName(), "zweite.csv");
  app().AddRecentlyOpenedItem(QFileInfo());
  EXPECT_FALSE(app().MostRecentlyOpenedItem().has_value());
}

// The progress windows are known by their class names.
class winProgress : public QWidget
{
  Q_OBJECT
};
class winSheetProgress : public QWidget
{
  Q_OBJECT
};

TEST_F(Services, OnlyAPlainProgressWindowIsClosed)
{
  winSheetProgress sheet;
  winProgress progress;
  sheet.show();
  progress.show();
  sheet.raise();
  app().closeFrontmostProgressWindow();
  EXPECT_FALSE(progress.isVisible());
  EXPECT_TRUE(sheet.isVisible());
}

}  // namespace

TEST_F(Services, EMailEinlesenTakesTheMailFromThePickedFile)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QByteArray source =
    "From: Emil Eck <emil@example.org>\r\n"
    "To: ich@relavo.de, du@relavo.de\r\n"
    "Subject: =?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=\r\n"
    "Date: Sun, 01 Feb 2026 09:30:00 +0100\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=UTF-8\r\n"
    "Content-Transfer-Encoding: 8bit\r\n\r\n"
    "Bis bald, \xc3\x84nne\r\n";
  const QString mailPath = folder.filePath("angebot.eml");
  QFile mailFile(mailPath);
  ASSERT_TRUE(mailFile.open(QIODevice::WriteOnly));
  mailFile.write(source);
  mailFile.close();
  const QString otherPath = folder.filePath("notiz.eml");
  QFile other(otherPath);
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.write(QByteArray("\x00\x01\x02", 3));
  other.close();

  ASSERT_TRUE(MainWindowTools::HasMailIntake());
  ui->answerFile(mailPath);
  const std::optional<MainWindowTools::ExternalMail> mail = MainWindowTools::TakeInMail(nullptr);
  ASSERT_TRUE(mail.has_value());
  EXPECT_TRUE(mail->from.contains("emil@example.org")) << mail->from.toStdString();
  EXPECT_TRUE(mail->to.contains("ich@relavo.de") && mail->to.contains("du@relavo.de")) << mail->to.toStdString();
  EXPECT_EQ(mail->subject, QString::fromUtf8("Grüße aus Köln"));
  EXPECT_TRUE(mail->plainText.startsWith(QString::fromUtf8("Bis bald, Änne")));
  EXPECT_EQ(mail->date.toUTC(), QDateTime(QDate(2026, 2, 1), QTime(8, 30), Qt::UTC));
  EXPECT_EQ(mail->source, source);
  EXPECT_TRUE(ui->messages().empty());

  // Cancelled: nothing, and nothing said.
  ui->answerFile(QString());
  EXPECT_FALSE(MainWindowTools::TakeInMail(nullptr).has_value());
  EXPECT_TRUE(ui->messages().empty());

  // A file that holds no mail is named.
  ui->answerFile(otherPath);
  EXPECT_FALSE(MainWindowTools::TakeInMail(nullptr).has_value());
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, QString::fromUtf8("Die Datei notiz.eml enthält keine lesbare E-Mail."));
}

#include "ServicesTest.moc"
