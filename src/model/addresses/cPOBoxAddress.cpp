#include "cPOBoxAddress.h"

#include "AddressLines.h"
#include "foundation/StringExtensions.h"

#include <QStringList>

using AddressLines::kLineEnd;

cPOBoxAddress::cPOBoxAddress(const QString& postfach, const QString& plz, const QString& city, const QString& country)
{
  Init(postfach, plz, city, country);
}

void cPOBoxAddress::Init(const QString& postfach, const QString& plz, const QString& city, const QString& country)
{
  mPOBox = postfach;
  mPOBoxPLZ = plz;
  mPOBoxCity = city;
  mCountry = country;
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
  if (!box)
    return -1;
  const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
  return same(mPOBox, box->mPOBox) && same(mPOBoxCity, box->mPOBoxCity) && same(mPOBoxPLZ, box->mPOBoxPLZ) ? 0 : -1;
}
