// The address-book person as plain texts: which label each getter reads, the fallbacks, the
// Skype walk, the birthday without a year, the log line of a refused write, and showing it.
#include "foundation/ExceptionHelpers.h"
#include "foundation/IllegalCastException.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"
#include "platform/MemoryAddressBookStore.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/VCardFolderAddressBook.h"
#include "tools/addressbook/cABPersonMBS.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>

namespace {

using AB = AddressBook;

// The pairs are written label first, while addValue takes the value first, so the loop swaps them.
// The entries keep the order in which they are written, which the Skype cases depend on.
AddressBookMultiValue list(std::initializer_list<std::pair<QString, QVariant>> entries)
{
  AddressBookMultiValue values;
  for (const auto& [label, value] : entries)
    values.addValue(value, label);
  return values;
}

// A null user leaves the name key out altogether, while an empty but non-null text would still be
// entered. The case of a Skype entry without a name needs the missing key.
QVariantMap account(const QString& service, const QString& user)
{
  QVariantMap map{{AB::kABInstantMessageServiceKey, service}};
  if (!user.isNull())
    map.insert(AB::kABInstantMessageUsernameKey, user);
  return map;
}

// One property with its labelled values, and what a getter makes of it. Several getters may be
// joined with a bar, so a case can also show which neighbours stay empty: "|0228 9|0221 1" means
// no work fax, but a home fax and a work phone.
struct ValueCase
{
  const char* name;
  QString key;
  AddressBookMultiValue values;
  std::function<QString(const cABPersonMBS&)> getter;
  QString expected;
};

}  // namespace

