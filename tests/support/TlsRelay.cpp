/*
 * Runs tls_relay.py as a child process for the object's lifetime and takes the port from the line
 * it prints, so "READY port=40123" makes port() return 40123.
 */
#include "TlsRelay.h"

#include "ServerProcess.h"

#include <stdexcept>

TlsRelay::TlsRelay(const QString& serverHost, int serverPort)
{
  if (!mDir.isValid())
    throw std::runtime_error("TlsRelay: no temporary folder");
  mPort = startServerProcess(mProcess, QStringLiteral("python3"),
                             {QStringLiteral(RELAVO_TEST_SUPPORT_DIR "/tls_relay.py"), mDir.path(), serverHost,
                              QString::number(serverPort)},
                             QStringLiteral("READY port=(\\d+)"), "TlsRelay")
            .captured(1)
            .toInt();
}

TlsRelay::~TlsRelay() { stopServerProcess(mProcess); }
