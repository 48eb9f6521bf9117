// The picture dialog offscreen: picking a local picture, refusing what is none, uploading to the
// local SFTP server of scripts/test, and what Cancel leaves.
#include "FileReadBack.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"
#include "foundation/FolderItemExtensions.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winPicSelect.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/OKCancelControl.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each test gets its own dialog, temporary folder and scripted user interface. The dialog is a
// member, so it is built before SetUp runs; the customer name and the upload settings are
// installed after that.
class PictureDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The unequal sides let the tests tell width from height: 640 has to land in TF_width and 480
    // in TF_Height.
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picturePath = folder.filePath(QStringLiteral("Foto 1.png"));
    ASSERT_TRUE(picture.save(picturePath));
    // Plain text under a .png name, so a refusal has to come from the content and not from the
    // suffix.
    textPath = folder.filePath(QStringLiteral("notiz.png"));
    QFile text(textPath);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("kein Bild, nur Text\n");
    // The space and the umlaut are deliberate: this name is a folder in the upload path, and it
    // has to come out percent-encoded in the public address.
    cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Kunde Süd"); });
  }
  void TearDown() override
  {
    // The source set by PictureUpload captures its fixture, so it must be gone before the fixture
    // is destroyed.
    winPicSelect::setUploadSettingsSource({});
    cEmailTemplate::setCustomerNameSource({});
  }

  // Reads through the current ui pointer, so a test that swaps in a new service sees only that
  // service's messages.
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : ui->messages())
      texts << m.message;
    return texts;
  }

  QTemporaryDir folder;
  QString picturePath;
  QString textPath;
  // Declared before scopedUi and dialog because members are built in order: the service exists and
  // is installed before the dialog is constructed, and the dialog is destroyed first.
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi{ui};
  winPicSelect dialog;
};

TEST_F(PictureDialog, InlinePictureFillsItsSizeAndKind)
{
  dialog.show();
  EXPECT_TRUE(dialog.RB_www->isChecked());
  // The answer is queued before the click, because the file question is asked while click() runs.
  ui->answerFile(picturePath);
  dialog.PB_LoadInlinePicture->click();
  EXPECT_TRUE(dialog.RB_Inline->isChecked());
  EXPECT_EQ(dialog.TF_Height->text(), QStringLiteral("480"));
  EXPECT_EQ(dialog.TF_width->text(), QStringLiteral("640"));
  // The field holds a file URL. Comparing through QUrl keeps the check independent of how the
  // space in "Foto 1.png" is encoded.
  EXPECT_EQ(QUrl(dialog.TF_PathToPicture->toPlainText()).toLocalFile(), picturePath);
  EXPECT_TRUE(dialog.TF_PathToPicture->toPlainText().startsWith(QStringLiteral("file:")));
  EXPECT_FALSE(dialog.TF_URL->isEnabled());
  EXPECT_TRUE(dialog.OKC_okCancel->ActionButtonEnabled());
  EXPECT_TRUE(messages().isEmpty());

  // Back to the web kind: its field and button work again.
  dialog.RB_www->click();
  EXPECT_TRUE(dialog.TF_URL->isEnabled());
  EXPECT_TRUE(dialog.PB_upload->isEnabled());
  EXPECT_FALSE(dialog.PB_LoadInlinePicture->isEnabled());

  dialog.OKC_okCancel_CancelAction();
  EXPECT_TRUE(dialog.TF_PathToPicture->toPlainText().isEmpty());
  EXPECT_TRUE(dialog.TF_URL->toPlainText().isEmpty());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PictureDialog, NoTextIsCutAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    // A dialog of its own, built while the scoped font size is in force; the fixture's dialog was
    // built before the size changed.
    winPicSelect sized;
    sized.show();
    UncutText::expectUncut(&sized, QStringLiteral("winPicSelect"));
    // Controls that show one line of text keep at least the height their text needs.
    for (QWidget* control : sized.findChildren<QWidget*>()) {
      if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<QLineEdit*>(control))
        continue;
      EXPECT_GE(control->height(), control->minimumSizeHint().height()) << control->objectName().toStdString();
    }
  }
}

