// The address book stand-in: one open book per store, and the folder of vCard files read back
// by vobject, written again without losing what other programs put in it.
#include "FileReadBack.h"

#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"
#include "platform/MemoryAddressBookStore.h"
#include "platform/VCardFolderAddressBook.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using AB = AddressBook;

// The values are set before the record is added, and the pointer returned is the one handed to
// addRecord. Callers go on changing it afterwards and save the book later, so it has to stay tied
// to the record in the book. A refused add is reported but does not stop the helper.
std::shared_ptr<AddressBookPerson> addPerson(AddressBook& book, const QString& first, const QString& last)
{
  auto person = book.newPerson();
  person->setValue(first, AB::kABFirstNameProperty);
  person->setValue(last, AB::kABLastNameProperty);
  EXPECT_TRUE(book.addRecord(person));
  return person;
}

// Works as addPerson does, but on a group. The group starts without members, so a test that needs
// them calls addMember afterwards.
std::shared_ptr<AddressBookGroup> addGroup(AddressBook& book, const QString& name)
{
  auto group = book.newGroup();
  group->setValue(name, AB::kABGroupNameProperty);
  EXPECT_TRUE(book.addRecord(group));
  return group;
}

// A card file of another program in the folder; the path of it.
QString writeCardFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
  // EXPECT stands here since an ASSERT returns without a value and cannot be used in a function
  // that returns one. The file is opened without the text flag, so the line ends and bytes reach
  // the disk as given. The QFile closes on return, which flushes the bytes before a store reads
  // them.
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

// Sorted by name, so that a comparison does not depend on the order in which parentGroups lists
// the groups.
QStringList groupNames(const AddressBookPerson& person)
{
  QStringList names;
  for (const auto& group : person.parentGroups())
    names << group->DisplayName();
  names.sort();
  return names;
}

}  // namespace

TEST(AddressBookStore, EveryOpeningSharesTheBookAndUnsavedChangesGoWithTheLastHolder)
{
  // The test keeps the store itself for its whole length. What is lost between the openings is
  // therefore the book's state, not the store's.
  auto store = std::make_shared<MemoryAddressBookStore>();
  {
    // Both holders live in this block alone. At its end the last one lets go, and the group that
    // was never saved goes with the book.
    auto first = AB::open(store);
    auto second = AB::open(store);
    // Compares the pointers: the second opening must give the same book object, not an equal one.
    // ASSERT is used as the checks on the second holder mean nothing otherwise.
    ASSERT_EQ(first, second);
    addGroup(*first, QStringLiteral("Presse"));
    EXPECT_EQ(second->groups().size(), 1u);
    EXPECT_TRUE(second->hasUnsavedChanges());
  }
  auto again = AB::open(store);
  EXPECT_TRUE(again->groups().empty());
  // Still zero: neither opening the book, changing it nor dropping its last holder may save.
  EXPECT_EQ(store->saves, 0);

  addPerson(*again, QStringLiteral("Anna"), QStringLiteral("Berg"));
  ASSERT_TRUE(again->save());
  // Changes the person in the open book after the save. If the store held the same object, the
  // note would show up among its saved people as well.
  again->people().front()->setValue(QStringLiteral("geändert"), AB::kABNoteProperty);
  // What is saved is a copy: the later, unsaved note is not in it.
  ASSERT_EQ(store->Saved.people.size(), 1u);
  EXPECT_TRUE(store->Saved.people.front()->valueForProperty(AB::kABNoteProperty).isNull());
}

