// File and folder helpers against real files in a scratch folder, read back with std::ifstream.
#include "FileReadBack.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/IOException.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"
#include "foundation/XmlException.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace FolderItemExtensions;

namespace {

// Gives each test a new scratch folder and a scripted user interface, so files and messages of one
// test are not seen by the next.
class FolderItems : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fatal failure here keeps the test body from running without a folder.
    ASSERT_TRUE(scratch.isValid());
    // Needed before a test takes a type such as FileTypes::Pdf() or a dialog filter is built from
    // one.
    FileTypes::Initialize();
  }

  QString path(const QString& name) const { return QDir(scratch.path()).filePath(name); }
  QFileInfo folder() const { return QFileInfo(scratch.path()); }

  // Returns nothing because ASSERT_TRUE leaves the function with a plain return. The file is
  // closed when f goes out of scope, so the bytes are on disk when the call returns.
  void write(const QString& name, const QByteArray& bytes = "x") const
  {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // The texts alone, in the order in which they were shown.
  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : ui->messages())
      texts << m.message;
    return texts;
  }

  QTemporaryDir scratch;
  // Declared before the installation below, whose initialiser uses it; members are built in the
  // order of their declaration.
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
};

// Permission bits of a file or folder, or -1 if it cannot be examined, a value no real mode can
// have.
int permissionBits(const QString& path)
{
  // The keyword is required, because stat names a function as well as the type.
  struct stat st
  {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return -1;
  // The mask drops the file type and keeps the permissions with the set-id and sticky bits.
  return st.st_mode & 07777;
}

}  // namespace

