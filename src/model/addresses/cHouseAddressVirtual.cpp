/*
 * Holds what the house addresses share: the table name, the editable properties, the database
 * fields, the comparison of parts and the choice of the object for a row. That choice looks up two
 * key columns, remembered per thread, and gives either the null address or a cHouseAddress that
 * reads its own parts. Reading therefore lies with the derived class, while the fields for writing
 * are listed here.
 */
#include "cHouseAddressVirtual.h"

#include "AddressProperties.h"
#include "cHouseAddress.h"
#include "cHouseAddressNULL.h"
#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cHouseAddress> registration(cHouseAddressVirtual::kTableName(), ModelMadeBy::IDAndRow);

// Where the bare postcode and the address id stand in the rows of one set under one prefix
// (1-based; 0 for a column the rows lack), worked out at the first row: the sets that make an
// address per row read them one after the other.
struct KeyColumns
{
  quint64 columnsId = 0;
  QString prefix;
  int plz = 0, id = 0;
};

const KeyColumns& keyColumns(const cRecordSet& row, const QString& prefix)
{
  // One entry per thread, so no lock is needed. The returned reference points into it, and a call
  // with another set or prefix overwrites it: use the positions before asking again.
  thread_local KeyColumns kept;
  if (kept.columnsId == row.ColumnsId() && kept.prefix == prefix)
    return kept;
  kept.columnsId = row.ColumnsId();
  kept.prefix = prefix;
  // Looked up without the prefix, whereas the id takes it: under the prefix "x_" the two names are
  // "plz" and "x_HausAdressen_id".
  kept.plz = row.getOneBasedColumnNumberForColumnName(QStringLiteral("plz"));
  kept.id =
    row.getOneBasedColumnNumberForColumnName(prefix + cHouseAddressVirtual::kTableName() + QStringLiteral("_id"));
  return kept;
}
}  // namespace

const QString& cHouseAddressVirtual::kTableName()
{
  // Built at the first call, so the registration above, which runs during static initialisation,
  // already gets a finished name.
  static const QString name = QStringLiteral("HausAdressen");
  return name;
}

cHouseAddressVirtual::cHouseAddressVirtual(const QString& street, const QString& street2, const QString& plz,
                                           const QString& city, const QString& region, const QString& country)
  : mStreet(street), mPLZ(plz), mStreet2(street2), mCity(city), mRegion(region)
{
  // The country is a member of the base class, so it cannot stand in the initialiser list and is
  // assigned here.
  mCountry = country;
  setIsNew(true);
}

const cModelProperties& cHouseAddressVirtual::evGetProperties() const
{
  // Built once and shared by all house addresses; it holds pointers to member functions and no
  // values of a single address.
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("PLZ"), &cHouseAddressVirtual::PLZ,
                                      &cHouseAddressVirtual::setPLZ);
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("region"), &cHouseAddressVirtual::region,
                                      &cHouseAddressVirtual::setRegion);
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("street"), &cHouseAddressVirtual::street,
                                      &cHouseAddressVirtual::setStreet);
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("street2"), &cHouseAddressVirtual::street2,
                                      &cHouseAddressVirtual::setStreet2);
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("country"), &cHouseAddressVirtual::country,
                                      &cHouseAddressVirtual::setCountry);
    AddTextPart<cHouseAddressVirtual>(p, QStringLiteral("city"), &cHouseAddressVirtual::City,
                                      &cHouseAddressVirtual::setCity);
    return p;
  }();
  return properties;
}

std::vector<cField> cHouseAddressVirtual::evGetDBFields() const
{
  // The values are those at the time of the call. A part missing from this list would not be among
  // the fields handed over for the database.
  return {IdField(),
          cField::Text(QStringLiteral("street"), mStreet),
          cField::Text(QStringLiteral("street2"), mStreet2),
          cField::Text(QStringLiteral("plz"), mPLZ),
          cField::Text(QStringLiteral("city"), mCity),
          cField::Text(QStringLiteral("region"), mRegion),
          cField::Text(QStringLiteral("country"), mCountry)};
}

bool cHouseAddressVirtual::HasSamePartsAs(const cHouseAddressVirtual& other) const
{
  // The id takes no part, so a stored address and a new copy of it count as equal. A part left out
  // here would make addresses that differ only in it look the same.
  return SameText(mStreet, other.mStreet) && SameText(mStreet2, other.mStreet2) && SameText(mPLZ, other.mPLZ) &&
         SameText(mCity, other.mCity) && SameText(mRegion, other.mRegion) && SameText(mCountry, other.mCountry);
}

std::shared_ptr<cHouseAddressVirtual> cHouseAddressVirtual::NewInstanceForRecordSet(cRecordSet& row,
                                                                                    const QString& prefix)
{
  // The bare postcode column tells whether the row carries an address block at all.
  const KeyColumns& columns = keyColumns(row, prefix);
  if (columns.plz <= 0)
    return std::make_shared<cHouseAddressNULL>();
  // The position is tested first because 0 means the rows lack the column. Such a row is read as
  // an ordinary address, as is one with the id 57; only the id 1 gives the null address.
  if (columns.id > 0 && row.getAsInteger(columns.id) == cHouseAddressNULL::kId)
    return std::make_shared<cHouseAddressNULL>();
  return cModel::FromRow<cHouseAddress>(row, prefix);
}
