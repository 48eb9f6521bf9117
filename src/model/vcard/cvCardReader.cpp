#include "model/vcard/cvCardReader.h"

#include "foundation/Grammatik.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "model/persons/PersonPhoto.h"
#include "model/vcard/cvCard.h"
#include "platform/cvCardLine.h"
#include "platform/vCardText.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <array>
#include <vector>

namespace {

// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(const QString& text)
{
  int value = 0;
  for (const QChar c : text) {
    if (!c.isDigit() || value > 100000)
      break;
    value = value * 10 + c.digitValue();
  }
  return value;
}

// Year, month and day as 1980-05-17, 19800517 or either followed by a time (which may end in an
// offset such as -0500); an impossible date (or one without a year, as --0517) gives none.
QDate ReadBirthday(const QString& value)
{
  const QString text = value.trimmed();
  if (text.startsWith(QLatin1String("--")))
    return {};
  int year = 0, month = 0, day = 0;
  // The date is what stands before the time: only its own hyphens tell the extended form.
  const QString date = text.left(text.indexOf(u'T', 0, Qt::CaseInsensitive));
  if (date.contains(u'-')) {
    const QStringList parts = date.split(u'-');
    year = LeadingNumber(parts.value(0));
    month = LeadingNumber(parts.value(1));
    day = LeadingNumber(parts.value(2));
  } else {
    if (date.size() < 8)
      return {};
    year = LeadingNumber(date.mid(0, 4));
    month = LeadingNumber(date.mid(4, 2));
    day = LeadingNumber(date.mid(6, 2));
  }
  // A date's literal has four digits for the year: 19777-07-07 is a typo, not a date.
  if (year < 1 || year > 9999)
    return {};
  return QDate(year, month, day);  // invalid unless month and day fit
}

QString Quoted(const QString& value) { return QStringLiteral("„") + value + QStringLiteral("“"); }

QString NotTaken(const QString& label, const QString& value, const QString& why = QString())
{
  return label + u' ' + Quoted(value) + QStringLiteral(" nicht übernommen") + why;
}

QString Instead(const QString& taken) { return QStringLiteral(" (übernommen ist ") + Quoted(taken) + u')'; }

// The parts given, joined by separator.
QString Joined(const QStringList& parts, const QString& separator)
{
  QStringList given;
  for (const QString& part : parts)
    if (!part.trimmed().isEmpty())
      given << part.trimmed();
  return given.join(separator);
}

// The components of an ADR value (post box, extended address, street, city, region, postcode,
// country) as the import's notes show an address.
QString ShownAddress(const QStringList& parts)
{
  const QString box = parts.value(0).trimmed();
  return Joined({box.isEmpty() ? QString() : QStringLiteral("Postfach ") + box, parts.value(2), parts.value(1),
                 Joined({parts.value(5), parts.value(3)}, QStringLiteral(" ")), parts.value(4), parts.value(6)},
                QStringLiteral(", "));
}

// The components of an N value (last, first, middle name, salutation, suffix) as a name is written.
QString ShownName(const QStringList& parts)
{
  return Joined({parts.value(3), parts.value(1), parts.value(2), parts.value(0), parts.value(4)}, QStringLiteral(" "));
}

// A date as the import's notes show one; a text that is none as written.
QString ShownDate(const QString& value)
{
  const QDate date = ReadBirthday(value);
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : value.trimmed();
}

// A value as the message names it: on one line, its components apart, cut where it grows long
// (a note, an address book's design data), never inside a character as a reader sees it.
QString ShownValue(const QString& value)
{
  constexpr qsizetype kLongest = 60;
  return StringExtensions::Shortened(value.simplified(), kLongest);
}

QString ShownComponents(const cvCardLine& line)
{
  QStringList parts;
  for (int n = 1; n <= line.ComponentCount(); ++n)
    parts << line.Component(n);
  return ShownValue(Joined(parts, QStringLiteral(", ")));
}

// A number as vCard 4 may write it, as a tel: address ("tel:+49-221-1234;ext=56"): the number,
// an extension after a hyphen as German numbers write it; other parameters stay as written.
QString TelephoneNumber(const QString& value)
{
  if (!value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
    return value;
  const QStringList parts = value.mid(4).split(u';');
  QString number = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.first().toUtf8()));
  for (qsizetype i = 1; i < parts.size(); ++i) {
    if (parts[i].startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
      number += u'-' + parts[i].mid(4);
    else
      number += u';' + parts[i];
  }
  return number;
}

// The value is Base64 by its parameters: vCard 3's ENCODING=b, vCard 2.1's BASE64.
bool Base64Encoded(const cvCardLine& line)
{
  const QString encoding = line.Parameter(QStringLiteral("ENCODING"));
  return encoding.compare(QLatin1String("b"), Qt::CaseInsensitive) == 0 ||
         encoding.compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0 || line.HasType(QStringLiteral("BASE64"));
}

// The line holds a file (a logo, a sound, a key) rather than a text: Base64, or vCard 4's data:.
bool HoldsData(const cvCardLine& line)
{
  return Base64Encoded(line) || line.Value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// An address's scheme ("https:", "skype:"), captured.
const QRegularExpression& SchemeExpression()
{
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
  return scheme;
}

// The picture a PHOTO line holds: inline data (vCard 4's "data:image/jpeg;base64,…", vCard 3's
// ENCODING=b, vCard 2.1's BASE64), or an address it names; the bytes, or why there are none.
struct CardPicture
{
  QByteArray bytes;
  QString address;  // where the picture is not in the card
  bool unreadable = false;
};

CardPicture PictureOf(const cvCardLine& line)
{
  CardPicture picture;
  QString value = line.Value().trimmed();
  bool base64 = Base64Encoded(line);
  if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0) {
      picture.unreadable = true;
      return picture;
    }
    base64 = value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive);
    const QString data = value.mid(comma + 1);
    if (!base64) {
      picture.bytes = QByteArray::fromPercentEncoding(data.toLatin1());
      return picture;
    }
    value = data;
  } else if (!base64) {
    // An address (http:, file:, …); a card that names no encoding may still hold the picture.
    if (SchemeExpression().match(value).hasMatch()) {
      picture.address = value;
      return picture;
    }
  }
  value.remove(QRegularExpression(QStringLiteral("\\s")));
  const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (decoded)
    picture.bytes = *decoded;
  else
    picture.unreadable = true;
  return picture;
}

