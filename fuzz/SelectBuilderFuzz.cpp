// The SELECT builder: any text is taken apart without harm, and a SELECT statement rebuilt from
// its pieces is taken apart into the same pieces, so building it once more gives the same text.
// (The builder reads the select list after the leading "Select"; a text that is no SELECT has no
// pieces to keep.)
#include "FuzzSupport.h"

#include "db/cSQLQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = FuzzSupport::textOf(data, size);
  cSQLQuery(text).getSelectSQL(false);

  const cSQLQuery query(QStringLiteral("Select ") + text);
  const QString built = query.getSelectSQL(false);
  const cSQLQuery again(built);
  FUZZ_CHECK(again.getFields2Select() == query.getFields2Select(), "the select list comes back");
  FUZZ_CHECK(again.getTablesToSelectFrom() == query.getTablesToSelectFrom(), "the tables come back");
  FUZZ_CHECK(again.getConditions() == query.getConditions(), "the condition comes back");
  FUZZ_CHECK(again.getOrderByClause() == query.getOrderByClause(), "the order comes back");
  FUZZ_CHECK(again.getSelectSQL(false) == built, "building again gives the same text");
  FUZZ_CHECK(again.getSelectSQL(true) == query.getSelectSQL(true), "the id query comes back");
  return 0;
}
