// The schema update at start-up against the real server and the local HTTPS test server.
#include "DbConnectionSupport.h"
#include "HttpsTestServer.h"
#include "TestSigningKey.h"
#include "db/DDLChecker.h"
#include "db/DatabaseSettings.h"
#include "db/cRVUpdateDocument.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/NilObjectException.h"
#include "foundation/WebServiceSettings.h"
#include "foundation/XmlException.h"

#include <QElapsedTimer>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Outcome = DDLChecker::Outcome;

// One entry per version: its DDL makes a table named after it.
QByteArray documentFor(const QList<QPair<int, QString>>& entries)
{
  // CDATA lets the SQL contain < and & unescaped; a text holding the CDATA end mark would close
  // the section early.
  QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<updates>\n";
  for (const auto& [version, sql] : entries)
    xml += "  <update>\n    <version>" + QByteArray::number(version) +
           "</version>\n    <comment>x</comment>\n"
           "    <sql><![CDATA[" +
           sql.toUtf8() + "]]></sql>\n  </update>\n";
  return xml + "</updates>\n";
}

QString createTable(int version) { return QStringLiteral("create table upd_probe_%1 (id integer)").arg(version); }

bool tableExists(int version)
{
  // to_regclass gives null for an unknown name instead of raising an error, so a missing table
  // reads as "f" and the query itself still succeeds.
  return plainValue(QStringLiteral("select to_regclass('upd_probe_%1') is not null").arg(version)) == "t";
}

// Each test starts from version 40 with none of the probe tables present, publishes a document on
// the test server, runs one or more checks, and then compares the outcome with the stored version,
// the tables and the captured log.
class SchemaUpdate : public ::testing::Test
{
protected:
  void SetUp() override
  {
    DatabaseSettings::reset();
    server.startTest();
    // Short enough that a stalled answer ends well within the 5000 ms that
    // EveryFailureMeansNoUpdate allows.
    WebServiceSettings::setSchemaUpdateTimeoutSeconds(2);
    WebServiceSettings::setUpdatePublicKey(key().publicKeyHex());
    // The role is made once per process, but the login is set for each test because
    // NothingRunsAtOrAboveTheNewestVersion switches to a role without these groups.
    static const QString admin = makeUserRole("schema_admin", {"relavo_users", "relavo_admin"});
    setLogin(admin);
    // Successful updates are committed, so their tables outlive the test that made them. Left in
    // place, they would break the next create table and falsify tableExists. A test that uses a
    // further version must widen this range.
    for (int v = 39; v <= 42; ++v)
      plainQuery(QStringLiteral("drop table if exists upd_probe_%1").arg(v));
    // With 40 stored, entries 39 and 40 count as done and 41 and 42 as new.
    setVersion(40);
    // The sink captures this fixture, so TearDown has to put the previous one back before mLog is
    // destroyed.
    mPreviousSink = ExceptionHelpers::SetLogSink([this](const QString& line) { mLog.append(line); });
  }
  void TearDown() override
  {
    ExceptionHelpers::SetLogSink(mPreviousSink);
    DB::reset();
    WebServiceSettings::reset();
  }

  // One key for the whole process: the public half set in SetUp must belong to the key that signs
  // the documents in the tests.
  static TestSigningKey& key()
  {
    static TestSigningKey k;
    return k;
  }
  static void setVersion(int v) { plainQuery(QStringLiteral("update system set structure_version=%1").arg(v)); }
  static int version() { return plainValue("select structure_version from system where id=1").toInt(); }

  void publish(const QByteArray& body, int status = 200)
  {
    // Base64 carries the body through the JSON route unchanged, which matters because a signature
    // covers exact bytes and some bodies are deliberately not valid documents.
    server.route("/site/RVDDLUpdates.xml", {{"status", status}, {"body_b64", QString::fromLatin1(body.toBase64())}});
  }
  Outcome check() { return DDLChecker("relavo", server.httpsUrl("/site/")).CheckForNewDDL(); }

  HttpsTestServer& server = HttpsTestServer::instance();
  QStringList mLog;
  ExceptionHelpers::LogSink mPreviousSink;
};

