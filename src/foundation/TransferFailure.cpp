/*
 * Turns a libcurl result code or an HTTP status into one German sentence for the user. Reason
 * takes the result of the transfer itself, StatusReason the answer of a server that was reached;
 * both return an empty string for success, so a caller can test for that. The sentences name the
 * peer through the grammatical cases of Peer, whose place PlaceOf cuts from the address. Nothing
 * is stored between calls.
 */
#include "foundation/TransferFailure.h"

#include "foundation/Grammatik.h"

#include <QUrl>

#include <curl/curl.h>

namespace TransferFailure {

namespace {

// The article arrives with its trailing blank. The noun goes in unchanged for all three cases, so
// it must be masculine and keep its form in accusative and dative, as "Server" does: "Der Server",
// "dem Server".
QString named(const QString& article, const TransferFailure::Peer& peer)
{
  return peer.place.isEmpty() ? article + peer.noun : article + peer.noun + u' ' + peer.place;
}

}  // namespace

QString Peer::nominative() const { return named(QStringLiteral("Der "), *this); }

QString Peer::accusative() const { return named(QStringLiteral("den "), *this); }

QString Peer::dative() const { return named(QStringLiteral("dem "), *this); }

// Fills only noun and place; proof keeps the default of Peer, and that picks the wording for a
// failed verification in Reason.
Peer Peer::At(const QString& noun, const QString& url) { return Peer{noun, PlaceOf(url)}; }

QString PlaceOf(const QString& url)
{
  // Only host and port reach the message, so a user name, password or path in the address is not
  // shown. port() is -1 when the address names none, which drops the colon. An address without
  // host and port gives an empty text, and named then prints the noun alone.
  const QUrl address(url.trimmed());
  return address.port() > 0 ? address.host() + u':' + QString::number(address.port()) : address.host();
}

QString Reason(int curlCode, const Peer& peer, int stalledSeconds)
{
  const QString who = peer.nominative();
  // Ends in a colon; the clauses appended below refer back with "er" and "sein", which again rests
  // on a masculine noun.
  const QString unreachable = who + QStringLiteral(" ist nicht erreichbar: ");
  switch (CURLcode(curlCode)) {
  case CURLE_OK:
    return {};
  case CURLE_UNSUPPORTED_PROTOCOL:
    return QStringLiteral("Die Adresse für ") + peer.accusative() +
           QStringLiteral(" ist nicht erlaubt: sie nennt eine Übertragungsart, die das Programm nicht spricht.");
  case CURLE_URL_MALFORMAT:
    return QStringLiteral("Die Adresse für ") + peer.accusative() + QStringLiteral(" ist ungültig.");
  case CURLE_COULDNT_RESOLVE_PROXY:
    return unreachable + QStringLiteral("der Name des Proxy-Servers ist unbekannt.");
  case CURLE_COULDNT_RESOLVE_HOST:
    return unreachable + QStringLiteral("sein Name ist unbekannt.");
  case CURLE_COULDNT_CONNECT:
  case CURLE_QUIC_CONNECT_ERROR:
  case CURLE_NO_CONNECTION_AVAILABLE:
    return unreachable + QStringLiteral("er nimmt keine Verbindung an.");
  case CURLE_PROXY:
    return unreachable + QStringLiteral("der Proxy-Server lässt die Verbindung nicht zu.");
  case CURLE_OPERATION_TIMEDOUT:
    // libcurl uses this one code for a passed time limit and for a transfer that stayed below its
    // low-speed limit. A positive stalledSeconds selects the sentence for the second; 0 gives the
    // general one.
    if (stalledSeconds > 0)
      return who + QStringLiteral(" hat %1 lang nichts geschickt; die Übertragung wurde aufgegeben.")
                     .arg(Grammatik::Counted(stalledSeconds, QStringLiteral("Sekunde"), QStringLiteral("Sekunden")));
    return who + QStringLiteral(" antwortet nicht rechtzeitig.");
  case CURLE_WEIRD_SERVER_REPLY:
  case CURLE_BAD_CONTENT_ENCODING:
    return who + QStringLiteral(" antwortet auf eine Weise, die das Programm nicht versteht.");
  case CURLE_REMOTE_ACCESS_DENIED:
    return who + QStringLiteral(" verweigert den Zugriff.");
  case CURLE_LOGIN_DENIED:
  case CURLE_AUTH_ERROR:
    return who + QStringLiteral(" lehnt die Anmeldung ab.");
  // The curl code does not carry the HTTP status; StatusReason says more when the caller has it.
  case CURLE_HTTP_RETURNED_ERROR:
    return who + QStringLiteral(" lehnt die Anfrage ab.");
  case CURLE_PARTIAL_FILE:
    return who + QStringLiteral(" hat die Übertragung vor ihrem Ende abgebrochen.");
  case CURLE_GOT_NOTHING:
    return who + QStringLiteral(" hat die Verbindung ohne Antwort geschlossen.");
  case CURLE_HTTP2:
  case CURLE_HTTP2_STREAM:
  case CURLE_HTTP3:
  case CURLE_SEND_ERROR:
  case CURLE_RECV_ERROR:
  case CURLE_SSL_SHUTDOWN_FAILED:
    return who + QStringLiteral(" hat die Verbindung unterbrochen.");
  case CURLE_TOO_MANY_REDIRECTS:
    return who + QStringLiteral(" leitet die Anfrage immer weiter.");
  case CURLE_FILESIZE_EXCEEDED:
    return who + QStringLiteral(" schickt mehr Daten, als das Programm annimmt.");
  case CURLE_ABORTED_BY_CALLBACK:
    return QStringLiteral("Die Übertragung wurde abgebrochen.");
  // This failure and the next ones, up to the memory shortage, lie on this side, so their
  // sentences leave the peer out.
  case CURLE_WRITE_ERROR:
    return QStringLiteral("Die empfangenen Daten konnten nicht gespeichert werden.");
  case CURLE_READ_ERROR:
  case CURLE_SEND_FAIL_REWIND:
    return QStringLiteral("Die Daten zum Senden konnten nicht gelesen werden.");
  case CURLE_OUT_OF_MEMORY:
    return QStringLiteral("Für die Übertragung reicht der Arbeitsspeicher nicht.");
  case CURLE_UPLOAD_FAILED:
    return who + QStringLiteral(" nimmt die Datei nicht an.");
  case CURLE_REMOTE_DISK_FULL:
    return who + QStringLiteral(" hat keinen Platz mehr für die Datei.");
  case CURLE_REMOTE_FILE_EXISTS:
    return who + QStringLiteral(" hat schon eine Datei dieses Namens.");
  case CURLE_REMOTE_FILE_NOT_FOUND:
    return who + QStringLiteral(" kennt die Datei oder ihren Ordner nicht.");
  case CURLE_SSH:
    return who + QStringLiteral(" hat die SFTP-Sitzung abgebrochen.");
  case CURLE_USE_SSL_FAILED:
    return who + QStringLiteral(" bietet keine Verschlüsselung an; ohne sie wird nichts gesendet.");
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
  case CURLE_SSL_INVALIDCERTSTATUS:
    // libcurl reports a mismatched SSH host key and a rejected certificate with the same code, so
    // proof has to say which of them the peer was to show.
    return peer.proof == Peer::Proof::HostKey
             ? who + QStringLiteral(" weist sich nicht mit dem Schlüssel aus, der von ihm bekannt ist.")
             : who + QStringLiteral(" weist sich nicht mit einem vertrauenswürdigen Zertifikat aus.");
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_CRL_BADFILE:
    return QStringLiteral("Die Datei der vertrauenswürdigen Zertifizierungsstellen lässt sich nicht lesen; ") +
           QStringLiteral("ohne sie wird mit ") + peer.dative() + QStringLiteral(" nicht gesprochen.");
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_ENGINE_NOTFOUND:
  case CURLE_SSL_ENGINE_SETFAILED:
  case CURLE_SSL_ENGINE_INITFAILED:
  case CURLE_SSL_CLIENTCERT:
    return QStringLiteral("Mit ") + peer.dative() + QStringLiteral(" kommt keine verschlüsselte Verbindung zustande.");
  // These codes concern the setup of the transfer or the libcurl build rather than anything the
  // peer did.
  case CURLE_FAILED_INIT:
  case CURLE_NOT_BUILT_IN:
  case CURLE_FUNCTION_NOT_FOUND:
  case CURLE_BAD_FUNCTION_ARGUMENT:
  case CURLE_UNKNOWN_OPTION:
  case CURLE_SETOPT_OPTION_SYNTAX:
  case CURLE_RECURSIVE_API_CALL:
    return QStringLiteral("Die Verbindung zu ") + peer.dative() + QStringLiteral(" konnte nicht vorbereitet werden.");
  default:
    break;
  }
  // Codes without a sentence of their own keep their number as a clue. arg works on the last
  // literal alone, so a "%1" in the peer's place would not be replaced.
  return QStringLiteral("Die Übertragung mit ") + peer.dative() +
         QStringLiteral(" ist gescheitert (Fehler %1 der Übertragung).").arg(curlCode);
}

QString StatusReason(long status, const Peer& peer)
{
  if (status >= 200 && status < 300)
    return {};
  const QString who = peer.nominative();
  // Brings the closing full stop, so the sentences it is added to have none: 404 ends in "(Status
  // 404).".
  const QString code = QStringLiteral(" (Status %1).").arg(status);
  if (status >= 300 && status < 400)
    return who + QStringLiteral(" leitet die Anfrage an eine andere Adresse weiter") + code;
  switch (status) {
  case 400:
    return who + QStringLiteral(" hält die Anfrage für fehlerhaft") + code;
  case 401:
  case 407:
    return who + QStringLiteral(" verlangt eine Anmeldung") + code;
  case 403:
    return who + QStringLiteral(" verweigert den Zugriff") + code;
  case 404:
  case 410:
    return who + QStringLiteral(" kennt die angefragte Adresse nicht") + code;
  case 408:
  case 504:
    return who + QStringLiteral(" hat nicht rechtzeitig geantwortet") + code;
  case 413:
  case 414:
    return who + QStringLiteral(" nimmt eine so große Anfrage nicht an") + code;
  case 429:
    return who + QStringLiteral(" nimmt im Moment keine weiteren Anfragen an") + code;
  case 502:
  case 503:
    return who + QStringLiteral(" ist im Moment nicht verfügbar") + code;
  default:
    break;
  }
  // Reached only by codes the switch does not name: 409 gets the general refusal, 500 the server's
  // own error, and 0 or 600 falls through to the last line.
  if (status >= 400 && status < 500)
    return who + QStringLiteral(" lehnt die Anfrage ab") + code;
  if (status >= 500 && status < 600)
    return who + QStringLiteral(" meldet einen Fehler bei sich") + code;
  // Has the number inside the sentence, so code is not appended.
  return who + QStringLiteral(" antwortet mit dem HTTP-Status %1.").arg(status);
}

}  // namespace TransferFailure
