/*
 * Seals and opens SMTP passwords with AES-256-GCM through OpenSSL. Encrypt joins nonce, cipher
 * text and tag, and Decrypt cuts them apart by the same two lengths, so a change of the layout has
 * to be made in both and makes values already stored unreadable. Both derive the key from the
 * installation's secret on each call that needs it.
 */
#include "settings/SmtpPasswordCipher.h"

#include "foundation/InstallationSettings.h"
#include "foundation/RuntimeException.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {

// OpenSSL assumes 12 bytes for a GCM nonce, which is why no call sets the length.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext() { return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free); }

// 32 bytes from the installation's secret; empty when it has none.
QByteArray key()
{
  const QString secret = InstallationSettings::value(InstallationSettings::Key::SmtpPasswordSecret);
  if (secret.isEmpty())
    return {};
  // SHA-256 gives exactly the 32 bytes AES-256 takes, however long the secret is.
  return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

auto bytes(QByteArray& data) { return reinterpret_cast<unsigned char*>(data.data()); }
auto bytes(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

}  // namespace

namespace SmtpPasswordCipher {

bool IsEncrypted(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

QString Encrypt(const QString& password)
{
  if (password.isEmpty())
    return QString();
  const QByteArray secretKey = key();
  if (secretKey.isEmpty())
    throw RuntimeException(
      QStringLiteral("Das SMTP-Passwort kann nicht verschlüsselt gespeichert werden: In den "
                     "Einstellungen der Installation fehlt der Schlüssel »SmtpPasswordSecret«."));
  const QByteArray clear = password.toUtf8();
  // RAND_bytes fills this anew for each call, since GCM loses its protection when a nonce repeats
  // under one key. The same password therefore gives a different stored text each time.
  QByteArray nonce(kNonceBytes, '\0');
  // GCM cipher text is as long as the clear text: a password of 8 bytes gives 12 + 8 + 16 = 36
  // bytes, 48 characters in Base64 and 53 with the prefix.
  QByteArray sealed(clear.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  int length = 0;
  int finalLength = 0;
  const CipherContext context = newContext();
  // The order is fixed, as the tag exists only after the final step. The chain stops at the first
  // failure, so no partial result is returned.
  if (!context || RAND_bytes(bytes(nonce), kNonceBytes) != 1 ||
      EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(secretKey), bytes(nonce)) != 1 ||
      EVP_EncryptUpdate(context.get(), bytes(sealed), &length, bytes(clear), int(clear.size())) != 1 ||
      EVP_EncryptFinal_ex(context.get(), bytes(sealed) + length, &finalLength) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
    throw RuntimeException(QStringLiteral("Das SMTP-Passwort konnte nicht verschlüsselt werden."));
  return QLatin1String(kPrefix) + QString::fromLatin1((nonce + sealed + tag).toBase64());
}

std::optional<QString> Decrypt(const QString& stored)
{
  if (!IsEncrypted(stored))
    return stored;
  const QByteArray secretKey = key();
  const QByteArray packed =
    QByteArray::fromBase64(stored.mid(int(qstrlen(kPrefix))).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Base64 that cannot be decoded arrives empty and fails the length test too. Exactly 28 bytes
  // pass and stand for an empty cipher text.
  if (secretKey.isEmpty() || packed.size() < kNonceBytes + kTagBytes)
    return std::nullopt;
  const QByteArray nonce = packed.left(kNonceBytes);
  const QByteArray sealed = packed.mid(kNonceBytes, packed.size() - kNonceBytes - kTagBytes);
  QByteArray tag = packed.right(kTagBytes);
  // The update step writes here before the tag is checked, so nothing of it may be used until the
  // final step has succeeded.
  QByteArray clear(sealed.size(), '\0');
  int length = 0;
  int finalLength = 0;
  const CipherContext context = newContext();
  // The tag is checked by the final step: a changed value or another key fails there.
  if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(secretKey), bytes(nonce)) != 1 ||
      EVP_DecryptUpdate(context.get(), bytes(clear), &length, bytes(sealed), int(sealed.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(context.get(), bytes(clear) + length, &finalLength) != 1)
    return std::nullopt;
  return QString::fromUtf8(clear.left(length + finalLength));
}

}  // namespace SmtpPasswordCipher
