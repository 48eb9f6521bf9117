#pragma once

#include "foundation/InstallationSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

// The program's side of an outside web map service: the addresses of static map pictures (a map
// of given size, zoom and type with markers and a route line, a map centred on an address), a
// directions request whose XML answer is kept and read by plain text search, and the address of
// a geolocation page for an HTML viewer.
//
// Each value is percent-encoded here, once, so that no address text (an "&", a "#", a comma) can
// add to or change a request; callers hand in plain text. The services' addresses are settings
// of the installation and are always spoken to over https.
class GoogleMaps
{
public:
  // The settings: the static map pictures, the directions service (each with a default) and the
  // geolocation page (none built in).
  static constexpr const char* kAddressSetting = InstallationSettings::Key::MapImageAddress;
  static constexpr const char* kDirectionsSetting = InstallationSettings::Key::MapDirectionsAddress;
  static constexpr const char* kLocationPageSetting = InstallationSettings::Key::MapLocationPageAddress;
  static QString ServiceAddress();
  static QString DirectionsAddress();
  // Empty when the installation names no page.
  static QString LocationPageAddress();

  // The route: its ends, the places it passes, what it avoids and the units of its texts.
  void SetLocation(const QString& origin, const QString& destination);
  void ClearWaypoints() { mWaypoints.clear(); }
  void AddWayPoint(const QString& place) { mWaypoints << place; }
  void AvoidTolls() { mAvoid = QStringLiteral("tolls"); }
  void AvoidHighways() { mAvoid = QStringLiteral("highways"); }
  void AvoidNothing() { mAvoid.clear(); }
  void SetUnitsToImperial() { mUnits = QStringLiteral("imperial"); }
  void SetUnitsToMetric() { mUnits = QStringLiteral("metric"); }
  const QString& Origin() const { return mOrigin; }
  const QString& Destination() const { return mDestination; }
  const QStringList& Waypoints() const { return mWaypoints; }
  const QString& Avoid() const { return mAvoid; }
  const QString& Units() const { return mUnits; }

  // What RouteDirections sends: the route's values, then every marker.
  QString DirectionsRequest() const;
  // The service answers a route in a few kilobytes; a longer answer is none of it.
  static constexpr qint64 kMaxDirectionsAnswerBytes = 16 * 1024 * 1024;
  // Asks the directions service (waiting at most 15 seconds, the windows painting meanwhile),
  // keeps its answer whatever it is (nothing when none came, or one longer than
  // kMaxDirectionsAnswerBytes) and reads the route's values from it. No error of its own: a
  // missing answer leaves every value empty.
  void RouteDirections();
  // The last answer as it came.
  const QString& Answer() const { return mAnswer; }

  // Readers of the last answer; a step number n counts from 1, and n = CountSteps() + 1 names
  // the route's own distance and duration. A missing element gives empty text.
  qint64 CountSteps() const;
  QString getTravelMode(qint64 n) const;
  // With the inner "lat" and "lng" elements, as they stand.
  QString getStartLocation(qint64 n) const;
  QString getEndLocation(qint64 n) const;
  QString getPolyline(qint64 n) const;
  QString getOverviewPolyline() const;
  QString getDuration(qint64 n) const;
  QString getDistance(qint64 n) const;
  // The instruction's markup as the service escaped it ("&lt;b&gt;"), unescaped; strip removes
  // the tags. No other entity is decoded.
  QString getHTMLInstruction(qint64 n, bool strip) const;

  // A marker at an address (blanks and all, as it is written) or at coordinates.
  void AddMarkerAsAddress(const QString& color, const QString& label, const QString& address);
  void AddMarkerAsLatLong(const QString& color, const QString& label, const QString& latitude,
                          const QString& longitude);
  void ClearMarkers() { mMarkers.clear(); }
  // Each marker's value ("color:blue|label:Label|<address>"), in the order added.
  const QStringList& Markers() const { return mMarkers; }

  // The map with every marker and a line of the given weight and colour along the route of the
  // last answer (none while no route was asked for).
  QString getFullMap(int width, int height, int weight, const QString& color, int zoom, const QString& mapType) const;
  // The same with the line of step n only.
  QString MapPoint(int width, int height, int weight, const QString& color, int zoom, const QString& mapType,
                   qint64 n) const;
  // The map centred on an address.
  QString getMapByAddress(const QString& address, int zoom, int width, int height, const QString& mapType,
                          bool sensor) const;

  // Lets an HTML viewer (IF_WebView, or anything with its load and setAllowedOrigin) show the
  // geolocation page, and only that page's site; nothing is read back. Without a page set the
  // viewer is left alone.
  template <class HtmlViewer>
  void getCurrentLocation(HtmlViewer& viewer) const
  {
    const QUrl page(LocationPageAddress());
    if (!page.isValid() || page.host().isEmpty())
      return;
    viewer.setAllowedOrigin(
      page.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
    viewer.load(page);
  }
  // No picture (an empty one), whatever the viewer shows.
  template <class HtmlViewer>
  QByteArray getMapFromHTMLViewer(int width, int height, HtmlViewer& viewer) const
  {
    Q_UNUSED(width);
    Q_UNUSED(height);
    Q_UNUSED(viewer);
    return {};
  }

  // A listing of a two-level XML document: "People: " and the number of the root's children,
  // then for each child the text of its first child's first child and of its last child's first
  // child. Raises XmlException for a text that is no XML or declares a document type.
  static QString getXMLNode(const QString& xml, const QString& unused = QString());
  // Undoes the form encoding of a text: "+" is a blank and "%" with two hexadecimal digits a byte
  // (runs of them read as UTF-8 where they are); any other "%" stays.
  static QString RidFormatting(const QString& text);
  // Removes every tag ("<" and ">" round anything without angle brackets), also those that the
  // removal of an inner one makes.
  static QString StripHTMLTags(const QString& text);
  // Each character's code, shifted by the length of the key's hexadecimal form, as hexadecimal
  // numbers (lower case, at least two digits). A disguise only, no protection: nothing secret
  // may depend on it.
  static QString SimEncrypt(const QString& key, const QString& text);

  // What the directions request asks for.
  QString gMode = QStringLiteral("driving");
  bool UseSensor = false;
  bool OptimizeWaypoints = false;
  // What the service says of the route: each is written by RouteDirections from its answer (the
  // route's own distance and duration, the coordinates of the last step's start and end, the
  // first start and end address), empty when the answer has none; callers may set them too.
  QString TotalDistance;
  QString TotalTime;
  QString StartAddress;
  QString EndAddress;
  QString StartLatitude;
  QString StartLongitude;
  QString EndLatitude;
  QString EndLongitude;
  // Kept for callers; not read or written by this class.
  QString StartLocation;
  QString EndLocation;

private:
  QString pathMap(int width, int height, int weight, const QString& color, int zoom, const QString& mapType,
                  const QString& polyline) const;
  QString markerItems() const;
  // The n-th element of the name in the answer, up to its closing tag.
  QString elementContent(const QString& name, qint64 n) const;
  // The inner element of the outer one of the last step ("start_location", "lat").
  QString getExternalParam(const QString& outer, const QString& inner) const;
  void getStartAddress();
  void getEndAddress();

  QString mOrigin;
  QString mDestination;
  QStringList mWaypoints;
  QString mAvoid;
  QString mUnits = QStringLiteral("Imperial");
  QString mAnswer;
  QStringList mMarkers;
};
