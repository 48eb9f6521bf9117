// The map addresses and the directions request: the services' addresses as set (https only),
// the query's keys in their order, and every value percent-encoded once, so an address cannot add
// to the request; the answer of a local service read back, and the text helpers.
#include "HttpsTestServer.h"
#include "ProcessEventsUntil.h"
#include "foundation/InstallationSettings.h"
#include "foundation/XmlException.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/WebViews.h"
#include "tools/GoogleMaps.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <limits>

#include <gtest/gtest.h>

namespace {

// The tests on this fixture call no service: they build request addresses and text and compare the
// results. Settings are shared by the whole program, so each test sets its own and hands back a
// clean state.
class GoogleMapsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A fixed host makes whole addresses comparable; without this setting the built-in address
    // would stand in front of the query.
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting),
                                   QStringLiteral("https://karten.example/maps/api/staticmap"));
  }
  void TearDown() override { InstallationSettings::reset(); }
};

}  // namespace

// Pins the whole address as one string, so a changed key, order or encoding shows at once.
TEST_F(GoogleMapsTest, FullMapWithTheWindowsMarker)
{
  // No route was asked for, so there is no polyline yet and the path ends in a bare "enc%3A",
  // which is "enc:" encoded.
  GoogleMaps maps;
  // The "+" is plain text here, not an encoded space: it must go out as %2B, while the real space
  // after "Hauptstr." becomes %20.
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("Label"),
                          QStringLiteral("Hauptstr. 1,10115+Berlin,Deutschland"));
  EXPECT_EQ(maps.getFullMap(640, 468, 5, QStringLiteral("red"), 16, QStringLiteral("roadmap")),
            "https://karten.example/maps/api/staticmap?size=640x468&sensor=false&zoom=16&maptype=roadmap"
            "&markers=color%3Ablue%7Clabel%3ALabel%7CHauptstr.%201%2C10115%2BBerlin%2CDeutschland"
            "&path=weight%3A5%7Ccolor%3Ared%7Cenc%3A");
}

// The address carries "&", "=", "#" and "%", the characters with a meaning of their own in a URL.
// Unencoded, "&zoom=1" would be a second zoom and "#frag" would cut the query short.
TEST_F(GoogleMapsTest, AnAddressCannotAddToTheRequest)
{
  GoogleMaps maps;
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("Label"),
                          QStringLiteral("Weg 1&zoom=1&key=x#frag, Köln%20"));
  // The zoom handed over is 3 and the one hidden in the address is 1, so the two can be told apart
  // below.
  const QUrl url(maps.getFullMap(10, 20, 5, QStringLiteral("red"), 3, QStringLiteral("hybrid")));
  ASSERT_TRUE(url.isValid());
  EXPECT_EQ(url.scheme(), "https");
  EXPECT_TRUE(url.fragment().isEmpty());
  const QUrlQuery query(url);
  // All values of the key are fetched, since a single lookup would not show a second zoom.
  EXPECT_EQ(query.allQueryItemValues(QStringLiteral("zoom")), QStringList{"3"});
  EXPECT_FALSE(query.hasQueryItem(QStringLiteral("key")));
  // Decoding once must give back the input exactly. Its "%20" travels as "%2520"; had it been
  // passed through as it stood, a space would be read here.
  EXPECT_EQ(query.queryItemValue(QStringLiteral("markers"), QUrl::FullyDecoded),
            "color:blue|label:Label|Weg 1&zoom=1&key=x#frag, Köln%20");
}

