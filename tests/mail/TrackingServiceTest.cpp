// The tracking service of this build (relavo-tracking, started against the test database) with the
// program's own addresses and client: opens and clicks counted only for codes that verify, the
// unsubscribe page, the proxy's fixed questions, and what the service's login can reach.
#include "HttpsTestServer.h"
#include "MailTestSupport.h"
#include "SqlAttempt.h"
#include "TlsRelay.h"
#include "TrackingTestService.h"

#include "foundation/InstallationSettings.h"
#include "foundation/TrackingCodes.h"
#include "foundation/WebServiceSettings.h"
#include "mail/PersonalMessage.h"
#include "mail/TrackingCode.h"
#include "mail/UnsubscriberCheck.h"
#include "mail/cWebtrackerConnection.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

using namespace MailTestSupport;

namespace {

const QString kCustomer = QStringLiteral("Eigene Organisation");

class TrackingService : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    service.configureProgram();
    // The customer the program names is the installation's own, as the application has it.
    cEmailTemplate::setCustomerNameSource([] { return kCustomer; });
    exec(
      "delete from tracking.events; delete from tracking.unsubscriptions; delete from unsubscriber;"
      "update rv_customers set lastcheckedforunsubscribers = '2000-01-01 00:00:00'");
  }
  void TearDown() override
  {
    TrackingTestService::clearSettings();
    MailTest::TearDown();
  }

  // What the service recorded, oldest first: kind/mailing/name/recipient/target.
  static QString events()
  {
    return plainValue(
      "select coalesce(string_agg(concat_ws('/', kind, mailing, recipient_name, recipient, target), "
      "' | ' order by id), '') from tracking.events");
  }
  // A redirect to target as a message of the customer's mailing would carry it (personal: the
  // personal parts after the code), signed when asked for.
  QString redirectAddress(const QString& customer, qint64 mailing, const QString& target,
                          const QString& personal = QString(), bool sign = true) const
  {
    TrackingCodes::Code made;
    made.customer = customer;
    made.mailing = mailing;
    made.target = target;
    const QString code = TrackingCodes::CodeText(TrackingCodes::Kind::Click, made) + personal;
    const QString signature = TrackingCodes::Signature(TrackingTestService::signingKey(), TrackingCodes::Kind::Click,
                                                       TrackingCodes::PartsOf(code));
    return service.address() + QString::fromLatin1(TrackingCodes::kRedirectPath) + "?code=" + code +
           (sign ? "&sig=" + signature : QString());
  }
  // A mailing's messages as the send thread makes them (the installation's customer, no client
  // company), and a recipient of it.
  static PersonalMessage::Mailing mailingOf(qint64 mailing)
  {
    PersonalMessage::Mailing made;
    made.customerId = QStringLiteral("NULL");
    made.tracking = TrackingCode::Links::ForMailing(mailing, false, false);
    return made;
  }
  static PersonalMessage::Recipient zoeAerger()
  {
    PersonalMessage::Recipient zoe;
    zoe.modelId = QStringLiteral("personen:5002");
    zoe.displayName = QStringLiteral("Zoë Ärger");
    zoe.address = QStringLiteral("zoe@example.org");
    zoe.addressValid = true;
    return zoe;
  }
  // The address an attribute of the HTML carries.
  static QString addressIn(const QString& html, const QString& attribute = QStringLiteral("href"))
  {
    const QRegularExpressionMatch m = QRegularExpression(attribute + QStringLiteral("=\"([^\"]*)\"")).match(html);
    QString address = m.captured(1);
    return address.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  }

  TrackingTestService& service = TrackingTestService::instance();
};

