/*
 * Reads the text of a vCard into the fields of one person with an optional job, and writes those
 * fields out again as an SQL call of f_import or as card text. The constructor works in two
 * stages: a loop takes the card line by line, then the steps after it settle what depends on
 * several lines, such as role against title or full name against its parts. Values it recognises
 * but cannot keep go into notTaken as German sentences for the user. getInsertCommand and ToString
 * only read the fields the constructor left.
 */
#include "model/vcard/cvCard.h"

#include "db/cSQLCommand.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "model/persons/PersonNames.h"
#include "model/persons/PersonPhoto.h"
#include "platform/cvCardLine.h"
#include "platform/vCardText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(const QString& text)
{
  // The limit keeps the number far inside an int: at most one more digit is added to 100000,
  // however long the text is. Reading stops at the first character that is no digit, so "17T08:30"
  // gives 17.
  int value = 0;
  for (const QChar c : text) {
    if (!c.isDigit() || value > 100000)
      break;
    value = value * 10 + c.digitValue();
  }
  return value;
}

// Year, month and day as 1980-05-17, 19800517 or either followed by a time; an impossible date
// (or one without a year, as --0517) gives none.
QDate ReadBirthday(const QString& value)
{
  const QString text = value.trimmed();
  if (text.startsWith(QLatin1String("--")))
    return {};
  int year = 0, month = 0, day = 0;
  if (text.contains(u'-')) {
    // value() gives an empty text for a missing part, which LeadingNumber turns into 0. "1980-05"
    // therefore has day 0 and ends as an invalid date.
    const QStringList parts = text.split(u'-');
    year = LeadingNumber(parts.value(0));
    month = LeadingNumber(parts.value(1));
    day = LeadingNumber(parts.value(2));
  } else {
    if (text.size() < 8)
      return {};
    year = LeadingNumber(text.mid(0, 4));
    month = LeadingNumber(text.mid(4, 2));
    day = LeadingNumber(text.mid(6, 2));
  }
  // A date's literal has four digits for the year: 19777-07-07 is a typo, not a date.
  if (year < 1 || year > 9999)
    return {};
  return QDate(year, month, day);  // invalid unless month and day fit
}

QString Literal(const QString& text) { return StringExtensions::getAsSQLFriendlyString(text); }

QString Components(std::initializer_list<QString> values)
{
  // Escaping comes before joining, so that a semicolon inside a value is not taken for the one
  // between two components. Empty values keep their place: last name Meier and first name Anna
  // with three empty values give "Meier;Anna;;;".
  QStringList escaped;
  for (const QString& value : values)
    escaped.append(vCardText::Escape(value));
  return escaped.join(u';');
}

QString Quoted(const QString& value) { return QStringLiteral("„") + value + QStringLiteral("“"); }

