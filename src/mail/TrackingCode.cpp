/*
 * Builds the addresses of counted links and open pixels, and signs these and the unsubscribe links
 * with the installation's key. Links::ForMailing gathers the settings for one mailing, and the
 * methods of Links then work on that copy. Sign and Foreign run the same judgement over the HTML
 * through judgeAll: what Sign leaves without a signature is what Foreign reports, with the reason.
 * LinkRedirect makes unsigned redirects, which Sign later makes anew for the mailing it signs.
 */
#include "mail/TrackingCode.h"

#include "foundation/InstallationSettings.h"
#include "foundation/TrackingCodes.h"
#include "mail/LinkAddresses.h"
#include "mail/cEmailTemplate.h"
#include "model/contactpartners/TemplatePlaceholders.h"
#include "settings/UnsubscribePage.h"

#include <QUrl>

namespace TrackingCode {

namespace {

using TrackingCodes::Kind;

// LinkRedirect writes this text and TargetOfLinkRedirect searches for it, so the code has to stay
// the first query field for a target to be read back.
const QString kRedirectQuery = QString::fromLatin1(TrackingCodes::kRedirectPath) + QStringLiteral("?code=");

QString attribute(const QString& name, const QString& address)
{
  // The ampersand is replaced first; the other way round, the one in "&quot;" would be escaped
  // again. So a&b"c becomes a&amp;b&quot;c.
  QString value = address;
  value.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
  return name + QStringLiteral("=\"") + value + u'"';
}

using Fields = QList<QPair<QString, QString>>;

// The address's query fields without the signature (and test flag) of an earlier signing.
Fields unsignedFields(const QString& query)
{
  // Without this, signing an address a second time would leave two signatures in it. The test flag
  // goes too, because whether it belongs there depends on the present send, not the earlier one.
  Fields fields = TrackingCodes::RawFields(query);
  fields.removeIf([](const auto& field) {
    return field.first == QLatin1String(TrackingCodes::kSignatureField) ||
           field.first == QLatin1String(TrackingCodes::kTestField);
  });
  return fields;
}

std::optional<QString> fieldOf(const Fields& fields, const char* name)
{
  return TrackingCodes::RawField(fields, QString::fromLatin1(name));
}

bool isNumber(const QString& text)
{
  // Takes 0 and above within 64 bits; "", "+5", "-5" and a number too large are refused. A failed
  // conversion returns 0, which passes the comparison, so ok must be asked as well, and after the
  // conversion.
  bool ok = false;
  return !text.isEmpty() && !text.startsWith(u'+') && text.toLongLong(&ok) >= 0 && ok;
}

// A client company as an unsubscribe link names it: "NULL", as an empty value, for none.
QString companyOf(const QString& text) { return text.isEmpty() ? QStringLiteral("NULL") : text; }

// What signing makes of a tracking or unsubscribe address: its signed form, or the form it goes
// out in unsigned and why.
struct Judgement
{
  // Set exactly when why is empty: both judging functions return early once they have a reason.
  // Sign and Foreign rely on it to tell the two cases apart.
  std::optional<QString> signedAddress;
  QString unsignedAddress;
  QString why;
};

// Only the names are percent-encoded. The values must already have the form the query carries, as
// a second encoding would turn "%2F" into "%252F" and the text would no longer be the one that was
// signed.
QString joined(const QList<QPair<QString, QString>>& fields)
{
  QStringList pairs;
  for (const auto& [name, value] : fields)
    pairs << QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' + value;
  return pairs.join(u'&');
}

// The https base address a setting names, without "/" at the end; empty for any other.
QString httpsBase(const char* key)
{
  // QUrl only checks the setting; the text is returned as it was written there. Since judgeAll
  // recognises redirects by this exact beginning, another spelling of the same host in a link is
  // not matched.
  QString host = InstallationSettings::value(QString::fromLatin1(key)).trimmed();
  const QUrl url(host);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return {};
  while (host.endsWith(u'/'))
    host.chop(1);
  return host;
}

}  // namespace

QString WebHost() { return httpsBase(InstallationSettings::Key::TrackingWebHost); }

QString ProxyAddress()
{
  const QString host = httpsBase(InstallationSettings::Key::TrackingProxyHost);
  // No proxy stays an empty string instead of becoming a bare path, so callers can test for empty.
  return host.isEmpty() ? QString() : host + QString::fromLatin1(TrackingCodes::kProxyPath);
}

// Not trimmed here, unlike the hosts: a blank at the end of the value counts as part of the key.
QByteArray SigningKey()
{
  return InstallationSettings::value(InstallationSettings::Key::TrackingSigningSecret).toUtf8();
}

// The proxy and the unsubscribe page play no part in this; either may be missing while tracking is
// available.
bool Available() { return !WebHost().isEmpty() && !SigningKey().isEmpty(); }

QString UnavailableText()
{
  return QStringLiteral(
    "Es ist kein Tracking-Dienst eingerichtet: die Einstellungen der Installation nennen keine "
    "https-Adresse (TrackingWebHost) oder keinen Schlüssel (TrackingSigningSecret).");
}

// The result carries no signature. It needs a web host: without one, the address would begin with
// the path. The mailing id written here is replaced by that of the signing Links.
QString LinkRedirect(qint64 mailingId, const QString& target)
{
  TrackingCodes::Code code;
  code.customer = cEmailTemplate::CustomerName();
  code.mailing = mailingId;
  code.target = LinkAddresses::AsURI(target);
  return WebHost() + kRedirectQuery + TrackingCodes::CodeText(Kind::Click, code);
}

std::optional<QString> TargetOfLinkRedirect(const QString& address)
{
  QString text = address;
  // The suffix follows the code, so it has to go before the rest of the text is read as one.
  if (text.endsWith(kPersonalSuffix))
    text.chop(kPersonalSuffix.size());
  // Searched anywhere in the text and without the host, so links made while another web host was
  // set are still recognised.
  const qsizetype at = text.indexOf(kRedirectQuery);
  if (at < 0)
    return std::nullopt;
  const std::optional<TrackingCodes::Code> code =
    TrackingCodes::ReadCode(Kind::Click, text.mid(at + kRedirectQuery.size()));
  if (!code || code->personal)
    return std::nullopt;
  return code->target;
}

// The settings are read once, so every mail made from one Links has the same host, key and
// customer even if a setting changes meanwhile. The pixel needs both host and key, and personal
// needs the pixel: asked for both with an empty key, the result has neither.
Links Links::ForMailing(qint64 mailing, bool openPixel, bool personal)
{
  Links links;
  links.webHost = WebHost();
  links.key = SigningKey();
  links.customer = cEmailTemplate::CustomerName();
  links.unsubscribePage = UnsubscribePage::getUnsubscribeURL().trimmed();
  links.mailing = mailing;
  links.openPixel = openPixel && !links.webHost.isEmpty() && !links.key.isEmpty();
  links.personal = links.openPixel && personal;
  return links;
}

QString Links::OpenPixelAddress(const QString& recipientName, const QString& recipientModelId) const
{
  TrackingCodes::Code code;
  code.customer = customer;
  code.mailing = mailing;
  code.personal = personal;
  code.recipientName = recipientName;
  code.recipient = recipientModelId;
  const QString text = TrackingCodes::CodeText(Kind::Open, code);
  const QString testFlag =
    test ? u'&' + QString::fromLatin1(TrackingCodes::kTestField) + u'=' + QString::fromLatin1(TrackingCodes::kTestValue)
         : QString();
  // The signature is taken over the parts of the finished code text, so it covers what the address
  // really carries. The test flag enters the signature as well as the address; the two must agree.
  return webHost + QString::fromLatin1(TrackingCodes::kPixelPath) + QStringLiteral("?code=") + text + testFlag +
         QStringLiteral("&sig=") + TrackingCodes::Signature(key, Kind::Open, TrackingCodes::PartsOf(text), test);
}

QString Links::OpenPixelElement(const QString& recipientName, const QString& recipientModelId) const
{
  // Callers may append the result to a mail without asking first, since it is empty when no pixel
  // is wanted or possible.
  if (!openPixel)
    return {};
  return QStringLiteral("<img width=\"3\" height=\"1\" ") +
         attribute(QStringLiteral("src"), OpenPixelAddress(recipientName, recipientModelId)) +
         QStringLiteral(" alt=\" \">");
}

namespace {

// A redirect of the web host: signed when it is the customer's and, personalised, own's; made
// anew for the mailing, its target a URI.
Judgement judgeRedirect(const Links& links, const QString& prefix, const QString& query, const Addressee& own)
{
  Fields fields = unsignedFields(query);
  // The unsigned form is ready before any check, so each early return already carries the address
  // freed of its old signature.
  Judgement judgement{std::nullopt, prefix + joined(fields), QString()};
  const std::optional<QString> code = fieldOf(fields, TrackingCodes::kCodeField);
  const QStringList parts = code ? code->split(u'/') : QStringList();
  // A code reads customer/mailing/target, and a personalised one adds /name/recipient. Three parts
  // are plain, five personalised; four fit neither and are refused below. The mailing is a plain
  // number, the other parts are encoded text.
  const bool personal = parts.size() == 5;
  const std::optional<QString> customer = parts.size() >= 3 ? TrackingCodes::TextOf(parts[0]) : std::nullopt;
  const std::optional<QString> target = parts.size() >= 3 ? TrackingCodes::TextOf(parts[2]) : std::nullopt;
  const std::optional<QString> name = personal ? TrackingCodes::TextOf(parts[3]) : std::nullopt;
  const std::optional<QString> recipient = personal ? TrackingCodes::TextOf(parts[4]) : std::nullopt;
  // The count of parts is tested first, which keeps parts[1] from being read in a shorter list.
  if ((parts.size() != 3 && !personal) || !customer || !isNumber(parts[1]) || !target ||
      (personal && (!name || !recipient))) {
    judgement.why = QStringLiteral("ein gezählter Link, den der Tracking-Dienst nicht lesen kann");
    return judgement;
  }
  const QString uri = LinkAddresses::AsURI(*target);
  const QString on = QStringLiteral("der gezählte Link auf ") + uri;
  if (*customer != links.customer)
    judgement.why = on + QStringLiteral(" eines anderen Kunden des Tracking-Dienstes");
  else if (personal && (*name != own.name || *recipient != own.modelId))
    judgement.why = on + QStringLiteral(", personalisiert für einen anderen Empfänger");
  else if (!TrackingCodes::RedirectTarget(uri))
    judgement.why = on + QStringLiteral(", den der Tracking-Dienst nicht weiterleitet (nur http- und https-Adressen)");
  if (!judgement.why.isEmpty())
    return judgement;

  // The mailing number of the old code is not taken over: a link copied from mailing 7 into
  // mailing 12 goes out counting for 12. Customer, name and recipient were found equal above, so
  // only the mailing and the form of the target can change.
  TrackingCodes::Code made;
  made.customer = links.customer;
  made.mailing = links.mailing;
  made.target = uri;
  made.personal = personal;
  made.recipientName = name.value_or(QString());
  made.recipient = recipient.value_or(QString());
  const QString text = TrackingCodes::CodeText(Kind::Click, made);
  // Replaced in place, so the order of the fields and those this code does not know are kept.
  for (auto& field : fields)
    if (field.first == QLatin1String(TrackingCodes::kCodeField))
      field.second = text;
  if (links.test)
    fields.append({QString::fromLatin1(TrackingCodes::kTestField), QString::fromLatin1(TrackingCodes::kTestValue)});
  fields.append({QString::fromLatin1(TrackingCodes::kSignatureField),
                 TrackingCodes::Signature(links.key, Kind::Click, TrackingCodes::PartsOf(text), links.test)});
  judgement.signedAddress = prefix + joined(fields);
  return judgement;
}

// An unsubscribe link of the page: signed when it is for the customer, own's address and own's
// client company.
Judgement judgeUnsubscribe(const Links& links, const QString& prefix, const QString& query, const Addressee& own)
{
  Fields fields = unsignedFields(query);
  Judgement judgement{std::nullopt, prefix + joined(fields), QString()};
  // The parts are kept beside their decoded texts: the checks compare the decoded ones, while the
  // signature is taken over the parts as they stand in the address, which therefore need no new
  // encoding.
  const std::optional<QString> customerPart = fieldOf(fields, TrackingCodes::kCustomerField);
  const std::optional<QString> emailPart = fieldOf(fields, TrackingCodes::kEmailField);
  const std::optional<QString> companyPart = fieldOf(fields, TrackingCodes::kCompanyField);
  const std::optional<QString> customer = customerPart ? TrackingCodes::TextOf(*customerPart) : std::nullopt;
  const std::optional<QString> email = emailPart ? TrackingCodes::TextOf(*emailPart) : std::nullopt;
  // The company field must be present but may be empty, as empty and "NULL" both stand for no
  // company. Addresses are compared without regard to case or outer blanks, and an empty one is
  // refused even if own's is empty too. The first check that fails gives the reason.
  if (!customer || !email || !companyPart)
    judgement.why = QStringLiteral("ein Abmeldelink, den der Tracking-Dienst nicht lesen kann");
  else if (*customer != links.customer)
    judgement.why = QStringLiteral("ein Abmeldelink eines anderen Kunden des Tracking-Dienstes");
  else if (email->trimmed().isEmpty() || email->trimmed().compare(own.address.trimmed(), Qt::CaseInsensitive) != 0)
    judgement.why = QStringLiteral("ein Abmeldelink für ") +
                    (email->trimmed().isEmpty() ? QStringLiteral("keine Adresse") : email->trimmed());
  else if (companyOf(TrackingCodes::QueryValue(*companyPart)) != companyOf(own.company))
    judgement.why = QStringLiteral("ein Abmeldelink für die Mailings einer anderen Firma");
  if (!judgement.why.isEmpty())
    return judgement;
  // links.test is not used here: an unsubscribe link is signed the same way in a test mail as in a
  // real one, and a flag it brought along is already gone.
  fields.append({QString::fromLatin1(TrackingCodes::kSignatureField),
                 TrackingCodes::Signature(links.key, Kind::Unsubscribe,
                                          TrackingCodes::UnsubscribeParts(*customerPart, *emailPart, *companyPart))});
  judgement.signedAddress = prefix + joined(fields);
  return judgement;
}

// The judgement of every tracking and unsubscribe address of the HTML; other addresses are none
// of signing's business.
void judgeAll(const Links& links, const QString& html, const Addressee& own,
              const std::function<std::optional<QString>(const QString& address, const Judgement&)>& take,
              QString* rewritten)
{
  // An empty setting gives an empty prefix, which is skipped below. Joined regardless, it would be
  // just a path or "?", and addresses that have nothing to do with the service could match.
  const QString redirect =
    links.webHost.isEmpty() ? QString() : links.webHost + QString::fromLatin1(TrackingCodes::kRedirectPath) + u'?';
  const QString unsubscribe = links.unsubscribePage.isEmpty() ? QString() : links.unsubscribePage + u'?';
  const QString out = LinkAddresses::Rewritten(html, [&](const QString& value) -> std::optional<QString> {
    if (!redirect.isEmpty() && value.startsWith(redirect))
      return take(value, judgeRedirect(links, redirect, value.mid(redirect.size()), own));
    if (!unsubscribe.isEmpty() && value.startsWith(unsubscribe))
      return take(value, judgeUnsubscribe(links, unsubscribe, value.mid(unsubscribe.size()), own));
    return std::nullopt;
  });
  if (rewritten)
    *rewritten = out;
}

}  // namespace

QString Links::Sign(const QString& html, const Addressee& own) const
{
  // Without a key nothing is judged, so the HTML comes back unchanged, including signatures it
  // already held.
  if (key.isEmpty())
    return html;
  QString out;
  judgeAll(
    *this, html, own,
    [](const QString& address, const Judgement& judgement) -> std::optional<QString> {
      // A foreign link loses a signature it brought along.
      const QString& form = judgement.signedAddress ? *judgement.signedAddress : judgement.unsignedAddress;
      // An address already in the right form is left alone.
      if (form == address)
        return std::nullopt;
      return form;
    },
    &out);
  return out;
}

QList<ForeignLink> Links::Foreign(const QString& html, const Addressee& own) const
{
  QList<ForeignLink> foreign;
  // An empty list without a key means that nothing was judged, not that every link could be
  // signed.
  if (key.isEmpty())
    return foreign;
  judgeAll(
    *this, html, own,
    [&](const QString& address, const Judgement& judgement) -> std::optional<QString> {
      // The same address standing behind three buttons is reported once. As nothing is returned
      // for replacement, the HTML is only read.
      if (!judgement.signedAddress && !foreign.contains(ForeignLink{address, judgement.why}))
        foreign.append({address, judgement.why});
      return std::nullopt;
    },
    nullptr);
  return foreign;
}

QList<ForeignLink> Links::ForeignInTemplate(const QString& html, const QString& company) const
{
  // Nobody's values: no link a template holds names them by itself.
  const Addressee standIn{QStringLiteral("Empfänger"), QStringLiteral("personen:0"),
                          QStringLiteral("empfaenger@example.invalid"), company};
  // Done first, so that the replacements below meet the placeholders in the one escaped spelling
  // they search for.
  QString filled = TemplatePlaceholders::Canonical(html);
  filled.replace(QStringLiteral("&lt;bezeichnungb64&gt;"), TrackingCodes::Part(standIn.name), Qt::CaseInsensitive)
    .replace(QStringLiteral("&lt;modelidb64&gt;"), TrackingCodes::Part(standIn.modelId), Qt::CaseInsensitive)
    .replace(QStringLiteral("&lt;E-MailadresseB64&gt;"), TrackingCodes::Part(standIn.address), Qt::CaseInsensitive);
  return Foreign(filled, standIn);
}

}  // namespace TrackingCode
