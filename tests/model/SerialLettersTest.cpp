// Serial letters and the delimited export of records: exact bytes of the tab-separated forms,
// CSV read back by Python's csv, the data source of real partners, the Word letters read back by
// python-docx, the contact records psql sees, and a second request while a merge runs.
#include "FileReadBack.h"
#include "ImportedRows.h"
#include "PartnerTestSupport.h"
#include "ProcessEventsUntil.h"
#include "SmallDisk.h"

#include "db/cModelIDSelection.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/NilObjectException.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/cModelExportSession.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contactpartners/cMailMergeRequest.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/contacts/cContact.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"
#include "platform/RecordingDesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

using namespace PartnerTestSupport;

namespace {

// A record with nothing but the two properties the tests export.
class cLine : public cModel
{
public:
  static std::shared_ptr<cModel> Of(const QString& address, const QString& salutation = QString())
  {
    auto line = std::make_shared<cLine>();
    line->ChangeProperty("Anschriftzeile1", address);
    line->ChangeProperty("Briefanrede", salutation);
    return line;
  }

protected:
  std::optional<cTable> evGetTable() const override { return cTable("modelpart"); }
  const cModelProperties& evGetProperties() const override
  {
    static const cModelProperties properties = cModelProperties().Text("Anschriftzeile1").Text("Briefanrede");
    return properties;
  }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_modelpart_detail"); }
  QString evBezeichnung(bool) const override { return QString(); }
};

// Nobody but the owner may read or write the file.
bool ownersAlone(const QString& path)
{
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  const QFileDevice::Permissions permissions = QFile::permissions(path);
  return (permissions & others) == 0 && (permissions & QFileDevice::ReadOwner);
}

std::string contentOf(const std::shared_ptr<QFile>& file)
{
  return file ? readBack(file->fileName()) : std::string("<no file>");
}

class ExportSession : public ModelTestSupport::ModelTest
{};

}  // namespace

// The three quote modes of the tab-separated form: delimiters and line breaks go without a
// trace, labels stay as they are, no delimiter after a row's last value, none after the last row.
TEST_F(ExportSession, TabSeparatedBytesOfTheThreeQuoteModes)
{
  const std::vector<std::shared_ptr<cModel>> lines{cLine::Of("a\tb", "Hallo \"Du\""), cLine::Of("c\r\nd", "")};
  struct Case
  {
    int mode;
    std::string bytes;
  };
  const Case cases[] = {
    {0, "Zeile\tAnrede\nab\tHallo \"Du\"\ncd\t"},
    {1, "Zeile\tAnrede\n'ab'\t'Hallo \"Du\"'\n'cd'\t''"},
    {2, "Zeile\tAnrede\n\"ab\"\t\"Hallo Du\"\n\"cd\"\t\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    cModelExportSession session(lines, {"Anschriftzeile1", "briefanrede"}, QStringList{"Zeile", "Anrede"}, "\t", "\n");
    EXPECT_EQ(contentOf(session.Export(false, "txt", c.mode)), c.bytes);
  }
  // Without labels the property names are the header.
  cModelExportSession named(lines, {"Anschriftzeile1"}, std::nullopt, "\t", "\n");
  EXPECT_EQ(contentOf(named.Export(false, "txt", 2)), "Anschriftzeile1\n\"ab\"\n\"cd\"");
  // Nothing to export: the header and its line end.
  cModelExportSession none({}, {"Anschriftzeile1"}, std::nullopt, "\t", "\n");
  EXPECT_EQ(contentOf(none.Export(false, "TXT", 0)), "Anschriftzeile1\n");
  EXPECT_TRUE(mUi->progressRecords().empty());
}

// A comma-separated file keeps commas, quotes and line breaks inside values: Python's csv reads
// every value back as it was.
TEST_F(ExportSession, CommaSeparatedValuesReadBackUnchanged)
{
  const QStringList values{"Müller, Hans", "Sie sagte \"Ja\"", "Zeile 1\r\nZeile 2", "schlicht", ""};
  std::vector<std::shared_ptr<cModel>> lines;
  for (const QString& value : values)
    lines.push_back(cLine::Of(value, value + ","));
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    cModelExportSession session(lines, {"Anschriftzeile1", "Briefanrede"}, QStringList{"Name, Vorname", "Anrede"}, ",",
                                "\r\n");
    const std::shared_ptr<QFile> file = session.Export(false, "csv", mode);
    ASSERT_TRUE(file);
    const QJsonArray rows = runPythonJson(
                              "import csv, json, sys\n"
                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                              "    print(json.dumps(list(csv.reader(f))))\n",
                              {file->fileName()})
                              .array();
    ASSERT_EQ(rows.size(), values.size() + 1);
    EXPECT_EQ(rows[0].toArray()[0].toString(), "Name, Vorname");
    for (qsizetype i = 0; i < values.size(); ++i) {
      EXPECT_EQ(rows[i + 1].toArray()[0].toString(), values[i]);
      EXPECT_EQ(rows[i + 1].toArray()[1].toString(), values[i] + ",");
    }
  }
}

// From twelve records on the export shows "Exportiere" up to the last index.
TEST_F(ExportSession, ProgressFromTwelveRecords)
{
  for (const int count : {11, 12}) {
    SCOPED_TRACE(count);
    auto ui = std::make_shared<ScriptedUserInterfaceService>();
    const ScopedUserInterfaceService scoped(ui);
    std::vector<std::shared_ptr<cModel>> lines;
    for (int i = 0; i < count; ++i)
      lines.push_back(cLine::Of(QString::number(i)));
    cModelExportSession session(lines, {"Anschriftzeile1"}, std::nullopt, "\t", "\n");
    ASSERT_TRUE(session.Export(false, "txt", 0));
    const auto progress = ui->progressRecords();
    if (count == 11) {
      EXPECT_TRUE(progress.empty());
    } else {
      ASSERT_EQ(progress.size(), 1U);
      EXPECT_EQ(progress[0].request.text, "Exportiere");
      EXPECT_EQ(progress[0].request.maximum, 11);
      EXPECT_EQ(progress[0].values.back(), 11);
      EXPECT_TRUE(progress[0].closed);
    }
  }
}

