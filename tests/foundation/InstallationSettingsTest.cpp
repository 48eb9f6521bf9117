/*
 * Checks how installation settings are read from files, which files are refused, and what other
 * parts of the program make of the values. The tests write small files with chosen permissions
 * into a temporary folder, load them, and look at both the list of problems returned and the
 * values now in force. These values are held in one store for the whole process, so the fixture
 * empties it after each test. A problem can mean two things: a file refused as a whole because of
 * its permissions, folder or owner, or a single bad line skipped in a file that is otherwise used.
 */
#include "db/DatabaseSettings.h"
#include "foundation/InstallationSettings.h"
#include "foundation/SftpUploadSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace Key = InstallationSettings::Key;

class InstallationSettingsTest : public ::testing::Test
{
protected:
  // Needed even though loading starts from nothing: some tests use setValue() or look at the
  // built-in defaults without loading a file, and would see the values of the test before.
  void TearDown() override { InstallationSettings::reset(); }

  // Returns the full path, which the tests pass to loadFiles() and look for in the messages. The
  // name may contain folders; missing ones are created. A file already there is replaced, so a
  // loop can use one name for all its cases.
  QString write(const QString& name, const QByteArray& content, QFile::Permissions permissions)
  {
    const QString path = mDir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    // Set explicitly and after writing, so that neither the umask nor the mode left by an earlier
    // round decides the outcome. The permission sets used here all keep the owner's write bit,
    // which the next round needs to open the file again.
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
  }

  // The three sets build on each other: 0600, 0640 and 0644 in octal.
  static constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
  static constexpr QFile::Permissions kGroupToo = kOwnerOnly | QFile::ReadGroup;
  static constexpr QFile::Permissions kEveryone = kGroupToo | QFile::ReadOther;

  // A new folder for each test, deleted with its contents when the fixture goes.
  QTemporaryDir mDir;
};

TEST_F(InstallationSettingsTest, TheUsersFileOverridesTheSystemFileKeyByKey)
{
  // Puts the awkward spellings into one file: a byte order mark before a comment, "=" with and
  // without blanks, and a value that itself contains "=", "#", quotes and a backslash followed by
  // n. Only the first "=" separates, and blanks around the value are cut off; the rest is taken
  // literally.
  const QString system = write("etc/installation.conf",
                               "\xEF\xBB\xBF# the organisation's values\n"
                               "DemoServerHost = demo.example.org\n"
                               "AdminUserName=relavo_setup\n"
                               "SupportEmailAddress = support@example.org\n"
                               "\n"
                               "AdminPassword =  a=b # not a comment;\\n \"x\"  \n",
                               kOwnerOnly);
  // Indented, and with a Windows line ending on the first line; neither may end up in the key or
  // the value.
  const QString user = write("home/installation.conf",
                             "  DemoServerHost =   own.example.org\r\n"
                             "SupportEmailAddress =\n",
                             kOwnerOnly);

  // The order is the precedence: a later file wins for the keys it names. A file that does not
  // exist is passed over without a problem being reported.
  EXPECT_TRUE(InstallationSettings::loadFiles({system, mDir.filePath("missing.conf"), user}).isEmpty());
  EXPECT_EQ(InstallationSettings::value(Key::DemoServerHost), "own.example.org");
  EXPECT_EQ(InstallationSettings::value(Key::AdminUserName), "relavo_setup");
  EXPECT_EQ(InstallationSettings::value(Key::AdminPassword), "a=b # not a comment;\\n \"x\"");
  // An empty value in a later file empties the key; it does not fall back to the earlier one.
  EXPECT_TRUE(InstallationSettings::contains(Key::SupportEmailAddress));
  EXPECT_EQ(InstallationSettings::value(Key::SupportEmailAddress, "fallback"), "");

  // The database access reads the same values.
  EXPECT_TRUE(DatabaseSettings::isDemoServerHost("OWN.example.org"));
  EXPECT_EQ(DatabaseSettings::AdminPassword(), "a=b # not a comment;\\n \"x\"");

  // Loading again starts from nothing.
  EXPECT_TRUE(InstallationSettings::loadFiles({user}).isEmpty());
  // The user's file does not name this key, so the built-in default shows; "relavo_setup" from the
  // first load is gone.
  EXPECT_EQ(InstallationSettings::value(Key::AdminUserName), "postgres");
}

