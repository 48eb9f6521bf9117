// The picture upload against the OpenSSH server that scripts/test starts on 127.0.0.1.
#include "FileReadBack.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/IOException.h"
#include "foundation/SftpUploadSettings.h"
#include "foundation/UploadCURL.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

using namespace FolderItemExtensions;

namespace {

// The tests compare returned addresses against this base joined directly to the customer name, so
// it must keep its closing slash. It must also be https, since an http base is refused with
// Error:3.
const QString kPublicBase = QStringLiteral("https://bilder.example.org/");

// Uploads go to a real server whose target folder is reachable as a local path too. The tests can
// therefore prepare folders and read arrived files directly on disk instead of asking the server.
class SftpUpload : public ::testing::Test
{
protected:
  // GTEST_SKIP leaves SetUp at the first variable that is empty, and the test body is then not
  // run. TearDown still is, with base not yet set.
  void SetUp() override
  {
    for (const char* name : {"RELAVO_TEST_SFTP_HOST", "RELAVO_TEST_SFTP_PORT", "RELAVO_TEST_SFTP_USER",
                             "RELAVO_TEST_SFTP_PASSWORD", "RELAVO_TEST_SFTP_KNOWN_HOSTS", "RELAVO_TEST_SFTP_DIR"})
      if (qEnvironmentVariableIsEmpty(name))
        GTEST_SKIP() << name << " is not set: no SFTP test server (scripts/test starts one when run as root)";
    ASSERT_TRUE(local.isValid());

    // Each test uploads below a base folder of its own that the server's test user can write to.
    base =
      QDir(qEnvironmentVariable("RELAVO_TEST_SFTP_DIR")).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_TRUE(QDir().mkpath(base + u'/' + customer + QStringLiteral("/elfinder-2.0-rc1/files")));
    // Walks upwards from files through elfinder-2.0-rc1 and the customer folder to base, and stops
    // at the parent of base, which no longer starts with it. Each of these four folders gets its
    // rights set explicitly, because those that mkpath gives depend on the umask.
    for (QString dir = base + u'/' + customer + QStringLiteral("/elfinder-2.0-rc1/files"); dir.startsWith(base);
         dir = QFileInfo(dir).absolutePath())
      QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));

    settings.host = qEnvironmentVariable("RELAVO_TEST_SFTP_HOST");
    settings.port = qEnvironmentVariableIntValue("RELAVO_TEST_SFTP_PORT");
    settings.userName = qEnvironmentVariable("RELAVO_TEST_SFTP_USER");
    settings.password = qEnvironmentVariable("RELAVO_TEST_SFTP_PASSWORD");
    settings.knownHostsFile = qEnvironmentVariable("RELAVO_TEST_SFTP_KNOWN_HOSTS");
    // The base folder setting ends with a slash, while base itself has none and the helpers add
    // their own.
    settings.baseFolder = base + u'/';
    settings.publicBaseAddress = kPublicBase;
    settings.connectTimeoutSeconds = 10;
  }

  void TearDown() override
  {
    // An empty base means that SetUp was skipped or failed early. QDir of an empty path stands for
    // the working directory, so without this check the program's own folder would be deleted.
    if (!base.isEmpty())
      QDir(base).removeRecursively();
  }

  // A second call with the same name overwrites the first file. The QFile is flushed and closed
  // when it goes out of scope on return, so the caller finds the complete bytes on disk.
  QFileInfo localFile(const QString& name, const QByteArray& bytes) const
  {
    QFile f(QDir(local.path()).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return QFileInfo(f.fileName());
  }

  // Takes the name as it is stored on the server, not percent-encoded.
  QString arrived(const QString& name) const
  {
    return base + u'/' + customer + QStringLiteral("/elfinder-2.0-rc1/files/") + name;
  }

  // Every call replaces the same file. Empty content still leaves a file behind, which is a
  // different case from a setting that names no file.
  QString writeKnownHosts(const QString& content) const
  {
    QFile f(QDir(local.path()).filePath(QStringLiteral("known_hosts")));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content.toUtf8());
    return f.fileName();
  }

  QTemporaryDir local;
  QString base;
  // The space makes each address show whether the folder name is encoded: it has to appear as
  // Kunde%20Nord.
  const QString customer = QStringLiteral("Kunde Nord");
  SftpUploadSettings settings;
};

}  // namespace

