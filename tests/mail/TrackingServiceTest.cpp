// The tracking service: its addresses, its database proxy (the local HTTPS test server playing it)
// and the unsubscriptions it hands over, read back with psql's eyes.
#include "HttpsTestServer.h"
#include "MailTestSupport.h"

#include "foundation/InstallationSettings.h"
#include "foundation/WebServiceSettings.h"
#include "mail/TrackingCode.h"
#include "mail/cWebtrackerConnection.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

using namespace MailTestSupport;

namespace {

const QString kProxyPath = QStringLiteral("/services/LocalPGAccess/query_get.php");

class TrackingService : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    server.startTest();
    InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, server.httpsUrl(QString()));
    InstallationSettings::setValue(InstallationSettings::Key::TrackingDatabaseUser, QStringLiteral("track"));
    InstallationSettings::setValue(InstallationSettings::Key::TrackingDatabasePassword, QStringLiteral("p&w=1+%"));
    InstallationSettings::setValue(InstallationSettings::Key::TrackingDatabaseName, QStringLiteral("tracking"));
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost,
                                   QStringLiteral("https://t.example.org/"));
    exec("delete from unsubscriber");
    exec("update system set lastcheckedforunsubscribers = '2026-01-02 03:04:05'");
  }
  void TearDown() override
  {
    for (const char* key :
         {InstallationSettings::Key::TrackingProxyHost, InstallationSettings::Key::TrackingDatabaseUser,
          InstallationSettings::Key::TrackingDatabasePassword, InstallationSettings::Key::TrackingDatabaseName,
          InstallationSettings::Key::TrackingWebHost})
      InstallationSettings::setValue(QString::fromLatin1(key), QString());
    WebServiceSettings::reset();
    MailTest::TearDown();
  }

  void answer(const QString& body, const QJsonArray& answers = {})
  {
    server.route(kProxyPath, {{"kind", "sqlproxy"}, {"body", body}, {"answers", answers}});
  }
  QJsonObject onlyRequestFields()
  {
    const QJsonArray requests = server.requests();
    EXPECT_EQ(requests.size(), 1);
    return requests.isEmpty() ? QJsonObject() : requests[0].toObject()["fields"].toObject();
  }

  HttpsTestServer& server = HttpsTestServer::instance();
};

TEST_F(TrackingService, PixelAndRedirectCarryTheirCodeInOnePieceEach)
{
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("ACME"); });
  EXPECT_EQ(TrackingCode::OpenPixelAddress(42), "https://t.example.org/services/wbt/te.php?code=QUNNRQ%3D%3D/42");
  EXPECT_EQ(TrackingCode::OpenPixelAddress(42, "Jörg Bäcker", "personen:5002"),
            "https://t.example.org/services/wbt/te.php?code=QUNNRQ%3D%3D/42/" +
              QUrl::toPercentEncoding(QString::fromLatin1(QByteArray("Jörg Bäcker").toBase64())) + "/" +
              QUrl::toPercentEncoding(QString::fromLatin1(QByteArray("personen:5002").toBase64())));
  EXPECT_EQ(TrackingCode::OpenPixelElement("https://t/x?a=1&b=2"),
            "<img width=\"3\" height=\"1\" src=\"https://t/x?a=1&amp;b=2\" alt=\" \">");

  const QString redirect = TrackingCode::LinkRedirect(42, "http://www.example.org");
  EXPECT_EQ(redirect,
            "https://t.example.org/services/wbt/tl.php?code=QUNNRQ%3D%3D/42/aHR0cDovL3d3dy5leGFtcGxlLm9yZw%3D%3D");
  EXPECT_EQ(TrackingCode::TargetOfLinkRedirect(redirect + TrackingCode::kPersonalSuffix), "http://www.example.org");
  EXPECT_EQ(TrackingCode::TargetOfLinkRedirect("http://www.example.org"), std::nullopt);

  // A long name: no line break and no bare "/", "+" or "=" inside a part.
  const QString longName(70, QChar(0x00FC));
  const QString pixel = TrackingCode::OpenPixelAddress(7, longName, "personen:1");
  EXPECT_FALSE(pixel.contains(u'\n'));
  EXPECT_EQ(pixel.section(QStringLiteral("?code="), 1).split(u'/').size(), 4);
  EXPECT_TRUE(TrackingCode::Base64Lines(longName).contains(u'\n'));

  // Without an https host there is no address to give out.
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, QStringLiteral("http://t.example.org"));
  EXPECT_TRUE(TrackingCode::OpenPixelAddress(42).startsWith("/services/"));
}