TEST_F(InstallationSettingsTest, DefaultsExistOnlyWhereNoSecretIsConcerned)
{
  EXPECT_EQ(InstallationSettings::value(Key::DemoLoginName), "demo demo");
  EXPECT_EQ(InstallationSettings::value(Key::AdminUserName), "postgres");
  EXPECT_EQ(InstallationSettings::value(Key::DemoAdminUserName), "rv_superuser");
  // A secret that is not set reads as empty instead of having a built-in value.
  for (const char* secret : {Key::DemoPassword, Key::AdminPassword, Key::DemoAdminPassword, Key::SmtpPasswordSecret}) {
    SCOPED_TRACE(secret);
    EXPECT_TRUE(InstallationSettings::isSecret(secret));
    EXPECT_EQ(InstallationSettings::value(secret), "");
  }
  for (const char* open : {Key::DemoServerHost, Key::AdminUserName, Key::UpdatePublicKey, Key::PictureUploadUser}) {
    SCOPED_TRACE(open);
    EXPECT_FALSE(InstallationSettings::isSecret(open));
  }
  EXPECT_EQ(InstallationSettings::value("NoSuchKey", "given"), "given");
  // The built-in default of 22 comes before the 0 passed by the caller; the passed value serves
  // keys without a default, like "NoSuchKey" above.
  EXPECT_EQ(InstallationSettings::intValue(Key::PictureUploadPort, 0), 22);
  // Text that is no number must not come out as port 0.
  InstallationSettings::setValue(Key::PictureUploadPort, "zwei");
  EXPECT_EQ(InstallationSettings::intValue(Key::PictureUploadPort, 22), 22);
}

TEST_F(InstallationSettingsTest, FilesOthersCanReadOrChangeAreRefusedWhenTheyMust)
{
  struct Case
  {
    const char* name;
    QByteArray content;
    QFile::Permissions permissions;
    // Two rules decide. Write permission for the group or others refuses any file, since they
    // could change the values. Read permission for them refuses a file only if some line gives a
    // secret a value, even if a later line empties it again, because the earlier text can still be
    // read; "AdminPassword =" alone gives nothing away.
    bool refused;
  };
  const Case cases[] = {
    {"password readable by others", "AdminPassword = geheim\nDemoServerHost = a\n", kEveryone, true},
    {"key readable by others", "SmtpPasswordSecret = 0123456789abcdef\n", kEveryone, true},
    {"code readable by others (a key no longer read)", "AdminCode = 4711\n", kEveryone, true},
    {"password readable by the group only", "AdminPassword = geheim\nDemoServerHost = a\n", kGroupToo, true},
    {"password set and emptied again, readable by everyone",
     "AdminPassword = geheim\nDemoServerHost = a\nAdminPassword =\n", kEveryone, true},
    {"no secret, readable by the group", "DemoServerHost = a\n", kGroupToo, false},
    {"writable by the group", "DemoServerHost = a\n", kOwnerOnly | QFile::WriteGroup, true},
    {"no secret, readable by everyone", "DemoServerHost = a\nUpdatePublicKey = 3082\n", kEveryone, false},
    {"empty secret, readable by everyone", "AdminPassword =\nDemoServerHost = a\n", kEveryone, false},
    {"writable by others", "DemoServerHost = a\n", kEveryone | QFile::WriteOther, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = write("installation.conf", c.content, c.permissions);
    // Each round loads afresh, so a value accepted in one case cannot make the next one look
    // accepted.
    const QStringList problems = InstallationSettings::loadFiles({path});
    if (!c.refused) {
      EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
      EXPECT_EQ(InstallationSettings::value(Key::DemoServerHost), c.content.contains("DemoServerHost") ? "a" : "");
      continue;
    }
    // One problem for the whole file, however many lines it has. The check must end the test,
    // since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1);
    // The message has to name the file by its full path, because several files can be loaded at
    // once.
    EXPECT_TRUE(problems[0].contains(QStringLiteral("»") + path + QStringLiteral("«"))) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains(QStringLiteral("nicht verwendet"))) << problems[0].toStdString();
    // Nothing of a refused file is used, not even its harmless values.
    EXPECT_FALSE(InstallationSettings::contains(Key::DemoServerHost));
    EXPECT_EQ(InstallationSettings::value(Key::AdminPassword), "");
  }
}