TEST(FileNames, NameAndExtensionSplitAtTheLastDot)
{
  // The last dot divides and belongs to neither side. In ".hidden" it is the first character, so
  // the base is empty and the rest is the extension; "x." gives an empty extension.
  const struct
  {
    const char* name;
    const char* base;
    const char* extension;
  } cases[] = {
    {"Brief.docx", "Brief", "docx"}, {"a.b.c", "a.b", "c"}, {"Brief", "Brief", ""},
    {".hidden", "", "hidden"},       {"x.", "x", ""},       {"archive.tar.gz", "archive.tar", "gz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameOfFolderItemWithoutExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.base));
    EXPECT_EQ(ExtensionOfFolderItemName(QString::fromUtf8(c.name)), QString::fromUtf8(c.extension));
  }
}

TEST(FileNames, FriendlyVersionAndPatterns)
{
  using namespace StringExtensions;
  // Unwanted characters are removed, not replaced: the colon, the blanks and the slash vanish,
  // while the umlaut stays.
  EXPECT_EQ(getFileNameFriendlyVersion(QStringLiteral("Bericht: März 2024/Entwurf")),
            QStringLiteral("BerichtMärz2024Entwurf"));
  // A name made up of such characters alone becomes empty.
  EXPECT_EQ(getFileNameFriendlyVersion(QStringLiteral("<>?\":|\\/* \u201D")), QString());
  // Names are cut to 255 characters.
  EXPECT_EQ(getFileNameFriendlyVersion(QString(300, u'a')), QString(255, u'a'));

  // The pattern must cover the whole name, without regard to case, and a star stands for any run
  // of characters. So richt* fails on Bericht.docx while *richt* matches. An empty pattern accepts
  // the name.
  const struct
  {
    const char* pattern;
    bool matches;
  } cases[] = {
    {"*.docx", true},  {"*.xls*", false}, {"bericht*", true}, {"Bericht.docx", true},
    {"*richt*", true}, {"richt*", false}, {"", true},         {"*", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(Matches(QStringLiteral("Bericht.docx"), QString::fromUtf8(c.pattern)), c.matches);
  }
}

TEST_F(FolderItems, NewNameIsTheFirstFreeCandidate)
{
  // The plain name is tried first, then the numbers from 1 up, set before the extension. With
  // Brief.docx and Brief1.docx present the result is Brief2.docx, but Brief1.docx alone does not
  // stand in the way of Brief.docx. A name without an extension comes back with a closing dot.
  const struct
  {
    QStringList present;
    const char* name;
    const char* expected;
  } cases[] = {
    {{"Brief.docx", "Brief1.docx"}, "Brief.docx", "Brief2.docx"},
    {{"Brief1.docx"}, "Brief.docx", "Brief.docx"},
    {{}, "Brief", "Brief."},
    {{"Brief."}, "Brief", "Brief1."},
    {{}, "Bericht: März/2024.docx", "BerichtMärz2024.docx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder for each case, so that files of one case do not occupy names in the next.
    QTemporaryDir dir;
    for (const QString& name : c.present) {
      QFile f(QDir(dir.path()).filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto result = getNewFolderitemInFolder(QFileInfo(dir.path()), QString::fromUtf8(c.name));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->fileName(), QString::fromUtf8(c.expected));
    EXPECT_EQ(result->absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The function picks a name and creates nothing; the file comes into being when the caller
    // writes it.
    EXPECT_FALSE(result->exists());
  }
  EXPECT_TRUE(messages().isEmpty());
}

// A dangling link counts as taken: writing to that name would create a file wherever it points.
TEST_F(FolderItems, DanglingLinkIsNeverHandedOutNorWrittenThrough)
{
  // The link's target does not exist. A plain existence check follows the link, reports false and
  // would offer the name as free.
  const QString target = path("elsewhere.txt");
  ASSERT_TRUE(QFile::link(target, path("Brief.docx")));
  const auto name = getNewFolderitemInFolder(folder(), QStringLiteral("Brief.docx"));
  ASSERT_TRUE(name);
  EXPECT_EQ(name->fileName(), QStringLiteral("Brief1.docx"));

  const auto written = getFolderItemForBlobString("data", QStringLiteral("Brief.docx"), nullptr, folder());
  ASSERT_TRUE(written);
  EXPECT_EQ(written->fileName(), QStringLiteral("Brief1.docx"));
  // Had the data gone through the link, the target would exist now.
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(FolderItems, AllNamesTakenGivesAnErrorAndOverwritesNothing)
{
  write(QStringLiteral("Brief.docx"), "original");
  // Together with the plain name this takes all 200 candidates, numbers 1 to 199.
  for (int i = 1; i < 200; ++i)
    write(QStringLiteral("Brief%1.docx").arg(i), "original");

  EXPECT_FALSE(getNewFolderitemInFolder(folder(), QStringLiteral("Brief.docx")));
  EXPECT_FALSE(getFolderItemForBlobString("neu", QStringLiteral("Brief.docx"), nullptr, folder()));

  EXPECT_EQ(readBack(path("Brief.docx")), "original");
  EXPECT_EQ(readBack(path("Brief199.docx")), "original");
  // The search ends at 199 instead of going on to a higher number.
  EXPECT_FALSE(QFileInfo::exists(path("Brief200.docx")));
  const QStringList shown = messages();
  // One message from the first call and two from the second, where the search reports first and
  // the writing function adds its own.
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("Brief.docx bis Brief199.docx alle vergeben")));
  EXPECT_EQ(shown[2], QStringLiteral("Konnte das Dokument Brief.docx nicht erstellen."));
}

TEST_F(FolderItems, FolderThatCannotTakeFilesIsRefused)
{
  // A folder that does not exist is refused with the same message as one without write permission.
  const QFileInfo missing(path("fehlt"));
  EXPECT_FALSE(getNewFolderitemInFolder(missing, QStringLiteral("Brief.docx")));
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral(
              "In dem Ordner fehlt kann kein Dokument gespeichert werden, weil die nötigen Rechte fehlen.")});
}

TEST_F(FolderItems, TemporaryWorkGoesToFreshPrivateFolders)
{
  // Without a folder, a new one is made inside the system's temporary folder for each call, so the
  // same file name can be handed out twice without a number.
  const auto first = getNewFolderitemInFolder(std::nullopt, QStringLiteral("Brief.docx"));
  const auto second = getNewFolderitemInFolder(std::nullopt, QStringLiteral("Brief.docx"));
  // An empty name is accepted here as well and still yields an item in a folder of its own.
  const auto unnamed = getNewFolderitemInFolder(std::nullopt, QString());
  ASSERT_TRUE(first && second && unnamed);
  EXPECT_EQ(first->fileName(), QStringLiteral("Brief.docx"));
  EXPECT_EQ(second->fileName(), QStringLiteral("Brief.docx"));
  EXPECT_NE(first->absolutePath(), second->absolutePath());
  for (const auto& item : {*first, *second, *unnamed}) {
    const QString parent = item.absolutePath();
    SCOPED_TRACE(parent.toStdString());
    EXPECT_EQ(QFileInfo(parent).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Only the owner may enter, list or change the folder.
    EXPECT_EQ(permissionBits(parent), 0700);
    EXPECT_FALSE(item.exists());
    // The folder name is not a plain number that someone could guess and plant beforehand.
    bool isNumber = false;
    // The converted value is not needed, just whether the conversion succeeded.
    QFileInfo(parent).fileName().toInt(&isNumber);
    EXPECT_FALSE(isNumber);
    // These folders lie outside the scratch folder, so the test has to remove them itself.
    QDir(parent).removeRecursively();
  }
}

TEST_F(FolderItems, BytesAreWrittenUnchanged)
{
  // The length is given because the first byte is zero and would otherwise end the text. The zero,
  // the byte above ASCII and the line ending would show a text conversion on the way.
  const QByteArray data("\x00\x01\xff\r\nEnde", 9);
  const auto inFolder = getFolderItemForBlobString(data, QStringLiteral("Anhang.pdf"), FileTypes::Pdf(), folder());
  ASSERT_TRUE(inFolder);
  EXPECT_EQ(inFolder->absoluteFilePath(), QFileInfo(path("Anhang.pdf")).absoluteFilePath());
  EXPECT_EQ(readBack(inFolder->absoluteFilePath()), data.toStdString());

  // Neither a file type nor a folder is required; the file then goes to a new temporary folder
  // under the name asked for.
  const auto temporary = getFolderItemForBlobString(data, QStringLiteral("Anhang.pdf"), nullptr, std::nullopt);
  ASSERT_TRUE(temporary);
  EXPECT_EQ(temporary->fileName(), QStringLiteral("Anhang.pdf"));
  EXPECT_EQ(readBack(temporary->absoluteFilePath()), data.toStdString());
  QDir(temporary->absolutePath()).removeRecursively();

  // Empty data counts as nothing to save: no result, no file and no message.
  EXPECT_FALSE(getFolderItemForBlobString(QByteArray(), QStringLiteral("leer.txt"), nullptr, folder()));
  EXPECT_FALSE(QFileInfo::exists(path("leer.txt")));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FolderItems, WaitingOnALockedFileIsBounded)
{
  int looks = 0;
  // The probe reports locked each time, so the wait must give up after the limit. The bounds allow
  // for timing but demand that it looks again and pauses in between.
  EXPECT_FALSE(waitWhileLocked(QFileInfo(path("x")), std::chrono::milliseconds(300), [&](const QFileInfo&) {
    ++looks;
    return true;
  }));
  EXPECT_GE(looks, 2);
  EXPECT_LE(looks, 4);

  // Locked twice and free on the third look: the wait ends right there, so the probe is called
  // exactly three times.
  looks = 0;
  EXPECT_TRUE(
    waitWhileLocked(QFileInfo(path("x")), std::chrono::seconds(5), [&](const QFileInfo&) { return ++looks < 3; }));
  EXPECT_EQ(looks, 3);
}

// The immutable flag is the Linux form of a locked file; setting it needs CAP_LINUX_IMMUTABLE.
TEST_F(FolderItems, ImmutableFileCountsAsLocked)
{
  write(QStringLiteral("gesperrt.txt"));
  const QByteArray file = QFile::encodeName(path("gesperrt.txt"));
  // Kept open until the end, because the same descriptor is used to take the flag off again.
  const int fd = ::open(file.constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    ::close(fd);
    GTEST_SKIP() << "the file system of the scratch folder has no file flags";
  }
  // Added to the flags already set, and kept in a second variable so that the former value can be
  // restored.
  int locked = flags | FS_IMMUTABLE_FL;
  if (::ioctl(fd, FS_IOC_SETFLAGS, &locked) != 0) {
    ::close(fd);
    GTEST_SKIP() << "setting the immutable flag needs CAP_LINUX_IMMUTABLE";
  }
  // The checks up to the restoring call are EXPECT and not ASSERT: leaving early would keep the
  // file immutable, and the scratch folder could not be deleted.
  const QFileInfo info(path("gesperrt.txt"));
  EXPECT_TRUE(isLocked(info));
  EXPECT_FALSE(waitWhileLocked(info, std::chrono::milliseconds(200)));
  ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  ::close(fd);
  EXPECT_FALSE(isLocked(info));
  // A missing file is not a locked one, so nobody waits for it.
  EXPECT_FALSE(isLocked(QFileInfo(path("fehlt.txt"))));
}

TEST_F(FolderItems, ReadingBytes)
{
  write(QStringLiteral("leer.bin"), QByteArray());
  const QByteArray data("\x00\xff\x7f", 3);
  write(QStringLiteral("daten.bin"), data);
  // An empty file and a failed read both return empty bytes; the message shown in the second case
  // is what tells them apart.
  EXPECT_EQ(getBinaryString(QFileInfo(path("leer.bin"))), QByteArray());
  EXPECT_EQ(getBinaryString(QFileInfo(path("daten.bin"))), data);
  EXPECT_TRUE(messages().isEmpty());

  // Gone, there but not to be opened (a folder), there but failing while read.
  EXPECT_EQ(getBinaryString(QFileInfo(path("weg.bin"))), QByteArray());
  ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("ordner.bin")));
  EXPECT_EQ(getBinaryString(QFileInfo(path("ordner.bin"))), QByteArray());
  // On Linux this file can be opened, but a read at its beginning fails, which reaches the error
  // path after a successful open.
  EXPECT_EQ(getBinaryString(QFileInfo(QStringLiteral("/proc/self/mem"))), QByteArray());
  EXPECT_EQ(messages(),
            (QStringList{QStringLiteral("Konnte das Dokument weg.bin nicht lesen, ist es evtl. noch von einem "
                                        "anderen Programm geöffnet, umbenannt oder gelöscht?"),
                         QStringLiteral("Konnte das Dokument nicht lesen, ist es evtl. noch von einem anderen "
                                        "Programm geöffnet? file system error code:%1")
                           .arg(int(QFileDevice::OpenError)),
                         QStringLiteral("Konnte das Dokument mem nicht lesen, ist es evtl. noch von einem "
                                        "anderen Programm geöffnet, umbenannt oder gelöscht?")}));
  // A file info without a path is a caller's mistake and throws instead of showing a message.
  EXPECT_THROW(getBinaryString(QFileInfo()), NilObjectException);
}

TEST_F(FolderItems, TextFileCreation)
{
  write(QStringLiteral("alt.txt"), "alter Inhalt, der lang ist");
  {
    // The inner block destroys the output and so closes the file before it is read back.
    auto out = CreateTextFile_(QFileInfo(path("alt.txt")));
    ASSERT_TRUE(out);
    out->write("neu");
  }
  // The old text was longer, so a file that had not been cut to zero length would still show its
  // tail.
  EXPECT_EQ(readBack(path("alt.txt")), "neu");

  try {
    // Refused by an assertion, which throws. A file that cannot be created, as below where its
    // folder is missing, gives a message and no result.
    CreateTextFile_(folder());
    FAIL() << "a folder must be refused";
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.message(), QStringLiteral("f.Directory=False asserted to be true, but turned out to be false."));
  }
  EXPECT_FALSE(CreateTextFile_(QFileInfo(path("fehlt/neu.txt"))));
  EXPECT_EQ(messages(),
            QStringList{QStringLiteral(
              "Die Datei neu.txt kann nicht erstellt werden, evtl. ist bereits eine gleichnamige Datei in Gebrauch.")});
}

