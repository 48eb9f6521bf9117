// The person record against the real server: its columns, loading rules, private address, delete
// explanation and finding persons.
#include "ModelTestSupport.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "model/addresses/AdressenPrefMode.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/cPerson.h"

#include <QLocale>

using namespace ModelTestSupport;

namespace {

// Reads one column straight from the server and not through the model, so a test sees what was
// really stored. The cast to text lets ids, dates and texts share one helper, and a NULL comes
// back as "-", which keeps it apart from an empty text.
QString column(const QString& name, qint64 id)
{
  return plainValue("select coalesce(" + name + "::text, '-') from personen where id = " + QString::number(id));
}

// Reads the person from its stored row. Tests call it after a save to look at the server's state
// instead of the object that did the saving.
std::shared_ptr<cPerson> loadPerson(qint64 id) { return cModel::Load<cPerson>(cModelID(cTable("personen"), id)); }

// Keeps the order in which the person lists its columns, because the tests compare the whole list
// and also look at its last entry. getDBFields() throws when the e-mail address is invalid, so
// this helper throws then too.
QStringList fieldNames(const cPerson& person)
{
  QStringList names;
  for (const cField& field : person.getDBFields())
    names << field.NameInDB();
  return names;
}

// Gives the value as it would stand in an SQL statement, not the raw value: a date appears as
// E'1980-02-01' and an empty text as the bare word NULL. The comparison of names is
// case-sensitive, so callers must spell a column as the list does, for example "Nachname" but
// "vorname". A column that is not listed gives "(missing)", which cannot be mistaken for NULL.
QString fieldValue(const cPerson& person, const QString& name)
{
  for (const cField& field : person.getDBFields()) {
    if (field.NameInDB() == name)
      return field.SQLFriendlyValue();
  }
  return QStringLiteral("(missing)");
}

class PersonRecord : public ModelTest
{};

}  // namespace

