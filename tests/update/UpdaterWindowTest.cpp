// The update window offscreen, downloading from the local HTTPS test server.
#include "HttpsTestServer.h"
#include "ProcessEventsUntil.h"
#include "TestSigningKey.h"
#include "UncutText.h"
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterVersions.h"
#include "update/ZipShell.h"
#include "update/gui/UpdaterWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QThread>

#include <gtest/gtest.h>

using namespace Updater;

namespace {

// Records what the window asks of its surroundings instead of doing it: windows to raise, exit
// codes and links land in lists that a test compares afterwards, so a quit never ends the test
// program. OpenWindowsFrontToBack() answers whatever the test has put into the windows list, which
// starts empty.
class RecordingShell : public IF_UpdaterWindowShell
{
public:
  QList<QWidget*> OpenWindowsFrontToBack() const override { return windows; }
  void ShowWindow(QWidget* window) override { shown.append(window); }
  void Quit(int exitCode) override { quits.append(exitCode); }
  void OpenURL(const QUrl& url) override { opened.append(url); }

  QList<QWidget*> windows;
  QList<QWidget*> shown;
  QList<int> quits;
  QList<QUrl> opened;
};

// Builds one offered version with a Linux binary. An empty url or hash is replaced by a default,
// so tests that never download can leave them out. The default hash has two digits while an MD5
// has 32, so an entry that is to pass the check needs the result of publishArchive(). Payment,
// least version and release notes are set by the test on the returned object.
std::shared_ptr<UpdateInformation> entry(const QString& version, const QString& url = {}, const QString& hash = {})
{
  auto e = std::make_shared<UpdateInformation>();
  e->AppName = "Relavo";
  e->Version = version;
  e->LinuxBinary = std::make_shared<BinaryInformation>(true);
  e->LinuxBinary->URL = url.isEmpty() ? "https://example.org/relavo.zip" : url;
  e->LinuxBinary->Hash = hash.isEmpty() ? "00" : hash;
  e->LinuxBinary->ExecutableName = "relavo";
  return e;
}

// Common ground for the window tests. The window, its shell, the version and the pending update
// are global to the process, so SetUp() replaces them and TearDown() has to put them back or clear
// them; otherwise one test would see what another left.
class UpdateWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    server.startTest();
    // The tests rely on this installed version: the window's texts name it as 1.2, and the least
    // versions 1.3 and 1.5 used below count as required because they lie above it.
    setAppVersion(1, 2, 0, Final, 0);
    // The shell in use before is handed back by setShell() and kept, so that TearDown() can
    // install it again.
    previousShell = UpdaterWindow::setShell(shell);
    // The preferences lie in this test's own temporary folder, so versions skipped in one test are
    // not ignored in the next.
    checker = UpdateChecker::Create(prefs.path(), "Updater_Preferences");
  }
  void TearDown() override
  {
    // Asked first because instance() is also how open() gets a window when there is none; without
    // the check a test that had closed its window would get another one here.
    if (UpdaterWindow::IsOpen())
      UpdaterWindow::instance()->close();
    // The window goes away through the event loop and not within close(). Waiting here means the
    // recording shell is still installed while it closes.
    ProcessEventsUntil([] { return !UpdaterWindow::IsOpen(); }, 2000);
    UpdaterWindow::setShell(previousShell);
    // A hand-over leaves PendingUpdate() set beyond the life of the window; cleared here so that
    // the next test does not start with it.
    CancelUpdate();
  }
  // Takes the one shared window and fills it with the given entries. The pointer holds until the
  // window has closed; a test that opens it again has to fetch it anew.
  UpdaterWindow* open(const QList<std::shared_ptr<UpdateInformation>>& updates)
  {
    UpdaterWindow* w = UpdaterWindow::instance();
    w->ChooseUpdate(checker, updates);
    return w;
  }
  // An archive of a folder "Relavo" with the program, served under /dl/; its MD5.
  QString publishArchive()
  {
    const QString folder = QDir(server.folder()).filePath("build/Relavo");
    QDir().mkpath(folder);
    QFile program(folder + "/relavo");
    program.open(QIODevice::WriteOnly);
    program.write(QByteArray(300000, 'x'));
    // Closed before packing, since bytes still in the buffer of QFile would be missing from the
    // archive.
    program.close();
    ZipShell zipper;
    zipper.Mode = 0;
    zipper.Compress(folder, QDir(server.folder()).filePath("Relavo App.zip"));
    // The space in the file name is deliberate work for the URL handling: the tests ask for it as
    // %20, and the local download path is expected to have the space again.
    server.routeFile("/dl/Relavo App.zip", "Relavo App.zip");
    return HashOfFile(QDir(server.folder()).filePath("Relavo App.zip"));
  }

  // One server shared by all tests of the process, hence a reference; startTest() is called on it
  // in each SetUp().
  HttpsTestServer& server = HttpsTestServer::instance();
  // Declared before the checker and therefore destroyed after it, so the folder exists as long as
  // the fixture holds the checker.
  QTemporaryDir prefs;
  std::shared_ptr<UpdateChecker> checker;
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  std::shared_ptr<IF_UpdaterWindowShell> previousShell;
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  // Has to follow ui, because members are initialised in the order of declaration. It is in place
  // from before SetUp() until after TearDown(), so questions asked while closing also reach the
  // scripted service.
  ScopedUserInterfaceService installed{ui};
};

