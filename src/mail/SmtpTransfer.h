#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// One SMTP transfer of one prebuilt message to one recipient, over libcurl, on the calling thread.
//
// Encryption is all or nothing: with it every command goes over TLS (implicit TLS on port 465,
// else STARTTLS, which a server that does not offer it makes fail), the peer's certificate and
// name are verified; without it no account is offered, so a password never travels in clear.
// A server that stops answering ends the transfer after the stall time; the cancel check, asked
// while the transfer runs, ends it at once.
class SmtpTransfer
{
public:
  struct Request
  {
    QString host;
    int port = 25;
    bool encrypted = false;
    // TLS from the first byte instead of STARTTLS (the rule for port 465, see ImplicitTls).
    bool implicitTls = false;
    QString userName;
    QString password;
    QString fromAddress;
    QString toAddress;
    QByteArray message;
    // Give up when the connection takes this long or no data move for this long.
    int stalledSeconds = 30;
    // True ends the transfer.
    std::function<bool()> cancelled;
  };

  struct Result
  {
    // 0 when the server took the message; else libcurl's code (or one of the codes below).
    int code = 0;
    QString errorText;
    bool cancelled = false;
    bool succeeded() const { return code == 0; }
  };

  // Refused before connecting: an account without encryption.
  static constexpr int kClearAccountRefused = 67;  // libcurl's "login denied"

  static Result Send(const Request& request);

  // Port 465 speaks TLS from the first byte; every other port switches to it with STARTTLS.
  static bool ImplicitTls(int port, bool encrypted) { return encrypted && port == 465; }
  // The address libcurl connects to: "smtps://host:port" for implicit TLS, else "smtp://host:port".
  static QByteArray Url(const QString& host, int port, bool implicitTls);
};
