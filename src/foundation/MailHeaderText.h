#pragma once

#include <QString>

#include <optional>

// Header values of mails as their receivers read them: every value on one line of 7-bit text
// (RFC 5322), other characters as RFC 2047 encoded words, file names as RFC 2231 parameters. Both
// roads of a mail write their headers with it: the mail-program road in the program, the SMTP
// road in the mime plugin, which compiles this file into itself (a plugin links no library of the
// program), so that it needs nothing but QtCore.
namespace MailHeaderText {

// The text on one line: each line end (CR LF, CR, LF, and the other breaks a reader may take for
// one) and each tab becomes a blank, every other control character is dropped, and an unpaired
// half of a character becomes U+FFFD.
QString OneLine(const QString& text);

// The text as RFC 2047 encoded words (UTF-8, Base64) joined by CR LF and a blank. Each word holds
// whole characters and at most 75 characters, and each line at most 76: the first one has
// firstLineUsed characters in front of the first word. Nothing follows the last word; the empty
// text gives the empty text.
QString EncodedWords(const QString& text, qsizetype firstLineUsed = 0);

// The value of an unstructured header (a subject) named name, made one line: as it is when it is
// printable ASCII that no reader can take for anything else (no "=?", no blank at either end or
// beside another), folded at blanks; else the whole text as encoded words, so that no blank of it
// gets lost between an encoded word and the text beside it.
QString Unstructured(const QString& name, const QString& text);

// The address as a header and the SMTP envelope take it, in 7 bits: a domain of other letters in
// its ASCII form (IDNA: "info@bücher.de" is "info@xn--bcher-kva.de"). None for an address that has
// no such form: a local part beyond ASCII (only a server speaking SMTPUTF8 could take it, and
// headers would have to be 8-bit), or a domain that cannot be written in ASCII.
std::optional<QString> AsciiAddress(const QString& address);

// A mailbox in the header named name: the display name, made one line, as plain words, as a quoted
// string when it holds signs of the address syntax or two blanks in a row, else as encoded words
// (plain words of it may stay plain), folded between words where a line would be longer than 78
// characters (a name may be any length); then the address in its ASCII form in angle brackets, on
// a line of its own when the name's last line has no room for it. Without a name only the
// address. Empty when the address has no ASCII form.
QString Mailbox(const QString& name, const QString& displayName, const QString& address);
// The same with a display name given as encoded words already (kept as they are).
QString MailboxWithEncodedName(const QString& name, const QString& encodedWords, const QString& address);

// Whether the text is nothing but encoded words, folded or not (a value made one line already).
bool IsEncodedWords(const QString& text);

// A file name as a parameter: parameter="name" for plain ASCII, else RFC 2231's
// parameter*=UTF-8''... with every byte but the attribute characters percent-encoded. Control
// characters are dropped first (a line end in a name would end the header).
QString FileNameParameter(const QString& parameter, const QString& name);
// The name as FileNameParameter writes it, without its control characters.
QString FileName(const QString& name);

// How a part labels an attachment's bytes: the file's type, and for text the charset of its
// bytes, since a reader takes text without one for US-ASCII. Text in UTF-8 says so; plain ASCII
// needs nothing; text in another charset, which the bytes cannot tell, goes as
// application/octet-stream, so that no reader shows it wrongly. A type without a subtype is
// application/octet-stream too.
struct ContentType
{
  QString type;
  QString charset;  // empty: none to name
};
ContentType AttachmentType(const QString& mimeType, const QByteArray& data);

}  // namespace MailHeaderText
