// The SQL literal builders: whatever the text, its literal is one closed E'...' constant that the
// server reads back as the text (in its stored form), a LIKE pattern matches only the text itself,
// and a text array holds exactly the texts.
#include "FuzzSupport.h"

#include "foundation/StringExtensions.h"

#include <QStringList>

using FuzzSupport::readEscapeConstant;
using FuzzSupport::storedForm;

namespace {

// A whole literal: one constant and nothing after it.
QString readWholeConstant(const QString& literal)
{
  qsizetype at = 0;
  const std::optional<QString> value = readEscapeConstant(literal, at);
  FUZZ_CHECK(value.has_value(), "the literal is a closed E'...' constant");
  FUZZ_CHECK(at == literal.size(), "nothing follows the constant");
  return *value;
}

// What a LIKE pattern matches literally: a backslash takes the next character as itself; an
// unescaped wildcard is a failure.
QString likeLiteral(const QString& pattern)
{
  QString out;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'\\') {
      FUZZ_CHECK(i + 1 < pattern.size(), "no lone backslash at the end of a LIKE pattern");
      out += pattern[++i];
      continue;
    }
    FUZZ_CHECK(pattern[i] != u'%' && pattern[i] != u'_', "no wildcard is left active");
    out += pattern[i];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = FuzzSupport::textOf(data, size);
  const QString expected = storedForm(text);

  const QString literal = StringExtensions::getAsSQLFriendlyString(text);
  if (text.isEmpty())
    FUZZ_CHECK(literal == QLatin1String("NULL"), "the empty text is NULL");
  else
    FUZZ_CHECK(readWholeConstant(literal) == expected, "the literal reads back as the text");

  if (!text.isEmpty()) {
    const QString like = StringExtensions::getAsSQLFriendlyString(text, QStringLiteral("\\"), true);
    FUZZ_CHECK(likeLiteral(readWholeConstant(like)) == expected, "the LIKE pattern matches only the text");
  }

  // A text array of the pieces between SOH characters.
  const QStringList pieces = text.split(QChar(1));
  const QString array = StringExtensions::getAsSQLfriendlyString(pieces);
  FUZZ_CHECK(array.startsWith(QLatin1String("Array[")) && array.endsWith(QLatin1String("]::text[]")),
             "the array has its frame");
  const QString inner = array.mid(6, array.size() - 6 - 9);
  qsizetype at = 0;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      FUZZ_CHECK(at < inner.size() && inner[at] == u',', "elements are separated by commas");
      ++at;
    }
    if (pieces[i].isEmpty()) {
      FUZZ_CHECK(inner.mid(at, 4) == QLatin1String("NULL"), "an empty element is NULL");
      at += 4;
      continue;
    }
    const std::optional<QString> element = readEscapeConstant(inner, at);
    FUZZ_CHECK(element && *element == storedForm(pieces[i]), "each element reads back as its text");
  }
  FUZZ_CHECK(at == inner.size(), "the array holds nothing but the elements");

  // A quoted name stays one quoted name.
  const QString quoted = StringExtensions::DoubleQuote(text);
  const QString name = quoted.mid(1, quoted.size() - 2);
  FUZZ_CHECK(!name.contains(u'"') && !name.contains(QChar(0)), "a quoted name holds no quote and no NUL");
  if (!name.isEmpty())
    FUZZ_CHECK(StringExtensions::IsDoubleQuoted(quoted), "the quoted name counts as quoted");
  return 0;
}
