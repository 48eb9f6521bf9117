// The list of all records comes from the server in the CRM list's first order, so a million rows
// need no sort on the client; where the server's order is not the list's (texts beyond ASCII),
// the list still shows its own.
#include "AppTestSupport.h"

#include "db/DB.h"
#include "db/RowsBuilder.h"
#include "db/cRecordSet.h"
#include "platform/RecordRowOrder.h"
#include "ui/windows/main/winMain.h"

namespace {

class CrmListOrder : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    TestDatabase::instance().exec(
      "delete from jobs where id between 95201 and 95299;"
      "delete from personen where id between 95201 and 95299;"
      "delete from companyunits where id between 95201 and 95299;"
      "delete from companies where id between 95201 and 95299;");
    connectUser();
  }

  // The rows as the statement delivers them, unsorted by the client.
  static RowsBuilder::Built fetched(int sortColumn)
  {
    RowsBuilder::Options options;
    options.sortColumn = sortColumn;
    return RowsBuilder::Build(DB::DB_Select(winMain::AllRecordsSQL()), options);
  }

  static QStringList column(const ListRows& rows, int column)
  {
    QStringList texts;
    for (int row = 0; row < rows.rowCount(); ++row)
      texts.append(rows.cellText(row, column) + QLatin1Char('|') + rows.record(row).table + QLatin1Char(':') +
                   QString::number(rows.record(row).id));
    return texts;
  }
};

}  // namespace

// Mixed case, equal names of a person and a company, an empty name and digits: the server's
// order is the list's, record ties included.
TEST_F(CrmListOrder, TheServerDeliversTheListsFirstOrder)
{
  TestDatabase::instance().exec(
    "insert into personen (id, vorname, nachname) values (95201, 'x', 'beta'), (95202, 'x', 'Alpha'), "
    "(95203, 'x', 'alpha'), (95204, 'x', 'ZETA'), (95205, 'x', 'Beta'), (95206, 'x', '10 Zehn'), "
    "(95207, 'x', '9 Neun'), (95208, null, null);"
    "insert into companies (id, name) values (95201, 'beta'), (95202, 'Alpha'), (95203, '_unten');");
  const RowsBuilder::Built unsorted = fetched(-1);
  ASSERT_GT(unsorted.rows.rowCount(), 10);
  // The rows of this test: other tests' names (umlauts, for one) the server orders otherwise.
  const std::vector<ListRows::SortKey> all = RecordRowOrder(unsorted.rows, 0, false).keys();
  std::vector<ListRows::SortKey> ownKeys;
  for (int row = 0; row < unsorted.rows.rowCount(); ++row)
    if (const qint64 id = unsorted.rows.record(row).id; id >= 95201 && id <= 95208)
      ownKeys.push_back(all[size_t(row)]);
  ASSERT_EQ(ownKeys.size(), 11u);
  EXPECT_TRUE(ListRows::isInOrder(ownKeys, true)) << column(unsorted.rows, 0).join(QLatin1Char('\n')).toStdString();
  // Sorting by the first column leaves that order of these rows as it is.
  const auto own = [](const QStringList& rows) {
    QStringList kept;
    for (const QString& row : rows)
      if (const qint64 id = row.section(u':', -1).toLongLong(); id >= 95201 && id <= 95208)
        kept << row;
    return kept;
  };
  EXPECT_EQ(own(column(fetched(0).rows, 0)), own(column(unsorted.rows, 0)));
}

// Umlauts the server orders by code point, the list by their ASCII form: the list sorts.
TEST_F(CrmListOrder, TextsTheServerOrdersOtherwiseAreSortedByTheList)
{
  TestDatabase::instance().exec(
    "insert into personen (id, vorname, nachname) values (95211, 'x', 'Öl'), "
    "(95212, 'x', 'Ozean'), (95213, 'x', 'Oase')");
  const RowsBuilder::Built sorted = fetched(0);
  EXPECT_TRUE(ListRows::isInOrder(RecordRowOrder(sorted.rows, 0, false).keys(), true));
  QStringList names;
  for (int row = 0; row < sorted.rows.rowCount(); ++row) {
    if (const qint64 id = sorted.rows.record(row).id; id >= 95211 && id <= 95213)
      names.append(sorted.rows.cellText(row, 0));
  }
  EXPECT_EQ(names, (QStringList{QStringLiteral("Oase, x"), QStringLiteral("Öl, x"), QStringLiteral("Ozean, x")}));
}