// The language a LANG line names (a tag such as "de-AT", or a name) as the person window's list
// names languages; empty for one it does not know.
QString LanguageName(const QString& written)
{
  static const QHash<QString, QString> names = [] {
    // By the primary subtag of a tag: the two letters of ISO 639-1, or the three of ISO 639-2.
    static const char* const table[][2] = {
      {"de", "deutsch"},        {"deu", "deutsch"},      {"ger", "deutsch"},     {"en", "englisch"},
      {"eng", "englisch"},      {"fr", "französisch"},   {"fra", "französisch"}, {"fre", "französisch"},
      {"it", "italienisch"},    {"ita", "italienisch"},  {"es", "spanisch"},     {"spa", "spanisch"},
      {"nl", "niederländisch"}, {"pt", "portugiesisch"}, {"pl", "polnisch"},     {"cs", "tschechisch"},
      {"sk", "slowakisch"},     {"sl", "slowenisch"},    {"hr", "kroatisch"},    {"sr", "serbisch"},
      {"bs", "bosnisch"},       {"hu", "ungarisch"},     {"ro", "rumänisch"},    {"bg", "bulgarisch"},
      {"el", "griechisch"},     {"tr", "türkisch"},      {"ru", "russisch"},     {"uk", "ukrainisch"},
      {"da", "dänisch"},        {"sv", "schwedisch"},    {"no", "norwegisch"},   {"nb", "norwegisch"},
      {"nn", "norwegisch"},     {"fi", "finnisch"},      {"et", "estnisch"},     {"lv", "lettisch"},
      {"lt", "litauisch"},      {"is", "isländisch"},    {"ga", "irisch"},       {"mt", "maltesisch"},
      {"lb", "luxemburgisch"},  {"sq", "albanisch"},     {"mk", "mazedonisch"},  {"ca", "katalanisch"},
      {"eu", "baskisch"},       {"gl", "galicisch"},     {"ar", "arabisch"},     {"he", "hebräisch"},
      {"fa", "persisch"},       {"hi", "hindi"},         {"zh", "chinesisch"},   {"ja", "japanisch"},
      {"ko", "koreanisch"},
    };
    QHash<QString, QString> byTag;
    for (const auto& row : table) {
      byTag.insert(QString::fromLatin1(row[0]), QString::fromUtf8(row[1]));
      byTag.insert(QString::fromUtf8(row[1]), QString::fromUtf8(row[1]));
    }
    return byTag;
  }();
  const QString text = written.trimmed().toLower();
  return names.value(text, names.value(text.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0)));
}

// The social networks the person window keeps an address at: the field, how the import's notes
// name it, how a card names the network (a TYPE or SERVICE-TYPE parameter), the hosts of its
// addresses and where the profile of a bare user name is.
struct Network
{
  QString cvCard::*field;
  const char* label;
  QStringList names;
  QStringList hosts;
  const char* profile;
};

const std::array<Network, 6>& Networks()
{
  static const std::array<Network, 6> networks{{
    {&cvCard::facebook_url,
     "Webprofil (Facebook)",
     {"facebook"},
     {"facebook.com", "fb.com"},
     "https://www.facebook.com/%1"},
    {&cvCard::xing_url, "Webprofil (Xing)", {"xing"}, {"xing.com", "xing.de"}, "https://www.xing.com/profile/%1"},
    {&cvCard::linkedin_url, "Webprofil (LinkedIn)", {"linkedin"}, {"linkedin.com"}, "https://www.linkedin.com/in/%1"},
    {&cvCard::twitter_url, "Webprofil (Twitter)", {"twitter", "x"}, {"twitter.com", "x.com"}, "https://twitter.com/%1"},
    {&cvCard::blogger_url,
     "Webprofil (Blogger)",
     {"blogger", "blogspot"},
     {"blogger.com", "blogspot.com"},
     "https://%1.blogspot.com"},
    {&cvCard::youtube_url,
     "Webprofil (YouTube)",
     {"youtube"},
     {"youtube.com", "youtu.be"},
     "https://www.youtube.com/@%1"},
  }};
  return networks;
}

// The service a line names by its parameter (vCard 4's SERVICE-TYPE, an address book's
// X-SERVICE-TYPE), as written.
QString ServiceOf(const cvCardLine& line)
{
  const QString service = line.Parameter(QStringLiteral("SERVICE-TYPE"));
  return service.isEmpty() ? line.Parameter(QStringLiteral("X-SERVICE-TYPE")) : service;
}

