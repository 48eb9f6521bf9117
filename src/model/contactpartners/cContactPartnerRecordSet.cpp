/*
 * Answers the contact-partner interface from the current row of a query on vw_contactpartner, or
 * of rows that have its columns. The constructors differ in where the rows come from: a statement
 * run here, a streamed connection, a finished result or a compact store. The text getters ask
 * columns() for the position and then read through optionalText or requiredText, which settles
 * what a lacking column leads to. Only column positions are kept between calls, so an answer
 * belongs to the row the set stands on when it is asked.
 */
#include "cContactPartnerRecordSet.h"

#include "db/DB.h"
#include "db/cModelIDSelection.h"
#include "foundation/NilObjectException.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/cAnschriftOfUnknownType.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"

namespace {
// Ends at the equals sign because two forms follow: "any" with an array of ids, or one quoted id.
const QString kSelect = QStringLiteral("Select * from vw_contactpartner where model_Id =");
}

cContactPartnerRecordSet::cContactPartnerRecordSet(const cModelIDSelection& ids)
  : cRecordSet(SelectFor(ids), std::nullopt)
{}

// The condition becomes "model_Id =any" with the array, so one statement covers the whole
// selection. The server gives a matching row once, even when its id stands in the array twice.
QString cContactPartnerRecordSet::SelectFor(const cModelIDSelection& ids)
{
  return kSelect + QStringLiteral("any ") + ids.getasSQLfriendlyArrayString(QString());
}

cContactPartnerRecordSet::cContactPartnerRecordSet(PgResultPtr rows) : cRecordSet(std::move(rows), std::nullopt) {}

cContactPartnerRecordSet::cContactPartnerRecordSet(const cCompactRows& rows, std::vector<qint64> which)
  : cRecordSet(rows, std::move(which), std::nullopt)
{}

cContactPartnerRecordSet::cContactPartnerRecordSet(const cModelID& id)
  : cRecordSet(kSelect + u' ' + StringExtensions::getAsSQLFriendlyString(id.stringValue()), std::nullopt)
{}

cContactPartnerRecordSet::cContactPartnerRecordSet(const QString& sql) : cRecordSet(sql, std::nullopt) {}

cContactPartnerRecordSet::cContactPartnerRecordSet(const QString& sql, std::shared_ptr<cPGDatabase> streamedOn)
  : cRecordSet(sql, std::nullopt, std::move(streamedOn), false)
{}

std::unique_ptr<cContactPartnerRecordSet> cContactPartnerRecordSet::NewStreamedInstance(const cModelIDSelection& ids)
{
  return std::unique_ptr<cContactPartnerRecordSet>(
    new cContactPartnerRecordSet(SelectFor(ids), DB::getUserConnection(true, true)));
}

// The getters find columns by name, so the rows of this function must carry the column names of
// the view.
std::shared_ptr<cContactPartnerRecordSet> cContactPartnerRecordSet::NewInstanceForEMailSendingsID(const cID& sendingId)
{
  return std::shared_ptr<cContactPartnerRecordSet>(
    new cContactPartnerRecordSet(QStringLiteral("Select * from f_kontaktpartner_getfor_emailsendings_id(") +
                                 sendingId.getAsSQLConditionString() + QLatin1Char(')')));
}