// The temporary file is the user's alone and goes with its last holder; a chosen file is asked
// for by kind; an unknown kind or a record without the property writes nothing.
TEST_F(ExportSession, FilesAndFailures)
{
  const std::vector<std::shared_ptr<cModel>> lines{cLine::Of("x")};
  cModelExportSession session(lines, {"Anschriftzeile1"}, std::nullopt, "\t", "\n");
  std::shared_ptr<QFile> temporary = session.Export(false, "Excel", 0);
  ASSERT_TRUE(temporary);
  const QString path = temporary->fileName();
  EXPECT_TRUE(ownersAlone(path));
  temporary.reset();
  EXPECT_FALSE(QFile::exists(path));

  QTemporaryDir dir;
  mUi->answerFile(dir.filePath("Liste.csv"));
  const std::shared_ptr<QFile> chosen = session.Export(true, "cSv", 0);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(readBack(dir.filePath("Liste.csv")), "Anschriftzeile1\nx");
  mUi->answerFile(QString());
  EXPECT_FALSE(session.Export(true, "EXCEL", 0));
  const auto asked = mUi->fileRequests();
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].suggestedName, "Export.csv");
  EXPECT_EQ(asked[1].suggestedName, "Export.xls");
  EXPECT_FALSE(session.Export(true, "pdf", 0));
  EXPECT_EQ(mUi->fileRequests().size(), 2U);

  cModelExportSession missing(lines, {"Anschriftzeile1", "Ort"}, std::nullopt, "\t", "\n");
  EXPECT_THROW(missing.Export(false, "txt", 0), NilObjectException);
}

namespace {

QString sqlText(QString text) { return "'" + text.replace("'", "''") + "'"; }

qint64 insertPerson(const QString& vorname, const QString& nachname, const QString& street, const QString& salutation)
{
  const QString house = plainValue("insert into hausadressen (street, plz, city) values (" + sqlText(street) +
                                   ", '20095', 'Hamburg') returning id");
  return plainValue(
           "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, hausadressen_id, "
           "adressenprefmodes_id) values (" +
           sqlText(vorname) + ", " + sqlText(nachname) + ", 'Frau', " + sqlText(salutation) + ", " + house +
           ", 2) returning id")
    .toLongLong();
}

class SerialLetters : public RealRecordsPartnerTest
{
protected:
  void SetUp() override
  {
    RealRecordsPartnerTest::SetUp();
    mUser->personId = cID(ModelTestSupport::login().personId, false);
    mUser->userModelId = cModelID(cTable("personen"), ModelTestSupport::login().personId);
    ASSERT_TRUE(mDir.isValid());
    ASSERT_TRUE(QDir().mkpath(mDir.filePath("Desktop")));
  }
  void TearDown() override
  {
    ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; });
    RealRecordsPartnerTest::TearDown();
  }

  std::shared_ptr<cContactPartnerSelection> recipients(const std::vector<qint64>& persons)
  {
    cModelIDSelection ids;
    for (const qint64 person : persons)
      ids.AddModelId(cModelID("personen", cID(person, false)));
    return cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  }

  // A template of python-docx whose fields Word-like are split over runs: «Ansch|rift» and
  // «Brief|anrede» in each of the blocks.
  QString makeTemplate(const QString& name, int blocks)
  {
    const QString path = mDir.filePath(name);
    runPythonJson(
      "import sys, docx\n"
      "d = docx.Document()\n"
      "d.add_paragraph('Betreff: Einladung')\n"
      "for i in range(int(sys.argv[2])):\n"
      "    p = d.add_paragraph()\n"
      "    p.add_run('\\u00abAnsch')\n"
      "    p.add_run('rift\\u00bb').bold = True\n"
      "    p = d.add_paragraph()\n"
      "    p.add_run('\\u00abBrief')\n"
      "    p.add_run('anrede\\u00bb')\n"
      "    p.add_run(',')\n"
      "d.save(sys.argv[1])\n"
      "print('[]')\n",
      {path, QString::number(blocks)});
    return path;
  }

  // A template of the paragraphs given, each with its runs split at "|".
  QString makeTemplateOf(const QString& name, const QStringList& paragraphs)
  {
    const QString path = mDir.filePath(name);
    runPythonJson(
      "import sys, docx\n"
      "d = docx.Document()\n"
      "for text in sys.argv[2:]:\n"
      "    p = d.add_paragraph()\n"
      "    for part in text.split('|'):\n"
      "        p.add_run(part)\n"
      "d.save(sys.argv[1])\n"
      "print('[]')\n",
      QStringList{path} + paragraphs);
    return path;
  }

  // The paragraphs of every letter in the folder, by file name, as python-docx reads them.
  QJsonObject letters(const QString& folder)
  {
    return runPythonJson(
             "import sys, os, json, docx\n"
             "out = {}\n"
             "for name in sorted(n for n in os.listdir(sys.argv[1]) if n.endswith('.docx')):\n"
             "    out[name] = [p.text for p in docx.Document(os.path.join(sys.argv[1], name)).paragraphs]\n"
             "print(json.dumps(out))\n",
             {folder})
      .object();
  }

  bool runMerge(const std::shared_ptr<cContactPartnerSelection>& set, const QString& templatePath)
  {
    if (!set->createSerienBrief(templatePath, mDir.filePath("Desktop")))
      return false;
    return ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000);
  }

  static QStringList texts(const QJsonValue& paragraphs)
  {
    QStringList list;
    for (const QJsonValue& p : paragraphs.toArray())
      list << p.toString();
    return list;
  }

  // Imported press contacts: jobs in units of several media (departments, a head office, a site
  // elsewhere), generated jobs each in a unit of its own after them, and persons without a job,
  // names and places with umlauts. The recipient set holds their jobs, or the person without one.
  std::shared_ptr<cContactPartnerSelection> importedRecipients(int generated)
  {
    return cContactPartnerSelection::NewInstanceForModelIDSelection(importedIds(generated));
  }

  // The record ids of those recipients, as a list hands them to a request.
  cModelIDSelection importedIds(int generated)
  {
    std::vector<QStringList> rows{
      {"Jörg", "Müller", "Herr", "Sehr geehrter Herr Müller", "Süddeutsche Rundschau", "Feuilleton", "Hauptstraße 5",
       "80331", "München"},
      {"Änne", "Weiß", "Frau", "Liebe Frau Weiß", "Süddeutsche Rundschau", "Politik", "Hauptstraße 5", "80331",
       "München"},
      {"Özlem", "Çelik", "Frau", "Sehr geehrte Frau Çelik", "Kölner Blatt", "", "Domplatz 1", "50667", "Köln"},
      {"Björn", "Strauß", "Herr", "Lieber Björn", "Kölner Blatt", "Lokales – Köln", "Domplatz 1", "50667", "Köln"},
      {"Ines", "Förster", "Frau", "Liebe Ines", "Radio Nord", "Studio Kiel", "Förde 2", "24103", "Kiel"},
      {"Jürgen", "Faß", "Herr", "Hallo Jürgen", "", "", "", "", "", "Gartenweg 3", "20095", "Hamburg"},
      {"Sören", "Kühn", "Herr", "Moin Sören", "", "", "", "", "", "Elbchaussee 7", "22763", "Hamburg"},
    };
    for (int k = 0; k < generated; ++k)
      rows.push_back({"Grete", QStringLiteral("Käfer %1").arg(k), "Frau", QStringLiteral("Liebe Frau Käfer %1").arg(k),
                      QStringLiteral("Medium Ä%1").arg(k), QStringLiteral("Redaktion %1").arg(k),
                      QStringLiteral("Lindenallee %1").arg(k), "10115", "Berlin"});
    const auto imported = ImportedRows::Import(
      {"Vorname", "Nachname", "Anrede_adresse", "Anrede_brief (privat)", "Name (Firma)", "Name d. Abteilung/Standorts",
       "Strasse (Firma)", "PLZ (Firma)", "Ort (Firma)", "Strasse (privat)", "PLZ (privat)", "Ort (privat)"},
      rows);
    cModelIDSelection ids;
    for (const GridImport::RowResult& row : imported)
      ids.AddModelId(row.jobId != 0 ? cModelID("jobs", cID(row.jobId, false))
                                    : cModelID("personen", cID(row.personId, false)));
    return ids;
  }

  // The merge of recipients in hand, each read alone from its own record as a single record
  // reads its unit and person; waited for.
  bool runMergeOfEachAlone(const cContactPartnerSelection& set, const QString& templatePath)
  {
    std::vector<cMailMergeTask::Recipient> recipients;
    for (qint64 i = 0; i < set.Count(); ++i) {
      const auto partner = set.getContactPartnerForIndex(i);
      recipients.push_back(
        {partner->Name(), partner->getAnschriftPreferred()->stringValue(), partner->getAnredeBriefForLetter()});
    }
    cMailMergeTask task(std::move(recipients), templatePath, nullptr, mDir.filePath("Desktop"));
    bool ended = false;
    QObject::connect(&task, &cMailMergeTask::ended, [&] { ended = true; });
    task.Start();
    return ProcessEventsUntil([&] { return ended; }, 30000);
  }

  QTemporaryDir mDir;
  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
};

}  // namespace