TEST(AddressBookPerson, EachGetterReadsItsLabel)
{
  const QVariantMap work{{AB::kABAddressStreetKey, QStringLiteral("Domplatz 1")},
                         {AB::kABAddressCityKey, QStringLiteral("Köln")},
                         {AB::kABAddressCountryKey, QStringLiteral("Deutschland")}};
  // The mobile labels do not tell work from home, so both getters are expected to give the same
  // number.
  const auto mobile = [](const cABPersonMBS& p) { return p.businessMobile() + u'|' + p.homeMobile(); };
  // Several cases fix a precedence and not just a label. With iPhone 0172 listed first and mobile
  // 0171 second, 0171 wins, so the label decides and not the position. A mobile entry holding the
  // number 171 instead of a text still blocks the iPhone, and the result is empty. The Skype walk
  // does go by position: it stops at the first match, even one without a name, so the later "s2"
  // is not reached.
  const std::vector<ValueCase> cases{
    {"mobile label before iPhone", AB::kABPhoneProperty,
     list({{AB::kABPhoneiPhoneLabel, QStringLiteral("0172")}, {AB::kABPhoneMobileLabel, QStringLiteral("0171")}}),
     mobile, QStringLiteral("0171|0171")},
    {"iPhone when no mobile", AB::kABPhoneProperty, list({{AB::kABPhoneiPhoneLabel, QStringLiteral("0172")}}), mobile,
     QStringLiteral("0172|0172")},
    {"a mobile value of another kind does not lead to the iPhone", AB::kABPhoneProperty,
     list({{AB::kABPhoneMobileLabel, 171}, {AB::kABPhoneiPhoneLabel, QStringLiteral("0172")}}), mobile,
     QStringLiteral("|")},
    {"work fax only under its label", AB::kABPhoneProperty,
     list({{AB::kABPhoneWorkLabel, QStringLiteral("0221 1")}, {AB::kABPhoneHomeFAXLabel, QStringLiteral("0228 9")}}),
     [](const cABPersonMBS& p) { return p.businessFax() + u'|' + p.homeFax() + u'|' + p.businessPhone(); },
     QStringLiteral("|0228 9|0221 1")},
    {"work fax", AB::kABPhoneProperty, list({{AB::kABPhoneWorkFAXLabel, QStringLiteral("0221 9")}}),
     [](const cABPersonMBS& p) { return p.businessFax(); }, QStringLiteral("0221 9")},
    {"phone mobile falls back to the business one", AB::kABPhoneProperty,
     list({{AB::kABPhoneiPhoneLabel, QStringLiteral("0172")}}), [](const cABPersonMBS& p) { return p.phoneMobile(); },
     QStringLiteral("0172")},
    {"Skype by service, letter case ignored, first one", AB::kABInstantMessageProperty,
     list({{QStringLiteral("OTHER"), account(QStringLiteral("AIM"), QStringLiteral("a"))},
           {QStringLiteral("OTHER"), account(QStringLiteral("skype"), QStringLiteral("s1"))},
           {QStringLiteral("OTHER"), account(QStringLiteral("Skype"), QStringLiteral("s2"))}}),
     [](const cABPersonMBS& p) { return p.skypeAddress(); }, QStringLiteral("s1")},
    {"Skype by label", AB::kABInstantMessageProperty,
     list({{QStringLiteral("Skype"), account(QStringLiteral("ICQ"), QStringLiteral("i"))}}),
     [](const cABPersonMBS& p) { return p.skypeAddress(); }, QStringLiteral("i")},
    {"a Skype entry without a name ends the walk", AB::kABInstantMessageProperty,
     list({{QStringLiteral("OTHER"), account(QStringLiteral("Skype"), QString())},
           {QStringLiteral("OTHER"), account(QStringLiteral("Skype"), QStringLiteral("s2"))}}),
     [](const cABPersonMBS& p) { return p.skypeAddress(); }, QString()},
    {"a plain text entry ahead of Skype", AB::kABInstantMessageProperty,
     list({{QStringLiteral("OTHER"), QStringLiteral("roh")},
           {QStringLiteral("OTHER"), account(QStringLiteral("Skype"), QStringLiteral("s"))}}),
     [](const cABPersonMBS& p) { return p.skypeAddress(); }, QStringLiteral("roh")},
    {"home page before home", AB::kABURLsProperty,
     list({{AB::kABHomeLabel, QStringLiteral("h")},
           {AB::kABHomePageLabel, QStringLiteral("hp")},
           {AB::kABWorkLabel, QStringLiteral("w")}}),
     [](const cABPersonMBS& p) { return p.homepage() + u'|' + p.businessURL(); }, QStringLiteral("hp|w")},
    {"home when no home page", AB::kABURLsProperty, list({{AB::kABHomeLabel, QStringLiteral("h")}}),
     [](const cABPersonMBS& p) { return p.homepage() + u'|' + p.businessURL(); }, QStringLiteral("h|")},
    {"work address without postcode", AB::kABAddressProperty, list({{AB::kABAddressWorkLabel, work}}),
     [](const cABPersonMBS& p) {
       // The address has no postcode, which leaves an empty part between the two bars after Köln.
       // The private city at the end stays empty because the address carries the work label.
       return QStringList{p.businessStreet(), p.businessCity(), p.businessZip(), p.businessCountry(), p.homeCity()}
         .join(u'|');
     },
     QStringLiteral("Domplatz 1|Köln||Deutschland|")},
    {"home e-mail only", AB::kABEmailProperty, list({{AB::kABEmailHomeLabel, QStringLiteral("a@b.de")}}),
     [](const cABPersonMBS& p) { return p.businessEmail() + u'|' + p.homeEmail(); }, QStringLiteral("|a@b.de")},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh person for each case, so no value of an earlier case can be picked up.
    auto person = std::make_shared<AddressBookPerson>();
    person->setValue(c.values.toVariant(), c.key);
    // QString compares a null text and an empty one as equal, so these cases do not tell the two
    // apart.
    EXPECT_EQ(c.getter(cABPersonMBS(person)), c.expected);
  }

  // A wrapper without a person: its getters have to give empty texts and must not reach for a
  // record.
  const cABPersonMBS empty;
  EXPECT_TRUE(empty.IsNew());
  EXPECT_EQ(empty.businessMobile() + empty.skypeAddress() + empty.homepage() + empty.birthdate() + empty.lastname(),
            QString());
}

