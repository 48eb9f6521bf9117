/*
 * Splits a document into its first line and the rest, then checks the rest against the RSA
 * signature written in hex on that line. Verify drives the path: SeparatePacket cuts the document,
 * the marker and the spelling of the digits are checked as text, and VerifySignature leaves the
 * decision to OpenSSL. A failure at the key, the signature or an OpenSSL call ends as false, and
 * the caller's data is written only after the signature has held.
 */
#include "foundation/SignedDocument.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cctype>
#include <memory>

namespace {

struct PKeyDeleter
{
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxDeleter
{
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Takes digits of either case and also the empty text, which the caller rules out itself. The cast
// is needed because isxdigit is undefined for negative values, which bytes from 0x80 have where
// char is signed.
bool isHex(const QByteArray& text)
{
  for (const char ch : text)
    if (!std::isxdigit(static_cast<unsigned char>(ch)))
      return false;
  return text.size() % 2 == 0;
}

bool isLowerHex(const QByteArray& text)
{
  for (const char ch : text)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
      return false;
  return !text.isEmpty() && text.size() % 2 == 0;
}

}  // namespace

namespace SignedDocument {

Packet SeparatePacket(const QByteArray& document)
{
  // Only the first break is removed: "A\r\n\r\nB" gives the line "A" and the data "\r\nB".
  for (qsizetype i = 0; i < document.size(); ++i) {
    const char ch = document.at(i);
    if (ch != '\r' && ch != '\n')
      continue;
    const qsizetype breakLength = (ch == '\r' && i + 1 < document.size() && document.at(i + 1) == '\n') ? 2 : 1;
    return {document.left(i), document.mid(i + breakLength)};
  }
  return {document, {}};
}

bool VerifySignature(const QByteArray& data, const QByteArray& signature, const QString& publicKeyHex)
{
  const QByteArray keyHex = publicKeyHex.trimmed().toLatin1();
  if (keyHex.isEmpty() || !isHex(keyHex) || signature.isEmpty())
    return false;
  const QByteArray der = QByteArray::fromHex(keyHex);
  const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
  // d2i_PUBKEY moves the pointer it is given, hence the separate cursor into der.
  std::unique_ptr<EVP_PKEY, PKeyDeleter> key(d2i_PUBKEY(nullptr, &cursor, der.size()));
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
    return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> context(EVP_MD_CTX_new());
  // No padding is set, so OpenSSL uses its default for RSA keys, PKCS #1 v1.5.
  if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
    return false;
  // A mismatch returns 0 and an error may return a negative number, so the result is compared with
  // 1 and not taken as a truth value.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                          static_cast<std::size_t>(signature.size()),
                          reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<std::size_t>(data.size())) == 1;
}

Check Verify(const QByteArray& document, const QString& publicKeyHex, QByteArray* data)
{
  const Packet packet = SeparatePacket(document);
  if (!packet.signatureLine.startsWith(kMarker))
    return Check::BadMarker;
  // The line exactly as scripts/sign-document writes it: lower-case hex digits and nothing else,
  // so that no other spelling of a signature passes for it.
  const QByteArray hex = packet.signatureLine.mid(qsizetype(sizeof(kMarker) - 1));
  if (!isLowerHex(hex) || !VerifySignature(packet.data, QByteArray::fromHex(hex), publicKeyHex))
    return Check::BadSignature;
  if (data)
    *data = packet.data;
  return Check::Valid;
}

}  // namespace SignedDocument