// The network a profile line is of: named by its service or a type, else by its address's host.
const Network* NetworkOf(const cvCardLine& line, const QString& address)
{
  QStringList names = line.Label().Types();
  names << ServiceOf(line);
  for (const Network& network : Networks())
    for (const QString& name : names)
      if (network.names.contains(name.trimmed().toLower()))
        return &network;
  const QString host = QUrl::fromUserInput(address).host().toLower();
  for (const Network& network : Networks())
    for (const QString& known : network.hosts)
      if (host == known || host.endsWith(u'.' + known))
        return &network;
  return nullptr;
}

// A profile as the person window keeps it: an address as written, a user name (vCard 4 lets the
// value be one, an address book writes "x-apple:name") at its network.
QString ProfileAddress(const QString& value, const Network& network)
{
  const QRegularExpressionMatch scheme = SchemeExpression().match(value);
  const QString name = scheme.hasMatch() ? scheme.captured(1).toLower() : QString();
  if (name == QLatin1String("http") || name == QLatin1String("https") || (name.isEmpty() && value.contains(u'/')))
    return value;
  QString user =
    QString::fromUtf8(QByteArray::fromPercentEncoding(value.mid(scheme.capturedLength()).toUtf8())).trimmed();
  if (user.startsWith(u'@'))
    user.remove(0, 1);
  return user.isEmpty() ? QString() : QString::fromLatin1(network.profile).arg(user);
}

// A Skype name as written in IMPP ("skype:name?call") or an X-SKYPE line.
QString SkypeName(const QString& value)
{
  QString name = value.trimmed();
  if (name.startsWith(QLatin1String("skype:"), Qt::CaseInsensitive))
    name = name.mid(6);
  name = name.section(u'?', 0, 0);
  return QString::fromUtf8(QByteArray::fromPercentEncoding(name.toUtf8())).trimmed();
}

// How the message names a property the import has no field for, and what its value is: a date,
// a list of values ("Presse,Kultur"), or one text.
struct Unplaced
{
  enum class Value { Text, Date, List };
  QString label;
  Value value = Value::Text;
};

Unplaced UnplacedProperty(const QString& property)
{
  static const QHash<QString, Unplaced> labels = [] {
    static const struct
    {
      const char* property;
      const char* label;
      Unplaced::Value value;
    } table[] = {
      {"NICKNAME", "Spitzname", Unplaced::Value::List},
      {"ANNIVERSARY", "Jahrestag", Unplaced::Value::Date},
      {"X-ANNIVERSARY", "Jahrestag", Unplaced::Value::Date},
      {"X-ABDATE", "Datum", Unplaced::Value::Date},
      {"DEATHDATE", "Sterbedatum", Unplaced::Value::Date},
      {"BIRTHPLACE", "Geburtsort", Unplaced::Value::Text},
      {"DEATHPLACE", "Sterbeort", Unplaced::Value::Text},
      {"CATEGORIES", "Kategorien", Unplaced::Value::List},
      {"GEO", "Geoposition", Unplaced::Value::Text},
      {"TZ", "Zeitzone", Unplaced::Value::Text},
      {"SOURCE", "Quelle", Unplaced::Value::Text},
      {"MEMBER", "Mitglied", Unplaced::Value::Text},
      {"RELATED", "Beziehung", Unplaced::Value::Text},
      {"X-ABRELATEDNAMES", "Beziehung", Unplaced::Value::Text},
      {"SOUND", "Tonaufnahme", Unplaced::Value::Text},
      {"LOGO", "Logo", Unplaced::Value::Text},
      {"KEY", "Schlüssel", Unplaced::Value::Text},
      {"FBURL", "Kalender (frei/belegt)", Unplaced::Value::Text},
      {"CALURI", "Kalender", Unplaced::Value::Text},
      {"CALADRURI", "Kalender (Einladungen)", Unplaced::Value::Text},
      {"LABEL", "Anschriftsetikett", Unplaced::Value::Text},
      {"MAILER", "E-Mail-Programm", Unplaced::Value::Text},
      {"AGENT", "Vertretung", Unplaced::Value::Text},
      {"CLASS", "Vertraulichkeit", Unplaced::Value::Text},
      {"SORT-STRING", "Sortiername", Unplaced::Value::Text},
      {"EXPERTISE", "Fachgebiet", Unplaced::Value::Text},
      {"HOBBY", "Hobby", Unplaced::Value::Text},
      {"INTEREST", "Interesse", Unplaced::Value::Text},
      {"X-PHONETIC-FIRST-NAME", "Vorname (Aussprache)", Unplaced::Value::Text},
      {"X-PHONETIC-LAST-NAME", "Nachname (Aussprache)", Unplaced::Value::Text},
      {"X-ABLABEL", "Bezeichnung", Unplaced::Value::Text},
    };
    QHash<QString, Unplaced> byProperty;
    for (const auto& row : table)
      byProperty.insert(QString::fromLatin1(row.property), {QString::fromUtf8(row.label), row.value});
    return byProperty;
  }();
  return labels.value(property, Unplaced{property.isEmpty() ? QStringLiteral("Zeile ohne Namen") : property});
}