TEST(AddressBookPerson, ValuesOfTheWrongKind)
{
  auto person = std::make_shared<AddressBookPerson>();
  // The same number is treated differently by two getters: the surname accepts only a text and
  // stays empty, the job title is converted to "42".
  person->setValue(42, AB::kABLastNameProperty);
  person->setValue(42, AB::kABJobTitleProperty);
  person->setValue(QStringLiteral("kein Verzeichnis"), AB::kABPhoneProperty);
  const cABPersonMBS wrapper(person);
  // A wrapper counts as new when it holds no person. This one was never stored anywhere and is
  // still not new.
  EXPECT_FALSE(wrapper.IsNew());
  EXPECT_EQ(wrapper.lastname(), QString());
  EXPECT_EQ(wrapper.jobtitle(), "42");
  // A property that is no labelled list is a fault the caller gets to see.
  EXPECT_THROW(wrapper.businessPhone(), IllegalCastException);
  // The result is a list with one empty entry, not an empty list, so a caller cannot test it with
  // isEmpty().
  EXPECT_EQ(cABPersonMBS::presentAccounts(), QStringList{QString()});
}

TEST(AddressBookPerson, BirthdayWithoutYearFollowsTheDatePattern)
{
  // Dates in 1604 are treated as having no year. For 7 March a day-first pattern gives "7.3.", one
  // with a slash "7/3" without a closing mark, and a month-first one nothing. A real year ignores
  // the pattern: 1980 gives "07.03.1980" even with the month first. A text passes through
  // unchanged, and a value of another kind gives nothing.
  const struct
  {
    const char* name;
    QVariant birthday;
    QString pattern;
    QString expected;
  } cases[] = {
    {"day first, no slash", QDate(1604, 3, 7), QStringLiteral("dddd, d. MMMM yyyy"), QStringLiteral("7.3.")},
    {"day first with slash", QDate(1604, 3, 7), QStringLiteral("d/M/yyyy"), QStringLiteral("7/3")},
    {"month first", QDate(1604, 3, 7), QStringLiteral("MMMM d, yyyy"), QString()},
    {"a year", QDate(1980, 3, 7), QStringLiteral("MMMM d, yyyy"), QStringLiteral("07.03.1980")},
    {"a text", QStringLiteral("im Frühling"), QString(), QStringLiteral("im Frühling")},
    {"another kind", 12, QStringLiteral("d.M."), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cABPersonMBS::BirthdateText(c.birthday, c.pattern), c.expected);
  }
  // The same through a person. birthdate() takes no pattern, so this expects a day-first one
  // without a slash to be in force while the test runs.
  auto person = std::make_shared<AddressBookPerson>();
  person->setValue(QDate(1604, 12, 24), AB::kABBirthdayProperty);
  EXPECT_EQ(cABPersonMBS(person).birthdate(), "24.12.");
}

TEST(AddressBookPerson, RefusedWriteIsLoggedByIdNotByName)
{
  auto store = std::make_shared<MemoryAddressBookStore>();
  std::optional<QString> errorText;
  // Returning true refuses the write, here for the notes alone. The hook reads errorText by
  // reference at each call, so the test can change the reason between two writes.
  store->refuseValue = [&](const AddressBookRecord&, const QString& key, const QVariant&,
                           std::optional<QString>& error) {
    error = errorText;
    return key == AB::kABNoteProperty;
  };
  auto book = AB::open(store);
  // The person comes from the book and not from make_shared, which ties its writes to the store
  // and its hook.
  auto person = book->newPerson();
  // The surname is there so that it could leak: the exact comparison of the log lines at the end
  // fails if it appears in one.
  person->setValue(QStringLiteral("Geheimname"), AB::kABLastNameProperty);
  QStringList lines;
  // The sink is shared by the process and this one refers to the local list, so the previous one
  // has to be put back before the test ends.
  const auto previous = ExceptionHelpers::SetLogSink([&](const QString& line) { lines << line; });
  cABPersonMBS wrapper(person);
  errorText = QStringLiteral("gesperrt");
  EXPECT_FALSE(wrapper.setValue(QStringLiteral("x"), AB::kABNoteProperty));
  // Without a reason from the store the log line says "unknown Error". The accepted job title
  // after it must add no line.
  errorText.reset();
  EXPECT_FALSE(wrapper.setValue(QStringLiteral("x"), AB::kABNoteProperty));
  EXPECT_TRUE(wrapper.setValue(QStringLiteral("y"), AB::kABJobTitleProperty));
  ExceptionHelpers::SetLogSink(previous);
  const QString prefix = QStringLiteral("couldn't set value of field Note of person ") + person->uniqueId();
  EXPECT_EQ(lines, QStringList({prefix + ", because of error:gesperrt", prefix + ", because of error:unknown Error"}));
}

