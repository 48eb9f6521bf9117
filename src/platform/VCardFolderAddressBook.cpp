/*
 * Reads a folder of vCard files into people and groups, and writes changed people back. On
 * loading, each file is decoded to logical lines, cut into cards, and each line becomes a known
 * value, a custom value or a line kept raw. On saving, people are gathered by file and their cards
 * are built anew. SourceFile ties the two directions together: load() sets it, save() gives one to
 * new people, and showPerson() opens it. Groups have no file of their own, so load() rebuilds them
 * from the category names on the cards.
 */
#include "platform/VCardFolderAddressBook.h"

#include "foundation/DesktopLauncher.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookMultiValue.h"
#include "platform/AddressBookPerson.h"
#include "platform/cvCardLine.h"
#include "platform/vCardText.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <QVariantMap>

#include <map>

namespace {

using AB = AddressBook;

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerFile | QFileDevice::ExeOwner;

const QString kEnd = QString::fromUtf16(vCardText::kLineEnd);

// The properties whose lines the reader turns into values; every other line is kept as it is.
const QStringList& readProperties()
{
  static const QStringList names{
    QStringLiteral("N"),     QStringLiteral("ORG"),  QStringLiteral("TITLE"),      QStringLiteral("NOTE"),
    QStringLiteral("BDAY"),  QStringLiteral("ADR"),  QStringLiteral("TEL"),        QStringLiteral("EMAIL"),
    QStringLiteral("URL"),   QStringLiteral("IMPP"), QStringLiteral("PHOTO"),      QStringLiteral("CATEGORIES"),
    QStringLiteral("UID"),   QStringLiteral("REV"),  QStringLiteral("X-ABSHOWAS"), QStringLiteral("FN"),
    QStringLiteral("BEGIN"), QStringLiteral("END"),  QStringLiteral("VERSION"),
  };
  return names;
}

// The values written by their own lines, not as X- properties.
bool isStandardKey(const QString& key) { return AB::properties().mid(0, 14).contains(key, Qt::CaseInsensitive); }

// The label of a line's types: the types that say where, the fax and mobile kinds.
QString labelOf(const cvCardLine& line, bool phone)
{
  QStringList types;
  for (const QString& type : line.Label().Types())
    if (type != QLatin1String("PREF") && type != QLatin1String("INTERNET") && type != QLatin1String("VOICE"))
      types << type;
  // Fax is tested before mobile and place, because a fax line often names a place too: WORK,FAX
  // has to give the work fax label, not the plain work label.
  if (phone && types.contains(QStringLiteral("FAX"))) {
    if (types.contains(QStringLiteral("WORK")))
      return AB::kABPhoneWorkFAXLabel;
    if (types.contains(QStringLiteral("HOME")))
      return AB::kABPhoneHomeFAXLabel;
    return QStringLiteral("FAX");
  }
  if (phone && types.contains(QStringLiteral("CELL")))
    return AB::kABPhoneMobileLabel;
  if (phone && types.contains(QStringLiteral("IPHONE")))
    return AB::kABPhoneiPhoneLabel;
  for (const QString& where : {AB::kABWorkLabel, AB::kABHomeLabel, AB::kABHomePageLabel})
    if (types.contains(where))
      return where;
  // Without a known place the remaining types are joined, so PAGER and CAR give "PAGER,CAR", which
  // typeParameter() can write back as one TYPE list.
  return types.isEmpty() ? QStringLiteral("OTHER") : types.join(u',');
}

// Strips the characters that would end the parameter or the line, so "Work: main" gives
// ";TYPE=Work main". Commas stay, since labelOf() joins several types with them. An empty label
// gives no parameter at all.
QString typeParameter(const QString& label)
{
  return label.isEmpty() ? QString()
                         : QStringLiteral(";TYPE=") + QString(label).remove(QRegularExpression("[:;\"\r\n]"));
}

// A list value: split at every comma that no backslash escapes, each part unescaped.
QStringList listOf(const QString& raw)
{
  QStringList parts;
  QString current;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // The backslash and the character after it are copied together, so an escaped comma makes no
    // cut: "a\,b,c" gives the two parts "a,b" and "c". A backslash at the very end has no partner
    // and is copied alone.
    if (raw[i] == u'\\' && i + 1 < raw.size()) {
      current += raw[i];
      current += raw[++i];
    } else if (raw[i] == u',') {
      parts << vCardText::Unescape(current);
      current.clear();
    } else {
      current += raw[i];
    }
  }
  parts << vCardText::Unescape(current);
  // Empty parts, as in "a,,b" or an empty value, name no group.
  parts.removeAll(QString());
  return parts;
}