TEST_F(TrackingService, ThePixelCountsAnOpenOnlyForACodeThatVerifies)
{
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(42, true, true);
  const QString pixel = links.OpenPixelAddress(QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"));
  const HttpsResponse opened = service.get(pixel);
  EXPECT_EQ(opened.status, 200);
  EXPECT_EQ(opened.header("Content-Type"), "image/gif");
  EXPECT_EQ(opened.header("Cache-Control"), "no-store");
  EXPECT_EQ(events(), "open/42/Zoë Ärger/personen:5002");

  const QString code = pixel.section(QStringLiteral("?code="), 1).section(u'&', 0, 0);
  const QString signature = pixel.section(QStringLiteral("&sig="), 1);
  const QString base = service.address() + QString::fromLatin1(TrackingCodes::kPixelPath) + QStringLiteral("?code=");
  const QString onePart = code.section(u'/', 0, 0);
  struct Case
  {
    const char* name;
    QString address;
  };
  const Case cases[] = {
    {"another mailing",
     base + QString(code).replace(QStringLiteral("/42/"), QStringLiteral("/43/")) + "&sig=" + signature},
    {"another recipient", base + code.section(u'/', 0, 1) + u'/' + TrackingCodes::Part(QStringLiteral("Jemand")) +
                            u'/' + code.section(u'/', 3, 3) + "&sig=" + signature},
    {"no signature", base + code},
    {"a changed signature",
     base + code + "&sig=" + QString(signature).replace(0, 1, signature[0] == u'A' ? u'B' : u'A')},
    {"a redirect's signature", base + code + "&sig=" +
                                 TrackingCodes::Signature(TrackingTestService::signingKey(), TrackingCodes::Kind::Click,
                                                          TrackingCodes::PartsOf(code))},
    {"a signed code of one part",
     base + onePart + "&sig=" +
       TrackingCodes::Signature(TrackingTestService::signingKey(), TrackingCodes::Kind::Open,
                                TrackingCodes::PartsOf(onePart))},
    {"a code that is no code", base + "%%%/x/%ZZ&sig=%%"},
    {"no code at all", service.address() + QString::fromLatin1(TrackingCodes::kPixelPath)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpsResponse refused = service.get(c.address);
    EXPECT_EQ(refused.status, 400);
    // A short text, nothing of the service's inside.
    EXPECT_EQ(QString::fromUtf8(refused.body), "Ungültiger Code.");
  }
  EXPECT_EQ(events(), "open/42/Zoë Ärger/personen:5002");

  const TrackingCode::Links anonymous = TrackingCode::Links::ForMailing(42, true, false);
  EXPECT_EQ(
    service.get(anonymous.OpenPixelAddress(QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"))).status, 200);
  EXPECT_EQ(events(), "open/42/Zoë Ärger/personen:5002 | open/42");
}

TEST_F(TrackingService, ASignedRedirectCountsTheClickAndLeadsToItsTargetOnly)
{
  const QString target = QStringLiteral("https://www.example.org/seite?a=1&b=2");
  // The body as the link dialog stores it and the rendering fills it for the recipient.
  const auto rendered = [](const QString& stored) {
    QString html = QStringLiteral("<p>Siehe <a href=\"") + stored.toHtmlEscaped() + QStringLiteral("\">hier</a></p>");
    return html.replace(QStringLiteral("&lt;bezeichnungb64&gt;"), TrackingCodes::Part(QStringLiteral("Zoë Ärger")))
      .replace(QStringLiteral("&lt;modelidb64&gt;"), TrackingCodes::Part(QStringLiteral("personen:5002")));
  };
  const QString stored = TrackingCode::LinkRedirect(42, target) + TrackingCode::kPersonalSuffix;
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(42, false, false);
  const TrackingCode::Addressee zoe{QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"),
                                    QStringLiteral("zoe@example.org")};
  const QString signedLink = addressIn(links.Sign(rendered(stored), zoe));
  const HttpsResponse click = service.get(signedLink);
  EXPECT_EQ(click.status, 302);
  EXPECT_EQ(click.header("Location"), target);
  EXPECT_EQ(events(), "click/42/Zoë Ärger/personen:5002/" + target);

  // Signing again replaces the signature instead of adding one.
  EXPECT_EQ(addressIn(links.Sign(links.Sign(rendered(stored), zoe), zoe)), signedLink);

  const QString javascript =
    addressIn(links.Sign(rendered(TrackingCode::LinkRedirect(42, "javascript:alert(1)")), zoe));
  const QString otherTarget =
    QString(signedLink)
      .replace(TrackingCodes::Part(target), TrackingCodes::Part(QStringLiteral("https://böse.example")));
  for (const QString& refused : {addressIn(rendered(stored)), javascript, otherTarget}) {
    SCOPED_TRACE(refused.toStdString());
    EXPECT_EQ(service.get(refused).status, 400);
  }
  EXPECT_EQ(events(), "click/42/Zoë Ärger/personen:5002/" + target);
}

TEST_F(TrackingService, TheUnsubscribePageAsksFirstActsOnlyOnAVerifiedLinkAndTheFetchTakesItIn)
{
  const QString page = service.address() + QString::fromLatin1("/unsubscribe");
  exec("update rv_customers set unsubscribeurl = '" + page + "' where id = 1");
  // The default body's link, filled for the recipient and the mailing's client company (none).
  const QString html =
    PersonalMessage::FillInCustomer(cEmailTemplate::UnsubscribeLink(page, kCustomer)
                                      .replace(QStringLiteral("&lt;E-MailadresseB64&gt;"),
                                               TrackingCodes::Part(QStringLiteral("zoe.aerger@example.org"))),
                                    QStringLiteral("NULL"), QString());
  const QString link = addressIn(TrackingCode::Links::ForMailing(42, false, false)
                                   .Sign(html, {QString(), QString(), QStringLiteral("Zoe.Aerger@example.org")}));
  ASSERT_TRUE(link.contains("&sig=")) << link.toStdString();
  const auto recorded = [] { return plainValue("select count(*) from tracking.unsubscriptions"); };

  // A link checker that opens the link unsubscribes nobody; the page asks.
  const HttpsResponse asked = service.get(link);
  EXPECT_EQ(asked.status, 200);
  const QString form = QString::fromUtf8(asked.body);
  EXPECT_TRUE(form.contains("zoe.aerger@example.org") && form.contains(kCustomer)) << form.toStdString();
  EXPECT_EQ(recorded(), "0");
  QList<QPair<QString, QString>> fields;
  for (auto it = QRegularExpression(QStringLiteral("name=\"([^\"]+)\" value=\"([^\"]*)\"")).globalMatch(form);
       it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    fields.append({m.captured(1), m.captured(2)});
  }
  ASSERT_EQ(fields.size(), 4);

  QList<QPair<QString, QString>> someoneElse = fields;
  someoneElse[1].second = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("chefin@example.org")));
  EXPECT_EQ(service.post(page, HttpsClient::formEncode(someoneElse)).status, 400);
  EXPECT_EQ(service.get(addressIn(html)).status, 400) << "unsigned";
  EXPECT_EQ(recorded(), "0");

  const HttpsResponse done = service.post(page, HttpsClient::formEncode(fields));
  EXPECT_EQ(done.status, 200);
  EXPECT_TRUE(QString::fromUtf8(done.body).contains("<h1>Abgemeldet</h1>"));
  EXPECT_EQ(recorded(), "1");

  // The next check before a send fetches it and finds the address, in any letter case.
  cWebtrackerConnection().getNewUnsubscribers();
  EXPECT_TRUE(mUI->messages().empty());
  EXPECT_EQ(
    UnsubscriberCheck::Among({QStringLiteral("ZOE.Aerger@example.org"), QStringLiteral("x@example.org")}, std::nullopt),
    QStringList{"zoe.aerger@example.org"});
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers = (select create_ts from tracking.unsubscriptions) "
                       "from rv_customers where id = 1"),
            "f")
    << "the last minute is asked again";
}

// Links as users paste them into the link dialog, tracked: the message carries each target as a
// URI, the service counts the click and leads to the encoded address. A code made before, with the
// target as it was typed, still leads there.
TEST_F(TrackingService, TrackedLinksToAddressesAsTypedCountAndLeadToTheEncodedAddress)
{
  const struct
  {
    const char* typed;
    const char* location;
  } cases[] = {
    {"https://www.example.org/Pressemappe 2027.pdf", "https://www.example.org/Pressemappe%202027.pdf"},
    {"https://www.example.org/seite.html ", "https://www.example.org/seite.html"},
    {"https://www.example.org/?rabatt=50%", "https://www.example.org/?rabatt=50%25"},
    {"https://www.example.org/{a}|\"b\"", "https://www.example.org/%7Ba%7D%7C%22b%22"},
    // Made a URI when the link is made and again when the message is signed: the same.
    {"https://www.example.org?&amp;lt;a/", "https://www.example.org?&amp;lt;a/"},
  };
  const PersonalMessage::Mailing mailing = mailingOf(42);
  PersonalMessage::Recipient zoe = zoeAerger();
  QStringList counted;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    zoe.html = QStringLiteral("<p><a href=\"") +
               TrackingCode::LinkRedirect(42, QString::fromUtf8(c.typed)).toHtmlEscaped() +
               QStringLiteral("\">Pressemappe</a></p>");
    const HttpsResponse click = service.get(addressIn(PersonalMessage::Parts(mailing, zoe).html));
    EXPECT_EQ(click.status, 302);
    EXPECT_EQ(click.header("Location"), c.location);
    counted << QStringLiteral("click/42/") + QString::fromUtf8(c.location);
  }
  EXPECT_EQ(events(), counted.join(" | "));

  const HttpsResponse old =
    service.get(redirectAddress(kCustomer, 42, QStringLiteral("https://www.example.org/Pressemappe 2027.pdf")));
  EXPECT_EQ(old.status, 302);
  EXPECT_EQ(old.header("Location"), "https://www.example.org/Pressemappe%202027.pdf");
}

