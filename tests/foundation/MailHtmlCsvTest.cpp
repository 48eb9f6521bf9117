/*
 * Checks how text is put into HTML, mail headers and CSV cells, how numeric HTML references are
 * read, and how bytes become text by mark or declared charset. Short cases pin exact results. The
 * broader tests write their data to a temporary file, let a python3 script read it with Python's
 * own parsers, and compare the answer by index with the source texts. The HTML and CSV tests share
 * one list of awkward texts, and expected values pass through Python's UTF-16 codec first, because
 * a lone surrogate cannot survive UTF-8 output.
 */
#include "FileReadBack.h"
#include "foundation/MailHeaderText.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>

using namespace StringExtensions;

namespace {

// Runs a python3 script on a file and returns what it prints as JSON.
QJsonDocument runPython(const QString& script, const QString& file) { return runPythonJson(script, {file}); }

// The ASSERT macros need a function returning void and leave only this helper: after a failed
// write the calling test still goes on to its Python step. The file is closed, and so flushed, on
// return, before Python opens it.
void writeFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Texts that try to break out of the form they are put into.
QStringList hostileTexts()
{
  QString veryLong;
  // Each line has 22 characters plus the digits of its number, 128,890 in all. That stays just
  // below the 131,072 characters Python's csv reader accepts in one field by default, so more
  // lines would make the CSV test's script fail.
  for (int i = 0; i < 5000; ++i)
    veryLong += QStringLiteral("Zeile %1 \"x\";,<b>ü</b>\r\n").arg(i);
  // The order must stay the same from call to call, since results are matched to these texts by
  // index.
  return {
    "",
    "plain",
    "O'Neil & Söhne <GmbH>",
    "<img src=\"https://evil.example/x.png\">",
    "<a href=\"https://evil.example\">Hier klicken</a> und <a href=\"x\">noch einer</a>",
    "<script>alert(1)</script>",
    "\" onmouseover=\"alert(1)",
    "a\"\"b\",\"c",
    "Zeile 1\r\nZeile 2\rZeile 3\nZeile 4",
    "a;b,c\td",
    "&lt;schon kodiert&gt; &amp;",
    QString::fromUtf8("Grüße 😀 €"),
    QString::fromUtf8("\xff\xfe kaputt \xc3"),
    QString("lone ") + QChar(0xD800) + " surrogate",
    veryLong,
  };
}

// What a reader of the UTF-8 output gets: the UTF-16 code units of each text decoded by Python's
// own UTF-16 codec, which reads every unpaired surrogate as U+FFFD.
QStringList asRead(const QStringList& texts)
{
  // A lone surrogate has no UTF-8 form, so every code unit travels as a number: 0xD800 goes out as
  // 55296, and replacing it is left to Python's codec.
  QJsonArray units;
  for (const QString& text : texts) {
    QJsonArray codes;
    for (const QChar c : text)
      codes.append(int(c.unicode()));
    units.append(codes);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("units.json");
  writeFile(path, QJsonDocument(units).toJson(QJsonDocument::Compact));
  // Packing and decoding both name little-endian, so the result does not depend on the machine.
  // json.dumps escapes everything beyond ASCII, which keeps the printed answer independent of the
  // console's encoding.
  const QString script = QStringLiteral(R"(
import json, struct, sys
texts = json.load(open(sys.argv[1]))
print(json.dumps([struct.pack('<%dH' % len(t), *t).decode('utf-16-le', 'replace') for t in texts]))
)");
  // Callers assert the number of texts before they index into this list.
  QStringList read;
  for (const QJsonValue& text : runPython(script, path).array())
    read << text.toString();
  return read;
}

}  // namespace

TEST(HtmlForm, EncodesMarkupAndLineEndings)
{
  EXPECT_EQ(HTMLify("a < b & c"), "a &lt; b &amp; c");
  // CR LF is one break, not two, and a CR or LF alone is one as well; each comes out as a br tag
  // followed by CR LF.
  EXPECT_EQ(HTMLify("eins\r\nzwei\rdrei\nvier"), "eins<br>\r\nzwei<br>\r\ndrei<br>\r\nvier");
  // Picture tags and links of a value are text too: nothing of it may become active markup.
  EXPECT_EQ(HTMLify("<img src=\"x.png\"> und <a href=\"y\">z</a>"),
            "&lt;img src=&quot;x.png&quot;&gt; und &lt;a href=&quot;y&quot;&gt;z&lt;/a&gt;");
  EXPECT_EQ(HTMLify(""), "");
  // A character's two halves stay together; halves alone, also around a dropped NUL, are U+FFFD.
  EXPECT_EQ(HTMLify(QString::fromUtf16(u"<\xD83D\xDE42\xDE42>", 5)), QString::fromUtf16(u"&lt;\xD83D\xDE42\xFFFD&gt;"));
  // The length 4 carries the text past its NUL. If the NUL were dropped before the halves are
  // judged, D83D and DE42 would meet and pass for one character.
  EXPECT_EQ(HTMLify(QString::fromUtf16(u"\xD83D\0\xDE42&", 4)), QString::fromUtf16(u"\xFFFD\xFFFD&amp;"));
}

// An independent HTML parser finds no element but the line breaks in what HTMLify writes, and
// reads the original text back.
TEST(HtmlForm, NoMarkupFromValuesIsActive)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QJsonArray values;
  for (const QString& text : hostileTexts())
    values.append(QJsonObject{{"html", HTMLify(text)}, {"text", text}});
  const QString path = dir.filePath("values.json");
  writeFile(path, QJsonDocument(values).toJson());

