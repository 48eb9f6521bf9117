#include "PersonNames.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"

#include <array>
#include <utility>

namespace PersonNames {

namespace {

const QStringList kTitel = {"Prof.", "Professor", "Dr.",   "Ing.", "med.", "habil.",
                            "dent.", "-med.",     "Dipl.", "MR",   "SR",   "PD"};

const QStringList kNamensPartikel = {"von", "vom", "zu",  "zum",   "zur", "van", "der", "den",
                                     "dem", "de",  "del", "della", "di",  "da",  "das", "do",
                                     "dos", "du",  "des", "la",    "le",  "ten", "ter"};

constexpr auto kBriefanredeByAnredeAdresse = std::to_array<std::pair<const char*, const char*>>({
  {"Frau", "Sehr geehrte Frau <Nachname>"},
  {"Frau Dr.", "Sehr geehrte Frau Dr. <Nachname>"},
  {"Frau Dr. med.", "Sehr geehrte Frau Dr. <Nachname>"},
  {"Frau Prof.", "Sehr geehrte Frau Prof. <Nachname>"},
  {"Mrs", "Dear Mrs <Nachname>"},
  {"Herrn", "Sehr geehrter Herr <Nachname>"},
  {"Herr", "Sehr geehrter Herr <Nachname>"},
  {"Herrn Dr.", "Sehr geehrter Herr Dr. <Nachname>"},
  {"Herrn Dr. med.", "Sehr geehrter Herr Dr. <Nachname>"},
  {"Herrn Prof.", "Sehr geehrter Herr Prof. <Nachname>"},
  {"Mr", "Dear Mr <Nachname>"},
  {"Mr.", "Dear Mr <Nachname>"},
});

// "Herr Dr." and not "Herrn Dr.": the salutation lists of older data hold it so.
constexpr auto kAnredeAdresseByBriefanrede = std::to_array<std::pair<const char*, const char*>>({
  {"Sehr geehrte Frau", "Frau"},
  {"Sehr geehrte Frau Dr.", "Frau Dr."},
  {"Sehr geehrte Frau Prof.", "Frau Prof."},
  {"Dear Mrs", "Mrs"},
  {"Sehr geehrter Herr", "Herrn"},
  {"Sehr geehrter Herr Dr.", "Herr Dr."},
  {"Sehr geehrter Herr Prof.", "Herrn Prof."},
  {"Dear Mr", "Mr"},
});

template <size_t N>
const char* lookUp(const std::array<std::pair<const char*, const char*>, N>& table, const QString& key)
{
  for (const auto& [from, to] : table) {
    if (key.compare(QString::fromUtf8(from), Qt::CaseInsensitive) == 0)
      return to;
  }
  return nullptr;
}

// The words of a text: cut at every run of white space (blanks, TABs, line breaks, no-break
// spaces), which trimming also removes, so that none of it sticks to a name.
QStringList words(const QString& text)
{
  QStringList result;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text.at(i).isSpace();
    if (space && start >= 0) {
      result << text.mid(start, i - start);
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return result;
}

// A piece as it stands, with its white space made single blanks.
QString singleBlanks(const QString& text) { return words(text).join(QLatin1Char(' ')); }

// The words of a name that are no titles, and the position where its last name begins: the
// last word with the particles right in front of it, but never the first word.
struct NameWords
{
  QStringList names;
  qsizetype lastNameStart = 0;
};

NameWords nameWords(const QString& fullName)
{
  NameWords result;
  for (const QString& word : words(fullName)) {
    if (!IsTitel(word))
      result.names.append(word);
  }
  result.lastNameStart = result.names.size() - 1;
  while (result.lastNameStart > 1 && IsNamensPartikel(result.names.at(result.lastNameStart - 1)))
    --result.lastNameStart;
  return result;
}

// The first column of the server function's one row; empty when it answers no row.
QString askServer(const QString& function, const QString& argument)
{
  const auto rs = DB::DB_Select(QStringLiteral("Select * from ") + function + QLatin1Char('(') +
                                StringExtensions::getAsSQLFriendlyString(argument) + QLatin1Char(')'));
  return rs && !rs->isEOF() ? rs->text(1) : QString();
}

}  // namespace

bool IsTitel(const QString& word)
{
  if (StringExtensions::IsAnyOf(word, kTitel))
    return true;
  // "Dipl.-Ing.", "Dr.-Ing.": titles joined by hyphens make one title word.
  const QStringList pieces = word.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  if (pieces.size() < 2)
    return false;
  for (const QString& piece : pieces) {
    if (!StringExtensions::IsAnyOf(piece, kTitel))
      return false;
  }
  return true;
}

bool IsNamensPartikel(const QString& word) { return StringExtensions::IsAnyOf(word, kNamensPartikel); }

QStringList getVornameNachnameFromFullName(const QString& fullName)
{
  if (fullName.contains(QLatin1Char(','))) {
    const QStringList pieces = fullName.split(QLatin1Char(','));
    return {singleBlanks(pieces.at(1)), singleBlanks(pieces.at(0))};
  }
  const NameWords name = nameWords(fullName);
  if (name.names.isEmpty()) {
    // Titles only: they stand as the last name, all of them, so that nothing typed is lost.
    return {QString(), singleBlanks(fullName)};
  }
  return {name.names.constFirst(), name.names.mid(name.lastNameStart).join(QLatin1Char(' '))};
}

QString ExtractVornameFromFullname(const QString& fullName)
{
  // "Müller, Dr. Hans": the first name is in the piece after the comma.
  const QStringList pieces = fullName.split(QLatin1Char(','));
  const NameWords name = nameWords(pieces.size() > 1 ? pieces.at(1) : fullName);
  return name.names.isEmpty() ? QString() : name.names.constFirst();
}

QString ExtractTitelFromString(const QString& text)
{
  QStringList titles;
  for (const QString& word : words(text)) {
    if (IsTitel(word))
      titles.append(word);
  }
  return titles.join(QLatin1Char(' '));
}

QString RemoveTitelIfPresent(const QString& text, const QString& titles)
{
  const QString toRemove = titles.isEmpty() ? ExtractTitelFromString(text) : titles;
  if (toRemove.isEmpty())
    return text;
  QStringList rest = words(text);
  for (const QString& title : words(toRemove)) {
    for (qsizetype i = 0; i < rest.size(); ++i) {
      if (rest.at(i).compare(title, Qt::CaseInsensitive) == 0) {
        rest.removeAt(i);
        break;
      }
    }
  }
  return rest.join(QLatin1Char(' '));
}

QString GuessAnredeAdresseFromFullName(const QString& fullName)
{
  const QString titles = ExtractTitelFromString(fullName);
  const QString anrede = RemoveTitelIfPresent(GuessAnredeAdresseFromVorname(ExtractVornameFromFullname(fullName)));
  if (titles.isEmpty())
    return anrede;
  return (anrede + QLatin1Char(' ') + titles).trimmed();
}

QString GuessAnredeAdresseFromVorname(const QString& vorname)
{
  return askServer(QStringLiteral("f_personen_guess_anrede_adresse_by_vorname"), vorname);
}

QString GuessBriefanredeWithAdressAnrede(const QString& anredeAdresse)
{
  if (anredeAdresse.isEmpty())
    return QString();
  if (const char* known = lookUp(kBriefanredeByAnredeAdresse, anredeAdresse))
    return QString::fromUtf8(known);
  return askServer(QStringLiteral("f_personen_guess_anrede_brief_by_anrede_adresse"), anredeAdresse);
}

QString GuessAdressAnredeWithBriefAnrede(const QString& briefAnrede)
{
  const char* known = lookUp(kAnredeAdresseByBriefanrede, briefAnrede);
  return known ? QString::fromUtf8(known) : QString();
}

}  // namespace PersonNames
