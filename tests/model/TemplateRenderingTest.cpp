#include "PartnerTestSupport.h"

#include "db/cModelIDSelection.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cModelProperties.h"
#include "model/contactpartners/TemplatePlaceholders.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contactpartners/cContactPartnerSelection.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <map>

using namespace PartnerTestSupport;

namespace {

qint64 insertId(const QString& sql) { return plainValue(sql + " returning id").toLongLong(); }

// Recipients whose data carry every kind of character that HTML treats specially.
struct Recipients
{
  qint64 person = 0;  // Herrn Jörg O'Neil & Söhne, Hauptstr. 1, 10115 Berlin, Deutschland
  qint64 job = 0;     // the person at the unit, automatic mode
  qint64 unit = 0;    // Zentrale of Müller & Co, Allee 5, 80331 München
};

const Recipients& recipients()
{
  static const Recipients made = [] {
    Recipients r;
    const qint64 berlin = insertId(
      "insert into hausadressen (street, plz, city, region, country) "
      "values ('Hauptstr. 1', '10115', 'Berlin', 'Berlin', 'Deutschland')");
    const qint64 muenchen =
      insertId("insert into hausadressen (street, plz, city) values ('Allee 5', '80331', 'München')");
    const qint64 company =
      insertId("insert into companies (name, anrede_brief) values ('Müller & Co', 'Sehr geehrte Damen und Herren')");
    r.unit = insertId(
      "insert into companyunits (name, type, companies_id, parent_id, telefon, fax, emailadresse, hausadressen_id, "
      "adressenprefmodes_id) values ('Zentrale', 'Hauptstandort', " +
      QString::number(company) + ", 1, '089 100', '089 101', 'info@mueller.example', " + QString::number(muenchen) +
      ", 2)");
    r.person = insertId(
      "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, fax, "
      "hausadressen_id, adressenprefmodes_id) values ('Jörg', 'O''Neil & Söhne', 'Herrn', "
      "'Sehr geehrter Herr <Nachname>', 'joerg@example.de', '030 1', '030 2', " +
      QString::number(berlin) + ", 2)");
    r.job = insertId(
      "insert into jobs (personen_id, companyunits_id, emailadresse, telefon, fax, jobstatus_id, adressenprefmodes_id) "
      "values (" +
      QString::number(r.person) + ", " + QString::number(r.unit) +
      ", 'j.oneil@mueller.example', '089 102', '089 109', 6, 1)");
    return r;
  }();
  return made;
}

// The recipients as the send worker gets them: members of a set loaded from the contact-partner
// view, keyed by table.
std::map<QString, std::shared_ptr<cContactPartner>> loadRecipients()
{
  const Recipients& r = recipients();
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(r.person, false)));
  ids.AddModelId(cModelID("jobs", cID(r.job, false)));
  ids.AddModelId(cModelID("companyunits", cID(r.unit, false)));
  std::map<QString, std::shared_ptr<cContactPartner>> byTable;
  for (const auto& partner : cContactPartnerSelection::NewInstanceForModelIDSelection(ids)->getAsArray())
    byTable[partner->TableName()] = partner;
  return byTable;
}

// How a value goes into a link: its Base64, percent-encoded.
QString b64(const QString& text)
{
  return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64())));
}

// What the page behind a link reads back from a value in it.
QString fromLink(const QString& value)
{
  return QString::fromUtf8(QByteArray::fromBase64(QByteArray::fromPercentEncoding(value.toLatin1())));
}

}  // namespace

using TemplateRendering = RealRecordsPartnerTest;

