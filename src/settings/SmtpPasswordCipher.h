#pragma once

#include <QString>

#include <optional>

// The users' own SMTP passwords as rvusers stores them: encrypted with the installation's key
// (InstallationSettings, SmtpPasswordSecret) by AES-256-GCM, written "enc1:" followed by Base64 of
// nonce, cipher text and tag. The key never reaches the database. A stored value without that
// prefix was written in clear text before and is read as it is.
namespace SmtpPasswordCipher {

inline constexpr char kPrefix[] = "enc1:";

// The stored form of a password; an empty password stays empty (stored as NULL). Raises
// RuntimeException with a German message when the installation has no key.
QString Encrypt(const QString& password);
// The password of a stored value; none when the value is encrypted and cannot be opened (no key,
// another key, a changed value).
std::optional<QString> Decrypt(const QString& stored);
bool IsEncrypted(const QString& stored);

}  // namespace SmtpPasswordCipher