// Shown in the address book, a stored person's card file goes to the desktop's program for it,
// whether the program wrote the card or another program did; what is not stored, or kept in a
// store the desktop cannot show, is not shown.
TEST(AddressBookPerson, ShownInTheAddressBookItsCardFileOpensWithTheDesktopsProgram)
{
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher installed(launcher);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The subfolder is not created here. The card written by hand further down needs it, and opening
  // a file does not create folders, so the first block has to save its book before that.
  const QString folder = dir.filePath(QStringLiteral("adressbuch"));
  {
    auto book = AB::open(std::make_shared<VCardFolderAddressBook>(folder));
    auto person = book->newPerson();
    person->setValue(QStringLiteral("Berg"), AB::kABLastNameProperty);
    ASSERT_TRUE(book->addRecord(person));
    // Added but not yet saved, the person has no card file to open, so the launcher must not even
    // be asked.
    EXPECT_FALSE(cABPersonMBS(person).showInAddressbook());
    EXPECT_TRUE(launcher->calls.isEmpty());
    ASSERT_TRUE(book->save());
    EXPECT_TRUE(cABPersonMBS(person).showInAddressbook());
    ASSERT_EQ(launcher->calls.size(), 1);
    EXPECT_EQ(launcher->calls[0].first, RecordingDesktopLauncher::Action::Open);
    EXPECT_EQ(launcher->calls[0].second, QDir(folder).filePath(person->uniqueId() + ".vcf"));
    // A desktop without a program for it.
    launcher->answer = false;
    // The launcher's answer is passed on as the result. It is set back to true afterwards because
    // the second half expects success.
    EXPECT_FALSE(cABPersonMBS(person).showInAddressbook());
    launcher->answer = true;
  }
  {
    // The inner block closes the file, and so writes it out, before the next book reads the
    // folder.
    QFile other(QDir(folder).filePath(QStringLiteral("Anna Alt.vcf")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The card's UID is "other-1" but its file is called "Anna Alt.vcf". A path built from the id,
    // which fits the program's own cards, would point to a file that does not exist.
    other.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:other-1\r\nN:Alt;Anna;;;\r\nFN:Anna Alt\r\nEND:VCARD\r\n");
  }
  launcher->calls.clear();
  auto book = AB::open(std::make_shared<VCardFolderAddressBook>(folder));
  // The surname is the first part of the N line, so "Alt" finds this card and not the saved
  // "Berg".
  const auto people = book->recordsMatching(AB::kABLastNameProperty, QStringLiteral("Alt"));
  ASSERT_EQ(people.size(), 1u);
  EXPECT_TRUE(cABPersonMBS(people.front()).showInAddressbook());
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls[0].second, QDir(folder).filePath("Anna Alt.vcf"));

  launcher->calls.clear();
  // This person is added and saved like the first, but its store has no card files. Being stored
  // is therefore not enough to be shown.
  auto memory = AB::open(std::make_shared<MemoryAddressBookStore>());
  auto kept = memory->newPerson();
  ASSERT_TRUE(memory->addRecord(kept));
  ASSERT_TRUE(memory->save());
  EXPECT_FALSE(cABPersonMBS(kept).showInAddressbook());
  EXPECT_FALSE(cABPersonMBS().showInAddressbook());
  EXPECT_TRUE(launcher->calls.isEmpty());
}
