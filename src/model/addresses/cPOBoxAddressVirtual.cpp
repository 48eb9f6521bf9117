#include "cPOBoxAddressVirtual.h"

#include "AddressProperties.h"
#include "cPOBoxAddress.h"
#include "cPOBoxAddressNULL.h"
#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"

namespace {
const cModelRegistration<cPOBoxAddress> registration(cPOBoxAddressVirtual::kTableName(), ModelMadeBy::IDAndRow);
}  // namespace

const QString& cPOBoxAddressVirtual::kTableName()
{
  static const QString name = QStringLiteral("postfachadressen");
  return name;
}

const cModelProperties& cPOBoxAddressVirtual::evGetProperties() const
{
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
  const QString key = prefix + kTableName() + QStringLiteral("_id");
  if (!row.hasField(key))
    return std::make_shared<cPOBoxAddressNULL>();
  const qint64 id = row.getAsInteger(key);
  if (id == 0 || id == cPOBoxAddressNULL::kId)
    return std::make_shared<cPOBoxAddressNULL>();
  return cModel::FromRow<cPOBoxAddress>(row, prefix);
}

std::shared_ptr<cPOBoxAddressVirtual> cPOBoxAddressVirtual::NewInstanceForData(const QString& postfach,
                                                                               const QString& plz, const QString& city,
                                                                               const QString& country)
{
  if (postfach.isEmpty() && plz.isEmpty())
    return std::make_shared<cPOBoxAddressNULL>();
  return cPOBoxAddress::NewInstance(postfach, plz, city, country);
}