// The data source of one partner: the header, then the address lines and the salutation, a tab
// in the street removed without a trace, the empty lines kept as empty fields, no line end after
// the row. The file is private and gone when let go.
TEST_F(SerialLetters, DataSourceOfAPartner)
{
  const qint64 eva = insertPerson("Eva", "Roth", "Weg\t1", "Liebe Eva");
  const auto set = recipients({eva});
  std::shared_ptr<QFile> file = set->ExportFieldsToWordDataSource();
  ASSERT_TRUE(file);
  EXPECT_EQ(readBack(file->fileName()),
            "Anschriftzeile1\tAnschriftzeile2\tAnschriftzeile3\tAnschriftzeile4\tAnschriftzeile5\tAnschriftzeile6\t"
            "Briefanrede\n"
            "Frau Eva Roth\tWeg1\t20095 Hamburg\t\t\t\tLiebe Eva");
  EXPECT_EQ(contentOf(set->RenderInWord()), readBack(file->fileName()));
  EXPECT_TRUE(ownersAlone(file->fileName()));
  const QString path = file->fileName();
  file.reset();
  EXPECT_FALSE(QFile::exists(path));

  EXPECT_EQ(contentOf(recipients({})->ExportFieldsToWordDataSource()),
            "Anschriftzeile1\tAnschriftzeile2\tAnschriftzeile3\tAnschriftzeile4\tAnschriftzeile5\tAnschriftzeile6\t"
            "Briefanrede\n");
  // A partner without a letter salutation is greeted there as in the letters.
  EXPECT_EQ(contentOf(recipients({insertPerson("Ida", "Ohne", "Weg 2", "")})->ExportFieldsToWordDataSource()),
            "Anschriftzeile1\tAnschriftzeile2\tAnschriftzeile3\tAnschriftzeile4\tAnschriftzeile5\tAnschriftzeile6\t"
            "Briefanrede\n"
            "Frau Ida Ohne\tWeg 2\t20095 Hamburg\t\t\t\tSehr geehrte Damen und Herren");
}

