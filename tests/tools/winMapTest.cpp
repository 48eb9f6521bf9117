// The map window against the local HTTPS server standing in for the map image service: the
// marker's address and the title per country form, one load after quick repeats, zoom and map
// type from the slider and the radio buttons, exactly one marker per request, and a failure
// told in the picture's place.
#include "HttpsTestServer.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"
#include "foundation/InstallationSettings.h"
#include "foundation/TransferFailure.h"
#include "tools/GoogleMaps.h"
#include "tools/gui/winMap.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The route, the configured address and the expected failure sentence are all built from this one
// path, so the window asks for exactly what the server has been told to answer.
const QString kPath = QStringLiteral("/maps/api/staticmap");

class winMapTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    HttpsTestServer& server = HttpsTestServer::instance();
    server.startTest();
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting), server.httpsUrl(kPath));
    // One flat colour lets a test compare a single pixel. PNG is lossless, so the colour comes
    // back exactly. The 640 by 468 pixels match the "size" value that the request is expected to
    // carry.
    QImage picture(640, 468, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // The picture travels as Base64 because a JSON string holds text and could not carry the raw
    // PNG bytes.
    server.route(kPath, {{"status", 200},
                         {"headers", QJsonObject{{"Content-Type", "image/png"}}},
                         {"body_b64", QString::fromLatin1(png.toBase64())}});
  }
  void TearDown() override
  {
    // The pointer turns null by itself once the window is destroyed, so a test may have closed its
    // window before this runs.
    if (mWindow)
      mWindow->close();
    InstallationSettings::reset();
  }

  // Only the latest window is remembered for TearDown. A test that opens several in a loop
  // therefore closes each one before it opens the next.
  winMap* open()
  {
    mWindow = new winMap;
    mWindow->show();
    return mWindow;
  }
  // The query of each request that reached the service.
  static QList<QUrlQuery> requests()
  {
    QList<QUrlQuery> queries;
    for (const QJsonValue& entry : HttpsTestServer::instance().requests())
      queries << QUrlQuery(QUrl(QStringLiteral("https://x") + entry.toObject().value("path").toString()));
    return queries;
  }
  // The count is the total since the spy was made, not the number of new signals: after a first
  // load the next wait asks for 2. It returns false when the signals do not come within the limit,
  // hence the ASSERT around each call.
  static bool shown(QSignalSpy& spy, int count)
  {
    return ProcessEventsUntil([&] { return spy.size() >= count; }, 10000);
  }

  QPointer<winMap> mWindow;
};

}  // namespace

TEST_F(winMapTest, OneLoadOfTheAddressAfterQuickRepeats)
{
  winMap* window = open();
  EXPECT_EQ(window->windowTitle(), "Karte");
  // The spy has to exist before Init, or a signal could pass unseen.
  QSignalSpy spy(window, &winMap::mapShown);
  window->Init("Hauptstr. 1", "10115", "Berlin", "dl");
  // With Init, two slider moves and the direct call, four triggers come in a row without the event
  // loop running. They must end in a single load that uses the last zoom, 16.
  window->sl_zoom->setValue(15);
  window->sl_zoom->setValue(16);
  window->LoadMapWithTimer();
  EXPECT_EQ(window->LoadCount(), 0) << "nothing before the event loop runs";
  ASSERT_TRUE(shown(spy, 1));
  EXPECT_EQ(spy.front().front().toBool(), true);
  EXPECT_EQ(window->LoadCount(), 1);
  // The marker turns "dl" into "Deutschland", while the title below keeps the country as it was
  // typed.
  EXPECT_EQ(window->MapString(), "Hauptstr. 1,10115+Berlin,Deutschland");
  EXPECT_EQ(window->windowTitle(), "Hauptstr. 1, 10115 Berlin dl");
  ASSERT_EQ(requests().size(), 1);
  const QUrlQuery query = requests().front();
  EXPECT_EQ(query.queryItemValue("size"), "640x468");
  EXPECT_EQ(query.queryItemValue("zoom"), "16");
  EXPECT_EQ(query.queryItemValue("maptype"), "roadmap");
  // Fully decoded, the value can be compared in plain text whatever the request escaped. Comparing
  // the whole list also proves that no second "markers" item was sent.
  EXPECT_EQ(query.allQueryItemValues("markers", QUrl::FullyDecoded),
            QStringList{"color:blue|label:Label|Hauptstr. 1,10115+Berlin,Deutschland"});
  EXPECT_TRUE(HttpsTestServer::instance().requests().first().toObject().value("secure").toBool());
  EXPECT_FALSE(window->HV_GoogleMaps->pixmap().isNull());
  EXPECT_EQ(window->HV_GoogleMaps->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkGreen));
}