// Every placeholder, in each of its forms, for a person, a job and a company unit; the values
// carry "&", "'" and umlauts, so every HTML value shows whether it was escaped.
TEST_F(TemplateRendering, EveryPlaceholderForPersonJobAndUnit)
{
  const Recipients& r = recipients();
  auto partners = loadRecipients();
  ASSERT_EQ(partners.size(), 3u);
  EXPECT_TRUE(std::dynamic_pointer_cast<cPerson>(partners.at("personen")));
  EXPECT_TRUE(std::dynamic_pointer_cast<cJob>(partners.at("jobs")));
  EXPECT_TRUE(std::dynamic_pointer_cast<cCompanyUnit>(partners.at("companyunits")));
  const QString personId = "personen:" + QString::number(r.person);
  const QString jobId = "jobs:" + QString::number(r.job);
  const QString unitId = "companyunits:" + QString::number(r.unit);
  const QString br = "<br>\r\n";
  // A job is named by its person and company.
  const QString jobName = "O'Neil & Söhne, Jörg (Müller & Co)";
  const QString jobNameHtml = "O&#39;Neil &amp; Söhne, Jörg (Müller &amp; Co)";

  struct Row
  {
    const char* placeholder;
    QString person, job, unit;
  };
  const Row html[] = {
    {"&lt;Briefanrede&gt;", "Sehr geehrter Herr O&#39;Neil &amp; Söhne", "Sehr geehrter Herr O&#39;Neil &amp; Söhne",
     "Sehr geehrte Damen und Herren"},
    {"<Briefanrede>", "Sehr geehrter Herr O&#39;Neil &amp; Söhne", "Sehr geehrter Herr O&#39;Neil &amp; Söhne",
     "Sehr geehrte Damen und Herren"},
    {"&lt;bezeichnungb64&gt;", b64("Jörg O'Neil & Söhne"), b64(jobName), b64("Zentrale")},
    {"&lt;bezeichnung&gt;", "Jörg O&#39;Neil &amp; Söhne", jobNameHtml, "Zentrale"},
    {"&lt;modelidb64&gt;", b64(personId), b64(jobId), b64(unitId)},
    {"&lt;Adressanrede&gt;", "Herrn", "Herrn", ""},
    {"<Adressanrede>", "Herrn", "Herrn", ""},
    {"&lt;Name&gt;", "Jörg O&#39;Neil &amp; Söhne", jobNameHtml, "Zentrale"},
    {"<Name>", "Jörg O&#39;Neil &amp; Söhne", jobNameHtml, "Zentrale"},
    {"&lt;Nachname&gt;", "O&#39;Neil &amp; Söhne", "O&#39;Neil &amp; Söhne", ""},
    {"<Nachname>", "O&#39;Neil &amp; Söhne", "O&#39;Neil &amp; Söhne", ""},
    {"&lt;Vorname&gt;", "Jörg", "Jörg", ""},
    {"<Vorname>", "Jörg", "Jörg", ""},
    {"&lt;Telefon&gt;", "030 1", "089 102", "089 100"},
    {"<Telefon>", "030 1", "089 102", "089 100"},
    {"&lt;Fax&gt;", "030 2", "089 109", "089 101"},
    {"<Fax>", "030 2", "089 109", "089 101"},
    {"&lt;Anschrift&gt;", "Herrn Jörg O&#39;Neil &amp; Söhne" + br + "Hauptstr. 1" + br + "10115 Berlin",
     "Müller &amp; Co" + br + "Herrn Jörg O&#39;Neil &amp; Söhne" + br + "Allee 5" + br + "80331 München",
     "Müller &amp; Co" + br + "Allee 5" + br + "80331 München"},
    {"<Anschrift>", "Herrn Jörg O&#39;Neil &amp; Söhne" + br + "Hauptstr. 1" + br + "10115 Berlin",
     "Müller &amp; Co" + br + "Herrn Jörg O&#39;Neil &amp; Söhne" + br + "Allee 5" + br + "80331 München",
     "Müller &amp; Co" + br + "Allee 5" + br + "80331 München"},
    {"<E-Mailadresse>", "joerg@example.de", "j.oneil@mueller.example", "info@mueller.example"},
    {"&lt;E-Mailadresse&gt;", "joerg@example.de", "j.oneil@mueller.example", "info@mueller.example"},
    {"&lt;E-MailadresseB64&gt;", b64("joerg@example.de"), b64("j.oneil@mueller.example"), b64("info@mueller.example")},
    {"<Firma>", "", "Müller &amp; Co", "Müller &amp; Co"},
    {"&lt;Firma&gt;", "", "Müller &amp; Co", "Müller &amp; Co"},
    {"<Straße>", "Hauptstr. 1", "Allee 5", "Allee 5"},
    {"&lt;Stra&szlig;e&gt;", "Hauptstr. 1", "Allee 5", "Allee 5"},
    {"&lt;Straße&gt;", "Hauptstr. 1", "Allee 5", "Allee 5"},
    {"<PLZ>", "10115", "80331", "80331"},
    {"&lt;PLZ&gt;", "10115", "80331", "80331"},
    {"<Ort>", "Berlin", "München", "München"},
    {"&lt;Ort&gt;", "Berlin", "München", "München"},
    {"<Land>", "Deutschland", "", ""},
    {"&lt;Land&gt;", "Deutschland", "", ""},
  };
  const Row plain[] = {
    {"<Briefanrede>", "Sehr geehrter Herr O'Neil & Söhne", "Sehr geehrter Herr O'Neil & Söhne",
     "Sehr geehrte Damen und Herren"},
    {"<Adressanrede>", "Herrn", "Herrn", ""},
    {"<Name>", "Jörg O'Neil & Söhne", jobName, "Zentrale"},
    {"<Nachname>", "O'Neil & Söhne", "O'Neil & Söhne", ""},
    {"<Vorname>", "Jörg", "Jörg", ""},
    {"<Telefonnummer>", "030 1", "089 102", "089 100"},
    {"<Faxnummer>", "030 2", "089 109", "089 101"},
    {"<Anschrift>", "Herrn Jörg O'Neil & Söhne\nHauptstr. 1\n10115 Berlin",
     "Müller & Co\nHerrn Jörg O'Neil & Söhne\nAllee 5\n80331 München", "Müller & Co\nAllee 5\n80331 München"},
    // Not rendered in the plain text.
    {"<Telefon>", "<Telefon>", "<Telefon>", "<Telefon>"},
    {"<E-Mailadresse>", "<E-Mailadresse>", "<E-Mailadresse>", "<E-Mailadresse>"},
    {"<Firma>", "<Firma>", "<Firma>", "<Firma>"},
    {"<PLZ>", "<PLZ>", "<PLZ>", "<PLZ>"},
  };
  for (const char* table : {"personen", "jobs", "companyunits"}) {
    const auto& partner = partners.at(table);
    const auto pick = [&](const Row& row) {
      return QString(table) == "personen" ? row.person : QString(table) == "jobs" ? row.job : row.unit;
    };
    for (const Row& row : html) {
      SCOPED_TRACE(std::string(table) + " HTML " + row.placeholder);
      EXPECT_EQ(partner->RenderTemplateHTML(QString("[%1]").arg(row.placeholder)), "[" + pick(row) + "]");
    }
    for (const Row& row : plain) {
      SCOPED_TRACE(std::string(table) + " plain " + row.placeholder);
      EXPECT_EQ(partner->RenderTemplatePlainText(QString("[%1]").arg(row.placeholder)), "[" + pick(row) + "]");
    }
  }
}

