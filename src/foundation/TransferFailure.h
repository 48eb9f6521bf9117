#pragma once

#include <QString>

// What a transfer with a server that did not succeed means for the user, in German: read from
// libcurl's result code or from the HTTP status of the answer, never from libcurl's own English
// text. Every transfer of the program (web requests and downloads, the map, mail, uploads) says it
// with these sentences.
namespace TransferFailure {

// Whom a sentence speaks of: a masculine noun ("Server", "Mailserver", "Kartendienst") and where
// it is (a host, or host and port); without a place the noun alone.
struct Peer
{
  // How the peer proves who it is: a TLS certificate, or an SSH host key.
  enum class Proof { Certificate, HostKey };

  QString noun = QStringLiteral("Server");
  QString place;
  Proof proof = Proof::Certificate;

  // "Der Server karten.example.org"
  QString nominative() const;
  // "den Server karten.example.org"
  QString accusative() const;
  // "dem Server karten.example.org"
  QString dative() const;

  // The peer at a web address: the noun and the address's host with its port, when it names one.
  static Peer At(const QString& noun, const QString& url);
};

// The host of an address, with ":port" when it names one.
QString PlaceOf(const QString& url);

// One sentence for a transfer that ended with the libcurl code (0: none). stalledSeconds, when
// above 0, says that the transfer was given up after so long without data.
QString Reason(int curlCode, const Peer& peer, int stalledSeconds = 0);

// One sentence for an answer of the HTTP status (a success gives none).
QString StatusReason(long status, const Peer& peer);

}  // namespace TransferFailure
