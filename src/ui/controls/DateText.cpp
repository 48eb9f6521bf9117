/*
 * Formats dates in the locale's short form and reads typed ones back; Problem relies on Read, so a
 * text is refused exactly when it is neither blank nor readable.
 */
#include "ui/controls/DateText.h"

#include "foundation/LocaleReading.h"

#include <QLocale>

namespace DateText {

QString Short(const std::optional<QDate>& date)
{
  if (!date || !date->isValid())
    return QString();
  const QLocale locale;
  // The check for "yyyy" matters, because replacing "yy" in it would double the year to eight
  // letters.
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // A two-digit year would be read back into another century.
  if (!format.contains(QStringLiteral("yyyy")))
    format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
  return locale.toString(*date, format);
}

std::optional<QDate> Read(const QString& text)
{
  QDate date;
  if (!LocaleReading::ParseDate(text.trimmed(), date) || !date.isValid())
    return std::nullopt;
  return date;
}

QString Problem(const QString& text)
{
  const QString typed = text.trimmed();
  if (typed.isEmpty() || Read(typed))
    return QString();
  return QStringLiteral("„") + typed +
         QStringLiteral("“ ist kein gültiges Datum. Bitte geben Sie es als TT.MM.JJJJ ein.");
}

}  // namespace DateText