// Gives a QDate where the text holds a real date and otherwise the text itself, so a birthday such
// as "about 1950" is kept; CardText() tells the two apart by the variant's type. The patterns are
// tied to the start only, so a time after the date is ignored: "19800214T000000" gives 14 February
// 1980.
QVariant birthdayOf(const QString& text)
{
  static const QRegularExpression full(QStringLiteral(R"(^(\d{4})-?(\d{2})-?(\d{2}))"));
  static const QRegularExpression noYear(QStringLiteral(R"(^--(\d{2})-?(\d{2}))"));
  QRegularExpressionMatch match = full.match(text);
  if (match.hasMatch()) {
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // "1980-02-31" fits the pattern but is no date; it fails here, does not match the second
    // pattern either, and stays text.
    if (date.isValid())
      return date;
  }
  // "--0229" becomes 29 February 1604, which is valid because 1604 is a leap year.
  match = noYear.match(text);
  if (match.hasMatch()) {
    // A birthday without a year is kept under the year 1604, as desktop address books do.
    const QDate date(1604, match.captured(1).toInt(), match.captured(2).toInt());
    if (date.isValid())
      return date;
  }
  return text;
}

QString serviceOfScheme(const QString& scheme)
{
  if (scheme.compare(QLatin1String("skype"), Qt::CaseInsensitive) == 0)
    return AB::kABInstantMessageServiceSkype;
  if (scheme.compare(QLatin1String("xmpp"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Jabber");
  return scheme;
}

void addTo(std::map<QString, AddressBookMultiValue>& lists, const QString& key, const QVariant& value,
           const QString& label)
{
  lists[key].addValue(value, label);
}

std::shared_ptr<AddressBookPerson> readCard(const QStringList& lines, QStringList& groups)
{
  auto person = std::make_shared<AddressBookPerson>();
  // Phones, addresses and the like can take several lines, so their values gather here by key, and
  // each key is loaded once, as a whole list, after the last line.
  std::map<QString, AddressBookMultiValue> lists;
  for (const QString& raw : lines) {
    const cvCardLine line(raw);
    const QString name = line.PropertyName();
    if (name == QLatin1String("N")) {
      // Components count from 1: in "Last;First;;Dr.;" the title is number 4. CardText() writes
      // empty components too, so that these places hold.
      person->LoadValue(AB::kABLastNameProperty, line.Component(1));
      person->LoadValue(AB::kABFirstNameProperty, line.Component(2));
      if (!line.Component(4).isEmpty())
        person->LoadValue(AB::kABTitleProperty, line.Component(4));
    } else if (name == QLatin1String("ORG")) {
      person->LoadValue(AB::kABOrganizationProperty, line.Component(1));
    } else if (name == QLatin1String("TITLE")) {
      person->LoadValue(AB::kABJobTitleProperty, line.Text());
    } else if (name == QLatin1String("NOTE")) {
      person->LoadValue(AB::kABNoteProperty, line.Text());
    } else if (name == QLatin1String("BDAY")) {
      person->LoadValue(AB::kABBirthdayProperty, birthdayOf(line.Text().trimmed()));
    } else if (name == QLatin1String("REV")) {
      const QDateTime when = QDateTime::fromString(line.Text().trimmed(), Qt::ISODate);
      if (when.isValid())
        person->LoadValue(AB::kABModificationDateProperty, when);
    } else if (name == QLatin1String("ADR")) {
      QVariantMap address;
      address.insert(AB::kABAddressStreetKey, line.Component(3));
      address.insert(AB::kABAddressCityKey, line.Component(4));
      address.insert(AB::kABAddressStateKey, line.Component(5));
      address.insert(AB::kABAddressZIPKey, line.Component(6));
      address.insert(AB::kABAddressCountryKey, line.Component(7));
      addTo(lists, AB::kABAddressProperty, address, labelOf(line, false));
    } else if (name == QLatin1String("TEL")) {
      addTo(lists, AB::kABPhoneProperty, line.Text(), labelOf(line, true));
    } else if (name == QLatin1String("EMAIL")) {
      addTo(lists, AB::kABEmailProperty, line.Text(), labelOf(line, false));
    } else if (name == QLatin1String("URL")) {
      addTo(lists, AB::kABURLsProperty, line.Text(), labelOf(line, false));
    } else if (name == QLatin1String("IMPP")) {
      const QString value = line.Text();
      // Only the first colon divides: "skype:someone" gives the Skype service and "someone", and
      // further colons stay in the user name. Without a colon the whole value is the user name and
      // the service is empty.
      const qsizetype colon = value.indexOf(u':');
      QVariantMap account;
      account.insert(AB::kABInstantMessageServiceKey, colon < 0 ? QString() : serviceOfScheme(value.left(colon)));
      account.insert(AB::kABInstantMessageUsernameKey, colon < 0 ? value : value.mid(colon + 1));
      addTo(lists, AB::kABInstantMessageProperty, account, labelOf(line, false));
    } else if (name == QLatin1String("PHOTO")) {
      person->setImage(QByteArray::fromBase64(line.Value().toLatin1()));
    } else if (name == QLatin1String("CATEGORIES")) {
      // listOf() needs the value with its backslashes still in place; unescaping first would turn
      // a comma inside a group name into a cut.
      groups << listOf(line.Value());
    } else if (name == QLatin1String("UID")) {
      person->setUniqueId(line.Text().trimmed());
    } else if (name == QLatin1String("X-ABSHOWAS")) {
      // The 1 loaded here is the bit that CardText() tests before it writes this line again.
      if (line.Text().trimmed().compare(QLatin1String("COMPANY"), Qt::CaseInsensitive) == 0)
        person->LoadValue(AB::kABPersonFlags, 1);
    } else if (readProperties().contains(name)) {
      // Of the listed names, only FN, BEGIN, END and VERSION get this far, as the others have
      // branches above. CardText() writes these four itself, so keeping the lines would double
      // them.
      continue;
    } else if (name.startsWith(QLatin1String("X-")) && line.Label().Types().isEmpty() &&
               line.Identifier() == line.Identifier().section(u'.', -1) && !isStandardKey(name.mid(2))) {
      // Only a plain X- line becomes a custom value. One with types, with a prefix such as
      // "item1." or with a standard key after the X- goes to OtherLines instead, because
      // CardText() writes custom values as bare "X-KEY:value" and would lose the types and the
      // prefix.
      person->LoadValue(name.mid(2), line.Text());
    } else {
      person->OtherLines << raw;
    }
  }
  for (const auto& [key, list] : lists)
    person->LoadValue(key, list.toVariant());
  return person;
}

// Each value is escaped before the join, so a semicolon inside a value is not taken for the border
// between two components.
QString components(std::initializer_list<QString> values)
{
  QStringList escaped;
  for (const QString& value : values)
    escaped << vCardText::Escape(value);
  return escaped.join(u';');
}

QString text(const AddressBookPerson& person, const QString& key) { return person.valueForProperty(key).toString(); }

// The labelled values of a list property, each as the line the writer makes of it.
void writeList(QStringList& out, const AddressBookPerson& person, const QString& key, const QString& property,
               const std::function<QString(const QVariant&)>& valueText)
{
  const QVariant value = person.valueForProperty(key);
  // A property that holds no list, a missing one included, writes no line.
  if (!AddressBookMultiValue::Holds(value))
    return;
  const AddressBookMultiValue values = AddressBookMultiValue::From(value);
  for (const AddressBookMultiValue::Entry& entry : values.Entries())
    out << property + typeParameter(entry.label) + u':' + valueText(entry.value);
}

// A uid can come from a card and becomes part of a path in save(), so it is held to letters,
// digits, "_" and "-", at most 100 of them. "../x" and "a/b", which would lead to another folder,
// do not pass, nor does an empty uid.
bool isSafeFileStem(const QString& stem)
{
  static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,100}$"));
  return safe.match(stem).hasMatch();
}

}  // namespace

VCardFolderAddressBook::VCardFolderAddressBook(QString folder) : mFolder(std::move(folder)) {}

QString VCardFolderAddressBook::DefaultFolder()
{
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
    .filePath(QStringLiteral("relavo/addressbook"));
}

// Asking has a side effect: a folder that does not exist is created. save() relies on this when it
// writes the first card.
bool VCardFolderAddressBook::accessGranted()
{
  const QFileInfo info(mFolder);
  if (!info.exists()) {
    if (!QDir().mkpath(mFolder))
      return false;
    // Set only on a folder made here; one that already existed keeps the permissions it has.
    QFile::setPermissions(mFolder, kOwnerFolder);
    return true;
  }
  // The execute right counts too, since on Unix a folder without it may be listed but its files
  // cannot be opened.
  return info.isDir() && info.isReadable() && info.isWritable() && info.isExecutable();
}

// Cuts the lines at the BEGIN and END markers, in any letter case. Lines outside a card are
// ignored, and a second BEGIN before an END starts afresh: BEGIN, a, BEGIN, b, END gives one card
// holding only b.
std::vector<std::pair<std::shared_ptr<AddressBookPerson>, QStringList>> VCardFolderAddressBook::ReadCards(
  const QStringList& lines)
{
  std::vector<std::pair<std::shared_ptr<AddressBookPerson>, QStringList>> cards;
  QStringList card;
  bool inCard = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.compare(QLatin1String("BEGIN:VCARD"), Qt::CaseInsensitive) == 0) {
      inCard = true;
      card.clear();
    } else if (line.compare(QLatin1String("END:VCARD"), Qt::CaseInsensitive) == 0) {
      // An END without a BEGIN before it makes no card.
      if (inCard) {
        QStringList groups;
        auto person = readCard(card, groups);
        cards.emplace_back(std::move(person), groups);
      }
      inCard = false;
    } else if (inCard && !line.isEmpty()) {
      card << line;
    }
  }
  return cards;
}