TEST_F(SchemaUpdate, RunsTheNewerVersionsInOneTransaction)
{
  // Entry 42 holds two statements, so the row counted below shows that an entry is run as a whole
  // and not just up to its first semicolon.
  publish(key().sign(documentFor({{39, createTable(39)},
                                  {40, createTable(40)},
                                  {41, createTable(41)},
                                  {42, createTable(42) + "; insert into upd_probe_42 values (42)"}})));
  EXPECT_EQ(check(), Outcome::Updated);
  EXPECT_EQ(version(), 42);
  EXPECT_FALSE(tableExists(39));
  EXPECT_FALSE(tableExists(40));
  EXPECT_TRUE(tableExists(41));
  EXPECT_TRUE(tableExists(42));
  // Made by the administrators' group, like the rest of the schema.
  EXPECT_EQ(plainValue("select tableowner from pg_tables where tablename='upd_probe_42'"), "relavo_admin");
  EXPECT_EQ(plainValue("select count(*) from upd_probe_42"), "1");
  EXPECT_TRUE(mLog.join('\n').contains("40 brought to 42")) << mLog.join('\n').toStdString();
}

TEST_F(SchemaUpdate, AFailingStatementLeavesSchemaAndVersionUnchanged)
{
  // Entry 41 is valid on its own; its table must vanish again because 42 fails later in the same
  // transaction.
  publish(key().sign(documentFor({{41, createTable(41)}, {42, "alter table no_such_table add column x integer"}})));
  EXPECT_EQ(check(), Outcome::Failed);
  EXPECT_EQ(version(), 40);
  EXPECT_FALSE(tableExists(41));
  EXPECT_TRUE(mLog.join('\n').contains("no_such_table")) << mLog.join('\n').toStdString();
}

// An entry cannot end or begin the transaction it runs in: with its own COMMIT it would keep half
// of its work while the version stayed, and every later start would fail on what exists already.
// Such an entry fails as a whole; the version moves only with the DDL of every entry.
TEST_F(SchemaUpdate, AnEntryCannotCommitHalfOfItsWork)
{
  // In the first text the second create fails on the existing table, so a commit that took effect
  // would leave upd_probe_41 behind. The other texts try the remaining ways to open, close or
  // subdivide a transaction.
  for (const QString& sql : {createTable(41) + "; commit; " + createTable(41), "begin; " + createTable(41) + "; commit",
                             createTable(41) + "; rollback", "start transaction; " + createTable(41),
                             "savepoint s; " + createTable(41), createTable(41) + "; end"}) {
    SCOPED_TRACE(sql.toStdString());
    publish(key().sign(documentFor({{41, sql}, {42, createTable(42)}})));
    EXPECT_EQ(check(), Outcome::Failed);
    EXPECT_EQ(version(), 40);
    EXPECT_FALSE(tableExists(41));
    EXPECT_FALSE(tableExists(42));
  }
  // The corrected document runs; text that looks like the block's own quote stays text.
  publish(key().sign(documentFor(
    {{41, createTable(41) + "; comment on table upd_probe_41 is '$relavo_update$ ''x'' \\'"}, {42, createTable(42)}})));
  EXPECT_EQ(check(), Outcome::Updated);
  EXPECT_EQ(version(), 42);
  EXPECT_TRUE(tableExists(41));
  // Doubled quotes in the SQL literal come back as single ones and the backslash survives, so the
  // entry text passed through the block's quoting unchanged.
  EXPECT_EQ(plainValue("select obj_description('upd_probe_41'::regclass)"), "$relavo_update$ 'x' \\");
}

// At or above the newest version nothing runs: the login here has no administrator right, so
// an administrator connection would fail.
TEST_F(SchemaUpdate, NothingRunsAtOrAboveTheNewestVersion)
{
  setLogin(makeUserRole("schema_user"));
  publish(key().sign(documentFor({{41, createTable(41)}, {42, createTable(42)}})));
  // 42 equals the newest entry and 50 lies beyond it; neither may be moved, so a database ahead of
  // the document is not set back.
  for (const int current : {42, 50}) {
    SCOPED_TRACE(current);
    setVersion(current);
    EXPECT_EQ(check(), Outcome::UpToDate);
    EXPECT_EQ(version(), current);
  }
  EXPECT_FALSE(tableExists(41));
}