// The rule that the redirect leads to web addresses only holds for a code that verifies: a signed
// code of any other target is refused and counts nothing.
TEST_F(TrackingService, ASignedRedirectToAnythingButAWebAddressIsRefused)
{
  for (const char* target : {"ftp://files.example.org/pressemappe.pdf", "file://host/etc/passwd", "file:///etc/passwd",
                             "javascript:alert(1)", "https:///ohne-host"}) {
    SCOPED_TRACE(target);
    const HttpsResponse refused = service.get(redirectAddress(kCustomer, 42, QString::fromLatin1(target)));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.header("Location"), "");
  }
  EXPECT_EQ(events(), "");
}

// A body may hold links of others (pasted from another customer's newsletter, written by hand):
// the message signs only its own mailing's links of its own customer, for its own recipient, and
// takes a signature off the others; the service refuses them and counts nothing for anybody else.
TEST_F(TrackingService, AMessageSignsOnlyItsOwnLinksAndTheServiceRefusesTheOthers)
{
  const QString page = service.address() + QStringLiteral("/unsubscribe");
  exec("update rv_customers set unsubscribeurl = '" + page + "' where id = 1");
  const QByteArray key = TrackingTestService::signingKey();
  const QString other = QStringLiteral("Andere Organisation");
  const auto unsubscribe = [&](const QString& customer, const QString& email, const QString& company,
                               bool signedAlready) {
    const QString customerPart = TrackingCodes::Part(customer), emailPart = TrackingCodes::Part(email);
    return page + "?rvcustomer=" + customerPart + "&e=" + emailPart + "&c_id=" + company +
           (signedAlready
              ? "&sig=" + TrackingCodes::Signature(key, TrackingCodes::Kind::Unsubscribe,
                                                   TrackingCodes::UnsubscribeParts(customerPart, emailPart, company))
              : QString());
  };
  const QString zoeParts =
    "/" + TrackingCodes::Part(QStringLiteral("Zoë Ärger")) + "/" + TrackingCodes::Part(QStringLiteral("personen:5002"));
  const QString maxParts = "/" + TrackingCodes::Part(QStringLiteral("Max Mustermann")) + "/" +
                           TrackingCodes::Part(QStringLiteral("personen:5003"));
  // Another person of Zoë's name: the record tells them apart.
  const QString namesakeParts =
    "/" + TrackingCodes::Part(QStringLiteral("Zoë Ärger")) + "/" + TrackingCodes::Part(QStringLiteral("personen:5099"));
  const struct
  {
    const char* what;
    QString address;
    bool own;
  } links[] = {
    {"own", redirectAddress(kCustomer, 42, "https://www.example.org/eigen", "", false), true},
    {"own, personalised", redirectAddress(kCustomer, 42, "https://www.example.org/persoenlich", zoeParts, false), true},
    {"own, made for an earlier mailing", redirectAddress(kCustomer, 41, "https://www.example.org/frueher", "", true),
     true},
    {"another customer's", redirectAddress(other, 42, "https://www.example.org/fremd", "", false), false},
    {"another customer's, signed", redirectAddress(other, 7, "https://www.example.org/signiert", "", true), false},
    {"for another recipient", redirectAddress(kCustomer, 42, "https://www.example.org/max", maxParts, true), false},
    {"for a namesake of the recipient",
     redirectAddress(kCustomer, 42, "https://www.example.org/namensvetterin", namesakeParts, true), false},
    {"own unsubscribe link", unsubscribe(kCustomer, "zoe@example.org", "NULL", false), true},
    {"another address's, signed", unsubscribe(kCustomer, "chefin@example.org", "NULL", true), false},
    {"another customer's unsubscribe link", unsubscribe(other, "zoe@example.org", "NULL", true), false},
    {"from another company's mailings", unsubscribe(kCustomer, "zoe@example.org", "7", true), false},
  };
  PersonalMessage::Recipient zoe = zoeAerger();
  for (const auto& link : links)
    zoe.html += "<p><a href=\"" + link.address.toHtmlEscaped() + "\">" + QString::fromLatin1(link.what) + "</a></p>";
  const PersonalMessage::Mailing mailing = mailingOf(42);
  const QString html = PersonalMessage::Parts(mailing, zoe).html;
  QStringList hrefs;
  for (auto it = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).globalMatch(html); it.hasNext();)
    hrefs << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  ASSERT_EQ(hrefs.size(), std::size(links)) << html.toStdString();
  for (std::size_t i = 0; i < std::size(links); ++i) {
    SCOPED_TRACE(links[i].what);
    EXPECT_EQ(hrefs[i].contains("&sig="), links[i].own) << hrefs[i].toStdString();
    const bool isRedirect = hrefs[i].contains(QString::fromLatin1(TrackingCodes::kRedirectPath));
    EXPECT_EQ(service.get(hrefs[i]).status, links[i].own ? (isRedirect ? 302 : 200) : 400);
  }
  EXPECT_EQ(events(),
            "click/42/https://www.example.org/eigen | "
            "click/42/Zoë Ärger/personen:5002/https://www.example.org/persoenlich | "
            "click/42/https://www.example.org/frueher");

  // The check before a send names the others.
  QStringList named;
  for (const TrackingCode::ForeignLink& foreign :
       mailing.tracking.Foreign(zoe.html, {zoe.displayName, zoe.modelId, zoe.address}))
    named << foreign.description;
  EXPECT_EQ(named,
            (QStringList{
              "der gezählte Link auf https://www.example.org/fremd eines anderen Kunden des Tracking-Dienstes",
              "der gezählte Link auf https://www.example.org/signiert eines anderen Kunden des Tracking-Dienstes",
              "der gezählte Link auf https://www.example.org/max, personalisiert für einen anderen Empfänger",
              "der gezählte Link auf https://www.example.org/namensvetterin, personalisiert für einen anderen "
              "Empfänger",
              "ein Abmeldelink für chefin@example.org",
              "ein Abmeldelink eines anderen Kunden des Tracking-Dienstes",
              "ein Abmeldelink für die Mailings einer anderen Firma",
            }));
}

