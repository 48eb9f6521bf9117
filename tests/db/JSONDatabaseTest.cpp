// The client of the SQL-over-HTTPS service against the local HTTPS test server.
#include "HttpsTestServer.h"
#include "db/cJSONDatabase.h"
#include "foundation/RuntimeException.h"
#include "foundation/WebServiceSettings.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLocale>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each test gets a fresh scripted user interface, which records the messages and progress
// displays, while the HTTPS server is one instance shared by the tests and told by startTest that
// a new one begins.
class JSONService : public ::testing::Test
{
protected:
  void SetUp() override { server.startTest(); }
  // The time-out some tests set is static and would otherwise carry over into the next test.
  void TearDown() override { WebServiceSettings::reset(); }

  void answer(const QString& body, int status = 200)
  {
    server.route("/proxy.php", {{"kind", "sqlproxy"}, {"status", status}, {"body", body}});
  }
  // User name and password hold a space, "@", "&", "=" and "%", characters that form encoding has
  // to escape, so a missed or doubled step changes what the server reads.
  cJSONDatabase service()
  {
    return cJSONDatabase("db.example.org", "track user@x", "tracking", 5432, "p&w=1%", server.httpsUrl("/proxy.php"));
  }

  HttpsTestServer& server = HttpsTestServer::instance();
  // Must stay above installed: members are initialised in the order they are declared, and
  // installed takes this pointer.
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
};

// The proxy decodes the user name and the statement twice; both arrive as they were written.
TEST_F(JSONService, TheRequestArrivesUnchanged)
{
  answer("false");
  // One decoding too many would turn "%20" into a space, and an unescaped "+" would become one
  // too; a bare "&" would cut the field short. The "ä" checks the character encoding.
  const QString sql = "select 'a%20b' || '+' || '&x=1' as \"ä\" from t where p like '%+%'";
  ASSERT_NE(service().SQLSelect(sql), nullptr);
  const QJsonArray requests = server.requests();
  ASSERT_EQ(requests.size(), 1);
  const QJsonObject request = requests[0].toObject();
  EXPECT_EQ(request["method"].toString(), "POST");
  EXPECT_EQ(request["content_type"].toString(), "application/x-www-form-urlencoded");
  const QJsonObject fields = request["fields"].toObject();
  EXPECT_EQ(fields["sql"].toString(), sql);
  EXPECT_EQ(fields["username"].toString(), "track user@x");
  EXPECT_EQ(fields["password"].toString(), "p&w=1%");
  EXPECT_EQ(fields["port"].toString(), "5432");
  EXPECT_EQ(fields["databasename"].toString(), "tracking");
}

TEST_F(JSONService, ReadsTheAnswerForms)
{
  answer("FALSE");
  const auto none = service().SQLSelect("select 1");
  // A result without rows and nullptr are different answers: the first is a query that found
  // nothing, the second a query without a usable answer.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->rowCount, 0);
  EXPECT_TRUE(none->eof());

  // The rows need not have the same keys. "b" and "B" are one column, and "c" exists from the
  // second row on, so asking the first row for it gives no field. JSON true reads as "True" and
  // null as an empty text.
  answer(R"([{"a": 1, "b": true}, {"a": 2, "B": null, "c": "x"}])");
  const auto rows = service().SQLSelect("select a from t");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->rowCount, 2);
  EXPECT_EQ(rows->Field("A")->Stringvalue(), "1");
  EXPECT_EQ(rows->Field("b")->Stringvalue(), "True");
  EXPECT_FALSE(rows->Field("c"));
  rows->moveNext();
  EXPECT_EQ(rows->Field("a")->IntegerValue(), 2);
  EXPECT_EQ(rows->Field("b")->Stringvalue(), "");
  EXPECT_EQ(rows->Field("c")->Stringvalue(), "x");
  rows->moveNext();
  EXPECT_TRUE(rows->eof());
  EXPECT_TRUE(ui->messages().empty());

  // A warning before the rows is shown, and the rows still come.
  answer(R"(Warning: slow query[{"a": 5}])");
  const auto warned = service().SQLSelect("select a from t");
  ASSERT_NE(warned, nullptr);
  EXPECT_EQ(warned->Field("a")->Stringvalue(), "5");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Datenbankservice meldet:Warning: slow query");

  struct Case
  {
    const char* name;
    QString body;
    bool message;
  };
  // Text from the service is shown to the user; blank or broken answers fail without a message.
  const Case nothing[] = {
    {"only spaces", "   ", false},
    {"an error report", "ERROR: relation t does not exist", true},
    {"broken JSON", "[{\"a\": ", false},
  };
  for (const Case& c : nothing) {
    SCOPED_TRACE(c.name);
    // The messages pile up over the loop, so each case is measured against the count before it.
    const std::size_t before = ui->messages().size();
    answer(c.body);
    EXPECT_EQ(service().SQLSelect("select 1"), nullptr);
    EXPECT_EQ(ui->messages().size(), before + (c.message ? 1 : 0));
  }
}

