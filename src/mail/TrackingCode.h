#pragma once

#include <QString>

#include <optional>

// The addresses that carry tracking in a mass e-mail: the open pixel at the end of a message and
// the link redirect a tracked link leads through, both on the tracking service's web host (an
// installation setting). Their code names the installation by its customer, the mailing and, when
// personalised, the recipient. Every Base64 part goes in on one line and percent-encoded: a "/" or
// a line break of plain Base64 would shift or cut the "/"-separated code.
namespace TrackingCode {

// The placeholders a personalised link keeps in the stored body; the rendering for a recipient
// fills in the recipient's name and record id.
inline const QString kPersonalSuffix = QStringLiteral("/<bezeichnungb64>/<modelidb64>");

// Standard Base64 of the text's UTF-8 bytes with a line break after every 76 characters.
QString Base64Lines(const QString& text);
// The web host's base address ("https://host", no "/" at the end); empty when it is not set or
// not https.
QString WebHost();

// The open pixel's address; the personal parts only when both are given.
QString OpenPixelAddress(qint64 mailingId, const QString& recipientName = QString(),
                         const QString& recipientModelId = QString());
// The element that carries it at the end of a message's HTML.
QString OpenPixelElement(const QString& address);
// The redirect that records a click on a link to target and forwards to it (anonymous form).
QString LinkRedirect(qint64 mailingId, const QString& target);
// The target of a redirect that LinkRedirect made (a personal suffix after it allowed); none for
// any other address.
std::optional<QString> TargetOfLinkRedirect(const QString& address);

}  // namespace TrackingCode
