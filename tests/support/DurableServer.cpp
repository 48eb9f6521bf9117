#include "DurableServer.h"

#include <libpq-fe.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <stdexcept>

namespace {

// The state and the parent of a process, from /proc; none when it is gone.
QList<QByteArray> statusOf(qint64 pid)
{
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
    return {};
  const QByteArray text = stat.readAll();
  // "pid (name) state ppid ...": the name may hold blanks and brackets, so read after the last ")".
  return text.mid(text.lastIndexOf(')') + 2).split(' ');
}

qint64 parentOf(qint64 pid)
{
  const QList<QByteArray> fields = statusOf(pid);
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// A process that has ended but was not reaped yet (its parent may be slow to) counts as gone.
bool alive(qint64 pid)
{
  const QList<QByteArray> fields = statusOf(pid);
  return !fields.isEmpty() && fields[0] != "Z" && fields[0] != "X";
}

}  // namespace

DurableServer& DurableServer::instance()
{
  static DurableServer server;
  return server;
}

DurableServer::DurableServer()
{
  if (!mDir.isValid())
    throw std::runtime_error("DurableServer: no temporary folder");
  // The server runs as postgres when the tests run as root: it must be able to enter the folder.
  QFile::setPermissions(mDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                       QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                       QFileDevice::ExeGroup);
  runScript(QStringLiteral("start"));
  QFile env(QDir(mDir.path()).filePath(QStringLiteral("env")));
  if (!env.open(QIODevice::ReadOnly))
    throw std::runtime_error("DurableServer: the cluster wrote no env file");
  for (const QByteArray& line : env.readAll().split('\n')) {
    const qsizetype equals = line.indexOf('=');
    const QByteArray key = line.left(equals);
    const QString value = QString::fromUtf8(line.mid(equals + 1));
    if (key == "PGHOST")
      mHost = value;
    else if (key == "PGPORT")
      mPort = value.toInt();
    else if (key == "PGUSER")
      mSetupUser = value;
  }
}

DurableServer::~DurableServer()
{
  try {
    runScript(QStringLiteral("stop"));
  } catch (const std::exception& e) {
    fprintf(stderr, "DurableServer: %s\n", e.what());
  }
}

void DurableServer::runScript(const QString& command) const
{
  QProcess script;
  script.setProcessChannelMode(QProcess::MergedChannels);
  QStringList arguments{QStringLiteral(RELAVO_SOURCE_DIR "/scripts/pg-cluster"), command, mDir.path()};
  if (command == QLatin1String("start"))
    arguments << QStringLiteral("--durable");
  script.start(QStringLiteral("bash"), arguments);
  if (!script.waitForFinished(120000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
    throw std::runtime_error("DurableServer: pg-cluster " + command.toStdString() +
                             " failed: " + script.readAll().toStdString());
}

void DurableServer::becomeTestServer() const
{
  qputenv("RELAVO_TEST_PGHOST", mHost.toUtf8());
  qputenv("RELAVO_TEST_PGPORT", QByteArray::number(mPort));
  qputenv("RELAVO_TEST_PGUSER", mSetupUser.toUtf8());
}

qint64 DurableServer::postmasterPid() const
{
  QFile lock(QDir(mDir.path()).filePath(QStringLiteral("data/postmaster.pid")));
  if (!lock.open(QIODevice::ReadOnly))
    return 0;
  return lock.readLine().trimmed().toLongLong();
}

bool DurableServer::running() const { return alive(postmasterPid()); }

void DurableServer::kill()
{
  const qint64 postmaster = postmasterPid();
  if (!alive(postmaster))
    return;
  // Its processes first named, then all killed: once the postmaster is gone they belong to init.
  QList<qint64> processes{postmaster};
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (number && parentOf(pid) == postmaster)
      processes << pid;
  }
  for (qint64 pid : processes)
    ::kill(pid_t(pid), SIGKILL);
  QDeadlineTimer deadline(10000);
  for (qint64 pid : processes)
    while (alive(pid) && !deadline.hasExpired())
      QThread::msleep(10);
  // Where nobody reaps the dead postmaster its number stays taken, and pg_ctl would take the
  // zombie for a running server; after a real crash the lock file names no process at all.
  QFile::remove(QDir(mDir.path()).filePath(QStringLiteral("data/postmaster.pid")));
  // The socket's lock file too: its process number may be taken by another process by now, and the
  // restarted server would refuse to start beside it.
  const QDir sockets(QDir(mDir.path()).filePath(QStringLiteral("sock")));
  QFile::remove(sockets.filePath(QStringLiteral(".s.PGSQL.%1.lock").arg(mPort)));
  QFile::remove(sockets.filePath(QStringLiteral(".s.PGSQL.%1").arg(mPort)));
}

void DurableServer::restart()
{
  runScript(QStringLiteral("start"));
  const QByteArray host = mHost.toUtf8(), port = QByteArray::number(mPort), user = mSetupUser.toUtf8();
  const char* keys[] = {"host", "port", "user", "dbname", "connect_timeout", nullptr};
  const char* values[] = {host.constData(), port.constData(), user.constData(), "postgres", "2", nullptr};
  QDeadlineTimer deadline(60000);
  while (!deadline.hasExpired()) {
    PGconn* conn = PQconnectdbParams(keys, values, 0);
    const bool ok = PQstatus(conn) == CONNECTION_OK;
    PQfinish(conn);
    if (ok)
      return;
    QThread::msleep(100);
  }
  QFile log(QDir(mDir.path()).filePath(QStringLiteral("data/server.log")));
  const QByteArray tail = log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
  throw std::runtime_error("DurableServer: the server does not take connections after its restart:\n" +
                           tail.toStdString());
}
