// The anonymisation of a person on the server: who may set and lift it, and what another login
// may write over the hidden data, tried as psql would send it.
#include "PlainQuery.h"
#include "QStringPrinting.h"
#include "SqlAttempt.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString kPassword = QStringLiteral("Anon-Test-1");
const QString kMask = QStringLiteral("••••••••");

// Person 700901 with a private address (700901), anonymised by the owner in each test.
class PersonAnonymisation : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    TestDatabase& db = TestDatabase::instance();
    sOwner = db.createLoginRole("Olga Owner", kPassword, {"relavo_users"});
    sOther = db.createLoginRole("Conrad Other", kPassword, {"relavo_users"});
    sAdmin = db.createLoginRole("Ada Admin", kPassword, {"relavo_users", "relavo_admin"});
    // Both may change persons; what they may do with an anonymised one is the rule under test.
    db.grantEveryRight(sOwner);
    db.grantEveryRight(sOther);
  }

  void SetUp() override
  {
    TestDatabase::instance().exec(
      "delete from companies where id = 700901;"
      "delete from personen where id = 700901; delete from hausadressen where id = 700901;"
      "insert into hausadressen (id, street, plz, city, region, country) "
      "  values (700901, 'Weg 1', '10115', 'Berlin', 'Berlin', 'Deutschland');"
      "insert into personen (id, vorname, nachname, telefon, emailadresse, birthdate, notiz, facebook_url, "
      "  anrede_adresse, hausadressen_id) values (700901, 'Paula', 'Privat', '030 1', 'paula@example.de', "
      "  '1980-02-01', 'vertraulich', 'fb/paula', 'Frau', 700901);");
    mOwner = TestDatabase::instance().connectAs(sOwner, kPassword);
    mOther = TestDatabase::instance().connectAs(sOther, kPassword);
    mAdmin = TestDatabase::instance().connectAs(sAdmin, kPassword);
    sqlValue(mOwner.get(), "update personen set anonymizeforeverybodyexcept = 'Olga Owner' where id = 700901");
  }

  static QString row()
  {
    return plainValue(
      "select concat_ws('|', p.vorname, p.nachname, p.telefon, p.emailadresse, p.birthdate, p.notiz, "
      "p.facebook_url, p.anrede_adresse, coalesce(p.anonymizeforeverybodyexcept, ''), h.street, h.plz, h.city, "
      "h.region) from personen p join hausadressen h on h.id = p.hausadressen_id where p.id = 700901");
  }

  static inline QString sOwner, sOther, sAdmin;
  PgConnPtr mOwner, mOther, mAdmin;
};

const QString kStored = QStringLiteral(
  "Paula|Privat|030 1|paula@example.de|1980-02-01|vertraulich|fb/paula|Frau|Olga Owner|Weg 1|10115|Berlin|Berlin");

}  // namespace

TEST_F(PersonAnonymisation, TheLoginThatSetItOwnsIt)
{
  EXPECT_EQ(plainValue("select anonymized_by from personen where id = 700901"), sOwner);
  // The server keeps the owner, whatever a statement writes into the column.
  sqlValue(mOwner.get(), "update personen set anonymized_by = 'jemand' where id = 700901");
  EXPECT_EQ(plainValue("select anonymized_by from personen where id = 700901"), sOwner);
  // Logins read persons only masked, and the owner alone sees through the mask.
  const QString hidden = QStringLiteral(
    "select f_personen_hidden(anonymizeforeverybodyexcept, anonymized_by) || '/' || vorname "
    "from vw_personen_masked where id = 700901");
  EXPECT_EQ(sqlValue(mOwner.get(), hidden), "false/Paula");
  EXPECT_EQ(sqlValue(mOther.get(), hidden), "true/" + kMask);
}