  // With convert_charrefs the parser hands over decoded text, which can be compared with the
  // source. The CR LF after each br is removed because the tag itself already adds the newline;
  // otherwise every break would count twice. close() releases text the parser still holds back.
  const QString script = QStringLiteral(R"(
import json, sys
from html.parser import HTMLParser
class Reader(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.text = [], ''
    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag == 'br': self.text += '\n'
    def handle_endtag(self, tag): self.tags.append('/' + tag)
    def handle_data(self, data): self.text += data.replace('\r\n', '')
    def handle_comment(self, data): self.tags.append('!--')
    def handle_decl(self, decl): self.tags.append('!')
    def unknown_decl(self, data): self.tags.append('!')
out = []
for v in json.load(open(sys.argv[1], encoding='utf-8')):
    r = Reader(); r.feed(v['html']); r.close()
    out.append({'tags': sorted(set(r.tags)), 'text': r.text})
print(json.dumps(out))
)");
  const QJsonArray results = runPython(script, path).array();
  const QStringList texts = hostileTexts();
  ASSERT_EQ(results.size(), texts.size());
  QStringList withNewlines;
  // A br does not tell which line end it stood for, so all are compared as LF. CR LF has to be
  // replaced first: the other way round, the pair would become two newlines.
  for (QString text : texts)
    withNewlines << text.replace("\r\n", "\n").replace('\r', '\n');
  const QStringList expected = asRead(withNewlines);
  ASSERT_EQ(expected.size(), texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    const QJsonObject r = results[i].toObject();
    const QJsonArray tags = r["tags"].toArray();
    // End tags, comments and declarations are recorded under names of their own, so they fail here
    // just as a foreign start tag does. Texts without a line end give an empty list.
    EXPECT_TRUE(tags.isEmpty() || tags == QJsonArray{"br"}) << texts[i].left(60).toStdString();
    EXPECT_EQ(r["text"].toString(), expected[i]) << texts[i].left(60).toStdString();
  }
}

// Numeric references read as an HTML 5 parser reads them (Python's html.unescape): 0x80 to 0x9F,
// in decimal and hex, by code page 1252, its five gaps the C1 controls; nothing, a surrogate half
// or a number beyond Unicode U+FFFD. Around them German text stays as it is.
TEST(HtmlForm, NumericReferencesReadAsHTML5ReadsThem)
{
  // 150 is 0x96, the en dash in code page 1252; likewise 128 is the euro sign, and 132 and 147 are
  // the German quotation marks.
  EXPECT_EQ(DecodeHTMLCharacterReferences("Gr&#252;&#223;e &#150; 20&#128; &#132;frei&#147; &amp; &#x2013;&#8364;"),
            "Grüße – 20€ „frei“ & –€");
  QStringList references;
  // Each code appears in three spellings: 0x8A gives &#138; and &#x8a; and, through toUpper,
  // &#X8A; with capital digits.
  for (int code = 0x80; code <= 0x9F; ++code)
    references << QStringLiteral("&#%1;").arg(code) << QStringLiteral("&#x%1;").arg(code, 0, 16)
               << QStringLiteral("&#X%1;").arg(code, 0, 16).toUpper();
  // Edges of the range: 57343 is 0xDFFF, the last surrogate, 0x110000 the first number past
  // Unicode, and the run of nines overflows 64 bits. Leading zeros change nothing, so 0000150 is
  // again the en dash.
  references << "&#0;"
             << "&#x0000;"
             << "&#xD800;"
             << "&#57343;"
             << "&#x110000;"
             << "&#99999999999999999999999;"
             << "&#x10FFFD;"
             << "&#65;"
             << "&#x1F600;"
             << "&#0000150;"
             << "&#160;";
  QJsonArray texts;
  for (const QString& reference : references)
    texts.append(reference);
  QTemporaryDir dir;
  const QString path = dir.filePath("references.json");
  writeFile(path, QJsonDocument(texts).toJson());
  const QJsonArray read = runPython(QStringLiteral(R"(
import html, json, sys
print(json.dumps([html.unescape(r) for r in json.load(open(sys.argv[1], encoding='utf-8'))]))
)"),
                                    path)
                            .array();
  ASSERT_EQ(read.size(), references.size());
  for (qsizetype i = 0; i < references.size(); ++i)
    EXPECT_EQ(DecodeHTMLCharacterReferences(references[i]).toStdString(), read[i].toString().toStdString())
      << references[i].toStdString();
}

TEST(MailHeaderForm, WordsAndFolding)
{
  // Empty text gives no encoded word at all, not a word with empty content.
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(""), "");
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8("Test"), "=?UTF-8?B?VGVzdA==?=");
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8("Te\r\nst"), "=?UTF-8?B?VGVzdA==?=");
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString::fromUtf16(u"Te\0st", 5)), "=?UTF-8?B?VGVzdA==?=");
  // 45 bytes become 60 Base64 characters, with the 12 of the frame 72. One byte more needs 64,
  // together 76 and past the limit of 75, so a second word begins after a fold.
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString(45, 'a')).count("=?UTF-8?B?"), 1);
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString(46, 'a')).count("=?UTF-8?B?"), 2);
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString(46, 'a')).count("\r\n "), 1);
  // Two halves of a character with a NUL or a line break between them are two broken halves, not
  // one character: two U+FFFD, EF BF BD EF BF BD, in Base64 "77+977+9".
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString::fromUtf16(u"\xD83D\0\xDE42", 3)), "=?UTF-8?B?77+977+9?=");
  EXPECT_EQ(getAsMailHeaderFriendlyStringUTF8(QString::fromUtf16(u"\xD83D\n\xDE42", 3)), "=?UTF-8?B?77+977+9?=");
}