// A person made, saved, loaded, changed and saved again: every column of the field list goes to
// the server and comes back; the photo is not written.
TEST_F(PersonRecord, RoundTripThroughTheServer)
{
  const auto person = cModel::CreateNew<cPerson>();
  // The table is used twice: first to set each property by name, later to compare the reloaded
  // person with the same values. The samples therefore include what could get damaged on the way:
  // an umlaut, an apostrophe, a backslash, a line break, a number and a date.
  const std::pair<const char*, QVariant> properties[] = {{"Vorname", "Hans"},
                                                         {"Nachname", "Müller"},
                                                         {"EMailAddress", "hans@example.de"},
                                                         {"fax", "030 2"},
                                                         {"Phone", "030 1"},
                                                         {"PhoneMobile", "0170 1"},
                                                         {"mJobTitle", "Redakteur"},
                                                         {"mAnredeAdresse", "Herrn"},
                                                         {"mRawAnredeBrief", "Lieber <Vorname>"},
                                                         {"Sprache", "deutsch"},
                                                         {"notiz", "It's \\ fine"},
                                                         {"facebook_url", "fb/hans"},
                                                         {"xing_url", "xing/hans"},
                                                         {"linkedIn_url", "li/hans"},
                                                         {"YouTube_url", "yt/hans"},
                                                         {"Blogger_url", "blog/hans"},
                                                         {"twitter_url", "tw/hans"},
                                                         {"street", "Weg 1"},
                                                         {"PLZ", "10115"},
                                                         {"City", "Berlin"},
                                                         {"AdressenPrefModes_ID", 2},
                                                         {"mAnschriftManuell", "Hans\nWeg 1"},
                                                         {"URL", "https://hans.example"},
                                                         {"Skype", "hans.m"},
                                                         {"mBirthdate", QDate(1980, 2, 1)}};
  for (const auto& [name, value] : properties)
    person->ChangeProperty(QString::fromUtf8(name), value);

  // The comparison covers order and spelling, so a column added, dropped or moved must be changed
  // here as well. Street, postcode and city are absent because they belong to the address record,
  // which the person refers to through HausAdressen_Id. The picture is absent too, which is why
  // saving cannot overwrite it.
  EXPECT_EQ(fieldNames(*person), QStringList({"id",
                                              "vorname",
                                              "Nachname",
                                              "EMailAdresse",
                                              "fax",
                                              "telefon",
                                              "funktion",
                                              "Telefon_mobil",
                                              "Anrede_Adresse",
                                              "Anrede_brief",
                                              "Sprache",
                                              "notiz",
                                              "facebook_url",
                                              "xing_url",
                                              "linkedin_url",
                                              "youtube_url",
                                              "blogger_url",
                                              "twitter_url",
                                              "HausAdressen_Id",
                                              "adressenprefmodes_id",
                                              "anschrift_manuell",
                                              "url",
                                              "skype",
                                              "anonymizeforeverybodyexcept",
                                              "birthdate"}));
  // A date is written as a quoted ISO text. The marker was not among the properties set above, so
  // it is still empty and becomes NULL.
  EXPECT_EQ(fieldValue(*person, "birthdate"), "E'1980-02-01'");
  EXPECT_EQ(fieldValue(*person, "anonymizeforeverybodyexcept"), "NULL");

  // The window registers the new private address with the person.
  const auto house = std::dynamic_pointer_cast<cHouseAddress>(person->HouseAddress());
  // The cast has to succeed before going on, since the address is registered and asked for its id
  // below.
  ASSERT_TRUE(house);
  const auto unit = cUnitOfWork::New();
  // The person's row points to the address row, so both are registered with the same unit and
  // reach the server in one commit, the address first.
  unit->RegisterAsNew(house);
  unit->RegisterAsNew(person);
  ASSERT_TRUE(unit->commit());
  const qint64 id = person->Id().getAsInteger();
  // Checks the link in the stored row itself: the person must carry the id of the address saved
  // with it, not a default one.
  EXPECT_EQ(column("hausadressen_id", id), QString::number(house->Id().getAsInteger()));
  // The escaping needed for the statement must not end up in the data, so the apostrophe and the
  // single backslash come back unchanged.
  EXPECT_EQ(column("notiz", id), "It's \\ fine");

  const auto loaded = loadPerson(id);
  // Street, PLZ and City are answered by the person as well, although they are stored with the
  // address. This loop therefore also proves that the address was found again through its id.
  for (const auto& [name, value] : properties) {
    SCOPED_TRACE(name);
    EXPECT_EQ(loaded->Value(QString::fromUtf8(name)), value);
  }
  EXPECT_TRUE(loaded->Picture().isEmpty());
  // The social-media control reaches the same values through its interface, and its setters
  // store the text as it is.
  IF_SocialmediaParticipant& social = *loaded;
  // Joining six different texts in a fixed order checks all getters at once: two swapped columns
  // would change the result.
  EXPECT_EQ(social.twitter_url() + social.facebook_url() + social.YouTube_url() + social.Blogger_url() +
              social.xing_url() + social.linkedIn_url(),
            "tw/hansfb/hansyt/hansblog/hansxing/hansli/hans");
  // The blanks at both ends must survive, which shows that the setter does not trim. The old value
  // is put back afterwards, so that the save below starts from the stored one.
  social.setXing_url(" xing/neu ");
  EXPECT_EQ(loaded->xing_url(), " xing/neu ");
  social.setXing_url("xing/hans");
  EXPECT_EQ(loaded->Bezeichnung(false), "Hans Müller");
  // The placeholder is filled in only when the salutation is asked for: "Lieber <Vorname>" becomes
  // "Lieber Hans", while the raw property compared in the loop above still holds the template.
  EXPECT_EQ(loaded->getAnredeBrief(), "Lieber Hans");

  // Changed and saved: emptied texts are stored as NULL, the photo stored elsewhere stays.
  // A PNG of one pixel: the server stores nothing else as a photo.
  const QString photo =
    QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC");
  // The photo is written behind the back of the loaded person, whose own picture is still empty.
  // If the save below wrote the picture column, the photo would be lost.
  plainValue("update personen set picture = '" + photo + "' where id = " + QString::number(id));
  loaded->ChangeProperty("Nachname", "Meier");
  // An empty text and an invalid QVariant are the two ways to clear a value here. Both must arrive
  // as NULL, seen as "-" in the joined result below.
  loaded->ChangeProperty("fax", "");
  loaded->ChangeProperty("mBirthdate", QVariant());
  loaded->mAnonymizedForEverybodyExcept = QStringLiteral("Anna Beispiel");
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(column("nachname", id) + "|" + column("fax", id) + "|" + column("birthdate", id) + "|" +
              column("anonymizeforeverybodyexcept", id) + "|" + column("picture", id),
            "Meier|-|-|Anna Beispiel|" + photo);
  // The column holds base64 text while Picture() hands out the decoded bytes, so the expected
  // value is decoded before comparing.
  EXPECT_EQ(loadPerson(id)->Picture(), QByteArray::fromBase64(photo.toLatin1()));
}

