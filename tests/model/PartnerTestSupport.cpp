/*
 * Loads the test persons, units and jobs from detail-view rows, turns persons and units back into
 * column lists, and seeds the rows they are read from. Each init method copies the row's columns
 * into members, and the field lists are later built from those members. A job holds only the ids
 * of its person and unit and fetches these records through the model registry on demand, so the
 * registrations made in the set-up have to be in force by then. The seeded rows are shared by all
 * tests of the program.
 */
#include "PartnerTestSupport.h"

#include "foundation/NilObjectException.h"
#include "model/addresses/cPOBoxAddressNULL.h"

namespace PartnerTestSupport {

// The prefix goes in front of every column name, so the same code reads a person standing alone
// ("vorname") or joined into a wider row under a prefix such as "p_" ("p_vorname").
bool cTestPerson::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  // Counted apart from contactRowCalls, so a test can tell which kind of row filled the person.
  ++ownRowCalls;
  const auto text = [&](const char* column) { return row.stringValue(prefix + QString::fromUtf8(column)); };
  mVorname = text("vorname");
  mNachname = text("nachname");
  mAnredeAdresse = text("anrede_adresse");
  mRawAnredeBrief = text("anrede_brief");
  mPhone = text("telefon");
  mFax = text("fax");
  mPhoneMobil = text("telefon_mobil");
  mAnschriftManuell = text("anschrift_manuell");
  setEMailAddress(text("emailadresse"));
  // Rows without this column are accepted; the mode then keeps the value it had before.
  if (row.hasField(prefix + "adressenprefmodes_id"))
    setAdressenPrefModes_ID(row.getAsInteger(prefix + "adressenprefmodes_id"));
  setHouseAddress(cHouseAddressVirtual::NewInstanceForRecordSet(row, prefix));
  return true;
}

// The address goes in by its id only; its street and city are not among the person's columns.
std::vector<cField> cTestPerson::evGetDBFields() const
{
  // The getters used below are not const although this method is; the cast only lets them be
  // called.
  auto& self = const_cast<cTestPerson&>(*this);
  return {IdField(),
          cField::Text("vorname", mVorname),
          cField::Text("nachname", mNachname),
          EMailAddressField("emailadresse", HeldEMailAddress()),
          cField::Integer("hausadressen_id", self.cContactPartner::HouseAddress()->Id().getAsInteger()),
          cField::Integer("adressenprefmodes_id", self.cContactPartner::AdressenPrefModes_ID()),
          cField::Text("anschrift_manuell", mAnschriftManuell),
          cField::Text("anrede_adresse", mAnredeAdresse),
          cField::Text("anrede_brief", mRawAnredeBrief),
          cField::Text("telefon", mPhone),
          cField::Text("fax", mFax)};
}

// Only a unit with neither id nor name has no company. With id 0 and the name "Beispiel AG" the
// name is returned; with an id and an empty name the result is an empty string.
QString cTestUnit::CompanyName()
{
  // A unit read from a contact-partner row knows its company's name only.
  if (mCompanyId == 0 && mCompanyName.isEmpty())
    throw NilObjectException("Die Abteilung gehört zu keiner Firma.");
  return mCompanyName;
}

bool cTestUnit::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  const auto text = [&](const char* column) { return row.stringValue(prefix + QString::fromUtf8(column)); };
  setBezeichnung(text("name"));
  mPhone = text("telefon");
  mFax = text("fax");
  setEMailAddress(text("emailadresse"));
  mAnschriftManuell = text("anschrift_manuell");
  // The company's columns come joined into the unit's row. They are left out of evGetDBFields,
  // which writes back companies_id alone.
  mCompanyName = text("companies_name");
  mCompanyBezeichnung = mCompanyName;
  mRawAnredeBrief = text("companies_anrede_brief");
  mCompanyId = row.getAsInteger(prefix + "companies_id");
  setAdressenPrefModes_ID(row.getAsInteger(prefix + "adressenprefmodes_id"));
  setHouseAddress(cHouseAddressVirtual::NewInstanceForRecordSet(row, prefix));
  setPOBoxAddress(cPOBoxAddressVirtual::NewInstanceForRecordSet(row, prefix));
  return true;
}

std::vector<cField> cTestUnit::evGetDBFields() const
{
  auto& self = const_cast<cTestUnit&>(*this);
  // A missing box is an object that answers IsNullPOBoxAddress(), not a null pointer, so its id
  // must not be written without asking first: the department gets NULL, the head office the id of
  // its box.
  const std::shared_ptr<cPOBoxAddressVirtual> box = self.POBoxAddress();
  return {IdField(),
          cField::Text("name", Bezeichnung(false)),
          cField::Text("telefon", mPhone),
          cField::Text("fax", mFax),
          EMailAddressField("emailadresse", HeldEMailAddress()),
          cField::Integer("companies_id", mCompanyId),
          cField::Integer("hausadressen_id", self.HouseAddress()->Id().getAsInteger()),
          cField::Integer("adressenprefmodes_id", self.cContactPartner::AdressenPrefModes_ID()),
          cField::Text("anschrift_manuell", mAnschriftManuell),
          cField("postfachadresse_id",
                 box->IsNullPOBoxAddress() ? QStringLiteral("NULL") : box->Id().getAsSQLFriendlyString())};
}