TEST_F(UpdateWindow, LayoutAndTheChoiceOfVersions)
{
  UpdaterWindow* w = open({entry("1.2"), entry("1.10"), entry("1.3")});
  // Equal least and greatest sizes mean that the user cannot resize the window.
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(w->windowTitle(), "Update Available");
  QStringList listed;
  for (int i = 0; i < w->pumUpdates->count(); ++i)
    listed.append(w->pumUpdates->itemText(i));
  // Newest first, compared number by number: 10 is above 3, so 1.10 leads. A comparison as text
  // would put 1.10 last.
  EXPECT_EQ(listed, QStringList({"1.10", "1.3", "1.2"}));
  EXPECT_EQ(w->lblMain->text(), "A new version of Relavo is available!");
  EXPECT_EQ(w->lblSecondary->text(), "You have version 1.2 and there are multiple updates available. Install one?");
  EXPECT_EQ(w->btnOK->text(), "Install Update");
  EXPECT_EQ(w->btnCancel->text(), "Remind Me Later");
}

TEST_F(UpdateWindow, TextsAreWholeAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    // Opened anew in each pass, so that the window is built while the font size of that pass is in
    // force.
    UpdaterWindow* w = open({entry("1.2"), entry("1.10"), entry("1.3")});
    UncutText::expectUncut(w, QStringLiteral("UpdaterWindow"));
    w->close();
    // The old window must be gone before the next pass, or instance() would give it back with the
    // layout of the former font size.
    ASSERT_TRUE(ProcessEventsUntil([] { return !UpdaterWindow::IsOpen(); }, 2000));
  }
}

TEST_F(UpdateWindow, ARequiredVersionCannotBeSkipped)
{
  auto required = entry("1.6");
  // Version 1.2 is installed and 1.5 is the least allowed, so this entry cannot be skipped. The
  // entry 1.4 names no least version and can.
  required->MinimumRequiredVersion = "1.5";
  UpdaterWindow* w = open({required, entry("1.4")});
  // No choice is made before the click: 1.6 sorts above 1.4 and is therefore the selected entry.
  w->btnSkipVersion->click();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "You cannot skip versions until you have updated to version 1.5 or beyond.");
  EXPECT_TRUE(checker->IgnoredVersions().isEmpty());

  // The other one may go; the last one left is shown in the one-version form.
  w->pumUpdates->setCurrentIndex(1);
  w->btnSkipVersion->click();
  EXPECT_EQ(checker->IgnoredVersions(), QStringList({"1.4"}));
  EXPECT_EQ(w->pumUpdates->count(), 1);
  EXPECT_EQ(w->lblSecondary->text(), "You have version 1.2. Would you like to install version 1.6?");
}