// Looks at a person that is never saved: the defaults of a new record, the one column that is
// listed only on demand, and an invalid e-mail address.
TEST_F(PersonRecord, FieldListEdges)
{
  const auto person = cModel::CreateNew<cPerson>();
  // First and last name are joined with a blank even when both are empty, so an unnamed person is
  // shown as a single blank and not as an empty text.
  EXPECT_EQ(person->Bezeichnung(false), " ");
  EXPECT_EQ(person->Name(), " ");
  // As long as no part of the address is filled in, the person refers to address 1 and not to
  // NULL. Once it has an address of its own, that id is written, as the round trip shows.
  EXPECT_EQ(fieldValue(*person, "HausAdressen_Id"), "1");
  EXPECT_EQ(fieldValue(*person, "vorname"), "NULL");
  EXPECT_EQ(fieldValue(*person, "adressenprefmodes_id"), "1");
  EXPECT_EQ(fieldNames(*person).size(), 25);
  // This column joins the list only when the id is set, and then as the last one: 25 columns
  // become 26. Otherwise it is left out altogether, not written as NULL.
  person->mRuvidivo_id = cID::NewInstance(77);
  EXPECT_EQ(fieldNames(*person).size(), 26);
  EXPECT_EQ(fieldNames(*person).constLast(), "ruvidivo_id");
  EXPECT_EQ(fieldValue(*person, "ruvidivo_id"), "77");
  // An address that fails the check stops the save rather than being stored as NULL.
  person->ChangeProperty("EMailAddress", "kein@");
  // The typed text is kept, so the user's input is not lost, while the address object made from it
  // counts as a null address. Each call makes a new object, so the two pointers compared below
  // differ.
  EXPECT_EQ(person->Value("EMailAddress"), "kein@");
  EXPECT_TRUE(person->getEmailAddressPrivate()->IsNullEMailAddress());
  EXPECT_NE(person->getEmailAddressPrivate(), person->getEmailAddressPrivate());
  // Building the field list throws, whereas IsSaveable() turns the same condition into a plain
  // false.
  EXPECT_THROW(person->getDBFields(), RuntimeException);
  EXPECT_FALSE(person->IsSaveable(false));
  // A person has no P.O. box, no company and is never barred from contact.
  EXPECT_EQ(person->getPOBoxAddress(), nullptr);
  EXPECT_EQ(person->getCompanyName(), "");
  EXPECT_FALSE(person->IsContactGesperrt());
}

