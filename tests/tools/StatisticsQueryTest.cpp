// The statistics statements as text, and the two monthly server functions on real rows: the
// months of a period with and without data, the customer and type filters, money with its cents,
// and the series the window makes of the answer.
#include "../db/DbTestSupport.h"
#include "PlainQuery.h"
#include "StatisticsFixture.h"
#include "TestDatabase.h"
#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"
#include "tools/StatisticsQuery.h"

#include <gtest/gtest.h>

using namespace StatisticsQuery;

namespace {

// One month of a series, put together so that whole results can be compared and printed. The
// defaulted comparison takes the value exactly, without a tolerance.
struct Row
{
  QString label;
  qint64 year, month;
  double value;
  bool operator==(const Row&) const = default;
};

// Runs the statement and turns the three parallel lists of the series into rows by index. The
// labels set the length, so months and values must have at least as many elements. The kind must
// suit the function, as it selects the column that is read.
std::vector<Row> rowsOf(const QString& sql, const QString& function, ValueKind kind)
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql);
  const Series series = ReadSeries(*rs, function, kind);
  std::vector<Row> rows;
  for (qsizetype i = 0; i < series.labels.size(); ++i)
    rows.push_back({series.labels[i], series.months[i].year(), series.months[i].month(), series.values[i]});
  return rows;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
void PrintTo(const Row& row, std::ostream* os)
{
  *os << row.label.toStdString() << " " << row.year << "-" << row.month << " = " << row.value;
}

class StatisticsQueryTest : public ::testing::Test
{
protected:
  // Runs once before the first test of the suite. The tests just read, so they can share the rows
  // in any order.
  static void SetUpTestSuite()
  {
    DbTestSupport::ConnectUser();
    createStatisticsFixture();
  }
};

}  // namespace

TEST(StatisticsStatement, ArgumentsAsTheServerTakesThem)
{
  const QDate may2023(2023, 5, 15), may2024(2024, 5, 15);
  // A company is passed as quoted text, "no customer" as the number 0 and "all" as NULL. For the
  // type, 0 means no filter and becomes NULL. A missing date and an invalid QDate both become
  // NULL.
  EXPECT_EQ(Statement(kContacts, may2023, may2024, Customer::company(17), 0),
            "select * from f_contacts_broken_down_by_month('2023-05-15'::date,'2024-05-15'::date,E'17',NULL)");
  EXPECT_EQ(Statement(kClippings, std::nullopt, may2024, Customer::none(), 0),
            "select * from f_clippings_aequivalenzwert_broken_down_by_month(NULL,'2024-05-15'::date,0,NULL)");
  EXPECT_EQ(Statement(kContacts, may2023, QDate(), Customer::all(), 3),
            "select * from f_contacts_broken_down_by_month('2023-05-15'::date,NULL,NULL,E'3')");
  // The function name goes into the text without quotes, so a name that is not one of the known
  // functions is refused.
  EXPECT_THROW(Statement(QStringLiteral("f_contacts_broken_down_by_month;drop table x"), {}, {}, {}, 0),
               RuntimeException);
}

