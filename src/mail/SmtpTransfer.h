#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// SMTP transfers to one server over libcurl, on the calling thread, each message to one recipient.
// The connection is kept open from one message to the next and renewed after a failure, after
// the server closed it, and every so many messages when the server showed that it takes no more
// on one connection.
//
// Encryption is all or nothing: with it every command goes over TLS (implicit TLS on port 465,
// else STARTTLS, which a server that does not offer it makes fail), the peer's certificate and
// name are verified; without it no account is offered, so a password never travels in clear.
// Every wait (connecting, an answer of the server, data not moving) ends after the stall time;
// the cancel check, asked while a transfer runs, ends it at once.
class SmtpTransfer
{
public:
  struct Server
  {
    QString host;
    int port = 25;
    bool encrypted = false;
    // TLS from the first byte instead of STARTTLS (the rule for port 465, see ImplicitTls).
    bool implicitTls = false;
    QString userName;
    QString password;
    int stalledSeconds = 30;
  };

  // One message on its own connection (the form of a single mail).
  struct Request : Server
  {
    QString fromAddress;
    QString toAddress;
    QByteArray message;
    // True ends the transfer.
    std::function<bool()> cancelled;
  };

  struct Result
  {
    // Whose failure it is: the server refused this message (its sender, its recipient or its
    // content), or the server could not be reached or used at all, which holds for every message.
    enum class Failure { None, Message, Server };

    // 0 when the server took the message; else libcurl's code (or one of the codes below).
    int code = 0;
    // What went wrong, in a German sentence that names the server ("Der Mailserver host:port ist
    // nicht erreichbar: …"), and in a few words for a list cell ("nicht erreichbar").
    QString errorText;
    QString shortText;
    // The server's last answer ("550 5.1.1 Mailbox unavailable"); empty when it said nothing.
    QString serverReply;
    Failure failure = Failure::None;
    // The message went out whole but its answer never came: it may have arrived.
    bool inDoubt = false;
    bool cancelled = false;
    bool succeeded() const { return code == 0; }
  };

  // Refused before connecting: an account without encryption.
  static constexpr int kClearAccountRefused = 67;  // libcurl's "login denied"
  // Refused before connecting: an address that has no 7-bit form (MailHeaderText::AsciiAddress).
  static constexpr int kAddressRefused = 43;  // libcurl's "bad function argument"

  explicit SmtpTransfer(const Server& server);
  ~SmtpTransfer();
  SmtpTransfer(const SmtpTransfer&) = delete;
  SmtpTransfer& operator=(const SmtpTransfer&) = delete;

  Result Send(const QString& fromAddress, const QString& toAddress, const QByteArray& message,
              const std::function<bool()>& cancelled = {});
  // Connections opened so far.
  int ConnectionsOpened() const { return mConnectionsOpened; }

  static Result Send(const Request& request);

  // Port 465 speaks TLS from the first byte; every other port switches to it with STARTTLS.
  static bool ImplicitTls(int port, bool encrypted) { return encrypted && port == 465; }
  // The address libcurl connects to: "smtps://host:port" for implicit TLS, else "smtp://host:port".
  static QByteArray Url(const QString& host, int port, bool implicitTls);

  // One try of one message, as the transfer's callbacks see it.
  struct Attempt;

private:
  Result perform(Attempt& attempt);
  // The failure's texts, by what the attempt saw of the server.
  void describe(Result& result, const Attempt& attempt, bool connected) const;
  void setUpHandle();

  Server mServer;
  struct Handle;
  std::unique_ptr<Handle> mHandle;
  int mConnectionsOpened = 0;
  // Messages taken on the connection now open.
  int mOnConnection = 0;
  // How many messages the server takes on one connection, once it showed it; 0 while unknown.
  int mMessagesPerConnection = 0;
  bool mRenew = false;
};
