#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Helpers on texts. Comparisons and searches ignore letter case unless said otherwise; positions
// count characters. The SQL forms write values for PostgreSQL escape string constants (E'...');
// every statement the program sends is built with them or with bound parameters.
namespace StringExtensions {

// ---- SQL literal forms ----

// The text escaped for the inside of an E'...' constant. Line endings of every kind become \n,
// TAB becomes \t, NUL characters are dropped (the server cannot store them) and unpaired UTF-16
// surrogates become U+FFFD. With escapeLikeWildcards the text is meant for a LIKE pattern: "_"
// and "%" match only themselves, and so does a backslash. Only a backslash is accepted as
// escape text; anything else would make the constant unsafe and raises RuntimeException.
QString getAsSQLEscapedString(const QString& text, const QString& escape = QStringLiteral("\\"),
                              bool escapeLikeWildcards = false);

// E'<escaped text>', or NULL for an empty text (the database holds NULL for an empty field).
QString getAsSQLFriendlyString(const QString& text, const QString& escape = QStringLiteral("\\"),
                               bool escapeLikeWildcards = false);

// Array[E'a',NULL,...]::text[]; an empty element becomes NULL, no elements give Array[]::text[].
QString getAsSQLfriendlyString(const QStringList& texts);
// The same for case-insensitive texts: Array[...]::citext[].
QString getAsSQLfriendlyCiTextArrayString(const QStringList& texts);

// The text as a bound statement parameter carries it: NUL characters dropped and unpaired UTF-16
// surrogates as U+FFFD, as in the literal forms (the server can store neither); nothing else
// changes. A null text stays null (NULL).
QString getAsSQLParameterText(const QString& text);
// The texts as one bound array parameter carries them ({"a",NULL,...}, each element quoted with
// its quotes and backslashes escaped, cast by the statement); an empty element becomes NULL, as
// in the literal form.
QString getAsSQLArrayParameterText(const QStringList& texts);

// The text with every unpaired UTF-16 surrogate replaced by U+FFFD, so that it has a proper
// UTF-8 form (Qt would write "?" for it).
QString ReplaceUnpairedSurrogates(const QString& text);

// The text between single quotes, nothing escaped: only for text that is already escaped or
// built by the program itself.
QString Quote(const QString& text);

// A column name between double quotes; double quotes and NULs inside the name are dropped and
// unpaired surrogates become U+FFFD.
QString DoubleQuote(const QString& name);

// True when the text is a complete quoted identifier that may go into SQL unchanged: one or more
// "..." parts joined by ".", with any double quote inside a part doubled.
bool IsDoubleQuoted(const QString& text);

// True when a column name cannot be written bare: it is empty, starts with a digit or "$", or
// holds an ASCII character other than letters, digits, "_" and "$".
bool NeedsToBeQuotedAsNameEntityForSQL(const QString& name);

// ---- tests ----

bool Contains(const QString& text, const QString& part);
bool ContainsAny(const QString& text, const QStringList& parts);  // false for no parts
bool ContainsAll(const QString& text, const QStringList& parts);  // true for no parts
bool BeginsWith(const QString& text, const QString& prefix, bool byBytes = false);
bool EndsWith(const QString& text, const QString& suffix, bool byBytes = false);
bool BeginsWithAny(const QString& text, const QStringList& prefixes);
bool EndsWithAnyOf(const QString& text, const QStringList& suffixes);
bool IsAnyOf(const QString& text, const QStringList& values);
bool BeginsWithUmlaut(const QString& text);
bool BeginsWithDigit(const QString& text);
bool IsDigit(const QString& text);  // false for the empty text

// With useSystemDateReading the user's date formats decide; otherwise only the shape of the
// German short form is tested (8 or 10 bytes, dots at the third and sixth, not starting "00").
bool looksLikeDate(const QString& text, bool useSystemDateReading = false);
bool looksLikeTime(const QString& text);     // hours 0-23 and minutes 0-59; seconds not tested
bool looksLikeNumber(const QString& text);   // digits, "." and "," only; blank counts as a number
bool looksLikeInteger(const QString& text);  // digits and "." only; empty is no integer
bool looksLikeMoney(const QString& text);    // ends with a currency sign
// The text against a pattern in which "*" stands for any run of characters.
bool Matches(const QString& text, const QString& pattern);

// ---- transformations ----

QString StripLineBreaks(const QString& text);
// The text on one line, as a name is shown wherever the program shows it (a title, a message, a
// list cell): every line ending (CR LF, CR, LF, and the other breaks a text may hold: vertical
// tab, form feed, U+0085, U+2028, U+2029) becomes one blank. Stored texts keep theirs.
QString SingleLine(const QString& text);
// The text in at most most characters and "…" where it was cut: at its end, or in its middle,
// keeping its last third (a name's end tells it apart as well as its start). Cut between two
// characters as a reader sees them, never inside a surrogate pair or before a combining mark. A
// text that short is answered whole.
enum class Cut { End, Middle };
QString Shortened(const QString& text, qsizetype most, Cut where = Cut::End);
// Each word begins with a capital; the other letters stay as they are ("HausAdressen").
QString TitleCase(const QString& text);
QString TrimNCharsFromEnd(const QString& text, qsizetype n);
QString TrimNCharsFromStart(const QString& text, qsizetype n);
QString StripAllNonDigits(const QString& text, const QString& charactersToKeep = QString());
// Letters with diacritics become their base letters (ä to a, ß to ss); other characters
// outside ASCII become "?".
QString ToAscii(const QString& text);
QString PadInCharacter(const QString& text, const QString& character);
QString Str(const QString& text);
QString removeAllOf(const QString& text, const QStringList& parts);
// The part after startMarker up to endMarker; both markers are searched from the beginning.
// Without startMarker: the whole text when wholeTextWhenMissing, else the empty text.
QString ExtractBetween(const QString& text, const QString& startMarker, const QString& endMarker,
                       bool wholeTextWhenMissing);
// The text up to its first line ending (CR or LF).
QString getFirstRow(const QString& text);
// The text without the characters that file systems or shells treat specially (and without
// control characters), at most 255 characters and 255 UTF-8 bytes; "." and ".." give "".
QString getFileNameFriendlyVersion(const QString& text);
// The number of non-overlapping occurrences of part; 0 for an empty part.
qsizetype numberOfOccurances(const QString& text, const QString& part);

// ---- mail header, HTML and CSV forms, byte-order marks ----

// The text as HTML: every character with a meaning in HTML becomes an entity, so nothing in the
// text is active markup, and every line ending becomes "<br>" CR LF.
QString HTMLify(const QString& text);

// The text with character entities: "&", "<", ">" and the double quote, and the Latin-1 letters and
// signs (160 to 255) by their HTML names ("ß" gives "&szlig;"). Line endings and all other
// characters stay as they are.
QString EncodingToHTML(const QString& text);
// The text with its HTML character references decoded: numeric ones as HTML 5 reads them (0x80 to
// 0x9F by code page 1252, "&#150;" is "–"; 0, a surrogate or beyond U+10FFFF is U+FFFD), "&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;" and the names EncodingToHTML writes. Any other name goes to
// unknownName (the whole reference, "&hellip;"), which answers its text; without one it stays as
// written.
QString DecodeHTMLCharacterReferences(const QString& text,
                                      const std::function<QString(const QString& reference)>& unknownName = {});

// The text as RFC 2047 encoded words (UTF-8, Base64) folded by CR LF and a space between words.
// Words hold whole characters and stay within the 75-character limit; nothing follows the last
// word. Line endings and NULs are dropped; the empty text gives the empty text.
QString getAsMailHeaderFriendlyStringUTF8(const QString& text);

// The UTF-8 bytes of the text in consecutive pieces of n bytes (the last may be shorter). Pieces
// may end inside a character. n below 1 raises RuntimeException.
QList<QByteArray> SplitByLengthB(const QString& text, qsizetype n);

// One CSV cell between double quotes: every quoteText is preceded by escapeText, and a double
// quote is always doubled so that the cell stays one cell. NULs are dropped.
// HTMLify, the mail header and the CSV cell write an unpaired UTF-16 surrogate as U+FFFD.
QString getCSVFriendlyString(const QString& text, const QString& quoteText = QStringLiteral("\""),
                             const QString& escapeText = QStringLiteral("\""));

// Appends the text as UTF-8 to the bytes without a temporary copy (exports of many cells).
void appendUtf8(QByteArray& bytes, QStringView text);

// The text of a file's bytes: a UTF-8, UTF-16 or UTF-32 byte-order mark decides the encoding
// (the mark stays as U+FEFF at the start); without one, "CHARSET=Windows-1252" means code page
// 1252, an Exchange vCard with invalid UTF-8 means Latin-1, anything else is read as UTF-8.
QString DefineEncodingByReadingBOM(const QByteArray& bytes);

}  // namespace StringExtensions