// What the editor offers, inserted as the editor inserts it, is all replaced for a recipient with
// a house address; the tracking placeholders of links decode to the recipient's own values.
TEST_F(TemplateRendering, OfferedPlaceholdersAndLinks)
{
  const auto partners = loadRecipients();
  const auto& person = partners.at("personen");
  QString body;
  for (const QString& name : TemplatePlaceholders::SupportedFieldNames())
    body += "<p>" + StringExtensions::HTMLify(name) + "</p>";
  const QString rendered = person->RenderTemplateHTML(body);
  for (const QString& name : TemplatePlaceholders::SupportedFieldNames()) {
    EXPECT_FALSE(rendered.contains(name, Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_FALSE(rendered.contains(StringExtensions::HTMLify(name), Qt::CaseInsensitive)) << name.toStdString();
  }

  const QString link = person->RenderTemplateHTML(
    "<a href=\"https://t.example/c/&lt;bezeichnungb64&gt;/&lt;modelidb64&gt;\">x</a>"
    "<a href=\"https://u.example/?e=&lt;E-MailadresseB64&gt;\">ab</a>");
  const QRegularExpression hrefs("href=\"https://t\\.example/c/([^/\"]*)/([^\"]*)\".*e=([^\"]*)\"");
  const QRegularExpressionMatch m = hrefs.match(link);
  ASSERT_TRUE(m.hasMatch()) << link.toStdString();
  EXPECT_EQ(fromLink(m.captured(1)), "Jörg O'Neil & Söhne");
  EXPECT_EQ(fromLink(m.captured(2)), person->ModelId(false).stringValue());
  EXPECT_EQ(fromLink(m.captured(3)), "joerg@example.de");
}

// Markup, links and quotes in contact data stay text in the HTML body, whatever form the
// placeholder has; only the template's own markup and the line breaks are markup.
TEST_F(TemplateRendering, FieldValuesCannotCarryMarkup)
{
  const QString hostile = "<a href=\"https://evil.example\">Klick</a><img src=x onerror='alert(1)'>";
  const qint64 house =
    insertId("insert into hausadressen (street, plz, city, country) values (" +
             StringExtensions::getAsSQLFriendlyString(hostile) + ", '<b>1</b>', '<i>Ort</i>', '<script>x</script>')");
  const qint64 id = insertId(
    "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, fax, "
    "hausadressen_id, adressenprefmodes_id) values (" +
    QStringList(6, StringExtensions::getAsSQLFriendlyString(hostile)).join(", ") + ", '\"><b>', " +
    QString::number(house) + ", 2)");
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(id, false)));
  const auto person = cContactPartnerSelection::NewInstanceForModelIDSelection(ids)->getContactPartnerForIndex(0);
  ASSERT_TRUE(person);
  person->setCompanyBezeichnung(hostile);

  QString everyPlaceholder;
  for (const char* p : {"&lt;Briefanrede&gt;",
                        "<Briefanrede>",
                        "&lt;bezeichnung&gt;",
                        "&lt;Adressanrede&gt;",
                        "<Adressanrede>",
                        "&lt;Name&gt;",
                        "<Name>",
                        "&lt;Nachname&gt;",
                        "<Nachname>",
                        "&lt;Vorname&gt;",
                        "<Vorname>",
                        "&lt;Telefon&gt;",
                        "<Telefon>",
                        "&lt;Fax&gt;",
                        "<Fax>",
                        "&lt;Anschrift&gt;",
                        "<Anschrift>",
                        "<E-Mailadresse>",
                        "&lt;E-Mailadresse&gt;",
                        "<Firma>",
                        "&lt;Firma&gt;",
                        "<Straße>",
                        "&lt;Stra&szlig;e&gt;",
                        "<PLZ>",
                        "&lt;PLZ&gt;",
                        "<Ort>",
                        "&lt;Ort&gt;",
                        "<Land>",
                        "&lt;Land&gt;"})
    everyPlaceholder += QString("|") + p;
  QString rendered = person->RenderTemplateHTML(everyPlaceholder);
  EXPECT_TRUE(rendered.contains("&lt;a href=&quot;https://evil.example&quot;&gt;Klick&lt;/a&gt;"));
  EXPECT_TRUE(rendered.contains("&lt;script&gt;x&lt;/script&gt;"));  // the country
  rendered.remove("<br>\r\n");
  for (const QChar c : {QChar('<'), QChar('>'), QChar('"'), QChar('\'')})
    EXPECT_FALSE(rendered.contains(c)) << "'" << QString(c).toStdString() << "' in " << rendered.toStdString();
}

