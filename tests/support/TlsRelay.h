#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A relay between the program and its database server that ends the program's SSL with a
// certificate of its own and reads what passes, as someone in between would (tls_relay.py):
// listens on a free port of 127.0.0.1 while the object lives and passes every connection on to the
// server over plain TCP.
class TlsRelay
{
public:
  TlsRelay(const QString& serverHost, int serverPort);
  ~TlsRelay();
  TlsRelay(const TlsRelay&) = delete;
  TlsRelay& operator=(const TlsRelay&) = delete;

  int port() const { return mPort; }

private:
  QTemporaryDir mDir;
  QProcess mProcess;
  int mPort = 0;
};
