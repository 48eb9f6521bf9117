#pragma once

#include <QString>
#include <QStringList>

// A person's names as typed in one text, academic titles, and the two salutations every person
// carries: the address salutation above the name in a postal block ("Herrn", "Frau Dr.") and the
// letter salutation with the placeholder "<Nachname>" ("Sehr geehrte Frau <Nachname>").
// Common salutations are mapped here; everything else is asked of the server. Texts are compared
// without regard to letter case.
//
// Names are split at white space (blanks, TABs, line breaks) after trimming. A name may be written "Nachname, Vorname".
// Title words are recognised wherever they stand, also when joined by hyphens ("Dipl.-Ing."). Name particles in front
// of the last word ("von", "van der", "de la") belong to the last name.
namespace PersonNames {

// "Dr." and the other title words, as one word of a name; case is ignored.
bool IsTitel(const QString& word);
// "von", "van", "de" and the other words that lead a last name.
bool IsNamensPartikel(const QString& word);

// Exactly two texts: [first name, last name]. Middle names are dropped; a single word is first
// and last name at once; a text of titles only has them as its last name.
// In the form "Nachname, Vorname" the pieces are taken as they stand, titles included.
QStringList getVornameNachnameFromFullName(const QString& fullName);
// The first name alone, without titles, in either form.
QString ExtractVornameFromFullname(const QString& fullName);

// The title words of the text in their order and spelling, joined by single blanks.
QString ExtractTitelFromString(const QString& text);
// The text without the given title words (one occurrence each; all title words of the text when
// none are given), trimmed; the text unchanged when it has no titles.
QString RemoveTitelIfPresent(const QString& text, const QString& titles = QString());

// The address salutation for a full name, the name's titles appended ("Dr. Hans Müller" gives
// "Herrn Dr."). Asks the server for the first name.
QString GuessAnredeAdresseFromFullName(const QString& fullName);
// The server's address salutation for a first name; empty when the server does not know it.
QString GuessAnredeAdresseFromVorname(const QString& vorname);
// The letter salutation for an address salutation: from the table below, else from the server;
// the empty text for an empty one, without asking.
QString GuessBriefanredeWithAdressAnrede(const QString& anredeAdresse);
// The address salutation for a letter salutation without the last name; empty when unknown.
QString GuessAdressAnredeWithBriefAnrede(const QString& briefAnrede);

}  // namespace PersonNames