// Every word decodes to whole UTF-8 characters on its own, stays within 75 characters, and a
// real MIME decoder gives the text back.
TEST(MailHeaderForm, WordsHoldWholeCharacters)
{
  // A word holds at most 45 bytes, which two-byte characters cannot fill: 22 of them make 44. The
  // last text places a three-byte U+FFFD after 44 bytes, so it has to move to the next word whole.
  const QStringList texts = {
    QString::fromUtf8("Grüße aus Köln zum Jahresende – Ihre Einladung 😀😀😀 für Ärztinnen und Ärzte"),
    QString::fromUtf8("ä").repeated(100),
    QString::fromUtf8("a") + QString::fromUtf8("😀").repeated(40),
    QString::fromUtf8("日本語のテキスト").repeated(10),
    QString(500, 'x'),
    QString(44, 'x') + QChar(0xDC00) + QString::fromUtf8("😀") + QChar(0xD800),
  };
  const QStringList expected = asRead(texts);
  ASSERT_EQ(expected.size(), texts.size());
  QTemporaryDir dir;
  QJsonArray headers;
  for (int i = 0; i < texts.size(); ++i) {
    const QString header = getAsMailHeaderFriendlyStringUTF8(texts[i]);
    EXPECT_FALSE(header.endsWith("\r\n ")) << "no empty continuation line at the end";
    EXPECT_FALSE(header.endsWith(' '));
    const QStringList words = header.split("\r\n ");
    QString decoded;
    for (const QString& word : words) {
      EXPECT_LE(word.size(), 75);
      ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?="));
      // The opening =?UTF-8?B? takes 10 characters and the closing ?= takes 2, hence the 12 taken
      // off the size.
      const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12).toLatin1());
      // A new decoder for each word is essential. A character cut between two words leaves
      // continuation bytes at the start of the second, which a fresh decoder reports as an error;
      // one kept across words would join the halves unnoticed.
      QStringDecoder utf8(QStringConverter::Utf8);
      decoded += utf8.decode(bytes);
      EXPECT_FALSE(utf8.hasError()) << "a word splits a character: " << word.toStdString();
    }
    EXPECT_EQ(decoded, expected[i]);
    headers.append(header);
  }
  const QString path = dir.filePath("headers.json");
  writeFile(path, QJsonDocument(headers).toJson());
  // Python gets the folded header in one piece, so this also checks that the folds between encoded
  // words add no blanks to the text.
  const QString script = QStringLiteral(R"(
import json, sys
from email.header import decode_header, make_header
print(json.dumps([str(make_header(decode_header(h))) for h in json.load(open(sys.argv[1], encoding='utf-8'))]))
)");
  const QJsonArray decoded = runPython(script, path).array();
  ASSERT_EQ(decoded.size(), texts.size());
  for (int i = 0; i < texts.size(); ++i)
    EXPECT_EQ(decoded[i].toString(), expected[i]);
}

