#include "cHouseAddress.h"

#include "AddressLines.h"
#include "db/cRecordSet.h"

#include <QStringBuilder>

using AddressLines::kLineEnd;

std::shared_ptr<cHouseAddress> cHouseAddress::NewInstanceCopying(const cHouseAddress& other)
{
  return std::make_shared<cHouseAddress>(other.mStreet, other.mStreet2, other.mPLZ, other.mCity, other.mRegion,
                                         other.mCountry);
}

namespace {

// Where the parts stand in the rows of one record set under one prefix (1-based; 0 for a part the
// rows lack), worked out at the first row: the sets that make an address per row (partners,
// recipients) read them one after the other.
struct PartColumns
{
  quint64 columnsId = 0;
  QString prefix;
  int street = 0, street2 = 0, plz = 0, city = 0, region = 0, country = 0;
};

const PartColumns& partColumns(const cRecordSet& row, const QString& prefix)
{
  thread_local PartColumns kept;
  if (kept.columnsId == row.ColumnsId() && kept.prefix == prefix)
    return kept;
  const auto column = [&](const QString& name) { return row.getOneBasedColumnNumberForColumnName(prefix + name); };
  // The first of the names the row has.
  const auto either = [&](const QString& name, const QString& otherName) {
    const int first = column(name);
    return first > 0 ? first : column(otherName);
  };
  kept.columnsId = row.ColumnsId();
  kept.prefix = prefix;
  kept.street = either(QStringLiteral("street"), QStringLiteral("strasse"));
  kept.street2 = either(QStringLiteral("street2"), QStringLiteral("strasse2"));
  kept.plz = column(QStringLiteral("plz"));
  kept.city = column(QStringLiteral("city"));
  kept.region = column(QStringLiteral("region"));
  kept.country = either(QStringLiteral("country"), QStringLiteral("land"));
  return kept;
}

}  // namespace

bool cHouseAddress::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  const PartColumns& columns = partColumns(row, prefix);
  // A part the row lacks keeps its value, except the three the row must have.
  const auto read = [&](QString& part, int column) {
    if (column > 0)
      part = row.text(column);
  };
  const auto require = [&](QString& part, int column, const QString& name) {
    part = column > 0 ? row.text(column) : row.stringValue(prefix + name);
  };
  read(mStreet, columns.street);
  read(mStreet2, columns.street2);
  require(mPLZ, columns.plz, QStringLiteral("plz"));
  require(mCity, columns.city, QStringLiteral("city"));
  require(mRegion, columns.region, QStringLiteral("region"));
  read(mCountry, columns.country);
  return true;
}

bool cHouseAddress::evIsIncomplete() const
{
  if (mCity.isEmpty())
    return true;
  if (!mPLZ.isEmpty())
    return false;
  return !IsNonGermanAddress();
}

QString cHouseAddress::evStringvalue() const
{
  // Measured first, then written in one piece: a mailing asks every recipient's block.
  const bool street2 = !mStreet2.isEmpty(), abroad = IsNonGermanAddress();
  QString text;
  text.reserve(mStreet.size() + (street2 ? kLineEnd.size() + mStreet2.size() : 0) + kLineEnd.size() + mPLZ.size() + 1 +
               mCity.size() + (abroad ? kLineEnd.size() + mCountry.size() : 0));
  text += mStreet;
  if (street2)
    text += kLineEnd % mStreet2;
  text += kLineEnd % mPLZ % u' ' % mCity;
  if (abroad)
    text += kLineEnd % mCountry.toUpper();
  return text;
}

int cHouseAddress::evOperatorCompare(const cAdresse* other) const
{
  const auto* address = dynamic_cast<const cHouseAddress*>(other);
  return address && HasSamePartsAs(*address) ? 0 : -1;
}
