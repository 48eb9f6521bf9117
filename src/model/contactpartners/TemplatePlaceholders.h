#pragma once

#include <QString>
#include <QStringList>

class cContactPartner;

// The placeholders of mass e-mail templates and their rendering for one recipient. The HTML
// editor stores a placeholder the user picks in its escaped form ("&lt;Vorname&gt;"); templates
// may also hold the bare form ("<Vorname>"). Placeholders are found without regard to letter
// case; each step works on the text the step before produced.
namespace TemplatePlaceholders {

// The placeholders offered to the user, in the order of the offer.
QStringList SupportedFieldNames();

// The HTML body for the recipient: every occurrence of every placeholder replaced. Every value is
// HTML-escaped, whichever form its placeholder has, so that contact data can never become markup
// or a link in a mail; the Base64 forms feed tracking and unsubscribe links. The address parts
// (street, postcode, city, country) are filled only for a recipient with a stored house address
// and stay in the text otherwise.
QString RenderHTML(cContactPartner& recipient, const QString& templateText);

// The plain-text alternative: the first occurrence of each placeholder replaced by the value as
// it is. Phone and fax are "<Telefonnummer>" and "<Faxnummer>" here.
QString RenderPlainText(cContactPartner& recipient, const QString& templateText);

// The value as it goes into a link: Base64 (standard alphabet, "=" fill) of its UTF-8 bytes on one
// line, since a line break would cut the link.
QString LinkBase64(const QString& value);

}  // namespace TemplatePlaceholders