// One line whatever breaks it: every kind of line end a reader may split at (and a tab) is a
// blank, other control characters go, a lone half of a character is U+FFFD; file names lose the
// line ends too. Encoded words leave room on their first line for the header's name.
TEST(MailHeaderForm, OneLineValues)
{
  // The two results differ in what a line end or tab leaves behind: a blank in oneLine, nothing in
  // fileName. CR LF leaves a single blank. Removing the line feed between two halves must not join
  // them, so both stay U+FFFD even in the file name.
  const struct
  {
    QString text;
    QString oneLine;
    QString fileName;
  } cases[] = {
    {"Anna\r\nMuster", "Anna Muster", "AnnaMuster"},
    {"a\rb\nc\td", "a b c d", "abcd"},
    {QString::fromUtf16(u"a\u2028b\u2029c") + QChar(0x85) + "d" + QChar(0x0B) + "e" + QChar(0x0C) + "f" + QChar(0x1C) +
       "g",
     "a b c d e f g", "abcdefg"},
    {"a" + QString(QChar(0x01)) + QChar(0x7F) + QChar(0x9F) + "b" + QChar(0) + "c", "abc", "abc"},
    {QString::fromUtf16(u"\xD83D\n\xDE42\xD83D\xDE42"), QString::fromUtf16(u"\xFFFD \xFFFD\xD83D\xDE42"),
     QString::fromUtf16(u"\xFFFD\xFFFD\xD83D\xDE42")},
    {"Grüße – 20 €", "Grüße – 20 €", "Grüße – 20 €"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MailHeaderText::OneLine(c.text), c.oneLine);
    EXPECT_EQ(MailHeaderText::FileName(c.text), c.fileName);
  }
  // A plain name is written in quotes once its line end is gone. A name containing a quote takes
  // the extended form instead, with the quote percent-encoded as %22.
  EXPECT_EQ(MailHeaderText::FileNameParameter("filename", "Mappe\r\n2027.pdf"), "filename=\"Mappe2027.pdf\"");
  EXPECT_EQ(MailHeaderText::FileNameParameter("name", "a\"b.pdf"), "name*=UTF-8''a%22b.pdf");
  // The 40 stands for characters already on the first line, played here by the x's. Within 76 that
  // leaves 36, less 12 for the frame 24 Base64 characters, so at most 18 bytes or nine ä. Later
  // lines may reach 76 because their leading blank comes on top of a 75-character word.
  const QString words = MailHeaderText::EncodedWords(QString("ä").repeated(60), 40);
  for (const QString& line : (QString(40, 'x') + words).split("\r\n"))
    EXPECT_LE(line.size(), 76) << line.toStdString();
}

