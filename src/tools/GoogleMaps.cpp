#include "tools/GoogleMaps.h"

#include "foundation/InstallationSettings.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

const QString kDefaultAddress = QStringLiteral("https://maps.googleapis.com/maps/api/staticmap");

using Items = QList<QPair<QString, QString>>;

// The service's address with the items as its query, every value percent-encoded.
QString withQuery(const Items& items)
{
  QUrl url(GoogleMaps::ServiceAddress());
  QUrlQuery query;
  for (const auto& [key, value] : items)
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
  url.setQuery(query);
  return url.toString(QUrl::FullyEncoded);
}

}  // namespace

QString GoogleMaps::ServiceAddress()
{
  QString address = InstallationSettings::value(QLatin1String(kAddressSetting), kDefaultAddress).trimmed();
  // Addresses of persons never travel in clear.
  if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
    address = QStringLiteral("https://") + address.mid(7);
  return address;
}

void GoogleMaps::AddMarkerAsAddress(const QString& color, const QString& label, const QString& address)
{
  mMarkers << QStringLiteral("color:%1|label:%2|%3").arg(color, label, address);
}

void GoogleMaps::AddMarkerAsLatLong(const QString& color, const QString& label, const QString& latitude,
                                    const QString& longitude)
{
  mMarkers << QStringLiteral("color:%1|label:%2|%3,%4").arg(color, label, latitude, longitude);
}

QString GoogleMaps::getFullMap(int width, int height, int weight, const QString& color, int zoom,
                               const QString& mapType, const QString& polyline) const
{
  Items items{{QStringLiteral("size"), QStringLiteral("%1x%2").arg(width).arg(height)},
              {QStringLiteral("sensor"), QStringLiteral("false")},
              {QStringLiteral("zoom"), QString::number(zoom)},
              {QStringLiteral("maptype"), mapType}};
  for (const QString& marker : mMarkers)
    items.append({QStringLiteral("markers"), marker});
  items.append({QStringLiteral("path"), QStringLiteral("weight:%1|color:%2|enc:%3").arg(weight).arg(color, polyline)});
  return withQuery(items);
}

QString GoogleMaps::getMapByAddress(const QString& address, int zoom, int width, int height, const QString& mapType,
                                    bool sensor) const
{
  return withQuery({{QStringLiteral("center"), address},
                    {QStringLiteral("zoom"), QString::number(zoom)},
                    {QStringLiteral("size"), QStringLiteral("%1x%2").arg(width).arg(height)},
                    {QStringLiteral("maptype"), mapType},
                    {QStringLiteral("sensor"), sensor ? QStringLiteral("true") : QStringLiteral("false")}});
}