TEST_F(TrackingService, TheProxyGetsEveryFieldEncodedAndItsAnswersAreRead)
{
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("O'Neil & Söhne"); });
  answer("false");
  EXPECT_EQ(cWebtrackerConnection().getTrackData(cID(42, false)), "");
  const QJsonObject fields = onlyRequestFields();
  EXPECT_EQ(fields["username"].toString(), "track");
  EXPECT_EQ(fields["password"].toString(), "p&w=1+%");
  EXPECT_EQ(fields["databasename"].toString(), "tracking");
  EXPECT_EQ(fields["port"].toString(), "5432");
  EXPECT_EQ(fields["sql"].toString(), "select * from f_getemailtrackdataB64(E'" +
                                        QString::fromLatin1(QString("O'Neil & Söhne").toUtf8().toBase64()) + "',42)");

  struct Case
  {
    const char* name;
    QString body;
    int rows;  // -1: no record set
    QString message;
  };
  const Case cases[] = {
    {"false", "false", 0, {}},
    {"rows",
     R"([{"customercampaign_id": 42, "trackdata": "3 Öffnungen"}, {"customercampaign_id": 43, "trackdata": "x"}])",
     2,
     {}},
    {"an empty array", "[]", 0, {}},
    {"a note before the rows", "Warnung: langsam[{\"trackdata\": \"x\"}]", 1,
     "Datenbankservice meldet:Warnung: langsam"},
    {"only a note", "ERROR: function does not exist", -1, "Datenbankservice meldet:ERROR: function does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = mUI->messages().size();
    answer(c.body);
    const std::shared_ptr<cJSONRecordSet> rows = cWebtrackerConnection().getTrackdata();
    if (c.rows < 0) {
      EXPECT_EQ(rows, nullptr);
    } else {
      ASSERT_NE(rows, nullptr);
      EXPECT_EQ(rows->rowCount, c.rows);
    }
    ASSERT_EQ(mUI->messages().size(), before + (c.message.isEmpty() ? 0 : 1));
    if (!c.message.isEmpty()) {
      EXPECT_EQ(mUI->messages().back().message, c.message);
    }
  }
  answer(R"([{"trackdata": "3 Öffnungen, 1 Klick"}])");
  EXPECT_EQ(cWebtrackerConnection().getTrackData(cID(42, false)), "3 Öffnungen, 1 Klick");
}

// The main thread waits for a silent proxy in an event loop: timers keep running until the
// time-out of the settings, and then there is no record set and no message.
TEST_F(TrackingService, ASilentProxyEndsAtTheTimeOutWhileTheWindowsKeepPainting)
{
  WebServiceSettings::setJSONServiceTimeoutSeconds(1);
  server.route(kProxyPath, {{"kind", "sqlproxy"}, {"body", "[{\"a\": 1}]"}, {"stall", 6}, {"stall_after", 2}});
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

TEST_F(TrackingService, EventsShowWhoWhatAndWhen)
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

TEST_F(TrackingService, NewUnsubscribersAreStoredWithTheNewestTimeInOneTransaction)
{
  const qint64 company =
    plainValue("insert into companies (name, istkunde) values ('Kunde U', true) returning id").toLongLong();
  answer(QStringLiteral(
           R"([{"emailaddress": "o'neil\\x@example.org", "companies_id": %1, "create_ts": "2026-02-01 10:00:00"},)"
           R"( {"emailaddress": "b@example.org", "companies_id": 0, "create_ts": "2026-02-03 11:12:13"},)"
           R"( {"emailaddress": "c@example.org", "companies_id": null, "create_ts": "2026-02-02 09:00:00"}])")
           .arg(company));
  cWebtrackerConnection().getNewUnsubscribers();
  EXPECT_EQ(onlyRequestFields()["sql"].toString(),
            "Select emailaddress,companies_id,create_ts from f_getunsubscribers(E'QmVpc3BpZWwgS3VuZGU=','2026-01-02 "
            "03:04:05')");
  EXPECT_EQ(plainValue("select string_agg(email || ':' || coalesce(companies_id::text, '-') || ':' || "
                       "(rv_customers_id = (select min(id) from rv_customers))::text, ' ' order by email) from "
                       "unsubscriber"),
            "b@example.org:-:true c@example.org:-:true o'neil\\x@example.org:" + number(company) + ":true");
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from system"), "2026-02-03 11:12:13");

  // The same rows again (the service's clock counts whole seconds): nothing doubles.
  server.clearRequests();
  cWebtrackerConnection().getNewUnsubscribers();
  EXPECT_EQ(plainValue("select count(*) from unsubscriber"), "3");

  // A row the database refuses (a company that does not exist) keeps everything as it was.
  answer(R"([{"emailaddress": "d@example.org", "companies_id": 999999, "create_ts": "2026-03-01 00:00:00"}])");
  EXPECT_THROW(cWebtrackerConnection().getNewUnsubscribers(), std::exception);
  EXPECT_EQ(plainValue("select count(*) from unsubscriber"), "3");
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from system"), "2026-02-03 11:12:13");

  // No rows: no insert and the time stays.
  answer("false");
  cWebtrackerConnection().getNewUnsubscribers();
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from system"), "2026-02-03 11:12:13");
  EXPECT_TRUE(mUI->messages().empty());
}

TEST_F(TrackingService, AnUnreachableProxyIsSaidAndChangesNothing)
{
  server.route(kProxyPath, {{"status", 404}, {"body", ""}});
  InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, "https://127.0.0.1:1");
  cWebtrackerConnection().getNewUnsubscribers();
  ASSERT_EQ(mUI->messages().size(), 1u);
  EXPECT_EQ(mUI->messages()[0].message,
            "Es gab ein Problem bei der Überprüfung der Unsubscriber. Bitte versuchen Sie es später erneut");
  EXPECT_EQ(plainValue("select lastcheckedforunsubscribers from system"), "2026-01-02 03:04:05");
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
  EXPECT_EQ(run("update system set lastcheckedforunsubscribers = now()"), "refused");
  EXPECT_EQ(run("insert into unsubscriber (email) values ('eigen@example.org')"), "1");
  EXPECT_EQ(run("delete from unsubscriber where email = 'eigen@example.org'"), "1");
  EXPECT_EQ(plainValue("select count(*) from unsubscriber where email = 'fremd@example.org'"), "1");
  exec("delete from unsubscriber");
  exec("delete from rv_customers where id = " + number(other));
}

}  // namespace