// The lines about the card itself, not about the person: passed over.
bool AboutTheCard(const QString& property)
{
  static const QSet<QString> properties{QStringLiteral("VERSION"), QStringLiteral("PRODID"), QStringLiteral("REV"),
                                        QStringLiteral("UID"), QStringLiteral("END")};
  return properties.contains(property);
}

// The group of a line (item1 of item1.EMAIL), in lower case; empty for none.
QString GroupOf(const cvCardLine& line)
{
  const QString identifier = line.Identifier();
  const qsizetype dot = identifier.lastIndexOf(u'.');
  return dot < 0 ? QString() : identifier.left(dot).trimmed().toLower();
}

// An address book's label of its own ("_$!<HomePage>!$_"), which only repeats the kind of the
// line it labels, as its word; empty for a label somebody wrote.
QString OwnLabelWord(const QString& label)
{
  static const QRegularExpression own(QStringLiteral("^_\\$!<(.*)>!\\$_$"));
  const QRegularExpressionMatch match = own.match(label.trimmed());
  return match.hasMatch() ? match.captured(1) : QString();
}

const QString kNeither = QStringLiteral(": weder privat noch geschäftlich");

// The reading of one card: the readers of the properties the import takes, the state they share
// while the card is read, and what is named at its end.
class Reader
{
public:
  explicit Reader(cvCard& card) : mCard(card) {}
  void Read(const QString& cardText);

private:
  using LineReader = void (Reader::*)(const cvCardLine&);
  static LineReader ReaderOf(const QString& property);

  void begin(const cvCardLine&) { mCard.cardOkay = true; }
  void fullName(const cvCardLine& line) { take(mCard.fullName, line.Text(), QStringLiteral("Name")); }
  void name(const cvCardLine& line);
  void birthday(const cvCardLine& line);
  void organisation(const cvCardLine& line);
  void title(const cvCardLine& line) { take(mCard.title, line.Text(), QStringLiteral("Funktion")); }
  void note(const cvCardLine& line);
  void webPage(const cvCardLine& line);
  void address(const cvCardLine& line);
  void telephone(const cvCardLine& line);
  void email(const cvCardLine& line);
  void role(const cvCardLine& line) { take(mRole, line.Text().trimmed(), QStringLiteral("Rolle")); }
  void gender(const cvCardLine& line);
  void kind(const cvCardLine& line) { take(mKind, line.Text().trimmed(), QStringLiteral("Art des Eintrags")); }
  void photo(const cvCardLine& line);
  void language(const cvCardLine& line);
  void messenger(const cvCardLine& line);
  void skype(const cvCardLine& line) { takeSkype(line, SkypeName(line.Text())); }
  void socialProfile(const cvCardLine& line);
  // Read once the card's other lines are: what they say depends on those.
  void later(const cvCardLine& line) { mLater.push_back(&line); }

  void take(QString& field, const QString& value, const QString& label);
  void takeSkype(const cvCardLine& line, const QString& name);
  void unplaced(const cvCardLine& line, const QString& label = QString(), const QString& remark = QString());
  void named(const QString& shownLabel, const QStringList& shownValues);
  void finish();
  void finishLater(const cvCardLine& line);

  cvCard& mCard;
  std::vector<cvCardLine> mLines;
  std::vector<const cvCardLine*> mLater;
  // Per group: its (last) X-ABLabel, the value of its first line other than a label or an
  // address form; the groups a named line is of.
  QHash<QString, QString> mGroupLabels;
  QHash<QString, QString> mGroupValues;
  QSet<QString> mNamedGroups;
  // What has no field, by label in the order first met, each value once.
  QStringList mUnplacedLabels;
  QHash<QString, QStringList> mUnplacedValues;

  bool mWorkAddressRead = false;
  bool mJobEmailSet = false;
  QString mBirthdayText;
  QString mSalutationAsWritten;
  QString mWorkBox;
  QString mHomeBox;
  QString mRole;
  QString mGender;
  // The last GENDER line's sex (M, F, O, N, U) and its identity text.
  QString mSex;
  QString mGenderIdentity;
  QString mKind;
  struct Language
  {
    QString written;
    int preference;
  };
  std::vector<Language> mLanguages;
};

Reader::LineReader Reader::ReaderOf(const QString& property)
{
  static const QHash<QString, LineReader> readers{
    {QStringLiteral("BEGIN"), &Reader::begin},
    {QStringLiteral("FN"), &Reader::fullName},
    {QStringLiteral("N"), &Reader::name},
    {QStringLiteral("BDAY"), &Reader::birthday},
    {QStringLiteral("ORG"), &Reader::organisation},
    {QStringLiteral("TITLE"), &Reader::title},
    {QStringLiteral("NOTE"), &Reader::note},
    {QStringLiteral("URL"), &Reader::webPage},
    {QStringLiteral("ADR"), &Reader::address},
    {QStringLiteral("TEL"), &Reader::telephone},
    {QStringLiteral("EMAIL"), &Reader::email},
    {QStringLiteral("ROLE"), &Reader::role},
    {QStringLiteral("GENDER"), &Reader::gender},
    {QStringLiteral("KIND"), &Reader::kind},
    {QStringLiteral("PHOTO"), &Reader::photo},
    {QStringLiteral("LANG"), &Reader::language},
    {QStringLiteral("IMPP"), &Reader::messenger},
    {QStringLiteral("X-SKYPE"), &Reader::skype},
    {QStringLiteral("X-SKYPE-USERNAME"), &Reader::skype},
    {QStringLiteral("SOCIALPROFILE"), &Reader::socialProfile},
    {QStringLiteral("X-SOCIALPROFILE"), &Reader::socialProfile},
    // A delivery label is told where it says more than the card's addresses; an address book's
    // label of a line and the country whose form its address has go with that line.
    {QStringLiteral("LABEL"), &Reader::later},
    {QStringLiteral("X-ABLABEL"), &Reader::later},
    {QStringLiteral("X-ABADR"), &Reader::later},
  };
  return readers.value(property, nullptr);
}