// Seven recipients on a template with three address blocks: three letters 0, 1 and 2, each block
// with its own recipient's address and salutation, the last letter with two blocks left as they
// were. Then the folder is shown, the question asked, and "Erstellen" stores one serial-letter
// contact per recipient.
TEST_F(SerialLetters, ThreeBlocksSevenRecipients)
{
  std::vector<qint64> ids;
  for (int i = 1; i <= 7; ++i)
    ids.push_back(insertPerson("V" + QString::number(i), "N" + QString::number(i), "Str. " + QString::number(i),
                               "Hallo " + QString::number(i)));
  const auto set = recipients(ids);
  QStringList order;  // the set's order, by the first names' digits
  for (const auto& partner : set->getAsArray())
    order << partner->Name().mid(1, 1);
  ASSERT_EQ(order.size(), 7);

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  ASSERT_TRUE(runMerge(set, makeTemplate("Einladung.docx", 3)));
  const QString folder = mDir.filePath("Desktop/Einladung");
  const QJsonObject read = letters(folder);
  EXPECT_EQ(read.keys(), (QStringList{"0.docx", "1.docx", "2.docx"}));
  const auto block = [&](int k) {
    const QString n = order[k];
    return QStringList{"Frau V" + n + " N" + n + "\nStr. " + n + "\n20095 Hamburg", "Hallo " + n + ","};
  };
  for (int letter = 0; letter < 3; ++letter) {
    SCOPED_TRACE(letter);
    QStringList expected{"Betreff: Einladung"};
    for (int j = 0; j < 3; ++j) {
      const int k = letter * 3 + j;
      expected += k < 7 ? block(k) : QStringList{"«Anschrift»", "«Briefanrede»,"};
    }
    EXPECT_EQ(texts(read.value(QString::number(letter) + ".docx")), expected);
  }

  EXPECT_TRUE(mDesktop->calls.contains({RecordingDesktopLauncher::Action::Reveal, folder}));
  // A desktop may show no folder: the last message names it.
  ASSERT_EQ(mUi->messages().size(), 1U);
  EXPECT_EQ(mUi->messages()[0].message, "Die 3 Serienbriefe liegen im Ordner „" + folder + "“.");
  const auto progress = mUi->progressRecords();
  ASSERT_EQ(progress.size(), 1U);
  EXPECT_EQ(progress[0].request.text, "Erstelle Seriendokument");
  EXPECT_EQ(progress[0].request.maximum, 7);
  EXPECT_EQ(progress[0].values, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(progress[0].closed);
  ASSERT_EQ(mUi->confirmations().size(), 1U);
  EXPECT_EQ(mUi->confirmations()[0].message,
            "Sollen für die 7 Empfänger Einträge in der Kontakthistorie generiert werden?");
  EXPECT_EQ(mUi->confirmations()[0].actionCaption, "Erstellen");
  EXPECT_EQ(mUi->confirmations()[0].alternateCaption, "nicht erstellen");

  QStringList personIds;
  for (const qint64 id : ids)
    personIds << QString::number(id);
  EXPECT_EQ(plainValue("select count(*) || '|' || string_agg(distinct name, ',') || '|' || "
                       "string_agg(distinct contacttype_id::text, ',') from contacts where personen_id in (" +
                       personIds.join(',') + ")"),
            "7|Serienbrief Einladung|7");
  // The template is as it was.
  EXPECT_EQ(texts(letters(mDir.path()).value("Einladung.docx")).mid(1, 2),
            (QStringList{"«Anschrift»", "«Briefanrede»,"}));
}

// One block: a letter per recipient named after the recipient; a name taken gets "1", and the
// same template again adds numbered letters beside the old ones. "nicht erstellen" stores nothing.
TEST_F(SerialLetters, OneLetterPerRecipient)
{
  const qint64 first = insertPerson("Jo", "Maier", "Am Hang 2", "Lieber Jo");
  const qint64 second = insertPerson("Jo", "Maier", "Talweg 9", "Hallo Jo");
  const QString templatePath = makeTemplate("Brief.docx", 1);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(runMerge(recipients({first, second}), templatePath));
  const QString folder = mDir.filePath("Desktop/Brief");
  QJsonObject read = letters(folder);
  ASSERT_EQ(read.keys(), (QStringList{"JoMaier.docx", "JoMaier1.docx"}));
  QStringList streets;
  for (const QString& name : read.keys())
    streets << texts(read.value(name))[1].section('\n', 1, 1) + "|" + texts(read.value(name))[2];
  streets.sort();
  EXPECT_EQ(streets, (QStringList{"Am Hang 2|Lieber Jo,", "Talweg 9|Hallo Jo,"}));
  EXPECT_EQ(plainValue("select count(*) from contacts where personen_id in (" + QString::number(first) + ", " +
                       QString::number(second) + ")")
              .toLongLong(),
            0);

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(runMerge(recipients({first}), templatePath));
  EXPECT_EQ(letters(folder).keys(), (QStringList{"JoMaier.docx", "JoMaier1.docx", "JoMaier2.docx"}));
}

// A template without an address field is refused before a folder is made; a file that is no
// Word document is told too; both close the progress window and ask nothing. No template does
// nothing at all.
TEST_F(SerialLetters, RefusedTemplates)
{
  const auto set = recipients({insertPerson("Ina", "Ohne", "Weg 3", "Liebe Ina")});
  const QString plain = mDir.filePath("Ohne.docx");
  runPythonJson(
    "import sys, docx\nd = docx.Document()\nd.add_paragraph('Nur Text')\nd.save(sys.argv[1])\nprint('[]')\n", {plain});
  ASSERT_TRUE(runMerge(set, plain));
  EXPECT_FALSE(QFileInfo::exists(mDir.filePath("Desktop/Ohne")));
  QFile text(mDir.filePath("Text.docx"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("kein Archiv");
  text.close();
  ASSERT_TRUE(runMerge(set, text.fileName()));
  // A small file that unpacks to far more than a letter template holds.
  const QString bomb = mDir.filePath("Bombe.docx");
  runPythonJson(
    "import sys, zipfile\n"
    "with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], 'w', zipfile.ZIP_DEFLATED) as out:\n"
    "    for item in src.infolist():\n"
    "        out.writestr(item, src.read(item.filename))\n"
    "    out.writestr('word/media/leer.bin', bytes(80 << 20))\n"
    "print('[]')\n",
    {makeTemplate("Klein.docx", 1), bomb});
  ASSERT_TRUE(runMerge(set, bomb));
  EXPECT_FALSE(QFileInfo::exists(mDir.filePath("Desktop/Bombe")));

  const auto told = mUi->messages();
  ASSERT_EQ(told.size(), 3U);
  EXPECT_EQ(told[0].message, "Die Serienbrief-Vorlage enthält kein Feld «Anschrift».");
  EXPECT_EQ(told[1].message, "Die Serienbrief-Vorlage Text.docx ist kein Word-Dokument (.docx).");
  EXPECT_EQ(told[2].message,
            "Die Serienbrief-Vorlage Bombe.docx ist zu groß: ausgepackt mehr als 64 MiB in einem "
            "Teil oder 256 MiB insgesamt. Sie wird nicht verwendet.");
  for (const auto& progress : mUi->progressRecords())
    EXPECT_TRUE(progress.closed);
  EXPECT_TRUE(mUi->confirmations().empty());

  EXPECT_FALSE(set->createSerienBrief(QString()));
  EXPECT_FALSE(set->createSerienBrief(mDir.filePath("fehlt.docx")));
  EXPECT_EQ(mUi->progressRecords().size(), 3U);
}

// A disk that fills up while the letters are written: the user learns why, how many letters were
// written and where; the letter that did not fit is not left half written, and nothing is asked.
TEST_F(SerialLetters, AFullDiskSaysHowManyLettersWereWrittenAndWhere)
{
  SmallDisk disk(160 * 1024);
  if (!disk.available())
    GTEST_SKIP() << disk.reason().toStdString();
  std::vector<qint64> persons;
  for (int i = 0; i < 12; ++i)
    persons.push_back(insertPerson("Vera", QStringLiteral("Voll%1").arg(i), "Weg 1", "Liebe Vera"));
  const QString templatePath = makeTemplate("Platz.docx", 1);
  const auto set = recipients(persons);
  ASSERT_TRUE(set->createSerienBrief(templatePath, disk.path()));
  ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));

  const QString folder = disk.filePath("Platz");
  const QStringList written = QDir(folder).entryList({"*.docx"}, QDir::Files);
  ASSERT_GT(written.size(), 0);
  ASSERT_LT(written.size(), 12);
  // Every letter there is whole.
  EXPECT_EQ(letters(folder).keys(), written);
  const auto told = mUi->messages();
  ASSERT_EQ(told.size(), 1U);
  const QRegularExpression expected(
    QStringLiteral("^Der Serienbrief „(VeraVoll\\d+\\.docx)“ konnte nicht geschrieben werden: Auf dem Datenträger ist "
                   "kein Platz mehr frei\\. %1 von 12 Serienbriefen wurden? in den Ordner „%2“ geschrieben\\.$")
      .arg(written.size())
      .arg(QRegularExpression::escape(folder)));
  EXPECT_EQ(told[0].message, "Konnte Briefdokument nicht schreiben.");
  const QRegularExpressionMatch match = expected.match(told[0].explanation);
  ASSERT_TRUE(match.hasMatch()) << told[0].explanation.toStdString();
  EXPECT_FALSE(written.contains(match.captured(1)));
  EXPECT_TRUE(mUi->confirmations().empty());
  for (const auto& progress : mUi->progressRecords())
    EXPECT_TRUE(progress.closed);
}

// Where no letter can be made, the message names the folder, and beneath it the user reads why
// and how many letters were written: a file stands where the template's folder would go; every
// name a recipient's letter could have in the folder is taken, after the first letter was written.
// Nothing is asked then, and the progress window is gone.
TEST_F(SerialLetters, ALetterThatCannotBeMadeNamesTheFolderAndBeneathItWhy)
{
  const QString desktop = mDir.filePath("Desktop");
  {
    QFile blocking(desktop + "/Sperre");
    ASSERT_TRUE(blocking.open(QIODevice::WriteOnly));
  }
  const qint64 ina = insertPerson("Ina", "Frei", "Weg 3", "Liebe Ina");
  ASSERT_TRUE(runMerge(recipients({ina}), makeTemplate("Sperre.docx", 1)));

  const QString full = desktop + "/Voll";
  ASSERT_TRUE(QDir().mkpath(full));
  for (int n = 0; n < 200; ++n) {
    QFile taken(full + (n == 0 ? QString("/JoMaier.docx") : QStringLiteral("/JoMaier%1.docx").arg(n)));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  }
  const auto two = recipients({ina, insertPerson("Jo", "Maier", "Am Hang 2", "Lieber Jo")});
  ASSERT_EQ(two->getContactPartnerForIndex(0)->Name(), "Ina Frei");
  ASSERT_TRUE(runMerge(two, makeTemplate("Voll.docx", 1)));
  EXPECT_TRUE(QFileInfo::exists(full + "/InaFrei.docx"));
  EXPECT_EQ(QDir(full).entryList(QDir::Files).size(), 201);

  const auto told = mUi->messages();
  ASSERT_EQ(told.size(), 2U);
  EXPECT_EQ(told[0].message, "Konnte Briefdokument in Ordner " + desktop + "/Sperre nicht erstellen.");
  EXPECT_EQ(told[0].explanation,
            "Der Ordner lässt sich nicht anlegen: Unter dem Namen „Sperre“ gibt es schon eine Datei. Es wurde kein "
            "Serienbrief geschrieben.");
  EXPECT_EQ(told[1].message, "Konnte Briefdokument in Ordner " + full + " nicht erstellen.");
  EXPECT_EQ(told[1].explanation,
            "In dem Ordner Voll sind die Namen JoMaier.docx bis JoMaier199.docx alle vergeben; es wurde kein neues "
            "Dokument angelegt. 1 von 2 Serienbriefen wurde in den Ordner „" +
              full + "“ geschrieben.");
  for (const auto& m : told)
    EXPECT_EQ(m.buttonCaption, "Ok");
  EXPECT_TRUE(mUi->confirmations().empty());
  for (const auto& progress : mUi->progressRecords())
    EXPECT_TRUE(progress.closed);
}

// A second serial letter while one runs is refused with a message; the running one goes on to
// its end and writes all its letters.
TEST_F(SerialLetters, SecondRequestWhileOneRuns)
{
  std::vector<qint64> ids;
  for (int i = 0; i < 40; ++i)
    ids.push_back(insertPerson("W" + QString::number(i), "Lauf", "Weg " + QString::number(i), "Hallo"));
  const auto set = recipients(ids);
  const QString templatePath = makeTemplate("Lauf.docx", 1);
  ASSERT_TRUE(set->createSerienBrief(templatePath, mDir.filePath("Desktop")));
  cMailMergeTask* running = cMailMergeTask::Running();
  ASSERT_TRUE(running);
  EXPECT_FALSE(recipients({ids[0]})->createSerienBrief(templatePath, mDir.filePath("Desktop")));
  EXPECT_EQ(cMailMergeTask::Running(), running);
  ASSERT_EQ(mUi->messages().size(), 1U);
  EXPECT_EQ(mUi->messages()[0].message,
            "Es werden gerade Serienbriefe erstellt. Bitte warten Sie, bis sie fertig sind.");
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));
  EXPECT_EQ(QDir(mDir.filePath("Desktop/Lauf")).entryList(QDir::Files).size(), 40);
}

