/*
 * Builds request addresses for a static map and a directions service, fetches a route and reads
 * its parts from the XML answer. SetLocation and the marker methods only store input;
 * RouteDirections sends it, keeps the answer as text in mAnswer and fills the result fields. The
 * numbered getters, getOverviewPolyline, getFullMap and MapPoint search that text, so they need a
 * completed RouteDirections first and otherwise find nothing. getMapByAddress and the text helpers
 * at the end work without an answer.
 */
#include "tools/GoogleMaps.h"

#include "foundation/HttpsWaiting.h"
#include "foundation/InstallationSettings.h"
#include "foundation/XmlException.h"

#include <QDomDocument>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cctype>
#include <limits>

namespace {

const QString kDefaultAddress = QStringLiteral("https://maps.googleapis.com/maps/api/staticmap");
const QString kDefaultDirectionsAddress = QStringLiteral("https://maps.googleapis.com/maps/api/directions/xml");

// Used both as the limit for a stalled connection and as the limit for the whole request.
constexpr int kDirectionsSeconds = 15;

// The address of a setting; one given with http is spoken to over https all the same, since
// the requests carry the addresses of persons.
QString secureSetting(const char* key, const QString& defaultAddress)
{
  QString address = InstallationSettings::value(QLatin1String(key), defaultAddress).trimmed();
  // The comparison ignores case, and mid(7) skips the seven characters of the matched prefix.
  // Anything else, an empty address included, is returned as it is.
  if (address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
    address = QStringLiteral("https://") + address.mid(7);
  return address;
}

QString item(const QString& key, const QString& value)
{
  // Encoding the value keeps characters such as "&" and "=" from starting a new parameter: "a b&c"
  // becomes "a%20b%26c". The key is written unencoded, so it must be plain ASCII without reserved
  // characters.
  return key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The address with the query in place of any it has.
QString withQuery(const QString& address, const QString& query)
{
  // The query is appended as text after QUrl has done its work, so its percent escapes are not
  // interpreted or encoded a second time.
  return QUrl(address).toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment) + u'?' + query;
}

// Field j (from 1) of the text at the separator: the text between its (j-1)-th and j-th
// occurrence, the rest after the last one; empty beyond that.
QString field(const QString& text, const QString& separator, qint64 j)
{
  if (j < 1)
    return {};
  // With "a|b|c" and the separator "|", j = 2 skips one separator and returns "b", while j = 4
  // runs out of separators and returns an empty text.
  qsizetype from = 0;
  for (qint64 i = 1; i < j; ++i) {
    const qsizetype at = text.indexOf(separator, from, Qt::CaseInsensitive);
    if (at < 0)
      return {};
    from = at + separator.size();
  }
  const qsizetype end = text.indexOf(separator, from, Qt::CaseInsensitive);
  return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

// The tag is matched literally, so an element written with attributes is not found.
QString openTag(const QString& name) { return u'<' + name + u'>'; }
QString closeTag(const QString& name) { return QStringLiteral("</") + name + u'>'; }

// The text between the first opening tag of the name and the next closing one.
QString inner(const QString& text, const QString& name)
{
  // Without the opening tag the result is empty; without the closing tag it is everything after
  // the opening one.
  return field(field(text, openTag(name), 2), closeTag(name), 1);
}

// Two digits are the minimum, not a fixed width: 0x0a gives "0a" and 0x20ac gives "20ac".
QString hexCode(char32_t code) { return QStringLiteral("%1").arg(uint(code), 2, 16, QLatin1Char('0')); }

// The range check must come first, since isxdigit is undefined for values that do not fit an
// unsigned char.
bool isHexDigit(QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()); }

// Escaped bytes as the text they encode: UTF-8 where they are that, else one character a byte.
QString decodedBytes(const QByteArray& bytes)
{
  // Stateless makes a sequence cut off at the end count as an error instead of being held back for
  // a next call. The bytes C3 A4 give "ä" as UTF-8; a lone E4 fails and gives "ä" as Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

}  // namespace

QString GoogleMaps::ServiceAddress() { return secureSetting(kAddressSetting, kDefaultAddress); }

QString GoogleMaps::DirectionsAddress() { return secureSetting(kDirectionsSetting, kDefaultDirectionsAddress); }

QString GoogleMaps::LocationPageAddress() { return secureSetting(kLocationPageSetting, QString()); }

// Takes effect with the next request; an answer already fetched stays in place.
void GoogleMaps::SetLocation(const QString& origin, const QString& destination)
{
  mOrigin = origin;
  mDestination = destination;
}

// Repeats the key for each marker, in the order they were added; without markers the text is
// empty.
QString GoogleMaps::markerItems() const
{
  QStringList items;
  for (const QString& marker : mMarkers)
    items << item(QStringLiteral("markers"), marker);
  return items.join(u'&');
}

QString GoogleMaps::DirectionsRequest() const
{
  // The prefix is made for each request, so a second one with the flag still set sends it once.
  QString waypoints = mWaypoints.join(u'|');
  if (OptimizeWaypoints)
    waypoints.prepend(QStringLiteral("optimize:true|"));
  // Parameters without a value are still sent, as in "avoid=". The "|" between waypoints is
  // encoded together with them, so the waypoints A and B arrive as "A%7CB".
  const QStringList items{item(QStringLiteral("origin"), mOrigin),
                          item(QStringLiteral("destination"), mDestination),
                          item(QStringLiteral("mode"), gMode),
                          item(QStringLiteral("waypoints"), waypoints),
                          item(QStringLiteral("avoid"), mAvoid),
                          item(QStringLiteral("units"), mUnits),
                          item(QStringLiteral("sensor"), UseSensor ? QStringLiteral("true") : QStringLiteral("false"))};
  return withQuery(DirectionsAddress(), items.join(u'&') + u'&' + markerItems());
}

void GoogleMaps::RouteDirections()
{
  HttpsClient::Request request;
  request.method = HttpsClient::Method::Post;
  request.url = DirectionsRequest();
  request.stalledSeconds = kDirectionsSeconds;
  request.totalSeconds = kDirectionsSeconds;
  // Returns false as soon as more bytes than the limit have arrived.
  request.progress = [](qint64 received, qint64) { return received <= GoogleMaps::kMaxDirectionsAnswerBytes; };
  const HttpsResponse response = HttpsWaiting::perform(request, QStringLiteral("Kartendienst"));
  // A request that did not complete empties the answer, so the getters cannot report the route of
  // an earlier call as the new one.
  mAnswer = response.completed() ? QString::fromUtf8(response.body) : QString();

  // Must follow the assignment of mAnswer, because the steps are counted in it. With 3 steps the
  // totals are read from the 4th distance and the 4th duration element.
  const qint64 steps = CountSteps();
  TotalDistance = getDistance(steps + 1);
  TotalTime = getDuration(steps + 1);
  StartLatitude = getExternalParam(QStringLiteral("start_location"), QStringLiteral("lat"));
  StartLongitude = getExternalParam(QStringLiteral("start_location"), QStringLiteral("lng"));
  EndLatitude = getExternalParam(QStringLiteral("end_location"), QStringLiteral("lat"));
  EndLongitude = getExternalParam(QStringLiteral("end_location"), QStringLiteral("lng"));
  getStartAddress();
  getEndAddress();
}

// Elements count from 1 through the whole answer. Field 1 is the text before the first opening
// tag, so element n starts in field n + 1; an n beyond the last element gives an empty text.
QString GoogleMaps::elementContent(const QString& name, qint64 n) const
{
  // Adding 1 to the largest value would overflow, which is undefined for signed integers.
  if (n == std::numeric_limits<qint64>::max())
    return {};
  return field(field(mAnswer, openTag(name), n + 1), closeTag(name), 1);
}

// The closing bracket belongs to the search text, so the enclosing "<steps>" is not counted.
qint64 GoogleMaps::CountSteps() const { return mAnswer.count(QLatin1String("<step>"), Qt::CaseInsensitive); }

QString GoogleMaps::getTravelMode(qint64 n) const { return elementContent(QStringLiteral("travel_mode"), n); }

// Returns the raw content, nested tags included.
QString GoogleMaps::getStartLocation(qint64 n) const { return elementContent(QStringLiteral("start_location"), n); }

QString GoogleMaps::getEndLocation(qint64 n) const { return elementContent(QStringLiteral("end_location"), n); }

QString GoogleMaps::getPolyline(qint64 n) const
{
  if (n == std::numeric_limits<qint64>::max())
    return {};
  // The opening bracket in the tag keeps "<overview_polyline>" from being counted here.
  return inner(field(mAnswer, openTag(QStringLiteral("polyline")), n + 1), QStringLiteral("points"));
}

QString GoogleMaps::getOverviewPolyline() const
{
  return inner(field(mAnswer, openTag(QStringLiteral("overview_polyline")), 2), QStringLiteral("points"));
}

// Reads the readable form in the nested text element; an absent element gives an empty text.
QString GoogleMaps::getDuration(qint64 n) const
{
  return inner(elementContent(QStringLiteral("duration"), n), QStringLiteral("text"));
}

QString GoogleMaps::getDistance(qint64 n) const
{
  return inner(elementContent(QStringLiteral("distance"), n), QStringLiteral("text"));
}

QString GoogleMaps::getHTMLInstruction(qint64 n, bool strip) const
{
  if (n == std::numeric_limits<qint64>::max())
    return {};
  // The instructions arrive with their markup escaped: "Turn &lt;b&gt;left&lt;/b&gt;" becomes
  // "Turn <b>left</b>", or "Turn left" with strip. Other entities stay as they are.
  QString text = field(mAnswer, openTag(QStringLiteral("html_instructions")), n + 1);
  text.replace(QLatin1String("&lt;"), QLatin1String("<"), Qt::CaseInsensitive);
  text.replace(QLatin1String("&gt;"), QLatin1String(">"), Qt::CaseInsensitive);
  text = field(text, closeTag(QStringLiteral("html_instructions")), 1);
  return strip ? StripHTMLTags(text) : text;
}

QString GoogleMaps::getExternalParam(const QString& outer, const QString& innerName) const
{
  const QString element = field(field(mAnswer, openTag(outer), CountSteps() + 1), closeTag(outer), 1);
  return inner(element, innerName);
}

// Returns nothing despite its name: it stores the first such element in StartAddress, or an empty
// text if there is none.
void GoogleMaps::getStartAddress() { StartAddress = elementContent(QStringLiteral("start_address"), 1); }

void GoogleMaps::getEndAddress() { EndAddress = elementContent(QStringLiteral("end_address"), 1); }

// Red, A and Bonn give "color:red|label:A|Bonn". The text is stored unencoded; markerItems encodes
// it when a request is built.
void GoogleMaps::AddMarkerAsAddress(const QString& color, const QString& label, const QString& address)
{
  mMarkers << QStringLiteral("color:%1|label:%2|%3").arg(color, label, address);
}

void GoogleMaps::AddMarkerAsLatLong(const QString& color, const QString& label, const QString& latitude,
                                    const QString& longitude)
{
  mMarkers << QStringLiteral("color:%1|label:%2|%3,%4").arg(color, label, latitude, longitude);
}

// The "enc:" prefix marks the path as an encoded polyline. Color and polyline are filled in by one
// arg call, so a percent sign followed by a digit in the polyline is not replaced.
QString GoogleMaps::pathMap(int width, int height, int weight, const QString& color, int zoom, const QString& mapType,
                            const QString& polyline) const
{
  // The markers stand between the map type and the path, an empty "&&" when there are none.
  const QStringList items{
    item(QStringLiteral("size"), QStringLiteral("%1x%2").arg(width).arg(height)),
    item(QStringLiteral("sensor"), QStringLiteral("false")),
    item(QStringLiteral("zoom"), QString::number(zoom)),
    item(QStringLiteral("maptype"), mapType),
    markerItems(),
    item(QStringLiteral("path"), QStringLiteral("weight:%1|color:%2|enc:%3").arg(weight).arg(color, polyline))};
  return withQuery(ServiceAddress(), items.join(u'&'));
}

QString GoogleMaps::getFullMap(int width, int height, int weight, const QString& color, int zoom,
                               const QString& mapType) const
{
  return pathMap(width, height, weight, color, zoom, mapType, getOverviewPolyline());
}

// Draws only the n-th polyline of the answer, counted from 1, where getFullMap draws the overview
// of the route.
QString GoogleMaps::MapPoint(int width, int height, int weight, const QString& color, int zoom, const QString& mapType,
                             qint64 n) const
{
  return pathMap(width, height, weight, color, zoom, mapType, getPolyline(n));
}

// Uses neither the fetched answer nor the stored markers.
QString GoogleMaps::getMapByAddress(const QString& address, int zoom, int width, int height, const QString& mapType,
                                    bool sensor) const
{
  const QStringList items{item(QStringLiteral("center"), address), item(QStringLiteral("zoom"), QString::number(zoom)),
                          item(QStringLiteral("size"), QStringLiteral("%1x%2").arg(width).arg(height)),
                          item(QStringLiteral("maptype"), mapType),
                          item(QStringLiteral("sensor"), sensor ? QStringLiteral("true") : QStringLiteral("false"))};
  return withQuery(ServiceAddress(), items.join(u'&'));
}

QString GoogleMaps::getXMLNode(const QString& xml, const QString&)
{
  // A document type could expand entities without bound; the answers have none.
  QXmlStreamReader scan(xml);
  // A document type can only stand before the root element, so the scan may stop there. Malformed
  // text also ends the loop and is then reported by setContent.
  while (!scan.atEnd() && scan.readNext() != QXmlStreamReader::StartElement) {
    if (scan.tokenType() == QXmlStreamReader::DTD)
      throw XmlException(QStringLiteral("Das XML-Dokument hat eine Dokumenttyp-Deklaration und wird nicht gelesen."));
  }
  QDomDocument document;
  QString error;
  int line = 0;
  int column = 0;
  if (!document.setContent(xml, &error, &line, &column))
    throw XmlException(
      QStringLiteral("Das XML-Dokument ist nicht lesbar (Zeile %1, Spalte %2): %3").arg(line).arg(column).arg(error));
  const QDomNodeList children = document.documentElement().childNodes();
  QString listing = QStringLiteral("People: ") + QString::number(children.size()) + u'\n';
  for (int i = 0; i < children.size(); ++i) {
    const QDomNode child = children.at(i);
    // Takes the text of the child's first and last element: a child holding <a>Ann</a><b>Lee</b>
    // adds the line "Ann Lee". Missing nodes are null nodes in QDom and add empty text.
    listing += child.firstChild().firstChild().nodeValue() + u' ' + child.lastChild().firstChild().nodeValue() + u'\n';
  }
  return listing;
}

// Neighbouring escapes are collected and decoded together, since one character may span several
// bytes: "%C3%A4+b" becomes "ä b". An escaped plus sign stays a plus, and a "%" without two hex
// digits after it is kept.
QString GoogleMaps::RidFormatting(const QString& text)
{
  QString plain;
  plain.reserve(text.size());
  QByteArray escaped;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'%' && i + 2 < text.size() && isHexDigit(text.at(i + 1)) && isHexDigit(text.at(i + 2))) {
      escaped.append(char(text.mid(i + 1, 2).toUShort(nullptr, 16)));
      i += 2;
      continue;
    }
    // The collected bytes must be written before the plain character that follows them, or the
    // order of the text would change.
    if (!escaped.isEmpty()) {
      plain += decodedBytes(escaped);
      escaped.clear();
    }
    plain += c == u'+' ? QChar(u' ') : c;
  }
  // Escapes at the very end have no character after them to trigger decoding.
  return plain + decodedBytes(escaped);
}