TEST_F(UpdateWindow, ReleaseNotesAndTheirLinks)
{
  auto withNotes = entry("1.3");
  withNotes->ReleaseNotes = R"(<p><a href="https://plain.example/x">plain</a>
    <a target="_blank" href="https://new.example/y">new</a> <a href="file:///etc/passwd" target="_blank">file</a></p>)";
  UpdaterWindow* w = open({entry("1.4"), withNotes});
  // The entry 1.4 sorts first and has no notes, so the window shows its own text, in bold; the
  // next line reads the weight from the first fragment of the first block.
  EXPECT_EQ(w->hvNotes->toPlainText(), "NO UPDATE INFORMATION");
  EXPECT_GE(w->hvNotes->document()->begin().begin().fragment().charFormat().fontWeight(), QFont::Bold);

  w->pumUpdates->setCurrentIndex(1);
  // The slot is called directly, without a mouse click. Of the three links one reaches the shell:
  // the first lacks the _blank target, and the third has it but is a file address, which must not
  // be opened even when the notes ask for it.
  for (const char* link : {"https://plain.example/x", "https://new.example/y", "file:///etc/passwd"})
    w->hvNotes_AnchorClicked(QUrl(link));
  EXPECT_EQ(shell->opened, QList<QUrl>({QUrl("https://new.example/y")}));
  // The notes are still displayed, so a clicked link does not make the text browser load another
  // page in their place.
  EXPECT_TRUE(w->hvNotes->toPlainText().startsWith("plain"));
}

TEST_F(UpdateWindow, DownloadsChecksUnpacksAndHandsOver)
{
  const QString hash = publishArchive();
  // The letter case of the digest does not matter.
  UpdaterWindow* w = open({entry("1.3", server.httpsUrl("/dl/Relavo%20App.zip"), hash.toLower())});
  w->btnOK->click();
  EXPECT_EQ(w->CurrentStage(), UpdaterWindow::InstallingUpdate);
  EXPECT_EQ(w->btnCancel->text(), "Stop");
  // Waits for the end of the installing stage and not for UpdateReady, so a failure ends the wait
  // at once and the next line can print its message instead of running into the time limit.
  ASSERT_TRUE(ProcessEventsUntil([&] { return w->CurrentStage() != UpdaterWindow::InstallingUpdate; }, 15000));
  ASSERT_EQ(w->CurrentStage(), UpdaterWindow::UpdateReady) << w->lblInstallMessage->text().toStdString();
  // In a Qt button text a doubled ampersand shows as one, while a single one marks the shortcut
  // letter, as in the caption of the other button.
  EXPECT_EQ(w->btnOK->text(), "Quit && Install");
  EXPECT_EQ(w->btnCancel->text(), "&Cancel");
  EXPECT_EQ(w->lblInstallMessage->text(), "Ready to install");
  const QString download = w->DownloadFilePath();
  EXPECT_TRUE(download.endsWith("/Relavo App.zip"));
  EXPECT_FALSE(QFileInfo::exists(download));  // the archive goes once unpacked
  const auto initiater = w->PreparedInitiater();
  EXPECT_EQ(QFileInfo(initiater->ReplacementAppFolder).fileName(), "Relavo");
  EXPECT_EQ(initiater->ReplacementExecutableName, "relavo");

  QWidget other;
  // The updater window is in the list as well, yet only the other window is expected to be shown:
  // the updater leaves itself out when it brings the rest forward.
  shell->windows = {w, &other};
  w->btnOK->click();
  // The object prepared during unpacking is itself what becomes pending, not a copy, and the
  // program is then asked to quit with code 0.
  EXPECT_EQ(PendingUpdate(), initiater);
  EXPECT_EQ(shell->shown, QList<QWidget*>({&other}));
  EXPECT_EQ(shell->quits, QList<int>({0}));
}

TEST_F(UpdateWindow, CancelRemovesTheDownloadAndTheUnpackedFolder)
{
  const QString hash = publishArchive();
  UpdaterWindow* w = open({entry("1.3", server.httpsUrl("/dl/Relavo%20App.zip"), hash)});
  w->btnOK->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return w->CurrentStage() == UpdaterWindow::UpdateReady; }, 15000));
  const QString folder = QFileInfo(w->DownloadFilePath()).absolutePath();
  // Checked before cancelling, because the later expectation that the folder is gone would also
  // hold if nothing had ever been unpacked.
  ASSERT_TRUE(QFileInfo::exists(folder + "/decompressed/Relavo/relavo"));
  w->btnCancel->click();
  ASSERT_TRUE(ProcessEventsUntil([] { return !UpdaterWindow::IsOpen(); }, 2000));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_EQ(PendingUpdate(), nullptr);
}

