/*
 * Checks with GoogleTest how vCard text turns into contact data, on three levels: vCardText joins
 * folded lines and splits and escapes values, cvCardLine takes one line apart, and cvCard sorts a
 * whole card into its fields. The cvCard tests mostly pass their lines through Card() and then
 * look at the public fields, at notTaken, which holds German messages about values that were not
 * imported, or at the SQL text of the import command. No state is shared between tests, so they
 * can run in any order. The SQL and the messages are compared literally, so a change of wording,
 * order or argument position shows up here.
 */
#include "QStringPrinting.h"

#include "model/vcard/cvCard.h"
#include "platform/cvCardLine.h"
#include "platform/vCardText.h"

#include <gtest/gtest.h>

namespace {

// Puts the two header lines before the given ones and joins them with CRLF, so Card({"ORG:Acme"})
// gives BEGIN:VCARD, VERSION:3.0 and ORG:Acme. No END:VCARD and no final line end are added, so
// the tests also rely on cvCard reading a card that simply stops.
QString Card(std::initializer_list<const char*> lines)
{
  QStringList all{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")};
  // The literals hold umlauts and emoji as UTF-8 bytes; read as Latin-1, "Köln" would become five
  // characters instead of four and the comparisons would fail.
  for (const char* line : lines)
    all.append(QString::fromUtf8(line));
  return all.join(QStringLiteral("\r\n"));
}

}  // namespace

// A type counts only as a whole token, in upper or lower case, whether it stands bare (;WORK),
// after TYPE= or in a comma list, quoted or not. HOMEPAGE must therefore not count as HOME, nor
// X-WORKPLACE=1 as WORK, which a plain substring search would get wrong.
TEST(vCardLine, TypesAreTokens)
{
  struct Case
  {
    const char* line;
    bool work;
    bool home;
  };
  const Case cases[] = {
    {"TEL;WORK;VOICE:1", true, false},
    {"TEL;TYPE=WORK:1", true, false},
    {"TEL;WORK:1", true, false},
    {"TEL;TYPE=VOICE,HOME:1", false, true},
    {"TEL;type=\"voice,home\":1", false, true},
    {"ADR;HOME:;;a", false, true},
    {"TEL;VOICE:1", false, false},
    {"item1.EMAIL;type=INTERNET;type=WORK:a@b.de", true, false},
    {"TEL;TYPE=HOMEPAGE:1", false, false},
    {"TEL;X-WORKPLACE=1:1", false, false},
  };
  for (const Case& c : cases) {
    // The rows share the same two expectations, so without the trace a failure would not show
    // which line was being read.
    SCOPED_TRACE(c.line);
    const cvCardLine line(QString::fromUtf8(c.line));
    EXPECT_EQ(line.IsWorkData(), c.work);
    // Work and home are asked separately, because a line such as TEL;VOICE:1 is neither.
    EXPECT_EQ(line.IsHomeData(), c.home);
  }
}

TEST(vCardLine, LabelAndValue)
{
  const cvCardLine url(QStringLiteral("item1.URL;type=pref:https://example.de:8080/a"));
  // Identifier() keeps the group prefix and PropertyName() drops it. Both end at the first
  // semicolon, so parameters belong to neither.
  EXPECT_EQ(url.Identifier(), "item1.URL");
  EXPECT_EQ(url.PropertyName(), "URL");
  // The value starts after the first colon, and the later ones in "https:" and ":8080" stay in it.
  EXPECT_EQ(url.Value(), "https://example.de:8080/a");

  // A line without a colon has an empty value, and its parameter X=1 must not be taken for one.
  const cvCardLine bare(QStringLiteral("NOVALUE;X=1"));
  EXPECT_EQ(bare.Identifier(), "NOVALUE");
  EXPECT_EQ(bare.Value(), "");

  // Exactly one final semicolon is dropped: of the three after "Acme" two remain.
  EXPECT_EQ(cvCardLine(QStringLiteral("ORG:Acme;;;")).Value(), "Acme;;");
  // An escaped final semicolon belongs to the value.
  EXPECT_EQ(cvCardLine(QStringLiteral("NOTE:a\\;")).Text(), "a;");
  // A blank after the colon is part of the value and is not trimmed.
  EXPECT_EQ(cvCardLine(QStringLiteral("NOTE: a")).Text(), " a");
}

TEST(vCardLine, QuotedPrintableInItsCharset)
{
  const cvCardLine utf8(QStringLiteral("N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen"));
  // Components count from 1 and are cut at semicolons. Here =C3=BC is the two-byte UTF-8 form of a
  // single "ü", so the bytes have to be collected before the character set is applied.
  EXPECT_EQ(utf8.Component(1), QString::fromUtf8("Müller"));
  EXPECT_EQ(utf8.Component(2), QString::fromUtf8("Jürgen"));
  // The encoding may also stand bare, without ENCODING=. In ISO-8859-1 the single byte DF is "ß",
  // while as UTF-8 it would be an incomplete sequence.
  const cvCardLine latin(QStringLiteral("NOTE;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:Stra=DFe"));
  EXPECT_EQ(latin.Text(), QString::fromUtf8("Straße"));
  // Escaped bytes of a line that names no character set: UTF-8 where they are, else Windows-1252.
  EXPECT_EQ(cvCardLine(QStringLiteral("NOTE;ENCODING=QUOTED-PRINTABLE:Gr=C3=BC=C3=9Fe =E2=80=93 20 =E2=82=AC")).Text(),
            QString::fromUtf8("Grüße – 20 €"));
  // FC cannot start a valid UTF-8 sequence, so the whole value falls back to Windows-1252. There
  // 96 is the en dash and 80 the euro sign; in ISO-8859-1 both would be control characters.
  EXPECT_EQ(cvCardLine(QStringLiteral("NOTE;ENCODING=QUOTED-PRINTABLE:Gr=FC=DFe =96 20 =80")).Text(),
            QString::fromUtf8("Grüße – 20 €"));
}

// Only the line structure is dealt with at this level: =0D=0A stays encoded while lines are
// joined, so a line break inside a value cannot cut the line in two.
TEST(vCardText, UnfoldsAndCutsAtEveryLineEnd)
{
  // CRLF counts as one line end; taken as two, it would put an empty entry between A:1 and B:2.
  EXPECT_EQ(vCardText::LogicalLines(QStringLiteral("A:1\r\nB:2\rC:3\nD:4")), (QStringList{"A:1", "B:2", "C:3", "D:4"}));
  // Unfolding removes the line end and one blank or tab, and puts nothing in their place. So "lan"
  // and "ger" become "langer", and "Text" and "und" run together as "Textund".
  EXPECT_EQ(vCardText::LogicalLines(QStringLiteral("NOTE:ein lan\r\n ger Text\r\n\tund mehr\r\nX:1")),
            (QStringList{"NOTE:ein langer Textund mehr", "X:1"}));
  // A quoted-printable soft line break joins without a blank.
  EXPECT_EQ(vCardText::LogicalLines(QStringLiteral("NOTE;ENCODING=QUOTED-PRINTABLE:ab=\r\ncd=0D=0Aef\r\nX:1")),
            (QStringList{"NOTE;ENCODING=QUOTED-PRINTABLE:abcd=0D=0Aef", "X:1"}));
}

TEST(vCardText, EscapesRoundTrip)
{
  // Escapes have to be read in pairs from the left. In e\\;f the second backslash belongs to the
  // first, so the semicolon does separate; a check of only the character before it would join the
  // two parts.
  EXPECT_EQ(vCardText::Components(QStringLiteral("a\\;b;c\\,d;e\\\\;f\\nf")),
            (QStringList{"a;b", "c,d", "e\\", "f\nf"}));
  const QString awkward = QStringLiteral("Berg; Söhne, \\Partner\r\nZeile 2");
  EXPECT_EQ(vCardText::Escape(awkward), QStringLiteral("Berg\\; Söhne\\, \\\\Partner\\nZeile 2"));
  // The round trip is not exact for line ends: CRLF is escaped as a single \n and comes back as a
  // line feed. The text stays one component, since its own semicolon is escaped.
  EXPECT_EQ(vCardText::Components(vCardText::Escape(awkward)), (QStringList{"Berg; Söhne, \\Partner\nZeile 2"}));
}

TEST(vCard, FillsFieldsFromProperties)
{
  // Property names are matched in any case (note:), a group such as item2. is skipped, and TYPE
  // may be given more than once on a line.
  const cvCard card(Card({
    "N:Berg;Anna;Maria;Frau Dr.;jun.",
    "FN:Anna Berg",
    "ORG:Acme\\, Inc.;Vertrieb;Nord",
    "TITLE:Leiterin",
    "note:Zeile 1\\nZeile 2\\nZeile 3\\nZeile 4",
    "URL:https://acme.example",
    "item2.ADR;type=WORK:;;Hauptstr. 1;Köln;NRW;50667;Deutschland",
    "item1.ADR;type=HOME:;;Weg 2;Bonn;;53111;Deutschland",
    "TEL;TYPE=CELL;TYPE=WORK:0221 1",
    "TEL;HOME;VOICE:0228 2",
    "TEL;CELL:0171",
    "TEL;WORK;FAX:0221 9",
    "TEL;HOME;FAX:0228 9",
    "TEL;TYPE=MAIN:0800",
    "TEL:ignored",
    "EMAIL;type=INTERNET:first@acme.example",
    "EMAIL:second@home.example",
    "item3.URL;type=HOME:https://anna.example",
  }));
  EXPECT_TRUE(card.cardOkay);
  EXPECT_EQ(card.LastName, "Berg");
  EXPECT_EQ(card.firstName, "Anna");
  EXPECT_EQ(card.middleName, "Maria");
  EXPECT_EQ(card.Prefix, "Frau Dr.");
  EXPECT_EQ(card.Suffix, "jun.");
  // The escaped comma belongs to the name, and the next unescaped semicolon starts the department.
  // The third unit, "Nord", has no field here.
  EXPECT_EQ(card.company, "Acme, Inc.");
  EXPECT_EQ(card.department, "Vertrieb");
  EXPECT_EQ(card.Notiz, "Zeile 1\nZeile 2\nZeile 3\nZeile 4");
  // The URL line without a type goes to the company's web page because the card has an ORG line;
  // only the one marked HOME is the person's.
  EXPECT_EQ(card.website, "https://acme.example");
  EXPECT_EQ(card.website_privat, "https://anna.example");
  EXPECT_EQ(card.street_job, "Hauptstr. 1");
  EXPECT_EQ(card.city_job, QString::fromUtf8("Köln"));
  EXPECT_EQ(card.state_job, "NRW");
  EXPECT_EQ(card.plz_job, "50667");
  // Address parts are found by position: street is the third, city the fourth, state the fifth and
  // postcode the sixth.
  EXPECT_EQ(card.street_privat, "Weg 2");
  // The state of this address is empty but keeps its place; if empty parts were skipped, 53111
  // would land in the state.
  EXPECT_EQ(card.plz_privat, "53111");
  // This line is marked both CELL and WORK, and WORK decides: the number goes to the job's phone,
  // while 0171, marked CELL alone, is the mobile one.
  EXPECT_EQ(card.phone_job, "0221 1");
  EXPECT_EQ(card.Phone_privat, "0228 2");
  EXPECT_EQ(card.mobilePhone, "0171");
  EXPECT_EQ(card.fax_job, "0221 9");
  EXPECT_EQ(card.fax_privat, "0228 9");
  // Comes from the line marked MAIN. The TEL line without any type fills none of the phone fields
  // checked here.
  EXPECT_EQ(card.otherPhone, "0800");
  // After a work address the first unmarked e-mail is the job's, the next the private one.
  EXPECT_EQ(card.email_job, "first@acme.example");
  EXPECT_EQ(card.email_privat, "second@home.example");
}

// A group prefix changes nothing: each property is read with or without one.
TEST(vCard, GroupedWorkEmailAndNameRules)
{
  const cvCard card(Card({"item1.EMAIL;type=INTERNET;type=WORK:job@acme.example", "EMAIL:a@x.de", "EMAIL:b@x.de",
                          "item2.N:Berg;Anna;;herr", "ORG:Erste;Abteilung", "item3.ORG:Zweite"}));
  // The line marked WORK keeps the job's address although unmarked ones follow.
  EXPECT_EQ(card.email_job, "job@acme.example");
  // Both unmarked addresses come after the job's is filled, and of the two the later one ends up
  // in the private field.
  EXPECT_EQ(card.email_privat, "b@x.de");
  // The prefix is matched in any case and stored in the form the program uses: "herr" becomes
  // "Herrn".
  EXPECT_EQ(card.Prefix, "Herrn");
  EXPECT_EQ(card.LastName, "Berg");
  EXPECT_EQ(card.company, "Zweite");
  // The second ORG line replaces the company but names no unit, so the department of the first
  // line stays.
  EXPECT_EQ(card.department, "Abteilung");
  // An empty unit after the semicolon must give an empty department, just like a missing one.
  EXPECT_TRUE(cvCard(Card({"ORG:Acme;"})).department.isEmpty());
}

// The person's language, Skype names, web page and social-media addresses, as programs write them:
// a language tag, IMPP as an address book's (with its service) and vCard 4's, X-SKYPE-USERNAME,
// profiles named by type, by service or by their host, and a bare user name at its network; and
// the notes of a card in one.
TEST(vCard, WhatThePersonHasAPlaceForIsTaken)
{
  const cvCard card(Card({
    "N:Berg;Anna",
    "ORG:Acme",
    "LANG:fr-CA",
    "IMPP;X-SERVICE-TYPE=Skype;type=HOME;type=pref:skype:anna.berg",
    "item1.IMPP;TYPE=work;VALUE=uri:skype:anna.acme?call",
    "URL;TYPE=home:https://anna.example",
    "URL;TYPE=work:https://acme.example",
    "X-SOCIALPROFILE;type=twitter:http://twitter.com/annaberg",
    "X-SOCIALPROFILE;type=linkedin;x-user=anna-berg:x-apple:anna-berg",
    "SOCIALPROFILE;SERVICE-TYPE=Facebook:https://www.facebook.com/anna.berg",
    "SOCIALPROFILE:https://www.xing.com/profile/Anna_Berg",
    "X-SOCIALPROFILE;type=youtube:@annaberg",
    "X-SOCIALPROFILE;type=blogger:annas-blog",
    "NOTE:Zeile 1\\nZeile 2",
    "item2.NOTE:Zeile 3",
    "NOTE:Zeile 2",
  }));
  // The region is ignored and the language stored by its German name, so fr-CA and fr give the
  // same result.
  EXPECT_EQ(card.language, QString::fromUtf8("französisch"));
  EXPECT_EQ(card.skype_privat, "anna.berg");
  // The scheme skype: and everything from the question mark on are cut off, which leaves the bare
  // user name.
  EXPECT_EQ(card.skype_job, "anna.acme");
  EXPECT_EQ(card.website_privat, "https://anna.example");
  EXPECT_EQ(card.website, "https://acme.example");
  // A full address is kept as it stands, http included; only a bare user name is built into an
  // address.
  EXPECT_EQ(card.twitter_url, "http://twitter.com/annaberg");
  // The value holds just a user name behind x-apple:, so the address is put together from the
  // network named in type and that name.
  EXPECT_EQ(card.linkedin_url, "https://www.linkedin.com/in/anna-berg");
  EXPECT_EQ(card.facebook_url, "https://www.facebook.com/anna.berg");
  // Neither a type nor a service is given here, so the host of the address decides the field.
  EXPECT_EQ(card.xing_url, "https://www.xing.com/profile/Anna_Berg");
  EXPECT_EQ(card.youtube_url, "https://www.youtube.com/@annaberg");
  EXPECT_EQ(card.blogger_url, "https://annas-blog.blogspot.com");
  // Every note, each once.
  EXPECT_EQ(card.Notiz, "Zeile 1\nZeile 2\nZeile 3");
  // A repeated note counts as taken: the second "Zeile 2" is neither stored again nor told.
  EXPECT_EQ(card.notTaken, QStringList());
  // The Skype name of a card without a company reaches the server as the job's, which tells it.
  const QString sql = cvCard(Card({"N:Berg;Anna", "X-SKYPE-USERNAME;WORK:anna.job", "LANG:de"})).InsertCommandText({});
  // The end of the command fixes the positions: of the last ten arguments the language is the
  // first and the job's Skype name the fourth.
  EXPECT_TRUE(sql.endsWith(QStringLiteral(",E'deutsch',NULL,NULL,E'anna.job',NULL,NULL,NULL,NULL,NULL,NULL)")))
    << sql.toStdString();
}

TEST(vCard, BirthdayBuiltAtOnceOrRefused)
{
  const QDate expected(1980, 5, 17);
  // A time after the day, with an offset west of Greenwich too (its hyphen is no date's).
  for (const char* value : {"1980-05-17", "19800517", "1980-05-17T10:30:00Z", "19800517T103000-0500",
                            "19800517t1030+0100", "1980-05-17T10:30:00-05:00"}) {
    SCOPED_TRACE(value);
    // The joined QByteArray lives only until the end of this statement, which is enough because
    // Card() copies the text into a QString first.
    EXPECT_EQ(cvCard(Card({(QByteArray("BDAY:") + value).constData()})).birthday, expected);
  }
  // A value that does not give a full, real day leaves the date null rather than partly filled or
  // moved: 30 February does not become 1 March, and a time alone or a T inside the date is
  // refused.
  for (const char* value : {"1980-02-30", "1980-13-01", "--0517", "gestern", "", "T103000-0500", "1980T05-17"}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(cvCard(Card({(QByteArray("BDAY:") + value).constData()})).birthday.isNull());
  }
}

// The argument list has 44 places in both commands, but a company moves some values. Without one,
// mobile number and title are arguments 14 and 16; with "Acme" as argument 18 they become 29 and
// 31. The casts on the NULLs are part of the comparison, and they shift along with the values.
TEST(vCard, ImportCommandWithoutAndWithCompany)
{
  const QString withoutCompany = QStringLiteral(
    "Select * from f_import(E'Anna',E'Berg',NULL,NULL,NULL,NULL::text,NULL,NULL,NULL,NULL,NULL::text,"
    "NULL,NULL,E'0171',NULL,E'Dr.',NULL,NULL,NULL,NULL,NULL,NULL::text,NULL,NULL,NULL,NULL,NULL,NULL,"
    "NULL::text,NULL,NULL::text,NULL::text,NULL::date,NULL::text,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,"
    "NULL)");
  const cvCard person(Card({"N:Berg;Anna", "TEL;TYPE=CELL:0171", "TITLE:Dr."}));
  EXPECT_EQ(person.getInsertCommand()->getSQL(), withoutCompany);

  const QString withCompany = QStringLiteral(
    "Select * from f_import(E'Anna',E'Berg',NULL,NULL,NULL,NULL::text,NULL,NULL,NULL,NULL,NULL::text,"
    "NULL,NULL,NULL::text,NULL,NULL::text,NULL,E'Acme',NULL,NULL,NULL,NULL::text,NULL,NULL,NULL,NULL,"
    "NULL,NULL,E'0171',NULL,E'Dr.',NULL,NULL::date,NULL::text,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL)");
  const cvCard job(Card({"N:Berg;Anna", "TEL;TYPE=CELL:0171", "TITLE:Dr.", "ORG:Acme"}));
  EXPECT_EQ(job.getInsertCommand()->getSQL(), withCompany);
}

TEST(vCard, ImportCommandLiterals)
{
  // Once C++ has read the literal, the note is a\nb\\c in vCard escapes, which means "a", a line
  // feed, then "b\c". The value is decoded first and escaped anew for SQL, so both kinds of
  // escaping are tested together.
  const cvCard card(Card({"N:O'Neill;Anna;;Frau", "NOTE:a\\nb\\\\c"}));
  const QString sql = card.getInsertCommand()->getSQL();
  // A quote is doubled inside the E'' literal. The prefix "Frau" yields two arguments: the
  // salutation for letters, with <Nachname> sent literally as a placeholder, and the prefix
  // itself. The command is streamed out because EXPECT_TRUE alone would only report false.
  EXPECT_TRUE(sql.startsWith(
    QStringLiteral("Select * from f_import(E'Anna',E'O''Neill',E'Sehr geehrte Frau <Nachname>',E'Frau',")))
    << sql.toStdString();
  EXPECT_TRUE(sql.contains(QStringLiteral(",E'a\\nb\\\\c',"))) << sql.toStdString();
}

// Every value a card brings either reaches a field the import sends or is told: what the import
// has no place for, a line it cannot place, and a value a later line of its kind replaced. Only
// the lines about the card itself go untold; so does a card as the program writes it.
TEST(vCard, WhatTheImportDoesNotTakeIsTold)
{
  // Each row is a card and the messages expected for it. For phones, e-mails and addresses the
  // last line with a value wins and the replaced value is told; the empty "TEL;WORK:" replaces
  // nothing. For languages the lowest PREF wins, else the first, so with PREF 2 for en and 1 for
  // de-AT it is German, and de-CH, being the same language, is not told.
  const struct
  {
    const char* name;
    // An initializer_list only refers to its elements. They stay valid here because the rows are
    // initialised in place with cases; a list assigned to a row later would be left dangling.
    std::initializer_list<const char*> lines;
    // Messages of their own come first, and properties without a field are gathered in one closing
    // sentence. Duplicates are dropped and lists shortened after three: the category lines hold
    // five different values, so three are named, followed by "und 2 weitere". Dates are rewritten
    // (2009-08-08 as 08.08.2009), embedded data is only mentioned, and a long value is cut before
    // a character that would not fit whole, so an accent or half an emoji is never left over.
    QStringList told;
  } cases[] = {
    {"names beyond first and last",
     {"N:Berg;Anna;Maria;Frau Dr.;jun.", "FN:Dr. Anna Maria Berg jun."},
     {"Weiterer Vorname „Maria“ nicht übernommen", "Namenszusatz „jun.“ nicht übernommen"}},
    {"a full name that says more",
     {"N:Berg;Anna", "FN:Anna Berg-Meier"},
     {"Name „Anna Berg-Meier“ nicht übernommen (übernommen ist „Anna Berg“)"}},
    {"a full name alone", {"FN:Anna Berg"}, {"Name „Anna Berg“ nicht übernommen"}},
    {"birthdays", {"BDAY:--0307"}, {"Geburtsdatum „--0307“ nicht übernommen: ohne Jahr"}},
    {"an impossible birthday", {"BDAY:1980-02-30"}, {"Geburtsdatum „1980-02-30“ nicht übernommen: kein Datum"}},
    {"lines the import cannot place",
     {"N:Berg;Anna", "TEL:0221 1", "TEL;FAX:0221 2", "ADR:;;Weg 1;Köln;;50667;", "TEL;TYPE=MAIN:0800"},
     {"Telefon „0221 1“ nicht übernommen: weder privat noch geschäftlich",
      "Fax „0221 2“ nicht übernommen: weder privat noch geschäftlich",
      "Anschrift „Weg 1, 50667 Köln“ nicht übernommen: weder privat noch geschäftlich",
      "Telefon (Hauptnummer) „0800“ nicht übernommen"}},
    {"without a company a web page is the person's, where it has no other",
     {"N:Berg;Anna", "URL;TYPE=home:https://anna.example", "item1.URL:https://berg.example"},
     {"Webseite „https://berg.example“ nicht übernommen (übernommen ist „https://anna.example“)"}},
    {"properties without a field, each once, in one sentence",
     {"N:Berg;Anna", "NICKNAME:Anni,Bergchen", "CATEGORIES:Presse,Kultur\\,Kunst", "CATEGORIES:Presse",
      "CATEGORIES:Sport,Politik,Wirtschaft", "GEO:geo:50.94,6.96", "X-ANNIVERSARY:2009-08-08", "X-ANNIVERSARY:",
      "LOGO;ENCODING=b;TYPE=PNG:iVBORw0KGgo=", "SOUND:data:audio/basic;base64,AAAA", "CLIENTPIDMAP:1;urn:uuid:53e3",
      "X-MS-OL-DESIGN;CHARSET=utf-8:<card "
      "xmlns=\"http://schemas.microsoft.com/office/outlook/12/electronicbusinesscards\""
      " ver=\"1.0\"/>",
      "X-ABUID:5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE\\:ABPerson", "PRODID:-//Apple Inc.//macOS 14.2//EN",
      "REV:2024-01-15T10:15:00Z", "UID:urn:uuid:4fbe8971", "NOVALUE;X=1"},
     {"Ohne passendes Feld nicht übernommen: Spitzname „Anni“, „Bergchen“; Kategorien „Presse“, „Kultur,Kunst“, "
      "„Sport“ und 2 weitere; Geoposition „geo:50.94,6.96“; Jahrestag „08.08.2009“; Logo (eingebettete Daten); "
      "Tonaufnahme (eingebettete Daten); CLIENTPIDMAP „1, urn:uuid:53e3“; X-MS-OL-DESIGN „<card "
      "xmlns=\"http://schemas.microsoft.com/office/outlook/12…“; X-ABUID "
      "„5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE:ABPerson“"}},
    {"a long value is cut between two characters as a reader sees them",
     {"N:Berg;Anna", "X-EINS:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaae\u0301 und mehr",
      "X-ZWEI:bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\U0001F600 und mehr",
      // Where Qt's boundary finder sees a boundary inside the emoji: digits before Devanagari.
      "X-DREI:1111111111111111111111111111111111111111111111111111111111👍 नमस्ते"},
     {"Ohne passendes Feld nicht übernommen: X-EINS „aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…“; "
      "X-ZWEI „"
      "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb…“; X-DREI "
      "„1111111111111111111111111111111111111111111111111111111111…“"}},
    {"an address book's labels of its lines",
     {"N:Berg;Anna", "item1.EMAIL;type=INTERNET:anna@berg.example", "item1.X-ABLabel:_$!<Other>!$_",
      "item2.TEL;type=CELL:0171 1", "item2.X-ABLabel:Diensthandy", "item3.ADR;type=HOME:;;Weg 2;Bonn;;53111;",
      "item3.X-ABADR:de", "item4.X-ABDATE;type=pref:2015-05-05", "item4.X-ABLabel:_$!<Anniversary>!$_",
      "item5.X-ABRELATEDNAMES:Bernd Berg", "item5.X-ABLabel:Bruder", "item6.X-ABLabel:Leer"},
     {"Ohne passendes Feld nicht übernommen: Datum (Anniversary) „05.05.2015“; Beziehung (Bruder) „Bernd Berg“; "
      "Bezeichnung „Diensthandy“ zu „0171 1“, „Leer“"}},
    {"a delivery label that says more than the addresses",
     {"N:Berg;Anna", "ADR;HOME:;;Weg 2;Bonn;;53111;Deutschland", "LABEL;HOME:Weg 2\\n53111 Bonn\\nDeutschland",
      "LABEL;WORK:Anna Berg\\nc/o Acme\\nWeg 2\\nBonn"},
     {"Ohne passendes Feld nicht übernommen: Anschriftsetikett „Anna Berg c/o Acme Weg 2 Bonn“"}},
    {"languages",
     {"N:Berg;Anna", "LANG;PREF=2:en", "LANG;PREF=1:de-AT", "LANG:de-CH", "LANG:tlh"},
     {"Sprache „englisch“ nicht übernommen (übernommen ist „deutsch“)",
      "Sprache „tlh“ nicht übernommen: keine bekannte Sprache"}},
    {"of languages without a preference the first",
     {"N:Berg;Anna", "LANG:fr", "LANG:it"},
     {"Sprache „italienisch“ nicht übernommen (übernommen ist „französisch“)"}},
    {"a gender's own words, where they say more than the salutation",
     {"N:Berg;Anna", "GENDER:F;weiblich"},
     {"Ohne passendes Feld nicht übernommen: Geschlechtsidentität „weiblich“"}},
    {"a gender that is no salutation, and words alone",
     {"N:Berg;Anna", "GENDER:O;nichtbinär", "NICKNAME:Anni"},
     {"Geschlecht „O“ nicht übernommen",
      "Ohne passendes Feld nicht übernommen: Spitzname „Anni“; Geschlechtsidentität „nichtbinär“"}},
    {"a gender's words alone",
     {"N:Berg;Anna", "GENDER:;divers"},
     {"Ohne passendes Feld nicht übernommen: Geschlechtsidentität „divers“"}},
    {"two labels of one group: the last goes with its line, the first is told",
     {"N:Berg;Anna", "item1.X-ABDATE:2015-05-05", "item1.X-ABLabel:Hochzeit", "item1.X-ABLabel:Jahrestag",
      "item2.EMAIL;type=INTERNET:anna@berg.example", "item2.X-ABLabel:_$!<Home>!$_", "item2.X-ABLabel:_$!<Work>!$_"},
     {"Ohne passendes Feld nicht übernommen: Datum (Jahrestag) „05.05.2015“; Bezeichnung „Hochzeit“ zu "
      "„2015-05-05“, „Home“ zu „anna@berg.example“"}},
    {"messengers and profiles without a field",
     {"N:Berg;Anna", "IMPP;X-SERVICE-TYPE=ICQ:aim:123456", "IMPP:xmpp:anna@jabber.example",
      "X-SOCIALPROFILE;type=instagram:https://instagram.com/anna", "SOCIALPROFILE:https://social.example/@anna",
      "X-SKYPE:anna.eins", "IMPP:skype:anna.zwei"},
     {"Skype (privat) „anna.eins“ nicht übernommen (übernommen ist „anna.zwei“)",
      "Ohne passendes Feld nicht übernommen: Messenger (ICQ) „aim:123456“; Messenger „xmpp:anna@jabber.example“; "
      "Webprofil (Instagram) „https://instagram.com/anna“; Webprofil „https://social.example/@anna“"}},
    {"post boxes and a third unit",
     {"N:Berg;Anna", "ORG:Acme;Vertrieb;Nord", "ADR;WORK:Postfach 12;;Hauptstr. 1;Köln;;50667;",
      "ADR;HOME:PF 3;;Weg 2;Bonn;;53111;"},
     {"Organisationseinheit „Nord“ nicht übernommen", "Postfach (Firma) „Postfach 12“ nicht übernommen",
      "Postfach (privat) „PF 3“ nicht übernommen"}},
    {"a later line of the same kind",
     {"N:Berg;Anna", "TEL;WORK:0221 1", "TEL;WORK:0221 2", "TEL;WORK:", "EMAIL;HOME:a@x.de", "EMAIL;HOME:b@x.de",
      "ADR;HOME:;;Weg 1;Bonn;;53111;", "ADR;HOME:;;Weg 2;Bonn;;53111;", "N:Berg;Anne", "NOTE:eins", "NOTE:eins"},
     {"Telefon (Job) „0221 1“ nicht übernommen (übernommen ist „0221 2“)",
      "E-Mail (privat) „a@x.de“ nicht übernommen (übernommen ist „b@x.de“)",
      "Anschrift (privat) „Weg 1, 53111 Bonn“ nicht übernommen (übernommen ist „Weg 2, 53111 Bonn“)",
      "Name „Anna Berg“ nicht übernommen (übernommen ist „Anne Berg“)"}},
    {"all taken",
     {"N:Berg;Anna;;Herr", "FN:Herr Anna Berg", "GENDER:M;Herr", "BDAY:19770707T100000-0500", "ORG:Acme;Vertrieb",
      "TITLE:Chefin", "NOTE:eins", "item1.NOTE:zwei", "LANG:de", "IMPP:skype:anna",
      "X-SOCIALPROFILE;type=twitter:https://twitter.com/anna", "PRODID:-//Acme//Kontakte//DE", "REV:20240115T101500Z",
      "UID:urn:uuid:4fbe8971", "URL:https://acme.example", "ADR;WORK:;Haus B;Hauptstr. 1;Köln;NRW;50667;Deutschland",
      "TEL;CELL:0171", "EMAIL;WORK:anna@acme.example"},
     {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the whole list, so the order of the messages counts as well as their wording; an
    // empty list means that nothing was left out.
    EXPECT_EQ(cvCard(Card(c.lines)).notTaken, c.told);
  }

  // Starts from fields set by hand instead of text, so that ToString() writes the card and the
  // constructor reads it back. Only notTaken is checked: a property that ToString() writes but the
  // reader does not take would appear there.
  cvCard written;
  written.firstName = QStringLiteral("Anna");
  written.LastName = QStringLiteral("Berg");
  written.company = QStringLiteral("Acme");
  written.title = QStringLiteral("Chefin");
  written.Phone_privat = QStringLiteral("0228 1");
  written.email_job = QStringLiteral("anna@acme.example");
  written.street_privat = QStringLiteral("Weg 2");
  written.city_privat = QStringLiteral("Bonn");
  written.street_job = QStringLiteral("Hauptstr. 1");
  written.Notiz = QStringLiteral("Zeile 1\nZeile 2");
  EXPECT_EQ(cvCard(written.ToString()).notTaken, QStringList());
}

// The birthday and the extended address reach the server.
TEST(vCard, ImportCommandCarriesTheBirthdayAndTheSecondStreetLine)
{
  // The card has no ORG line, yet its work address must still be sent.
  const cvCard card(Card({"N:Berg;Anna", "BDAY:19770707", "ADR;HOME:;Hinterhaus;Weg 2;Bonn;;53111;",
                          "ADR;WORK:;Haus B;Hauptstr. 1;Köln;;50667;"}));
  const QString sql = card.InsertCommandText(QString());
  // The day is sent as an ISO date with a cast; a card without a birthday has NULL::date in this
  // place.
  EXPECT_TRUE(sql.contains(QStringLiteral(",'1977-07-07'::date,NULL::text,"))) << sql.toStdString();
  // The order changes on the way: in the card the extended address comes before the street, in the
  // command the street comes first, then the extended address and the postcode.
  EXPECT_TRUE(sql.contains(QStringLiteral("E'Weg 2',E'Hinterhaus',E'53111'"))) << sql.toStdString();
  EXPECT_TRUE(sql.contains(QString::fromUtf8("E'Hauptstr. 1',E'Haus B',E'50667'"))) << sql.toStdString();
}
