#pragma once

#include <QString>

#include <functional>
#include <optional>

// Addresses in a mail's HTML as every mail reader opens them: an address the user typed as text
// (an IRI, "https://example.org/frühjahr", "…/Pressemappe 2027.pdf") goes out as a URI, its other
// characters (blanks, "{", "|", a "%" that begins no escape) as UTF-8 percent-encoded, a host with
// other letters in its ASCII form, and blanks at its ends dropped.
namespace LinkAddresses {

// An address as typed (a text, not HTML: "&amp;" is five characters of it; tab and line breaks
// dropped) as a URI. What is one already stays as it is: a URI made a URI again is the same.
QString AsURI(const QString& address);

// The HTML with every href and src address (in double or single quotes, character references
// decoded) as a URI, written back escaped for its attribute.
QString AsURIs(const QString& html);

// The HTML with each href and src address (an attribute of a tag, as HtmlTags takes it apart, in
// double or single quotes, character references decoded) that change answers another one for
// replaced by it, written back escaped for its attribute.
QString Rewritten(const QString& html, const std::function<std::optional<QString>(const QString& address)>& change);

}  // namespace LinkAddresses