// Whoever may change the folder of a file may put another file in its place; whoever owns a file
// may change it. A folder with the sticky bit, such as /tmp, lets others remove only their own.
TEST_F(InstallationSettingsTest, FilesInFoldersOthersCanChangeAreRefused)
{
  // The file itself would be accepted: owner only and without a secret. Whatever is refused below
  // is refused because of its folder.
  const QString path = write("folder/installation.conf", "DemoServerHost = a\n", kOwnerOnly);
  const QString folder = QFileInfo(path).absolutePath();
  const struct
  {
    const char* name;
    QFile::Permissions permissions;
    // Kept apart from the permissions because QFile::Permissions has no flag for the sticky bit.
    bool sticky;
    bool refused;
  } cases[] = {
    {"the user's own folder", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner, false, false},
    {"readable by everyone",
     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther, false, false},
    {"anyone can write", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther,
     false, true},
    {"the group can write",
     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteGroup | QFile::ExeGroup, false, true},
    {"anyone can write, with the sticky bit",
     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFile::setPermissions(folder, c.permissions));
    if (c.sticky) {
      // Replaces the whole mode set just before: 01777 is the sticky bit plus all rights for
      // everyone, the mode usual for /tmp.
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    }
    const QStringList problems = InstallationSettings::loadFiles({path});
    // Looks at the effect and not just the message: a refused file must leave the key unset, an
    // accepted one must set it.
    EXPECT_EQ(InstallationSettings::contains(Key::DemoServerHost), !c.refused);
    if (c.refused) {
      ASSERT_EQ(problems.size(), 1);
      EXPECT_TRUE(problems[0].contains(QStringLiteral("»") + path + QStringLiteral("«"))) << problems[0].toStdString();
      // The folder is named as well as the file, since it is the folder's permissions that have to
      // be changed.
      EXPECT_TRUE(problems[0].contains(QStringLiteral("»") + folder + QStringLiteral("«")))
        << problems[0].toStdString();
    } else {
      EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
  }
  // Takes away the sticky bit and the access for everyone before the temporary folder is removed.
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file another account owns can be changed by it ("nobody", mode 0644, with a key that decides
// which updates are trusted). Root's files are the system's own. Needs root to give a file away.
TEST_F(InstallationSettingsTest, FilesOfAnotherAccountAreRefused)
{
  if (::getuid() != 0)
    GTEST_SKIP() << "giving a file to another account needs root";
  // Mode 0644 without a secret passes the permission rules, as the case "no secret, readable by
  // everyone" shows, so the owner is the one thing left to object to.
  const QString path = write("installation.conf", "UpdatePublicKey = 3082\n", kEveryone);
  // Changes user and group together. The enclosing folder still belongs to root, who runs this
  // test.
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  const QStringList problems = InstallationSettings::loadFiles({path});
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].contains(QStringLiteral("gehört einem anderen Benutzer"))) << problems[0].toStdString();
  EXPECT_TRUE(problems[0].contains(QStringLiteral("»") + path + QStringLiteral("«")));
  EXPECT_FALSE(InstallationSettings::contains(Key::UpdatePublicKey));
}

TEST_F(InstallationSettingsTest, BadLinesAreNamedAndTheRestIsRead)
{
  const QString path = write("installation.conf",
                             "DemoServerHost = a\n"
                             "just some words\n"
                             "= no key\n"
                             "AdminUserName = b\n",
                             kOwnerOnly);
  const QStringList problems = InstallationSettings::loadFiles({path});
  ASSERT_EQ(problems.size(), 2);
  EXPECT_TRUE(problems[0].startsWith(QStringLiteral("Zeile 2 der Einstellungsdatei »") + path));
  EXPECT_TRUE(problems[1].startsWith(QStringLiteral("Zeile 3 ")));
  // One value stands before the bad lines and one after them, so reading must neither stop at a
  // bad line nor throw away what came earlier.
  EXPECT_EQ(InstallationSettings::value(Key::DemoServerHost), "a");
  EXPECT_EQ(InstallationSettings::value(Key::AdminUserName), "b");
}

TEST_F(InstallationSettingsTest, TheStandardFilesFollowTheXdgFolders)
{
  // Tells a variable that is not set from one that is set but empty; qgetenv() alone returns an
  // empty array for both, and restoring would then set a variable that did not exist.
  const auto keep = [](const char* name) -> std::optional<QByteArray> {
    if (!qEnvironmentVariableIsSet(name))
      return std::nullopt;
    return qgetenv(name);
  };
  const auto home = keep("XDG_CONFIG_HOME");
  const auto dirs = keep("XDG_CONFIG_DIRS");
  qputenv("XDG_CONFIG_HOME", mDir.filePath("home").toUtf8());
  // The XDG list is separated by colons and names the most important folder first.
  qputenv("XDG_CONFIG_DIRS", (mDir.filePath("first") + ':' + mDir.filePath("second")).toUtf8());

  // The order is turned round against the XDG list, because in loadFiles() the last file wins:
  // "second" is read first, "first" overrides it, and the user's own file comes last.
  EXPECT_EQ(InstallationSettings::standardFiles(), QStringList({mDir.filePath("second/Relavo/installation.conf"),
                                                                mDir.filePath("first/Relavo/installation.conf"),
                                                                mDir.filePath("home/Relavo/installation.conf")}));
  write("second/Relavo/installation.conf", "DemoServerHost = second\nAdminUserName = second\n", kGroupToo);
  write("first/Relavo/installation.conf", "DemoServerHost = first\n", kGroupToo);
  // No file was written under "home", and that is not a problem. "first" overrides the host, while
  // the user name, which it does not mention, stays as "second" gave it.
  EXPECT_TRUE(InstallationSettings::load().isEmpty());
  EXPECT_EQ(InstallationSettings::value(Key::DemoServerHost), "first");
  EXPECT_EQ(InstallationSettings::value(Key::AdminUserName), "second");

  // The environment belongs to the whole process, so later tests would look into a deleted folder
  // without this. The checks above are EXPECTs, which carry on after a failure; an ASSERT there
  // would leave the test before this loop.
  for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", home}, std::pair{"XDG_CONFIG_DIRS", dirs}}) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
}

TEST_F(InstallationSettingsTest, ThePictureUploadAccountComesFromTheSettings)
{
  // Values can be set directly, without a file and so without the permission checks.
  InstallationSettings::setValue(Key::PictureUploadHost, "pictures.example.org");
  InstallationSettings::setValue(Key::PictureUploadUser, "upload");
  InstallationSettings::setValue(Key::PictureUploadFolder, "/srv/customers/");
  InstallationSettings::setValue(Key::PicturePublicAddress, "http://pictures.example.org/");
  InstallationSettings::setValue(Key::PictureUploadKnownHosts, "/etc/relavo/known_hosts");
  const SftpUploadSettings upload = SftpUploadSettings::fromInstallationSettings();
  EXPECT_EQ(upload.host, "pictures.example.org");
  // Neither port nor password was set above: the port comes from its built-in default, the
  // password stays empty.
  EXPECT_EQ(upload.port, 22);
  EXPECT_EQ(upload.userName, "upload");
  EXPECT_EQ(upload.password, "");
  // Folder and address are passed on as written, with their final slash.
  EXPECT_EQ(upload.baseFolder, "/srv/customers/");
  EXPECT_EQ(upload.publicBaseAddress, "http://pictures.example.org/");
  EXPECT_EQ(upload.knownHostsFile, "/etc/relavo/known_hosts");
}

}  // namespace
