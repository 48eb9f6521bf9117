#include "mail/TrackingCode.h"

#include "foundation/InstallationSettings.h"
#include "foundation/TrackingCodes.h"
#include "mail/LinkAddresses.h"
#include "mail/cEmailTemplate.h"
#include "settings/UnsubscribePage.h"

#include <QUrl>

namespace TrackingCode {

namespace {

using TrackingCodes::Kind;

const QString kRedirectQuery = QString::fromLatin1(TrackingCodes::kRedirectPath) + QStringLiteral("?code=");

QString attribute(const QString& name, const QString& address)
{
  QString value = address;
  value.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
  return name + QStringLiteral("=\"") + value + u'"';
}

// The address's query fields without a signature of an earlier signing.
QList<QPair<QString, QString>> unsignedFields(const QString& query)
{
  QList<QPair<QString, QString>> fields = TrackingCodes::RawFields(query);
  fields.removeIf([](const auto& field) { return field.first == QLatin1String(TrackingCodes::kSignatureField); });
  return fields;
}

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
  return host.isEmpty() ? QString() : host + QString::fromLatin1(TrackingCodes::kProxyPath);
}

QByteArray SigningKey()
{
  return InstallationSettings::value(InstallationSettings::Key::TrackingSigningSecret).toUtf8();
}

bool Available() { return !WebHost().isEmpty() && !SigningKey().isEmpty(); }

QString UnavailableText()
{
  return QStringLiteral(
    "Es ist kein Tracking-Dienst eingerichtet: die Einstellungen der Installation nennen keine "
    "https-Adresse (TrackingWebHost) oder keinen Schlüssel (TrackingSigningSecret).");
}

QString LinkRedirect(qint64 mailingId, const QString& target)
{
  TrackingCodes::Code code;
  code.customer = cEmailTemplate::CustomerName();
  code.mailing = mailingId;
  code.target = target;
  return WebHost() + kRedirectQuery + TrackingCodes::CodeText(Kind::Click, code);
}

std::optional<QString> TargetOfLinkRedirect(const QString& address)
{
  QString text = address;
  if (text.endsWith(kPersonalSuffix))
    text.chop(kPersonalSuffix.size());
  const qsizetype at = text.indexOf(kRedirectQuery);
  if (at < 0)
    return std::nullopt;
  const std::optional<TrackingCodes::Code> code =
    TrackingCodes::ReadCode(Kind::Click, text.mid(at + kRedirectQuery.size()));
  if (!code || code->personal)
    return std::nullopt;
  return code->target;
}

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
  return webHost + QString::fromLatin1(TrackingCodes::kPixelPath) + QStringLiteral("?code=") + text +
         QStringLiteral("&sig=") + TrackingCodes::Signature(key, Kind::Open, TrackingCodes::PartsOf(text));
}

QString Links::OpenPixelElement(const QString& recipientName, const QString& recipientModelId) const
{
  if (!openPixel)
    return {};
  return QStringLiteral("<img width=\"3\" height=\"1\" ") +
         attribute(QStringLiteral("src"), OpenPixelAddress(recipientName, recipientModelId)) +
         QStringLiteral(" alt=\" \">");
}

QString Links::Sign(const QString& html) const
{
  if (key.isEmpty())
    return html;
  const QString redirect =
    webHost.isEmpty() ? QString() : webHost + QString::fromLatin1(TrackingCodes::kRedirectPath) + u'?';
  const QString unsubscribe = unsubscribePage.isEmpty() ? QString() : unsubscribePage + u'?';
  return LinkAddresses::Rewritten(html, [&](const QString& value) -> std::optional<QString> {
    if (!redirect.isEmpty() && value.startsWith(redirect)) {
      QList<QPair<QString, QString>> fields = unsignedFields(value.mid(redirect.size()));
      const std::optional<QString> code =
        TrackingCodes::RawField(fields, QString::fromLatin1(TrackingCodes::kCodeField));
      // A code with a placeholder left or a part that is no Base64 is no code the service can read.
      if (!code || !TrackingCodes::ReadCode(Kind::Click, *code))
        return std::nullopt;
      fields.append({QString::fromLatin1(TrackingCodes::kSignatureField),
                     TrackingCodes::Signature(key, Kind::Click, TrackingCodes::PartsOf(*code))});
      return redirect + joined(fields);
    }
    if (!unsubscribe.isEmpty() && value.startsWith(unsubscribe)) {
      QList<QPair<QString, QString>> fields = unsignedFields(value.mid(unsubscribe.size()));
      const auto field = [&](const char* name) { return TrackingCodes::RawField(fields, QString::fromLatin1(name)); };
      const std::optional<QString> customerPart = field(TrackingCodes::kCustomerField);
      const std::optional<QString> email = field(TrackingCodes::kEmailField);
      const std::optional<QString> company = field(TrackingCodes::kCompanyField);
      if (!customerPart || !email || !company || !TrackingCodes::TextOf(*customerPart) ||
          !TrackingCodes::TextOf(*email))
        return std::nullopt;
      fields.append({QString::fromLatin1(TrackingCodes::kSignatureField),
                     TrackingCodes::Signature(key, Kind::Unsubscribe,
                                              TrackingCodes::UnsubscribeParts(*customerPart, *email, *company))});
      return unsubscribe + joined(fields);
    }
    return std::nullopt;
  });
}

}  // namespace TrackingCode