// Letters to imported contacts read from the set a batch at a time, the units and persons of a
// batch's jobs as one set, are the letters each recipient read alone gives, name for name and
// paragraph for paragraph as python-docx reads them, one address block per letter and three; and
// so are those of the user's request from the records' ids, whose set is made a part at a time
// (made a row at a time, it holds the same members in the same order).
TEST_F(SerialLetters, LettersOfImportedJobsReadInBatchesAreThoseOfEachRecipientAlone)
{
  const cModelIDSelection ids = importedIds(130);
  const auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  ASSERT_EQ(set->Count(), 137);
  {
    cContactPartnerRecordSet rows(ids);
    cContactPartnerSelection::Builder builder(rows);
    while (builder.Add(1)) {
    }
    const auto inParts = builder.Set();
    ASSERT_EQ(inParts->Count(), set->Count());
    for (qint64 i = 0; i < set->Count(); ++i) {
      EXPECT_EQ(inParts->getKeyForZeroBasedIndex(i), set->getKeyForZeroBasedIndex(i)) << i;
      EXPECT_EQ(inParts->getContactPartnerForIndex(i)->Name(), set->getContactPartnerForIndex(i)->Name()) << i;
    }
  }
  for (const int blocks : {1, 3}) {
    SCOPED_TRACE(blocks);
    const QString inBatches = QStringLiteral("Satz%1").arg(blocks);
    const QString alone = QStringLiteral("Einzeln%1").arg(blocks);
    const QString requested = QStringLiteral("Anfrage%1").arg(blocks);
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    ASSERT_TRUE(runMerge(set, makeTemplate(inBatches + ".docx", blocks)));
    ASSERT_TRUE(runMergeOfEachAlone(*set, makeTemplate(alone + ".docx", blocks)));
    mUi->answerFile(makeTemplate(requested + ".docx", blocks));
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    cMailMergeRequest::Host host;
    host.start = [&](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath) {
      recipients->createSerienBrief(templatePath, mDir.filePath("Desktop"));
    };
    cMailMergeRequest::Run(ids, host);
    ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));
    const QJsonObject read = letters(mDir.filePath("Desktop/" + inBatches));
    EXPECT_EQ(read.size(), (137 + blocks - 1) / blocks);
    EXPECT_EQ(read, letters(mDir.filePath("Desktop/" + alone)));
    EXPECT_EQ(read, letters(mDir.filePath("Desktop/" + requested)));
    if (blocks == 1) {
      EXPECT_EQ(texts(read.value("Müller,Jörg.docx")),
                (QStringList{"Betreff: Einladung",
                             "Süddeutsche Rundschau\nFeuilleton\nHerr Jörg Müller\nHauptstraße 5\n80331 München",
                             "Sehr geehrter Herr Müller,"}));
      EXPECT_EQ(texts(read.value("SörenKühn.docx")),
                (QStringList{"Betreff: Einladung", "Herr Sören Kühn\nElbchaussee 7\n22763 Hamburg", "Moin Sören,"}));
    }
  }
}

