#include "model/companies/MediaFigures.h"

#include "foundation/IntegerExtensions.h"

#include <QLocale>

#include <cmath>

namespace MediaFigures {

Reading Read(const QString& text)
{
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty())
    return {0, QString()};
  bool ok = false;
  const double number = QLocale().toDouble(trimmed, &ok);
  if (!ok || !std::isfinite(number))
    return {std::nullopt, QStringLiteral("„") + trimmed + QStringLiteral("“ ist keine Zahl.")};
  const double rounded = std::round(number);
  if (rounded < 0)
    return {std::nullopt, QStringLiteral("Die Zahl darf nicht negativ sein.")};
  if (rounded > double(kMaximum))
    return {std::nullopt,
            QStringLiteral("Die Zahl darf nicht größer als ") + Shown(kMaximum) + QStringLiteral(" sein.")};
  return {qint64(rounded), QString()};
}

QString Shown(qint64 value) { return IntegerExtensions::stringValueWithThousandsDelimiters(value); }

}  // namespace MediaFigures
