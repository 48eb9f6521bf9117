/*
 * Checks reading and writing of vCard files without a database. Bytes go in through FromBytes(),
 * or through a file or folder with NewInstance() and NewInstanceForFolder(), and come out as a
 * selection holding both the cards and the failures met while reading. Damaged input must
 * therefore keep its good cards and report the rest. The last test goes the other way: it builds
 * cards in memory, writes them and has Python's vobject read the file.
 */
#include "FileReadBack.h"

#include "model/vcard/cvCardSelection.h"
#include "platform/vCardText.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two cards in different dialects, with plain LF line ends that WithLineEnd() exchanges. In the
// note the first blank of the continuation line marks the fold and the second belongs to the text,
// which gives "lang fortgesetzt". In the second card the quoted-printable pair C3 BC is the UTF-8
// form of ü.
const char* const kTwoCards =
  "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nNOTE:lang\n  fortgesetzt\nEND:VCARD\n"
  "\n"
  "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Jan\nORG:Acme\nEND:VCARD\n";

// Exchanges every LF, including those inside the folded note, so the whole file has one kind of
// line end.
QByteArray WithLineEnd(const char* lf, const QByteArray& end) { return QByteArray(lf).replace("\n", end); }

// The file is closed when the function returns, so the bytes are on disk for the reader. A failed
// assertion leaves this function only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(vCardFile, LineEndsAndByteOrderMarkGiveTheSameCards)
{
  // The same content in five wrappings. The CR variant has no LF at all, so a reader that splits
  // at LF would see a single line; the mark and the empty lines stand before the first BEGIN and
  // must not hide it.
  const std::pair<const char*, QByteArray> variants[] = {
    {"LF", WithLineEnd(kTwoCards, "\n")},
    {"CR", WithLineEnd(kTwoCards, "\r")},
    {"CR LF", WithLineEnd(kTwoCards, "\r\n")},
    {"BOM", "\xEF\xBB\xBF" + WithLineEnd(kTwoCards, "\r\n")},
    {"empty first line", "\r\n\r\n" + WithLineEnd(kTwoCards, "\r\n")},
  };
  for (const auto& [name, bytes] : variants) {
    SCOPED_TRACE(name);
    const cvCardSelection cards = cvCardSelection::FromBytes(bytes, QStringLiteral("a.vcf"));
    ASSERT_EQ(cards.Count(), 2);
    EXPECT_TRUE(cards.ReadFailures().isEmpty());
    EXPECT_EQ(cards.Cards()[0]->LastName, "Berg");
    EXPECT_EQ(cards.Cards()[0]->mobilePhone, "0171");
    EXPECT_EQ(cards.Cards()[0]->Notiz, "lang fortgesetzt");
    EXPECT_EQ(cards.Cards()[1]->LastName, QString::fromUtf8("Müller"));
    EXPECT_EQ(cards.Cards()[1]->company, "Acme");
  }
}

TEST(vCardFile, OddFiles)
{
  EXPECT_TRUE(cvCardSelection::FromBytes("", QStringLiteral("a.vcf")).isEmpty());
  // White space alone holds no card but is no damage either, so no failure is reported.
  EXPECT_TRUE(cvCardSelection::FromBytes(" \r\n\n\t\r", QStringLiteral("a.vcf")).ReadFailures().isEmpty());

  // The second card has no end line: the first is kept, the cut one is dropped and reported under
  // the name of the file. The lower-case end line of the first card also shows that the letter
  // case is ignored.
  const cvCardSelection cut = cvCardSelection::FromBytes(
    "BEGIN:VCARD\nN:Berg;Anna\nend:vcard\nBEGIN:VCARD\nN:Kurz;Karl\n", QStringLiteral("kontakte.vcf"));
  ASSERT_EQ(cut.Count(), 1);
  EXPECT_EQ(cut.Cards()[0]->LastName, "Berg");
  ASSERT_EQ(cut.ReadFailures().size(), 1);
  EXPECT_TRUE(cut.ReadFailures()[0].contains(QStringLiteral("kontakte.vcf")));

  // Windows-1252 named in the file, without a byte-order mark.
  const cvCardSelection ansi = cvCardSelection::FromBytes(
    "BEGIN:VCARD\nN;CHARSET=Windows-1252:M\xFC"
    "ller;J\x9A\nEND:VCARD",
    QStringLiteral("a.vcf"));
  ASSERT_EQ(ansi.Count(), 1);
  EXPECT_EQ(ansi.Cards()[0]->LastName, QString::fromUtf8("Müller"));
}