TEST_F(PictureDialog, WhatIsNoPictureIsRefused)
{
  dialog.show();
  ui->answerFile(textPath);
  dialog.PB_LoadInlinePicture->click();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Die angegebene Datei ist kein Bild.")});
  EXPECT_TRUE(dialog.TF_PathToPicture->toPlainText().isEmpty());
  EXPECT_TRUE(dialog.TF_Height->text().isEmpty());
  // Cancelled, or a file that is gone: nothing is said, nothing changes.
  ui->answerFile(QString());
  dialog.PB_LoadInlinePicture->click();
  ui->answerFile(folder.filePath(QStringLiteral("fehlt.png")));
  dialog.PB_upload->click();
  // The one message is still the refusal of notiz.png, so neither the cancelled choice nor the
  // missing file added another.
  EXPECT_EQ(messages().size(), 1);
  EXPECT_TRUE(dialog.RB_www->isChecked());
}

// The account of the local SFTP server, with a base folder of the test's own.
class PictureUpload : public PictureDialog
{
protected:
  void SetUp() override
  {
    PictureDialog::SetUp();
    // All six variables are needed. GTEST_SKIP returns from SetUp at the first empty one, which
    // leaves base empty, and the test body does not run.
    for (const char* name : {"RELAVO_TEST_SFTP_HOST", "RELAVO_TEST_SFTP_PORT", "RELAVO_TEST_SFTP_USER",
                             "RELAVO_TEST_SFTP_PASSWORD", "RELAVO_TEST_SFTP_KNOWN_HOSTS", "RELAVO_TEST_SFTP_DIR"})
      if (qEnvironmentVariableIsEmpty(name))
        GTEST_SKIP() << name << " is not set: no SFTP test server (scripts/test starts one when run as root)";
    // A fresh UUID folder per test keeps runs in the same server directory apart and lets TearDown
    // delete the whole tree. The directory has to be reachable as a local path too, since the test
    // creates folders and reads files there directly.
    base =
      QDir(qEnvironmentVariable("RELAVO_TEST_SFTP_DIR")).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString files = base + QStringLiteral("/Kunde Süd/elfinder-2.0-rc1/files");
    ASSERT_TRUE(QDir().mkpath(files));
    // Walks from files up through elfinder-2.0-rc1 and "Kunde Süd" to base, opening each to every
    // user so that a server running under another account can write there. The parent of base no
    // longer starts with base, which ends the loop.
    for (QString dir = files; dir.startsWith(base); dir = QFileInfo(dir).absolutePath())
      QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    account.host = qEnvironmentVariable("RELAVO_TEST_SFTP_HOST");
    account.port = qEnvironmentVariableIntValue("RELAVO_TEST_SFTP_PORT");
    account.userName = qEnvironmentVariable("RELAVO_TEST_SFTP_USER");
    account.password = qEnvironmentVariable("RELAVO_TEST_SFTP_PASSWORD");
    account.knownHostsFile = qEnvironmentVariable("RELAVO_TEST_SFTP_KNOWN_HOSTS");
    account.baseFolder = base + u'/';
    account.publicBaseAddress = QStringLiteral("https://bilder.example.org/");
    account.connectTimeoutSeconds = 3;
    account.stalledTimeoutSeconds = 3;
    // Returns the fixture's account as it stands at the time of the call, so a test can change a
    // field after SetUp and have it count for the next upload.
    winPicSelect::setUploadSettingsSource([this] { return account; });
  }
  void TearDown() override
  {
    // After a skipped SetUp base is empty, and QDir with an empty path means the current
    // directory, which must not be removed.
    if (!base.isEmpty())
      QDir(base).removeRecursively();
    PictureDialog::TearDown();
  }