TEST(AddressBookStore, RefusedAccessShowsNothingAndTakesNothing)
{
  QTemporaryDir dir;
  // An ordinary file stands at the path given as the folder, so the store cannot use it as one.
  // The memory store refuses by its flag instead, and both must then behave alike.
  const QString notAFolder = dir.filePath(QStringLiteral("datei"));
  QFile file(notAFolder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto memory = std::make_shared<MemoryAddressBookStore>();
  memory->access = false;
  // The element type is written out as the base pointer, since a braced list needs one common type
  // for the two different stores.
  for (const std::shared_ptr<AddressBookStore>& store :
       {std::shared_ptr<AddressBookStore>(std::make_shared<VCardFolderAddressBook>(notAFolder)),
        std::shared_ptr<AddressBookStore>(memory)}) {
    auto book = AB::open(store);
    // A handle of 0 is the sign of refused access; the folder test below checks for the opposite
    // before it goes on.
    EXPECT_EQ(book->Handle(), 0);
    EXPECT_TRUE(book->people().empty());
    // The book still makes a person when asked, but does not take it, and a later save fails as
    // well instead of reporting success with nothing written.
    EXPECT_FALSE(book->addRecord(book->newPerson()));
    EXPECT_FALSE(book->save());
  }
}

TEST(AddressBookStore, FolderCardsReadByVobjectAndBackWithGroupsAndOwnProperty)
{
  QTemporaryDir dir;
  // The subfolder does not exist yet. The store has to make it, which is why its permissions can
  // be checked further down.
  const QString folder = dir.filePath(QStringLiteral("adressbuch"));
  auto store = std::make_shared<VCardFolderAddressBook>(folder);
  // Declared outside the block, as it is compared after the book is gone: once with the UID in the
  // file and once with the person read back.
  QString uid;
  {
    auto book = AB::open(store);
    ASSERT_NE(book->Handle(), 0);
    // The semicolon separates the parts of a vCard name. Unless it is escaped in the file, "Berg;
    // Söhne" would fall apart into a family name and a given name.
    auto person = addPerson(*book, QStringLiteral("Anna"), QStringLiteral("Berg; Söhne"));
    uid = person->uniqueId();
    person->setValue(QStringLiteral("Rhein-Post"), AB::kABOrganizationProperty);
    // A line break would end the property and a comma can separate values, so both have to be
    // escaped on writing and restored on reading.
    person->setValue(QStringLiteral("Zeile 1\nZeile 2, mit Komma"), AB::kABNoteProperty);
    person->setValue(QDate(1980, 5, 17), AB::kABBirthdayProperty);
    // A property vCard does not know. It is written as an extension, which vobject lists under the
    // lower-case key x-rvmodelid.
    person->setValue(QStringLiteral("personen:12"), QStringLiteral("rvModelID"));
    // Three labels that need different TYPE parameters: work gives WORK, work fax gives both FAX
    // and WORK, and mobile gives CELL. The fax number must not come back as a second plain work
    // number.
    AddressBookMultiValue phones;
    phones.addValue(QStringLiteral("0221 1"), AB::kABPhoneWorkLabel);
    phones.addValue(QStringLiteral("0221 2"), AB::kABPhoneWorkFAXLabel);
    phones.addValue(QStringLiteral("0171 3"), AB::kABPhoneMobileLabel);
    person->setValue(phones.toVariant(), AB::kABPhoneProperty);
    AddressBookMultiValue addresses;
    addresses.addValue(QVariantMap{{AB::kABAddressStreetKey, QStringLiteral("Domplatz 1")},
                                   {AB::kABAddressCityKey, QStringLiteral("Köln")},
                                   {AB::kABAddressZIPKey, QStringLiteral("50667")}},
                       AB::kABAddressWorkLabel);
    person->setValue(addresses.toVariant(), AB::kABAddressProperty);
    // The group name contains the comma that separates names in CATEGORIES. Read wrongly, the two
    // groups would become three: "Presse", "Köln" and "B".
    auto comma = addGroup(*book, QStringLiteral("Presse, Köln"));
    auto plain = addGroup(*book, QStringLiteral("B"));
    ASSERT_TRUE(comma->addMember(person));
    ASSERT_TRUE(plain->addMember(person));
    // The book's holders end with this block, so the opening further down has to read the folder
    // again rather than share this book.
    ASSERT_TRUE(book->save());
  }

  const QStringList files = QDir(folder).entryList(QDir::Files);
  // One person makes one file. The two groups get none of their own; they live in the person's
  // CATEGORIES.
  ASSERT_EQ(files.size(), 1);
  const QString path = QDir(folder).filePath(files.first());
  namespace fs = std::filesystem;
  // Compared for equality, so any right for the group or for others fails: 0600 for the card and
  // 0700 for the folder.
  EXPECT_EQ(fs::status(path.toStdString()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(folder.toStdString()).permissions(), fs::perms::owner_all);

  // An independent parser reads the file, so a mistake that the store's writer and reader share
  // cannot cancel itself out. The TYPE values are sorted in the script, since their order in the
  // file carries no meaning.
  const QJsonObject card = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
c = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())
print(json.dumps({'family': c.n.value.family, 'given': c.n.value.given, 'org': c.org.value[0],
                  'note': c.note.value, 'bday': c.bday.value, 'uid': c.uid.value,
                  'categories': c.categories.value, 'model': c.contents['x-rvmodelid'][0].value,
                  'tel': [[t.value, sorted(t.params.get('TYPE', []))] for t in c.contents['tel']],
                  'adr': [c.adr.value.street, c.adr.value.city, c.adr.value.code]}))
)"),
                                         {path})
                             .object();
  EXPECT_EQ(card["family"].toString(), "Berg; Söhne");
  EXPECT_EQ(card["given"].toString(), "Anna");
  EXPECT_EQ(card["org"].toString(), "Rhein-Post");
  EXPECT_EQ(card["note"].toString(), "Zeile 1\nZeile 2, mit Komma");
  EXPECT_EQ(card["bday"].toString(), "1980-05-17");
  EXPECT_EQ(card["uid"].toString(), uid);
  // Here the order counts: the groups stand in the order in which they were added and joined, not
  // by name as groupNames gives them below.
  EXPECT_EQ(card["categories"].toArray(), QJsonArray({"Presse, Köln", "B"}));
  EXPECT_EQ(card["model"].toString(), "personen:12");
  EXPECT_EQ(card["tel"].toArray(),
            QJsonArray({QJsonArray{"0221 1", QJsonArray{"WORK"}}, QJsonArray{"0221 2", QJsonArray{"FAX", "WORK"}},
                        QJsonArray{"0171 3", QJsonArray{"CELL"}}}));
  EXPECT_EQ(card["adr"].toArray(), QJsonArray({"Domplatz 1", "Köln", "50667"}));

  // The second half of the round trip: the same card read by the store itself, with dates, labels
  // and group membership turned back into the book's own values.
  auto book = AB::open(store);
  ASSERT_EQ(book->people().size(), 1u);
  const auto& person = *book->people().front();
  EXPECT_EQ(person.uniqueId(), uid);
  EXPECT_EQ(person.valueForProperty(QStringLiteral("rvModelID")).toString(), "personen:12");
  EXPECT_EQ(person.valueForProperty(AB::kABBirthdayProperty).toDate(), QDate(1980, 5, 17));
  EXPECT_EQ(groupNames(person), QStringList({"B", "Presse, Köln"}));
  const auto phones = AddressBookMultiValue::From(person.valueForProperty(AB::kABPhoneProperty));
  EXPECT_EQ(phones.valueForLabel(AB::kABPhoneWorkFAXLabel).toString(), "0221 2");
  EXPECT_EQ(phones.valueForLabel(AB::kABPhoneMobileLabel).toString(), "0171 3");
  // Reading the cards sets values and builds groups, yet a book just opened must not count as
  // changed.
  EXPECT_FALSE(book->hasUnsavedChanges());
}

