/*
 * Copies loaded records into a fresh cvCard through two private helpers, one for the person's
 * fields and one for the unit's. The helpers write separate fields, so a job's card can run both
 * and then add its own values. A missing person, unit, company or address leaves its fields empty.
 */
#include "model/vcard/cvCardOfRecord.h"

#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/jobs/cJob.h"
#include "model/persons/PersonNames.h"
#include "model/persons/cPerson.h"

namespace cvCardOfRecord {

namespace {

// Both street lines go into the one street field, so the card's street2 fields stay empty: "Hofweg
// 5" and "Haus B" become "Hofweg 5\nHaus B".
QString StreetLines(const cHouseAddressVirtual& address)
{
  return address.street2().isEmpty() ? address.street() : address.street() + u'\n' + address.street2();
}

QString AddressText(const std::shared_ptr<cEMailAddress>& address)
{
  return address ? address->stringValue(false) : QString();
}

void InitWithPerson(cvCard& card, cPerson& person)
{
  card.LastName = person.Nachname();
  card.firstName = person.Vorname();
  card.title = PersonNames::ExtractTitelFromString(person.Bezeichnung(false));
  card.Phone_privat = person.getPhonePrivate();
  card.mobilePhone = person.PhoneMobile();
  card.email_privat = AddressText(person.EMailAddress());
  if (const auto address = person.HouseAddress()) {
    card.street_privat = StreetLines(*address);
    card.city_privat = address->City();
    card.plz_privat = address->PLZ();
    card.country_privat = address->country();
  }
  card.Notiz = person.Notiz();
}

void InitWithCompanyUnit(cvCard& card, cCompanyUnit& unit)
{
  // Company and address are looked up independently; without a company, hasJob() is false even if
  // the work address is filled.
  if (const auto company = unit.Company())
    card.company = company->Bezeichnung(false);
  if (const auto address = unit.getHouseAddress()) {
    card.street_job = StreetLines(*address);
    card.city_job = address->City();
    card.plz_job = address->PLZ();
    card.country_job = address->country();
  }
}

}  // namespace

cvCard FromPerson(cPerson& person)
{
  cvCard card;
  InitWithPerson(card, person);
  return card;
}

cvCard FromJob(cJob& job)
{
  cvCard card;
  if (const auto person = job.Person())
    InitWithPerson(card, *person);
  if (const auto unit = job.CompanyUnit())
    InitWithCompanyUnit(card, *unit);
  card.email_job = AddressText(job.EMailAddress());
  // Must follow InitWithPerson, which puts the person's title in the same field; the function
  // replaces it, even when empty.
  card.title = job.Funktion();
  card.phone_job = job.getPhoneBusiness();
  return card;
}

cvCard FromCompanyUnit(cCompanyUnit& unit)
{
  cvCard card;
  InitWithCompanyUnit(card, unit);
  return card;
}

}  // namespace cvCardOfRecord
