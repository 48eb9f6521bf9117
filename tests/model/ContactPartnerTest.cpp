/*
 * Checks what persons, company units and jobs have in common as contact partners: postal blocks,
 * address parts, phones, salutations and e-mail addresses. Partners are loaded from their own
 * tables or from the rows of a cContactPartnerRecordSet, and the tests compare both ways. The test
 * classes count certain calls, such as requests for an address block, which shows when a kept
 * value is used and when it is worked out again. Tests that change stored data insert a person of
 * their own and leave the shared fixture as it is.
 */
#include "PartnerTestSupport.h"

#include "db/cModelIDSelection.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/IF_ReceiverSelect.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddressNULL.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cPOBoxAddress.h"

using namespace PartnerTestSupport;
using namespace AdressenPrefMode;

namespace {

// Throws when the record is missing or of another class, so callers can use the result without
// checking for null.
template <class T>
std::shared_ptr<T> load(const QString& table, qint64 id)
{
  auto record = std::dynamic_pointer_cast<T>(cModel::NewInstance(table, id, false));
  if (!record)
    throw std::runtime_error("no record " + table.toStdString());
  return record;
}

// A person of its own for tests that change what they load.
qint64 newPerson(const QString& email)
{
  // Each call adds a new row, so two calls with the same address give two persons sharing it, as
  // FindOwner needs.
  return plainValue("insert into personen (vorname, nachname, emailadresse) values ('Paula', 'Probe', " +
                    StringExtensions::getAsSQLFriendlyString(email) + ") returning id")
    .toLongLong();
}

// The contact-partner rows of a query of its own, with a ready-made block.
class RowsWithBlock : public cContactPartnerRecordSet
{
public:
  // The E before the text makes \n a real line break, so the block has two lines. The quotes
  // around the column name keep its capital letter, which PostgreSQL would otherwise turn into a
  // small one.
  explicit RowsWithBlock(qint64 person)
    : cContactPartnerRecordSet(
        "select *, E'Paula Probe\\nPostweg 2' as \"Anschrift\" from vw_contactpartner "
        "where model_id='personen:" +
        QString::number(person) + "'")
  {}
};

// Plays the user who picks a receiver. It notes the address and the number of rows it was offered
// and returns the prepared answer; an empty answer means that the user picked nobody.
class ScriptedReceiverSelect : public IF_ReceiverSelect
{
public:
  std::optional<cModelID> Init(const QString& address, cRecordSet& rows) override
  {
    askedAddress = address;
    offered = rows.rowCount();
    return answer;
  }
  std::optional<cModelID> answer;
  QString askedAddress;
  qint64 offered = 0;
};

}  // namespace

using ContactPartner = PartnerTest;

TEST_F(ContactPartner, NewPartnerDefaults)
{
  const auto person = cModel::CreateNew<cTestPerson>();
  EXPECT_TRUE(person->IsNew());
  EXPECT_TRUE(person->HouseAddress()->IsNullHouseAddress());
  EXPECT_TRUE(person->POBoxAddress()->IsNullPOBoxAddress());
  EXPECT_EQ(person->cContactPartner::AdressenPrefModes_ID(), kAutomatic);
  EXPECT_TRUE(person->IsActive());
  // The block is built on first request and then kept: no request so far, and one after two calls.
  EXPECT_EQ(person->anschriftRequests, 0);
  person->getAnschriftPreferred();
  person->getAnschriftPreferred();
  EXPECT_EQ(person->anschriftRequests, 1);
  // Names and salutations do not touch the kept block; addresses do.
  person->mNachname = "Neu";
  person->getAnschriftPreferred();
  EXPECT_EQ(person->anschriftRequests, 1);
  // A changed address part drops the kept block, so the next call has to build a new one.
  person->setCity("Berlin");
  person->getAnschriftPreferred();
  EXPECT_EQ(person->anschriftRequests, 2);
}

