#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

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

// Bytes in the character set named (a CHARSET parameter's), else as UTF-8 when they are valid
// UTF-8, else as Windows-1252 (which holds Latin-1's letters).
QString Decoded(const QByteArray& bytes, const QByteArray& charset);

// The bytes of a quoted-printable value ("=XX" escapes, "=" before a line end dropped).
QByteArray DecodeQuotedPrintable(const QString& value);

// The value cut into components at every ";" that no backslash escapes, each unescaped; with ","
// the items of a list value (CATEGORIES, NICKNAME).
QStringList Components(const QString& value, QChar separator = u';');
// \\ \, \; \n (also \N) turned back into the characters they stand for.
QString Unescape(const QString& value);
// The escaped form of a text value: \ ; , and line breaks (any kind) written with a backslash.
QString Escape(const QString& value);

// A file larger than this is no address card file; the readers refuse it.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The logical lines of a file's bytes. A UTF-16 or UTF-32 byte-order mark decodes the whole
// file first. Otherwise the lines are unfolded as bytes (so a fold inside a UTF-8 sequence
// joins it again) and each line is decoded by itself: in the character set its CHARSET
// parameter names, else as UTF-8 when it is valid UTF-8, else as Windows-1252 (which holds
// Latin-1's letters), since files mix what several programs wrote.
QStringList DecodedLines(const QByteArray& bytes);

// Where the label of a content line ends: its first colon outside a quoted parameter value;
// the line's size when there is none.
qsizetype LabelEnd(QStringView line);

}  // namespace vCardText
