// Word documents as the serial letters fill them: templates written by python-docx, letters read
// back by python-docx, archives that unpack to far more than they are.
#include "FileReadBack.h"
#include "QStringPrinting.h"

#include "foundation/WordDocument.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each argument after the path is one paragraph, its runs split at "|".
QString makeTemplate(const QTemporaryDir& dir, const QStringList& paragraphs)
{
  const QString path = dir.filePath(QStringLiteral("Vorlage.docx"));
  runPythonJson(QStringLiteral(R"(
import sys, docx
d = docx.Document()
for text in sys.argv[2:]:
    p = d.add_paragraph()
    for i, part in enumerate(text.split('|')):
        p.add_run(part).bold = i % 2 == 1
d.save(sys.argv[1])
print('[]')
)"),
                QStringList{path} + paragraphs);
  return path;
}

QStringList paragraphsOf(const QString& path)
{
  QStringList texts;
  for (const QJsonValue& text : runPythonJson(QStringLiteral(R"(
import sys, json, docx
print(json.dumps([p.text for p in docx.Document(sys.argv[1]).paragraphs]))
)"),
                                              {path})
                                  .array())
    texts << text.toString();
  return texts;
}

// The paragraphs with their bold text between asterisks, runs of one kind joined.
QStringList boldMarkedParagraphsOf(const QString& path)
{
  QStringList texts;
  for (const QJsonValue& text : runPythonJson(QStringLiteral(R"(
import sys, json, docx
out = []
for p in docx.Document(sys.argv[1]).paragraphs:
    text, bold = '', False
    for r in p.runs:
        if not r.text:
            continue
        if bool(r.bold) != bold:
            text += '*'
            bold = not bold
        text += r.text
    out.append(text + ('*' if bold else ''))
print(json.dumps(out))
)"),
                                              {path})
                                  .array())
    texts << text.toString();
  return texts;
}

}  // namespace

// A blank that is a run of its own stays; a field split over three, four or seven runs is found
// and filled; a value's characters that XML 1.0 has no place for are left out, so that the
// letter stays readable.
TEST(WordDocument, RunsOfBlanksStayAndFieldsOverManyRunsAreFilled)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = makeTemplate(dir, {
                                           QStringLiteral("Mit| |freundlichen|  |Grüßen"),
                                           QStringLiteral("«An|schr|ift»"),
                                           QStringLiteral("«Bri|ef|anre|de», am Ende"),
                                           QStringLiteral("Vorweg |«|B|rief|an|re|de|»| |danach"),
                                         });
  const std::optional<WordDocument> document = WordDocument::OpenData(fileBytes(path));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->CountTag(QStringLiteral("Anschrift")), 1);
  EXPECT_EQ(document->CountTag(QStringLiteral("Briefanrede")), 2);

  WordDocument letter = document->Copy();
  EXPECT_TRUE(letter.ReplaceTag(QStringLiteral("Anschrift"), QStringLiteral("Frau Änne Schröder\nWeg 1"), false));
  const QString odd = QStringLiteral("Liebe Änne") + QChar(0xFFFE) + QChar(0xFFFF) + QChar(0xD800) + QChar(0x01) +
                      QStringLiteral(" – 5 €") + QString::fromUcs4(U"\U0001F600");
  EXPECT_TRUE(letter.ReplaceTag(QStringLiteral("Briefanrede"), odd, true));
  const QString written = dir.filePath(QStringLiteral("Brief.docx"));
  ASSERT_TRUE(letter.WriteFile(written));
  const QString salutation = QStringLiteral("Liebe Änne – 5 €") + QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(paragraphsOf(written),
            (QStringList{QStringLiteral("Mit freundlichen  Grüßen"), QStringLiteral("Frau Änne Schröder\nWeg 1"),
                         salutation + QStringLiteral(", am Ende"),
                         QStringLiteral("Vorweg ") + salutation + QStringLiteral(" danach")}));
  // The template's own document is as it was.
  EXPECT_EQ(paragraphsOf(path)[1], "«Anschrift»");
}

// An archive whose parts unpack to more than a template may hold is refused as too large, not
// read into memory: one part past the bound, and one that is small but far too compressed.
TEST(WordDocument, ArchivesThatUnpackToFarMoreAreRefused)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = makeTemplate(dir, {QStringLiteral("«Anschrift»")});
  struct Case
  {
    const char* name;
    qint64 zeros;
  };
  const Case cases[] = {
    {"a part over 64 MiB", (qint64(64) << 20) + 1},
    {"20 MiB of zeros", qint64(20) << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString bomb = dir.filePath(QStringLiteral("Bombe.docx"));
    runPythonJson(QStringLiteral(R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as out:
    for item in src.infolist():
        out.writestr(item, src.read(item.filename))
    with out.open('word/media/leer.bin', 'w', force_zip64=True) as part:
        left = int(sys.argv[3])
        while left > 0:
            part.write(bytes(min(left, 1 << 20)))
            left -= 1 << 20
print('[]')
)"),
                  {plain, bomb, QString::number(c.zeros)});
    const QByteArray bytes = fileBytes(bomb);
    EXPECT_LT(bytes.size(), 1 << 20);
    WordDocument::OpenFailure failure = WordDocument::OpenFailure::NoDocument;
    EXPECT_FALSE(WordDocument::OpenData(bytes, &failure));
    EXPECT_EQ(failure, WordDocument::OpenFailure::TooLarge);
  }
  // The same template without the padding opens.
  EXPECT_TRUE(WordDocument::OpenData(fileBytes(plain)));
}

// Filling the fields leaves the formatting of every other text as it was: a bold « » quotation
// of several words or of one, and the bold words before and after a field whose name is split
// over runs of both kinds. The names of the fields are those without blanks.
TEST(WordDocument, TheRunsAroundAFieldKeepTheirFormatting)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = makeTemplate(dir, {
                                           QStringLiteral("Wir laden Sie zu «|Presse im Dialog|» ein."),
                                           QStringLiteral("Thema: «|Pressetag|»"),
                                           QStringLiteral("Sehr |geehrte| «Brief|anre|de», |danke|."),
                                           QStringLiteral("»|Zitat|« und «An|schrift»"),
                                         });
  const std::optional<WordDocument> document = WordDocument::OpenData(fileBytes(path));
  ASSERT_TRUE(document);
  EXPECT_EQ(document->FieldNames(), (QStringList{"Pressetag", "Briefanrede", "Anschrift"}));
  WordDocument letter = document->Copy();
  EXPECT_TRUE(letter.ReplaceTag(QStringLiteral("Briefanrede"), QStringLiteral("Frau Röder"), true));
  EXPECT_TRUE(letter.ReplaceTag(QStringLiteral("Anschrift"), QStringLiteral("Frau Änne Röder"), false));
  const QString written = dir.filePath(QStringLiteral("Brief.docx"));
  ASSERT_TRUE(letter.WriteFile(written));
  EXPECT_EQ(boldMarkedParagraphsOf(written),
            (QStringList{"Wir laden Sie zu «*Presse im Dialog*» ein.", "Thema: «*Pressetag*»",
                         "Sehr *geehrte* Frau Röder, *danke*.", "»*Zitat*« und Frau Änne Röder"}));
}
