#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The addresses that carry tracking in a mass e-mail: the open pixel at the end of a message and
// the link redirect a tracked link leads through, both on the tracking service's web host, and the
// unsubscribe link to the customer's unsubscribe page. Their codes (foundation/TrackingCodes) name
// the installation by its customer, the mailing and, when personalised, the recipient, and are
// signed with the installation's key when the message is made. Without the web host and the key
// (installation settings) nothing is tracked.
namespace TrackingCode {

// The placeholders a personalised link keeps in the stored body; the rendering for a recipient
// fills in the recipient's name and record id.
inline const QString kPersonalSuffix = QStringLiteral("/<bezeichnungb64>/<modelidb64>");

// The web host's base address ("https://host", no "/" at the end); empty when it is not set or
// not https.
QString WebHost();
// The address of the proxy the program asks; empty when its host is not set or not https.
QString ProxyAddress();
// The installation's signing key; empty when none is set.
QByteArray SigningKey();
// Whether opens and clicks can be tracked: a web host and a key are set.
bool Available();
// Why the tracking boxes are off and disabled when tracking is not available.
QString UnavailableText();

// The redirect that records a click on a link to target and forwards to it (anonymous form), as
// the link dialog writes it into the body; signed when a message is made. The target, as typed,
// goes into the code as a URI (LinkAddresses::AsURI), the address a mail reader would open for it;
// signing makes it a URI once more, which changes nothing.
QString LinkRedirect(qint64 mailingId, const QString& target);
// The target of a redirect that LinkRedirect made (a personal suffix after it allowed); none for
// any other address.
std::optional<QString> TargetOfLinkRedirect(const QString& address);

// What a message's own tracking and unsubscribe links name: its recipient, as the rendering fills
// the links' placeholders, and the mailing's client company as the unsubscribe link carries it.
struct Addressee
{
  QString name;     // Bezeichnung(false)
  QString modelId;  // "personen:12"
  QString address;  // the address the message goes to
  QString company = QStringLiteral("NULL");
};

// A tracking or unsubscribe link of a body that its message cannot carry signed, described for
// the user ("der personalisierte Link auf https://… für einen anderen Empfänger").
struct ForeignLink
{
  QString address;
  QString description;
  bool operator==(const ForeignLink&) const = default;
};

// What the messages of one mailing need to carry their tracking: copied on the main thread, used
// on the sending thread for each recipient.
struct Links
{
  QString webHost;
  QString customer;
  // The customer's unsubscribe page; its links are signed when a key is set.
  QString unsubscribePage;
  QByteArray key;
  qint64 mailing = 0;
  bool openPixel = false;
  bool personal = false;
  // A test mail's: its pixel and links work and count nothing.
  bool test = false;

  // The mailing's links from the settings, the installation's customer and its unsubscribe page.
  // The open pixel only when asked for and tracking is available; personal only with it.
  static Links ForMailing(qint64 mailing, bool openPixel, bool personal);

  // The pixel's address for the recipient (the personal parts only when personalised), signed.
  QString OpenPixelAddress(const QString& recipientName, const QString& recipientModelId) const;
  // The element that carries it at the end of a message's HTML; empty without open tracking.
  QString OpenPixelElement(const QString& recipientName, const QString& recipientModelId) const;
  // The recipient's finished HTML with its own links signed (a signature already there is
  // replaced): a redirect of the web host for the installation's customer, personalised for this
  // recipient or not at all, made anew for this mailing (a link made for another mailing of the
  // customer counts for this one) with its target as a URI; an unsubscribe link of the page for
  // the customer, this recipient's address and the mailing's client company. Any other such link
  // goes out without a signature, which the service refuses (Foreign names them). Without a key
  // the HTML stays as it is.
  QString Sign(const QString& html, const Addressee& own) const;
  // The redirects and unsubscribe links of the HTML that Sign leaves unsigned for own.
  QList<ForeignLink> Foreign(const QString& html, const Addressee& own) const;
  // Those of a template (its client company filled in), for any recipient: the placeholders of its
  // links filled with a recipient's values, as the rendering fills them.
  QList<ForeignLink> ForeignInTemplate(const QString& html, const QString& company) const;
};

}  // namespace TrackingCode