TEST(SftpAddresses, BothAddressesEncodeTheNamesAndCarryNoCredentials)
{
  SftpUploadSettings s;
  s.host = QStringLiteral("sftp.example.org");
  s.port = 2222;
  s.userName = QStringLiteral("bilder");
  // The password holds the characters that separate the parts of an address. Neither expected
  // address below contains it or the user name.
  s.password = QStringLiteral("geheim:@/");
  s.baseFolder = QStringLiteral("/var/www/bilder/");
  s.publicBaseAddress = kPublicBase;
  const QString customer = QStringLiteral("Müller & Co");
  const QString file = QStringLiteral("a b#1?.png");
  // The slashes of the base folder stay separators, while reserved characters inside a name are
  // encoded: & becomes %26, # becomes %23 and ? becomes %3F. Only the upload address carries the
  // port.
  EXPECT_EQ(
    uploadAddress(s, customer, file),
    QByteArray(
      "sftp://sftp.example.org:2222/var/www/bilder/M%C3%BCller%20%26%20Co/elfinder-2.0-rc1/files/a%20b%231%3F.png"));
  EXPECT_EQ(
    publicAddress(s, customer, file),
    QStringLiteral("https://bilder.example.org/M%C3%BCller%20%26%20Co/elfinder-2.0-rc1/files/a%20b%231%3F.png"));
}

