#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The local SMTP test server (smtp_test_server.py) for one test program: started on first use on
// free ports of 127.0.0.1 with a certificate authority of its own, stopped when the program ends.
// Ports: STARTTLS, implicit TLS, plain (no TLS offered) and one that never answers. Every message
// taken is read back strictly by Python's email package; mails() answers those readings.
class SmtpTestServer
{
public:
  static SmtpTestServer& instance();

  int starttlsPort() const { return mStarttls; }
  int implicitTlsPort() const { return mImplicit; }
  int plainPort() const { return mPlain; }
  int silentPort() const { return mSilent; }
  QString caFile() const;

  // A clean start: no rules, no account, no mails; the program trusts the server's authority.
  void startTest();
  // Recipients refused at RCPT, seconds the server waits before answering DATA (or until a hold is
  // lifted), a limit of messages per connection, closing after each message, stopping after a
  // number of messages, dropping the connection after a recipient's data or answering that data
  // with a failure, killing a process once it has taken a number of messages (see
  // smtp_test_server.py).
  void setRules(const QJsonObject& rules);
  // The account AUTH accepts ("user", "password").
  void setAccount(const QString& user, const QString& password);
  // One entry per message taken, oldest first (see smtp_test_server.py for the members); one the
  // server kept unread (no_read_back) is read strictly here, as the server reads them.
  QJsonArray mails() const;
  // Waits until at least count messages arrived (or the time is up); answers them.
  QJsonArray waitForMails(int count, int milliseconds = 20000) const;
  // The message's bytes as they arrived.
  QByteArray raw(const QJsonObject& mail) const;
  // Connections made to a port kind ("plain", "starttls", "implicit") since startTest.
  int connections(const QString& kind) const;
  // "421" answers for too many messages on one connection since startTest.
  int refusals() const;
  // Messages whose data came in whole since startTest, answered or not yet (the one in hand
  // during data_delay counts).
  int dataReceived() const;
  // Whether the port takes connections (a stopped one refuses them).
  static bool listening(int port);

  // What a strict reader finds wrong with the message (undecodable text, 8-bit headers, bare
  // line ends, defects); empty for a sound one.
  static QStringList strictErrors(const QJsonObject& mail);

  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

private:
  SmtpTestServer();

  QTemporaryDir mDir;
  QProcess mProcess;
  // The strict readings of messages the server kept unread, by their files.
  mutable QHash<QString, QJsonObject> mReadings;
  int mStarttls = 0;
  int mImplicit = 0;
  int mPlain = 0;
  int mSilent = 0;
};