// Each line in its own character set: what other programs write mixes them in one file, and a
// fold may cut a UTF-8 sequence in two.
TEST(vCardFile, EachLineIsDecodedByItsOwnCharacterSet)
{
  // One content line with the last name and note expected from it. An empty note means that the
  // line sets none.
  struct Case
  {
    const char* name;
    QByteArray line;
    QString last;
    QString note;
  };
  const QString baecker = QString::fromUtf8("Bäcker");
  // Bytes that tell the character sets apart: 80 is the euro sign in Windows-1252 but not in
  // Latin-1, and DF before a plain letter is not valid UTF-8, so that line is taken as Latin-1
  // although the name beside it is UTF-8. E2 80 93 is one dash cut by a fold, so lines must be
  // joined as bytes before decoding. The literal is split after DF because the following e would
  // be read as a further hex digit.
  const Case cases[] = {
    {"Latin-1 named", "N;CHARSET=ISO-8859-1:M\xFCller;Hans", QString::fromUtf8("Müller"), {}},
    {"Windows-1252 named on one line of a UTF-8 file", "NOTE;CHARSET=windows-1252:Gr\xFC\xDF \x80 5", baecker,
     QString::fromUtf8("Grüß € 5")},
    {"Latin-1 unnamed",
     "NOTE:Stra\xDF"
     "e",
     baecker, QString::fromUtf8("Straße")},
    {"UTF-8 folded inside a sequence", "NOTE:\xE2\x80\r\n\t\x93 Ende \xC2\r\n \xA1", baecker,
     QString::fromUtf8("– Ende ¡")},
    {"quoted-printable folded", "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E2=80=93=\r\n=C3=BC", baecker,
     QString::fromUtf8("–ü").toLower()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name is in UTF-8 here, so the tested line stands beside a line in another character set.
    QByteArray bytes =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:B\xC3\xA4"
      "cker;Anna\r\n" +
      c.line + "\r\nEND:VCARD\r\n";
    // A case that brings its own name line replaces the standard one; otherwise the card would
    // have two names.
    if (c.line.startsWith("N;"))
      bytes = "BEGIN:VCARD\r\nVERSION:2.1\r\n" + c.line + "\r\nEND:VCARD\r\n";
    const cvCardSelection cards = cvCardSelection::FromBytes(bytes, QStringLiteral("a.vcf"));
    ASSERT_EQ(cards.Count(), 1);
    EXPECT_EQ(cards.Cards()[0]->LastName, c.last);
    EXPECT_EQ(cards.Cards()[0]->Notiz, c.note);
  }
}

// A colon in a quoted parameter value is part of the label, not the start of the value.
TEST(vCardFile, ColonInAQuotedParameter)
{
  // Cutting at the first colon would make the address begin within the label, and the semicolon in
  // the label must not end the parameter. In the ADR value the third part is the street and the
  // sixth the postal code, so the empty parts have to be counted.
  const cvCardSelection cards = cvCardSelection::FromBytes(
    "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna\nEMAIL;TYPE=HOME;X-LABEL=\"Privat: Bonn; Süd\":anna@example.org\n"
    "ADR;TYPE=WORK;LABEL=\"Büro: 2. OG\":;;Weg 1;Bonn;;53111;\nEND:VCARD\n",
    QStringLiteral("a.vcf"));
  ASSERT_EQ(cards.Count(), 1);
  EXPECT_EQ(cards.Cards()[0]->email_privat, "anna@example.org");
  EXPECT_EQ(cards.Cards()[0]->street_job, "Weg 1");
  EXPECT_EQ(cards.Cards()[0]->plz_job, "53111");
}

// What python3-vobject writes (UTF-8, folded at 75 octets) and a hand-made Latin-1 file are read
// in their characters.
TEST(vCardFile, FilesOfOtherWriters)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString written = dir.filePath("vobject.vcf");
  // The note is 17 characters or 23 bytes of UTF-8, repeated eight times: 184 bytes, so the writer
  // must fold it more than once. The empty newline argument keeps Python from changing the line
  // ends, and the printed empty list gives runPythonJson() something to parse.
  runPythonJson(QStringLiteral(R"(
import sys, vobject
c = vobject.vCard()
c.add('n').value = vobject.vcard.Name(family='Größenwahn–Ärger', given='Jürgen')
c.add('fn').value = 'Jürgen Größenwahn–Ärger'
c.add('note').value = 'Übergrößenträger€' * 8
open(sys.argv[1], 'w', encoding='utf-8', newline='').write(c.serialize())
print('[]')
)"),
                {written});
  const auto vobjectCards = cvCardSelection::NewInstance(written);
  ASSERT_TRUE(vobjectCards.has_value());
  ASSERT_EQ(vobjectCards->Count(), 1);
  EXPECT_EQ(vobjectCards->Cards()[0]->LastName, QString::fromUtf8("Größenwahn–Ärger"));
  EXPECT_EQ(vobjectCards->Cards()[0]->firstName, QString::fromUtf8("Jürgen"));
  EXPECT_EQ(vobjectCards->Cards()[0]->Notiz, QString::fromUtf8("Übergrößenträger€").repeated(8));

  const QString latin = dir.filePath("latin.vcf");
  // In the second line E4 is first turned from quoted-printable into a byte and then read as
  // Latin-1, giving ä; the two steps do not work the other way round.
  WriteFile(latin,
            "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:Wei\xDF;J\xF6rg\r\n"
            "ORG;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:B=E4ckerei\r\nEND:VCARD\r\n");
  const auto latinCards = cvCardSelection::NewInstance(latin);
  ASSERT_TRUE(latinCards.has_value());
  ASSERT_EQ(latinCards->Count(), 1);
  EXPECT_EQ(latinCards->Cards()[0]->LastName, QString::fromUtf8("Weiß"));
  EXPECT_EQ(latinCards->Cards()[0]->firstName, QString::fromUtf8("Jörg"));
  EXPECT_EQ(latinCards->Cards()[0]->company, QString::fromUtf8("Bäckerei"));
}

