#include "foundation/GermanNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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
  // Nor is a figure with an exponent ("1,5e-05") the figure before it.
  if (end < text.size() && (text[end] == u'e' || text[end] == u'E')) {
    const qsizetype power =
      end + 1 < text.size() && (text[end + 1] == u'-' || text[end + 1] == u'+') ? end + 2 : end + 1;
    if (digitAt(text, power))
      return std::nullopt;
  }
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

namespace {

bool allDigits(QStringView part)
{
  return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The digits of a float the server wrote with an exponent ("1.5e-05", "1e+20") without it, their
// point moved digit by digit so that nothing is rounded: whole and fraction, the fraction without
// trailing zeros. None for any other text.
std::optional<std::pair<QString, QString>> withoutExponent(QStringView mantissa, QStringView exponent)
{
  const qsizetype point = mantissa.indexOf(u'.');
  const QStringView whole = point < 0 ? mantissa : mantissa.first(point);
  const QStringView fraction = point < 0 ? QStringView() : mantissa.sliced(point + 1);
  if (whole.isEmpty() || !allDigits(whole) || !allDigits(fraction) || (point >= 0 && fraction.isEmpty()))
    return std::nullopt;
  const qsizetype sign = exponent.startsWith(u'-') || exponent.startsWith(u'+') ? 1 : 0;
  // Three digits reach beyond every double.
  const QStringView power = exponent.sliced(sign);
  if (power.isEmpty() || power.size() > 3 || !allDigits(power))
    return std::nullopt;
  const qsizetype shift = exponent.startsWith(u'-') ? -power.toInt() : power.toInt();
  const QString digits = whole.toString() + fraction.toString();
  const qsizetype at = whole.size() + shift;
  QString before, after;
  if (at <= 0) {
    after = QString(-at, u'0') + digits;
  } else if (at >= digits.size()) {
    before = digits + QString(at - digits.size(), u'0');
  } else {
    before = digits.first(at);
    after = digits.sliced(at);
  }
  qsizetype zeros = 0;
  while (zeros + 1 < before.size() && before[zeros] == u'0')
    ++zeros;
  before.remove(0, zeros);
  if (before.isEmpty())
    before = QStringLiteral("0");
  while (after.endsWith(u'0'))
    after.chop(1);
  return std::pair{before, after};
}

}  // namespace

QString FromServerText(QStringView text, bool grouped)
{
  const qsizetype digitsFrom = text.startsWith(u'-') ? 1 : 0;
  QString shifted;
  QStringView whole, fraction;
  if (const qsizetype e = text.indexOf(u'e', 0, Qt::CaseInsensitive); e >= 0) {
    const auto parts = withoutExponent(text.sliced(digitsFrom, e - digitsFrom), text.sliced(e + 1));
    if (!parts)
      return text.toString().replace(u'.', u',');
    shifted = parts->first + parts->second;
    whole = QStringView(shifted).first(parts->first.size());
    fraction = QStringView(shifted).sliced(parts->first.size());
  } else {
    qsizetype point = text.indexOf(u'.');
    if (point < 0)
      point = text.size();
    whole = text.sliced(digitsFrom, point - digitsFrom);
    fraction = point < text.size() ? text.sliced(point + 1) : QStringView();
    if (whole.isEmpty() || !allDigits(whole) || !allDigits(fraction) || (point < text.size() && fraction.isEmpty()))
      return text.toString().replace(u'.', u',');
  }
  QString out;
  out.reserve(text.size() + whole.size() / 3);
  out += text.first(digitsFrom);
  for (qsizetype at = 0; at < whole.size(); ++at) {
    if (grouped && at > 0 && (whole.size() - at) % 3 == 0)
      out += u'.';
    out += whole[at];
  }
  if (!fraction.isEmpty())
    out += u',' + fraction.toString();
  return out;
}

std::optional<double> ReadNonFinite(QStringView text)
{
  if (text == u"NaN")
    return std::numeric_limits<double>::quiet_NaN();
  if (text == u"Infinity")
    return std::numeric_limits<double>::infinity();
  if (text == u"-Infinity")
    return -std::numeric_limits<double>::infinity();
  return std::nullopt;
}

}  // namespace GermanNumbers
