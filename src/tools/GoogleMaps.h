#pragma once

#include <QString>
#include <QStringList>

// The addresses of static map pictures at the map image service (its address is the
// installation setting "MapImageAddress"): a map of given size, zoom and type with markers and a
// route line, or a map centred on an address. Each value is percent-encoded here, once, so that
// no address text (an "&", a "#", a comma) can add to or change the request; callers hand in
// plain text. The service is always spoken to over https.
class GoogleMaps
{
public:
  // The setting and its default: the service's static map address.
  static inline const char kAddressSetting[] = "MapImageAddress";
  static QString ServiceAddress();

  // A marker at an address (blanks and all, as it is written) or at coordinates.
  void AddMarkerAsAddress(const QString& color, const QString& label, const QString& address);
  void AddMarkerAsLatLong(const QString& color, const QString& label, const QString& latitude,
                          const QString& longitude);
  void ClearMarkers() { mMarkers.clear(); }
  // Each marker's value ("color:blue|label:Label|<address>"), in the order added.
  const QStringList& Markers() const { return mMarkers; }

  // The map with every marker and a line of the given weight and colour along the encoded
  // polyline (empty: no route has been asked for).
  QString getFullMap(int width, int height, int weight, const QString& color, int zoom, const QString& mapType,
                     const QString& polyline = QString()) const;
  // The map centred on an address.
  QString getMapByAddress(const QString& address, int zoom, int width, int height, const QString& mapType,
                          bool sensor) const;

private:
  QStringList mMarkers;
};