// The edge cases of rendering: repeats, letter case, first occurrence only in plain text, missing
// values, the null house address, the placeholders that the send worker fills itself.
TEST_F(TemplateRendering, EdgeCases)
{
  const auto partners = loadRecipients();
  const auto& person = partners.at("personen");
  const auto& unit = partners.at("companyunits");

  const QString none = "<p>Guten Tag</p>\r\n<a href=\"x\">&amp;</a>";
  EXPECT_EQ(person->RenderTemplateHTML(none), none);
  EXPECT_EQ(person->RenderTemplatePlainText(none), none);

  EXPECT_EQ(person->RenderTemplateHTML("&lt;Vorname&gt;, &lt;vorname&gt; und &LT;VORNAME&GT;"), "Jörg, Jörg und Jörg");
  EXPECT_EQ(person->RenderTemplatePlainText("<Vorname> und <vorname>"), "Jörg und <vorname>");
  EXPECT_EQ(person->RenderTemplatePlainText("<Telefonnummer> <Telefon> <Faxnummer> <Fax>"),
            "030 1 <Telefon> 030 2 <Fax>");
  EXPECT_EQ(unit->RenderTemplateHTML("[&lt;Vorname&gt;]"), "[]");

  const QString customer = "&lt;companies_id&gt; &lt;companiesname&gt;";
  EXPECT_EQ(person->RenderTemplateHTML(customer), customer);
  EXPECT_EQ(person->RenderTemplatePlainText(customer), customer);

  // A partner without house address keeps the address placeholders, but its block is filled.
  const auto typed = cModel::CreateNew<cTestPerson>();
  typed->mVorname = "Paula";
  typed->setAnschriftManuell("Paula Probe\nPostweg 2\n12345 Irgendwo");
  typed->setAdressenPrefModes_ID(AdressenPrefMode::kManual);
  EXPECT_EQ(typed->RenderTemplateHTML("&lt;Stra&szlig;e&gt; <PLZ> &lt;Ort&gt; &lt;Land&gt;|&lt;Anschrift&gt;"),
            "&lt;Stra&szlig;e&gt; <PLZ> &lt;Ort&gt; &lt;Land&gt;|Paula Probe<br>\r\nPostweg 2<br>\r\n12345 Irgendwo");
  EXPECT_EQ(typed->RenderTemplatePlainText("<Anschrift>"), "Paula Probe\nPostweg 2\n12345 Irgendwo");
  // No e-mail address: nothing, in every form.
  EXPECT_EQ(typed->RenderTemplateHTML("[&lt;E-MailadresseB64&gt;|&lt;E-Mailadresse&gt;]"), "[|]");
}

