/*
 * Starts a Python SMTP helper and works with it through one temporary folder, whose path is the
 * script's argument. The ports come from the helper's ready line; rules and account are written
 * into the folder as files, while mails and counts are read from its logs on each call, so no
 * count is held here. One process serves the whole test program, so startTest has to run before
 * each test to drop what the previous one left.
 */
#include "SmtpTestServer.h"

#include "ServerProcess.h"
#include "StrictMailReader.h"

#include "foundation/WebServiceSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

SmtpTestServer& SmtpTestServer::instance()
{
  // Built on the first call, so a program that never asks for the server starts no process. If the
  // constructor throws, the next call tries again.
  static SmtpTestServer server;
  return server;
}

SmtpTestServer::SmtpTestServer()
{
  if (!mDir.isValid())
    throw std::runtime_error("SmtpTestServer: no temporary folder");
  // Debian's Python, which has aiosmtpd (another python3 may come first on the path).
  const QRegularExpressionMatch m = startServerProcess(
    mProcess, QStringLiteral("/usr/bin/python3"),
    {QStringLiteral(RELAVO_TEST_SUPPORT_DIR "/smtp_test_server.py"), mDir.path()},
    QStringLiteral("READY starttls=(\\d+) implicit=(\\d+) plain=(\\d+) silent=(\\d+)"), "SmtpTestServer");
  // The groups are numbered as they stand in the pattern: "READY starttls=4001 implicit=4002
  // plain=4003 silent=4004" gives mStarttls 4001 and mSilent 4004.
  mStarttls = m.captured(1).toInt();
  mImplicit = m.captured(2).toInt();
  mPlain = m.captured(3).toInt();
  mSilent = m.captured(4).toInt();
}

// The body runs before the members are destroyed, so the helper has its folder until it has ended.
SmtpTestServer::~SmtpTestServer() { stopServerProcess(mProcess); }

QString SmtpTestServer::caFile() const { return QDir(mDir.path()).filePath(QStringLiteral("ca.pem")); }

void SmtpTestServer::startTest()
{
  // An empty object replaces the rules file as a whole; rules are never merged with earlier ones.
  setRules({});
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("account")));
  // A missing log reads as no entries, so removing the logs sets the counts back to zero.
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("mails.log")));
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("connections.log")));
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("refusals.log")));
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("data.log")));
  WebServiceSettings::setCertificateAuthorityFile(caFile());
}

void SmtpTestServer::setRules(const QJsonObject& rules)
{
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("rules.json")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("SmtpTestServer: cannot write rules.json");
  file.write(QJsonDocument(rules).toJson(QJsonDocument::Compact));
}

void SmtpTestServer::setAccount(const QString& user, const QString& password)
{
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("account")));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("SmtpTestServer: cannot write account");
  file.write((user + QLatin1Char(':') + password).toUtf8());
}

QJsonArray SmtpTestServer::mails() const
{
  QJsonArray entries;
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("mails.log")));
  if (!file.open(QIODevice::ReadOnly))
    return entries;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.trimmed().isEmpty())
      continue;
    QJsonObject entry = QJsonDocument::fromJson(line).object();
    // Taken unread (no_read_back): read now, once.
    if (!entry.contains(QStringLiteral("message")) && !entry.contains(QStringLiteral("message_error"))) {
      const QString name = entry.value(QStringLiteral("file")).toString();
      // waitForMails calls this in every round; the kept reading spares reading the same mail
      // again each time.
      if (!mReadings.contains(name))
        mReadings.insert(name, StrictMailReading(QDir(mDir.path()).filePath(QStringLiteral("mails/") + name)));
      // The reading's keys join the entry, where strictErrors looks for message and message_error.
      for (auto it = mReadings[name].constBegin(); it != mReadings[name].constEnd(); ++it)
        entry.insert(it.key(), it.value());
    }
    entries.append(entry);
  }
  return entries;
}

namespace {

// Blank lines are dropped, among them the empty piece that split leaves after a final newline. A
// file that cannot be opened gives an empty list.
QList<QByteArray> linesOf(const QString& path)
{
  QList<QByteArray> lines;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly))
    for (const QByteArray& line : file.readAll().split('\n'))
      if (!line.trimmed().isEmpty())
        lines << line.trimmed();
  return lines;
}

}  // namespace

int SmtpTestServer::connections(const QString& kind) const
{
  // Whole trimmed lines are compared: "plain", "silent", "plain" count 2 for the kind "plain".
  return int(linesOf(QDir(mDir.path()).filePath(QStringLiteral("connections.log"))).count(kind.toUtf8()));
}

int SmtpTestServer::refusals() const
{
  return int(linesOf(QDir(mDir.path()).filePath(QStringLiteral("refusals.log"))).size());
}

int SmtpTestServer::dataReceived() const
{
  return int(linesOf(QDir(mDir.path()).filePath(QStringLiteral("data.log"))).size());
}

bool SmtpTestServer::listening(int port)
{
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0)
    return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(quint16(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Only a real connection to the loopback address tells; it is closed at once with nothing sent.
  const bool connected = ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return connected;
}

// Answers what has arrived when the time is up, possibly fewer than count, so the caller must
// check the size.
QJsonArray SmtpTestServer::waitForMails(int count, int milliseconds) const
{
  QDeadlineTimer deadline(milliseconds);
  QJsonArray entries = mails();
  while (entries.size() < count && !deadline.hasExpired()) {
    // Lets senders that depend on this thread's event loop get on while the test waits.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
    entries = mails();
  }
  return entries;
}

QByteArray SmtpTestServer::raw(const QJsonObject& mail) const
{
  QFile file(QDir(mDir.path()).filePath(QStringLiteral("mails/") + mail.value(QStringLiteral("file")).toString()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty only for a mail that was read back without an error; one never read counts as an error
// itself.
QStringList SmtpTestServer::strictErrors(const QJsonObject& mail)
{
  QStringList errors;
  if (mail.contains(QStringLiteral("message_error")))
    errors << mail.value(QStringLiteral("message_error")).toString();
  else if (!mail.contains(QStringLiteral("message")))
    errors << QStringLiteral("not read back");
  for (const QJsonValue& error :
       mail.value(QStringLiteral("message")).toObject().value(QStringLiteral("errors")).toArray())
    errors << error.toString();
  return errors;
}
