#pragma once

#include "ModelTestSupport.h"

#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"
#include "model/addresses/cCompanyUnitAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/addresses/cPersonenPrivatAnschrift.h"
#include "model/cModelRegistration.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"

// Small persons, company units and jobs on the contact-partner base, as much of each as the
// tests of the base need; the person, job and unit records of their own issues replace them.
namespace PartnerTestSupport {

// Registers a record class for a table for the life of the object, then puts back the class
// registered before.
class ScopedRegistration
{
public:
  template <class T>
  static std::unique_ptr<ScopedRegistration> Of(const QString& table)
  {
    auto scope = std::unique_ptr<ScopedRegistration>(new ScopedRegistration(table));
    [[maybe_unused]] const cModelRegistration<T> registration(table, ModelMadeBy::IDAndRow);
    return scope;
  }
  ~ScopedRegistration()
  {
    if (mPrevious)
      cModelRegistry::Register(*mPrevious);
  }

private:
  explicit ScopedRegistration(const QString& table)
  {
    if (const cModelRegistry::Entry* entry = cModelRegistry::Find(table))
      mPrevious = *entry;
  }
  std::optional<cModelRegistry::Entry> mPrevious;
};

class cTestPerson : public cContactPartner, public IF_PersonAnschriftSource
{
public:
  QString mVorname;
  QString mNachname;
  QString privatePhone;
  int anschriftRequests = 0;
  int ownRowCalls = 0;
  int contactRowCalls = 0;

  qint64 AdressenPrefModes_ID() override { return cContactPartner::AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return cContactPartner::AnschriftManuell(); }
  QString getAnredeAdresse() override { return cContactPartner::getAnredeAdresse(); }
  QString Bezeichnung(bool singleLine) const override { return cContactPartner::Bezeichnung(singleLine); }
  QString Vorname() const override { return mVorname; }
  QString Nachname() const override { return mNachname; }
  std::shared_ptr<cHouseAddressVirtual> HouseAddress() override { return cContactPartner::HouseAddress(); }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("personen")); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_personen_detail"); }
  QString evBezeichnung(bool) const override { return mVorname + u' ' + mNachname; }
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  void evInitWithContactRecordSet(cContactPartnerRecordSet& row) override
  {
    ++contactRowCalls;
    mVorname = row.getVorname();
    mNachname = row.getNachname();
  }
  std::vector<cField> evGetDBFields() const override;
  QString evGetNachname() override { return mNachname; }
  QString evGetVorname() override { return mVorname; }
  QString evGetAnredeAdresse() override { return mAnredeAdresse; }
  QString evGetRawAnredeBrief() override { return mRawAnredeBrief; }
  QString evGetPhonePrivate() override { return privatePhone; }
  std::shared_ptr<cEMailAddress> evGetEmailAddressPrivate() override { return EMailAddress(); }
  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override
  {
    ++anschriftRequests;
    return std::make_shared<cPersonenPrivatAnschrift>(*this);
  }
};

class cTestUnit : public cContactPartner, public IF_CompanyUnitAnschriftSource
{
public:
  QString mCompanyName;
  qint64 mCompanyId = 0;
  QStringList phoneChanges;

  qint64 AdressenPrefModes_ID() override { return cContactPartner::AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return cContactPartner::AnschriftManuell(); }
  QString CompanyName() override;
  QString Bezeichnung(bool singleLine) const override { return cContactPartner::Bezeichnung(singleLine); }
  std::shared_ptr<const cAdresse> Adresse() override { return cContactPartner::Adresse(); }

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("companyunits")); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_companies_detail"); }
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  void evInitWithContactRecordSet(cContactPartnerRecordSet& row) override { mCompanyName = row.getCompanyName(); }
  std::vector<cField> evGetDBFields() const override;
  QString evGetPhoneBusiness() override { return mPhone; }
  std::shared_ptr<cEMailAddress> evGetEmailAddressBusiness() override { return EMailAddress(); }
  QString evGetRawAnredeBrief() override { return mRawAnredeBrief; }
  void evAfterPhonenumberChange(const QString& previousNumber) override { phoneChanges << previousNumber; }
  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override
  {
    return std::make_shared<cCompanyUnitAnschrift>(*this);
  }
};