// A recipient without a letter salutation (a person's blank one, a job whose person has none, a
// unit whose company has none) is greeted in the mail as nobody in particular, never with a lone
// comma; the job's address names its unit, and the name line keeps the blank of the missing
// address salutation.
TEST_F(TemplateRendering, ARecipientWithoutALetterSalutationIsGreetedAsNobodyInParticular)
{
  const qint64 house = insertId("insert into hausadressen (street, plz, city) values ('Ring 2', '50667', 'Köln')");
  const qint64 company = insertId("insert into companies (name, anrede_brief) values ('Blatt & Co', NULL)");
  const qint64 unit = insertId(
    "insert into companyunits (name, companies_id, parent_id, hausadressen_id) values "
    "('Redaktion Technik & Märkte', " +
    QString::number(company) + ", 1, " + QString::number(house) + ")");
  const qint64 person = insertId(
    "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, hausadressen_id, adressenprefmodes_id) "
    "values ('Özlem', 'Yıldız', NULL, '  ', " +
    QString::number(house) + ", 2)");
  const qint64 job = insertId("insert into jobs (personen_id, companyunits_id) values (" + QString::number(person) +
                              ", " + QString::number(unit) + ")");
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(person, false)));
  ids.AddModelId(cModelID("jobs", cID(job, false)));
  ids.AddModelId(cModelID("companyunits", cID(unit, false)));
  std::map<QString, std::shared_ptr<cContactPartner>> byTable;
  for (const auto& partner : cContactPartnerSelection::NewInstanceForModelIDSelection(ids)->getAsArray())
    byTable[partner->TableName()] = partner;
  ASSERT_EQ(byTable.size(), 3u);
  for (const auto& [table, partner] : byTable) {
    SCOPED_TRACE(table.toStdString());
    EXPECT_EQ(partner->RenderTemplateHTML("<p>&lt;Briefanrede&gt;,</p>"), "<p>Sehr geehrte Damen und Herren,</p>");
    EXPECT_EQ(partner->RenderTemplatePlainText("<Briefanrede>,"), "Sehr geehrte Damen und Herren,");
  }
  EXPECT_EQ(byTable.at("jobs")->RenderTemplatePlainText("<Anschrift>"),
            "Blatt & Co\nRedaktion Technik & Märkte\n Özlem Yıldız\nRing 2\n50667 Köln");
}

