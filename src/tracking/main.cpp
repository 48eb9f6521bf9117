// relavo-tracking: the tracking service an organisation runs beside its database (see
// TrackingServer.h and the README). Its settings come from one file in the form of the
// installation settings, which is refused when another account could change it or read a secret
// in it:
//   relavo-tracking --config /etc/relavo/tracking.conf
// It prints "relavo-tracking: listening on <address>" once it listens.
#include "foundation/DatabaseSsl.h"
#include "foundation/InstallationSettings.h"
#include "tracking/TrackingListener.h"
#include "tracking/TrackingServer.h"
#include "tracking/TrackingStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

namespace Key {
// Where it listens; port 0 takes a free one. Without a certificate it speaks plain HTTP, which it
// does only on a loopback address (behind a web server that speaks HTTPS for it).
constexpr char ListenAddress[] = "ListenAddress";
constexpr char ListenPort[] = "ListenPort";
constexpr char CertificateFile[] = "CertificateFile";
constexpr char PrivateKeyFile[] = "PrivateKeyFile";
// Its own login to the database (a member of relavo_tracking, never an administrator).
constexpr char DatabaseHost[] = "DatabaseHost";
constexpr char DatabasePort[] = "DatabasePort";
constexpr char DatabaseName[] = "DatabaseName";
constexpr char DatabaseUser[] = "DatabaseUser";
constexpr char DatabasePassword[] = "DatabasePassword";
// How it reaches the database server: the keys and their meaning are the program's installation
// settings' (InstallationSettings::Key::DatabaseRootCertificate, AllowDatabaseWithoutSsl).
// The account the program's proxy requests name (the program's TrackingProxyUser and
// TrackingProxyPassword) and the installation's key (the program's TrackingSigningSecret).
constexpr char ProxyUser[] = "ProxyUser";
constexpr char ProxyPassword[] = "ProxyPassword";
constexpr char SigningSecret[] = "TrackingSigningSecret";
// The bounds of the connections (TrackingListener): how many at once, how many of them from one
// address, how long each.
constexpr char MaxConnections[] = "MaxConnections";
constexpr char MaxConnectionsPerAddress[] = "MaxConnectionsPerAddress";
constexpr char RequestTimeoutSeconds[] = "RequestTimeoutSeconds";
}  // namespace Key

QString setting(const char* key, const QString& fallback = QString())
{
  return InstallationSettings::value(QString::fromLatin1(key), fallback).trimmed();
}

int fail(const QString& message)
{
  std::fprintf(stderr, "relavo-tracking: %s\n", qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("relavo-tracking"));
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The settings file."),
                                        QStringLiteral("file"));
  parser.addOption(configOption);
  parser.process(app);
  if (!parser.isSet(configOption))
    return fail(QStringLiteral("--config names the settings file"));
  const QString configFile = parser.value(configOption);
  if (!QFile::exists(configFile))
    return fail(QStringLiteral("no settings file ") + configFile);
  const QStringList problems = InstallationSettings::loadFiles({configFile});
  if (!problems.isEmpty())
    return fail(problems.join(QStringLiteral("; ")));

  const QByteArray key = setting(Key::SigningSecret).toUtf8();
  if (key.isEmpty())
    return fail(QStringLiteral("the settings name no TrackingSigningSecret: no code could be verified"));

  const QHostAddress address(setting(Key::ListenAddress, QStringLiteral("127.0.0.1")));
  bool portOk = false;
  const int port = setting(Key::ListenPort, QStringLiteral("0")).toInt(&portOk);
  if (address.isNull() || !portOk || port < 0 || port > 65535)
    return fail(QStringLiteral("ListenAddress or ListenPort is no address"));

  TrackingStore store({setting(Key::DatabaseHost, QStringLiteral("127.0.0.1")),
                       setting(Key::DatabasePort, QStringLiteral("5432")), setting(Key::DatabaseName),
                       setting(Key::DatabaseUser),
                       InstallationSettings::value(QString::fromLatin1(Key::DatabasePassword)),
                       setting(InstallationSettings::Key::DatabaseRootCertificate), DatabaseSsl::allowedWithoutSsl()});
  TrackingServer server(
    key, {setting(Key::ProxyUser), InstallationSettings::value(QString::fromLatin1(Key::ProxyPassword))}, store);

  std::optional<QSslConfiguration> tls;
  const QString certificateFile = setting(Key::CertificateFile);
  const bool secure = !certificateFile.isEmpty();

  TrackingListener::Bounds bounds;
  bool connectionsOk = false, perAddressOk = false, secondsOk = false;
  bounds.connections = setting(Key::MaxConnections, QString::number(bounds.connections)).toInt(&connectionsOk);
  // Behind a web server (plain HTTP) every connection comes from the web server's address, and
  // the web server bounds its clients each: the bound per address is the whole one there.
  const int perAddress = secure ? bounds.connectionsPerAddress : bounds.connections;
  bounds.connectionsPerAddress =
    setting(Key::MaxConnectionsPerAddress, QString::number(std::min(perAddress, bounds.connections)))
      .toInt(&perAddressOk);
  bounds.seconds = setting(Key::RequestTimeoutSeconds, QString::number(bounds.seconds)).toInt(&secondsOk);
  if (!connectionsOk || !perAddressOk || !secondsOk || bounds.connections < 1 || bounds.connectionsPerAddress < 1 ||
      bounds.seconds < 1)
    return fail(
      QStringLiteral("MaxConnections, MaxConnectionsPerAddress or RequestTimeoutSeconds is no number above 0"));

  if (secure) {
    QFile certificate(certificateFile);
    QFile privateKey(setting(Key::PrivateKeyFile));
    if (!certificate.open(QIODevice::ReadOnly) || !privateKey.open(QIODevice::ReadOnly))
      return fail(QStringLiteral("the certificate or its private key cannot be read"));
    const QList<QSslCertificate> chain = QSslCertificate::fromData(certificate.readAll(), QSsl::Pem);
    const QSslKey sslKey(&privateKey, QSsl::Rsa, QSsl::Pem);
    if (chain.isEmpty() || sslKey.isNull())
      return fail(QStringLiteral("the certificate or its private key is no PEM of an RSA key"));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(sslKey);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    tls = configuration;
  } else if (!address.isLoopback()) {
    return fail(QStringLiteral("without CertificateFile the service listens on a loopback address only"));
  }

  // The server takes the listener over.
  auto* listener = new TrackingListener(bounds, tls);
  if (!listener->listen(address, quint16(port))) {
    delete listener;
    return fail(QStringLiteral("cannot listen on ") + address.toString() + u':' + QString::number(port));
  }
  const quint16 listening = listener->serverPort();
  server.bind(listener);
  const QString host =
    address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']' : address.toString();
  std::printf("relavo-tracking: listening on %s://%s:%u\n", secure ? "https" : "http", qPrintable(host),
              unsigned(listening));
  std::fflush(stdout);
  return QCoreApplication::exec();
}
