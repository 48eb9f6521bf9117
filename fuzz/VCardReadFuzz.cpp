// The cards of a vCard file as the import reads them: nothing breaks, each card's import command
// is one call, and what has no field is named in one sentence on one line, each value and each
// name of a field cut at 60 characters.
#include "FuzzSupport.h"

#include "model/vcard/cvCard.h"
#include "model/vcard/cvCardSelection.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const cvCardSelection cards = cvCardSelection::FromBytes(bytes, QStringLiteral("fuzz.vcf"));
  static const QString kNamed = QStringLiteral("Ohne passendes Feld nicht übernommen: ");
  static const QRegularExpression kQuoted(QStringLiteral("„([^„“]*)“"));
  for (const auto& card : cards.Cards()) {
    const QString command = card->InsertCommandText(QString());
    FUZZ_CHECK(command.startsWith(QLatin1String("Select * from f_import(")) && command.endsWith(u')'),
               "a card is one call of the import");
    int sentences = 0;
    for (const QString& note : card->notTaken) {
      if (!note.startsWith(kNamed))
        continue;
      ++sentences;
      FUZZ_CHECK(!note.contains(u'\n') && !note.contains(u'\r'), "the named fields are on one line");
      // A name of a field is as the card writes it and may hold quotation marks itself: a quote
      // that runs from one field into the next is none.
      for (auto match = kQuoted.globalMatch(note); match.hasNext();)
        if (const QString quoted = match.next().captured(1); !quoted.contains(QLatin1String("; ")))
          FUZZ_CHECK(quoted.size() <= 60, "a value named is cut at 60 characters");
    }
    FUZZ_CHECK(sentences <= 1, "what has no field is named in one sentence");
  }
  return 0;
}
