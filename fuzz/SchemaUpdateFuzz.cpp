// The schema-update document as fetched from the update site: the signed wrapper never takes a
// forged signature and splits at its first line break, and the document inside is read or refused
// with the document's own errors; the script it builds runs the entries as the administrators'
// group and records the last version listed.
#include "FuzzSupport.h"

#include "db/cRVUpdateDocument.h"
#include "foundation/NilObjectException.h"
#include "foundation/SignedDocument.h"
#include "foundation/XmlException.h"

namespace {

// A throw-away key whose private half nobody keeps: no input can carry its signature.
const QString kPublicKey = QStringLiteral(
  "30819f300d06092a864886f70d010101050003818d0030818902818100c406a25d77fcdefdd4ab354b2d08e99501c0cab4952834733f41"
  "881cf4e69d91763947753c8c24598f8d7b835c04af82cf200e3964b8be5ab2557e342e4c5c0d7dd955f8ec20eee477dc4103b1c088eb0d19"
  "a0cc83aded1f6023010ca429a8226ced50da5974efc8285b237caf71e2780ec4c3f46e7018ae7d67c9f2d05045e90203010001");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  // The first byte is the database's version, the rest the document.
  const int currentVersion = int(data[0]) - 16;
  const QByteArray document(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

  const SignedDocument::Packet packet = SignedDocument::SeparatePacket(document);
  const qsizetype lineBreak = document.size() - packet.signatureLine.size() - packet.data.size();
  FUZZ_CHECK(document.startsWith(packet.signatureLine) && document.endsWith(packet.data), "the parts are the document");
  FUZZ_CHECK(!packet.signatureLine.contains('\r') && !packet.signatureLine.contains('\n'),
             "the first line ends at a break");
  FUZZ_CHECK(lineBreak == 0 ? packet.data.isEmpty()
                            : document.mid(packet.signatureLine.size(), lineBreak) == "\n" ||
                                document.mid(packet.signatureLine.size(), lineBreak) == "\r" ||
                                document.mid(packet.signatureLine.size(), lineBreak) == "\r\n",
             "one line break lies between them");
  QByteArray signedData;
  FUZZ_CHECK(
    SignedDocument::Verify(document, kPublicKey, &signedData) != SignedDocument::Check::Valid && signedData.isEmpty(),
    "no forged signature passes");

  // The document inside, as if its signature had held.
  try {
    const cRVUpdateDocument update(QString::fromUtf8(packet.data), currentVersion);
    const QStringList commands = update.Script().getCommands();
    if (update.NoUpdatesNecessary()) {
      FUZZ_CHECK(commands.isEmpty(), "nothing to run when nothing is newer");
      return 0;
    }
    FUZZ_CHECK(commands.size() >= 2 && commands.first() == QLatin1String("set local role relavo_admin"),
               "the update runs as the administrators' group");
    FUZZ_CHECK(
      commands.last() == QStringLiteral("update system set structure_version=%1 where id=1").arg(update.LastVersion()),
      "the update records the last version");
    for (qsizetype i = 1; i + 1 < commands.size(); ++i)
      FUZZ_CHECK(!commands[i].isEmpty() && commands[i] == commands[i].trimmed(), "an entry's SQL, trimmed");
  } catch (const XmlException&) {
  } catch (const NilObjectException&) {
  }
  return 0;
}