TEST(MailHeaderForm, SplitByLengthB)
{
  const QString hundred(100, 'x');
  const QList<QByteArray> pieces = SplitByLengthB(hundred, 48);
  ASSERT_EQ(pieces.size(), 3);
  EXPECT_EQ(pieces[0].size(), 48);
  EXPECT_EQ(pieces[1].size(), 48);
  EXPECT_EQ(pieces[2].size(), 4);
  // An exact multiple leaves no empty piece at the end: 96 bytes are two pieces of 48.
  EXPECT_EQ(SplitByLengthB(QString(96, 'x'), 48).size(), 2);
  EXPECT_TRUE(SplitByLengthB("", 48).isEmpty());
  // Even a limit below the two bytes of ä loses nothing once the pieces are joined. The expected
  // literal is in two parts because b is a hex digit and would otherwise be read into the escape
  // before it.
  EXPECT_EQ(SplitByLengthB(QString::fromUtf8("äb"), 1).join(), QByteArray("\xC3\xA4"
                                                                          "b"));
  // Pieces of no bytes would never use up the text, so a limit of zero has to throw.
  EXPECT_THROW(SplitByLengthB("abc", 0), RuntimeException);
}

TEST(CsvForm, Cells)
{
  EXPECT_EQ(getCSVFriendlyString("a\"b"), "\"a\"\"b\"");
  EXPECT_EQ(getCSVFriendlyString(""), "\"\"");
  // The second argument is the character to escape and the third the sign put before it; the cell
  // is still enclosed in double quotes. That is why the next case expects an inner double quote to
  // be doubled even though the apostrophe is the one named.
  EXPECT_EQ(getCSVFriendlyString("a'b", "'", "\\"), "\"a\\'b\"");
  EXPECT_EQ(getCSVFriendlyString("a\"b", "'", "'"), "\"a\"\"b\"");
  EXPECT_EQ(getCSVFriendlyString(QString::fromUtf16(u"a\0b", 3)), "\"ab\"");
}