// The editor writes "&lt;" back as "<" inside an attribute, and addresses may hold the marks
// percent-encoded or as numeric references: every such form is filled like the escaped one, in the
// one pass and step by step; what is left after rendering is named.
TEST_F(TemplateRendering, EveryFormOfAPlaceholderIsFilled)
{
  const auto partners = loadRecipients();
  const auto& person = partners.at("personen");
  const QString id = person->ModelId(true).stringValue();
  const struct
  {
    const char* text;
    QString rendered;
  } cases[] = {
    {"<a href=\"x?v=<Vorname>\">", "<a href=\"x?v=Jörg\">"},
    {"x?v=%3CVorname%3E", "x?v=Jörg"},
    {"&#60;Vorname&#62;|&#x3C;vorname&#x3e;", "Jörg|Jörg"},
    {"&lt;Vorname>|<Vorname&gt;", "Jörg|Jörg"},
    {"e=<E-MailadresseB64>", "e=" + b64("joerg@example.de")},
    {"<bezeichnungb64>/<modelidb64>", b64("Jörg O'Neil & Söhne") + "/" + b64(id)},
    {"<bezeichnung>", "Jörg O&#39;Neil &amp; Söhne"},
    {"&lt;Stra&#223;e&gt;|%3CStra%C3%9Fe%3E", "Hauptstr. 1|Hauptstr. 1"},
    {"c=<companies_id>", "c=&lt;companies_id&gt;"},
    {"<p>&lt;Vornamen&gt; <Namen></p>", "<p>&lt;Vornamen&gt; <Namen></p>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(person->RenderTemplateHTML(c.text), c.rendered);
    EXPECT_EQ(TemplatePlaceholders::RenderHTMLStepByStep(*person, c.text), c.rendered);
  }

  EXPECT_EQ(TemplatePlaceholders::Unfilled("<p>Hallo Jörg</p><a href=\"x\">&amp;</a>"), QStringList());
  EXPECT_EQ(TemplatePlaceholders::Unfilled("&lt;Stra&szlig;e&gt; <plz> x?c=%3Ccompanies_id%3E <Straße>"),
            (QStringList{"<Straße>", "<plz>", "<companies_id>"}));
  const auto typed = cModel::CreateNew<cTestPerson>();
  typed->mVorname = "Paula";
  EXPECT_EQ(TemplatePlaceholders::Unfilled(typed->RenderTemplateHTML("&lt;Vorname&gt; wohnt in &lt;Ort&gt;")),
            QStringList{"<Ort>"});
}

// The template made ready once renders every recipient as the step-by-step replacement does,
// also where values hold markup, pieces of placeholders or whole ones (which the steps after
// theirs replace), and where the template puts placeholders next to pieces of others.
TEST_F(TemplateRendering, OnePassGivesWhatTheStepsGive)
{
  const QStringList values = {"",
                              "Jörg",
                              "<",
                              "&",
                              "&lt;",
                              "<Vorname>",
                              "&lt;Nachname&gt;",
                              "&LT;vorname&GT;",
                              "&lt;Vor",
                              "name&gt;",
                              "name>",
                              "<Name",
                              "&amp;lt;Name&amp;gt;",
                              "<br>",
                              "Stra&szlig;e",
                              "&lt;Stra&szlig;e&gt;",
                              "<Straße>",
                              "&lt;Ort&gt;",
                              "x < y & z > w",
                              "\"'",
                              "\r\n<Ort>\r\n",
                              "&lt;modelidb64&gt;",
                              "<E-Mailadresse>",
                              "<Telefonnummer>",
                              QString::fromUtf8("\u017F \u212A <Vorname\u212A>"),
                              "ä&ö<ü> 😀"};
  QString every;
  for (const char* p : {"&lt;Briefanrede&gt;",
                        "<Briefanrede>",
                        "&lt;bezeichnungb64&gt;",
                        "&lt;bezeichnung&gt;",
                        "&lt;modelidb64&gt;",
                        "&lt;Adressanrede&gt;",
                        "<Adressanrede>",
                        "&lt;Name&gt;",
                        "<Name>",
                        "&lt;Nachname&gt;",
                        "<Nachname>",
                        "&lt;Vorname&gt;",
                        "<Vorname>",
                        "&lt;Telefon&gt;",
                        "<Telefon>",
                        "&lt;Fax&gt;",
                        "<Fax>",
                        "&lt;Anschrift&gt;",
                        "<Anschrift>",
                        "<E-Mailadresse>",
                        "&lt;E-Mailadresse&gt;",
                        "&lt;E-MailadresseB64&gt;",
                        "<Firma>",
                        "&lt;Firma&gt;",
                        "<Straße>",
                        "&lt;Stra&szlig;e&gt;",
                        "&lt;Straße&gt;",
                        "<PLZ>",
                        "&lt;PLZ&gt;",
                        "<Ort>",
                        "&lt;Ort&gt;",
                        "<Land>",
                        "&lt;Land&gt;",
                        "<Telefonnummer>",
                        "<Faxnummer>"})
    every += QString("|") + p + p;
  const QStringList templates = {
    every,
    "",
    "<p>Keine Platzhalter &amp; nichts &lt; zu tun</p>",
    "&lt;vorname&gt; &LT;VORNAME&GT; <vorname> <VORNAME> <Vorname> <Vorname>",
    "&lt;Vor&lt;Firma&gt;name&gt; und <Vor<Firma>name>",
    "&lt;&lt;Vorname&gt;&gt; <<Vorname>> &&lt;Name&gt;",
    "&lt;Vorname&gt;&lt;Nachname&gt;<Ort><PLZ>&lt;Land&gt;",
    "&lt;Stra&szlig;e <Ort &lt;PLZ&gt;",
    "<Telefonnummer><Faxnummer><Anschrift><Briefanrede><Telefonnummer>",
    "&lt;Brief&lt;Briefanrede&gt;anrede&gt;",
    QString::fromUtf8("<Vorname\u212A> &lt;Stra\u017Fe&gt;"),
  };
  for (const bool houseAddress : {false, true}) {
    for (qsizetype shift = 0; shift < values.size(); ++shift) {
      // Every field gets another value of the table, so that values meet each other.
      const auto value = [&](int field) { return values[(shift + field) % values.size()]; };
      const auto person = cModel::CreateNew<cTestPerson>();
      person->mVorname = value(0);
      person->mNachname = value(1);
      person->SetBriefanrede(value(2));
      person->ChangeProperty("mAnredeAdresse", value(3));
      person->privatePhone = value(4);
      person->setFax(value(5));
      person->setCompanyBezeichnung(value(6));
      person->setEMailAddress(value(7).isEmpty() ? QString() : "a@b.example");
      if (houseAddress) {
        person->setStreet(value(8));
        person->setPLZ(value(9));
        person->setCity(value(10));
        person->setCountry(value(11) + "x");
      }
      for (const QString& text : templates) {
        SCOPED_TRACE(QString("house %1, shift %2, template %3").arg(houseAddress).arg(shift).arg(text).toStdString());
        const QString html = TemplatePlaceholders::RenderHTMLStepByStep(*person, text);
        EXPECT_EQ(TemplatePlaceholders::Template(text, TemplatePlaceholders::Template::Kind::HTML).Render(*person),
                  html);
        EXPECT_EQ(person->RenderTemplateHTML(text), html);
        const QString plain = TemplatePlaceholders::RenderPlainTextStepByStep(*person, text);
        EXPECT_EQ(TemplatePlaceholders::Template(text, TemplatePlaceholders::Template::Kind::PlainText).Render(*person),
                  plain);
        EXPECT_EQ(person->RenderTemplatePlainText(text), plain);
      }
    }
  }
}

// A loaded set keeps its rows and makes a member's record when it is asked for: every member is
// the record its row makes directly (every property, the texts of every placeholder), for values
// that look like placeholders, NULLs, empty texts and a note too long for the short row form. A
// record lives while somebody holds it, and another set takes the rows over in a union.
TEST_F(TemplateRendering, MembersMadeFromKeptRowsAreTheRecordsOfTheRows)
{
  const Recipients& r = recipients();
  const qint64 odd = insertId(
    "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, notiz, "
    "hausadressen_id, adressenprefmodes_id) values ('&lt;Vorname&gt;', '<Nachname>', '', "
    "'Liebe <Vorname> &amp; <Nachname>', NULL, NULL, repeat('Notiz äöü <Fax> ', 6000), 1, 2)");
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(r.person, false)));
  ids.AddModelId(cModelID("jobs", cID(r.job, false)));
  ids.AddModelId(cModelID("companyunits", cID(r.unit, false)));
  ids.AddModelId(cModelID("personen", cID(odd, false)));
  const auto set = cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
  ASSERT_EQ(set->Count(), 4);

  cContactPartnerRecordSet rows(ids);
  std::map<QString, std::shared_ptr<cContactPartner>> direct;
  for (; rows.IsOnValidPostion(); rows.moveNext()) {
    auto record = std::dynamic_pointer_cast<cContactPartner>(cModel::NewInstance(&rows));
    ASSERT_NE(record, nullptr);
    direct[record->ModelId(false).stringValue()] = record;
  }
  QString every;
  for (const QString& placeholder : TemplatePlaceholders::SupportedFieldNames())
    every += placeholder + " &lt;" + placeholder.mid(1, placeholder.size() - 2) + "&gt; ";
  every += "&lt;modelidb64&gt; &lt;E-MailadresseB64&gt; <Name> <Anschrift> <Telefonnummer> <Faxnummer>";

  auto members = set->getAsArray();
  ASSERT_EQ(members.size(), 4u);
  for (const auto& member : members) {
    const QString key = member->ModelId(false).stringValue();
    SCOPED_TRACE(key.toStdString());
    ASSERT_EQ(direct.count(key), 1u);
    const std::shared_ptr<cContactPartner>& expected = direct[key];
    const cContactPartner &made = *member, &read = *expected;
    EXPECT_EQ(typeid(made), typeid(read));
    EXPECT_EQ(member->RenderTemplateHTML(every), expected->RenderTemplateHTML(every));
    EXPECT_EQ(member->RenderTemplatePlainText(every), expected->RenderTemplatePlainText(every));
    for (const cModelProperty& property : member->Properties().All()) {
      SCOPED_TRACE(property.Name().toStdString());
      const QVariant value = member->Value(property.Name());
      EXPECT_EQ(value, expected->Value(property.Name()));
      EXPECT_EQ(value.isNull(), expected->Value(property.Name()).isNull());
    }
    EXPECT_EQ(member->Bezeichnung(false), expected->Bezeichnung(false));
    EXPECT_EQ(member->Notiz(), expected->Notiz());
    EXPECT_EQ(member->IsActive(), expected->IsActive());
    EXPECT_EQ(member->EMailAddress()->stringValue(false), expected->EMailAddress()->stringValue(false));
    const auto block = member->getAnschriftPreferred(), expectedBlock = expected->getAnschriftPreferred();
    EXPECT_EQ(block ? block->stringValue() : QString(), expectedBlock ? expectedBlock->stringValue() : QString());
  }
  EXPECT_EQ(direct[cModelID("personen", cID(odd, false)).stringValue()]->Notiz().size(), 16 * 6000);

  // Held, a member is the same object wherever it is asked for; let go, it is made anew.
  const cModelID first = members.front()->ModelId(false);
  EXPECT_EQ(set->getContactPartnerForIndex(0), members.front());
  EXPECT_EQ(set->getModelForModelId(first), members.front());
  const std::weak_ptr<cContactPartner> gone = members.front();
  members.clear();
  EXPECT_TRUE(gone.expired());
  const auto again = set->getContactPartnerForIndex(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ModelId(false), first);
  EXPECT_EQ(again->RenderTemplateHTML(every), direct[first.stringValue()]->RenderTemplateHTML(every));
  EXPECT_TRUE(set->IsModelInMe(*again));
  EXPECT_EQ(set->getIdList("personen")->Count(), 2);

  // A union holds the other set's objects: made for it, they stay alive.
  cContactPartnerSelection united;
  united.Union(*set);
  ASSERT_EQ(united.Count(), 4);
  EXPECT_EQ(united.getContactPartnerForIndex(0), again);
  EXPECT_EQ(united.getContactPartnerForIndex(3), set->getContactPartnerForIndex(3));
}