void Reader::Read(const QString& cardText)
{
  for (const QString& raw : vCardText::LogicalLines(cardText)) {
    const QString trimmed = raw.trimmed();
    if (!trimmed.isEmpty())
      mLines.emplace_back(trimmed);
  }
  for (const cvCardLine& line : mLines) {
    const QString group = GroupOf(line);
    if (group.isEmpty())
      continue;
    if (line.PropertyName() == QLatin1String("X-ABLABEL"))
      mGroupLabels.insert(group, line.Text().trimmed());
    else if (line.PropertyName() != QLatin1String("X-ABADR") && !mGroupValues.contains(group))
      mGroupValues.insert(group, ShownComponents(line));
  }
  for (const cvCardLine& line : mLines) {
    const QString property = line.PropertyName();
    if (const LineReader read = ReaderOf(property))
      (this->*read)(line);
    else if (!AboutTheCard(property))
      unplaced(line);
  }
  finish();
}

// A later line of a kind takes its field, and what the field had is told; an empty one leaves the
// field as it is.
void Reader::take(QString& field, const QString& value, const QString& label)
{
  if (value.isEmpty())
    return;
  if (!field.isEmpty() && field != value)
    mCard.notTaken << NotTaken(label, field, Instead(value));
  field = value;
}

// Named among what has no field: under the label of its property (and of its group), each value
// once.
void Reader::unplaced(const cvCardLine& line, const QString& label, const QString& remark)
{
  const QString property = line.PropertyName();
  const Unplaced known = UnplacedProperty(property);
  const bool data = HoldsData(line);
  QStringList values;
  if (data)
    values << QStringLiteral("(eingebettete Daten)");
  else if (const QString word = OwnLabelWord(line.Text()); property == QLatin1String("X-ABLABEL") && !word.isEmpty())
    values << ShownValue(word);
  else if (known.value == Unplaced::Value::Date)
    values << ShownValue(ShownDate(line.Text()));
  else if (known.value == Unplaced::Value::List)
    for (const QString& item : vCardText::Components(line.Value(), u','))
      values << ShownValue(item);
  else
    values << ShownComponents(line);
  values.removeAll(QString());
  if (values.isEmpty())
    return;
  // A property's name is as the card writes it, which may be anything.
  QString shownLabel = ShownValue(label.isEmpty() ? known.label : label);
  const QString group = GroupOf(line);
  if (!group.isEmpty() && property != QLatin1String("X-ABLABEL")) {
    mNamedGroups.insert(group);
    if (const QString groupLabel = mGroupLabels.value(group); !groupLabel.isEmpty()) {
      const QString word = OwnLabelWord(groupLabel);
      shownLabel += QStringLiteral(" (%1)").arg(word.isEmpty() ? ShownValue(groupLabel) : word);
    }
  }
  QStringList shown;
  for (const QString& value : values)
    shown << (data ? value : Quoted(value)) + remark;
  named(shownLabel, shown);
}

// Among what has no field: the values under the label, each once.
void Reader::named(const QString& shownLabel, const QStringList& shownValues)
{
  if (!mUnplacedValues.contains(shownLabel))
    mUnplacedLabels << shownLabel;
  QStringList& values = mUnplacedValues[shownLabel];
  for (const QString& value : shownValues)
    if (!values.contains(value))
      values << value;
}

void Reader::name(const cvCardLine& line)
{
  const int shift = StringExtensions::BeginsWith(line.Component(1), QStringLiteral("Language")) ? 1 : 0;
  QStringList parts;
  for (int n = 1; n <= 5; ++n)
    parts << line.Component(n + shift);
  if (parts.join(QString()).isEmpty())
    return;
  mSalutationAsWritten = parts[3];
  if (parts[3].compare(QLatin1String("Herr"), Qt::CaseInsensitive) == 0)
    parts[3] = QStringLiteral("Herrn");
  const QStringList before{mCard.LastName, mCard.firstName, mCard.middleName, mCard.Prefix, mCard.Suffix};
  if (!ShownName(before).isEmpty() && before != parts)
    mCard.notTaken << NotTaken(QStringLiteral("Name"), ShownName(before), Instead(ShownName(parts)));
  mCard.LastName = parts[0];
  mCard.firstName = parts[1];
  mCard.middleName = parts[2];
  mCard.Prefix = parts[3];
  mCard.Suffix = parts[4];
}

void Reader::birthday(const cvCardLine& line)
{
  take(mBirthdayText, line.Text().trimmed(), QStringLiteral("Geburtsdatum"));
  mCard.birthday = ReadBirthday(mBirthdayText);
}

// GENDER's sex and identity text ("M", "F;Frau", "O;nichtbinär").
void Reader::gender(const cvCardLine& line)
{
  take(mGender, line.Text().trimmed(), QStringLiteral("Geschlecht"));
  mSex = line.Component(1).trimmed();
  mGenderIdentity = line.Component(2).trimmed();
}