// What another login may write over an anonymised person: an outdated copy of the record that
// still holds the old marker is refused, a copy that holds the mask or nothing keeps the data.
TEST_F(PersonAnonymisation, AnotherLoginCannotUndoOrChangeIt)
{
  struct Case
  {
    const char* name;
    QString sql;
    QString refusal;  // empty: accepted
    QString stored;
  };
  const QString personal = QStringLiteral(
    "Die personenbezogenen Daten einer anonymisierten Person kann nur ändern, "
    "wer sie anonymisiert hat.");
  const QString address =
    QStringLiteral("Die Anschrift einer anonymisierten Person kann nur ändern, wer sie anonymisiert hat.");
  const QString marker = QStringLiteral(
    "Die Person wurde von Olga Owner anonymisiert. Nur wer sie anonymisiert hat oder ein Administrator kann das "
    "ändern.");
  const Case cases[] = {
    {"an outdated copy from before the anonymisation",
     "update personen set vorname='Paula', nachname='Privat', telefon='030 1', anrede_adresse='Frau', "
     "anonymizeforeverybodyexcept=NULL where id=700901",
     marker, kStored},
    {"taking it over", "update personen set anonymizeforeverybodyexcept='Conrad Other' where id=700901", marker,
     kStored},
    {"a changed phone", "update personen set telefon='0170 9' where id=700901", personal, kStored},
    {"a changed birth date", "update personen set birthdate='1990-01-01' where id=700901", personal, kStored},
    {"a changed social-media address", "update personen set facebook_url='fb/x' where id=700901", personal, kStored},
    {"another private address", "update personen set hausadressen_id=1 where id=700901", personal, kStored},
    {"a changed street", "update hausadressen set street='Gasse 2' where id=700901", address, kStored},
    {"a masked copy",
     "update personen set vorname='" + kMask + "', nachname='" + kMask + "', telefon='" + kMask +
       "', emailadresse=NULL, birthdate=NULL, notiz='" + kMask + "', anrede_adresse='" + kMask +
       "', facebook_url=NULL where id=700901",
     "", kStored},
    {"a new salutation", "update personen set anrede_adresse='Frau Dr.' where id=700901", personal, kStored},
    {"a masked address with a new region",
     "update hausadressen set street='" + kMask + "', plz='" + kMask +
       "', city=NULL, region='Brandenburg' "
       "where id=700901",
     "", QString(kStored).replace("|Berlin|Berlin", "|Berlin|Brandenburg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SqlOutcome outcome = trySql(mOther.get(), c.sql);
    EXPECT_EQ(outcome.message, c.refusal);
    EXPECT_EQ(outcome.sqlState, c.refusal.isEmpty() ? QString() : QStringLiteral("42501"));
    EXPECT_EQ(row(), c.stored);
    SetUp();
  }
}

TEST_F(PersonAnonymisation, OwnerAndAdministratorsMayChangeAndLiftIt)
{
  sqlValue(mOwner.get(), "update personen set telefon='030 2' where id=700901");
  EXPECT_EQ(row(), QString(kStored).replace("030 1", "030 2"));
  sqlValue(mOwner.get(), "update personen set anonymizeforeverybodyexcept=NULL where id=700901");
  EXPECT_EQ(row(), QString(kStored).replace("030 1", "030 2").replace("|Olga Owner|", "||"));

  // An administrator lifts it from a masked copy: the data stays, and a second save of that copy
  // does not store the mask either.
  SetUp();
  const QString masked = "update personen set vorname='" + kMask + "', telefon='" + kMask +
                         "', anonymizeforeverybodyexcept=%1 where id=700901";
  sqlValue(mAdmin.get(), masked.arg("NULL"));
  EXPECT_EQ(row(), QString(kStored).replace("|Olga Owner|", "||"));
  sqlValue(mOther.get(), masked.arg("NULL"));
  EXPECT_EQ(row(), QString(kStored).replace("|Olga Owner|", "||"));
  EXPECT_EQ(sqlValue(mAdmin.get(), "select coalesce(anonymized_by, '-') from personen where id=700901"), "-");
}

TEST_F(PersonAnonymisation, TheMaskIsNeverStoredInANewRow)
{
  sqlValue(mOther.get(), "insert into personen (id, vorname, nachname) values (700902, '" + kMask + "', 'Kopie')");
  EXPECT_EQ(plainValue("select coalesce(vorname, '-') || '/' || nachname from personen where id=700902"), "-/Kopie");
  sqlValue(mOther.get(), "delete from personen where id=700902");
}

// The detail view hides the personal data from everybody but the owner, the salutations, the
// social-media addresses and the photo too; region and country come as stored.
TEST_F(PersonAnonymisation, TheDetailViewMasksThePersonalData)
{
  const QString columns = QStringLiteral(
    "select concat_ws('|', vorname, nachname, coalesce(emailadresse, '-'), telefon, coalesce(birthdate::text, '-'), "
    "notiz, anrede_adresse, coalesce(facebook_url, '-'), plz, hausadressen_street, hausadressen_city, "
    "hausadressen_region, hausadressen_country, hausadressen_id, anonymizeforeverybodyexcept) "
    "from vw_personen_detail where id = 700901");
  const QString m = kMask;
  EXPECT_EQ(
    sqlValue(mOther.get(), columns),
    QStringList({m, m, "-", m, "-", m, m, "-", m, m, m, "Berlin", "Deutschland", "700901", "Olga Owner"}).join('|'));
  EXPECT_EQ(sqlValue(mAdmin.get(), columns), sqlValue(mOther.get(), columns));
  EXPECT_EQ(sqlValue(mOwner.get(), columns),
            "Paula|Privat|paula@example.de|030 1|1980-02-01|vertraulich|Frau|fb/paula|10115|Weg 1|Berlin|Berlin|"
            "Deutschland|700901|Olga Owner");

  // A job of the person names it as the person's own view does, and hides how to reach the
  // person at work as the person window does; function and fax stay.
  sqlValue(mOwner.get(),
           "update personen set anrede_brief = 'Liebe Paula', picture = "
           "'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC' "
           "where id = 700901");
  TestDatabase::instance().exec(
    "insert into companies (id, name) values (700901, 'Offen AG');"
    "insert into companyunits (id, name, companies_id, parent_id) values (700901, 'Zentrale', 700901, 1);"
    "insert into jobs (id, personen_id, companyunits_id, funktion, fax, emailadresse, emailadresse_manuell, "
    "  telefon, telefon_manuell, telefon_mobil, skype, anschrift_manuell) values (700901, 700901, 700901, "
    "  'Leitung', '030 9', 'p@offen.example', 'pp@offen.example', '030 2', '030 3', '0170 4', 'paula.p', 'Postweg')");
  const QString job = QStringLiteral(
    "select concat_ws('|', person, vorname, nachname, anrede_brief, funktion, fax, coalesce(emailadresse, '-'), "
    "coalesce(emailadresse_manuell, '-'), telefon, telefon_manuell, telefon_mobil, skype, anschrift_manuell) "
    "from vw_jobs_detail where id = 700901");
  EXPECT_EQ(sqlValue(mOther.get(), job),
            QStringList({m + ", " + m, m, m, m, "Leitung", "030 9", "-", "-", m, m, m, m, m}).join('|'));
  EXPECT_EQ(sqlValue(mAdmin.get(), job), sqlValue(mOther.get(), job));
  EXPECT_EQ(sqlValue(mOwner.get(), job),
            "Privat, Paula|Paula|Privat|Liebe Paula|Leitung|030 9|p@offen.example|"
            "pp@offen.example|030 2|030 3|0170 4|paula.p|Postweg");
  const QString photo = QStringLiteral("select count(picture) from vw_personen_detail where id = 700901");
  EXPECT_EQ(sqlValue(mOther.get(), photo), "0");
  EXPECT_EQ(sqlValue(mOwner.get(), photo), "1");

  // Written back as read, masked or empty, a job and the person keep their data; a change is refused.
  const SqlOutcome job_back = trySql(mOther.get(),
                                     "update jobs set (emailadresse, telefon, skype) = (select "
                                     "emailadresse, telefon, skype from vw_jobs_detail where id = 700901) "
                                     "where id = 700901");
  EXPECT_EQ(job_back.affected, "1") << job_back.message.toStdString();
  EXPECT_EQ(trySql(mOther.get(),
                   "update personen set (anrede_brief, facebook_url, picture) = (select anrede_brief, "
                   "facebook_url, picture from vw_personen_detail where id = 700901) where id = 700901")
              .affected,
            "1");
  EXPECT_EQ(trySql(mOther.get(), "update jobs set telefon = '0800' where id = 700901").sqlState, "42501");
  EXPECT_EQ(trySql(mOther.get(), "update personen set anrede_brief = 'Hallo' where id = 700901").sqlState, "42501");
  EXPECT_EQ(sqlValue(mOwner.get(), job),
            "Privat, Paula|Paula|Privat|Liebe Paula|Leitung|030 9|p@offen.example|"
            "pp@offen.example|030 2|030 3|0170 4|paula.p|Postweg");
  EXPECT_EQ(sqlValue(mOwner.get(), photo), "1");
  EXPECT_EQ(row(), kStored);
  // The tables themselves give none of it to a login, COPY neither.
  for (const char* read : {"select telefon from jobs where id = 700901", "select emailadresse_manuell from jobs",
                           "select anrede_brief from personen", "select picture from personen where id = 700901",
                           "copy jobs (skype) to stdout"}) {
    SCOPED_TRACE(read);
    EXPECT_EQ(trySql(mOther.get(), read).sqlState, "42501");
  }
  EXPECT_EQ(trySql(mOther.get(), "select fax, funktion from jobs where id = 700901").affected, "1");
}

// The rows recipient sets and the person list read hide the same data: a mailing of another login
// finds no address, and a search by name finds only the mask.
TEST_F(PersonAnonymisation, RecipientAndListRowsMaskThePersonalData)
{
  TestDatabase::instance().exec(
    "insert into companies (id, name) values (700901, 'Offen AG');"
    "insert into companyunits (id, name, companies_id, parent_id) values (700901, 'Zentrale', 700901, 1);"
    "insert into jobs (id, personen_id, companyunits_id, funktion, emailadresse) "
    "  values (700901, 700901, 700901, 'Leitung', 'leitung@offen.example');"
    "insert into emailtemplates (id, subject) values (700901, 'Einladung');"
    "insert into emailsendings (id, emailtemplate_id) values (700901, 700901);"
    "insert into contacts (name, to_table, jobs_id, emailsendings_id) values ('Einladung', 'jobs', 700901, 700901)");
  const QString m = kMask;
  struct Case
  {
    const char* what;
    QString sql, other, owner;
  };
  const Case cases[] = {
    {"person in vw_contactpartner",
     "select concat_ws('|', name, vorname, nachname, telefon, notiz, coalesce(\"E-Mail\", '-'), "
     "coalesce(\"Geburtsdatum\"::text, '-'), strasse, plz, hausadressen_city, region, land, \"Anrede (Adresse)\") "
     "from vw_contactpartner where model_id = 'personen:700901'",
     QStringList({m + " " + m, m, m, m, m, "-", "-", m, m, m, "Berlin", "Deutschland", m}).join('|'),
     "Paula Privat|Paula|Privat|030 1|vertraulich|paula@example.de|1980-02-01|Weg 1|10115|Berlin|Berlin|"
     "Deutschland|Frau"},
    // Without its e-mail address the job drops out of every mailing too.
    {"job in vw_contactpartner",
     "select concat_ws('|', name, vorname, nachname, funktion, coalesce(\"E-Mail\", '-'), \"Anrede (Adresse)\") "
     "from vw_contactpartner where model_id = 'jobs:700901'",
     QStringList({m + " " + m, m, m, "Leitung", "-", m}).join('|'),
     "Paula Privat|Paula|Privat|Leitung|leitung@offen.example|Frau"},
    {"delivery record of a mailing to the job",
     "select \"Sender/Empfänger\" from f_contacts_for_emailsendings_id(700901)", m + " " + m + " (Offen AG)",
     "Paula Privat (Offen AG) <leitung@offen.example>"},
    {"job's address for mails", "select coalesce(f_contactpartner_getemailaddress('jobs', 700901), '-')", "-",
     "leitung@offen.example"},
    {"person in the person list",
     "select concat_ws('|', name, vorname, nachname, telefon, coalesce(\"E-Mail\", '-'), "
     "coalesce(\"Geburtsdatum\"::text, '-'), notiz, city, strasse, plz, region) from vw_hllist_personen "
     "where model_id = 'personen:700901'",
     QStringList({m + ", " + m, m, m, m, "-", "-", m, m, m, m, "Berlin"}).join('|'),
     "Privat, Paula|Paula|Privat|030 1|paula@example.de|1980-02-01|vertraulich|Berlin|Weg 1|10115|Berlin"},
    {"job in the person list",
     "select concat_ws('|', name, vorname, nachname, coalesce(\"Geburtsdatum\"::text, '-'), funktion) "
     "from vw_hllist_personen where model_id = 'jobs:700901'",
     QStringList({m + ", " + m, m, m, "-", "Leitung"}).join('|'), "Privat, Paula|Paula|Privat|1980-02-01|Leitung"},
    // The owner finds the person and its job, which stands in both trees.
    {"search by name", "select count(*) from vw_hllist_tree where f_lowerutf8(nachname) like 'privat%'", "0", "3"},
    // A mail from a hidden address finds no owner, the person's nor the job's.
    {"mail owner by the person's address", "select count(*) from f_email_find_owner('paula@example.de'::emailadresse)",
     "0", "1"},
    {"mail owner by the job's address",
     "select coalesce(string_agg(concat_ws('|', \"Nachname\", \"Vorname\", \"Firma\"), ' '), '-') "
     "from f_email_find_owner('leitung@offen.example'::emailadresse)",
     "-", "Privat|Paula|Offen AG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sqlValue(mOther.get(), c.sql), c.other);
    EXPECT_EQ(sqlValue(mAdmin.get(), c.sql), c.other);
    EXPECT_EQ(sqlValue(mOwner.get(), c.sql), c.owner);
  }
}