TEST(AddressBookStore, CardsOfOtherProgramsKeepWhatTheProgramDoesNotRead)
{
  QTemporaryDir dir;
  // Two cards share one file, the first with CRLF line ends and the second with bare LF. The first
  // holds a nickname, which the test never touches through the book, and a birthday without a
  // year.
  const QString path =
    writeCardFile(dir, QStringLiteral("fremd.vcf"),
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:eins\r\nN:Kurz;Bert;;;\r\nNICKNAME:Bertie\r\n"
                  "TEL;TYPE=VOICE,HOME:0228 5\r\nBDAY:--0307\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\nVERSION:3.0\nUID:zwei\nN:Lang;Cem;;;\nCATEGORIES:Presse\nEND:VCARD\n");
  auto store = std::make_shared<VCardFolderAddressBook>(dir.path());
  {
    auto book = AB::open(store);
    ASSERT_EQ(book->people().size(), 2u);
    const auto& bert = book->people().front();
    // VOICE comes first in the TYPE list, but the number must still be found under the home label.
    EXPECT_EQ(AddressBookMultiValue::From(bert->valueForProperty(AB::kABPhoneProperty))
                .valueForLabel(AB::kABPhoneHomeLabel)
                .toString(),
              "0228 5");
    // A birthday without a year is kept under the year 1604.
    EXPECT_EQ(bert->valueForProperty(AB::kABBirthdayProperty).toDate(), QDate(1604, 3, 7));
    // Only the first card is changed. Saving rewrites a file that also holds the second one, which
    // therefore must survive.
    bert->setValue(QStringLiteral("neu"), AB::kABNoteProperty);
    ASSERT_TRUE(book->save());
  }
  // A property that is missing yields [None], so the expression stops at None and becomes null in
  // the JSON instead of raising an error.
  const QJsonArray cards = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
print(json.dumps([[c.uid.value, c.contents.get('nickname', [None])[0] and c.nickname.value,
                   c.contents.get('note', [None])[0] and c.note.value,
                   c.contents.get('categories', [None])[0] and c.categories.value]
                  for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read())]))
)"),
                                         {path})
                             .array();
  // The new note stands beside the nickname that was there before, and the untouched card keeps
  // its category. The nulls show that no card gained a property from its neighbour.
  EXPECT_EQ(cards, QJsonArray({QJsonArray{"eins", "Bertie", "neu", QJsonValue::Null},
                               QJsonArray{"zwei", QJsonValue::Null, QJsonValue::Null, QJsonArray{"Presse"}}}));
}