TEST_F(winMapTest, SliderAndRadioButtonsChangeZoomAndType)
{
  winMap* window = open();
  QSignalSpy spy(window, &winMap::mapShown);
  window->Init("Domplatz 2", "50667", "Köln", "Deutschland");
  ASSERT_TRUE(shown(spy, 1));
  // Each change is awaited before the next one. Made back to back they would merge into one load,
  // and the five requests compared below would not come about.
  window->sl_zoom->setValue(window->sl_zoom->maximum());
  ASSERT_TRUE(shown(spy, 2));
  window->RB_satellite->click();
  ASSERT_TRUE(shown(spy, 3));
  window->RB_Terrain->click();
  ASSERT_TRUE(shown(spy, 4));
  window->sl_zoom->setValue(window->sl_zoom->minimum());
  ASSERT_TRUE(shown(spy, 5));
  const QList<QUrlQuery> sent = requests();
  ASSERT_EQ(sent.size(), 5);
  QStringList zoomAndType;
  for (const QUrlQuery& query : sent) {
    zoomAndType << query.queryItemValue("zoom") + u'/' + query.queryItemValue("maptype");
    EXPECT_EQ(query.allQueryItemValues("markers", QUrl::FullyDecoded),
              QStringList{QString::fromUtf8("color:blue|label:Label|Domplatz 2,50667+Köln,Deutschland")});
  }
  // The first entry shows the starting state, zoom 16 as a road map. After that each step changes
  // one half and keeps the other: the slider's ends give 20 and 0, and the type stays "terrain"
  // when the zoom drops.
  EXPECT_EQ(zoomAndType, (QStringList{"16/roadmap", "20/roadmap", "20/satellite", "20/terrain", "0/terrain"}));
  // The slider runs from 0 to 20, so one page step crosses its whole range.
  EXPECT_EQ(window->sl_zoom->pageStep(), 20);
}

TEST_F(winMapTest, CountryFormsOfTheMarkerAndTitle)
{
  struct Case
  {
    const char* country;
    const char* marker;
    const char* title;
  } cases[] = {
    {"D", "Weg 1,1+Ort,Deutschland", "Weg 1, 1 Ort D"},
    {"dg", "Weg 1,1+Ort,Deutschland", "Weg 1, 1 Ort dg"},
    {"BRD", "Weg 1,1+Ort,Deutschland", "Weg 1, 1 Ort BRD"},
    {"DE", "Weg 1,1+Ort,DE", "Weg 1, 1 Ort DE"},
    {"", "Weg 1,1+Ort", "Weg 1, 1 Ort "},
  };
  // One window serves all cases, and no event loop runs between them: marker and title must be
  // ready as soon as Init returns, and nothing of the previous address may remain.
  winMap* window = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    window->Init("Weg 1", "1", "Ort", QString::fromLatin1(c.country));
    EXPECT_EQ(window->MapString(), QLatin1String(c.marker));
    EXPECT_EQ(window->windowTitle(), QLatin1String(c.title));
  }
  // With every part empty only the separators are left: comma and plus in the marker, where an
  // empty country adds no comma of its own, and a comma with three blanks in the title, which
  // keeps the blank before the country.
  window->Init("", "", "", "");
  EXPECT_EQ(window->MapString(), ",+");
  EXPECT_EQ(window->windowTitle(), ",   ");
}