// The blocks of real partners, line for line, in Germany and abroad.
TEST_F(ContactPartner, PostalBlocks)
{
  const Fixture& f = fixture();
  struct Case
  {
    const char* name;
    // A function instead of a finished partner, so that each partner is loaded and adjusted only
    // when its case runs, under the trace with its name.
    std::function<std::shared_ptr<cContactPartner>()> partner;
    QStringList lines;
  };
  // The country appears as a last line in capitals only for the address abroad. A P.O. box is
  // followed by an empty line, which counts as a line of the block.
  const Case cases[] = {
    {"person in Germany",
     [&] { return load<cTestPerson>("personen", f.personBerlin); },
     {"Herrn Hans Meier", "Hauptstr. 1", "10115 Berlin"}},
    {"person abroad",
     [&] { return load<cTestPerson>("personen", f.personWien); },
     {"Frau Eva Gruber", "Ringstr. 3", "1010 Wien", "ÖSTERREICH"}},
    {"head office with its P.O. box",
     [&] { return load<cTestUnit>("companyunits", f.headOffice); },
     {"Beispiel AG", "Postfach 12 34", "", "80001 München"}},
    {"head office by its house address",
     [&] {
       // The same head office as in the case before, which used its P.O. box; setting the mode is
       // enough to switch to the house address.
       auto unit = load<cTestUnit>("companyunits", f.headOffice);
       unit->setAdressenPrefModes_ID(kHouseAddress);
       return unit;
     },
     {"Beispiel AG", "Allee 5", "80331 München"}},
    {"department",
     [&] { return load<cTestUnit>("companyunits", f.department); },
     {"Beispiel AG", "Vertrieb", "Allee 5", "80331 München"}},
    {"job",
     [&] { return load<cTestJob>("jobs", f.job); },
     {"Beispiel AG", "Vertrieb", "Herrn Hans Meier", "Allee 5", "80331 München"}},
    {"person by a typed block",
     [&] {
       auto person = load<cTestPerson>("personen", f.personBerlin);
       // The typed block separates its lines with \r, and these must be split like ordinary line
       // ends.
       person->setAnschriftManuell("Hans Meier\rPostweg 2\r12345 Irgendwo");
       person->setAdressenPrefModes_ID(kManual);
       return person;
     },
     {"Hans Meier", "Postweg 2", "12345 Irgendwo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto partner = c.partner();
    EXPECT_EQ(partner->Anschriftzeilen(), c.lines);
    ASSERT_TRUE(partner->getAnschriftPreferred());
    EXPECT_TRUE(partner->getAnschriftPreferred()->IsComplete());
    // Lines past the end of the block must be empty: value() gives an empty text for an index
    // outside the list, so for a block of three lines the numbers 4 to 6 are compared with "".
    for (int n = 1; n <= 6; ++n)
      EXPECT_EQ(partner->Value(QStringLiteral("anschriftzeile%1").arg(n)).toString(), c.lines.value(n - 1));
  }
  // A person without an address has no lines.
  const auto nobody = cModel::CreateNew<cTestPerson>();
  // A name alone does not make a block. It stays incomplete, and the name is not shown as a single
  // line either.
  nobody->mVorname = "Paula";
  nobody->setAdressenPrefModes_ID(kHouseAddress);
  EXPECT_EQ(nobody->getAnschriftPreferred()->getAsUserFriendlyString(), "Anschrift ist unvollständig");
  EXPECT_TRUE(nobody->Anschriftzeilen().isEmpty());
  EXPECT_EQ(nobody->Anschriftzeile(1), "");
}

// A partner loaded without its mode reads it once from its row.
TEST_F(ContactPartner, AddressModeReadOnce)
{
  const qint64 person = newPerson("");
  TestDatabase::instance().exec("update personen set adressenprefmodes_id=2 where id=" + QString::number(person));
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(person, false)));
  cContactPartnerRecordSet rows(ids);
  const auto partner = std::dynamic_pointer_cast<cTestPerson>(cModel::NewInstance(&rows));
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->cContactPartner::AdressenPrefModes_ID(), kHouseAddress);
  // Changes the row behind the partner's back. The partner still answers with the mode it read
  // first, which shows that it does not read again.
  TestDatabase::instance().exec("update personen set adressenprefmodes_id=3 where id=" + QString::number(person));
  EXPECT_EQ(partner->cContactPartner::AdressenPrefModes_ID(), kHouseAddress);
  // Setting the mode to unknown drops the kept value, so the next question goes to the row and
  // finds the 3 written above.
  partner->setAdressenPrefModes_ID(kUnknown);
  EXPECT_EQ(partner->cContactPartner::AdressenPrefModes_ID(), kManual);
}