// Whatever goes wrong on the way means "no update", in the system log, and start-up goes on.
TEST_F(SchemaUpdate, EveryFailureMeansNoUpdate)
{
  const QByteArray good = documentFor({{41, createTable(41)}});
  struct Case
  {
    const char* name;
    // Kept as a closure so that a case takes effect only in its own round, after the loop has
    // restored the shared settings. The unreadable bodies are signed, since without a valid
    // signature they would end as NotTrusted before being parsed.
    std::function<void()> arrange;
    Outcome expected;
  };
  const Case cases[] = {
    {"not found", [&] { publish(key().sign(good), 404); }, Outcome::NoAnswer},
    {"server error", [&] { publish(key().sign(good), 500); }, Outcome::NoAnswer},
    {"empty answer", [&] { publish(""); }, Outcome::NoAnswer},
    {"time-out",
     [&] {
       server.route("/site/RVDDLUpdates.xml",
                    {{"body_b64", QString::fromLatin1(key().sign(good).toBase64())}, {"stall", 6}, {"stall_after", 3}});
     },
     Outcome::NoAnswer},
    {"untrusted certificate",
     [&] {
       // The document is correctly signed, which leaves the certificate as the sole reason for the
       // failure.
       publish(key().sign(good));
       WebServiceSettings::setCertificateAuthorityFile(server.otherCaFile());
     },
     Outcome::NoAnswer},
    {"unsigned", [&] { publish(good); }, Outcome::NotTrusted},
    {"tampered", [&] { publish(key().sign(good).replace("41", "43")); }, Outcome::NotTrusted},
    {"signed by another key", [&] { publish(TestSigningKey().sign(good)); }, Outcome::NotTrusted},
    {"not XML", [&] { publish(key().sign("<html><body>Wartung")); }, Outcome::Unreadable},
    {"entry without children", [&] { publish(key().sign("<updates><update/></updates>")); }, Outcome::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the change made by the "untrusted certificate" case; otherwise the cases after it
    // would end in NoAnswer as well.
    WebServiceSettings::setCertificateAuthorityFile(server.caFile());
    mLog.clear();
    c.arrange();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(check(), c.expected);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(version(), 40);
    EXPECT_FALSE(tableExists(41));
    // One line per failed check, counted from the clear at the start of this round.
    EXPECT_EQ(mLog.size(), 1);
  }
}

TEST_F(SchemaUpdate, WithoutAKeyNothingIsFetched)
{
  // Overrides the key from SetUp. The document published next is signed and newer than 40, so the
  // empty request list shows that the missing key stops the check before any download.
  WebServiceSettings::setUpdatePublicKey(QString());
  publish(key().sign(documentFor({{41, createTable(41)}})));
  EXPECT_EQ(check(), Outcome::NotTrusted);
  EXPECT_TRUE(server.requests().isEmpty());
  EXPECT_EQ(version(), 40);
}

TEST(SchemaUpdateDocument, ReadsEntriesByPosition)
{
  // Element names are free: an entry's first child gives the version and its last child here the
  // SQL, with the note between them skipped.
  const QString xml = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<a>\n <b><v>39</v><s>create table x39()</s></b>\n"
    " <b>\n  <v>41.9</v>\n  <note>ignored</note>\n  <s>  create table x41();  </s>\n </b>\n"
    " <b><v>abc</v><s>select 0</s></b>\n <b><v>42</v><s>   </s></b>\n</a>");
  const cRVUpdateDocument document(xml, 40);
  EXPECT_FALSE(document.NoUpdatesNecessary());
  // The entry for 42 counts although its SQL is blank, so the version still moves to 42 rather
  // than stopping at 41.
  EXPECT_EQ(document.LastVersion(), 42);
  // 41.9 counts as 41, "abc" as 0 (older), the blank SQL of 42 adds no statement.
  EXPECT_EQ(document.Script().getCommands(),
            QStringList({"set local role relavo_admin",
                         "DO $relavo_update$BEGIN EXECUTE E'create table x41();'; END$relavo_update$",
                         "update system set structure_version=42 where id=1"}));

  // Without entries nothing is newer, even than 0; in the next line the stored 42 equals the
  // newest entry.
  EXPECT_TRUE(cRVUpdateDocument("<a/>", 0).NoUpdatesNecessary());
  EXPECT_TRUE(cRVUpdateDocument(xml, 42).NoUpdatesNecessary());
  EXPECT_THROW(cRVUpdateDocument("<a><b>", 0), XmlException);
  // Empty SQL is allowed, and version 1 is still newer than 0.
  EXPECT_FALSE(cRVUpdateDocument("<a><b><v>1</v><s/></b></a>", 0).NoUpdatesNecessary());
  EXPECT_THROW(cRVUpdateDocument("<a><b/></a>", 0), NilObjectException);
  // Bare text inside an entry is not a child element, so "41" does not serve as a version.
  EXPECT_THROW(cRVUpdateDocument("<a><b>41</b></a>", 0), NilObjectException);
}

}  // namespace