// Each marker is a "markers" item of its own, whether it was given as an address or as a latitude
// and longitude, which are joined by a comma: "52.5" and "13.4" become "52.5,13.4".
TEST_F(GoogleMapsTest, MarkersInTheOrderAddedUntilCleared)
{
  GoogleMaps maps;
  maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("A"), QStringLiteral("Ort 1"));
  maps.AddMarkerAsLatLong(QStringLiteral("red"), QStringLiteral("B"), QStringLiteral("52.5"), QStringLiteral("13.4"));
  const QUrlQuery two(QUrl(maps.getFullMap(1, 1, 5, QStringLiteral("red"), 1, QStringLiteral("terrain"))));
  EXPECT_EQ(two.allQueryItemValues(QStringLiteral("markers"), QUrl::FullyDecoded),
            (QStringList{"color:blue|label:A|Ort 1", "color:red|label:B|52.5,13.4"}));
  // The same object is used again, so this shows that clearing drops markers that were already
  // part of an address.
  maps.ClearMarkers();
  const QUrlQuery none(QUrl(maps.getFullMap(1, 1, 5, QStringLiteral("red"), 1, QStringLiteral("terrain"))));
  // The key itself has to be gone, not just its value.
  EXPECT_FALSE(none.hasQueryItem(QStringLiteral("markers")));
}

// This form of the map starts with the centre and ends with the sensor flag. The "ö" goes out as
// its two UTF-8 bytes, %C3%B6.
TEST_F(GoogleMapsTest, MapCentredOnAnAddress)
{
  GoogleMaps maps;
  EXPECT_EQ(maps.getMapByAddress(QStringLiteral("Am Markt 2, Köln"), 12, 300, 200, QStringLiteral("satellite"), true),
            "https://karten.example/maps/api/staticmap?center=Am%20Markt%202%2C%20K%C3%B6ln&zoom=12&size=300x200"
            "&maptype=satellite&sensor=true");
  // A null address and map type still give a complete query down to its last key.
  EXPECT_TRUE(maps.getMapByAddress(QString(), 1, 1, 1, QString(), false).endsWith(QLatin1String("&sensor=false")));
}

// Both service addresses are put right when they are read, not when they are stored: the setting
// keeps what was typed, and the getters return https.
TEST_F(GoogleMapsTest, ThePlainHttpAddressOfASettingIsSpokenToOverHttps)
{
  // The scheme is in capitals, so the comparison with "http" has to ignore case.
  InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting),
                                 QStringLiteral("HTTP://karten.example/static"));
  EXPECT_EQ(GoogleMaps::ServiceAddress(), "https://karten.example/static");
  // The blanks around the address must be dropped first, or the scheme would not be found at the
  // start of the text.
  InstallationSettings::setValue(QLatin1String(GoogleMaps::kDirectionsSetting),
                                 QStringLiteral(" http://wege.example/xml "));
  EXPECT_TRUE(GoogleMaps().DirectionsRequest().startsWith(QLatin1String("https://wege.example/xml?origin=&")));
  // With the settings gone the built-in addresses apply, and those have to be https as well.
  InstallationSettings::reset();
  EXPECT_TRUE(GoogleMaps::ServiceAddress().startsWith(QLatin1String("https://")));
  EXPECT_EQ(GoogleMaps::DirectionsAddress(), "https://maps.googleapis.com/maps/api/directions/xml");
}