TEST_F(ContactPartner, AddressPartSetters)
{
  const auto person = cModel::CreateNew<cTestPerson>();
  // True as soon as the person holds a real address object instead of the null address. Despite
  // its name it says nothing about the database: the address checked below is still new.
  const auto isStored = [&] { return dynamic_cast<cHouseAddress*>(person->HouseAddress().get()) != nullptr; };

  // Emptying a part that is not there creates no address.
  person->setCity("");
  EXPECT_TRUE(person->HouseAddress()->IsNullHouseAddress());

  person->setCity("Berlin");
  ASSERT_TRUE(isStored());
  EXPECT_TRUE(person->HouseAddress()->IsNew());
  EXPECT_EQ(person->HouseAddress()->City(), "Berlin");
  EXPECT_EQ(person->HouseAddress()->street(), "");
  // Kept to tell later whether the person still holds this same object or has been given another.
  const auto first = person->HouseAddress();

  person->setStreet("Hauptstr. 1");
  person->setCity("");
  EXPECT_EQ(person->HouseAddress(), first);  // the street keeps the address
  EXPECT_EQ(first->City(), "");

  // Emptying the last part gives up the address, unless a country is left.
  person->setCountry("Schweiz");
  // Street and city are now both empty, but the country "Schweiz" still holds the address.
  person->setStreet("");
  EXPECT_EQ(person->HouseAddress(), first);
  EXPECT_EQ(person->Country(), "Schweiz");
  person->setCountry("");
  EXPECT_EQ(person->HouseAddress(), first);  // emptying the country never gives it up
  // The address is now empty in all its parts but still held. Filling and emptying the postcode
  // runs the check that gives it up.
  person->setPLZ("x");
  person->setPLZ("");
  EXPECT_TRUE(person->HouseAddress()->IsNullHouseAddress());

  // A country alone is enough to create an address. It is a new object, and the old one is still
  // alive in "first", so the two cannot be mistaken for each other.
  person->setCountry("Schweiz");
  EXPECT_TRUE(isStored());
  EXPECT_NE(person->HouseAddress(), first);

  // The P.O. box: the same rules.
  person->setPOBoxPLZ("10117");
  ASSERT_FALSE(person->POBoxAddress()->IsNullPOBoxAddress());
  EXPECT_TRUE(person->POBoxAddress()->IsNew());
  person->setPOBoxPLZ("");
  EXPECT_TRUE(person->POBoxAddress()->IsNullPOBoxAddress());

  // Without the right to create a box nothing changes, the kept block included.
  person->getAnschriftPreferred();
  const int requests = person->anschriftRequests;
  mUser->mayCreate = false;
  person->setPOBox("17");
  EXPECT_TRUE(person->POBoxAddress()->IsNullPOBoxAddress());
  EXPECT_EQ(person->POBox(), "");
  person->getAnschriftPreferred();
  EXPECT_EQ(person->anschriftRequests, requests);

  // Edit controls reach the parts by name.
  person->ChangeProperty("plz", "8001");
  EXPECT_EQ(person->HouseAddress()->PLZ(), "8001");
  EXPECT_EQ(person->Value("Country").toString(), "Schweiz");
}