// A chosen file is read only up to the bound of an address card file; a larger one is told.
TEST(vCardFile, FileBeyondTheBoundIsRefusedWithAMessage)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("riesig.vcf");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BEGIN:VCARD\nN:Berg;Anna\nEND:VCARD\n");
  // Grown to one byte over the bound. A complete card stands at the beginning, so an empty
  // selection shows that the file was refused as a whole and not read up to the bound.
  ASSERT_TRUE(file.resize(vCardText::kMaxFileBytes + 1));
  file.close();
  const auto cards = cvCardSelection::NewInstance(path);
  // A refused file still gives a selection, with the message as its one failure; a missing file
  // gives no selection at all, as the next test shows.
  ASSERT_TRUE(cards.has_value());
  EXPECT_TRUE(cards->isEmpty());
  ASSERT_EQ(cards->ReadFailures().size(), 1);
  EXPECT_EQ(cards->ReadFailures()[0],
            QString::fromUtf8("Die Datei „riesig.vcf“ ist größer als 64 MiB und damit keine vCard-Datei; sie wurde "
                              "nicht gelesen."));
}

TEST(vCardFile, FilesAndFolders)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The folder holds a capital extension, another file type and a subfolder. The count of 3 below
  // is one card from a.vcf and two from b.VCF, so the extension is matched in any letter case, and
  // c.txt and the subfolder are left out.
  WriteFile(dir.filePath("b.VCF"), WithLineEnd(kTwoCards, "\r\n"));
  WriteFile(dir.filePath("a.vcf"), "BEGIN:VCARD\nN:Erst;Eva\nEND:VCARD\n");
  WriteFile(dir.filePath("c.txt"), "BEGIN:VCARD\nN:Nicht;Nina\nEND:VCARD\n");
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  WriteFile(dir.filePath("sub/d.vcf"), "BEGIN:VCARD\nN:Tief;Tom\nEND:VCARD\n");

  EXPECT_FALSE(cvCardSelection::NewInstance(dir.filePath("fehlt.vcf")).has_value());
  EXPECT_FALSE(cvCardSelection::NewInstanceForFolder(dir.filePath("fehlt")).has_value());
  const auto folder = cvCardSelection::NewInstanceForFolder(dir.path());
  ASSERT_TRUE(folder.has_value());
  ASSERT_EQ(folder->Count(), 3);
  // Files are taken in the order of their names and not in the order they were written: the card
  // of a.vcf comes first although b.VCF was made before it.
  EXPECT_EQ(folder->Cards()[0]->LastName, "Erst");
  EXPECT_EQ(folder->Cards()[2]->company, "Acme");
}