// Dots are refused only when they are the whole name, so "..Bild.png" passes. "..%2Fx" passes as
// well, because it contains no real slash; the upload must then keep the percent sign literal.
TEST(SftpAddresses, RemoteNamesMustStayInTheirFolder)
{
  const struct
  {
    QString name;
    bool safe;
  } cases[] = {
    {QStringLiteral("Bild.png"), true},  {QStringLiteral("..Bild.png"), true},
    {QStringLiteral("..%2Fx"), true},    {QString(), false},
    {QStringLiteral("."), false},        {QStringLiteral(".."), false},
    {QStringLiteral("../x.png"), false}, {QStringLiteral("a/b"), false},
    {QStringLiteral("a\nb"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    EXPECT_EQ(isSafeRemoteName(c.name), c.safe);
  }
}

TEST_F(SftpUpload, FileArrivesAndThePublicAddressIsReturned)
{
  QByteArray trace;
  settings.trace = [&](const QByteArray& line) { trace += line; };
  // The length 8 is given explicitly for the binary signature. Its CR LF, 0x1A and LF bytes would
  // reveal a transfer that converts line endings.
  const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(200000, 'x');
  const QString name = QStringLiteral("Logo groß 1.png");

  const QString url = uploadAndGetURL(localFile(name, bytes), settings, customer);

  // The stored name is derived from the SHA-256 of the content and the local name, so the test can
  // compute where the file must be.
  const QString remote = remoteName(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256), name);
  EXPECT_EQ(url, kPublicBase + QStringLiteral("Kunde%20Nord/elfinder-2.0-rc1/files/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(remote)));
  EXPECT_TRUE(url.endsWith(QStringLiteral("-Logo%20gro%C3%9F%201.png"))) << url.toStdString();
  EXPECT_EQ(readBack(arrived(remote)), bytes.toStdString());
  // libcurl's own diagnostics follow the password log-in but never show the password.
  EXPECT_TRUE(trace.contains("password authentication")) << trace.toStdString();
  EXPECT_FALSE(trace.contains(settings.password.toUtf8()));
}

// An encoded slash in a local name must not become a path on the server.
TEST_F(SftpUpload, EncodedSeparatorsStayPartOfTheName)
{
  // Had the server side seen %2F as a slash, two steps up from the files folder would end in the
  // customer folder, and three in base. Both places are checked below.
  const QString name = QStringLiteral("..%2F..%2Fentkommen.png");
  const QString url = uploadAndGetURL(localFile(name, "inhalt"), settings, customer);
  EXPECT_FALSE(url.startsWith(QStringLiteral("Error"))) << url.toStdString();
  EXPECT_EQ(readBack(arrived(remoteName(QCryptographicHash::hash("inhalt", QCryptographicHash::Sha256), name))),
            "inhalt");
  EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/entkommen.png")));
  EXPECT_FALSE(QFileInfo::exists(base + u'/' + customer + QStringLiteral("/entkommen.png")));

  // The customer name becomes a folder, so it is held to the same rule: one that climbs out is
  // refused with an error text, not an exception.
  EXPECT_EQ(uploadAndGetURL(localFile(QStringLiteral("x.png"), "x"), settings, QStringLiteral("..")),
            QStringLiteral("Error:3"));
  EXPECT_EQ(uploadAndGetURL(localFile(QStringLiteral("x.png"), "x"), settings, QStringLiteral("a/../..")),
            QStringLiteral("Error:3"));
}

// Two pictures of one name both stay on the server; the public address is never plain http.
TEST_F(SftpUpload, NamesAreUniqueAndTheAddressIsHttps)
{
  // localFile would overwrite the first Bild.png, so the second one of that name needs a folder of
  // its own.
  QTemporaryDir other;
  const QString first = uploadAndGetURL(localFile(QStringLiteral("Bild.png"), "erstes"), settings, customer);
  QFile second(QDir(other.path()).filePath(QStringLiteral("Bild.png")));
  ASSERT_TRUE(second.open(QIODevice::WriteOnly));
  second.write("zweites");
  // The file object stays in scope during the upload, so without this close the bytes could still
  // sit in its buffer.
  second.close();
  const QString next = uploadAndGetURL(QFileInfo(second.fileName()), settings, customer);
  ASSERT_FALSE(first.startsWith(QStringLiteral("Error"))) << first.toStdString();
  ASSERT_FALSE(next.startsWith(QStringLiteral("Error"))) << next.toStdString();
  // The names differ because the contents do: "erstes" and "zweites" have different hashes.
  EXPECT_NE(first, next);
  EXPECT_TRUE(first.startsWith(QStringLiteral("https://")));
  const QDir files(base + u'/' + customer + QStringLiteral("/elfinder-2.0-rc1/files"));
  EXPECT_EQ(files.entryList(QDir::Files).size(), 2);

  SftpUploadSettings plain = settings;
  plain.publicBaseAddress = QStringLiteral("http://bilder.example.org/");
  EXPECT_EQ(uploadAndGetURL(localFile(QStringLiteral("Neu.png"), "neu"), plain, customer), QStringLiteral("Error:3"));
  // Still two files, so the http base was refused before anything was stored.
  EXPECT_EQ(files.entryList(QDir::Files).size(), 2);
}

TEST_F(SftpUpload, HostKeyMustBeKnownAndMatch)
{
  const QFileInfo file = localFile(QStringLiteral("Bild.png"), "bild");

  // Another key for the same host: the user key the server also has is as good as any stranger's.
  QFile userKey(qEnvironmentVariable("RELAVO_TEST_SFTP_KEY") + QStringLiteral(".pub"));
  ASSERT_TRUE(userKey.open(QIODevice::ReadOnly)) << "RELAVO_TEST_SFTP_KEY is not set or has no .pub";
  // A public key line consists of type, key and comment separated by spaces; known_hosts needs the
  // first two.
  const QStringList keyParts = QString::fromUtf8(userKey.readAll()).split(u' ');
  // OpenSSH writes a host with a port of its own as [host]:port in known_hosts.
  settings.knownHostsFile = writeKnownHosts(
    QStringLiteral("[127.0.0.1]:%1 %2 %3\n").arg(settings.port).arg(keyParts.value(0), keyParts.value(1)));
  EXPECT_EQ(uploadAndGetURL(file, settings, customer), QStringLiteral("Error:60"));

  settings.knownHostsFile = writeKnownHosts(QString());
  EXPECT_EQ(uploadAndGetURL(file, settings, customer), QStringLiteral("Error:60"));

  // Without any known hosts file the upload must fail too, rather than accept whatever key the
  // server shows.
  settings.knownHostsFile.clear();
  EXPECT_EQ(uploadAndGetURL(file, settings, customer), QStringLiteral("Error:60"));

  EXPECT_FALSE(QFileInfo::exists(arrived(QStringLiteral("Bild.png"))));
}

TEST_F(SftpUpload, RefusedServerOrLoginGivesTheErrorCode)
{
  const QFileInfo file = localFile(QStringLiteral("Bild.png"), "bild");

  SftpUploadSettings wrongPassword = settings;
  wrongPassword.password += QStringLiteral("x");
  EXPECT_EQ(uploadAndGetURL(file, wrongPassword, customer), QStringLiteral("Error:67"));

  // A port on which nobody listens: bound once to learn a free one, then closed.
  QTcpServer probe;
  // No port is given, so the system picks a free one.
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  SftpUploadSettings closedPort = settings;
  closedPort.port = probe.serverPort();
  probe.close();
  EXPECT_EQ(uploadAndGetURL(file, closedPort, customer), QStringLiteral("Error:7"));

  EXPECT_FALSE(QFileInfo::exists(arrived(QStringLiteral("Bild.png"))));
  // A local file that cannot be read is reported by an exception, unlike the transfer errors,
  // which come back as "Error:" and a number.
  EXPECT_THROW(uploadAndGetURL(QFileInfo(QDir(local.path()).filePath(QStringLiteral("fehlt.png"))), settings, customer),
               IOException);
}

// The transfer's reading: a restart sends the data again from its first byte, the end reads empty.
TEST(UploadCURLStream, RestartReadsFromTheFirstByteAndTheEndReadsEmpty)
{
  QBuffer data;
  data.setData("0123456789");
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  UploadCURL transfer;
  // The transfer reads from the test's buffer, which is declared first and therefore outlives it.
  transfer.stream = &data;
  EXPECT_EQ(transfer.Read(4), QByteArray("0123"));
  EXPECT_EQ(transfer.Read(4), QByteArray("4567"));
  // False is the result of a restart that worked: the next read begins at "0" again although eight
  // bytes had been consumed.
  EXPECT_FALSE(transfer.RestartRead());
  EXPECT_EQ(transfer.Read(6), QByteArray("012345"));
  EXPECT_EQ(transfer.Read(100), QByteArray("6789"));
  EXPECT_EQ(transfer.Read(100), QByteArray());
}