TEST_F(FolderItems, HiddenItems)
{
  write(QStringLiteral(".DS_Store"));
  write(QStringLiteral("Notes"));
  write(QStringLiteral("Note"));
  // One name per line, compared as a whole and without regard to case: notes hides Notes but not
  // Note.
  write(QStringLiteral(".hidden"), "andere\nnotes\n");
  const struct
  {
    const char* name;
    // Whether lists of names are consulted in addition to the mark of the file system.
    bool checkNames;
    bool hidden;
  } cases[] = {
    {".DS_Store", true, true},
    {"Notes", true, true},
    {"Note", true, false},
    // Without the name check only the file system's own mark counts: on Linux the leading dot.
    {".DS_Store", false, true},
    {"Notes", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.checkNames ? " with names" : " without names"));
    EXPECT_EQ(IsHidden(QFileInfo(path(QString::fromUtf8(c.name))), c.checkNames), c.hidden);
  }
}

TEST_F(FolderItems, ListingFilesAndFolders)
{
  // Differences that matter below: an extension in upper case, a leading dot, and a name listed in
  // the .hidden file written next.
  for (const char* name : {"a.vcf", "b.VCF", "c.txt", ".d.vcf", "versteckt.vcf"})
    write(QString::fromUtf8(name));
  write(QStringLiteral(".hidden"), "versteckt.vcf");
  ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral("ordner.vcf")));
  ASSERT_TRUE(QDir(scratch.path()).mkdir(QStringLiteral(".git")));

  const auto names = [](const QList<QFileInfo>& items) {
    QStringList result;
    for (const auto& i : items)
      result << i.fileName();
    return result;
  };
  // Patterns ignore case. The folder ordner.vcf fits the pattern but is no file, and both hidden
  // files are left out.
  EXPECT_EQ(names(Files(folder(), {QStringLiteral("*.vcf")})), (QStringList{"a.vcf", "b.VCF"}));
  EXPECT_EQ(names(Files(folder())), (QStringList{"a.vcf", "b.VCF", "c.txt"}));
  // With true the folders are listed instead of the files, and .git is dropped as hidden.
  EXPECT_EQ(names(Items(folder(), true, {})), QStringList{"ordner.vcf"});
  // One matching pattern is enough, and the result follows the names, not the order of the
  // patterns.
  EXPECT_EQ(names(Files(folder(), {QStringLiteral("*.txt"), QStringLiteral("a*")})), (QStringList{"a.vcf", "c.txt"}));
  // A file in place of a folder, or a folder that does not exist, gives an empty list and no
  // exception.
  EXPECT_TRUE(Files(QFileInfo(path("a.vcf"))).isEmpty());
  EXPECT_TRUE(Files(QFileInfo(path("fehlt"))).isEmpty());
}

