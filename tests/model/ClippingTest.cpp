// Clippings and their media rows against the real schema: the columns a save writes, what the
// server stores, the customer kept across saves, the document link and the media rows read back.
#include "CompanyTestSupport.h"

#include "db/cSQLScript.h"
#include "db/cUnitOfWork.h"
#include "foundation/FileTypes.h"
#include "model/clippings/cClipping.h"
#include "model/clippings/cClippingCompany.h"
#include "model/companies/cCompany.h"
#include "model/documents/cDocument.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace CompanyTestSupport;
using namespace ModelTestSupport;

namespace {

// The column list of an INSERT statement.
QStringList insertColumns(const QString& statement)
{
  // Takes the table name and everything up to the first closing bracket, so a column name must not
  // contain one. The statement is trimmed first because the pattern is tied to its start.
  const QRegularExpressionMatch m =
    QRegularExpression(QStringLiteral("^insert into (\\w+) *\\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption)
      .match(statement.trimmed());
  // The whole statement comes back as the single entry, so a failed comparison shows what was
  // there instead of an empty list.
  if (!m.hasMatch())
    return {QStringLiteral("<no insert: ") + statement + QLatin1Char('>')};
  QStringList columns = m.captured(2).split(QLatin1Char(','));
  // Quotes go, letter case stays: "Ishighlight" in quotes matches the list below, ishighlight
  // would not.
  for (QString& c : columns)
    c = c.trimmed().remove(QLatin1Char('"'));
  return columns;
}

// Compared as a list, so order and letter case count as well as the names. documents_id is absent
// on purpose: it is written as a further column once a document is assigned.
const QStringList kEighteen = {"id",
                               "headline",
                               "Erscheinungsdatum",
                               "artikelgroesse",
                               "Ishighlight",
                               "brandingkunde",
                               "brandingkonkurrenz",
                               "textzitat",
                               "Notiz",
                               "Thema",
                               "Kennziffer",
                               "companies_id",
                               "sprache",
                               "ClippingTendenz_id",
                               "jobs_id",
                               "personen_id",
                               "ClippingArten_id",
                               "medienoberkategorien_id"};

class ClippingTest : public CompanyTest
{
protected:
  // The column is pasted in as it stands, so it can be a whole SQL expression, as the concat_ws
  // over several columns in the first test is.
  QString stored(qint64 clipping, const QString& column)
  {
    return plainValue("select " + column + " from clippings where id=" + number(clipping));
  }
};

}  // namespace

// Looks at a new clipping twice: first at the text of its insert, then at what the server made of
// it.
TEST_F(ClippingTest, ANewClippingWritesItsEighteenColumnsAndItsCustomer)
{
  const qint64 customer = insertCompany("Kunde Eins AG").id;
  const auto clipping = cModel::CreateNew<cClipping>();
  // A new clipping starts out in German and as a print clipping, without anything being set; the
  // stored row below shows both defaults again.
  EXPECT_EQ(clipping->Value("msprache").toString(), "deutsch");
  EXPECT_TRUE(clipping->IsPrintClipping());
  clipping->setCustomerID(customer);

  const auto unit = cUnitOfWork::New();
  unit->RegisterAsNew(clipping);
  // The script can be read before the commit, so the statement is checked first and the same unit
  // is then carried out.
  const QStringList statements = unit->SQLScript().getCommands();
  ASSERT_EQ(statements.size(), 1);
  EXPECT_EQ(insertColumns(statements[0]), kEighteen);
  EXPECT_TRUE(statements[0].contains("'" + QDate::currentDate().toString(Qt::ISODate) + "'::date"))
    << statements[0].toStdString();
  ASSERT_TRUE(unit->commit());

  const qint64 id = clipping->Id().getAsInteger();
  // Columns expected to be empty are asked with "is null", since concat_ws would skip a NULL and
  // shift the rest. They come out as "t": the unset links are NULL, not 0. The 1 is the media
  // category that a new print clipping starts with, followed by the customer.
  EXPECT_EQ(stored(id,
                   "concat_ws('|', headline is null, erscheinungsdatum = current_date, ishighlight, brandingkunde, "
                   "brandingkonkurrenz, sprache, clippingtendenz_id is null, jobs_id is null, personen_id is null, "
                   "clippingarten_id is null, medienoberkategorien_id, companies_id, documents_id is null)"),
            "t|t|f|0|0|deutsch|t|t|t|t|1|" + number(customer) + "|t");
}

// Changes just the headline of a stored clipping; customer, document and brandingkunde have to
// come through the save as they were.
TEST_F(ClippingTest, AStoredClippingKeepsCustomerAndDocumentAcrossASave)
{
  const qint64 customer = insertCompany("Kunde Zwei GmbH").id;
  const qint64 document = id(
    "insert into documents (name, filetype, data, size_in_bytes) values "
    "('a.txt', 'application/text', 'SGFsbG8=', 5) returning id");
  // brandingkunde is 3 because a new clipping has 0: if the save wrote the default instead of the
  // loaded value, the last check would show it.
  const qint64 clippingId = id(
    "insert into clippings (headline, erscheinungsdatum, companies_id, documents_id, brandingkunde) values "
    "('Alt', '2026-03-12', " +
    number(customer) + ", " + number(document) + ", 3) returning id");

  const auto clipping = cClipping::NewInstance(cID(clippingId, false));
  EXPECT_EQ(clipping->CustomerID(), customer);
  EXPECT_EQ(clipping->CustomerBezeichnung(), "Kunde Zwei GmbH");
  // Asserted because the document is dereferenced further down.
  ASSERT_TRUE(clipping->Document());
  EXPECT_EQ(clipping->DocumentsId(), document);
  EXPECT_EQ(clipping->Document()->Name(), "a.txt");
  EXPECT_EQ(clipping->Erscheinungsdatum(), QDate(2026, 3, 12));

  // The property is addressed by its member name. The text mixes quote, backslash, tab, line feed
  // and percent sign, which must reach the column unaltered, neither doubled nor lost in quoting.
  clipping->ChangeProperty("mHeadline", QString("Neu mit 'Zitat', \\ Rückstrich,\tTab\nund 50 % _"));
  ASSERT_TRUE(clipping->Save());
  EXPECT_EQ(stored(clippingId, "headline"), "Neu mit 'Zitat', \\ Rückstrich,\tTab\nund 50 % _");
  EXPECT_EQ(stored(clippingId, "companies_id"), number(customer));
  EXPECT_EQ(stored(clippingId, "documents_id"), number(document)) << "an ordinary save leaves the link alone";
  EXPECT_EQ(stored(clippingId, "brandingkunde"), "3");
}

TEST_F(ClippingTest, AnAssignedDocumentIsTheNineteenthColumnAndSavedInTheSameScript)
{
  FileTypes::Initialize();
  // The folder and the file in it are removed when this object goes, so it has to live until the
  // document is saved.
  QTemporaryDir folder;
  QFile file(folder.filePath("bericht.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Bericht");
  // Closing writes out what is still buffered; before that the document could be made from an
  // empty file.
  file.close();

  const auto clipping = cModel::CreateNew<cClipping>();
  const auto document = cDocument::NewFromFile(QFileInfo(file.fileName()));
  clipping->AssignDocument(document);
  const auto unit = cUnitOfWork::New();
  // The clipping is registered before its document, and its insert is expected as statement 0. It
  // already names the document there, so the document's id has to be known before the document's
  // own row is written.
  unit->RegisterAsNew(clipping);
  unit->RegisterAsNew(document);
  const QStringList statements = unit->SQLScript().getCommands();
  ASSERT_EQ(statements.size(), 2);
  // The link is added at the end; the eighteen columns before it keep their order.
  EXPECT_EQ(insertColumns(statements[0]), kEighteen + QStringList{"documents_id"});
  ASSERT_TRUE(unit->commit());
  const qint64 id = clipping->Id().getAsInteger();
  EXPECT_EQ(stored(id, "documents_id"), number(document->Id().getAsInteger()));
  EXPECT_EQ(plainValue("select name from documents where id=" + number(document->Id().getAsInteger())), "bericht.txt");
}

// A media row takes its figures from the company when it is made, and the id of its clipping
// although that clipping has not been saved yet.
TEST_F(ClippingTest, MediaRowsOfANeverSavedClippingCarryItsIdAndReadBackOrdered)
{
  const qint64 zeitung = insertCompany("Zeitung B").id;
  const qint64 blatt = insertCompany("Blatt A").id;
  // Figures for one company alone; the other is expected to give zeros, not NULLs, in its media
  // row.
  exec("update companies set auflage=12000, reichweite=30000, onlinevisits=0 where id=" + number(zeitung));
  const auto clipping = cModel::CreateNew<cClipping>();
  const auto unit = cUnitOfWork::New();
  unit->RegisterAsNew(clipping);
  for (const qint64 medium : {zeitung, blatt}) {
    const auto row = cClippingCompany::New(*clipping, *cCompany::NewInstance(cID(medium, false)));
    EXPECT_EQ(row->ClippingId(), clipping->Id().getAsInteger());
    // Companies() hands out the clipping's own list, so the row is added to the clipping itself.
    // That does not put it up for saving, which is why it is registered separately.
    clipping->Companies(true, true).push_back(row);
    unit->RegisterAsNew(row);
  }
  EXPECT_EQ(clipping->Companies(true, true).size(), 2u) << "a new clipping is never read";
  ASSERT_TRUE(unit->commit());

  const qint64 id = clipping->Id().getAsInteger();
  // One group per medium, ordered by company id, and the newspaper was inserted first. Its group
  // reads id, auflage 12000, listeners 0, online visits 0, reichweite 30000.
  EXPECT_EQ(plainValue("select string_agg(concat_ws(':', companies_id, auflage, anzahlzuschauerhoerer, onlinevisits, "
                       "reichweite), ' ' order by companies_id) from clippings_companies where clippings_id=" +
                       number(id)),
            number(zeitung) + ":12000:0:0:30000 " + number(blatt) + ":0:0:0:0");

  // A second object, so the rows have to come from the database and not from the list filled
  // above.
  const auto again = cClipping::NewInstance(cID(id, false));
  const auto& rows = again->Companies(true, true);
  ASSERT_EQ(rows.size(), 2u);
  // Sorted by name: "Blatt A" comes first although it was added second and has the higher company
  // id. The figure 12000 therefore belongs to row 1.
  EXPECT_EQ(rows[0]->MedienBezeichnung(), "Blatt A");
  EXPECT_EQ(rows[1]->Figure("auflage"), 12000);
  // The lookup takes the id of the media row, not that of the company, and gives the company
  // behind it. An id that no row has gives null.
  EXPECT_EQ(again->getMediumForClippingMediumID(rows[1]->Id().getAsInteger())->Bezeichnung(false), "Zeitung B");
  EXPECT_FALSE(again->getClippingMediumForID(999999));
}

TEST_F(ClippingTest, CategoriesAndJournalists)
{
  const auto clipping = cModel::CreateNew<cClipping>();
  // Each category names the column its figure stands in. 7 is an example of a category without a
  // figure, for which the name is empty.
  const std::vector<std::pair<qint64, QString>> table = {
    {1, "auflage"}, {2, "onlinevisits"}, {3, "anzahlzuschauerhoerer"}, {7, ""}};
  for (const auto& [category, column] : table) {
    clipping->setMedienoberkategorienId(category);
    EXPECT_EQ(clipping->FigureColumn(), column) << category;
    // Adding the three answers as numbers shows that exactly one kind applies to categories 1 to 3
    // and none to 7.
    EXPECT_EQ(int(clipping->IsPrintClipping()) + int(clipping->IsOnlineClipping()) + int(clipping->IsFunkClipping()),
              category == 7 ? 0 : 1);
  }
  EXPECT_FALSE(clipping->IsJournalistAssigned());
  // The order matters: the job is set after the person, so it is the person's id that has to be
  // back at 0.
  clipping->setJournalistPerson(5, "Frau A");
  clipping->setJournalistJob(6, "Herr B");
  EXPECT_EQ(clipping->JournalistsPersonenId(), 0) << "one kind clears the other";
  EXPECT_TRUE(clipping->IsJournalistAssigned());

  // Without a date the check fails and tells the user so. Exactly one message also shows that the
  // steps before it gave none.
  clipping->setErscheinungsdatum(std::nullopt);
  EXPECT_FALSE(clipping->AreMandatoryFieldsSupplied(true));
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages()[0].message, "Bitte das Erscheinungsdatum angeben.");
}