AddressBookStore::Contents VCardFolderAddressBook::load()
{
  Contents contents;
  // A list rather than a map, so that groups keep the order in which the cards first name them.
  std::vector<std::pair<QString, std::shared_ptr<AddressBookGroup>>> groups;
  const QDir folder(mFolder);
  // Sorting by name gives people and groups the same order at each load of the same files.
  const QStringList files =
    folder.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    QFile file(folder.filePath(name));
    // A card is a few kilobytes; a file far larger is no address card and is passed over.
    if (file.size() > vCardText::kMaxFileBytes || !file.open(QIODevice::ReadOnly))
      continue;
    // The file may have grown since its size was asked. Reading one byte past the limit is enough
    // to notice that without taking in the whole file.
    const QByteArray bytes = file.read(vCardText::kMaxFileBytes + 1);
    if (bytes.size() > vCardText::kMaxFileBytes)
      continue;
    for (auto& [person, groupNames] : ReadCards(vCardText::DecodedLines(bytes))) {
      // Cards from one file share this path, by which save() finds all the people it has to write
      // back together.
      person->SourceFile = file.fileName();
      // Groups refer to their members by uid, so a card without one needs it before the groups are
      // filled below.
      if (person->uniqueId().isEmpty())
        person->setUniqueId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
      for (const QString& groupName : groupNames) {
        // "Friends" and "friends" are one group, under the spelling met first.
        auto found = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) {
          return entry.first.compare(groupName, Qt::CaseInsensitive) == 0;
        });
        if (found == groups.end()) {
          auto group = std::make_shared<AddressBookGroup>();
          // Cards hold no id for a group, so it is derived from the name and comes out the same at
          // the next load as long as that spelling is still met first.
          group->setUniqueId(QStringLiteral("category:") + groupName);
          group->LoadValue(AB::kABGroupNameProperty, groupName);
          groups.emplace_back(groupName, group);
          found = groups.end() - 1;
        }
        found->second->LoadMember(person->uniqueId());
      }
      // The move comes last because the steps above still read the person.
      contents.people.push_back(std::move(person));
    }
  }
  for (auto& entry : groups)
    contents.groups.push_back(std::move(entry.second));
  return contents;
}