// The folder reads each line in its own character set, joins a fold inside a UTF-8 sequence, and
// keeps the region of an address, which it writes back where vobject finds it.
TEST(AddressBookStore, FolderLinesInTheirCharacterSetsAndTheRegionKept)
{
  QTemporaryDir dir;
  // The name is in Latin-1, where ü is the single byte FC, while the other lines are UTF-8. The
  // fold in ORG falls between C3 and BC, the two bytes of ü, so lines must be joined before they
  // are decoded. The colon inside the quoted X-LABEL must not end the parameters. The literal is
  // split after A4 because the following "c" would be read as part of the hex escape.
  const QString path =
    writeCardFile(dir, QStringLiteral("gemischt.vcf"),
                  "BEGIN:VCARD\r\nVERSION:2.1\r\nUID:eins\r\nN;CHARSET=ISO-8859-1:M\xFCller;J\xF6rg\r\n"
                  "ORG:B\xC3\xA4"
                  "ckerei Gr\xC3\r\n \xBC"
                  "n\r\n"
                  "EMAIL;TYPE=HOME;X-LABEL=\"Privat: Bonn\":joerg@example.org\r\n"
                  "ADR;TYPE=HOME:;;Sch\xC3\xB6nhauser Allee 7;Berlin;Berlin;10119;Deutschland\r\nEND:VCARD\r\n");
  auto store = std::make_shared<VCardFolderAddressBook>(dir.path());
  {
    auto book = AB::open(store);
    ASSERT_EQ(book->people().size(), 1u);
    const auto& joerg = book->people().front();
    // From a Latin-1 line in a card whose next line is UTF-8: decoding the whole file in one
    // character set would spoil one of the two.
    EXPECT_EQ(joerg->valueForProperty(AB::kABLastNameProperty).toString(), QString::fromUtf8("Müller"));
    EXPECT_EQ(joerg->valueForProperty(AB::kABFirstNameProperty).toString(), QString::fromUtf8("Jörg"));
    EXPECT_EQ(joerg->valueForProperty(AB::kABOrganizationProperty).toString(), QString::fromUtf8("Bäckerei Grün"));
    EXPECT_EQ(AddressBookMultiValue::From(joerg->valueForProperty(AB::kABEmailProperty))
                .valueForLabel(AB::kABEmailHomeLabel)
                .toString(),
              "joerg@example.org");
    // The note is not among the values read back below; it serves as the change that is saved.
    joerg->setValue(QStringLiteral("neu"), AB::kABNoteProperty);
    ASSERT_TRUE(book->save());
  }
  // Python opens the file strictly as UTF-8, so a Latin-1 byte left over from the name line would
  // raise an error. The saved card has to be converted throughout.
  const QJsonArray cards = runPythonJson(QStringLiteral(R"(
import json, sys, vobject
print(json.dumps([[c.n.value.family, c.org.value[0], c.adr.value.street, c.adr.value.region, c.adr.value.code,
                   c.adr.value.country]
                  for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read())]))
)"),
                                         {path})
                             .array();
  // With a single card the inner array is wrapped in a QJsonValue, so that the braces build an
  // array holding one array instead of copying the inner one.
  EXPECT_EQ(
    cards,
    QJsonArray({QJsonValue(QJsonArray{QString::fromUtf8("Müller"), QString::fromUtf8("Bäckerei Grün"),
                                      QString::fromUtf8("Schönhauser Allee 7"), "Berlin", "10119", "Deutschland"})}));
}