class cTestJob : public cContactPartner, public IF_JobAnschriftSource
{
public:
  QString mPersonFullName;
  QString mCompanyUnitBezeichnung;
  qint64 mPersonId = 0;
  qint64 mCompanyUnitId = 0;

  qint64 AdressenPrefModes_ID() override { return cContactPartner::AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return cContactPartner::AnschriftManuell(); }
  QString CompanyBezeichnung() const override { return cContactPartner::CompanyBezeichnung(); }
  QString CompanyUnitBezeichnung() const override { return mCompanyUnitBezeichnung; }
  QString getAnredeAdresse() override { return cContactPartner::getAnredeAdresse(); }
  QString PersonFullName() const override
  {
    return mFromContactRow ? mRowNachname + QStringLiteral(", ") + mRowVorname : mPersonFullName;
  }
  QString PersonVorname() override { return mFromContactRow ? mRowVorname : Person()->mVorname; }
  QString PersonNachname() override { return mFromContactRow ? mRowNachname : Person()->mNachname; }
  std::shared_ptr<const cAdresse> CompanyUnitAdresse() override;

  std::shared_ptr<cTestPerson> Person();

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("jobs")); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_jobs_detail"); }
  QString evBezeichnung(bool) const override { return mPersonFullName; }
  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  // A contact-partner row carries the person's names and salutations and the unit's address.
  void evInitWithContactRecordSet(cContactPartnerRecordSet& row) override
  {
    mFromContactRow = true;
    mRowVorname = row.getVorname();
    mRowNachname = row.getNachname();
  }
  QString evGetAnredeAdresse() override { return mFromContactRow ? mAnredeAdresse : Person()->getAnredeAdresse(); }
  QString evGetRawAnredeBrief() override { return mRawAnredeBrief; }
  std::shared_ptr<cEMailAddress> evGetEmailAddressBusiness() override { return EMailAddress(); }
  QString evGetVorname() override { return PersonVorname(); }
  QString evGetNachname() override { return PersonNachname(); }
  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override
  {
    return std::make_shared<cJobAnschrift>(std::dynamic_pointer_cast<IF_JobAnschriftSource>(shared_from_this()));
  }

private:
  std::shared_ptr<cTestPerson> mPerson;
  bool mFromContactRow = false;
  QString mRowVorname;
  QString mRowNachname;
};

// The partners of the tests: made once per program as the setup role.
struct Fixture
{
  qint64 personBerlin = 0;  // Herrn Hans Meier, Hauptstr. 1, 10115 Berlin, mode 2
  qint64 personWien = 0;    // Frau Eva Gruber, Ringstr. 3, 1010 Wien, Österreich, mode 2
  qint64 company = 0;       // Beispiel AG
  qint64 headOffice = 0;    // Zentrale: Allee 5, 80331 München, P.O. box 12 34, 80001 München, mode 1
  qint64 department = 0;    // Vertrieb: Allee 5, 80331 München, no box, mode 1
  qint64 job = 0;           // Hans Meier in Vertrieb, mode 1
  qint64 inactiveJob = 0;   // Eva Gruber in the head office, status 8
};
const Fixture& fixture();

// Every contact-partner test: the record tests' set-up with the three test classes registered.
class PartnerTest : public ModelTestSupport::ModelTest
{
protected:
  void SetUp() override;

  std::vector<std::unique_ptr<ScopedRegistration>> mRegistrations;
};

// The same with the program's own person, job and company-unit records in place of the
// stand-ins, for the tests that load partners from the server and only read them.
class RealRecordsPartnerTest : public PartnerTest
{
protected:
  void SetUp() override
  {
    PartnerTest::SetUp();
    mRegistrations.push_back(ScopedRegistration::Of<cPerson>("personen"));
    mRegistrations.push_back(ScopedRegistration::Of<cJob>("jobs"));
    mRegistrations.push_back(ScopedRegistration::Of<cCompanyUnit>("companyunits"));
  }
  // Undone before the stand-ins, so that the classes registered before the test come back last.
  void TearDown() override
  {
    mRegistrations.resize(mRegistrations.size() - 3);
    PartnerTest::TearDown();
  }
};

}  // namespace PartnerTestSupport