void Reader::organisation(const cvCardLine& line)
{
  take(mCard.company, line.Component(1), QStringLiteral("Name (Firma)"));
  if (line.ComponentCount() > 1)
    take(mCard.department, line.Component(2), QStringLiteral("Name d. Abteilung/Standorts"));
  for (int n = 3; n <= line.ComponentCount(); ++n)
    if (!line.Component(n).trimmed().isEmpty())
      mCard.notTaken << NotTaken(QStringLiteral("Organisationseinheit"), line.Component(n).trimmed());
}

// The note holds every note of the card, each once.
void Reader::note(const cvCardLine& line)
{
  const QString text = line.Text();
  if (text.trimmed().isEmpty())
    return;
  if (mCard.Notiz.isEmpty())
    mCard.Notiz = text;
  else if (!(u'\n' + mCard.Notiz + u'\n').contains(u'\n' + text + u'\n'))
    mCard.Notiz += u'\n' + text;
}

// A private web page is the person's; any other the company's, where the card gives one (else
// the person's, see finish).
void Reader::webPage(const cvCardLine& line)
{
  if (line.IsHomeData())
    take(mCard.website_privat, line.Text(), QStringLiteral("Webseite (privat)"));
  else
    take(mCard.website, line.Text(), QStringLiteral("Webseite"));
}

void Reader::address(const cvCardLine& line)
{
  QStringList parts;
  for (int n = 1; n <= 7; ++n)
    parts << line.Component(n);
  const bool work = line.IsWorkData();
  if (!work && !line.IsHomeData()) {
    if (!ShownAddress(parts).isEmpty())
      mCard.notTaken << NotTaken(QStringLiteral("Anschrift"), ShownAddress(parts), kNeither);
    return;
  }
  mWorkAddressRead = mWorkAddressRead || work;
  if (ShownAddress(parts).isEmpty())
    return;
  QString& box = work ? mWorkBox : mHomeBox;
  // In the order of the components.
  QString* fields[] = {&box,
                       work ? &mCard.street2_job : &mCard.street2_privat,
                       work ? &mCard.street_job : &mCard.street_privat,
                       work ? &mCard.city_job : &mCard.city_privat,
                       work ? &mCard.state_job : &mCard.state_privat,
                       work ? &mCard.plz_job : &mCard.plz_privat,
                       work ? &mCard.country_job : &mCard.country_privat};
  QStringList before;
  for (const QString* field : fields)
    before << *field;
  if (!ShownAddress(before).isEmpty() && before != parts)
    mCard.notTaken << NotTaken(work ? QStringLiteral("Anschrift (Firma)") : QStringLiteral("Anschrift (privat)"),
                               ShownAddress(before), Instead(ShownAddress(parts)));
  for (int n = 0; n < 7; ++n)
    *fields[n] = parts[n];
}

void Reader::telephone(const cvCardLine& line)
{
  const QString number = TelephoneNumber(line.Text());
  if (line.HasType(QStringLiteral("FAX"))) {
    if (line.IsHomeData())
      take(mCard.fax_privat, number, QStringLiteral("Fax (privat)"));
    else if (line.IsWorkData())
      take(mCard.fax_job, number, QStringLiteral("Fax (Job)"));
    else if (!number.trimmed().isEmpty())
      mCard.notTaken << NotTaken(QStringLiteral("Fax"), number.trimmed(), kNeither);
  } else if (line.IsWorkData()) {
    take(mCard.phone_job, number, QStringLiteral("Telefon (Job)"));
  } else if (line.IsHomeData()) {
    take(mCard.Phone_privat, number, QStringLiteral("Telefon (privat)"));
  } else if (line.HasType(QStringLiteral("CELL"))) {
    take(mCard.mobilePhone, number, QStringLiteral("Telefon-mobil"));
  } else if (line.HasType(QStringLiteral("MAIN"))) {
    take(mCard.otherPhone, number, QStringLiteral("Telefon (Hauptnummer)"));
  } else if (!number.trimmed().isEmpty()) {
    mCard.notTaken << NotTaken(QStringLiteral("Telefon"), number.trimmed(), kNeither);
  }
}

void Reader::email(const cvCardLine& line)
{
  const QString address = line.Text();
  if (line.IsWorkData() || (mWorkAddressRead && !mJobEmailSet)) {
    take(mCard.email_job, address, QStringLiteral("E-Mail (Job)"));
    mJobEmailSet = true;
  } else {
    take(mCard.email_privat, address, QStringLiteral("E-Mail (privat)"));
  }
}

// A photo the card holds is stored as the person window stores one; the last one read counts.
void Reader::photo(const cvCardLine& line)
{
  const CardPicture picture = PictureOf(line);
  if (!picture.address.isEmpty()) {
    mCard.notTaken << NotTaken(QStringLiteral("Foto"), picture.address,
                               QStringLiteral(": nur die Adresse eines Bildes"));
    return;
  }
  if (picture.bytes.isEmpty() && !picture.unreadable)
    return;
  PersonPhoto::Photo stored;
  try {
    if (!picture.unreadable)
      stored = PersonPhoto::FromBytes(picture.bytes);
  } catch (const PluginLoader::PluginMissingException& missing) {
    mCard.notTaken << QStringLiteral("Foto nicht übernommen: ") + missing.message();
    return;
  }
  if (stored.outcome != PersonPhoto::Photo::Outcome::Stored) {
    mCard.notTaken << QStringLiteral("Foto nicht übernommen: ") + PersonPhoto::Reason(stored.outcome);
    return;
  }
  if (!mCard.FotoAsBase64.isEmpty())
    mCard.notTaken << QStringLiteral("Foto nicht übernommen (übernommen ist ein späteres)");
  mCard.FotoAsBase64 = QString::fromLatin1(stored.png.toBase64());
}