namespace {

// Used both for the address in the setting and for the route on the local server; the two must
// agree or the request finds no answer.
const QString kDirectionsPath = QStringLiteral("/maps/api/directions/xml");

// An answer of the directions service: one leg of two steps, then the leg's own values.
const char kTwoSteps[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<DirectionsResponse>
 <status>OK</status>
 <route>
  <leg>
   <step>
    <travel_mode>DRIVING</travel_mode>
    <start_location><lat>52.5170365</lat><lng>13.3888599</lng></start_location>
    <end_location><lat>52.5162746</lat><lng>13.3777041</lng></end_location>
    <polyline><points>ofw_IyrppA`@|A</points></polyline>
    <duration><value>95</value><text>2 Minuten</text></duration>
    <html_instructions>Auf &lt;b&gt;Unter den Linden&lt;/b&gt; nach &lt;b&gt;Westen&lt;/b&gt; starten</html_instructions>
    <distance><value>760</value><text>0,8 km</text></distance>
   </step>
   <step>
    <travel_mode>WALKING</travel_mode>
    <start_location><lat>52.5162746</lat><lng>13.3777041</lng></start_location>
    <end_location><lat>52.5125322</lat><lng>13.3269750</lng></end_location>
    <polyline><points>}aw_I}lnpA\~@</points></polyline>
    <duration><value>600</value><text>10 Minuten</text></duration>
    <html_instructions>Weiter auf &lt;b&gt;Straße des 17. Juni&lt;/b&gt;&lt;div style="font-size:0.9em"&gt;Ziel &amp;amp; Ende&lt;/div&gt;</html_instructions>
    <distance><value>3500</value><text>3,5 km</text></distance>
   </step>
   <duration><value>695</value><text>12 Minuten</text></duration>
   <distance><value>4260</value><text>4,3 km</text></distance>
   <start_location><lat>52.5170365</lat><lng>13.3888599</lng></start_location>
   <end_location><lat>52.5125322</lat><lng>13.3269750</lng></end_location>
   <start_address>Unter den Linden 1, 10117 Berlin, Deutschland</start_address>
   <end_address>Straße des 17. Juni 135, 10623 Berlin, Deutschland</end_address>
  </leg>
  <overview_polyline><points>ofw_IyrppA~kB|yH</points></overview_polyline>
 </route>
</DirectionsResponse>
)";

// Points the directions service at the local HTTPS server, so RouteDirections makes a real request
// that can be inspected afterwards. The map address stays a made-up host, because maps are only
// built as addresses here.
class GoogleMapsDirections : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The server is one instance shared by the tests. Those that count requests rely on a list
    // holding just their own, so the start comes before anything else.
    server.startTest();
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kDirectionsSetting), server.httpsUrl(kDirectionsPath));
    InstallationSettings::setValue(QLatin1String(GoogleMaps::kAddressSetting),
                                   QStringLiteral("https://karten.example/maps/api/staticmap"));
  }
  void TearDown() override { InstallationSettings::reset(); }

  // The queries of the requests that reached the service, each item decoded.
  QList<QList<QPair<QString, QString>>> sentQueries() const
  {
    // Lists of pairs, not maps: the order of the keys and repeated keys are part of what is
    // checked.
    QList<QList<QPair<QString, QString>>> queries;
    for (const QJsonValue& entry : server.requests())
      queries << QUrlQuery(QUrl(QStringLiteral("https://x") + entry.toObject().value("path").toString()))
                   .queryItems(QUrl::FullyDecoded);
    return queries;
  }

  // A reference to the shared server; the fixture does not own it.
  HttpsTestServer& server = HttpsTestServer::instance();
};

// Records what a page is loaded with, as an HTML viewer would be told.
struct RecordingViewer
{
  // The struct has no base class, so these two are the only methods a caller can use on it. Each
  // keeps its last value, and the order of the two calls is not recorded.
  void setAllowedOrigin(const QUrl& origin) { allowed = origin; }
  void load(const QUrl& url) { loaded = url; }
  QUrl allowed;
  QUrl loaded;
};

}  // namespace

// The route's values go once each, encoded, in their order (every key also when empty), the
// markers last; the two steps of the answer and the route's own values are read back.
TEST_F(GoogleMapsDirections, ARouteOfTwoStepsIsAskedForAndReadBack)
{
  // The answer has to be in place before RouteDirections, which returns only when the request is
  // over.
  server.route(kDirectionsPath, {{"body", QString::fromUtf8(kTwoSteps)}});
  GoogleMaps maps;
  maps.SetLocation(QStringLiteral("Unter den Linden 1, Berlin"), QStringLiteral("Straße des 17. Juni & Ecke #2"));
  maps.AddWayPoint(QStringLiteral("Pariser Platz"));
  maps.AddWayPoint(QStringLiteral("Tiergarten|Süd"));
  maps.AvoidTolls();
  maps.SetUnitsToMetric();
  maps.gMode = QStringLiteral("walking");
  maps.UseSensor = true;
  maps.OptimizeWaypoints = true;
  maps.AddMarkerAsLatLong(QStringLiteral("red"), QStringLiteral("S"), QStringLiteral("52.5"), QStringLiteral("13.4"));
  maps.RouteDirections();

  const QJsonArray requests = server.requests();
  // Stops the test here if nothing arrived, since the lines below read the first entry.
  ASSERT_EQ(requests.size(), 1);
  const QJsonObject sent = requests.first().toObject();
  // It is a POST, yet the values travel in the address and the body stays empty.
  EXPECT_EQ(sent.value("method").toString(), "POST");
  EXPECT_TRUE(sent.value("secure").toBool());
  EXPECT_EQ(sent.value("body").toString(), "");
  // The "&" and "#" of the destination arrive as text within one value. The waypoints are one item
  // joined by "|", led by "optimize:true" because OptimizeWaypoints is set.
  const QList<QPair<QString, QString>> expected{{"origin", "Unter den Linden 1, Berlin"},
                                                {"destination", "Straße des 17. Juni & Ecke #2"},
                                                {"mode", "walking"},
                                                {"waypoints", "optimize:true|Pariser Platz|Tiergarten|Süd"},
                                                {"avoid", "tolls"},
                                                {"units", "metric"},
                                                {"sensor", "true"},
                                                {"markers", "color:red|label:S|52.5,13.4"}};
  EXPECT_EQ(sentQueries().first(), expected);

  // The answer is kept word for word; the getters below read from it, with steps counted from 1.
  EXPECT_EQ(maps.Answer(), QString::fromUtf8(kTwoSteps));
  EXPECT_EQ(maps.CountSteps(), 2);
  EXPECT_EQ(maps.getTravelMode(1), "DRIVING");
  EXPECT_EQ(maps.getTravelMode(2), "WALKING");
  // Locations come back as the markup inside the element, not as bare numbers.
  EXPECT_EQ(maps.getStartLocation(1), "<lat>52.5170365</lat><lng>13.3888599</lng>");
  EXPECT_EQ(maps.getEndLocation(2), "<lat>52.5125322</lat><lng>13.3269750</lng>");
  // Polylines use characters such as the backtick, the backslash and "|" as data, so they must
  // come through unchanged.
  EXPECT_EQ(maps.getPolyline(1), "ofw_IyrppA`@|A");
  EXPECT_EQ(maps.getPolyline(2), R"(}aw_I}lnpA\~@)");
  EXPECT_EQ(maps.getOverviewPolyline(), "ofw_IyrppA~kB|yH");
  EXPECT_EQ(maps.getDuration(1), "2 Minuten");
  EXPECT_EQ(maps.getDistance(2), "3,5 km");
  // "&lt;b&gt;" in the answer is returned as the tag "<b>".
  EXPECT_EQ(maps.getHTMLInstruction(1, false), "Auf <b>Unter den Linden</b> nach <b>Westen</b> starten");
  // Angle brackets are restored but "&amp;amp;" is left as it stands in the answer.
  EXPECT_EQ(maps.getHTMLInstruction(2, false),
            R"(Weiter auf <b>Straße des 17. Juni</b><div style="font-size:0.9em">Ziel &amp;amp; Ende</div>)");
  // Stripping puts nothing in a tag's place, so "Juni" and "Ziel", parted by tags alone, run
  // together as "JuniZiel".
  EXPECT_EQ(maps.getHTMLInstruction(2, true), "Weiter auf Straße des 17. JuniZiel &amp;amp; Ende");
  // One past the last step, a negative step and the largest number, where adding one would
  // overflow. The elements asked for occur in steps only; duration and distance would not do here,
  // as the leg has its own after the two steps.
  for (const qint64 beyond : {qint64(3), qint64(0) - 1, std::numeric_limits<qint64>::max()}) {
    SCOPED_TRACE(beyond);
    EXPECT_EQ(maps.getTravelMode(beyond), "");
    EXPECT_EQ(maps.getPolyline(beyond), "");
    EXPECT_EQ(maps.getHTMLInstruction(beyond, true), "");
  }

  // Step k + 1 is the route's own; the coordinates come from the last step's elements.
  EXPECT_EQ(maps.TotalDistance, "4,3 km");
  // The third duration in the answer: after "2 Minuten" and "10 Minuten" comes the leg's "12
  // Minuten".
  EXPECT_EQ(maps.TotalTime, "12 Minuten");
  // Step 2 starts at 52.5162746, which is the value kept, while the leg's own start_location says
  // 52.5170365.
  EXPECT_EQ(maps.StartLatitude, "52.5162746");
  EXPECT_EQ(maps.StartLongitude, "13.3777041");
  EXPECT_EQ(maps.EndLatitude, "52.5125322");
  EXPECT_EQ(maps.EndLongitude, "13.3269750");
  EXPECT_EQ(maps.StartAddress, "Unter den Linden 1, 10117 Berlin, Deutschland");
  EXPECT_EQ(maps.EndAddress, "Straße des 17. Juni 135, 10623 Berlin, Deutschland");
  EXPECT_TRUE(maps.StartLocation.isEmpty());
  EXPECT_TRUE(maps.EndLocation.isEmpty());

  // The maps draw the whole route or one step.
  const auto path = [](const QString& address) {
    // The decoded path item shows which polyline was used without the rest of the address.
    return QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded);
  };
  EXPECT_EQ(path(maps.getFullMap(640, 468, 5, QStringLiteral("red"), 12, QStringLiteral("roadmap"))),
            "weight:5|color:red|enc:ofw_IyrppA~kB|yH");
  // The last argument picks the step: 2 takes that step's polyline in place of the overview one.
  EXPECT_EQ(path(maps.MapPoint(640, 468, 3, QStringLiteral("blue"), 12, QStringLiteral("roadmap"), 2)),
            R"(weight:3|color:blue|enc:}aw_I}lnpA\~@)");