// A file of such cells reads back unchanged through Python's csv module.
TEST(CsvForm, IndependentReaderReadsCellsBack)
{
  const QStringList texts = hostileTexts();
  QString csv;
  // Pairing each text with its mirror image puts every text both before a semicolon and before the
  // end of a row. Row 0 holds the empty text and the very long one.
  for (int row = 0; row < texts.size(); ++row) {
    QStringList cells;
    cells << getCSVFriendlyString(QString::number(row)) << getCSVFriendlyString(texts[row])
          << getCSVFriendlyString(texts[texts.size() - 1 - row]);
    csv += cells.join(';') + "\r\n";
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("export.csv");
  writeFile(path, csv.toUtf8());
  // newline='' hands line ends to the csv reader untouched. Without it Python would turn CR LF and
  // CR into LF, and cells with line breaks would no longer match.
  const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8') as f:
    print(json.dumps(list(csv.reader(f, delimiter=';'))))
)");
  const QJsonArray rows = runPython(script, path).array();
  // Equal counts show that no line break inside a cell started a new row.
  ASSERT_EQ(rows.size(), texts.size());
  // Line ends are not unified here, unlike in the HTML test: a quoted cell has to keep them
  // exactly.
  const QStringList expected = asRead(texts);
  ASSERT_EQ(expected.size(), texts.size());
  for (int row = 0; row < texts.size(); ++row) {
    const QJsonArray cells = rows[row].toArray();
    ASSERT_EQ(cells.size(), 3) << row;
    EXPECT_EQ(cells[0].toString(), QString::number(row));
    EXPECT_EQ(cells[1].toString(), expected[row]) << row;
    EXPECT_EQ(cells[2].toString(), expected[texts.size() - 1 - row]) << row;
  }
}

TEST(ByteOrderMarks, DeclaresOrDecodes)
{
  const QString vcard = QString::fromUtf8("BEGIN:VCARD\r\nFN:Jürgen Müß\r\nEND:VCARD\r\n");
  const QChar bom(0xFEFF);
  struct Case
  {
    QByteArray bytes;
    QString expected;
    const char* what;
  };
  auto encode = [&](QStringConverter::Encoding e) {
    QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
    // encode() returns a proxy that converts only when it is used and refers to the encoder, so
    // the bytes must be made before the encoder goes out of scope.
    return QByteArray(encoder.encode(vcard));
  };
  // A mark stays in the result as U+FEFF. The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE
  // mark FF FE, so the longer one has to be recognised first. Without a mark the content decides:
  // byte FC is ü under a declared Windows-1252 or in an Exchange card that is not valid UTF-8, but
  // U+FFFD in a card with neither hint.
  const Case cases[] = {
    {encode(QStringConverter::Utf8), bom + vcard, "UTF-8 mark"},
    {encode(QStringConverter::Utf16BE), bom + vcard, "UTF-16BE mark"},
    {encode(QStringConverter::Utf16LE), bom + vcard, "UTF-16LE mark"},
    {encode(QStringConverter::Utf32BE), bom + vcard, "UTF-32BE mark"},
    {encode(QStringConverter::Utf32LE), bom + vcard, "UTF-32LE mark"},
    {QByteArray("BEGIN:VCARD\r\nN;CHARSET=Windows-1252:M\xFC\xDF\x80\x9F\r\nEND:VCARD"),
     QString::fromUtf8("BEGIN:VCARD\r\nN;CHARSET=Windows-1252:Müß€Ÿ\r\nEND:VCARD"), "code page 1252"},
    {QByteArray("PRODID:Microsoft Exchange\r\nFN:J\xFCrgen"),
     QString::fromUtf8("PRODID:Microsoft Exchange\r\nFN:Jürgen"), "Exchange with invalid UTF-8"},
    {QByteArray("PRODID:Microsoft Exchange\r\nFN:J\xC3\xBCrgen"),
     QString::fromUtf8("PRODID:Microsoft Exchange\r\nFN:Jürgen"), "Exchange with valid UTF-8"},
    {QByteArray("FN:J\xC3\xBCrgen"), QString::fromUtf8("FN:Jürgen"), "UTF-8 without mark"},
    {QByteArray("FN:J\xFCrgen"), QString::fromUtf8("FN:J\xEF\xBF\xBDrgen"), "invalid UTF-8 without mark"},
    {QByteArray(), QString(), "empty"},
    {QByteArray("\xFE"), QString::fromUtf8("\xEF\xBF\xBD"), "half a mark"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefineEncodingByReadingBOM(c.bytes), c.expected) << c.what;
}
