#include "cContactPartnerRecordSet.h"

#include "db/DB.h"
#include "db/cModelIDSelection.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/cAnschriftOfUnknownType.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"

namespace {
const QString kSelect = QStringLiteral("Select * from vw_contactpartner where model_Id =");
}

cContactPartnerRecordSet::cContactPartnerRecordSet(const cModelIDSelection& ids)
  : cRecordSet(kSelect + QStringLiteral("any ") + ids.getasSQLfriendlyArrayString(QString()), std::nullopt)
{}

cContactPartnerRecordSet::cContactPartnerRecordSet(PgResultPtr rows) : cRecordSet(std::move(rows), std::nullopt) {}

cContactPartnerRecordSet::cContactPartnerRecordSet(const cModelID& id)
  : cRecordSet(kSelect + u' ' + StringExtensions::getAsSQLFriendlyString(id.stringValue()), std::nullopt)
{}

cContactPartnerRecordSet::cContactPartnerRecordSet(const QString& sql) : cRecordSet(sql, std::nullopt) {}

cContactPartnerRecordSet::cContactPartnerRecordSet(const QString& sql, std::shared_ptr<cPGDatabase> streamedOn)
  : cRecordSet(sql, std::nullopt, std::move(streamedOn), false)
{}

std::unique_ptr<cContactPartnerRecordSet> cContactPartnerRecordSet::NewStreamedInstance(const cModelIDSelection& ids)
{
  return std::unique_ptr<cContactPartnerRecordSet>(new cContactPartnerRecordSet(
    kSelect + QStringLiteral("any ") + ids.getasSQLfriendlyArrayString(QString()), DB::getUserConnection(true, true)));
}

std::shared_ptr<cContactPartnerRecordSet> cContactPartnerRecordSet::NewInstanceForEMailSendingsID(const cID& sendingId)
{
  return std::shared_ptr<cContactPartnerRecordSet>(
    new cContactPartnerRecordSet(QStringLiteral("Select * from f_kontaktpartner_getfor_emailsendings_id(") +
                                 sendingId.getAsSQLConditionString() + QLatin1Char(')')));
}

QString cContactPartnerRecordSet::optionalText(const QString& column) const
{
  return hasField(column) ? stringValue(column) : QString();
}

QString cContactPartnerRecordSet::getFaxNummer() { return optionalText(QStringLiteral("fax")); }
QString cContactPartnerRecordSet::getAnredeAdresse() { return optionalText(QStringLiteral("Anrede (Adresse)")); }
QString cContactPartnerRecordSet::getPhone() { return optionalText(QStringLiteral("telefon")); }
QString cContactPartnerRecordSet::getPhoneMobile() { return optionalText(QStringLiteral("telefon_mobil")); }
QString cContactPartnerRecordSet::getAnredeBrief() { return stringValue(QStringLiteral("Anrede (Brief)")); }
QString cContactPartnerRecordSet::Bezeichnung(bool) const { return stringValue(QStringLiteral("name")); }
QString cContactPartnerRecordSet::getCompanyName() { return stringValue(QStringLiteral("firma")); }
QString cContactPartnerRecordSet::getVorname() { return stringValue(QStringLiteral("vorname")); }
QString cContactPartnerRecordSet::getNachname() { return stringValue(QStringLiteral("nachname")); }

std::shared_ptr<cEMailAddress> cContactPartnerRecordSet::EMailAddress()
{
  return std::make_shared<cEMailAddress>(stringValue(QStringLiteral("E-Mail")), QString());
}

std::shared_ptr<cAnschrift> cContactPartnerRecordSet::getAnschriftPreferred()
{
  static const QString column = QStringLiteral("Anschrift");
  return hasField(column) ? std::make_shared<cAnschriftOfUnknownType>(stringValue(column)) : nullptr;
}

std::shared_ptr<cHouseAddressVirtual> cContactPartnerRecordSet::getHouseAddress()
{
  if (!hasField(QStringLiteral("strasse")))
    return nullptr;
  return std::make_shared<cHouseAddress>(
    stringValue(QStringLiteral("strasse")), stringValue(QStringLiteral("strasse2")), stringValue(QStringLiteral("plz")),
    stringValue(QStringLiteral("city")), stringValue(QStringLiteral("region")), stringValue(QStringLiteral("land")));
}

cModelID cContactPartnerRecordSet::ModelId(bool)
{
  const std::optional<cModelID> id = getAsModelId(QStringLiteral("model_id"));
  if (!id)
    throw NilObjectException(QStringLiteral("Die Zeile nennt keinen Datensatz."));
  return *id;
}