// Optional columns change only what they name; required ones must be there.
TEST_F(PersonRecord, LoadingFromRows)
{
  // These columns belong to each row that a person is built from, even where their value is NULL.
  // The picture is just as necessary but is left to the cases, so that the end of the test can
  // omit it.
  const QString required = QStringLiteral(
    "'Eva'::text as vorname, 'Roth'::text as nachname, 'Frau'::text as anrede_adresse, "
    "NULL::text as anrede_brief, '1'::text as telefon, NULL::text as fax, NULL::text as telefon_mobil, "
    "NULL::text as notiz, NULL::text as sprache, 2 as adressenprefmodes_id, NULL::text as anschrift_manuell");
  struct Case
  {
    const char* name;
    QString columns;
    // Eight values joined in this order. The last is the number of bytes after decoding: the eight
    // base64 characters in the fourth case, one of them padding, give 8 / 4 * 3 - 1 = 5.
    QString expected;  // facebook|xing|url|skype|funktion|birthdate|marker|picture bytes
  };
  // The presence of facebook_url decides whether the six social columns are read as a group, so
  // the 'X' in the second case is ignored and "xi" stays. A column that is present counts even
  // when it is NULL: in the third case xing_url empties "xi", and in the fourth the marker "m" is
  // emptied. The private url and skype values arrive under the names url_privat and skype_privat.
  const Case cases[] = {
    {"only the required columns", ", ''::text as picture", "fb|xi|u|sk|fu|2001-01-01|m|0"},
    {"social columns without facebook_url", ", ''::text as picture, 'X'::text as xing_url",
     "fb|xi|u|sk|fu|2001-01-01|m|0"},
    {"all six social columns",
     ", NULL::text as picture, 'F' as facebook_url, NULL::text as xing_url, 'L' as linkedin_url, "
     "'Y' as youtube_url, 'B' as blogger_url, 'T' as twitter_url",
     "F||u|sk|fu|2001-01-01|m|0"},
    {"the optional columns",
     ", 'aGFsbG8=' as picture, 'U'::text as url_privat, 'S'::text as skype_privat, 'Chef'::text as funktion, "
     "'1999-12-31'::date as birthdate, NULL::text as anonymizeforeverybodyexcept",
     "fb|xi|U|S|Chef|1999-12-31||5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The object is filled with recognisable values before the row is applied to it. Whatever the
    // row does not name must still show them afterwards; a freshly created person could not tell
    // "left alone" from "set to empty".
    const auto person = std::make_shared<cPerson>();
    person->setFacebook_url("fb");
    person->setXing_url("xi");
    person->setUrl("u");
    person->setSkype("sk");
    person->ChangeProperty("mJobTitle", "fu");
    person->ChangeProperty("mBirthdate", QDate(2001, 1, 1));
    person->mAnonymizedForEverybodyExcept = "m";
    const auto row = DB::DB_Select("select " + required + c.columns);
    person->Constructor(*row, QString());
    EXPECT_EQ(
      QStringList({person->facebook_url(), person->xing_url(), person->url(), person->Skype(), person->getJobTitle(),
                   person->getBirthday() ? person->getBirthday()->toString(Qt::ISODate) : "-",
                   person->mAnonymizedForEverybodyExcept, QString::number(person->Picture().size())})
        .join('|'),
      c.expected);
    // The required columns take effect in every case, whichever optional ones come along.
    EXPECT_EQ(person->Bezeichnung(false), "Eva Roth");
    EXPECT_EQ(person->AdressenPrefModes_ID(), 2);
  }
  // A row without the picture column is refused, although an empty or NULL picture is accepted
  // above. Only the failure matters here, not its type.
  const auto withoutPicture = DB::DB_Select("select " + required);
  EXPECT_ANY_THROW(cModel::FromRow<cPerson>(*withoutPicture));
}

// The private address block follows the mode; changing a part of the address shows at once.
TEST_F(PersonRecord, PrivateAddressBlock)
{
  const auto person = cModel::CreateNew<cPerson>();
  person->setVorname("Eva");
  person->setNachname("Roth");
  person->ChangeProperty("mAnredeAdresse", "Frau");
  EXPECT_FALSE(person->getAnschriftPreferred()->IsComplete());
  // Both getters must hand out the same object, otherwise a change made through one would not show
  // in the other. The business address of a person on its own is the null address.
  EXPECT_EQ(person->getHouseAddress(), person->HouseAddress());
  EXPECT_TRUE(person->getHouseAddressBusiness()->IsNullHouseAddress());

  person->setStreet("Weg 1");
  person->setPLZ("10115");
  person->setCity("Berlin");
  person->setAdressenPrefModes_ID(AdressenPrefMode::kHouseAddress);
  // In this mode the block is put together from salutation and name, street, and postcode with
  // city. Nothing has been saved: the lines come from the object in memory.
  EXPECT_EQ(person->Anschriftzeilen(), QStringList({"Frau Eva Roth", "Weg 1", "10115 Berlin"}));
  person->setCity("Potsdam");
  // Lines are counted from one, so 3 is the line with postcode and city. It shows the new city
  // without any refresh, which means the block is not kept from the call before.
  EXPECT_EQ(person->Anschriftzeile(3), "10115 Potsdam");
  // Emptying the other parts keeps the address while the country is set.
  person->setCountry("Deutschland");
  for (const char* part : {"street", "PLZ", "City"})
    person->ChangeProperty(part, "");
  EXPECT_FALSE(person->HouseAddress()->IsNullHouseAddress());
  EXPECT_EQ(person->Country(), "Deutschland");
  person->setAdressenPrefModes_ID(AdressenPrefMode::kManual);
  person->ChangeProperty("mAnschriftManuell", "Eva Roth\nPostfach 1");
  // In manual mode the text is only split at its line breaks. Neither the salutation nor anything
  // from the house address is added.
  EXPECT_EQ(person->Anschriftzeilen(), QStringList({"Eva Roth", "Postfach 1"}));
}

TEST_F(PersonRecord, DeleteExplanationCountsWhatGoesWithThePerson)
{
  const qint64 id =
    plainValue("insert into personen (vorname, nachname) values ('Del', 'Ete') returning id").toLongLong();
  // 1234 contacts are enough to need a thousands separator in the message, and two lists give a
  // third, different count. The placeholder %1 stands for the person's id in all its places.
  exec(QStringLiteral("insert into contacts (to_table, personen_id, name) select 'personen', %1, 'k' "
                      "from generate_series(1, 1234);"
                      "insert into verteiler (id, bezeichnung, parent_id) values (700951, 'A', 3), (700952, 'B', 3);"
                      "insert into personen_verteiler (personen_id, verteiler_id) values (%1, 700951), (%1, 700952);")
         .arg(id));
  // The default locale belongs to the whole process, and the explanation formats its numbers with
  // it, so 1234 reads "1.234" here. It is put back before the first ASSERT, which could leave the
  // test early and would pass the German setting on to later tests.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The answer has to be prepared before the question is asked. This one declines, so the person
  // stays and only the explanation is examined.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(loadPerson(id)->DeletionConfirmedByUser());
  QLocale::setDefault(previous);
  // Exactly one question is expected, and front() below may only be called when there is one.
  ASSERT_EQ(mUi->confirmations().size(), 1u);
  EXPECT_EQ(mUi->confirmations().front().explanation,
            "Es sind 0 Jobs, 1.234 Kontakte und 2 Verteilerzugehörigkeiten zugeteilt, die mitgelöscht werden.");
  exec("delete from personen where id = " + QString::number(id) +
       "; delete from verteiler where id in (700951, 700952)");
}

// Covers the ways to a person through a job and through a name. Both persons share one name, and
// all jobs belong to the second of them, 700962.
TEST_F(PersonRecord, FindingPersons)
{
  exec(
    "insert into companies (id, name) values (700961, 'Find AG');"
    "insert into companyunits (id, name, companies_id, parent_id) values (700961, 'Zentrale', 700961, 1);"
    "insert into personen (id, vorname, nachname) values (700961, 'Jürgen', 'Müller'), (700962, 'Jürgen', 'Müller');"
    "insert into jobs (id, personen_id, companyunits_id, jobstatus_id) values (700961, 700962, 700961, 2), "
    "(700962, 700962, 700961, 6), (700963, 700962, 700961, 6);");
  // The job's id is also the id of the other person. A lookup that confused the two would return
  // 700961 instead of 700962.
  const auto ofJob = cPerson::NewInstanceForJobId(cID::NewInstance(700961));
  ASSERT_TRUE(ofJob);
  EXPECT_EQ(ofJob->Id().getAsInteger(), 700962);
  // An id of 0 and an id that no job has both give a null pointer, not an exception or an empty
  // person.
  EXPECT_FALSE(cPerson::NewInstanceForJobId(cID::NewInstance(0)));
  EXPECT_FALSE(cPerson::NewInstanceForJobId(cID::NewInstance(999999)));

  // Jobs are read once per object; the first full-time job counts.
  EXPECT_EQ(ofJob->Jobs()->IDList().stringValue(), "700961,700962,700963");
  // Job 700961 has status 2 and is passed over; of the two jobs with status 6 the one with the
  // lower id is taken.
  EXPECT_EQ(ofJob->getFullTimeJobID()->getAsInteger(), 700962);
  exec("insert into jobs (id, personen_id, companyunits_id) values (700964, 700962, 700961)");
  // A fourth job now exists on the server, but this object keeps the list it has read, so the
  // count stays at 3.
  EXPECT_EQ(ofJob->Jobs()->Count(), 3);
  EXPECT_FALSE(loadPerson(700961)->HasFullTimeJob());

  struct Case
  {
    const char* vorname;
    const char* nachname;
    qint64 found;  // 0: a new person
  };
  // Letter case does not matter, and of two equal names the lower id is found. "_" and "%" would
  // match "Jürgen" and "Müller" if the names were used as patterns, so they must lead to a new
  // person. The last case checks that an apostrophe and a backslash do not break the statement.
  const Case cases[] = {
    {"jürgen", "MÜLLER", 700961}, {"J_rgen", "Müller", 0}, {"%", "%", 0}, {"", "Müller", 0}, {"O'Hara", "\\", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vorname);
    const auto person =
      cPerson::NewInstanceForVornameNachname(QString::fromUtf8(c.vorname), QString::fromUtf8(c.nachname));
    ASSERT_TRUE(person);
    if (c.found) {
      EXPECT_EQ(person->Id().getAsInteger(), c.found);
    } else {
      // When nobody is found, the caller gets an unsaved person that already carries the name
      // searched for.
      EXPECT_TRUE(person->IsNew());
      EXPECT_EQ(person->Vorname(), QString::fromUtf8(c.vorname));
    }
  }
  // Without the right to create, an unknown name gives a null pointer instead of a new person.
  mUser->mayCreate = false;
  EXPECT_FALSE(cPerson::NewInstanceForVornameNachname("Niemand", "Neu"));
  exec("delete from personen where id in (700961, 700962); delete from companies where id = 700961");
}
