#include "mail/TrackingCode.h"

#include "foundation/InstallationSettings.h"
#include "mail/cEmailTemplate.h"
#include "model/contactpartners/TemplatePlaceholders.h"

#include <QUrl>

namespace TrackingCode {

namespace {

const QString kPixelPath = QStringLiteral("/services/wbt/te.php?code=");
const QString kRedirectPath = QStringLiteral("/services/wbt/tl.php?code=");

QString customerPart() { return TemplatePlaceholders::LinkBase64(cEmailTemplate::CustomerName()); }

}  // namespace

QString Base64Lines(const QString& text)
{
  const QString plain = QString::fromLatin1(text.toUtf8().toBase64());
  QString lines;
  lines.reserve(plain.size() + plain.size() / 76);
  for (qsizetype at = 0; at < plain.size(); at += 76) {
    if (at > 0)
      lines += u'\n';
    lines += plain.mid(at, 76);
  }
  return lines;
}

QString WebHost()
{
  QString host = InstallationSettings::value(InstallationSettings::Key::TrackingWebHost).trimmed();
  const QUrl url(host);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
    return {};
  while (host.endsWith(u'/'))
    host.chop(1);
  return host;
}

QString OpenPixelAddress(qint64 mailingId, const QString& recipientName, const QString& recipientModelId)
{
  QString address = WebHost() + kPixelPath + customerPart() + u'/' + QString::number(mailingId);
  if (!recipientName.isEmpty() && !recipientModelId.isEmpty())
    address += u'/' + TemplatePlaceholders::LinkBase64(recipientName) + u'/' +
               TemplatePlaceholders::LinkBase64(recipientModelId);
  return address;
}

QString OpenPixelElement(const QString& address)
{
  QString value = address;
  value.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
  return QStringLiteral("<img width=\"3\" height=\"1\" src=\"") + value + QStringLiteral("\" alt=\" \">");
}

QString LinkRedirect(qint64 mailingId, const QString& target)
{
  return WebHost() + kRedirectPath + customerPart() + u'/' + QString::number(mailingId) + u'/' +
         TemplatePlaceholders::LinkBase64(target);
}

std::optional<QString> TargetOfLinkRedirect(const QString& address)
{
  QString code = address;
  if (code.endsWith(kPersonalSuffix))
    code.chop(kPersonalSuffix.size());
  const qsizetype at = code.indexOf(kRedirectPath);
  if (at < 0)
    return std::nullopt;
  const QStringList parts = code.mid(at + kRedirectPath.size()).split(u'/');
  if (parts.size() != 3)
    return std::nullopt;
  const QByteArray base64 = QByteArray::fromPercentEncoding(parts[2].toLatin1());
  const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded)
    return std::nullopt;
  return QString::fromUtf8(*decoded);
}

}  // namespace TrackingCode
