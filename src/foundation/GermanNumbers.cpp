#include "foundation/GermanNumbers.h"

#include <QRegularExpression>

#include <cmath>

namespace GermanNumbers {

namespace {

struct Parsed
{
  std::optional<double> value;
  bool negative = false;
};

// The separators that may group thousands in figures from elsewhere: a blank, a no-break, a thin
// and a narrow no-break space.
const QString kSpaces = QStringLiteral(" \u00A0\u2009\u202F");

// The number of a German number text without sign; none for any other text. Plain digits or
// groups of three after the first (parted by "." or, where spaced, by one of kSpaces, the same
// throughout), then an optional fraction.
std::optional<double> unsignedNumber(const QString& text, bool spaced = false)
{
  static const QRegularExpression form(QStringLiteral("^(?:[0-9]+|[0-9]{1,3}(?:\\.[0-9]{3})+)(?:,[0-9]+)?$"));
  static const QRegularExpression spacedForm(
    QStringLiteral("^(?:[0-9]+|[0-9]{1,3}([.%1])[0-9]{3}(?:\\1[0-9]{3})*)(?:,[0-9]+)?$").arg(kSpaces));
  if (!(spaced ? spacedForm : form).match(text).hasMatch())
    return std::nullopt;
  QString plain = text;
  plain.remove(QLatin1Char('.'));
  for (const QChar space : kSpaces)
    plain.remove(space);
  plain.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = plain.toDouble(&ok);
  if (!ok || !std::isfinite(value))
    return std::nullopt;
  return value;
}

Parsed parse(const QString& text, bool spaced = false)
{
  Parsed parsed;
  QString body = text;
  if (body.startsWith(QLatin1Char('-')) || body.startsWith(QChar(0x2212))) {
    parsed.negative = true;
    body = body.mid(1);
  } else if (spaced && body.startsWith(QLatin1Char('+'))) {
    body = body.mid(1);
  }
  parsed.value = unsignedNumber(body, spaced);
  return parsed;
}

QString noNumber(const QString& text) { return QStringLiteral("„") + text + QStringLiteral("“ ist keine Zahl."); }

}  // namespace

WholeNumber ReadWholeNumber(const QString& text, qint64 maximum)
{
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return {0, QString()};
  const Parsed parsed = parse(trimmed);
  if (!parsed.value)
    return {std::nullopt, noNumber(trimmed)};
  if (parsed.negative)
    return {std::nullopt, QStringLiteral("Die Zahl darf nicht negativ sein.")};
  const double rounded = std::round(*parsed.value);
  if (rounded > double(maximum))
    return {std::nullopt,
            QStringLiteral("Die Zahl darf nicht größer als ") + Grouped(maximum) + QStringLiteral(" sein.")};
  return {qint64(rounded), QString()};
}

std::optional<double> ReadNumber(const QString& text)
{
  const Parsed parsed = parse(text.trimmed(), true);
  if (!parsed.value)
    return std::nullopt;
  return parsed.negative ? -*parsed.value : *parsed.value;
}

Amount ReadAmount(const QString& text, double maximum)
{
  QString trimmed = text.trimmed();
  if (trimmed.endsWith(QChar(0x20AC)))
    trimmed = trimmed.chopped(1).trimmed();
  if (trimmed.isEmpty())
    return {0.0, QString()};
  const Parsed parsed = parse(trimmed);
  if (!parsed.value)
    return {std::nullopt, noNumber(text.trimmed())};
  if (parsed.negative)
    return {std::nullopt, QStringLiteral("Der Betrag darf nicht negativ sein.")};
  const double cents = std::round(*parsed.value * 100.0) / 100.0;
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