// A test mail reads as the mail will: its pixel shows, its links lead on; the service counts
// nothing for it. The flag is signed with the code: neither dropped nor added.
TEST_F(TrackingService, ATestMailsPixelAndLinksWorkAndCountNothing)
{
  TrackingCode::Links links = TrackingCode::Links::ForMailing(42, true, true);
  links.test = true;
  const QString pixel = links.OpenPixelAddress(QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"));
  const HttpsResponse opened = service.get(pixel);
  EXPECT_EQ(opened.status, 200);
  EXPECT_EQ(opened.header("Content-Type"), "image/gif");
  const PersonalMessage::Recipient zoe = zoeAerger();
  const QString link = addressIn(links.Sign(
    "<a href=\"" + TrackingCode::LinkRedirect(42, QStringLiteral("https://www.example.org/")).toHtmlEscaped() +
      "\">x</a>",
    {zoe.displayName, zoe.modelId, zoe.address}));
  const HttpsResponse click = service.get(link);
  EXPECT_EQ(click.status, 302);
  EXPECT_EQ(click.header("Location"), "https://www.example.org/");
  EXPECT_EQ(events(), "");

  TrackingCode::Links real = links;
  real.test = false;
  const QString realPixel = real.OpenPixelAddress(QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"));
  for (const QString& forged : {QString(pixel).remove(QStringLiteral("&test=1")),
                                QString(pixel).replace(QStringLiteral("&test=1"), QStringLiteral("&test=0")),
                                QString(realPixel).replace(QStringLiteral("&sig="), QStringLiteral("&test=1&sig=")),
                                QString(link).remove(QStringLiteral("&test=1"))}) {
    SCOPED_TRACE(forged.toStdString());
    EXPECT_EQ(service.get(forged).status, 400);
  }
  EXPECT_EQ(events(), "");
  EXPECT_EQ(service.get(realPixel).status, 200);
  EXPECT_EQ(events(), "open/42/Zoë Ärger/personen:5002");
}

// RFC 8058: a mail program's one-click unsubscription posts "List-Unsubscribe=One-Click" to the
// link's address (form or multipart); it is recorded as the page's button is, for a link that
// verifies only.
TEST_F(TrackingService, AOneClickPostUnsubscribesForAVerifiedLinkOnly)
{
  const QString page = service.address() + QStringLiteral("/unsubscribe");
  exec("update rv_customers set unsubscribeurl = '" + page + "' where id = 1");
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(42, false, false);
  const auto linkFor = [&](const QString& address) {
    const QString html = PersonalMessage::FillInCustomer(
      cEmailTemplate::UnsubscribeLink(page, kCustomer)
        .replace(QStringLiteral("&lt;E-MailadresseB64&gt;"), TrackingCodes::Part(address)),
      QStringLiteral("NULL"), QString());
    return addressIn(links.Sign(html, {QString(), QString(), address}));
  };
  const auto recorded = [] {
    return plainValue("select coalesce(string_agg(email, ',' order by email), '') from tracking.unsubscriptions");
  };
  const QString zoe = linkFor(QStringLiteral("zoe@example.org"));
  const QString max = linkFor(QStringLiteral("max@example.org"));
  ASSERT_TRUE(zoe.contains("&sig=") && max.contains("&sig="));

  const QString forged = QString(zoe).replace(TrackingCodes::Part(QStringLiteral("zoe@example.org")),
                                              TrackingCodes::Part(QStringLiteral("chefin@example.org")));
  const QString unsignedLink = zoe.section(QStringLiteral("&sig="), 0, 0);
  for (const QString& refused : {forged, unsignedLink}) {
    SCOPED_TRACE(refused.toStdString());
    EXPECT_EQ(service.post(refused, "List-Unsubscribe=One-Click").status, 400);
  }
  // Without the one-click field a post is the page's form, whose fields are missing here.
  EXPECT_EQ(service.post(zoe, "a=b").status, 400);
  EXPECT_EQ(recorded(), "");

  const HttpsResponse done = service.post(zoe, "List-Unsubscribe=One-Click");
  EXPECT_EQ(done.status, 200);
  EXPECT_EQ(QString::fromUtf8(done.body), "Abgemeldet.");
  const HttpsResponse multipart = service.post(
    max, "--grenze\r\nContent-Disposition: form-data; name=\"List-Unsubscribe\"\r\n\r\nOne-Click\r\n--grenze--\r\n",
    "multipart/form-data; boundary=grenze");
  EXPECT_EQ(multipart.status, 200);
  EXPECT_EQ(recorded(), "max@example.org,zoe@example.org");
}

// Every field of a question arrives whole: the account and the customer carry "&", "+", "=", "%"
// and umlauts, and the proxy answers for that customer only.
TEST_F(TrackingService, TheProxyAnswersItsQuestionsForItsAccountAndEveryFieldArrivesWhole)
{
  const QString customer = QStringLiteral("O'Neil & Söhne + Co=1%");
  cEmailTemplate::setCustomerNameSource([&] { return customer; });
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(7, true, true);
  ASSERT_EQ(service.get(links.OpenPixelAddress(QStringLiteral("Zoë Ärger"), QStringLiteral("personen:5002"))).status,
            200);
  TrackingCode::Links anonymous = links;
  anonymous.personal = false;
  ASSERT_EQ(service.get(anonymous.OpenPixelAddress(QString(), QString())).status, 200);
  TrackingCode::Links other = links;
  other.customer = QStringLiteral("O'Neil");
  ASSERT_EQ(service.get(other.OpenPixelAddress(QString(), QString())).status, 200);

  cWebtrackerConnection connection(customer);
  const std::shared_ptr<cJSONRecordSet> all = connection.getTrackdata();
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(all->rowCount, 1);
  EXPECT_EQ(all->Field("customercampaign_id")->IntegerValue(), 7);
  EXPECT_EQ(all->Field("trackdata")->Stringvalue(), "2 Öffnungen, 0 Klicks");
  EXPECT_EQ(connection.getTrackData(cID(7, false)), "2 Öffnungen, 0 Klicks");
  EXPECT_EQ(connection.getTrackData(cID(8, false)), "");
  const std::shared_ptr<cJSONRecordSet> details = connection.getTrackDetailData(cID(7, false));
  ASSERT_NE(details, nullptr);
  const QList<cWebtrackerConnection::Event> shown = cWebtrackerConnection::EventsOf(*details);
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].action, "Zoë Ärger: Öffnung");
  EXPECT_EQ(shown[1].action, "Öffnung");
  EXPECT_TRUE(shown[1].when && shown[1].when->isValid());
  EXPECT_TRUE(mUI->messages().empty());

  // No statement ever runs: a form that brings one gets the answer to a question it did not ask.
  const QString proxy = service.address() + QString::fromLatin1(TrackingCodes::kProxyPath);
  const HttpsResponse statement =
    service.post(proxy, HttpsClient::formEncode({{"username", TrackingTestService::proxyUser()},
                                                 {"password", TrackingTestService::proxyPassword()},
                                                 {"sql", "select * from f_getemailtrackdataB64(E'x')"},
                                                 {"customer", customer}}));
  EXPECT_EQ(statement.status, 400);
  EXPECT_EQ(QString::fromUtf8(statement.body), "Unbekannte Frage.");

  InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyPassword, QStringLiteral("p&w=1+%"));
  EXPECT_EQ(cWebtrackerConnection(customer).getTrackdata(), nullptr);
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message, "Datenbankservice meldet:Zugang verweigert.");
}

