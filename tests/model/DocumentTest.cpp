// Stored documents: files of several sizes through the documents table and back, the stored
// Base64 form read by the server as an independent reader, file types by their stored names, and
// opening through the desktop.
#include "ModelTestSupport.h"

#include "foundation/FileType.h"
#include "foundation/FileTypes.h"
#include "foundation/RuntimeException.h"
#include "model/documents/cDocument.h"
#include "platform/RecordingDesktopLauncher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace ModelTestSupport;
using ConfirmAnswer = UserInterfaceService::ConfirmAnswer;

namespace {

QString number(qint64 n) { return QString::number(n); }

QByteArray readAll(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class DocumentTest : public ModelTest
{
protected:
  void SetUp() override
  {
    ModelTest::SetUp();
    FileTypes::Initialize();
    ASSERT_TRUE(mFolder.isValid());
  }

  QFileInfo writeFile(const QString& name, const QByteArray& bytes)
  {
    QFile file(mFolder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return QFileInfo(file.fileName());
  }

  static QString stored(qint64 document, const QString& column)
  {
    return plainValue("select " + column + " from documents where id=" + number(document));
  }

  QTemporaryDir mFolder;
  std::shared_ptr<RecordingDesktopLauncher> mLauncher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedLauncher{mLauncher};
};

}  // namespace

TEST_F(DocumentTest, FilesRoundTripByteForByte)
{
  QRandomGenerator random(36103);
  for (const qint64 size : {0, 57, 58, 100 * 1024}) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
      b = char(random.bounded(256));
    const auto document = cDocument::NewFromFile(writeFile("datei-" + number(size) + ".bin", bytes));
    EXPECT_TRUE(document->IsNew());
    ASSERT_TRUE(document->Save()) << size;
    const qint64 id = document->Id().getAsInteger();

    EXPECT_EQ(stored(id, "size_in_bytes"), number(size));
    EXPECT_EQ(stored(id, "name"), "datei-" + number(size) + ".bin");
    if (size == 0) {
      EXPECT_EQ(stored(id, "data is null"), "t");
    } else {
      const QStringList lines = stored(id, "data").split(u'\n');
      EXPECT_FALSE(stored(id, "data").contains(u'\r'));
      for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 76) << size;
      EXPECT_GT(lines.last().size(), 0);
      EXPECT_LE(lines.last().size(), 76);
      if (size == 57) {
        EXPECT_EQ(lines.size(), 1);
      }
      if (size == 58) {
        EXPECT_EQ(lines.last().size(), 4);
      }
      // The server decodes what was stored into the very bytes.
      EXPECT_EQ(stored(id, "md5(decode(replace(data, E'\\n', ''), 'base64'))"),
                QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }

    const auto loaded = cDocument::NewInstance(cID(id, false));
    EXPECT_EQ(loaded->Size(), size);
    EXPECT_EQ(loaded->Name(), "datei-" + number(size) + ".bin");
    if (size == 0) {
      EXPECT_FALSE(loaded->FolderItem());
      EXPECT_FALSE(loaded->DisplayFolderItem());
      EXPECT_TRUE(mLauncher->calls.isEmpty());
    } else {
      ASSERT_TRUE(loaded->FolderItem());
      EXPECT_EQ(readAll(loaded->FolderItem()->absoluteFilePath()), bytes) << size;
      // Written with carriage returns between the lines it reads the same.
      exec("update documents set data=replace(data, E'\\n', E'\\r\\n') where id=" + number(id));
      EXPECT_EQ(readAll(cDocument::NewInstance(cID(id, false))->FolderItem()->absoluteFilePath()), bytes);
    }
  }
}

TEST_F(DocumentTest, FileTypesByTheirStoredNames)
{
  struct Case
  {
    const char* name;
    const FileType* type;
  };
  for (const Case& c : {Case{"APPLICATION/PDF", FileTypes::Pdf()}, Case{"application/pdf", FileTypes::Pdf()},
                        Case{"application/vnd.ms-excel", FileTypes::ApplicationVndMsExcel()},
                        Case{"application/msword", FileTypes::ApplicationMsword()},
                        Case{"WordTemplate", FileTypes::ApplicationMsword()}, Case{"email/eml", FileTypes::Email()},
                        Case{"image/JPEG", FileTypes::Jpeg()}, Case{"application/dbr", FileTypes::ApplicationText()},
                        Case{"text/plain", nullptr}, Case{"", FileTypes::SpecialAny()},
                        Case{"????", FileTypes::SpecialAny()}, Case{"special/any", FileTypes::SpecialAny()}})
    EXPECT_EQ(cDocument::getFileTypeForFileTypeName(QString::fromUtf8(c.name)), c.type) << c.name;
  EXPECT_EQ(cDocument::getExtensionForName("brief.v2.pdf"), "pdf");
  EXPECT_EQ(cDocument::getExtensionForName("brief"), "");
  EXPECT_EQ(cDocument::getExtensionForName(".bashrc"), "bashrc");

  // A document stored with a type reads it back; one from a user's file has none and reads back
  // as any type.
  const auto typed = cDocument::NewFromContent("%PDF-1.4", FileTypes::Pdf());
  typed->setName("Angebot.pdf");
  ASSERT_TRUE(typed->Save());
  EXPECT_EQ(stored(typed->Id().getAsInteger(), "filetype"), FileTypes::Pdf()->Name);
  EXPECT_EQ(cDocument::NewInstance(typed->Id())->getFileType(), FileTypes::Pdf());
  EXPECT_EQ(typed->getIconName(), "application-pdf");
  const auto untyped = cDocument::NewFromFile(writeFile("notiz.txt", "Hallo"));
  ASSERT_TRUE(untyped->Save());
  EXPECT_EQ(stored(untyped->Id().getAsInteger(), "filetype is null"), "t");
  EXPECT_EQ(cDocument::NewInstance(untyped->Id())->getFileType(), FileTypes::SpecialAny());
}

// Opening goes to the desktop launcher with a file in a private folder, named safely and
// without the exec bit; a document that would run code is opened only when the user says so.
TEST_F(DocumentTest, OpeningGoesToTheDesktop)
{
  const auto document = cDocument::NewFromContent("Inhalt", FileTypes::Text());
  document->setName("../../böse Datei.txt");
  ASSERT_TRUE(document->Save());
  const auto loaded = cDocument::NewInstance(document->Id());
  ASSERT_TRUE(loaded->DisplayFolderItem());
  ASSERT_EQ(mLauncher->calls.size(), 1);
  EXPECT_EQ(mLauncher->calls[0].first, RecordingDesktopLauncher::Action::Open);
  const QFileInfo opened(mLauncher->calls[0].second);
  EXPECT_EQ(opened.absoluteFilePath(), loaded->FolderItem()->absoluteFilePath());
  // Separators and blanks are dropped: the file lies in the private folder, not above it.
  EXPECT_EQ(opened.fileName(), "....böseDatei.txt");
  EXPECT_TRUE(opened.absolutePath().startsWith(QDir::tempPath() + "/relavo-"));
  EXPECT_EQ(readAll(opened.absoluteFilePath()), "Inhalt");
  EXPECT_FALSE(opened.permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther));
  EXPECT_EQ(QFileInfo(opened.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                              QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
  EXPECT_TRUE(mUi->messages().empty());

  // A new document without a file cannot be shown.
  const auto empty = cModel::CreateNew<cDocument>();
  EXPECT_FALSE(empty->DisplayFolderItem());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message,
            "Dieses Dokument ist noch nicht abgespeichert und kann daher auch noch nicht angezeigt werden.");

  // Scripts and desktop entries: the default answer keeps them closed.
  for (const auto& [name, content] : {std::pair<QString, QByteArray>{"start.sh", "#!/bin/sh\necho hallo\n"},
                                      {"Programm.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n"}}) {
    mLauncher->calls.clear();
    const auto risky = cDocument::NewFromFile(writeFile(name, content));
    mUi->answerConfirm(ConfirmAnswer::Action);
    EXPECT_FALSE(risky->DisplayFolderItem()) << name.toStdString();
    EXPECT_TRUE(mLauncher->calls.isEmpty()) << name.toStdString();
    mUi->answerConfirm(ConfirmAnswer::Alternate);
    EXPECT_TRUE(risky->DisplayFolderItem()) << name.toStdString();
    EXPECT_EQ(mLauncher->calls.size(), 1) << name.toStdString();
  }
  EXPECT_EQ(mUi->unusedAnswers(), 0u);
}

// A file that cannot be read stops the save: no row with empty content passes for the document.
TEST_F(DocumentTest, AnUnreadableFileAbortsTheSave)
{
  const QFileInfo file = writeFile("verschwunden.pdf", "%PDF");
  const auto document = cDocument::NewFromFile(file);
  const qint64 reserved = document->Id().getAsInteger();
  ASSERT_TRUE(QFile::remove(file.absoluteFilePath()));
  EXPECT_THROW(document->Save(), cUserCancelledException);
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_TRUE(mUi->messages()[0].message.startsWith("Das Dokument verschwunden.pdf konnte nicht gelesen werden"));
  EXPECT_EQ(plainValue("select count(*) from documents where id=" + number(reserved)), "0");
}

// A document's file is asked for by folder: the file it has is handed out again only when it
// lies in that folder; for another folder it is written there, read back from the server.
TEST_F(DocumentTest, TheFileIsHandedOutInTheFolderAskedFor)
{
  const auto stored = cDocument::NewFromContent("Inhalt des Briefs", FileTypes::Text());
  stored->setName("Brief.txt");
  ASSERT_TRUE(stored->Save());
  const auto document = cDocument::NewInstance(stored->Id());
  QTemporaryDir first, second;
  ASSERT_TRUE(first.isValid() && second.isValid());
  const auto inFirst = document->getFolderItem(QByteArray(), QFileInfo(first.path()));
  ASSERT_TRUE(inFirst);
  EXPECT_EQ(QDir(inFirst->absolutePath()).canonicalPath(), QDir(first.path()).canonicalPath());
  EXPECT_EQ(readAll(inFirst->absoluteFilePath()), "Inhalt des Briefs");
  // The same folder again: the same file, not a second one.
  const auto again = document->getFolderItem(QByteArray(), QFileInfo(first.path()));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->absoluteFilePath(), inFirst->absoluteFilePath());
  EXPECT_EQ(QDir(first.path()).entryList(QDir::Files).size(), 1);

  const auto inSecond = document->getFolderItem(QByteArray(), QFileInfo(second.path()));
  ASSERT_TRUE(inSecond);
  EXPECT_EQ(QDir(inSecond->absolutePath()).canonicalPath(), QDir(second.path()).canonicalPath());
  EXPECT_EQ(readAll(inSecond->absoluteFilePath()), "Inhalt des Briefs");
}