// Base64 in links: the padded standard form on one line, percent-encoded, so that "+", "/" and "="
// neither end a path segment nor turn into a blank or a new parameter of a query.
TEST(TemplateLinks, Base64OnOneLineSafeInAnAddress)
{
  EXPECT_EQ(TemplatePlaceholders::LinkBase64("personen:12"), "cGVyc29uZW46MTI%3D");
  EXPECT_EQ(TemplatePlaceholders::LinkBase64("jobs:7"), "am9iczo3");
  EXPECT_EQ(TemplatePlaceholders::LinkBase64(""), "");
  // "ÿ>?" gives "w78+Pw==", "ÿ?" gives "w78/": the three characters that change a link.
  EXPECT_EQ(TemplatePlaceholders::LinkBase64("ÿ>?"), "w78%2BPw%3D%3D");
  EXPECT_EQ(TemplatePlaceholders::LinkBase64("ÿ?"), "w78%2F");
  const QString longName = QString("Ä").repeated(100) + "@sehr-lange-domain.example";
  const QString encoded = TemplatePlaceholders::LinkBase64(longName);
  EXPECT_GT(encoded.size(), 76);
  EXPECT_FALSE(encoded.contains('\n') || encoded.contains('\r'));
  EXPECT_EQ(fromLink(encoded), longName);

  // A query reader gets the address back from the unsubscribe parameter as it gets the others.
  const QString address = "m+ü/x@beispiel.example";
  const QUrl link("https://u.example/abbestellen?rvcustomer=x&e=" + TemplatePlaceholders::LinkBase64(address) +
                  "&c_id=3");
  const QUrlQuery query(link);
  EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(query.queryItemValue("e", QUrl::FullyDecoded).toLatin1())),
            address);
  EXPECT_EQ(query.queryItemValue("c_id"), "3");
}

