#include "model/vcard/cvCard.h"

#include "db/cSQLCommand.h"
#include "foundation/StringExtensions.h"
#include "model/persons/PersonNames.h"
#include "model/vcard/cvCardReader.h"
#include "platform/vCardText.h"

#include <QStringList>

namespace {

QString Literal(const QString& text) { return StringExtensions::getAsSQLFriendlyString(text); }

QString Components(std::initializer_list<QString> values)
{
  QStringList escaped;
  for (const QString& value : values)
    escaped.append(vCardText::Escape(value));
  return escaped.join(u';');
}

}  // namespace

cvCard::cvCard(const QString& cardText) { cvCardReader::Read(cardText, *this); }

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
    Literal(language),
    Literal(website_privat),
    Literal(skype_privat),
    Literal(skype_job),
    Literal(facebook_url),
    Literal(xing_url),
    Literal(linkedin_url),
    Literal(twitter_url),
    Literal(blogger_url),
    Literal(youtube_url),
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