  // A second request sends the optimize prefix once and replaces the answer and its values.
  server.route(kDirectionsPath, {{"status", 500}, {"body", "Fehler"}});
  // Origin, waypoints and options are still set on the object. The body of a failed request is
  // kept as the answer too, but no steps are found in it.
  maps.RouteDirections();
  ASSERT_EQ(sentQueries().size(), 2);
  // Second request, fourth item, the waypoints. Had the first call stored the prefix in the list,
  // "optimize:true|" would appear twice.
  EXPECT_EQ(sentQueries()[1][3].second, "optimize:true|Pariser Platz|Tiergarten|Süd");
  EXPECT_EQ(maps.Answer(), "Fehler");
  EXPECT_EQ(maps.CountSteps(), 0);
  // Values of the earlier route must not survive beside the new answer.
  for (const QString* value : {&maps.TotalDistance, &maps.TotalTime, &maps.StartLatitude, &maps.StartLongitude,
                               &maps.EndLatitude, &maps.EndLongitude, &maps.StartAddress, &maps.EndAddress})
    EXPECT_EQ(*value, "");
}

// An answer of the bound's length is read; one byte more is no answer of the service, and none
// of its values is kept.
TEST_F(GoogleMapsDirections, AnAnswerBeyondItsBoundIsNone)
{
  QByteArray answer(kTwoSteps);
  // Blanks after the closing root element change the length but not the content. The bound counts
  // bytes, so the filling is worked out on the UTF-8 form, where "ß" takes two.
  answer.append(QByteArray(GoogleMaps::kMaxDirectionsAnswerBytes - answer.size(), ' '));
  // With 0 the answer is exactly as long as the bound allows, with 1 it is one byte over.
  for (const qint64 extra : {qint64(0), qint64(1)}) {
    SCOPED_TRACE(extra);
    QFile file(QDir(server.folder()).filePath(QStringLiteral("route.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(answer + QByteArray(extra, ' '));
    // Closing writes out what is still buffered; otherwise the server could send a shorter file.
    file.close();
    server.routeFile(kDirectionsPath, QStringLiteral("route.xml"));
    // A new object for each pass, so values read in the first cannot show up in the second.
    GoogleMaps maps;
    maps.SetLocation(QStringLiteral("Berlin"), QStringLiteral("Potsdam"));
    maps.RouteDirections();
    // Turned back into UTF-8, because a count of QString characters would fall short of the byte
    // bound.
    EXPECT_EQ(maps.Answer().toUtf8().size(), extra ? 0 : GoogleMaps::kMaxDirectionsAnswerBytes);
    EXPECT_EQ(maps.CountSteps(), extra ? 0 : 2);
    EXPECT_EQ(maps.TotalDistance, extra ? "" : "4,3 km");
  }
}

// The request waits in an event loop, the windows painting; once the wait shows, "Abbrechen"
// ends it and nothing is kept.
TEST_F(GoogleMapsDirections, ASlowServiceKeepsTheProgramAnsweringAndCanBeCancelled)
{
  // The stalled answer keeps the request open long enough for the wait to be shown and cancelled.
  server.route(kDirectionsPath, {{"body", QString::fromUtf8(kTwoSteps)}, {"stall", 30}, {"stall_after", 10}});
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService installed{ui};
  // Has to be arranged beforehand: once RouteDirections is waiting, the test gets no control until
  // it ends.
  ui->cancelProgressAt(0);
  int ticks = 0;
  // The timer stands for the painting of windows. It fires only while an event loop runs on this
  // thread, so a blocking wait would leave the count at 0.
  QTimer painting;
  QObject::connect(&painting, &QTimer::timeout, [&] { ++ticks; });
  painting.start(10);
  GoogleMaps maps;
  maps.SetLocation(QStringLiteral("Köln"), QStringLiteral("Bonn"));
  maps.RouteDirections();
  EXPECT_GT(ticks, 0);
  // The record is read by index next, so the test must stop if there is none.
  ASSERT_EQ(ui->progressRecords().size(), 1u);
  const ScriptedUserInterfaceService::ProgressRecord shown = ui->progressRecords()[0];
  EXPECT_EQ(shown.request.title, "Kartendienst");
  // Compared only up to the colon, as the port belongs to the local server.
  EXPECT_TRUE(shown.request.text.startsWith("Warte auf die Antwort von 127.0.0.1:"))
    << shown.request.text.toStdString();
  EXPECT_TRUE(shown.request.cancellable);
  // Cancelling must also take the progress display down.
  EXPECT_TRUE(shown.closed);
  EXPECT_EQ(maps.Answer(), "");
  EXPECT_EQ(maps.CountSteps(), 0);
}

// The page's address is a setting, over https, and the viewer may show that site alone.
TEST_F(GoogleMapsDirections, TheGeolocationPageGoesToTheViewer)
{
  GoogleMaps maps;
  RecordingViewer untouched;
  // With no page set, the viewer is left alone and its address stays empty.
  maps.getCurrentLocation(untouched);
  EXPECT_TRUE(untouched.loaded.isEmpty()) << "no page is built in";

  InstallationSettings::setValue(QLatin1String(GoogleMaps::kLocationPageSetting),
                                 QStringLiteral("http://user:pw@ort.example:8443/geo.html?x=1"));
  RecordingViewer viewer;
  maps.getCurrentLocation(viewer);
  // Only the scheme changes; user details, port, path and query are kept.
  EXPECT_EQ(viewer.loaded, QUrl("https://user:pw@ort.example:8443/geo.html?x=1"));
  // The allowed origin is scheme, host and port; the user details, the path and the query are left
  // out.
  EXPECT_EQ(viewer.allowed, QUrl("https://ort.example:8443"));

  QWidget window;
  IF_WebView* view = WebViews::Create(&window);
  const QString page = server.httpsUrl(QStringLiteral("/geo.html"));
  InstallationSettings::setValue(QLatin1String(GoogleMaps::kLocationPageSetting), page);
  maps.getCurrentLocation(*view);
  // Loading runs through events, so the view's address is polled while they are processed instead
  // of being read right after the call.
  EXPECT_TRUE(ProcessEventsUntil([&] { return view->url() == QUrl(page); }));
  EXPECT_TRUE(maps.getMapFromHTMLViewer(640, 468, *view).isNull());
}

// SimEncrypt hides nothing (README): every key of one length gives the same text, and trying the
// few shifts a key can give reads it back without any.
TEST_F(GoogleMapsTest, SimEncryptKeepsNothingSecret)
{
  const QString secret = QStringLiteral("Kennwort: Sommer 2027");
  // Both keys have nine characters, one of them outside ASCII, and give the same text: their
  // length counts, not their content.
  const QString hidden = GoogleMaps::SimEncrypt(QStringLiteral("Schlüssel"), secret);
  EXPECT_EQ(hidden, GoogleMaps::SimEncrypt(QStringLiteral("123456789"), secret));
  QStringList readings;
  // Each of the 65 shifts is undone in turn, with no use made of the key.
  for (int shift = 0; shift <= 64; ++shift) {
    QString reading;
    // Every character was written as two hex digits, so the text is read in pairs; the condition
    // keeps the last read within the text.
    for (qsizetype i = 0; i + 1 < hidden.size(); i += 2)
      reading += QChar(hidden.mid(i, 2).toInt(nullptr, 16) - shift);
    readings << reading;
  }
  EXPECT_TRUE(readings.contains(secret));
}

// The reading rules where the answer says little, and the text helpers.
TEST_F(GoogleMapsTest, EdgeCases)
{
  const auto fresh = [] { return GoogleMaps(); };
  // Markers are numbered from 1, "L1" with "Ort 1", so their order can be read from the result.
  const auto withMarkers = [](int count) {
    GoogleMaps maps;
    for (int i = 1; i <= count; ++i)
      maps.AddMarkerAsAddress(QStringLiteral("blue"), QStringLiteral("L%1").arg(i), QStringLiteral("Ort %1").arg(i));
    return maps;
  };
  // The arguments are fixed, so two results differ only through the object.
  const auto fullMap = [](const GoogleMaps& maps) {
    return maps.getFullMap(640, 468, 5, QStringLiteral("red"), 16, QStringLiteral("roadmap"));
  };
  // Cuts at the first "?", so the cases do not depend on the service address in front.
  const auto query = [](const QString& address) { return address.section(u'?', 1); };
  const auto request = [query](const GoogleMaps& maps) { return query(maps.DirectionsRequest()); };
  RecordingViewer viewer;
  // Both sides are text, so that one loop can check numbers, flags and lists. The results are
  // worked out while the table is built, before the first comparison.
  struct Case
  {
    const char* name;
    QString actual;
    QString expected;
  };
  const GoogleMaps none = fresh();
  // Has to give the same query as an object that never had a marker.
  GoogleMaps cleared = withMarkers(2);
  cleared.ClearMarkers();
  GoogleMaps waypoints;
  waypoints.AddWayPoint(QStringLiteral("A"));
  waypoints.AddWayPoint(QStringLiteral("B"));
  // A copy: clearing it must leave the original's two waypoints alone, which another case still
  // expects.
  GoogleMaps emptied = waypoints;
  emptied.ClearWaypoints();
  GoogleMaps imperial;
  // Metric first and then imperial: the later call has to win.
  imperial.SetUnitsToMetric();
  imperial.SetUnitsToImperial();
  imperial.AvoidHighways();
  GoogleMaps nothing = imperial;
  nothing.AvoidNothing();
  // With no marker the separator still stands, hence "&&" in the map query and a closing "&" in
  // the directions request. Tags are stripped until none is left: "<<b>b>fett" loses its inner
  // "<b>", the rest closes up to "<b>fett" and that tag goes too, while "<>" and an unclosed "<x"
  // stay. In RidFormatting an escape needs two hex digits, so "%zz" and "100%4" are kept, and the
  // byte FC, which is not UTF-8, is read as "ü". A key of two characters shifts by 4: "A", 41 in
  // hex, becomes 45.
  const Case cases[] = {
    {"a new instance",
     QStringList{none.gMode, none.Units(), QString::number(none.UseSensor), QString::number(none.OptimizeWaypoints)}
       .join(u' '),
     "driving Imperial 0 0"},
    {"a new instance: everything else empty",
     QStringList{none.Origin(), none.Destination(), none.Waypoints().join(u'|'), none.Avoid(), none.Answer(),
                 none.Markers().join(u'&'), none.TotalDistance, none.TotalTime, none.StartAddress, none.EndAddress,
                 none.StartLatitude, none.StartLongitude, none.EndLatitude, none.EndLongitude}
       .join(QString()),
     ""},
    {"no marker, no answer", query(fullMap(none)),
     "size=640x468&sensor=false&zoom=16&maptype=roadmap&&path=weight%3A5%7Ccolor%3Ared%7Cenc%3A"},
    {"two markers joined by one &", query(fullMap(withMarkers(2))).section(u'&', 4, 5),
     "markers=color%3Ablue%7Clabel%3AL1%7COrt%201&markers=color%3Ablue%7Clabel%3AL2%7COrt%202"},
    {"cleared markers", query(fullMap(cleared)), query(fullMap(none))},
    {"the directions request with no marker", request(none),
     "origin=&destination=&mode=driving&waypoints=&avoid=&units=Imperial&sensor=false&"},
    {"the directions request ends with the markers", request(withMarkers(1)).section(u'&', 7),
     "markers=color%3Ablue%7Clabel%3AL1%7COrt%201"},
    {"two waypoints", waypoints.Waypoints().join(u'|') + u' ' + request(waypoints).section(u'&', 3, 3),
     "A|B waypoints=A%7CB"},
    {"waypoints cleared", QString::number(emptied.Waypoints().size()), "0"},
    {"units and avoid", imperial.Units() + u' ' + imperial.Avoid() + u'/' + nothing.Avoid(), "imperial highways/"},
    {"no step in no answer", QString::number(none.CountSteps()) + none.getDistance(1) + none.getOverviewPolyline(),
     "0"},
    {"no picture from a viewer", QString::number(none.getMapFromHTMLViewer(640, 468, viewer).isNull()), "1"},
    {"tags stripped, also those that inner ones hide", GoogleMaps::StripHTMLTags("<<b>b>fett</b> a<>b <x"),
     "fett a<>b <x"},
    {"a deep nest of tags",
     GoogleMaps::StripHTMLTags(QStringLiteral("<a").repeated(100000) + QString(100000, u'>') + u'!'), "!"},
    {"an empty tag stays", GoogleMaps::StripHTMLTags("<<x>>"), "<>"},
    {"form encoding undone", GoogleMaps::RidFormatting("Unter+den+Linden%2C%20K%C3%B6ln%zz+%"),
     "Unter den Linden, Köln%zz %"},
    {"a % among the last two", GoogleMaps::RidFormatting("100%4"), "100%4"},
    {"an escape that ends the text", GoogleMaps::RidFormatting("Ort%41"), "OrtA"},
    {"escapes that are no UTF-8", GoogleMaps::RidFormatting("M%FCnchen"), "München"},
    {"shifted by the key form's length", GoogleMaps::SimEncrypt("ab", "AZ\n"), "455e0e"},
    {"no key", GoogleMaps::SimEncrypt(QString(), "A"), "41"},
    {"a listing of two levels",
     GoogleMaps::getXMLNode("<people>\n <p><n>Anna</n><a>31</a></p>\n <p><n>Ben</n><x/><a>4</a></p>\n <p/>\n</people>"),
     "People: 3\nAnna 31\nBen 4\n \n"},
  };
  // The trace names the case, since the failing line is the same for the whole table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  // Elements left open raise an exception; no partial listing is returned.
  EXPECT_THROW(GoogleMaps::getXMLNode("<people><p>"), XmlException);
  // A document that declares an entity of its own is refused, not expanded.
  EXPECT_THROW(GoogleMaps::getXMLNode(R"(<!DOCTYPE p [<!ENTITY a "aaaa">]><p><q>&a;</q></p>)"), XmlException);
}