QString VCardFolderAddressBook::CardText(const AddressBookPerson& person, const QStringList& groupNames)
{
  QStringList out{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0")};
  out << QStringLiteral("UID:") + vCardText::Escape(person.uniqueId());
  out << QStringLiteral("N:") + components({text(person, AB::kABLastNameProperty),
                                            text(person, AB::kABFirstNameProperty),
                                            {},
                                            text(person, AB::kABTitleProperty),
                                            {}});
  out << QStringLiteral("FN:") + vCardText::Escape(person.DisplayName());
  const auto optional = [&](const QString& property, const QString& key) {
    const QString value = text(person, key);
    if (!value.isEmpty())
      out << property + u':' + vCardText::Escape(value);
  };
  optional(QStringLiteral("ORG"), AB::kABOrganizationProperty);
  optional(QStringLiteral("TITLE"), AB::kABJobTitleProperty);
  optional(QStringLiteral("NOTE"), AB::kABNoteProperty);
  const QVariant birthday = person.valueForProperty(AB::kABBirthdayProperty);
  // A real date is written as "1980-02-14"; text that birthdayOf() could not read as a date goes
  // back as text.
  if (birthday.typeId() == QMetaType::QDate && birthday.toDate().isValid())
    out << QStringLiteral("BDAY:") + birthday.toDate().toString(Qt::ISODate);
  else if (!birthday.toString().isEmpty())
    out << QStringLiteral("BDAY:") + vCardText::Escape(birthday.toString());
  if (person.valueForProperty(AB::kABPersonFlags).toInt() & 1)
    out << QStringLiteral("X-ABSHOWAS:COMPANY");
  writeList(out, person, AB::kABAddressProperty, QStringLiteral("ADR"), [](const QVariant& value) {
    const QVariantMap address = value.toMap();
    // The two empty components put the street third, where readCard() looks for it, as in ";;Main
    // St 1;Bonn;;53111;Germany".
    return components({{},
                       {},
                       address.value(AB::kABAddressStreetKey).toString(),
                       address.value(AB::kABAddressCityKey).toString(),
                       address.value(AB::kABAddressStateKey).toString(),
                       address.value(AB::kABAddressZIPKey).toString(),
                       address.value(AB::kABAddressCountryKey).toString()});
  });
  const auto plain = [](const QVariant& value) { return vCardText::Escape(value.toString()); };
  writeList(out, person, AB::kABPhoneProperty, QStringLiteral("TEL"), plain);
  writeList(out, person, AB::kABEmailProperty, QStringLiteral("EMAIL"), plain);
  writeList(out, person, AB::kABURLsProperty, QStringLiteral("URL"), plain);
  writeList(out, person, AB::kABInstantMessageProperty, QStringLiteral("IMPP"), [](const QVariant& value) {
    const QVariantMap account = value.toMap();
    // The service name is reduced to characters a URI scheme may contain, so "My Chat" becomes
    // "mychat". If nothing is left, "x-im" makes sure that a scheme stands before the colon.
    QString scheme = account.value(AB::kABInstantMessageServiceKey).toString().toLower();
    scheme.remove(QRegularExpression(QStringLiteral("[^a-z0-9+.-]")));
    return vCardText::Escape((scheme.isEmpty() ? QStringLiteral("x-im") : scheme) + u':' +
                             account.value(AB::kABInstantMessageUsernameKey).toString());
  });
  if (!person.image().isEmpty()) {
    const QByteArray& bytes = person.image();
    // readCard() passes on only the image bytes, not the type on the line, so the type is told
    // from the first two bytes; whatever does not start like a JPEG is labelled PNG.
    const bool jpeg = bytes.startsWith("\xFF\xD8");
    out << QStringLiteral("PHOTO;ENCODING=b;TYPE=") + (jpeg ? QStringLiteral("JPEG") : QStringLiteral("PNG")) + u':' +
             QString::fromLatin1(bytes.toBase64());
  }
  if (!groupNames.isEmpty()) {
    // Names are escaped one by one before the join, so that listOf() reads "Sales, North" back as
    // one group and not two.
    QStringList escaped;
    for (const QString& name : groupNames)
      escaped << vCardText::Escape(name);
    out << QStringLiteral("CATEGORIES:") + escaped.join(u',');
  }
  const CiOrderedMap<QVariant>& values = person.Values();
  for (qsizetype i = 0; i < values.Count(); ++i) {
    const QString key = values.KeyAt(i);
    const QVariant& value = values.ValueAt(i);
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]+$"));
    // Standard keys are left out here so that they do not appear a second time as X- lines. Values
    // that are not text, such as the modification date, and keys that could not stand as a
    // property name are passed over as well.
    if (isStandardKey(key) || value.typeId() != QMetaType::QString || !name.match(key).hasMatch())
      continue;
    out << QStringLiteral("X-") + key.toUpper() + u':' + vCardText::Escape(value.toString());
  }
  // These lines are still in their raw form, so they go out without escaping, which would alter
  // them; they must come before END to belong to the card.
  out << person.OtherLines;
  out << QStringLiteral("END:VCARD");
  return out.join(kEnd) + kEnd;
}

