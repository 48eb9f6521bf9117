#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test program's own whose commits survive a crash, for tests of what
// the program does when its server dies and comes back: a cluster made by scripts/pg-cluster with
// --durable (fsync and synchronous commits on) in a temporary folder, killed with SIGKILL (the
// postmaster and every process of it, as a crash of the machine's server leaves nothing), and
// started again on the same port, which runs the server's crash recovery. A --fast cluster would
// not do: killed, it loses commits by itself.
//
// becomeTestServer() points TestDatabase at it, so the program's fixtures (users, demo records,
// the DB module) work against it unchanged; call it before TestDatabase::instance() is first used.
class DurableServer
{
public:
  static DurableServer& instance();

  QString host() const { return mHost; }
  int port() const { return mPort; }
  QString setupUser() const { return mSetupUser; }

  void becomeTestServer() const;
  // SIGKILL for the postmaster and all its processes; returns once they are gone.
  void kill();
  // Starts it again on its port; returns once it takes connections (throws when it does not).
  void restart();
  bool running() const;

  ~DurableServer();
  DurableServer(const DurableServer&) = delete;
  DurableServer& operator=(const DurableServer&) = delete;

private:
  DurableServer();
  void runScript(const QString& command) const;
  qint64 postmasterPid() const;

  QTemporaryDir mDir;
  QString mHost;
  int mPort = 0;
  QString mSetupUser;
};
