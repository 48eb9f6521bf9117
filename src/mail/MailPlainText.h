#pragma once

#include <QString>

// The plain-text part of a mail whose body is HTML: the text as a reader of the HTML part sees
// it, the elements ended where HTML 5 ends them. Runs of white space become one blank, except in
// preformatted text ("pre"), which keeps its blanks and lines up to the end of its element (its
// end tag, or the end of the block or cell it stands in); line breaks, paragraphs, list items and
// table rows become line ends (a paragraph ends with an empty line); a link's text is followed by
// its address (the element's own href, as HtmlTags takes the tag apart) in angle brackets, unless
// the text is the address; the head (which ends at the first text or element of the body, also
// without its end tag), pictures, scripts, styles and comments leave nothing; character
// references are decoded as StringExtensions::DecodeHTMLCharacterReferences reads them.
namespace MailPlainText {

QString FromHTML(const QString& html);

}  // namespace MailPlainText