TEST_F(UpdateWindow, DownloadFailuresShowTheirText)
{
  publishArchive();
  // The digest has the length of an MD5 but is not that of the archive, so the download itself
  // succeeds and the check afterwards fails.
  UpdaterWindow* w = open({entry("1.3", server.httpsUrl("/dl/Relavo%20App.zip"), "0123456789abcdef0123456789abcdef")});
  w->btnOK->click();
  // Reported by hand before the event loop runs, so no real progress can interfere. The bar counts
  // in thousandths: 750000 of 1500000 is one half, thus 500 of 1000.
  w->hsSocket_ReceiveProgress(750000, 1500000);
  EXPECT_EQ(w->pbProgress->maximum(), 1000);
  EXPECT_EQ(w->pbProgress->value(), 500);
  ASSERT_TRUE(ProcessEventsUntil([&] { return w->CurrentStage() == UpdaterWindow::UpdateError; }, 15000));
  EXPECT_EQ(w->lblInstallMessage->text(), "The downloaded file appears to be corrupted.");
  EXPECT_EQ(w->btnCancel->text(), "Try Later");
  EXPECT_FALSE(w->btnOK->isEnabled());

  // A code without a text of its own falls back to the general message, with the number in
  // brackets.
  w->hsSocket_Error(102);
  EXPECT_EQ(w->lblInstallMessage->text(), "An error has occurred.  (102)");
}

TEST_F(UpdateWindow, FiveSecondsWithoutProgressTimeOut)
{
  publishArchive();
  // The body is far longer than the point where the route stalls, so the download begins and then
  // goes quiet without ending or failing by itself.
  server.route("/dl/slow.zip", {{"body", QString(200000, 'x')}, {"stall", 12}, {"stall_after", 1000}});
  UpdaterWindow* w = open({entry("1.3", server.httpsUrl("/dl/slow.zip"), "00")});
  QElapsedTimer clock;
  // Started before the click, so the measured time covers the whole wait for the timeout.
  clock.start();
  w->btnOK->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return w->CurrentStage() == UpdaterWindow::UpdateError; }, 10000))
    << w->lblInstallMessage->text().toStdString() << " stage " << w->CurrentStage() << " " << w->tmrTimeout.isActive();
  // Half a second of tolerance below five seconds: a coarse Qt timer may fire about 5% early, here
  // 250 ms.
  EXPECT_GE(clock.elapsed(), 4500);
  EXPECT_EQ(w->lblInstallMessage->text(), "The operation has timed out.");
}

using Answer = UserInterfaceService::ConfirmAnswer;

// A paid update asks first, with "Proceed" and Cancel only; only "Proceed" starts it.
TEST_F(UpdateWindow, APaidUpdateStartsOnlyWhenTheUserProceeds)
{
  auto paid = entry("1.3", server.httpsUrl("/dl/missing.zip"));
  paid->RequiresPayment = true;
  UpdaterWindow* w = open({paid});
  // Both other answers must count as a refusal. The answer is laid ready before the click, since
  // the question is asked and answered within it.
  for (const Answer declined : {Answer::Cancel, Answer::Alternate}) {
    ui->answerConfirm(declined);
    w->btnOK->click();
    EXPECT_EQ(w->CurrentStage(), UpdaterWindow::ChoosingUpdate);
    EXPECT_TRUE(w->btnOK->isEnabled());
    // An empty path shows that the refusal came before any download was prepared; the stage and
    // the button are as before, so the user can try again.
    EXPECT_TRUE(w->DownloadFilePath().isEmpty());
  }
  ASSERT_EQ(ui->confirmations().size(), 2u);
  const auto asked = ui->confirmations()[0];
  EXPECT_EQ(asked.message, "This update is not free and will require payment. Proceed anyway?");
  EXPECT_EQ(asked.actionCaption, "Proceed");
  EXPECT_TRUE(asked.alternateCaption.isEmpty());
  EXPECT_TRUE(asked.showCancelButton);
  EXPECT_EQ(asked.parent, w);

  ui->answerConfirm(Answer::Action);
  w->btnOK->click();
  EXPECT_EQ(w->CurrentStage(), UpdaterWindow::InstallingUpdate);
  EXPECT_FALSE(w->DownloadFilePath().isEmpty());
}