// A card may name several languages, each with its preference (PREF=1 first, TYPE=pref before
// those without); the person has one.
void Reader::language(const cvCardLine& line)
{
  const QString written = line.Text().trimmed();
  if (written.isEmpty())
    return;
  bool numbered = false;
  int preference = line.Parameter(QStringLiteral("PREF")).toInt(&numbered);
  if (!numbered)
    preference = line.HasType(QStringLiteral("PREF")) ? 1 : 101;
  mLanguages.push_back({written, preference});
}

// A Skype name is the person's or, marked as business, the job's; other messengers have no field.
void Reader::messenger(const cvCardLine& line)
{
  const QString value = line.Text().trimmed();
  const QString service = ServiceOf(line);
  const QRegularExpressionMatch scheme = SchemeExpression().match(value);
  if (service.compare(QLatin1String("skype"), Qt::CaseInsensitive) == 0 ||
      scheme.captured(1).compare(QLatin1String("skype"), Qt::CaseInsensitive) == 0)
    takeSkype(line, SkypeName(value));
  else
    unplaced(line, service.isEmpty() ? QStringLiteral("Messenger") : QStringLiteral("Messenger (%1)").arg(service));
}

void Reader::takeSkype(const cvCardLine& line, const QString& name)
{
  if (line.IsWorkData())
    take(mCard.skype_job, name, QStringLiteral("Skype (Job)"));
  else
    take(mCard.skype_privat, name, QStringLiteral("Skype (privat)"));
}

void Reader::socialProfile(const cvCardLine& line)
{
  const QString value = line.Text().trimmed();
  if (value.isEmpty())
    return;
  const Network* network = NetworkOf(line, value);
  const QString address = network ? ProfileAddress(value, *network) : QString();
  if (address.isEmpty()) {
    QString service = ServiceOf(line);
    for (const QString& type : line.Label().Types())
      if (service.isEmpty() && type != QLatin1String("PREF"))
        service = type.left(1) + type.mid(1).toLower();
    unplaced(line, service.isEmpty() ? QStringLiteral("Webprofil") : QStringLiteral("Webprofil (%1)").arg(service));
    return;
  }
  take(mCard.*network->field, address, QString::fromLatin1(network->label));
}

void Reader::finishLater(const cvCardLine& line)
{
  const QString property = line.PropertyName();
  const QString group = GroupOf(line);
  if (property == QLatin1String("LABEL")) {
    // Told only where it says more than the addresses read.
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList known =
      QStringList{mHomeBox,         mWorkBox,          mCard.street_privat, mCard.street2_privat,
                  mCard.plz_privat, mCard.city_privat, mCard.state_privat,  mCard.country_privat,
                  mCard.street_job, mCard.street2_job, mCard.plz_job,       mCard.city_job,
                  mCard.state_job,  mCard.country_job, mCard.company,       mCard.department,
                  mCard.firstName,  mCard.LastName,    mCard.Prefix,        mSalutationAsWritten}
        .join(u' ')
        .split(separators, Qt::SkipEmptyParts);
    for (const QString& word : line.Text().split(separators, Qt::SkipEmptyParts))
      if (!known.contains(word, Qt::CaseInsensitive)) {
        unplaced(line);
        return;
      }
    return;
  }
  // An address book's label or address form of a line of its group: it goes with that line where
  // the line is named, and is passed over where it only repeats the kind of a line taken. Of two
  // labels of a group the last is the group's; an earlier one is told.
  const bool ofALine = mGroupValues.contains(group);
  const bool groupsOwn = property != QLatin1String("X-ABLABEL") || line.Text().trimmed() == mGroupLabels.value(group);
  const bool own = property == QLatin1String("X-ABADR") || !OwnLabelWord(line.Text()).isEmpty();
  if (ofALine && groupsOwn && (mNamedGroups.contains(group) || own))
    return;
  unplaced(line, QString(), ofALine ? QStringLiteral(" zu ") + Quoted(mGroupValues.value(group)) : QString());
}

