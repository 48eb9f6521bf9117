#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// An RSA key made at test time, and documents signed with it by scripts/sign-document, the tool
// a maintainer signs update documents with.
class TestSigningKey
{
public:
  TestSigningKey();

  // The public key in the form of the installation setting (hexadecimal DER).
  QString publicKeyHex() const { return mPublicKeyHex; }
  // The signed document: "RVUP <hex signature>" CR LF, then data unchanged.
  QByteArray sign(const QByteArray& data) const;

private:
  QTemporaryDir mDir;
  QString mKeyFile;
  QString mPublicKeyHex;
};