// A refusal names its status; a success that brings no picture says that no map came, never a
// sentence without its reason.
TEST_F(winMapTest, AServiceWithoutAPictureIsToldInItsPlace)
{
  const QString service = "Die Karte konnte nicht geladen werden. Der Kartendienst " +
                          TransferFailure::PlaceOf(HttpsTestServer::instance().httpsUrl(kPath));
  const struct
  {
    int status;
    const char* body;
    QString says;
  } cases[] = {
    {403, "no key", service + " verweigert den Zugriff (Status 403)."},
    {200, "<html>kein Bild</html>", "Der Kartendienst hat keine Karte geliefert."},
    {204, "", "Der Kartendienst hat keine Karte geliefert."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // This takes the place of the picture that SetUp routed to the same path.
    HttpsTestServer::instance().route(kPath, {{"status", c.status}, {"body", c.body}});
    winMap* window = open();
    QSignalSpy spy(window, &winMap::mapShown);
    window->Init("Weg 1", "1", "Ort", "D");
    ASSERT_TRUE(shown(spy, 1));
    // The signal comes after a failure too, with false as its argument, so waiting for it works
    // for both outcomes.
    EXPECT_FALSE(spy.front().front().toBool());
    EXPECT_TRUE(window->HV_GoogleMaps->pixmap().isNull());
    EXPECT_EQ(window->HV_GoogleMaps->text(), c.says);
    window->close();
  }
}

// A service that cannot be reached is told in German, as the transfer's code says it, and never in
// the transfer library's own English ("Could not resolve host: …").
TEST_F(winMapTest, AServiceOutOfReachIsToldInGerman)
{
  // Names under ".invalid" are reserved and never resolve, which gives the unknown name. Port 1 on
  // the own machine normally has no listener, which gives the refused connection.
  const struct
  {
    const char* address;
    const char* says;
  } cases[] = {
    {"https://nothing.invalid/maps/api/staticmap",
     "Die Karte konnte nicht geladen werden. Der Kartendienst nothing.invalid ist nicht erreichbar: sein Name ist "
     "unbekannt."},
    {"https://127.0.0.1:1/maps/api/staticmap",
     "Die Karte konnte nicht geladen werden. Der Kartendienst 127.0.0.1:1 ist nicht erreichbar: er nimmt keine "
     "Verbindung an."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting), QString::fromLatin1(c.address));
    winMap* window = open();
    QSignalSpy spy(window, &winMap::mapShown);
    window->Init("Weg 1", "1", "Ort", "D");
    ASSERT_TRUE(shown(spy, 1));
    EXPECT_FALSE(spy.front().front().toBool());
    EXPECT_EQ(window->HV_GoogleMaps->text(), QString::fromUtf8(c.says));
    window->close();
  }
}

// Its slider's label, the map types and a failure told in the picture's place are whole at both
// font sizes.
TEST_F(winMapTest, ItsTextsAreWholeWithAMapAndWithAFailure)
{
  for (const int percent : UncutText::kFontPercents) {
    // The size is set before the window is built, and it lasts for both passes of the inner loop.
    const UncutText::ScopedFontSize size(percent);
    for (const bool failing : {false, true}) {
      if (failing)
        HttpsTestServer::instance().route(kPath, {{"status", 403}, {"body", "no key"}});
      winMap* window = open();
      QSignalSpy spy(window, &winMap::mapShown);
      window->Init(QString::fromUtf8("Müller-Lüdenscheidt-Straße 12"), "50667", QString::fromUtf8("Köln"),
                   "Deutschland");
      ASSERT_TRUE(shown(spy, 1));
      UncutText::expectUncut(window, failing ? QStringLiteral("winMap-failure") : QStringLiteral("winMap"));
      window->close();
    }
    // The failing pass leaves the 403 on the route. Without a new SetUp the next font size would
    // start its picture pass with a refusal.
    SetUp();
  }
}