// What the service's login may do, as psql would try it.
TEST_F(TrackingService, TheServicesLoginReachesNothingButItsFunctions)
{
  const PgConnPtr login = TestDatabase::instance().connectAs(service.loginRole(), service.loginPassword());
  struct Case
  {
    const char* name;
    QString sql;
    QString expected;  // SQLSTATE of a refusal, else rows
  };
  const Case cases[] = {
    {"read persons", "select count(*) from personen", "42501"},
    {"read the unsubscribers", "select count(*) from unsubscriber", "42501"},
    {"read what it recorded directly", "select count(*) from tracking.events", "42501"},
    {"write a record directly", "insert into tracking.unsubscriptions (customer, email) values ('x', 'y')", "42501"},
    {"take unsubscriptions in for the program", "select f_unsubscribers_take_in('{}'::citext[], '{}'::integer[])",
     "42501"},
    {"change the fetch time", "update rv_customers set lastcheckedforunsubscribers = localtimestamp", "42501"},
    {"store a large object", "select lo_from_bytea(0, 'QUJD')", "42501"},
    {"make a large object to write into", "select lo_creat(-1)", "42501"},
    {"record an open", "select tracking.f_record_open('x', 1, NULL, NULL)", "1"},
    {"answer a question about it", "select * from tracking.f_trackdata('x')", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(comparableOutcome(trySql(login.get(), c.sql), c.expected), c.expected);
  }
}

TEST_F(TrackingService, WithoutItsDatabaseTheServiceSaysSoAndTheFetchChangesNothing)
{
  const TestDatabase& db = TestDatabase::instance();
  const QString role = service.loginRole();
  db.execAsSetupRole("ALTER ROLE \"" + role + "\" NOLOGIN");
  db.execAsSetupRole("select pg_terminate_backend(pid) from pg_stat_activity where usename = '" + role + "'");
  const auto restore = qScopeGuard([&] { db.execAsSetupRole("ALTER ROLE \"" + role + "\" LOGIN"); });
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(42, true, false);
  const HttpsResponse pixel = service.get(links.OpenPixelAddress(QString(), QString()));
  EXPECT_EQ(pixel.status, 503);
  EXPECT_EQ(QString::fromUtf8(pixel.body), "Im Moment nicht erreichbar.");

  cWebtrackerConnection().getNewUnsubscribers();
  QStringList shown;
  for (const auto& message : mUI->messages())
    shown << message.message;
  EXPECT_EQ(shown, (QStringList{"Datenbankservice meldet:Die Datenbank des Tracking-Dienstes antwortet nicht.",
                                "Es gab ein Problem bei der Überprüfung der Unsubscriber. Bitte versuchen Sie es "
                                "später erneut"}));
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from rv_customers where id = 1"), "2000-01-01 00:00:00");

  // Back again, the next request connects anew.
  db.execAsSetupRole("ALTER ROLE \"" + role + "\" LOGIN");
  EXPECT_EQ(service.get(links.OpenPixelAddress(QString(), QString())).status, 200);
}

// The service reaches its database as the program does: without a root certificate over the
// network with SSL and SCRAM's channel binding, so a relay in between that ends SSL with a
// certificate of its own is refused, and so is the tests' server without SSL, unless its settings
// allow the server without SSL (which lets the relay through as well). A named root certificate
// is required of the server whatever that setting says; a Unix socket needs none of it. Refused,
// it answers as without its database.
TEST_F(TrackingService, WithoutARootCertificateNobodyInBetweenReadsItsSession)
{
  const TestDatabase& db = TestDatabase::instance();
  const TlsRelay relay(db.host(), db.port());
  const QString socket = qEnvironmentVariable("RELAVO_TEST_PGSOCKET");
  ASSERT_FALSE(socket.isEmpty()) << "RELAVO_TEST_PGSOCKET is not set: run the tests through scripts/test";
  const auto restore = qScopeGuard([&] { service.restart(); });
  const struct
  {
    const char* name;
    QString host;
    int port;
    const char* allowWithoutSsl;
    const char* rootCertificate;
    int status;
  } cases[] = {
    {"a relay", "127.0.0.1", relay.port(), "no", "", 503},
    {"the server without SSL", db.host(), db.port(), "no", "", 503},
    {"a relay, where the server may be without SSL", "127.0.0.1", relay.port(), "yes", "", 200},
    {"the server without SSL, where it may be", db.host(), db.port(), "yes", "", 200},
    {"a root certificate named, where the server may be without SSL", db.host(), db.port(), "yes",
     "/etc/ssl/certs/ca-certificates.crt", 503},
    {"the server's socket", socket, db.port(), "no", "", 200},
  };
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(42, true, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.restart({"DatabaseHost = " + c.host, QStringLiteral("DatabasePort = %1").arg(c.port),
                     QStringLiteral("AllowDatabaseWithoutSsl = ") + QLatin1String(c.allowWithoutSsl),
                     QStringLiteral("DatabaseRootCertificate = ") + QLatin1String(c.rootCertificate)});
    const HttpsResponse pixel = service.get(links.OpenPixelAddress(QString(), QString()));
    EXPECT_EQ(pixel.status, c.status);
    if (c.status == 503) {
      EXPECT_EQ(pixel.body.toStdString(), "Im Moment nicht erreichbar.");
    }
  }
}

// What the program may not do, its login cannot do with psql either.
TEST_F(TrackingService, ALoginWritesOnlyItsOwnInstallationsRowsAndNotTheFetchTime)
{
  const qint64 other =
    plainValue("insert into rv_customers (name) values ('Andere Installation') returning id").toLongLong();
  exec("insert into unsubscriber (email, rv_customers_id) values ('fremd@example.org', " + number(other) + ")");
  const PgConnPtr login = TestDatabase::instance().connectAs(anna().role, anna().password);
  const auto run = [&](const QString& sql) {
    PgResultPtr result(PQexec(login.get(), sql.toUtf8().constData()));
    return PQresultStatus(result.get()) == PGRES_COMMAND_OK || PQresultStatus(result.get()) == PGRES_TUPLES_OK
             ? QString::fromLatin1(PQcmdTuples(result.get()))
             : QStringLiteral("refused");
  };
  EXPECT_EQ(run("delete from unsubscriber where email = 'fremd@example.org'"), "0");
  EXPECT_EQ(run("update unsubscriber set email = 'x@example.org'"), "0");
  EXPECT_EQ(run("insert into unsubscriber (email, rv_customers_id) values ('y@example.org', " + number(other) + ")"),
            "refused");
  EXPECT_EQ(run("update rv_customers set lastcheckedforunsubscribers = now()"), "refused");
  EXPECT_EQ(run("insert into unsubscriber (email) values ('eigen@example.org')"), "1");
  EXPECT_EQ(run("delete from unsubscriber where email = 'eigen@example.org'"), "1");
  EXPECT_EQ(plainValue("select count(*) from unsubscriber where email = 'fremd@example.org'"), "1");
  exec("delete from unsubscriber");
  exec("delete from rv_customers where id = " + number(other));
}

// The client against a proxy that misbehaves (the local HTTPS test server playing it): a silent
// one, dates it cannot read, none at all.
class TrackingProxyClient : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    server.startTest();
    InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, server.httpsUrl(QString()));
    exec("delete from unsubscriber; update rv_customers set lastcheckedforunsubscribers = '2026-01-02 03:04:05'");
  }
  void TearDown() override
  {
    TrackingTestService::clearSettings();
    WebServiceSettings::reset();
    MailTest::TearDown();
  }
  void answer(const QString& body) { server.route(QString::fromLatin1(TrackingCodes::kProxyPath), {{"body", body}}); }

  HttpsTestServer& server = HttpsTestServer::instance();
};

