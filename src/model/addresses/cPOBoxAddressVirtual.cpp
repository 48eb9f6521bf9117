/*
 * Decides for database rows and for typed data whether an address is a real P.O. box or the null
 * one, and lists the text parts that can be edited by name. The place of the id column is worked
 * out once for a set of columns and reused for its following rows. Only a row with a usable id
 * goes on to build a stored box.
 */
#include "cPOBoxAddressVirtual.h"

#include "AddressProperties.h"
#include "cPOBoxAddress.h"
#include "cPOBoxAddressNULL.h"
#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cPOBoxAddress> registration(cPOBoxAddressVirtual::kTableName(), ModelMadeBy::IDAndRow);

// Where the box's id stands in the rows of one set under one prefix (1-based, 0 when missing),
// worked out at the first row: the sets that make a box per row read them one after the other.
int idColumnOf(const cRecordSet& row, const QString& prefix)
{
  // Kept per thread, so no lock is needed. The prefix is compared as well as the columns, because
  // one row can be asked for boxes under different prefixes.
  thread_local quint64 columnsId = 0;
  thread_local QString keptPrefix;
  thread_local int column = 0;
  if (columnsId != row.ColumnsId() || keptPrefix != prefix) {
    columnsId = row.ColumnsId();
    keptPrefix = prefix;
    column =
      row.getOneBasedColumnNumberForColumnName(prefix + cPOBoxAddressVirtual::kTableName() + QStringLiteral("_id"));
  }
  return column;
}
}  // namespace

// The name is built at the first call, so it is ready for the registration object above, which is
// constructed during static initialisation.
const QString& cPOBoxAddressVirtual::kTableName()
{
  static const QString name = QStringLiteral("postfachadressen");
  return name;
}

const cModelProperties& cPOBoxAddressVirtual::evGetProperties() const
{
  // Built once at the first call and shared by all boxes; the language makes this initialisation
  // safe across threads.
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddTextPart<cPOBoxAddressVirtual>(p, QStringLiteral("POBox"), &cPOBoxAddressVirtual::POBox,
                                      &cPOBoxAddressVirtual::setPOBox);
    AddTextPart<cPOBoxAddressVirtual>(p, QStringLiteral("POBoxPLZ"), &cPOBoxAddressVirtual::POBoxPLZ,
                                      &cPOBoxAddressVirtual::setPOBoxPLZ);
    AddTextPart<cPOBoxAddressVirtual>(p, QStringLiteral("POBoxCity"), &cPOBoxAddressVirtual::POBoxCity,
                                      &cPOBoxAddressVirtual::setPOBoxCity);
    AddTextPart<cPOBoxAddressVirtual>(p, QStringLiteral("Country"), &cPOBoxAddressVirtual::Country,
                                      &cPOBoxAddressVirtual::setCountry);
    return p;
  }();
  return properties;
}

std::shared_ptr<cPOBoxAddressVirtual> cPOBoxAddressVirtual::NewInstanceForRecordSet(cRecordSet& row,
                                                                                    const QString& prefix)
{
  const int idColumn = idColumnOf(row, prefix);
  // A missing column is settled here, before the row is read with a column number of 0.
  if (idColumn <= 0)
    return std::make_shared<cPOBoxAddressNULL>();
  const qint64 id = row.getAsInteger(idColumn);
  if (id == 0 || id == cPOBoxAddressNULL::kId)
    return std::make_shared<cPOBoxAddressNULL>();
  return cModel::FromRow<cPOBoxAddress>(row, prefix);
}

std::shared_ptr<cPOBoxAddressVirtual> cPOBoxAddressVirtual::NewInstanceForData(const QString& postfach,
                                                                               const QString& plz, const QString& city,
                                                                               const QString& country)
{
  // The null box takes over neither the city nor the country that was passed in.
  if (postfach.isEmpty() && plz.isEmpty())
    return std::make_shared<cPOBoxAddressNULL>();
  return cPOBoxAddress::NewInstance(postfach, plz, city, country);
}