// Comma, semicolon and line break have a meaning of their own in a vCard, so each is put into a
// value here and has to come back from the other reader as plain text.
TEST(vCardFile, WrittenFileReadByAnIndependentReader)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  cvCardSelection cards;
  auto anna = std::make_shared<cvCard>();
  anna->firstName = QStringLiteral("Anna");
  anna->LastName = QStringLiteral("Berg, Kühn");
  anna->Phone_privat = QStringLiteral("0228 1");
  anna->mobilePhone = QStringLiteral("0171 2");
  anna->street_privat = QStringLiteral("Weg 2; Hof");
  anna->city_privat = QStringLiteral("Bonn");
  anna->plz_privat = QStringLiteral("53111");
  auto job = std::make_shared<cvCard>();
  job->firstName = QStringLiteral("Jan");
  job->LastName = QStringLiteral("Müller");
  job->company = QStringLiteral("Acme; Söhne");
  job->phone_job = QStringLiteral("0221 3");
  job->street_job = QStringLiteral("Hauptstr. 1\nHinterhaus");
  job->city_job = QStringLiteral("Köln");
  cards.Append(anna);
  cards.Append(job);
  const QString path = dir.filePath("vCard.vcf");
  QString error;
  ASSERT_TRUE(cards.WriteToFile(path, &error)) << error.toStdString();
  // Nine is the length of the end line: nothing, not even a line break, follows it in the text
  // read back.
  EXPECT_EQ(readBack(path).substr(readBack(path).size() - 9), "END:VCARD");

  // Empty telephone numbers and addresses are left out, since the export may write lines without a
  // value. The organisation is read without a check, so the script fails unless the private card
  // has an ORG line too.
  const QJsonDocument read = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
out = []
for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    out.append({
        'family': card.n.value.family, 'given': card.n.value.given,
        'org': card.org.value[0],
        'tel': sorted(t.value for t in card.contents.get('tel', []) if t.value),
        'adr': [[a.value.street, a.value.city, a.value.code] for a in card.contents.get('adr', []) if a.value.street],
    })
print(json.dumps(out))
)"),
                                           {path});
  const QJsonArray list = read.array();
  ASSERT_EQ(list.size(), 2);
  const QJsonObject first = list[0].toObject();
  EXPECT_EQ(first["family"].toString(), QString::fromUtf8("Berg, Kühn"));
  EXPECT_EQ(first["given"].toString(), "Anna");
  // The numbers were sorted by the script, so the order in which the writer puts them does not
  // matter.
  EXPECT_EQ(first["tel"].toArray(), (QJsonArray{"0171 2", "0228 1"}));
  // The QJsonValue keeps the inner list nested; a braced list holding a single QJsonArray may be
  // taken as a copy of that array instead.
  EXPECT_EQ(first["adr"].toArray(), (QJsonArray{QJsonValue(QJsonArray{"Weg 2; Hof", "Bonn", "53111"})}));
  const QJsonObject second = list[1].toObject();
  EXPECT_EQ(second["org"].toString(), QString::fromUtf8("Acme; Söhne"));
  // The line break within the street comes back as a real one, and the postal code, never set on
  // this card, as an empty text.
  EXPECT_EQ(second["adr"].toArray(),
            (QJsonArray{QJsonValue(QJsonArray{"Hauptstr. 1\nHinterhaus", QString::fromUtf8("Köln"), ""})}));
}