TEST_F(ContactPartner, AddressToWriteTo)
{
  const auto unit = cModel::CreateNew<cTestUnit>();
  const auto box = cPOBoxAddress::NewInstance("12 34", "10117", "Berlin", "");
  const auto house = std::make_shared<cHouseAddress>("Allee 5", "", "80331", "München", "", "");
  // Incomplete because the box number is missing and the postcode has no digits. The house address
  // below lacks its city.
  const auto incompleteBox = cPOBoxAddress::NewInstance("", "?????", "Berlin", "");
  const auto incompleteHouse = std::make_shared<cHouseAddress>("Allee 5", "", "80331", "", "", "");
  struct Case
  {
    const char* name;
    qint64 mode;
    std::shared_ptr<cPOBoxAddressVirtual> box;
    std::shared_ptr<cHouseAddressVirtual> house;
    std::shared_ptr<cAdresse> expected;
  };
  // Automatic takes the P.O. box first, then the house address, and null if neither is complete. A
  // fixed choice of the house address does not fall back to the box, even if the box is complete.
  const Case cases[] = {
    {"automatic, both complete", kAutomatic, box, house, box},
    {"automatic, box incomplete", kAutomatic, incompleteBox, house, house},
    {"automatic, neither complete", kAutomatic, incompleteBox, incompleteHouse, nullptr},
    {"house address", kHouseAddress, box, house, house},
    {"house address incomplete", kHouseAddress, box, incompleteHouse, nullptr},
    {"typed block", kManual, box, house, house},
    {"mode 4", 4, box, house, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one unit, so mode, box and house are all set anew in each round; nothing
    // from the round before remains.
    unit->setAdressenPrefModes_ID(c.mode);
    unit->setPOBoxAddress(c.box);
    unit->setHouseAddress(c.house);
    // The result must be the very object that was set, not one with equal contents.
    EXPECT_EQ(unit->cContactPartner::Adresse(), c.expected);
  }
}

TEST_F(ContactPartner, PhonesAndSalutations)
{
  const auto person = cModel::CreateNew<cTestPerson>();
  person->setPhone("030 1");
  EXPECT_EQ(person->Phone(), "030 1");
  // The private number goes before the one set on the person, which is still there but no longer
  // returned.
  person->privatePhone = "040 2";
  EXPECT_EQ(person->Phone(), "040 2");
  EXPECT_EQ(person->getPhone(), "040 2");
  person->setPhoneMobile("0170 3");
  EXPECT_EQ(person->PhoneMobile(), "0170 3");
  EXPECT_EQ(person->getPhoneMobile(), "");

  const auto unit = load<cTestUnit>("companyunits", fixture().department);
  EXPECT_EQ(unit->Phone(), "089 200");
  unit->setPhone("089 300");
  // The same number again is still reported. The list holds the number before each call: "089 200"
  // for the first, "089 300" for the second.
  unit->setPhone("089 300");
  EXPECT_EQ(unit->phoneChanges, QStringList({"089 200", "089 300"}));

  person->mVorname = "Hans";
  person->mNachname = "Meier";
  // Placeholders are found in any case, and only the first of each kind is filled; the second
  // <Nachname> stays in the text.
  const std::pair<const char*, const char*> salutations[] = {
    {"Sehr geehrter Herr <Nachname>", "Sehr geehrter Herr Meier"},
    {"Sehr geehrter Herr <nachname>", "Sehr geehrter Herr Meier"},
    {"<Nachname>, <Nachname>", "Meier, <Nachname>"},
    {"Lieber <Vorname> <Nachname>", "Lieber Hans Meier"},
    {"Hallo", "Hallo"},
  };
  for (const auto& [raw, filled] : salutations) {
    SCOPED_TRACE(raw);
    person->SetBriefanrede(raw);
    EXPECT_EQ(person->getAnredeBrief(), filled);
    EXPECT_EQ(person->Briefanrede(), filled);
    // The raw text must keep its placeholders, otherwise a later change of name could not reach
    // the salutation.
    EXPECT_EQ(person->getAnredeBriefRaw(), raw);
  }
}

TEST_F(ContactPartner, EMailAddresses)
{
  const auto unit = cModel::CreateNew<cTestUnit>();
  // A unit without an address answers its business hook's null address, never a private one.
  const auto unitAddress = unit->getEmailAddress();
  ASSERT_TRUE(unitAddress);
  EXPECT_TRUE(unitAddress->IsNullEMailAddress());

  const auto person = cModel::CreateNew<cTestPerson>();
  person->setEMailAddress("paula@example.de");
  EXPECT_EQ(person->getEmailAddress()->stringValue(), "paula@example.de");
  EXPECT_EQ(person->EMailAddress(), person->HeldEMailAddress());

  // The two dots make the address invalid. EMailAddress then answers with a fresh null address on
  // every call, while HeldEMailAddress keeps the typed text so that it can be shown and corrected.
  person->setEMailAddress("paula@example..de");
  const auto first = person->EMailAddress();
  const auto second = person->EMailAddress();
  EXPECT_TRUE(first->IsNullEMailAddress());
  EXPECT_NE(first, second);
  EXPECT_EQ(person->HeldEMailAddress()->stringValue(), "paula@example..de");

  person->setEMailAddress("");
  EXPECT_TRUE(person->HeldEMailAddress()->IsNullEMailAddress());
}

// An address that fails the check is never stored as NULL behind the user's back.
TEST_F(ContactPartner, InvalidEMailIsNotSavedSilently)
{
  const qint64 id = newPerson("paula@example.de");
  const auto person = load<cTestPerson>("personen", id);
  person->setEMailAddress("paula@example..de");
  // The argument true lets the check tell the user why the record cannot be saved.
  EXPECT_FALSE(person->IsSaveable(true));
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message,
            "Die E-Mail-Adresse „paula@example..de“ ist ungültig: Domain darf keine 2 Punkte haben. Bitte korrigieren "
            "Sie die Adresse oder lassen Sie das Feld leer.");

  const auto work = cUnitOfWork::New();
  work->registerAsDirty(person);
  // The commit has to throw. FAIL covers the case where it returns normally, and the check after
  // the block shows that the old address is still stored.
  try {
    work->commit(false);
    FAIL() << "the save went through";
  } catch (const RuntimeException& e) {
    EXPECT_TRUE(e.message().contains("Der Datensatz wurde nicht gesichert."));
  }
  EXPECT_EQ(plainValue("select emailadresse from personen where id=" + QString::number(id)), "paula@example.de");

  person->setEMailAddress("");
  EXPECT_TRUE(person->IsSaveable(true));
  // The person was registered once, before the failed commit. It is still registered afterwards,
  // so the corrected record is saved without registering it again.
  EXPECT_TRUE(work->commit(false));
  EXPECT_EQ(plainValue("select coalesce(emailadresse, 'NULL') from personen where id=" + QString::number(id)), "NULL");
}