QString GoogleMaps::StripHTMLTags(const QString& text)
{
  // One pass that takes a tag away as soon as its ">" arrives gives what repeated removal until
  // nothing changes gives, without a pass per level of nesting.
  QString kept;
  kept.reserve(text.size());
  QList<qsizetype> brackets;  // positions in kept of the "<" and ">" that no removal has taken
  for (const QChar c : text) {
    // The last condition keeps an empty "<>". In "a<b<i>c>d" the first ">" removes "<i>", which
    // leaves "a<bc"; the second then removes "<bc>", and the result is "ad".
    if (c == u'>' && !brackets.isEmpty() && kept.at(brackets.last()) == u'<' && brackets.last() + 1 < kept.size()) {
      // Cutting at the last recorded bracket leaves the earlier positions valid, as they all lie
      // before it.
      kept.truncate(brackets.takeLast());
      continue;
    }
    if (c == u'<' || c == u'>')
      brackets.append(kept.size());
    kept += c;
  }
  return kept;
}

// The shift is the number of hex digits the key yields. The key "ab" gives "6162", so the shift is
// 4 and the text "A" (0x41) becomes "45".
QString GoogleMaps::SimEncrypt(const QString& key, const QString& text)
{
  QString keyForm;
  for (const char32_t code : key.toUcs4())
    keyForm += hexCode(code);
  const auto shift = char32_t(keyForm.size());
  QString result;
  for (const char32_t code : text.toUcs4())
    result += hexCode(code + shift);
  return result;
}
