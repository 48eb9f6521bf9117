#include "FileReadBack.h"

#include "model/vcard/cvCardSelection.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char* const kTwoCards =
  "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna\nTEL;TYPE=CELL:0171\nNOTE:lang\n  fortgesetzt\nEND:VCARD\n"
  "\n"
  "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Jan\nORG:Acme\nEND:VCARD\n";

QByteArray WithLineEnd(const char* lf, const QByteArray& end) { return QByteArray(lf).replace("\n", end); }

void WriteFile(const QString& path, const QByteArray& bytes)
{
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

}  // namespace

TEST(vCardFile, LineEndsAndByteOrderMarkGiveTheSameCards)
{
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
  EXPECT_TRUE(cvCardSelection::FromBytes(" \r\n\n\t\r", QStringLiteral("a.vcf")).ReadFailures().isEmpty());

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

TEST(vCardFile, FilesAndFolders)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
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
  EXPECT_EQ(folder->Cards()[0]->LastName, "Erst");
  EXPECT_EQ(folder->Cards()[2]->company, "Acme");
}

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
  EXPECT_EQ(readBack(path).substr(readBack(path).size() - 9), "END:VCARD");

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
  EXPECT_EQ(first["tel"].toArray(), (QJsonArray{"0171 2", "0228 1"}));
  EXPECT_EQ(first["adr"].toArray(), (QJsonArray{QJsonArray{"Weg 2; Hof", "Bonn", "53111"}}));
  const QJsonObject second = list[1].toObject();
  EXPECT_EQ(second["org"].toString(), QString::fromUtf8("Acme; Söhne"));
  EXPECT_EQ(second["adr"].toArray(),
            (QJsonArray{QJsonArray{"Hauptstr. 1\nHinterhaus", QString::fromUtf8("Köln"), ""}}));
}