// Here the checker opens the window itself, through the installed window host, instead of the test
// calling ChooseUpdate(). This covers the way from a fetched list to the window.
class OfferedUpdateWindow : public UpdateWindow
{
protected:
  void SetUp() override
  {
    UpdateWindow::SetUp();
    QDir(prefs.path()).mkpath("app");
    setExecutableFile(prefs.filePath("app/relavo"));
    // Passing null serves to get hold of the host in use before the updater window installs itself
    // as the host.
    previousHost = UpdateChecker::setWindowHost(nullptr);
    UpdaterWindow::installAsWindowHost();
  }
  void TearDown() override
  {
    // The base class goes first, so the window closes while its host is still installed; only then
    // is the former host put back.
    UpdateWindow::TearDown();
    UpdateChecker::setWindowHost(previousHost);
    setExecutableFile(QString());
  }
  std::shared_ptr<IF_UpdateWindowHost> previousHost;
  // Made at first use and kept for the process, so the signature on the list and the public key
  // given to the checker belong to the same pair.
  static TestSigningKey& key()
  {
    static TestSigningKey k;
    return k;
  }
  // The entries as the update site lists them; a required one names 1.3 as the least version.
  static QByteArray listOf(const QString& url, bool required)
  {
    QJsonObject e{{"AppName", "Relavo"},
                  {"Version", "1.3"},
                  {"LinuxBinary", QJsonObject{{"URL", url}, {"Hash", "00"}, {"ExecutableName", "relavo"}}}};
    if (required)
      e.insert("MinimumRequiredVersion", "1.3");
    return QJsonDocument(QJsonArray{e}).toJson();
  }
};

// A required update put off with "Try Later" after a failed download ends the program, as the
// vendor asks; in a dry run nothing is fetched, and "Stop" only closes the window.
TEST_F(OfferedUpdateWindow, ARequiredUpdateQuitsOnTryLaterAndADryRunFetchesNothing)
{
  // The signed list is binary, so it is passed to the server as base64. No route is set for the
  // archive it names, which makes the later download fail.
  server.route(
    "/updates",
    {{"body_b64", QString::fromLatin1(key().sign(listOf(server.httpsUrl("/dl/missing.zip"), true)).toBase64())}});
  checker->ServerPublicRSAKey = key().publicKeyHex();
  checker->UpdateURL = server.httpsUrl("/updates");
  checker->Execute();
  ASSERT_EQ(checker->Result(), UpdateChecker::OfferedAndRequired);
  ASSERT_TRUE(UpdaterWindow::IsOpen());
  UpdaterWindow* w = UpdaterWindow::instance();
  w->btnOK->click();
  ASSERT_TRUE(ProcessEventsUntil([&] { return w->CurrentStage() == UpdaterWindow::UpdateError; }, 15000));
  EXPECT_EQ(w->btnCancel->text(), "Try Later");
  w->btnCancel->click();
  // The same button merely closes the window for an optional update; here 1.3 is required and 1.2
  // installed, so it asks to quit.
  EXPECT_EQ(shell->quits, QList<int>({0}));
  // The recording shell does not really quit, so the test closes the window itself before the
  // second half opens another.
  w->close();
  ASSERT_TRUE(ProcessEventsUntil([] { return !UpdaterWindow::IsOpen(); }, 2000));

  // The number of requests so far; if it is unchanged at the end, the dry run has not contacted
  // the server.
  const qsizetype fetched = server.requests().size();
  auto dry = UpdateChecker::Create(prefs.path(), "Updater_Preferences");
  // The list is given as plain text, without signature or server.
  dry->TestUpdate(QString::fromUtf8(listOf(server.httpsUrl("/dl/missing.zip"), true)));
  EXPECT_TRUE(dry->DryRun());
  ASSERT_TRUE(UpdaterWindow::IsOpen());
  w = UpdaterWindow::instance();
  w->btnOK->click();
  EXPECT_EQ(w->CurrentStage(), UpdaterWindow::InstallingUpdate);
  EXPECT_EQ(w->lblInstallMessage->text(), "(Dry run, not really installing)");
  EXPECT_EQ(w->btnCancel->text(), "Stop");
  EXPECT_TRUE(w->DownloadFilePath().isEmpty());
  EXPECT_FALSE(w->tmrTimeout.isActive());
  w->btnCancel->click();
  ASSERT_TRUE(ProcessEventsUntil([] { return !UpdaterWindow::IsOpen(); }, 2000));
  // The list still holds the one quit from the first half, so "Stop" in the dry run has added
  // none, although the update is marked as required.
  EXPECT_EQ(shell->quits, QList<int>({0}));
  EXPECT_EQ(server.requests().size(), fetched);
}

}  // namespace