TEST_F(FolderItems, XmlDocument)
{
  write(QStringLiteral("doc.xml"),
        "<?xml version=\"1.0\"?>\n<updates>\n  <entry>\n    <v>41</v>\n    <sql>Grüße</sql>\n  </entry>\n</updates>\n");
  const QDomDocument doc = AsXMLDocument(QFileInfo(path("doc.xml")));
  const QDomElement root = doc.documentElement();
  ASSERT_EQ(root.childNodes().size(), 1);  // whitespace between the elements is dropped
  const QDomNode entry = root.firstChild();
  // The first step reaches the v element, the second its text node, which holds the value.
  EXPECT_EQ(entry.firstChild().firstChild().nodeValue(), QStringLiteral("41"));
  EXPECT_EQ(entry.lastChild().firstChild().nodeValue(), QStringLiteral("Grüße"));

  write(QStringLiteral("kaputt.xml"), "<a><b></a>");
  // Text that is not well formed and a file that cannot be read raise different exceptions, so a
  // caller can tell them apart.
  EXPECT_THROW(AsXMLDocument(QFileInfo(path("kaputt.xml"))), XmlException);
  EXPECT_THROW(AsXMLDocument(QFileInfo(path("fehlt.xml"))), IOException);
}

TEST_F(FolderItems, RevealAndOpenGoToTheDesktop)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  // While this is in scope, requests to the desktop are recorded and no program is started.
  ScopedDesktopLauncher installedLauncher(launcher);
  write(QStringLiteral("Export.xlsx"));
  const QString file = QFileInfo(path("Export.xlsx")).absoluteFilePath();

  ShowInFinder(QFileInfo(file));
  // A missing file and an empty file info are passed over in silence; neither reaches the
  // launcher.
  ShowInFinder(QFileInfo(path("fehlt.xlsx")));
  ShowInFinder(QFileInfo());
  EXPECT_TRUE(OpenWithExcel(QFileInfo(file)));
  EXPECT_FALSE(OpenWithExcel(QFileInfo(path("fehlt.xlsx"))));
  // The launcher now reports failure. The request is still made, so it is recorded although the
  // result is false.
  launcher->answer = false;
  EXPECT_FALSE(OpenWithExcel(QFileInfo(file)));
  EXPECT_THROW(OpenWithExcel(QFileInfo()), NilObjectException);

  using Action = RecordingDesktopLauncher::Action;
  // One reveal and two opens: calls with a missing or empty file leave no entry.
  const QList<QPair<Action, QString>> expected{{Action::Reveal, file}, {Action::Open, file}, {Action::Open, file}};
  EXPECT_EQ(launcher->calls, expected);
}

