#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

// The tags of a mail's HTML taken apart as a browser's parser takes them, for the walks that read
// or rewrite their attributes: a tag begins at a "<" followed by a letter, "/", "!" or "?" (any
// other "<" is text), and ends at the first ">" outside a quoted attribute value; the editor writes
// placeholders with ">" and "<" into values. An attribute is a name, and after "=" a value in
// double or single quotes or without; text inside a value ("… href=https://…") is no attribute.
namespace HtmlTags {

struct Attribute
{
  QStringView name;
  // The value as it stands, between its quotes; empty for an attribute without one.
  QStringView value;
  // Where the value stands in the HTML (after its opening quote); -1 without a value.
  qsizetype valueAt = -1;
  // '"' or '\'', or none for a value without quotes.
  QChar quote;
};

struct Tag
{
  qsizetype start = 0;  // at its "<"
  qsizetype end = 0;    // just after its ">"
  // Lower case; empty for a comment, a declaration or a processing instruction.
  QString name;
  bool closing = false;
  std::vector<Attribute> attributes;

  // The first attribute of that name (letter case ignored), as a browser takes it.
  const Attribute* attribute(QStringView attributeName) const;
};

// Whether a tag begins at "<" at this position.
bool BeginsTag(const QString& html, qsizetype at);

// The tag beginning at this position (BeginsTag), or none when the text ends before its ">". A
// comment ("<!--" … "-->") is one tag without a name.
std::optional<Tag> TagAt(const QString& html, qsizetype at);

// Every tag of the HTML in order, comments included; stops at a tag the text ends in.
void ForEach(const QString& html, const std::function<void(const Tag&)>& visit);

}  // namespace HtmlTags