// The positions are kept for one ColumnsId(); another id has them looked up anew.
const cContactPartnerRecordSet::Columns& cContactPartnerRecordSet::columns() const
{
  if (mColumnsOf == ColumnsId())
    return mColumns;
  const auto at = [this](const QString& name) { return getOneBasedColumnNumberForColumnName(name); };
  Columns& c = mColumns;
  c.id = at(QStringLiteral("id"));
  c.name = at(QStringLiteral("name"));
  c.firma = at(QStringLiteral("firma"));
  c.vorname = at(QStringLiteral("vorname"));
  c.nachname = at(QStringLiteral("nachname"));
  c.telefon = at(QStringLiteral("telefon"));
  c.fax = at(QStringLiteral("fax"));
  c.telefonMobil = at(QStringLiteral("telefon_mobil"));
  c.anredeAdresse = at(QStringLiteral("Anrede (Adresse)"));
  c.anredeBrief = at(QStringLiteral("Anrede (Brief)"));
  c.notiz = at(QStringLiteral("notiz"));
  c.geburtsdatum = at(QStringLiteral("Geburtsdatum"));
  c.funktion = at(QStringLiteral("Funktion"));
  c.isActive = at(QStringLiteral("isActive"));
  c.prefMode = at(QStringLiteral("adressenprefmodes_id"));
  c.email = at(QStringLiteral("E-Mail"));
  c.anschrift = at(QStringLiteral("Anschrift"));
  c.companyUnitName = at(QStringLiteral("companyunits_name"));
  // Marked last: if a lookup raised half way, the next call would start over instead of using a
  // half-filled table.
  mColumnsOf = ColumnsId();
  return mColumns;
}

QString cContactPartnerRecordSet::getFaxNummer() { return optionalText(columns().fax); }
QString cContactPartnerRecordSet::getAnredeAdresse() { return optionalText(columns().anredeAdresse); }
QString cContactPartnerRecordSet::getPhone() { return optionalText(columns().telefon); }
QString cContactPartnerRecordSet::getPhoneMobile() { return optionalText(columns().telefonMobil); }
QString cContactPartnerRecordSet::getAnredeBrief()
{
  return requiredText(columns().anredeBrief, QStringLiteral("Anrede (Brief)"));
}
// One line or several makes no difference here; both forms give the column "name".
QString cContactPartnerRecordSet::Bezeichnung(bool) const
{
  return requiredText(columns().name, QStringLiteral("name"));
}
QString cContactPartnerRecordSet::getCompanyName() { return requiredText(columns().firma, QStringLiteral("firma")); }
QString cContactPartnerRecordSet::getVorname() { return requiredText(columns().vorname, QStringLiteral("vorname")); }
QString cContactPartnerRecordSet::getNachname() { return requiredText(columns().nachname, QStringLiteral("nachname")); }

// Makes a new object on each call and does not check the text; callers test it with looksValid.
std::shared_ptr<cEMailAddress> cContactPartnerRecordSet::EMailAddress()
{
  return std::make_shared<cEMailAddress>(requiredText(columns().email, QStringLiteral("E-Mail")), QString());
}

std::shared_ptr<cAnschrift> cContactPartnerRecordSet::getAnschriftPreferred()
{
  // Only a lacking column gives no object. An empty text still gives a block, so callers have to
  // ask IsComplete as well.
  const int column = columns().anschrift;
  return column > 0 ? std::make_shared<cAnschriftOfUnknownType>(text(column)) : nullptr;
}

std::shared_ptr<cHouseAddressVirtual> cContactPartnerRecordSet::getHouseAddress()
{
  // "strasse" stands for the whole group: when it is there, the other five columns are read
  // without a test and must be there too.
  if (!hasField(QStringLiteral("strasse")))
    return nullptr;
  return std::make_shared<cHouseAddress>(
    stringValue(QStringLiteral("strasse")), stringValue(QStringLiteral("strasse2")), stringValue(QStringLiteral("plz")),
    stringValue(QStringLiteral("city")), stringValue(QStringLiteral("region")), stringValue(QStringLiteral("land")));
}

cModelID cContactPartnerRecordSet::ModelId(bool)
{
  // The id comes from the row alone, so the fetch argument has no effect. A row without one raises
  // instead of giving an invalid id.
  const std::optional<cModelID> id = getAsModelId(QStringLiteral("model_id"));
  if (!id)
    throw NilObjectException(QStringLiteral("Die Zeile nennt keinen Datensatz."));
  return *id;
}