QString NotTaken(const QString& label, const QString& value, const QString& why = QString())
{
  // The reason is appended as it stands and must bring its own colon or space, as kNeither and
  // Instead do.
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
  // The result also serves as the test for an empty address, which is why blank parts leave no
  // separators behind. Box 12, Hauptstr. 1, Köln and 50667 give "Postfach 12, Hauptstr. 1, 50667
  // Köln".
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

// The label of a property whose grouped line is not read (FN, N, BDAY, ORG, TITLE, NOTE, URL).
QString LabelOf(const QString& property)
{
  // A property that is not listed gives an empty label, and the constructor then passes over its
  // grouped line without a note.
  static const QHash<QString, QString> labels{
    {QStringLiteral("FN"), QStringLiteral("Name")},           {QStringLiteral("N"), QStringLiteral("Name")},
    {QStringLiteral("BDAY"), QStringLiteral("Geburtsdatum")}, {QStringLiteral("ORG"), QStringLiteral("Name (Firma)")},
    {QStringLiteral("TITLE"), QStringLiteral("Funktion")},    {QStringLiteral("NOTE"), QStringLiteral("Notiz")},
    {QStringLiteral("URL"), QStringLiteral("Webseite")},
  };
  return labels.value(property);
}

// Properties read with or without a group prefix: ADR, TEL and EMAIL, which address books group to
// label them, and those beyond the fields a card fills, whose group changes nothing.
bool ReadGrouped(const QString& property)
{
  static const QStringList properties{
    QStringLiteral("ADR"),           QStringLiteral("TEL"),   QStringLiteral("EMAIL"),  QStringLiteral("NICKNAME"),
    QStringLiteral("ROLE"),          QStringLiteral("KIND"),  QStringLiteral("GENDER"), QStringLiteral("ANNIVERSARY"),
    QStringLiteral("X-ANNIVERSARY"), QStringLiteral("PHOTO"),
  };
  return properties.contains(property);
}

// A number as vCard 4 may write it, as a tel: address ("tel:+49-221-1234;ext=56"): the number,
// an extension after a hyphen as German numbers write it; other parameters stay as written.
QString TelephoneNumber(const QString& value)
{
  if (!value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
    return value;
  // Only the number itself is percent-decoded. "tel:+49-221-1234;ext=56" splits into
  // "+49-221-1234" and "ext=56" and comes back as "+49-221-1234-56".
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

// A date as the import's notes show one; a text that is none as written.
QString ShownDate(const QString& value)
{
  const QDate date = ReadBirthday(value);
  return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : value.trimmed();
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
  // Three spellings of the same encoding are accepted, and HasType covers cards that give BASE64
  // as a bare type. A data: address overrides the result below, as it states its own encoding.
  bool base64 = line.Parameter(QStringLiteral("ENCODING")).compare(QLatin1String("b"), Qt::CaseInsensitive) == 0 ||
                line.Parameter(QStringLiteral("ENCODING")).compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0 ||
                line.HasType(QStringLiteral("BASE64"));
  if (value.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
    const qsizetype comma = value.indexOf(u',');
    if (comma < 0) {
      picture.unreadable = true;
      return picture;
    }
    base64 = value.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive);
    const QString data = value.mid(comma + 1);
    if (!base64) {
      // Without ";base64" the part after the comma is percent-encoded, so it is decoded as such
      // and skips the base64 step.
      picture.bytes = QByteArray::fromPercentEncoding(data.toLatin1());
      return picture;
    }
    value = data;
  } else if (!base64) {
    // An address (http:, file:, …); a card that names no encoding may still hold the picture.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // A colon does not occur in base64, so text that starts with a scheme such as "http:" cannot
    // be the picture itself.
    if (scheme.match(value).hasMatch()) {
      picture.address = value;
      return picture;
    }
  }
  // The strict decoding in the next step fails on any foreign character, and blanks left over from
  // folded lines would count as such.
  value.remove(QRegularExpression(QStringLiteral("\\s")));
  const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (decoded)
    picture.bytes = *decoded;
  else
    picture.unreadable = true;
  return picture;
}

const QString kNeither = QStringLiteral(": weder privat noch geschäftlich");

}  // namespace

cvCard::cvCard(const QString& cardText)
{
  // This flag and jobEmailSet make the result depend on the order of lines: see the EMAIL branch.
  // The texts declared here wait until the whole card is read, because they are compared with
  // fields that a later line may still fill.
  bool workAddressRead = false;
  bool jobEmailSet = false;
  QString birthdayText;
  QString salutationAsWritten;
  QString workBox;
  QString homeBox;
  QString role;
  QString gender;
  QString kind;
  // A later line of a kind takes its field, and what the field had is told; an empty one leaves
  // the field as it is.
  const auto take = [this](QString& field, const QString& value, const QString& label) {
    if (value.isEmpty())
      return;
    // Repeating the same value is not worth a note. With TITLE "Leiter" followed by TITLE
    // "Direktor" the field ends as "Direktor", and the note names "Leiter" as not taken and
    // "Direktor" as taken.
    if (!field.isEmpty() && field != value)
      notTaken << NotTaken(label, field, Instead(value));
    field = value;
  };
  // A photo the card holds is stored as the person window stores one; the last one read counts.
  const auto takePhoto = [this](const cvCardLine& line) {
    const CardPicture picture = PictureOf(line);
    if (!picture.address.isEmpty()) {
      notTaken << NotTaken(QStringLiteral("Foto"), picture.address, QStringLiteral(": nur die Adresse eines Bildes"));
      return;
    }
    // An empty PHOTO line carries nothing that could be lost, so it passes without a note.
    if (picture.bytes.isEmpty() && !picture.unreadable)
      return;
    PersonPhoto::Photo photo;
    try {
      if (!picture.unreadable)
        photo = PersonPhoto::FromBytes(picture.bytes);
    } catch (const PluginLoader::PluginMissingException& missing) {
      // A missing image plugin costs only the photo: the exception ends here as a note and the
      // other lines are still read.
      notTaken << QStringLiteral("Foto nicht übernommen: ") + missing.message();
      return;
    }
    switch (photo.outcome) {
    case PersonPhoto::Photo::Outcome::Stored:
      // The note is written only once the new picture has been accepted. A later photo that is too
      // large or unreadable leaves the earlier one in place.
      if (!FotoAsBase64.isEmpty())
        notTaken << QStringLiteral("Foto nicht übernommen (übernommen ist ein späteres)");
      FotoAsBase64 = QString::fromLatin1(photo.png.toBase64());
      break;
    case PersonPhoto::Photo::Outcome::TooLarge:
      notTaken << QStringLiteral("Foto nicht übernommen: zu groß (höchstens 20 MB und 10000 × 10000 Pixel)");
      break;
    case PersonPhoto::Photo::Outcome::Unreadable:
      notTaken << QStringLiteral("Foto nicht übernommen: kein lesbares Bild");
      break;
    }
  };
  for (const QString& raw : vCardText::LogicalLines(cardText)) {
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
      continue;
    const cvCardLine line(trimmed);
    const QString identifier = line.Identifier().toUpper();
    const QString property = line.PropertyName();
    // A group prefix, as in "item1.ADR", makes the identifier differ from the bare property name.
    // The identifier is put in capitals first, so that case alone does not count as a group.
    const bool grouped = identifier != property;

    if (!grouped && property == QLatin1String("BEGIN")) {
      cardOkay = true;
    } else if (grouped && !ReadGrouped(property)) {
      // Not read, but told.
      if (const QString label = LabelOf(property); !label.isEmpty() && !line.Text().trimmed().isEmpty())
        notTaken << NotTaken(label, line.Text().trimmed());
    } else if (property == QLatin1String("FN")) {
      take(fullName, line.Text(), QStringLiteral("Name"));
    } else if (property == QLatin1String("N")) {
      // Some cards put a language entry before the last name. The shift then reads components 2 to
      // 6 instead of 1 to 5, so that the names still land in their own fields.
      const int shift = StringExtensions::BeginsWith(line.Component(1), QStringLiteral("Language")) ? 1 : 0;
      QStringList parts;
      for (int n = 1; n <= 5; ++n)
        parts << line.Component(n + shift);
      if (parts.join(QString()).isEmpty())
        continue;
      // The salutation is kept as written for the check of FN after the loop: once "Herr" has
      // become "Herrn", the word "Herr" in the full name would otherwise look like something the
      // names lack.
      salutationAsWritten = parts[3];
      if (parts[3].compare(QLatin1String("Herr"), Qt::CaseInsensitive) == 0)
        parts[3] = QStringLiteral("Herrn");
      // The order must be that of parts, as the two lists are compared entry by entry. Unlike
      // take, a second N line replaces the name as a whole, its empty components included, so
      // names of two lines are not mixed.
      const QStringList before{LastName, firstName, middleName, Prefix, Suffix};
      if (!ShownName(before).isEmpty() && before != parts)
        notTaken << NotTaken(QStringLiteral("Name"), ShownName(before), Instead(ShownName(parts)));
      LastName = parts[0];
      firstName = parts[1];
      middleName = parts[2];
      Prefix = parts[3];
      Suffix = parts[4];
    } else if (property == QLatin1String("BDAY")) {
      take(birthdayText, line.Text().trimmed(), QStringLiteral("Geburtsdatum"));
      // The date is read from the kept text and not from the line, so an empty BDAY leaves an
      // earlier date standing. A later text that is no date clears it, and the check after the
      // loop tells that.
      birthday = ReadBirthday(birthdayText);
    } else if (property == QLatin1String("ORG")) {
      take(company, line.Component(1), QStringLiteral("Name (Firma)"));
      if (line.ComponentCount() > 1)
        take(department, line.Component(2), QStringLiteral("Name d. Abteilung/Standorts"));
      // Company and department take the first two components; deeper units have no field, so each
      // one that is not blank gets its own note.
      for (int n = 3; n <= line.ComponentCount(); ++n)
        if (!line.Component(n).trimmed().isEmpty())
          notTaken << NotTaken(QStringLiteral("Organisationseinheit"), line.Component(n).trimmed());
    } else if (property == QLatin1String("TITLE")) {
      take(title, line.Text(), QStringLiteral("Funktion"));
    } else if (property == QLatin1String("NOTE")) {
      take(Notiz, line.Text(), QStringLiteral("Notiz"));
    } else if (property == QLatin1String("URL")) {
      take(website, line.Text(), QStringLiteral("Webseite"));
    } else if (property == QLatin1String("ADR")) {
      QStringList parts;
      for (int n = 1; n <= 7; ++n)
        parts << line.Component(n);
      // An address marked as both work and home counts as work. One with neither mark is not
      // guessed at but told.
      const bool work = line.IsWorkData();
      if (!work && !line.IsHomeData()) {
        if (!ShownAddress(parts).isEmpty())
          notTaken << NotTaken(QStringLiteral("Anschrift"), ShownAddress(parts), kNeither);
        continue;
      }
      // This is set before the test for an empty address, so even a blank work address marks the
      // e-mail that follows as the job's.
      workAddressRead = workAddressRead || work;
      if (ShownAddress(parts).isEmpty())
        continue;
      // The post box has only a local variable, as the import has no field for it; its content is
      // told after the loop.
      QString& box = work ? workBox : homeBox;
      // In the order of the components.
      QString* fields[] = {&box,
                           work ? &street2_job : &street2_privat,
                           work ? &street_job : &street_privat,
                           work ? &city_job : &city_privat,
                           work ? &state_job : &state_privat,
                           work ? &plz_job : &plz_privat,
                           work ? &country_job : &country_privat};
      QStringList before;
      for (const QString* field : fields)
        before << *field;
      if (!ShownAddress(before).isEmpty() && before != parts)
        notTaken << NotTaken(work ? QStringLiteral("Anschrift (Firma)") : QStringLiteral("Anschrift (privat)"),
                             ShownAddress(before), Instead(ShownAddress(parts)));
      // All seven fields are replaced, with empty components too. Otherwise the town of one
      // address could end up with the street of another.
      for (int n = 0; n < 7; ++n)
        *fields[n] = parts[n];
    } else if (property == QLatin1String("TEL")) {
      const QString number = TelephoneNumber(line.Text());
      // Fax has to be tested first, since a fax line usually carries a work or home mark as well
      // and would land among the telephone numbers.
      if (line.HasType(QStringLiteral("FAX"))) {
        if (line.IsHomeData())
          take(fax_privat, number, QStringLiteral("Fax (privat)"));
        else if (line.IsWorkData())
          take(fax_job, number, QStringLiteral("Fax (Job)"));
        else if (!number.trimmed().isEmpty())
          notTaken << NotTaken(QStringLiteral("Fax"), number.trimmed(), kNeither);
      } else if (line.IsWorkData()) {
        // The work and home marks win over CELL: a number typed WORK and CELL becomes the job's
        // telephone, and mobilePhone gets only numbers with neither mark.
        take(phone_job, number, QStringLiteral("Telefon (Job)"));
      } else if (line.IsHomeData()) {
        take(Phone_privat, number, QStringLiteral("Telefon (privat)"));
      } else if (line.HasType(QStringLiteral("CELL"))) {
        take(mobilePhone, number, QStringLiteral("Telefon-mobil"));
      } else if (line.HasType(QStringLiteral("MAIN"))) {
        // The main number is kept in otherPhone, which the insert command does not pass on; a note
        // after the loop tells it.
        take(otherPhone, number, QStringLiteral("Telefon (Hauptnummer)"));
      } else if (!number.trimmed().isEmpty()) {
        notTaken << NotTaken(QStringLiteral("Telefon"), number.trimmed(), kNeither);
      }
    } else if (property == QLatin1String("EMAIL")) {
      const QString address = line.Text();
      // An e-mail without a work mark counts as the job's when a work address came before it and
      // no job e-mail has been read yet. After a work ADR, two unmarked EMAIL lines therefore fill
      // first email_job and then email_privat.
      if (line.IsWorkData() || (workAddressRead && !jobEmailSet)) {
        take(email_job, address, QStringLiteral("E-Mail (Job)"));
        jobEmailSet = true;
      } else {
        take(email_privat, address, QStringLiteral("E-Mail (privat)"));
      }
    } else if (property == QLatin1String("NICKNAME")) {
      if (!line.Text().trimmed().isEmpty())
        notTaken << NotTaken(QStringLiteral("Spitzname"), line.Text().trimmed());
    } else if (property == QLatin1String("ROLE")) {
      take(role, line.Text().trimmed(), QStringLiteral("Rolle"));
    } else if (property == QLatin1String("GENDER")) {
      take(gender, line.Text().trimmed(), QStringLiteral("Geschlecht"));
    } else if (property == QLatin1String("KIND")) {
      take(kind, line.Text().trimmed(), QStringLiteral("Art des Eintrags"));
    } else if (property == QLatin1String("ANNIVERSARY") || property == QLatin1String("X-ANNIVERSARY")) {
      if (!line.Text().trimmed().isEmpty())
        notTaken << NotTaken(QStringLiteral("Jahrestag"), ShownDate(line.Text()));
    } else if (property == QLatin1String("PHOTO")) {
      takePhoto(line);
    }
  }

  // The role is the person's function where the card gives no title.
  if (!role.isEmpty()) {
    // This waits until the loop is over because TITLE may follow ROLE in the card. A role that
    // differs from the title only in case is not told.
    if (title.trimmed().isEmpty())
      title = role;
    else if (role.compare(title.trimmed(), Qt::CaseInsensitive) != 0)
      notTaken << NotTaken(QStringLiteral("Rolle"), role, Instead(title.trimmed()));
  }
  // A gender of M or F is the address salutation where the name gives none.
  if (!gender.isEmpty()) {
    // GENDER may add a free text after a semicolon, so only the part before it counts:
    // "f;weiblich" gives F and so "Frau".
    const QString sex = gender.section(u';', 0, 0).trimmed().toUpper();
    const QString salutation = sex == QLatin1String("M")   ? QStringLiteral("Herrn")
                               : sex == QLatin1String("F") ? QStringLiteral("Frau")
                                                           : QString();
    if (!salutation.isEmpty() && Prefix.trimmed().isEmpty())
      Prefix = salutation;
    else if (salutation.isEmpty() || Prefix.trimmed().compare(salutation, Qt::CaseInsensitive) != 0)
      notTaken << NotTaken(QStringLiteral("Geschlecht"), gender,
                           Prefix.trimmed().isEmpty() ? QString() : Instead(Prefix.trimmed()));
  }
  // Every card is taken as a person's.
  if (!kind.isEmpty() && kind.compare(QLatin1String("individual"), Qt::CaseInsensitive) != 0)
    notTaken << NotTaken(QStringLiteral("Art des Eintrags"), kind);

  // What the import has no field for.
  if (!birthdayText.isEmpty() && birthday.isNull())
    notTaken << NotTaken(
      QStringLiteral("Geburtsdatum"), birthdayText,
      birthdayText.startsWith(QLatin1String("--")) ? QStringLiteral(": ohne Jahr") : QStringLiteral(": kein Datum"));
  // The full name is the names in one; it is told only where it says more than they do.
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList names =
    QStringList{salutationAsWritten, Prefix, firstName, middleName, LastName, Suffix}.join(u' ').split(separators);
  // With FN "Dr. Anna Meier" and only Anna and Meier from N, the word "Dr." is found nowhere and
  // the whole full name is told once. Order, commas and case do not matter, so "Meier, Anna"
  // passes without a note.
  for (const QString& word : fullName.split(separators, Qt::SkipEmptyParts))
    if (!names.contains(word, Qt::CaseInsensitive)) {
      const QString taken = Joined({firstName, LastName}, QStringLiteral(" "));
      notTaken << NotTaken(QStringLiteral("Name"), fullName.trimmed(), taken.isEmpty() ? QString() : Instead(taken));
      break;
    }
  // From here on come the values that were read into fields or locals but have no argument in
  // InsertCommandText. An argument added there for one of them makes its note here untrue.
  if (!middleName.trimmed().isEmpty())
    notTaken << NotTaken(QStringLiteral("Weiterer Vorname"), middleName.trimmed());
  if (!Suffix.trimmed().isEmpty())
    notTaken << NotTaken(QStringLiteral("Namenszusatz"), Suffix.trimmed());
  if (!workBox.trimmed().isEmpty())
    notTaken << NotTaken(QStringLiteral("Postfach (Firma)"), workBox.trimmed());
  if (!homeBox.trimmed().isEmpty())
    notTaken << NotTaken(QStringLiteral("Postfach (privat)"), homeBox.trimmed());
  if (!otherPhone.trimmed().isEmpty())
    notTaken << NotTaken(QStringLiteral("Telefon (Hauptnummer)"), otherPhone.trimmed());
  // The server tells the rest of the job's data a card without company brings; the web address
  // does not reach it.
  if (!hasJob() && !website.trimmed().isEmpty())
    notTaken << QStringLiteral("Ohne Name (Firma) nicht übernommen: Webseite ") + Quoted(website.trimmed());
}

std::unique_ptr<cSQLCommand> cvCard::getInsertCommand() const
{
  // The letter salutation is derived from Prefix alone, which by now holds what the N line gave or
  // what GENDER supplied.
  return std::make_unique<cSQLCommand>(InsertCommandText(PersonNames::GuessBriefanredeWithAdressAnrede(Prefix)));
}

QString cvCard::InsertCommandText(const QString& briefanrede) const
{
  const QString textNull = QStringLiteral("NULL::text");
  const bool job = hasJob();
  // The arguments of f_import go by position, so a swapped pair of texts would still run and fill
  // the wrong fields. Mobile number and title occur twice: with a job they go to its places and
  // the person's get NULL, without one it is the other way round. The web address is passed only
  // with a job.
  const QStringList arguments{
    Literal(firstName),
    Literal(LastName),
    Literal(briefanrede),
    Literal(Prefix),
    Literal(street_privat),
    street2_privat.isEmpty() ? textNull : Literal(street2_privat),
    Literal(plz_privat),
    Literal(city_privat),
    Literal(state_privat),
    Literal(country_privat),
    textNull,
    Literal(email_privat),
    Literal(Phone_privat),
    job ? textNull : Literal(mobilePhone),
    Literal(fax_privat),
    job ? textNull : Literal(title),
    Literal(Notiz),
    Literal(company),
    QStringLiteral("NULL"),
    Literal(department),
    Literal(street_job),
    street2_job.isEmpty() ? textNull : Literal(street2_job),
    Literal(plz_job),
    Literal(city_job),
    Literal(state_job),
    Literal(country_job),
    Literal(email_job),
    Literal(phone_job),
    job ? Literal(mobilePhone) : textNull,
    Literal(fax_job),
    job ? Literal(title) : textNull,
    job ? Literal(website) : textNull,
    birthday.isValid() ? u'\'' + birthday.toString(Qt::ISODate) + QStringLiteral("'::date")
                       : QStringLiteral("NULL::date"),
    FotoAsBase64.isEmpty() ? textNull : Literal(FotoAsBase64),
  };
  // The statement is put together as plain text, which is why card texts go through Literal first.
  // The birthday is the exception: it is written from a valid QDate as 'yyyy-MM-dd' with a cast.
  return QStringLiteral("Select * from f_import(") + arguments.join(u',') + u')';
}

QString cvCard::getDataAsString() const
{
  // Lines are written even for empty fields, which the constructor ignores when it reads them
  // back. The groups item1 and item2 do not get in the way either, as ReadGrouped lists ADR.
  // Components without a field here stay as empty places, so that town, postcode and country keep
  // their positions.
  const QStringList lines{
    QStringLiteral("N:") + Components({LastName, firstName, {}, {}, {}}),
    QStringLiteral("FN:") + vCardText::Escape(firstName + u' ' + LastName),
    QStringLiteral("ORG:") + Components({company, {}}),
    QStringLiteral("TITLE:") + vCardText::Escape(title),
    QStringLiteral("TEL;type=HOME:") + vCardText::Escape(Phone_privat),
    QStringLiteral("TEL;type=WORK:") + vCardText::Escape(phone_job),
    QStringLiteral("TEL;type=CELL:") + vCardText::Escape(mobilePhone),
    QStringLiteral("EMAIL;type=WORK:") + vCardText::Escape(email_job),
    QStringLiteral("EMAIL;type=HOME:") + vCardText::Escape(email_privat),
    QStringLiteral("item1.ADR;type=HOME:") +
      Components({{}, {}, street_privat, city_privat, {}, plz_privat, country_privat}),
    QStringLiteral("item2.ADR;type=WORK:") + Components({{}, {}, street_job, city_job, {}, plz_job, country_job}),
    QStringLiteral("NOTE:") + vCardText::Escape(Notiz),
  };
  // Line ends stand only between the lines; ToString adds the one before END:VCARD.
  return lines.join(QString::fromUtf16(vCardText::kLineEnd));
}

QString cvCard::ToString() const
{
  const QString end = QString::fromUtf16(vCardText::kLineEnd);
  // The frame belongs here and not to getDataAsString, whose text alone has no BEGIN line and
  // would leave cardOkay unset when read by the constructor.
  return QStringLiteral("BEGIN:VCARD") + end + QStringLiteral("VERSION:3.0") + end + getDataAsString() + end +
         QStringLiteral("END:VCARD");
}