// What a send asks about: in the subject every placeholder-like text (it is sent as typed), in the
// body only those the rendering does not know, in each form the editor may store them in. Markup,
// "<3", addresses in angle brackets and closing tags look like none.
TEST(TemplatePlaceholderLookalikes, SubjectAndBody)
{
  const struct
  {
    QString text;
    QStringList inSubject;
    QStringList unknownInBody;
  } cases[] = {
    {"Für <Vorname> <Nachname>: Einladung nach Köln", {"<Vorname>", "<Nachname>"}, {}},
    {"<Vornam> und <vornam>", {"<Vornam>"}, {"<Vornam>"}},
    {"&lt;Vornam&gt; &#60;Nachnam&#62; <a href=\"https://example.org/?n=%3CFirm%3E\">x</a>",
     {},
     {"<Vornam>", "<Nachnam>", "<Firm>"}},
    {"&lt;Stra&szlig;e&gt; &lt;Stra&szlig;ee&gt; &lt;Straße&gt;", {}, {"<Straßee>"}},
    // The plain text's own placeholder is not filled in the HTML.
    {"&lt;Telefonnummer&gt; &lt;Telefon&gt;", {}, {"<Telefonnummer>"}},
    {"&lt;companies_id&gt; &lt;bezeichnungb64&gt; <Briefanrede>", {"<Briefanrede>"}, {}},
    {"<P>Text<BR><o:p></o:p><xml></xml> &lt;b&gt; <3 &lt;3 <anna@example.org> &lt;https://example.org&gt; "
     "</Vornam> <Vor name> <>",
     {},
     {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(TemplatePlaceholders::LookingLike(c.text), c.inSubject);
    EXPECT_EQ(TemplatePlaceholders::Unknown(c.text), c.unknownInBody);
  }
}