// An error status is no answer, whatever its body reads: an error page reading "false" is not "no
// rows". The service's words are still shown.
TEST_F(JSONService, AnErrorStatusIsNoAnswerWhateverItsBody)
{
  // The port is taken from the running server, as the failure text names host and port.
  const QString place = "127.0.0.1:" + QString::number(QUrl(server.httpsUrl("/")).port());
  struct Case
  {
    const char* name;
    QString body;
    int status;
    QString message;
  };
  // "false" and "[]" hold no words of the service, so no message is expected. In the third case
  // the text before the rows is shown although the rows themselves are refused.
  const Case cases[] = {
    {"false", "false", 500, ""},
    {"no rows", "[]", 502, ""},
    {"rows", R"(Warning: slow query[{"a": 5}])", 500, "Datenbankservice meldet:Warning: slow query"},
    {"a refusal", "Zugang verweigert.", 403, "Datenbankservice meldet:Zugang verweigert."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = ui->messages().size();
    answer(c.body, c.status);
    // Kept in a variable because LastFailure is asked of the same object that ran the query.
    cJSONDatabase asked = service();
    EXPECT_EQ(asked.SQLSelect("select a from t"), nullptr);
    EXPECT_EQ(asked.LastFailure(), place + " antwortete mit dem HTTP-Status " + QString::number(c.status) + ".");
    EXPECT_EQ(ui->messages().size(), before + (c.message.isEmpty() ? 0 : 1));
    if (!c.message.isEmpty()) {
      EXPECT_EQ(ui->messages().back().message, c.message);
    }
  }
  answer("false");
  cJSONDatabase asked = service();
  EXPECT_NE(asked.SQLSelect("select a from t"), nullptr);
  EXPECT_EQ(asked.LastFailure(), "");
}

// A service that sends a byte every half second holds the main thread's wait no longer than the
// time-out, and the wait, once it shows, can be cancelled.
TEST_F(JSONService, ATricklingServiceEndsAtTheTimeOutOrWhenTheUserCancels)
{
  // The body has 405 characters, so at one byte every half second it would take over 200 seconds.
  // Data that keeps arriving must not start the time-out afresh.
  server.route("/proxy.php", {{"kind", "sqlproxy"}, {"body", QString(400, u' ') + "false"}, {"trickle", 0.5}});
  WebServiceSettings::setJSONServiceTimeoutSeconds(3);
  QElapsedTimer clock;
  clock.start();
  cJSONDatabase asked = service();
  EXPECT_EQ(asked.SQLSelect("select 1"), nullptr);
  EXPECT_LT(clock.elapsed(), 8000);
  EXPECT_TRUE(asked.LastFailure().startsWith("Keine Antwort von 127.0.0.1:")) << asked.LastFailure().toStdString();
  EXPECT_TRUE(asked.LastFailure().endsWith(" innerhalb von 3 Sekunden.")) << asked.LastFailure().toStdString();
  // The wait showed itself, with its button.
  ASSERT_EQ(ui->progressRecords().size(), 1u);
  const ScriptedUserInterfaceService::ProgressRecord shown = ui->progressRecords()[0];
  EXPECT_TRUE(shown.request.cancellable);
  EXPECT_TRUE(shown.request.text.startsWith("Warte auf die Antwort von 127.0.0.1:"))
    << shown.request.text.toStdString();
  EXPECT_TRUE(shown.closed);

  // With 60 seconds allowed, an end within 10 seconds can come from the cancelling alone, not from
  // the time-out.
  WebServiceSettings::setJSONServiceTimeoutSeconds(60);
  ui->cancelProgressAt(1);
  clock.restart();
  cJSONDatabase cancelled = service();
  EXPECT_EQ(cancelled.SQLSelect("select 1"), nullptr);
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(cancelled.LastFailure(), "Die Abfrage wurde abgebrochen.");
  // Neither the time-out nor the cancelling raises a message; the caller learns the reason from
  // LastFailure.
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(JSONService, NoAnswerWithinTheTimeOutIsNothing)
{
  WebServiceSettings::setJSONServiceTimeoutSeconds(1);
  // The body is a valid row, so nullptr here comes from the time-out and not from the content.
  server.route("/proxy.php", {{"body", R"([{"a": 1}])"}, {"stall", 5}, {"stall_after", 2}});
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(service().SQLSelect("select 1"), nullptr);
  EXPECT_LT(clock.elapsed(), 3000);
  EXPECT_TRUE(ui->messages().empty());
}

// SQLExecute returns false without sending a request, so the statement never reaches the service.
TEST_F(JSONService, ExecuteIsNotOffered)
{
  EXPECT_FALSE(service().SQLExecute("delete from t"));
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST(JSONField, TypedReaders)
{
  const auto field = [](const QString& v) { return cJSONDatabaseField("f", v); };
  for (const char* yes : {"t", "T", "true", "True"})
    EXPECT_TRUE(field(yes).BooleanValue()) << yes;
  // "1" is not a true value here; the accepted texts are "t" and "true" in either case.
  for (const char* no : {"f", "false", "1", ""})
    EXPECT_FALSE(field(no).BooleanValue()) << no;
  // Fractions are cut toward zero, not rounded: 12.9 gives 12 and -3.7 gives -3.
  EXPECT_EQ(field("12.9").IntegerValue(), 12);
  EXPECT_EQ(field("-3.7").IntegerValue(), -3);
  EXPECT_EQ(field("abc").IntegerValue(), 0);
  // A currency value is an integer in ten-thousandths: 12.34 * 10000 = 123400.
  EXPECT_EQ(field("12.34").CurrencyValue(), 123400);
  // Beyond the 64-bit range a number stands at its end rather than overflowing the conversion.
  EXPECT_EQ(field("1e30").IntegerValue(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(field("-1e30").CurrencyValue(), std::numeric_limits<std::int64_t>::min());

  // The default locale holds for the whole process, so it is set back to C at the end. Under the
  // German one "1,5" has a decimal comma and "05.03.24" is day, month and two-digit year, read as
  // 2024.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_DOUBLE_EQ(field("1,5").DoubleValue(), 1.5);
  EXPECT_FALSE(field("").DateValue());
  EXPECT_FALSE(field("abc").DateValue());
  EXPECT_EQ(field("2024-03-05 14:30:10").DateValue(), QDateTime(QDate(2024, 3, 5), QTime(14, 30, 10)));
  EXPECT_EQ(field("2024-03-05").DateValue(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
  EXPECT_EQ(field("05.03.24").DateValue()->date(), QDate(2024, 3, 5));
  // Text that does not look like a date gives no value, but one shaped like a date with month 13
  // throws.
  EXPECT_THROW(field("2024-13-45").DateValue(), RuntimeException);
  QLocale::setDefault(QLocale::c());
}

}  // namespace
