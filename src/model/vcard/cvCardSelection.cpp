/*
 * Cuts vCard files into cards, writes cards back as one text, builds the import script and makes
 * cards from records for the export. Both file readers end in FromBytes, and the folder reader
 * joins the per-file lists with Union. A file that exists but fails to read gives a list with an
 * entry in mReadFailures, while a missing one gives no list. The export does not use
 * mReadFailures: it stops at the first partner it cannot turn into a card and sets mAborted.
 */
#include "model/vcard/cvCardSelection.h"

#include "db/cSQLScript.h"
#include "foundation/IF_winProgress.h"
#include "foundation/StringExtensions.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "model/vcard/cvCardOfRecord.h"
#include "platform/vCardText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<cvCardSelection> cvCardSelection::NewInstance(const QString& path)
{
  if (path.isEmpty())
    return std::nullopt;
  const QFileInfo info(path);
  if (!info.exists() || info.isDir())
    return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    // A list without cards is returned here instead of none, so that the folder reader's Union
    // still picks up the message.
    cvCardSelection list;
    list.mReadFailures.append(QStringLiteral("Konnte Datei „%1“ nicht lesen.").arg(info.fileName()));
    return list;
  }
  // Read up to one byte past the bound: a size of 0 says nothing about a pipe or a device.
  const QByteArray bytes = file.read(vCardText::kMaxFileBytes + 1);
  // A file of exactly kMaxFileBytes passes; the one extra byte asked for above is what shows that
  // there is more.
  if (bytes.size() > vCardText::kMaxFileBytes) {
    cvCardSelection list;
    list.mReadFailures.append(
      QStringLiteral("Die Datei „%1“ ist größer als %2 MiB und damit keine vCard-Datei; sie wurde nicht gelesen.")
        .arg(info.fileName())
        .arg(vCardText::kMaxFileBytes / (1024 * 1024)));
    return list;
  }
  return FromBytes(bytes, info.fileName());
}

std::optional<cvCardSelection> cvCardSelection::NewInstanceForFolder(const QString& folder)
{
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir())
    return std::nullopt;
  cvCardSelection list;
  const QDir dir(folder);
  const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    // The suffix is compared here without regard to case, so "A.VCF" is read as well as "a.vcf".
    if (!file.fileName().endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
      continue;
    // A file that vanished since the folder was listed gives none and is passed over without a
    // message.
    if (auto cards = NewInstance(file.absoluteFilePath()))
      list.Union(*cards);
  }
  return list;
}

cvCardSelection cvCardSelection::FromBytes(const QByteArray& bytes, const QString& fileName)
{
  cvCardSelection list;
  const QStringList lines = vCardText::DecodedLines(bytes);
  const QString lineEnd = QString::fromUtf16(vCardText::kLineEnd);
  QStringList cardLines;
  for (const QString& raw : lines) {
    // Trimming comes before the tests, so a line of blanks counts as empty and an indented END
    // still closes its card.
    const QString line = raw.trimmed();
    if (cardLines.isEmpty() && line.isEmpty())
      continue;  // blank lines between cards
    // The END line is not kept, as the card reader does not need it. Clearing cardLines starts the
    // next card; whatever is still in it after the loop belongs to a card without an END.
    if (StringExtensions::BeginsWith(line, QStringLiteral("END:VCARD"))) {
      list.Append(std::make_shared<cvCard>(cardLines.join(lineEnd)));
      cardLines.clear();
      continue;
    }
    if (!line.isEmpty())
      cardLines.append(line);
  }
  if (!cardLines.isEmpty())
    list.mReadFailures.append(
      QStringLiteral("Die Datei „%1“ endet mitten in einer vCard; diese letzte vCard fehlt.").arg(fileName));
  return list;
}

cSQLScript cvCardSelection::getInsertScript() const
{
  cSQLScript script;
  for (const CardPtr& card : mvCards)
    script.Append(cSQLScript::CommandPtr(card->getInsertCommand()));
  return script;
}

void cvCardSelection::Union(const cvCardSelection& other)
{
  // Inserting a vector's own range into itself is undefined, because the insertion may move the
  // elements the iterators point to; hence the copy.
  const std::vector<CardPtr> cards = other.mvCards;  // the same list may be given
  mvCards.insert(mvCards.end(), cards.begin(), cards.end());
  mReadFailures.append(other.mReadFailures);
}

void cvCardSelection::Append(CardPtr card)
{
  // Null cards are dropped here, so the loops over mvCards can dereference without a test.
  if (card)
    mvCards.push_back(std::move(card));
}

QString cvCardSelection::ToString() const
{
  QStringList texts;
  texts.reserve(qsizetype(mvCards.size()));
  for (const CardPtr& card : mvCards)
    texts.append(card->ToString());
  return texts.join(QString::fromUtf16(vCardText::kLineEnd));
}

bool cvCardSelection::WriteToFile(const QString& path, QString* error) const
{
  QSaveFile file(path);
  const QString name = QFileInfo(path).fileName();
  if (!file.open(QIODevice::WriteOnly)) {
    if (error)
      *error = QStringLiteral("Die Datei %1 kann nicht erstellt werden: %2").arg(name, file.errorString());
    return false;
  }
  // The result of write needs no test: QSaveFile remembers a write error, and commit then fails
  // and leaves the existing file untouched.
  file.write(ToString().toUtf8());
  if (!file.commit()) {
    if (error)
      *error = QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(name, file.errorString());
    return false;
  }
  return true;
}

cvCardSelection cvCardSelection::NewInstance(const cContactPartnerSelection& recipients, IF_winProgress* progress)
{
  cvCardSelection list;
  const auto partners = recipients.getAsArray();
  if (progress)
    progress->Init(QStringLiteral("vCard-Export"), qint64(partners.size()), true, nullptr, nullptr);
  qint64 index = 0;
  for (const auto& partner : partners) {
    // Asked before a partner is loaded, so an abort never leaves a half-made card in the list.
    if (progress && progress->didUserAbort()) {
      list.mAborted = true;
      break;
    }
    // An empty partner gives an empty record; the casts below then all fail, and it ends the
    // export like a deleted one.
    const std::shared_ptr<cModel> record = partner ? cModel::NewInstance(partner->ModelId(true), false) : nullptr;
    std::optional<cvCard> card;
    if (const auto job = std::dynamic_pointer_cast<cJob>(record))
      card = cvCardOfRecord::FromJob(*job);
    else if (const auto person = std::dynamic_pointer_cast<cPerson>(record))
      card = cvCardOfRecord::FromPerson(*person);
    else if (const auto unit = std::dynamic_pointer_cast<cCompanyUnit>(record))
      card = cvCardOfRecord::FromCompanyUnit(*unit);
    if (!card) {
      list.mAborted = true;  // deleted meanwhile, or not a kind a recipient set holds
      break;
    }
    list.Append(std::make_shared<cvCard>(*card));
    if (progress)
      progress->Update(index++, QString());
  }
  // Both breaks lead here, so the progress window is closed after an abort too.
  if (progress)
    progress->Close();
  return list;
}