TEST_F(ContactPartner, LoadsFromContactRows)
{
  const Fixture& f = fixture();
  cModelIDSelection ids;
  // Four records from three tables in one record set, including an inactive job, which must not be
  // filtered out.
  ids.AddModelId(cModelID("personen", cID(f.personBerlin, false)));
  ids.AddModelId(cModelID("jobs", cID(f.job, false)));
  ids.AddModelId(cModelID("jobs", cID(f.inactiveJob, false)));
  ids.AddModelId(cModelID("companyunits", cID(f.headOffice, false)));
  cContactPartnerRecordSet rows(ids);
  QMap<QString, std::shared_ptr<cContactPartner>> partners;
  for (; !rows.isEOF(); rows.moveNext()) {
    // The row the record set stands on decides which class is created, so the partner must be made
    // before moveNext goes on.
    auto partner = std::dynamic_pointer_cast<cContactPartner>(cModel::NewInstance(&rows));
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->Bezeichnung(false), rows.Name());
    EXPECT_EQ(partner->ModelId(false), rows.ModelId(false));
    // The key is table and id as text, for example "personen:5", since ids from different tables
    // may be equal.
    partners.insert(partner->ModelId(false).stringValue(), partner);
  }
  ASSERT_EQ(partners.size(), 4);

  const auto person =
    std::dynamic_pointer_cast<cTestPerson>(partners.value("personen:" + QString::number(f.personBerlin)));
  ASSERT_TRUE(person);
  // The counters show the path taken: the person was filled from the contact row and its own table
  // row was not read.
  EXPECT_EQ(person->contactRowCalls, 1);
  EXPECT_EQ(person->ownRowCalls, 0);
  EXPECT_EQ(person->Bezeichnung(false), "Hans Meier");
  EXPECT_EQ(person->getAnredeBrief(), "Sehr geehrter Herr Meier");
  EXPECT_EQ(person->getAnredeAdresse(), "Herrn");
  EXPECT_EQ(person->Phone(), "030 1234");
  EXPECT_EQ(person->EMailAddress()->stringValue(), "hans.meier@example.de");
  EXPECT_EQ(person->HouseAddress()->stringValue(), "Hauptstr. 1\n10115 Berlin");
  EXPECT_TRUE(person->POBoxAddress()->IsNullPOBoxAddress());
  EXPECT_TRUE(person->IsActive());

  const auto job = partners.value("jobs:" + QString::number(f.job));
  EXPECT_EQ(job->getCompanyName(), "Beispiel AG");
  EXPECT_EQ(job->HouseAddress()->stringValue(), "Allee 5\n80331 München");
  EXPECT_EQ(job->EMailAddress()->stringValue(), "h.meier@beispiel.de");
  EXPECT_FALSE(partners.value("jobs:" + QString::number(f.inactiveJob))->IsActive());

  const auto unit = partners.value("companyunits:" + QString::number(f.headOffice));
  EXPECT_EQ(unit->POBoxAddress()->stringValue(), "Postfach 12 34\n\n80001 München");
  EXPECT_EQ(unit->getAnredeBrief(), "Sehr geehrte Damen und Herren");

  // The row itself answers as a contact partner.
  cContactPartnerRecordSet one(cModelID("personen", cID(f.personBerlin, false)));
  ASSERT_EQ(one.rowCount(), 1);
  EXPECT_EQ(one.getHouseAddress()->stringValue(), "Hauptstr. 1\n10115 Berlin");
  EXPECT_EQ(one.EMailAddress()->stringValue(), "hans.meier@example.de");
  EXPECT_EQ(one.getVorname(), "Hans");
  // The bare row gives null for a missing block or box, unlike a loaded partner, which answers
  // with a null address object.
  EXPECT_FALSE(one.getAnschriftPreferred());
  EXPECT_FALSE(one.getPOBoxAddress());
  EXPECT_EQ(cContactPartnerRecordSet(cModelID(QStringLiteral("personen:1'; drop table personen; --"))).rowCount(), 0);
}