bool VCardFolderAddressBook::save(const Contents& contents)
{
  if (!accessGranted())
    return false;
  // A file is replaced as a whole, so its people are gathered first: one changed person in a file
  // of three means that all three are written.
  std::map<QString, std::vector<std::shared_ptr<AddressBookPerson>>> files;
  std::map<QString, bool> changed;
  const QDir folder(mFolder);
  for (const auto& person : contents.people) {
    if (person->SourceFile.isEmpty()) {
      // A uid that cannot serve as a file name gets a random stem instead. The card's UID line
      // still carries the real uid, and load() takes it from there, not from the file name.
      const QString stem = isSafeFileStem(person->uniqueId())
                             ? person->uniqueId()
                             : QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
      person->SourceFile = folder.filePath(stem + QStringLiteral(".vcf"));
    }
    files[person->SourceFile].push_back(person);
    // A new entry starts as false, and once one person has set it, later unchanged people in the
    // same file cannot clear it.
    changed[person->SourceFile] = changed[person->SourceFile] || person->IsChanged();
  }
  for (const auto& [path, people] : files) {
    if (!changed[path])
      continue;
    QString fileText;
    for (const auto& person : people) {
      QStringList groupNames;
      // A group without a name cannot be written as a category. Names that differ only in case are
      // written once, as load() would merge them anyway.
      for (const auto& group : contents.groups)
        if (group->HasMember(person->uniqueId()) && !group->DisplayName().isEmpty() &&
            !groupNames.contains(group->DisplayName(), Qt::CaseInsensitive))
          groupNames << group->DisplayName();
      fileText += CardText(*person, groupNames);
    }
    // QSaveFile writes to a temporary file and puts it in place of the old one only in commit(),
    // so a failed write leaves the old cards as they were.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    file.write(fileText.toUtf8());
    // commit() also fails when the write before it failed, so this one test covers both. Files
    // committed earlier in the loop stay replaced.
    if (!file.commit())
      return false;
    // Comes after commit(), because a new file exists under this name only from then on.
    QFile::setPermissions(path, kOwnerFile);
  }
  return true;
}

bool VCardFolderAddressBook::showPerson(const AddressBookPerson& person)
{
  // Only a card this store read or wrote names a file, and only one that is there is handed on.
  if (person.SourceFile.isEmpty() || !QFileInfo(person.SourceFile).isFile())
    return false;
  return DesktopLauncher::current()->openDocument(person.SourceFile);
}