bool cTestJob::evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix)
{
  const auto text = [&](const char* column) { return row.stringValue(prefix + QString::fromUtf8(column)); };
  mPersonFullName = text("person");
  mCompanyUnitBezeichnung = text("companyunits_name");
  mCompanyBezeichnung = text("companies_name");
  mAnschriftManuell = text("anschrift_manuell");
  mPersonId = row.getAsInteger(prefix + "personen_id");
  mCompanyUnitId = row.getAsInteger(prefix + "companyunits_id");
  // Every status but 8 counts as active: the fixture's job with status 6 is, inactiveJob with 8 is
  // not.
  mIsActive = row.getAsInteger(prefix + "jobstatus_id") != 8;
  setAdressenPrefModes_ID(row.getAsInteger(prefix + "adressenprefmodes_id"));
  return true;
}

// Loaded at the first call and kept, so later calls return the same object. A failed load is not
// remembered and is tried again next time. The cast succeeds only while "personen" is registered
// to cTestPerson or a class derived from it; otherwise this throws as if there were no person.
std::shared_ptr<cTestPerson> cTestJob::Person()
{
  if (!mPerson)
    mPerson = std::dynamic_pointer_cast<cTestPerson>(cModel::NewInstance("personen", mPersonId, true));
  if (!mPerson)
    throw NilObjectException("Der Job hat keine Person.");
  return mPerson;
}

std::shared_ptr<const cAdresse> cTestJob::CompanyUnitAdresse()
{
  // A contact-partner row brings the unit's address itself and leaves mCompanyUnitId at 0, so
  // there is no unit to load by id.
  if (mFromContactRow)
    return Adresse();
  // Unlike the person, the unit is not kept: each call asks for it anew, and the returned pointer
  // shares ownership of the address.
  const auto unit = std::dynamic_pointer_cast<cTestUnit>(cModel::NewInstance("companyunits", mCompanyUnitId, true));
  if (!unit)
    throw NilObjectException("Der Job hat keine Abteilung.");
  return unit->Adresse();
}

const Fixture& fixture()
{
  // The static's initialiser runs at the first call only; every later call returns the same ids
  // without touching the database.
  static const Fixture made = [] {
    Fixture f;
    // Each insert ends in "returning id", and that text becomes the number; text that is no number
    // would give 0.
    const auto id = [](const QString& sql) { return plainValue(sql).toLongLong(); };
    // Addresses come first because persons and units store their ids. Wien has no region and
    // München neither region nor country, which gives the tests incomplete addresses as well.
    const qint64 berlin = id(
      "insert into hausadressen (street, plz, city, region, country) "
      "values ('Hauptstr. 1', '10115', 'Berlin', 'Berlin', 'Deutschland') returning id");
    const qint64 wien = id(
      "insert into hausadressen (street, plz, city, country) values ('Ringstr. 3', '1010', 'Wien', 'Österreich') "
      "returning id");
    const qint64 muenchen =
      id("insert into hausadressen (street, plz, city) values ('Allee 5', '80331', 'München') returning id");
    const qint64 box = id(
      "insert into postfachadressen (postfach, plz, city) values ('12 34', '80001', 'München') "
      "returning id");
    f.personBerlin = id(
      "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, telefon, "
      "hausadressen_id, adressenprefmodes_id) values ('Hans', 'Meier', 'Herrn', 'Sehr geehrter Herr <Nachname>', "
      "'hans.meier@example.de', '030 1234', " +
      QString::number(berlin) + ", 2) returning id");
    f.personWien = id(
      "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse, hausadressen_id, "
      "adressenprefmodes_id) values ('Eva', 'Gruber', 'Frau', 'Sehr geehrte Frau <Nachname>', 'eva@example.at', " +
      QString::number(wien) + ", 2) returning id");
    f.company = id(
      "insert into companies (name, anrede_brief) values ('Beispiel AG', "
      "'Sehr geehrte Damen und Herren') returning id");
    const QString company = QString::number(f.company);
    f.headOffice = id(
      "insert into companyunits (name, type, companies_id, parent_id, telefon, emailadresse, hausadressen_id, "
      "postfachadresse_id, adressenprefmodes_id) values ('Zentrale', 'Hauptstandort', " +
      company + ", 1, '089 100', 'info@beispiel.de', " + QString::number(muenchen) + ", " + QString::number(box) +
      ", 1) returning id");
    // Needs the head office's id as its parent. Both units point at the same München address row,
    // so a test that changes it changes it for both.
    f.department = id(
      "insert into companyunits (name, type, companies_id, parent_id, telefon, hausadressen_id, "
      "adressenprefmodes_id) values ('Vertrieb', 'Abteilung', " +
      company + ", " + QString::number(f.headOffice) + ", '089 200', " + QString::number(muenchen) +
      ", 1) returning id");
    f.job = id(
      "insert into jobs (personen_id, companyunits_id, emailadresse, jobstatus_id, adressenprefmodes_id) "
      "values (" +
      QString::number(f.personBerlin) + ", " + QString::number(f.department) +
      ", 'h.meier@beispiel.de', 6, 1) returning id");
    f.inactiveJob = id("insert into jobs (personen_id, companyunits_id, jobstatus_id) values (" +
                       QString::number(f.personWien) + ", " + QString::number(f.headOffice) + ", 8) returning id");
    return f;
  }();
  return made;
}

// The base set-up comes first, as it connects as the login. The registrations live in the test
// object, which GoogleTest creates anew for each test, so the previous classes return when it is
// destroyed. Each one covers a different table, so their order among themselves does not matter.
void PartnerTest::SetUp()
{
  ModelTest::SetUp();
  // Called for its effect alone: the first test to get here creates the rows.
  fixture();
  mRegistrations.push_back(ScopedRegistration::Of<cTestPerson>("personen"));
  mRegistrations.push_back(ScopedRegistration::Of<cTestUnit>("companyunits"));
  mRegistrations.push_back(ScopedRegistration::Of<cTestJob>("jobs"));
}

}  // namespace PartnerTestSupport