void Reader::finish()
{
  for (const cvCardLine* line : mLater)
    finishLater(*line);

  // The role is the person's function where the card gives no title.
  if (!mRole.isEmpty()) {
    if (mCard.title.trimmed().isEmpty())
      mCard.title = mRole;
    else if (mRole.compare(mCard.title.trimmed(), Qt::CaseInsensitive) != 0)
      mCard.notTaken << NotTaken(QStringLiteral("Rolle"), mRole, Instead(mCard.title.trimmed()));
  }
  // A gender of M or F is the address salutation where the name gives none.
  const QString sex = mSex.toUpper();
  const QString salutation = sex == QLatin1String("M")   ? QStringLiteral("Herrn")
                             : sex == QLatin1String("F") ? QStringLiteral("Frau")
                                                         : QString();
  if (!salutation.isEmpty() && mCard.Prefix.trimmed().isEmpty())
    mCard.Prefix = salutation;
  else if (!sex.isEmpty() && (salutation.isEmpty() || mCard.Prefix.trimmed().compare(salutation, Qt::CaseInsensitive)))
    mCard.notTaken << NotTaken(QStringLiteral("Geschlecht"), mSex,
                               mCard.Prefix.trimmed().isEmpty() ? QString() : Instead(mCard.Prefix.trimmed()));
  // The person has no field for the gender's own words; they are told where they say more than
  // the salutation taken ("F;Frau").
  const QString prefix = mCard.Prefix.trimmed();
  if (!mGenderIdentity.isEmpty() && mGenderIdentity.compare(prefix, Qt::CaseInsensitive) != 0 &&
      !(prefix == QLatin1String("Herrn") && mGenderIdentity.compare(QLatin1String("Herr"), Qt::CaseInsensitive) == 0))
    named(QStringLiteral("Geschlechtsidentität"), {Quoted(ShownValue(mGenderIdentity))});
  // Every card is taken as a person's.
  if (!mKind.isEmpty() && mKind.compare(QLatin1String("individual"), Qt::CaseInsensitive) != 0)
    mCard.notTaken << NotTaken(QStringLiteral("Art des Eintrags"), mKind);

  // What the import has no field for.
  if (!mBirthdayText.isEmpty() && mCard.birthday.isNull())
    mCard.notTaken << NotTaken(
      QStringLiteral("Geburtsdatum"), mBirthdayText,
      mBirthdayText.startsWith(QLatin1String("--")) ? QStringLiteral(": ohne Jahr") : QStringLiteral(": kein Datum"));
  // The full name is the names in one; it is told only where it says more than they do.
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList names =
    QStringList{mSalutationAsWritten, mCard.Prefix, mCard.firstName, mCard.middleName, mCard.LastName, mCard.Suffix}
      .join(u' ')
      .split(separators);
  for (const QString& word : mCard.fullName.split(separators, Qt::SkipEmptyParts))
    if (!names.contains(word, Qt::CaseInsensitive)) {
      const QString taken = Joined({mCard.firstName, mCard.LastName}, QStringLiteral(" "));
      mCard.notTaken << NotTaken(QStringLiteral("Name"), mCard.fullName.trimmed(),
                                 taken.isEmpty() ? QString() : Instead(taken));
      break;
    }
  if (!mCard.middleName.trimmed().isEmpty())
    mCard.notTaken << NotTaken(QStringLiteral("Weiterer Vorname"), mCard.middleName.trimmed());
  if (!mCard.Suffix.trimmed().isEmpty())
    mCard.notTaken << NotTaken(QStringLiteral("Namenszusatz"), mCard.Suffix.trimmed());
  if (!mWorkBox.trimmed().isEmpty())
    mCard.notTaken << NotTaken(QStringLiteral("Postfach (Firma)"), mWorkBox.trimmed());
  if (!mHomeBox.trimmed().isEmpty())
    mCard.notTaken << NotTaken(QStringLiteral("Postfach (privat)"), mHomeBox.trimmed());
  if (!mCard.otherPhone.trimmed().isEmpty())
    mCard.notTaken << NotTaken(QStringLiteral("Telefon (Hauptnummer)"), mCard.otherPhone.trimmed());

  // The language preferred most that the person window knows; the others are told.
  const Language* chosen = nullptr;
  for (const Language& language : mLanguages)
    if (!LanguageName(language.written).isEmpty() && (!chosen || language.preference < chosen->preference))
      chosen = &language;
  if (chosen)
    mCard.language = LanguageName(chosen->written);
  for (const Language& language : mLanguages) {
    const QString name = LanguageName(language.written);
    if (name.isEmpty())
      mCard.notTaken << NotTaken(QStringLiteral("Sprache"), language.written,
                                 QStringLiteral(": keine bekannte Sprache"));
    else if (name != mCard.language)
      mCard.notTaken << NotTaken(QStringLiteral("Sprache"), name, Instead(mCard.language));
  }
  // Without a company a web page is the person's.
  if (!mCard.hasJob() && !mCard.website.trimmed().isEmpty()) {
    if (mCard.website_privat.trimmed().isEmpty())
      mCard.website_privat = mCard.website;
    else if (mCard.website.trimmed() != mCard.website_privat.trimmed())
      mCard.notTaken << NotTaken(QStringLiteral("Webseite"), mCard.website.trimmed(),
                                 Instead(mCard.website_privat.trimmed()));
    mCard.website.clear();
  }

  // What has no field, in one sentence: each field once, at most a few of its values.
  constexpr qsizetype kValuesShown = 3;
  QStringList named;
  for (const QString& label : mUnplacedLabels) {
    const QStringList& values = mUnplacedValues[label];
    QString item = label + u' ' + values.mid(0, kValuesShown).join(QStringLiteral(", "));
    if (values.size() > kValuesShown)
      item += QStringLiteral(" und %1").arg(
        Grammatik::Counted(values.size() - kValuesShown, QStringLiteral("weiterer"), QStringLiteral("weitere")));
    named << item;
  }
  if (!named.isEmpty())
    mCard.notTaken << QStringLiteral("Ohne passendes Feld nicht übernommen: ") + named.join(QStringLiteral("; "));
}

}  // namespace

namespace cvCardReader {

void Read(const QString& cardText, cvCard& card) { Reader(card).Read(cardText); }

}  // namespace cvCardReader
