#include "model/vcard/cvCard.h"

#include "db/cSQLCommand.h"
#include "foundation/StringExtensions.h"
#include "model/persons/PersonNames.h"
#include "platform/cvCardLine.h"
#include "platform/vCardText.h"

#include <QStringList>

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

// Year, month and day as 1980-05-17, 19800517 or either followed by a time; an impossible date
// (or one without a year, as --0517) gives none.
QDate ReadBirthday(const QString& value)
{
  const QString text = value.trimmed();
  if (text.startsWith(QLatin1String("--")))
    return {};
  int year = 0, month = 0, day = 0;
  if (text.contains(u'-')) {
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
  if (year < 1)
    return {};
  return QDate(year, month, day);  // invalid unless month and day fit
}

QString Literal(const QString& text) { return StringExtensions::getAsSQLFriendlyString(text); }

QString Components(std::initializer_list<QString> values)
{
  QStringList escaped;
  for (const QString& value : values)
    escaped.append(vCardText::Escape(value));
  return escaped.join(u';');
}

}  // namespace

cvCard::cvCard(const QString& cardText)
{
  bool workAddressRead = false;
  bool jobEmailSet = false;
  for (const QString& raw : vCardText::LogicalLines(cardText)) {
    const QString trimmed = raw.trimmed();
    if (trimmed.isEmpty())
      continue;
    const cvCardLine line(trimmed);
    const QString identifier = line.Identifier().toUpper();
    const QString property = line.PropertyName();
    const bool grouped = identifier != property;

    if (!grouped && property == QLatin1String("BEGIN")) {
      cardOkay = true;
    } else if (grouped && property != QLatin1String("ADR") && property != QLatin1String("TEL") &&
               property != QLatin1String("EMAIL")) {
      continue;
    } else if (property == QLatin1String("FN")) {
      fullName = line.Text();
    } else if (property == QLatin1String("N")) {
      const int shift = StringExtensions::BeginsWith(line.Component(1), QStringLiteral("Language")) ? 1 : 0;
      LastName = line.Component(1 + shift);
      firstName = line.Component(2 + shift);
      middleName = line.Component(3 + shift);
      Prefix = line.Component(4 + shift);
      Suffix = line.Component(5 + shift);
      if (Prefix.compare(QLatin1String("Herr"), Qt::CaseInsensitive) == 0)
        Prefix = QStringLiteral("Herrn");
    } else if (property == QLatin1String("BDAY")) {
      birthday = ReadBirthday(line.Text());
    } else if (property == QLatin1String("ORG")) {
      if (line.ComponentCount() > 1) {
        company = line.Component(1);
        department = line.Component(2);
      } else {
        company = line.Component(1);
      }
    } else if (property == QLatin1String("TITLE")) {
      title = line.Text();
    } else if (property == QLatin1String("NOTE")) {
      Notiz = line.Text();
    } else if (property == QLatin1String("URL")) {
      website = line.Text();
    } else if (property == QLatin1String("ADR")) {
      if (line.IsWorkData()) {
        street_job = line.Component(3);
        city_job = line.Component(4);
        state_job = line.Component(5);
        plz_job = line.Component(6);
        country_job = line.Component(7);
        workAddressRead = true;
      } else if (line.IsHomeData()) {
        street_privat = line.Component(3);
        city_privat = line.Component(4);
        state_privat = line.Component(5);
        plz_privat = line.Component(6);
        country_privat = line.Component(7);
      }
    } else if (property == QLatin1String("TEL")) {
      const QString number = line.Text();
      if (line.HasType(QStringLiteral("FAX"))) {
        if (line.IsHomeData())
          fax_privat = number;
        else if (line.IsWorkData())
          fax_job = number;
      } else if (line.IsWorkData()) {
        phone_job = number;
      } else if (line.IsHomeData()) {
        Phone_privat = number;
      } else if (line.HasType(QStringLiteral("CELL"))) {
        mobilePhone = number;
      } else if (line.HasType(QStringLiteral("MAIN"))) {
        otherPhone = number;
      }
    } else if (property == QLatin1String("EMAIL")) {
      const QString address = line.Text();
      if (line.IsWorkData() || (workAddressRead && !jobEmailSet)) {
        email_job = address;
        jobEmailSet = true;
      } else {
        email_privat = address;
      }
    }
  }
}

std::unique_ptr<cSQLCommand> cvCard::getInsertCommand() const
{
  return std::make_unique<cSQLCommand>(InsertCommandText(PersonNames::GuessBriefanredeWithAdressAnrede(Prefix)));
}

QString cvCard::InsertCommandText(const QString& briefanrede) const
{
  const QString textNull = QStringLiteral("NULL::text");
  const bool job = hasJob();
  const QStringList arguments{
    Literal(firstName),
    Literal(LastName),
    Literal(briefanrede),
    Literal(Prefix),
    Literal(street_privat),
    textNull,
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
    textNull,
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
  };
  return QStringLiteral("Select * from f_import(") + arguments.join(u',') + u')';
}

QString cvCard::getDataAsString() const
{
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
  return lines.join(QString::fromUtf16(vCardText::kLineEnd));
}

QString cvCard::ToString() const
{
  const QString end = QString::fromUtf16(vCardText::kLineEnd);
  return QStringLiteral("BEGIN:VCARD") + end + QStringLiteral("VERSION:3.0") + end + getDataAsString() + end +
         QStringLiteral("END:VCARD");
}
