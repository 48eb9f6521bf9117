#include "foundation/GermanNumbers.h"

#include <cmath>

namespace GermanNumbers {

namespace {

// The two forms of one rule: a number field's, strict, and that of figures from elsewhere.
enum class Form { Field, Figure };

// The separators that may group thousands in figures from elsewhere besides ".": a blank, a
// no-break, a thin and a narrow no-break space.
constexpr char16_t kSpaces[] = u" \u00A0\u2009\u202F";

bool isSpaceSeparator(QChar c) { return QStringView(kSpaces).contains(c); }

qsizetype asciiDigits(QStringView text, qsizetype at)
{
  qsizetype n = 0;
  while (at + n < text.size() && text[at + n] >= u'0' && text[at + n] <= u'9')
    ++n;
  return n;
}

// Whether a digit of any script stands at the position; one beyond the Basic Multilingual Plane
// ("𝟙") is two UTF-16 units, which QChar alone does not take for a digit.
bool digitAt(QStringView text, qsizetype at)
{
  if (at >= text.size())
    return false;
  const QChar c = text[at];
  if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
    return QChar::isDigit(QChar::surrogateToUcs4(c, text[at + 1]));
  return c.isDigit();
}

struct Scanned
{
  double value = 0;
  bool negative = false;
  qsizetype end = 0;
};

// The figure at the start of the text in the form, up to where the form ends it; none when the
// text does not begin with one. What follows is the caller's to judge.
std::optional<Scanned> scan(QStringView text, Form form)
{
  const qsizetype n = text.size();
  Scanned scanned;
  qsizetype i = 0;
  if (i < n && (text[i] == u'-' || text[i] == QChar(0x2212))) {
    scanned.negative = true;
    ++i;
  } else if (form == Form::Figure && i < n && text[i] == u'+') {
    ++i;
  }
  const qsizetype lead = asciiDigits(text, i);
  if (lead == 0)
    return std::nullopt;
  QString plain = text.mid(i, lead).toString();
  i += lead;
  // Groups of exactly three after one to three digits, parted by one separator throughout.
  QChar separator;
  while (lead <= 3 && i < n && (text[i] == u'.' || (form == Form::Figure && isSpaceSeparator(text[i]))) &&
         (separator.isNull() || text[i] == separator) && asciiDigits(text, i + 1) == 3) {
    separator = text[i];
    plain += text.mid(i + 1, 3);
    i += 4;
  }
  if (i < n && text[i] == u',' && asciiDigits(text, i + 1) > 0) {
    const qsizetype digits = asciiDigits(text, i + 1);
    plain += u'.';
    plain += text.mid(i + 1, digits);
    i += 1 + digits;
  } else if (form == Form::Figure && separator.isNull() && i < n && text[i] == u'.') {
    // A point that cannot part a group of three stands before a fraction.
    const qsizetype digits = asciiDigits(text, i + 1);
    if (digits > 0 && digits != 3) {
      plain += u'.';
      plain += text.mid(i + 1, digits);
      i += 1 + digits;
    }
  }
  bool ok = false;
  double value = plain.toDouble(&ok);
  // The form holds only digits and a point: a failure is a value beyond a double, or one too
  // small for it.
  if (!ok)
    value = std::isinf(value) ? value : 0.0;
  scanned.value = scanned.negative ? -value : value;
  scanned.end = i;
  return scanned;
}

// The figure of the whole text in the form; none when anything but the figure is left.
std::optional<Scanned> whole(QStringView text, Form form)
{
  const std::optional<Scanned> scanned = scan(text, form);
  if (!scanned || scanned->end != text.size())
    return std::nullopt;
  return scanned;
}

QString noNumber(const QString& text) { return QStringLiteral("„") + text + QStringLiteral("“ ist keine Zahl."); }

}  // namespace

WholeNumber ReadWholeNumber(const QString& text, qint64 maximum)
{
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return {0, QString()};
  const std::optional<Scanned> read = whole(trimmed, Form::Field);
  if (!read)
    return {std::nullopt, noNumber(trimmed)};
  if (read->negative)
    return {std::nullopt, QStringLiteral("Die Zahl darf nicht negativ sein.")};
  const double rounded = std::round(read->value);
  if (rounded > double(maximum))
    return {std::nullopt,
            QStringLiteral("Die Zahl darf nicht größer als ") + Grouped(maximum) + QStringLiteral(" sein.")};
  return {qint64(rounded), QString()};
}

std::optional<double> ReadNumber(const QString& text)
{
  const std::optional<Scanned> read = whole(QStringView(text).trimmed(), Form::Figure);
  return read ? std::optional<double>(read->value) : std::nullopt;
}

std::optional<Leading> ReadLeadingNumber(QStringView text)
{
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace())
    ++start;
  const std::optional<Scanned> read = scan(text.mid(start), Form::Figure);
  if (!read)
    return std::nullopt;
  const qsizetype end = start + read->end;
  // The figure goes on in a way the form does not read: it is none, never its first digits.
  if (digitAt(text, end))
    return std::nullopt;
  if (end < text.size() && (text[end] == u'.' || text[end] == u',' || isSpaceSeparator(text[end])) &&
      digitAt(text, end + 1))
    return std::nullopt;
  return Leading{read->value, end};
}

Amount ReadAmount(const QString& text, double maximum)
{
  QString trimmed = text.trimmed();
  if (trimmed.endsWith(QChar(0x20AC)))
    trimmed = trimmed.chopped(1).trimmed();
  if (trimmed.isEmpty())
    return {0.0, QString()};
  const std::optional<Scanned> read = whole(trimmed, Form::Field);
  if (!read)
    return {std::nullopt, noNumber(text.trimmed())};
  if (read->negative)
    return {std::nullopt, QStringLiteral("Der Betrag darf nicht negativ sein.")};
  const double cents = std::round(read->value * 100.0) / 100.0;
  if (cents > maximum)
    return {std::nullopt, QStringLiteral("Der Betrag darf nicht größer als ") + Grouped(qint64(maximum)) +
                            QStringLiteral(" € sein.")};
  return {cents, QString()};
}

QString Grouped(qint64 value)
{
  const bool negative = value < 0;
  QString digits = QString::number(negative ? -value : value);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, QLatin1Char('.'));
  return negative ? QLatin1Char('-') + digits : digits;
}

}  // namespace GermanNumbers