// The main thread waits for a silent proxy in an event loop: timers keep running until the
// time-out of the settings, and then there is no record set and no message.
TEST_F(TrackingProxyClient, ASilentProxyEndsAtTheTimeOutWhileTheWindowsKeepPainting)
{
  WebServiceSettings::setJSONServiceTimeoutSeconds(1);
  server.route(QString::fromLatin1(TrackingCodes::kProxyPath),
               {{"body", "[{\"a\": 1}]"}, {"stall", 6}, {"stall_after", 2}});
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(50);
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(cWebtrackerConnection().getTrackdata(), nullptr);
  EXPECT_LT(clock.elapsed(), 4000);
  EXPECT_GE(ticks, 10);
  EXPECT_TRUE(mUI->messages().empty());
}

TEST_F(TrackingProxyClient, EventsShowWhoWhatAndWhen)
{
  const QString anna = QString::fromLatin1(QString("Anna Müller").toUtf8().toBase64());
  answer(QStringLiteral(R"([{"whob64": "%1", "what": "Öffnung", "when": "2026-03-05 14:07:09"},)"
                        R"( {"whob64": "", "what": "Klick", "when": "kein Datum"}])")
           .arg(anna));
  const std::shared_ptr<cJSONRecordSet> rows = cWebtrackerConnection().getTrackDetailData(cID(42, false));
  ASSERT_NE(rows, nullptr);
  const QList<cWebtrackerConnection::Event> events = cWebtrackerConnection::EventsOf(*rows);
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].action, "Anna Müller: Öffnung");
  ASSERT_TRUE(events[0].when);
  EXPECT_EQ(*events[0].when, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
  EXPECT_EQ(events[1].action, "Klick");
  EXPECT_FALSE(events[1].when && events[1].when->isValid());
}

TEST_F(TrackingProxyClient, AnUnreachableProxyIsSaidAndChangesNothing)
{
  InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, "https://127.0.0.1:1");
  cWebtrackerConnection().getNewUnsubscribers();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message,
            "Es gab ein Problem bei der Überprüfung der Unsubscriber. Bitte versuchen Sie es später erneut");
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from rv_customers where id = 1"), "2026-01-02 03:04:05");
}

}  // namespace
