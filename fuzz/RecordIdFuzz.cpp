// Record id texts ("personen:4711"): any text is read or refused without harm, a record id built
// from its table and id reads back as the same, and the order is a strict weak order that agrees
// with equality and the hash.
#include "FuzzSupport.h"

#include "db/cModelID.h"
#include "foundation/RuntimeException.h"

#include <optional>
#include <stdexcept>

namespace {

std::optional<cModelID> read(const QString& text)
{
  try {
    return cModelID(text);
  } catch (const std::out_of_range&) {
    FUZZ_CHECK(!text.contains(u':'), "only a text without a colon is refused");
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString input = FuzzSupport::textOf(data, size);
  // Two record ids from one input, split at the first SOH.
  const qsizetype split = input.indexOf(QChar(1));
  const QString first = split < 0 ? input : input.left(split);
  const QString second = split < 0 ? input.toUpper() : input.mid(split + 1);

  const std::optional<cModelID> a = read(first);
  const std::optional<cModelID> b = read(second);
  for (const auto& id : {a, b}) {
    if (!id)
      continue;
    FUZZ_CHECK(!id->TableName().contains(u':'), "the table name ends at the first colon");
    const cModelID rebuilt(id->TableName(), id->ID());
    const std::optional<cModelID> reread = read(rebuilt.stringValue());
    FUZZ_CHECK(reread && reread->stringValue() == rebuilt.stringValue() && reread->TableName() == id->TableName() &&
                 reread->getIDAsInteger() == id->getIDAsInteger(),
               "table and id read back from the text built of them");
    try {
      const QString sql = id->getAsSQLFriendlyString();
      FUZZ_CHECK(id->HasValidID() && sql == id->getIdAsString(), "only a valid id has an SQL form: its number");
    } catch (const RuntimeException&) {
      FUZZ_CHECK(!id->HasValidID(), "a valid id has an SQL form");
    }
  }
  if (a && b) {
    const bool less = *a < *b, greater = *b < *a, equal = *a == *b;
    FUZZ_CHECK(!(less && greater), "the order is asymmetric");
    FUZZ_CHECK(equal == (!less && !greater), "equal exactly when neither is smaller");
    FUZZ_CHECK(equal == (a->stringValue().compare(b->stringValue(), Qt::CaseInsensitive) == 0),
               "equal exactly when the texts are equal without regard to case");
    if (equal)
      FUZZ_CHECK(qHash(*a) == qHash(*b), "equal ids hash alike");
  }
  return 0;
}
