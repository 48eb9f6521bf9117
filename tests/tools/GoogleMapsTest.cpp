// The map picture addresses: the service's address as set (https only), the query's keys in
// their order, and every value percent-encoded once, so an address cannot add to the request.
#include "foundation/InstallationSettings.h"
#include "tools/GoogleMaps.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

class GoogleMapsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting),
                                   QStringLiteral("https://karten.example/maps/api/staticmap"));
  }
  void TearDown() override { InstallationSettings::reset(); }
};

}  // namespace

TEST_F(GoogleMapsTest, FullMapWithTheWindowsMarker)
{
  GoogleMaps maps;
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("Label"),
                          QStringLiteral("Hauptstr. 1,10115+Berlin,Deutschland"));
  EXPECT_EQ(maps.getFullMap(640, 468, 5, QStringLiteral("red"), 16, QStringLiteral("roadmap")),
            "https://karten.example/maps/api/staticmap?size=640x468&sensor=false&zoom=16&maptype=roadmap"
            "&markers=color%3Ablue%7Clabel%3ALabel%7CHauptstr.%201%2C10115%2BBerlin%2CDeutschland"
            "&path=weight%3A5%7Ccolor%3Ared%7Cenc%3A");
}

TEST_F(GoogleMapsTest, AnAddressCannotAddToTheRequest)
{
  GoogleMaps maps;
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("Label"),
                          QStringLiteral("Weg 1&zoom=1&key=x#frag, Köln%20"));
  const QUrl url(maps.getFullMap(10, 20, 5, QStringLiteral("red"), 3, QStringLiteral("hybrid")));
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_TRUE(url.fragment().isEmpty());
  const QUrlQuery query(url);
  EXPECT_EQ(query.allQueryItemValues(QStringLiteral("zoom")), QStringList{"3"});
  EXPECT_FALSE(query.hasQueryItem(QStringLiteral("key")));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("markers"), QUrl::FullyDecoded),
            "color:blue|label:Label|Weg 1&zoom=1&key=x#frag, Köln%20");
}

TEST_F(GoogleMapsTest, MarkersInTheOrderAddedUntilCleared)
{
  GoogleMaps maps;
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("A"), QStringLiteral("Ort 1"));
  maps.AddMarkerAsLatLong(QStringLiteral("red"), QStringLiteral("B"), QStringLiteral("52.5"), QStringLiteral("13.4"));
  const QUrlQuery two(QUrl(maps.getFullMap(1, 1, 5, QStringLiteral("red"), 1, QStringLiteral("terrain"))));
  EXPECT_EQ(two.allQueryItemValues(QStringLiteral("markers"), QUrl::FullyDecoded),
            (QStringList{"color:blue|label:A|Ort 1", "color:red|label:B|52.5,13.4"}));
  maps.ClearMarkers();
  const QUrlQuery none(QUrl(maps.getFullMap(1, 1, 5, QStringLiteral("red"), 1, QStringLiteral("terrain"))));
  EXPECT_FALSE(none.hasQueryItem(QStringLiteral("markers")));
}

TEST_F(GoogleMapsTest, MapCentredOnAnAddress)
{
  GoogleMaps maps;
  EXPECT_EQ(maps.getMapByAddress(QStringLiteral("Am Markt 2, Köln"), 12, 300, 200, QStringLiteral("satellite"), true),
            "https://karten.example/maps/api/staticmap?center=Am%20Markt%202%2C%20K%C3%B6ln&zoom=12&size=300x200"
            "&maptype=satellite&sensor=true");
  EXPECT_TRUE(maps.getMapByAddress(QString(), 1, 1, 1, QString(), false).endsWith(QLatin1String("&sensor=false")));
}

TEST_F(GoogleMapsTest, ThePlainHttpAddressOfASettingIsSpokenToOverHttps)
{
  InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting),
                                 QStringLiteral("HTTP://karten.example/static"));
  EXPECT_EQ(GoogleMaps::ServiceAddress(), "https://karten.example/static");
  InstallationSettings::reset();
  EXPECT_TRUE(GoogleMaps::ServiceAddress().startsWith(QLatin1String("https://")));
}