// A ready-made block of the row is used until an address changes.
TEST_F(ContactPartner, BlockFromTheRow)
{
  const qint64 id = newPerson("");
  RowsWithBlock rows(id);
  const auto person = std::dynamic_pointer_cast<cTestPerson>(cModel::NewInstance(&rows));
  ASSERT_TRUE(person);
  EXPECT_EQ(person->Anschriftzeilen(), QStringList({"Paula Probe", "Postweg 2"}));
  // The two lines came from the query, so no block had to be built.
  EXPECT_EQ(person->anschriftRequests, 0);
  // The person had no stored address, but creating one is a change like any other and drops the
  // block that came with the row.
  person->setStreet("Hauptstr. 1");
  person->getAnschriftPreferred();
  EXPECT_EQ(person->anschriftRequests, 1);
}

// A record that is not a contact-partner row is read by the subclass alone.
TEST_F(ContactPartner, LoadsFromItsOwnRows)
{
  const auto person = load<cTestPerson>("personen", fixture().personBerlin);
  // The counters are the other way round from LoadsFromContactRows: here the subclass read its own
  // row.
  EXPECT_EQ(person->ownRowCalls, 1);
  EXPECT_EQ(person->contactRowCalls, 0);
  EXPECT_EQ(person->cContactPartner::AdressenPrefModes_ID(), kHouseAddress);
  EXPECT_EQ(person->HouseAddress()->City(), "Berlin");
}

TEST_F(ContactPartner, FindOwner)
{
  const Fixture& f = fixture();
  // No record: the user is told.
  EXPECT_FALSE(cEMailAddress("niemand@example.de", "").FindOwner());
  ASSERT_EQ(mUi->messages().size(), 1u);
  EXPECT_EQ(mUi->messages().front().message,
            "Es wurde kein Datensatz mit der Emailadresse niemand@example.de gefunden.");

  // One record: loaded afresh, past the cache, without asking.
  const auto cached = cModel::NewInstance("personen", f.personBerlin, true);
  // The stored address is in small letters, so the search must ignore case to find its owner.
  const auto owner = cEMailAddress("HANS.MEIER@example.de", "").FindOwner();
  ASSERT_TRUE(owner);
  EXPECT_EQ(owner->ModelId(false).stringValue(), "personen:" + QString::number(f.personBerlin));
  // The owner is cast so that both sides point to the same base class; different pointers mean
  // that the cached object was not handed out.
  EXPECT_NE(std::dynamic_pointer_cast<cModel>(owner), cached);

  // Several records: the user picks one, or none.
  const qint64 twin = newPerson("shared@example.de");
  const qint64 other = newPerson("shared@example.de");
  const auto chooser = std::make_shared<ScriptedReceiverSelect>();
  chooser->answer = cModelID("personen", cID(other, false));
  {
    // The chooser is in place until the end of this block, so the call after it runs without one.
    const IF_ReceiverSelect::Scoped installed(chooser);
    const auto picked = cEMailAddress("shared@example.de", "").FindOwner();
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->ModelId(false).getIDAsInteger(), other);
    EXPECT_EQ(chooser->askedAddress, "shared@example.de");
    EXPECT_EQ(chooser->offered, 2);
    // With an empty answer the user has picked nobody, and no owner is returned.
    chooser->answer.reset();
    EXPECT_FALSE(cEMailAddress("shared@example.de", "").FindOwner());
  }
  // Several owners but no chooser: the result is null, and no message appears. The single message
  // counted below is still the one from the unknown address at the start.
  EXPECT_FALSE(cEMailAddress("shared@example.de", "").FindOwner());
  EXPECT_EQ(mUi->messages().size(), 1u);
  (void)twin;
}