TEST(StatisticsStatement, ValueColumnAndHeadingPerKind)
{
  struct Case
  {
    QString function;
    ValueKind kind;
    const char* column;
    // The contacts case asks for Reichweite and still expects "count" and "Anzahl": the contacts
    // answer has one value column whatever the kind.
    const char* heading;
  } cases[] = {{kContacts, ValueKind::Reichweite, "count", "Anzahl"},
               {kClippings, ValueKind::Aequivalenzwert, "sum_aequivalenzwert", "Wert in €"},
               {kClippings, ValueKind::Anzahl, "sum_anzahl", "Anzahl"},
               {kClippings, ValueKind::Reichweite, "sum_reichweite", "Reichweite"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(ValueColumn(c.function, c.kind), QLatin1String(c.column));
    EXPECT_EQ(ValueHeading(c.function, c.kind), QString::fromUtf8(c.heading));
  }
}

TEST_F(StatisticsQueryTest, ContactsPerMonthOfThePeriodWithEmptyMonths)
{
  const QDate start(2023, 5, 15), end(2023, 8, 1);
  // May has contact a on the 20th, July has b and c. Contact d has no customer, e lies before the
  // period and f after it. June and August must appear with 0 and not be left out.
  EXPECT_EQ(
    rowsOf(Statement(kContacts, start, end, Customer::company(86001), 0), kContacts, ValueKind::Anzahl),
    (std::vector<Row>{
      {"Mai 2023", 2023, 5, 1}, {"Juni 2023", 2023, 6, 0}, {"Juli 2023", 2023, 7, 2}, {"August 2023", 2023, 8, 0}}));
  // Type 86502 belongs to contact c alone, so May drops to 0 and July to 1.
  EXPECT_EQ(
    rowsOf(Statement(kContacts, start, end, Customer::company(86001), 86502), kContacts, ValueKind::Anzahl),
    (std::vector<Row>{
      {"Mai 2023", 2023, 5, 0}, {"Juni 2023", 2023, 6, 0}, {"Juli 2023", 2023, 7, 1}, {"August 2023", 2023, 8, 0}}));
  // "ohne Kundenbezug": only the contact without a customer.
  const auto none = rowsOf(Statement(kContacts, start, end, Customer::none(), 0), kContacts, ValueKind::Anzahl);
  // Stops before the rows are indexed if a month is missing. Contact d of 10 July is the one
  // counted.
  ASSERT_EQ(none.size(), 4u);
  EXPECT_EQ(none[2], (Row{"Juli 2023", 2023, 7, 1}));
  EXPECT_EQ(none[0].value + none[1].value + none[3].value, 0);
  // No start: from the first month with such a contact (April) to the end.
  const auto open = rowsOf(Statement(kContacts, std::nullopt, QDate(2023, 9, 30), Customer::company(86001), 0),
                           kContacts, ValueKind::Anzahl);
  // Contact e on 30 April opens the series and f on 1 September ends it, which makes six months.
  ASSERT_EQ(open.size(), 6u);
  EXPECT_EQ(open.front(), (Row{"April 2023", 2023, 4, 1}));
  EXPECT_EQ(open.back(), (Row{"September 2023", 2023, 9, 1}));
  // A period that ends before it starts has no months.
  EXPECT_TRUE(rowsOf(Statement(kContacts, end, start, Customer::all(), 0), kContacts, ValueKind::Anzahl).empty());
}

TEST_F(StatisticsQueryTest, ClippingsKeepTheCentsOfTheirValue)
{
  const QString sql = Statement(kClippings, QDate(2023, 6, 1), QDate(2023, 8, 31), Customer::company(86004), 0);
  // June is 12.50 + 0.25 + 100.10 = 112.85; rounding to whole euros on the way would show here.
  // August is the single 3.00.
  EXPECT_EQ(rowsOf(sql, kClippings, ValueKind::Aequivalenzwert),
            (std::vector<Row>{{"Juni 2023", 2023, 6, 112.85}, {"Juli 2023", 2023, 7, 0}, {"August 2023", 2023, 8, 3}}));
  // Clipping 86201 has two rows in clippings_companies but counts once, so June has 2 and not 3.
  EXPECT_EQ(rowsOf(sql, kClippings, ValueKind::Anzahl),
            (std::vector<Row>{{"Juni 2023", 2023, 6, 2}, {"Juli 2023", 2023, 7, 0}, {"August 2023", 2023, 8, 1}}));
  // The reach does add up over those rows: 1000 + 500 + 20 = 1520.
  EXPECT_EQ(rowsOf(sql, kClippings, ValueKind::Reichweite),
            (std::vector<Row>{{"Juni 2023", 2023, 6, 1520}, {"Juli 2023", 2023, 7, 0}, {"August 2023", 2023, 8, 7}}));
  // Category "Online" only; and the clipping without a customer.
  EXPECT_EQ(rowsOf(Statement(kClippings, QDate(2023, 6, 1), QDate(2023, 6, 30), Customer::company(86004), 2),
                   kClippings, ValueKind::Aequivalenzwert),
            (std::vector<Row>{{"Juni 2023", 2023, 6, 100.1}}));
  // Clipping 86204 has no company and is the one counted for June.
  EXPECT_EQ(rowsOf(Statement(kClippings, QDate(2023, 6, 1), QDate(2023, 6, 30), Customer::none(), 0), kClippings,
                   ValueKind::Anzahl),
            (std::vector<Row>{{"Juni 2023", 2023, 6, 1}}));
}

TEST_F(StatisticsQueryTest, AnAnswerWithoutTheValueColumnIsAnError)
{
  // The answer has the label, year and month but no "count" column. Reading it must throw, as
  // zeros would look like months without contacts.
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("select 'Mai 2023'::text as userfriendlydate, 2023 as year, 5 as month"));
  EXPECT_THROW(ReadSeries(*rs, kContacts, ValueKind::Anzahl), NilObjectException);
}

TEST_F(StatisticsQueryTest, CustomersWhoseNamesDifferInCaseAreBothOffered)
{
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(CustomerStatement());
  QStringList names;
  // Customers outside the fixture's id range are skipped, so other rows in the database do not
  // affect the list.
  for (; !rs->isEOF(); rs->moveNext())
    if (rs->getAsInteger(QStringLiteral("id")) >= 86000 && rs->getAsInteger(QStringLiteral("id")) < 87000)
      names << rs->stringValue(1) + u'/' + QString::number(rs->getAsInteger(QStringLiteral("id")));
  // 86003 is absent because its istkunde is false. The ids show that the two spellings are
  // separate customers.
  EXPECT_EQ(names, (QStringList{"Acme/86001", "ACME/86002", "Beta/86004"}));
}
