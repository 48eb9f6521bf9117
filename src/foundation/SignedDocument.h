#pragma once

#include <QByteArray>
#include <QString>

// Documents the update site publishes (the schema updates, the list of program versions) carry a
// first line of the marker "RVUP " and the hexadecimal RSA signature (PKCS #1 v1.5 over SHA-256,
// lower-case digits, nothing else on the line) of everything after that line's break, byte for
// byte. scripts/sign-document makes them.
namespace SignedDocument {

inline constexpr char kMarker[] = "RVUP ";

struct Packet
{
  QByteArray signatureLine;  // the text before the first CR or LF
  QByteArray data;           // everything after that line break (CR LF counts as one)
};

// Splits a fetched document. Without a line break the whole text is the signature line.
Packet SeparatePacket(const QByteArray& document);

// Whether signature is the RSA signature of data under the key (hexadecimal DER of a
// SubjectPublicKeyInfo). An empty or unreadable key verifies nothing.
bool VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKeyHex);

enum class Check { Valid, BadMarker, BadSignature };

// Checks the marker (byte for byte) and the signature; on Valid, data receives the signed bytes.
Check Verify(const QByteArray& document, const QString& publicKeyHex, QByteArray* data);

}  // namespace SignedDocument