// Letters to jobs: each has its company, its unit's line (none for "Zentrale"), its person and its
// unit's address, line for line the job's address preview in the person window (the job's block
// as the window's job record builds it), as python-docx reads the letters. The jobs' units and
// persons are read as one batch, and their ids cross the jobs' (a job's unit and person have the
// id of the other job), so a unit or person handed to the job whose id it has is the wrong one.
// A person without a salutation is greeted as nobody in particular; the name line keeps the
// blank the empty salutation leaves.
TEST_F(SerialLetters, EachJobsLetterIsAddressedAsThePersonWindowPreviewsTheJob)
{
  TestDatabase::instance().exec(
    "insert into hausadressen (id, street, plz, city) values (781001, 'Schäferstraße 5', '80331', 'München'),"
    "  (781002, 'Domplatz 1', '50667', 'Köln');"
    "insert into companies (id, name) values (781001, 'Süddeutsche Fachpresse Verlag'), (781002, 'Kölner Blatt');"
    "insert into companyunits (id, name, companies_id, parent_id, hausadressen_id) values"
    "  (781002, 'Redaktion Technik & Märkte', 781001, 1, 781001), (781001, 'Zentrale', 781002, 1, 781002);"
    "insert into personen (id, vorname, nachname, anrede_adresse, anrede_brief) values"
    "  (781002, 'Änne', 'Schröder', 'Frau', 'Sehr geehrte Frau <Nachname>'),"
    "  (781001, 'Jörg', 'Strauß', 'Herrn', 'Sehr geehrter Herr <Nachname>'),"
    "  (781003, 'Özlem', 'Yıldız', NULL, NULL);"
    "insert into jobs (id, personen_id, companyunits_id) values (781001, 781002, 781002), (781002, 781001, 781001),"
    "  (781003, 781003, 781002)");
  cModelIDSelection ids;
  for (const qint64 job : {781001, 781002, 781003})
    ids.AddModelId(cModelID("jobs", cID(job, false)));
  const auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  ASSERT_EQ(set->Count(), 3);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ASSERT_TRUE(runMerge(set, makeTemplate("Presse.docx", 1)));
  const QJsonObject read = letters(mDir.filePath("Desktop/Presse"));

  const QString munich =
    "Süddeutsche Fachpresse Verlag\nRedaktion Technik & Märkte\n%1\nSchäferstraße 5\n80331 München";
  const struct
  {
    qint64 job;
    const char* letter;
    QString address, greeting;
  } expected[] = {
    {781001, "Schröder,Änne.docx", munich.arg("Frau Änne Schröder"), "Sehr geehrte Frau Schröder,"},
    {781002, "Strauß,Jörg.docx", "Kölner Blatt\nHerrn Jörg Strauß\nDomplatz 1\n50667 Köln",
     "Sehr geehrter Herr Strauß,"},
    {781003, "Yıldız,Özlem.docx", munich.arg(" Özlem Yıldız"), "Sehr geehrte Damen und Herren,"},
  };
  EXPECT_EQ(read.size(), 3);
  for (const auto& letter : expected) {
    SCOPED_TRACE(letter.letter);
    ASSERT_TRUE(read.contains(letter.letter)) << QStringList(read.keys()).join(' ').toStdString();
    EXPECT_EQ(texts(read.value(letter.letter)), (QStringList{"Betreff: Einladung", letter.address, letter.greeting}));
    // As the person window loads the job: among its person's jobs, naming the person it holds.
    const std::shared_ptr<cPerson> person = cPerson::NewInstanceForJobId(cID(letter.job, false));
    ASSERT_TRUE(person);
    const std::shared_ptr<cJob> job = person->Jobs()->getJobForModelId(cModelID("jobs", cID(letter.job, false)));
    ASSERT_TRUE(job);
    job->setPerson(person);
    EXPECT_EQ(cJobAnschrift(job).getAsUserFriendlyString(), letter.address);
  }
}

// A recipient whose records are gone by the time its batch is read (another user deleted its
// unit) ends the merge: the letters of the batches before stay, and the user learns why and how
// many were written.
TEST_F(SerialLetters, ARecipientGoneWhileTheLettersAreMadeEndsThemSayingHowManyWereWritten)
{
  const auto set = importedRecipients(130);
  const cModelID late(set->getKeyForZeroBasedIndex(120));
  ASSERT_EQ(late.TableName(), "jobs");
  TestDatabase::instance().exec("delete from companyunits where id = (select companyunits_id from jobs where id = " +
                                late.ID().getAsSQLFriendlyString() + ")");
  ASSERT_TRUE(runMerge(set, makeTemplate("Weg.docx", 1)));
  const QString folder = mDir.filePath("Desktop/Weg");
  const QStringList written = QDir(folder).entryList({"*.docx"}, QDir::Files);
  EXPECT_GT(written.size(), 0);
  EXPECT_LE(written.size(), 120);
  EXPECT_EQ(letters(folder).keys(), written);
  const QString gone = set->getContactPartnerForIndex(120)->Name();
  EXPECT_FALSE(written.contains(QString(gone).remove(' ') + ".docx"));
  ASSERT_EQ(mUi->messages().size(), 1U);
  const QRegularExpression told(
    QStringLiteral(
      "^Die Serienbriefe wurden abgebrochen\\. Die Anschrift von „%1“ ließ sich nicht lesen: .+\\. %2 von 137 "
      "Serienbriefen wurden in den Ordner „%3“ geschrieben\\.$")
      .arg(QRegularExpression::escape(gone))
      .arg(written.size())
      .arg(QRegularExpression::escape(folder)));
  EXPECT_TRUE(told.match(mUi->messages()[0].message).hasMatch()) << mUi->messages()[0].message.toStdString();
  EXPECT_TRUE(mUi->confirmations().empty());
  for (const auto& progress : mUi->progressRecords())
    EXPECT_TRUE(progress.closed);
}