  QString base;
  SftpUploadSettings account;
};

TEST_F(PictureUpload, PictureArrivesAndItsAddressIsTaken)
{
  dialog.show();
  ui->answerFile(picturePath);
  dialog.PB_upload->click();
  ASSERT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  QFile local(picturePath);
  ASSERT_TRUE(local.open(QIODevice::ReadOnly));
  const QByteArray bytes = local.readAll();
  // The expected name is built from the SHA-256 of the content and the original file name, so the
  // test can find the file on disk without asking the dialog.
  const QString remote = FolderItemExtensions::remoteName(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256),
                                                          QStringLiteral("Foto 1.png"));
  EXPECT_EQ(readBack(base + QStringLiteral("/Kunde Süd/elfinder-2.0-rc1/files/") + remote), bytes.toStdString());
  const QString address = dialog.TF_URL->toPlainText();
  // The public base address takes the place of the base folder, and the rest of the path is
  // encoded: "Kunde Süd" becomes "Kunde%20S%C3%BCd", with ü as its two UTF-8 bytes.
  EXPECT_TRUE(address.startsWith(QStringLiteral("https://bilder.example.org/Kunde%20S%C3%BCd/elfinder-2.0-rc1/files/")))
    << address.toStdString();
  EXPECT_TRUE(address.endsWith(QStringLiteral("-Foto%201.png"))) << address.toStdString();
  EXPECT_TRUE(dialog.RB_www->isChecked());
  EXPECT_EQ(dialog.TF_Height->text(), QStringLiteral("480"));
  EXPECT_EQ(dialog.TF_width->text(), QStringLiteral("640"));

  dialog.OKC_okCancel_CancelAction();
  EXPECT_TRUE(dialog.TF_URL->toPlainText().isEmpty());
}

TEST_F(PictureUpload, RefusedOrSilentServerIsSaidWithinTheTimeOut)
{
  // A server that takes the connection and never says a word.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  std::vector<QTcpSocket*> kept;
  // The sockets belong to the server object, which deletes them when the test ends; the vector
  // holds plain pointers.
  QObject::connect(&silent, &QTcpServer::newConnection, [&] { kept.push_back(silent.nextPendingConnection()); });
  const struct
  {
    const char* name;
    std::function<void()> change;
    // Beneath the code, in German.
    const char* says;
  } cases[] = {
    {"wrong password", [&] { account.password += QStringLiteral("x"); }, " lehnt die Anmeldung ab."},
    {"silent server", [&] { account.port = silent.serverPort(); }, " antwortet nicht rechtzeitig."},
  };
  dialog.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each change edits the shared account. The copy is put back at the end of the round, so the
    // silent server is tried with the correct password.
    const SftpUploadSettings before = account;
    c.change();
    ui->answerFile(picturePath);
    QElapsedTimer clock;
    clock.start();
    dialog.PB_upload->click();
    // A generous bound over the two timeouts of 3 seconds set in SetUp: it catches a hang without
    // depending on exact timing.
    EXPECT_LT(clock.elapsed(), 15000);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QStringLiteral("Konnte Datei nicht hochladen:Error:")))
      << messages().first().toStdString();
    EXPECT_EQ(ui->messages().front().explanation, "Der Upload-Server " + account.host + QString::fromUtf8(c.says));
    // A failed upload leaves address and size empty. The next round relies on this as well, since
    // both use the same dialog.
    EXPECT_TRUE(dialog.TF_URL->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.TF_Height->text().isEmpty());
    // A new service starts with an empty message list, which keeps the count of one valid in each
    // round. It has to be installed too, or the dialog would go on asking the old one while the
    // test reads the new.
    ui = std::make_shared<ScriptedUserInterfaceService>();
    UserInterfaceService::install(ui);
    account = before;
  }
}

}  // namespace
