/*
 * Fills, stores, prints and compares a P.O. box. The four texts come in through Init, from a
 * caller's new box or from a database row, and the other methods read them as they are. The
 * placeholder postcode matters only to the completeness check; the text form prints it like any
 * other.
 */
#include "cPOBoxAddress.h"

#include "AddressLines.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"

#include <QStringList>

using AddressLines::kLineEnd;

std::shared_ptr<cPOBoxAddress> cPOBoxAddress::NewInstance(const QString& postfach, const QString& plz,
                                                          const QString& city, const QString& country)
{
  const std::shared_ptr<cPOBoxAddress> box = cModel::CreateNew<cPOBoxAddress>();
  box->Init(postfach, plz, city, country);
  return box;
}

void cPOBoxAddress::Init(const QString& postfach, const QString& plz, const QString& city, const QString& country)
{
  mPOBox = postfach;
  mPOBoxPLZ = plz;
  mPOBoxCity = city;
  mCountry = country;
}

bool cPOBoxAddress::evInitWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // When the row gives no id, this raises before any part of the box has been changed.
  const std::optional<cID> id = row.getAsId(prefix + QStringLiteral("id"));
  if (!id)
    throw NilObjectException(QStringLiteral("Die Zeile hat keine Spalte „%1id“.").arg(prefix));
  setId(*id);
  const QString countryColumn = prefix + QStringLiteral("country");
  Init(row.stringValue(prefix + QStringLiteral("postfach")), row.stringValue(prefix + QStringLiteral("plz")),
       row.stringValue(prefix + QStringLiteral("city")),
       row.hasField(countryColumn) ? row.stringValue(countryColumn) : QString());
  return true;
}

std::vector<cField> cPOBoxAddress::evGetDBFields() const
{
  return {IdField(), cField::Text(QStringLiteral("plz"), mPOBoxPLZ), cField::Text(QStringLiteral("postfach"), mPOBox),
          cField::Text(QStringLiteral("city"), mPOBoxCity)};
}

bool cPOBoxAddress::evIsIncomplete() const
{
  if (!mPOBox.isEmpty())
    return false;
  return mPOBoxCity.isEmpty() || mPOBoxPLZ.isEmpty() || mPOBoxPLZ == kUnknownPLZ;
}

QString cPOBoxAddress::evStringvalue() const
{
  static const QStringList kBoxWords{QStringLiteral("Postfach"), QStringLiteral("P.O. Box"),
                                     QStringLiteral("Brieffach")};
  // "12 34" becomes "Postfach 12 34", and "Postfach 12 34" stays as it is, so the word is not
  // doubled.
  QString text = StringExtensions::BeginsWithAny(mPOBox, kBoxWords) ? mPOBox : QStringLiteral("Postfach ") + mPOBox;
  text += kLineEnd + kLineEnd;
  text += mPOBoxPLZ.isEmpty() ? mPOBoxCity : mPOBoxPLZ + u' ' + mPOBoxCity;
  if (IsNonGermanAddress())
    text += kLineEnd + mCountry;
  return text;
}

int cPOBoxAddress::evOperatorCompare(const cAdresse* other) const
{
  const auto* box = dynamic_cast<const cPOBoxAddress*>(other);
  // A null pointer fails the cast as well and counts as different. The result tells equal from
  // unequal and gives no order to sort by.
  if (!box)
    return -1;
  return SameText(mPOBox, box->mPOBox) && SameText(mPOBoxCity, box->mPOBoxCity) && SameText(mPOBoxPLZ, box->mPOBoxPLZ)
           ? 0
           : -1;
}
