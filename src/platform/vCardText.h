#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text rules of vCard files, apart from any record: cutting into lines, unfolding,
// quoted-printable, the backslash escapes and the file's character set.
namespace vCardText {

// The line end of every card and file this program writes (vCard wants CR LF); the reader
// accepts CR LF, CR and LF alike.
inline constexpr char16_t kLineEnd[] = u"\r\n";

// The logical lines of a text: cut at CR LF, CR or LF; a line that begins with a blank or a tab
// continues the one before (the blank dropped); a quoted-printable line ending in "=" continues
// on the next line. Lines are not trimmed.
QStringList LogicalLines(const QString& text);

// The bytes of a quoted-printable value ("=XX" escapes, "=" before a line end dropped).
QByteArray DecodeQuotedPrintable(const QString& value);

// The value cut into components at every ";" that no backslash escapes, each unescaped.
QStringList Components(const QString& value);
// \\ \, \; \n (also \N) turned back into the characters they stand for.
QString Unescape(const QString& value);
// The escaped form of a text value: \ ; , and line breaks (any kind) written with a backslash.
QString Escape(const QString& value);

// The text of a whole file: a byte-order mark decides; without one Windows-1252 when the file
// says so, ISO Latin-1 for an Exchange file that is not UTF-8, else UTF-8.
QString DecodeFile(const QByteArray& bytes);

}  // namespace vCardText