TEST_F(FolderItems, SaveDialogSuggestsNameAndFilter)
{
  // Answers are used up in order; the empty one stands for a cancelled dialog and leads to no
  // result.
  ui->answerFile(path("Export.xlsx"));
  ui->answerFile(QString());
  const auto chosen = getUserCreatedFolderItem(QStringLiteral("Export"), QStringLiteral("Sichern"),
                                               FileTypes::ApplicationVndMsExcel(), QStringLiteral("Export"), QString());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->absoluteFilePath(), QFileInfo(path("Export.xlsx")).absoluteFilePath());
  EXPECT_FALSE(getUserCreatedFolderItem(QStringLiteral("Export"), QStringLiteral("Sichern"), FileTypes::csv(),
                                        QStringLiteral("Liste"), QStringLiteral("csv")));

  const auto asked = ui->fileRequests();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].mode, UserInterfaceService::FileMode::Save);
  EXPECT_EQ(asked[0].title, QStringLiteral("Export"));
  EXPECT_EQ(asked[0].prompt, QStringLiteral("Datei anlegen"));
  EXPECT_EQ(asked[0].acceptCaption, QStringLiteral("Sichern"));
  // No extension was passed, so the first one of the file type, .xlsx, completes the name. The
  // second request passes csv itself.
  EXPECT_EQ(asked[0].suggestedName, QStringLiteral("Export.xlsx"));
  // The dialog starts on the desktop folder when the caller names none.
  EXPECT_EQ(asked[0].directory, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  EXPECT_EQ(asked[0].nameFilters, QStringList{QStringLiteral("Excel-Arbeitsmappe (*.xlsx *.xls)")});
  EXPECT_EQ(asked[1].suggestedName, QStringLiteral("Liste.csv"));
  EXPECT_EQ(asked[1].nameFilters, QStringList{QStringLiteral("CSV-Datei (*.csv)")});
}