// A request for serial letters reads its recipients and what their addresses need beside the
// windows and makes their records a batch at a time: while a set of two batches is checked, a
// timer ticks with the check's progress showing some recipients checked, not all, and a second
// request then is refused. "Abbrechen" in that progress ends the request with nothing asked or
// marked; then the questions count what both batches found, "markieren" hands over the one
// without an address, and going on without both writes one letter to each of the others, while
// a request meanwhile is refused.
TEST_F(SerialLetters, TheRequestLetsTheEventLoopTurnWhileItChecksTheRecipients)
{
  cModelIDSelection ids = importedIds(130);
  const qint64 homeless = plainValue(
                            "insert into personen (vorname, nachname, anrede_adresse, anrede_brief) values "
                            "('Olga', 'Ohneort', 'Frau', 'Liebe Olga') returning id")
                            .toLongLong();
  ids.AddModelId(cModelID("personen", cID(homeless, false)));
  const cModelID resting = ids.Values()[60];
  ASSERT_EQ(resting.TableName(), "jobs");
  TestDatabase::instance().exec("update jobs set jobstatus_id = 8 where id = " + resting.ID().getAsSQLFriendlyString());
  ASSERT_EQ(ids.Count(), 138);
  ASSERT_GT(ids.Count(), cContactPartnerSelection::kAnschriftBatch);

  std::vector<cModelIDSelection> marked;
  const auto request = [&] {
    cMailMergeRequest::Host host;
    host.mark = [&](const cModelIDSelection& records) { marked.push_back(records); };
    host.start = [&](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath) {
      recipients->createSerienBrief(templatePath, mDir.filePath("Desktop"));
    };
    cMailMergeRequest::Run(ids, host);
  };
  const QString refused = "Es werden gerade Serienbriefe erstellt. Bitte warten Sie, bis sie fertig sind.";
  bool watching = false;
  int ticksWhileChecking = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const auto progress = mUi->progressRecords();
    if (!watching || progress.empty() || progress.back().closed ||
        !progress.back().texts.contains("Prüfe Anschriften") || progress.back().values.empty() ||
        progress.back().values.back() <= 0 || progress.back().values.back() >= progress.back().request.maximum)
      return;
    if (++ticksWhileChecking == 1) {
      EXPECT_TRUE(cMailMergeRequest::Running());
      request();
    }
  });
  ticker.start(0);

  mUi->cancelProgressAt(int(cContactPartnerSelection::kAnschriftBatch));
  request();
  mUi->cancelProgressAt(-1);
  EXPECT_FALSE(cMailMergeRequest::Running());
  EXPECT_TRUE(mUi->confirmations().empty());
  EXPECT_TRUE(mUi->fileRequests().empty());
  EXPECT_TRUE(marked.empty());
  ASSERT_EQ(mUi->progressRecords().size(), 1U);
  EXPECT_EQ(mUi->progressRecords()[0].request.text, "Lade Empfänger");
  EXPECT_TRUE(mUi->progressRecords()[0].closed);

  watching = true;
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  request();
  watching = false;
  EXPECT_GT(ticksWhileChecking, 0);
  EXPECT_EQ(mUi->progressRecords().size(), 2U);
  ASSERT_EQ(mUi->messages().size(), 1U);
  EXPECT_EQ(mUi->messages()[0].message, refused);
  ASSERT_EQ(mUi->confirmations().size(), 1U);
  EXPECT_EQ(mUi->confirmations()[0].message, "1 der ausgewählten Empfänger hat keine gültige Anschrift.");
  EXPECT_EQ(mUi->confirmations()[0].explanation, "Bei 1 fehlt die Postanschrift (Straße, PLZ und Ort).");
  ASSERT_EQ(marked.size(), 1U);
  EXPECT_EQ(marked[0].Values(), (std::vector<cModelID>{cModelID("personen", cID(homeless, false))}));
  EXPECT_TRUE(mUi->fileRequests().empty());

  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  mUi->answerFile(makeTemplate("Anfrage.docx", 1));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  ticker.stop();
  request();
  ASSERT_TRUE(cMailMergeTask::Running());
  request();
  ASSERT_EQ(mUi->messages().size(), 2U);
  EXPECT_EQ(mUi->messages()[1].message, refused);
  ASSERT_TRUE(ProcessEventsUntil([] { return cMailMergeTask::Running() == nullptr; }, 30000));
  ASSERT_EQ(mUi->confirmations().size(), 4U);
  EXPECT_EQ(mUi->confirmations()[2].message, "1 der ausgewählten Empfänger wird als inaktiv geführt.");
  EXPECT_EQ(mUi->confirmations()[3].message,
            "Sollen für die 136 Empfänger Einträge in der Kontakthistorie generiert werden?");
  const QStringList written = QDir(mDir.filePath("Desktop/Anfrage")).entryList({"*.docx"}, QDir::Files);
  EXPECT_EQ(written.size(), 136);
  const QString restingName = plainValue(
    "select p.vorname || p.nachname from jobs j join personen p on "
    "p.id = j.personen_id where j.id = " +
    resting.ID().getAsSQLFriendlyString());
  EXPECT_FALSE(written.contains(QString(restingName).remove(' ') + ".docx"));
  EXPECT_FALSE(written.contains("OlgaOhneort.docx"));
  EXPECT_EQ(marked.size(), 1U);
  EXPECT_EQ(mUi->fileRequests().size(), 1U);
}

// Two recipients, neither with a postal address: "weiter ohne die" leaves nobody, and the request
// says so instead of asking for a template and writing no letter.
TEST_F(SerialLetters, GoingOnWithoutThoseWithoutAnAddressSaysWhenNobodyIsLeft)
{
  cModelIDSelection ids;
  for (const char* name : {"Olga", "Otto"})
    ids.AddModelId(cModelID("personen", cID(plainValue("insert into personen (vorname, nachname, anrede_adresse, "
                                                       "anrede_brief) values ('" +
                                                       QString::fromUtf8(name) +
                                                       "', 'Ohneort', 'Frau', 'Hallo') "
                                                       "returning id")
                                              .toLongLong(),
                                            false)));
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  bool started = false;
  cMailMergeRequest::Host host;
  host.start = [&](const std::shared_ptr<cContactPartnerSelection>&, const QString&) { started = true; };
  cMailMergeRequest::Run(ids, host);
  ASSERT_EQ(mUi->confirmations().size(), 1U);
  EXPECT_EQ(mUi->confirmations()[0].message, "2 der ausgewählten Empfänger haben keine gültige Anschrift.");
  ASSERT_EQ(mUi->messages().size(), 1U);
  EXPECT_EQ(mUi->messages()[0].message, "Ohne sie bleibt kein Empfänger übrig. Es werden keine Serienbriefe erstellt.");
  EXPECT_TRUE(mUi->fileRequests().empty()) << "no template is asked for";
  EXPECT_FALSE(started);
}

