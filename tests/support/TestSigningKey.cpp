/*
 * Drives two outside programs to supply a test with a key and signed documents: openssl writes the
 * private key into the object's temporary folder, and the signing script prints its public half
 * and signs. Both go through run, which turns a failure into an exception, so a constructed object
 * has a key file.
 */
#include "TestSigningKey.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace {

// Blocks for up to 60 seconds. A crash, a non-zero exit code, a timeout and a program that cannot
// be started all throw.
QByteArray run(const QString& program, const QStringList& arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw std::runtime_error(
      ("TestSigningKey: " + program + " failed: " + process.readAllStandardError()).toStdString());
  return process.readAllStandardOutput();
}

const QString kSignTool = QStringLiteral(RELAVO_SOURCE_DIR "/scripts/sign-document");

}  // namespace

TestSigningKey::TestSigningKey()
{
  mKeyFile = QDir(mDir.path()).filePath(QStringLiteral("key.pem"));
  run(QStringLiteral("openssl"),
      {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("RSA"), QStringLiteral("-pkeyopt"),
       QStringLiteral("rsa_keygen_bits:2048"), QStringLiteral("-out"), mKeyFile});
  mPublicKeyHex = QString::fromLatin1(run(kSignTool, {QStringLiteral("--public-key"), mKeyFile}).trimmed());
}

QByteArray TestSigningKey::sign(const QByteArray& data) const
{
  const QString in = QDir(mDir.path()).filePath(QStringLiteral("in"));
  const QString out = QDir(mDir.path()).filePath(QStringLiteral("out"));
  // The fixed names in and out are reused by the next call.
  QFile file(in);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw std::runtime_error("TestSigningKey: cannot write");
  file.write(data);
  file.close();
  run(kSignTool, {mKeyFile, in, out});
  QFile signedFile(out);
  if (!signedFile.open(QIODevice::ReadOnly))
    throw std::runtime_error("TestSigningKey: no signed document");
  return signedFile.readAll();
}