// A template with fields the letters cannot fill names them before any letter is written: kept
// (the default), nothing is written and nothing more is asked; told to go on, the letters keep
// those fields as they stand. A quotation of several words is no field.
TEST_F(SerialLetters, FieldsTheLettersCannotFillAreNamedBeforeAnyLetter)
{
  const auto set = recipients({insertPerson("Uta", "Unbekannt", "Weg 5", "Liebe Uta")});
  const QString templatePath = makeTemplateOf(
    "Vorlage mit Feldern.docx", {"«Anschrift»", "«Briefanrede» «Vor|name», von «Fir|ma» zu «Presse im Dialog»"});
  const QString folder = mDir.filePath("Desktop/Vorlage mit Feldern");
  for (const auto answer :
       {UserInterfaceService::ConfirmAnswer::Alternate, UserInterfaceService::ConfirmAnswer::Action}) {
    SCOPED_TRACE(int(answer));
    auto ui = std::make_shared<ScriptedUserInterfaceService>();
    const ScopedUserInterfaceService scoped(ui);
    bool lettersBeforeTheQuestion = true;
    ui->answerConfirmWhenAsked([&](const UserInterfaceService::Confirmation&) {
      lettersBeforeTheQuestion = QFileInfo::exists(folder);
      return answer;
    });
    if (answer == UserInterfaceService::ConfirmAnswer::Action)
      ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);  // no contact-history entries
    ASSERT_TRUE(runMerge(set, templatePath));
    EXPECT_FALSE(lettersBeforeTheQuestion);
    const auto asked = ui->confirmations();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].message,
              "Die Vorlage „Vorlage mit Feldern.docx“ enthält Felder, die die Serienbriefe nicht füllen können: "
              "«Vorname», «Firma».");
    EXPECT_EQ(asked[0].explanation,
              "Sie blieben in jedem Brief so stehen, wie sie in der Vorlage stehen. Gefüllt werden nur «Anschrift» "
              "und «Briefanrede».");
    EXPECT_EQ(asked[0].actionCaption, "Trotzdem erstellen");
    EXPECT_EQ(asked[0].alternateCaption, "Nicht erstellen");
    EXPECT_TRUE(asked[0].destroys);
    for (const auto& progress : ui->progressRecords())
      EXPECT_TRUE(progress.closed);
    if (answer == UserInterfaceService::ConfirmAnswer::Alternate) {
      EXPECT_EQ(asked.size(), 1U);
      EXPECT_TRUE(ui->messages().empty());
      EXPECT_FALSE(QFileInfo::exists(folder));
    } else {
      ASSERT_EQ(asked.size(), 2U);
      // One recipient is asked about in the singular.
      EXPECT_EQ(asked[1].message, "Soll für den Empfänger ein Eintrag in der Kontakthistorie generiert werden?");
      EXPECT_EQ(texts(letters(folder).value("UtaUnbekannt.docx")),
                (QStringList{"Frau Uta Unbekannt\nWeg 5\n20095 Hamburg",
                             "Liebe Uta «Vorname», von «Firma» zu «Presse im Dialog»"}));
    }
  }
}

// The contact records of a serial letter are new, unsaved, of type 7 and name the document.
TEST_F(SerialLetters, ContactRecordsOfASerialLetter)
{
  const auto set = recipients({insertPerson("Kai", "Kontakt", "Weg 4", "Hallo Kai")});
  const auto contacts = set->CreateKontaktRecordsForSerienbrief("Einladung.docx");
  ASSERT_EQ(contacts.size(), 1U);
  EXPECT_EQ(contacts[0]->ContactTypeId(), 7);
  EXPECT_EQ(contacts[0]->Bezeichnung(false), "Serienbrief Einladung.docx");
  EXPECT_TRUE(contacts[0]->IsNew());
  EXPECT_TRUE(recipients({})->CreateKontaktRecordsForSerienbrief("x").empty());
}

// The vCard export tells the number of cards written into the chosen file and shows the file;
// a cancelled dialog writes nothing.
TEST_F(SerialLetters, VCardExportTellsTheCardsWritten)
{
  const auto set =
    recipients({insertPerson("Ada", "Eins", "Weg 1", "Hallo"), insertPerson("Bob", "Zwei", "Weg 2", "Hallo"),
                insertPerson("Cem", "Drei", "Weg 3", "Hallo")});
  mUi->answerFile(mDir.filePath("vCard.vcf"));
  set->ExportTovCard();
  EXPECT_EQ(mUi->fileRequests().back().suggestedName, "vCard.vcf");
  EXPECT_EQ(QString::fromStdString(readBack(mDir.filePath("vCard.vcf"))).count("BEGIN:VCARD"), 3);
  ASSERT_EQ(mUi->messages().size(), 1U);
  EXPECT_EQ(mUi->messages()[0].message, "3 Einträge wurden in die Datei vCard.vcf exportiert.");
  EXPECT_EQ(mDesktop->calls.size(), 1);

  mUi->answerFile(QString());
  set->ExportTovCard();
  EXPECT_EQ(mUi->messages().size(), 1U);

  mUi->answerFile(mDir.filePath("Vorlage.docx"));
  EXPECT_EQ(cMailMergeTask::AskForTemplate(), mDir.filePath("Vorlage.docx"));
  EXPECT_EQ(mUi->fileRequests().back().title, "Lokalisieren Sie die Serienbrief-Vorlage.");
  // The chooser says which fields a template may hold.
  for (const char* field : {"«Anschrift»", "«Briefanrede»"})
    EXPECT_TRUE(mUi->fileRequests().back().note.contains(QString::fromUtf8(field))) << field;
}

// Without a folder given the letters go to the desktop folder the desktop names, else to the
// documents folder it names (user-dirs.dirs), never to a made-up ~/Desktop.
TEST(SerialLetterFolder, TheDesktopFolderWhenThereIsOneElseTheDocumentsFolder)
{
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QByteArray oldHome = qgetenv("HOME");
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  const auto restore = qScopeGuard([&] {
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
  });
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());
  ASSERT_TRUE(QDir().mkpath(home.filePath(".config")));
  QFile dirs(home.filePath(".config/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  dirs.close();
  EXPECT_EQ(cMailMergeTask::DefaultOutputParent(), home.filePath("Dokumente"));
  ASSERT_TRUE(QDir().mkpath(home.filePath("Schreibtisch")));
  EXPECT_EQ(cMailMergeTask::DefaultOutputParent(), home.filePath("Schreibtisch"));
  EXPECT_EQ(cMailMergeTask::FinishedMessage(1, home.filePath("Schreibtisch/Brief")),
            "Der Serienbrief liegt im Ordner „" + home.filePath("Schreibtisch/Brief") + "“.");
}
