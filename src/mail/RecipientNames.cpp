#include "mail/RecipientNames.h"

#include "foundation/StringExtensions.h"

QString RecipientNames::Shown(const QString& name)
{
  return StringExtensions::Shortened(StringExtensions::SingleLine(name), kLongest, StringExtensions::Cut::Middle);
}

QString RecipientNames::Listed(const QStringList& names)
{
  QStringList shown;
  shown.reserve(names.size());
  for (const QString& name : names)
    shown << Shown(name);
  return shown.join(QStringLiteral(", "));
}

QString RecipientNames::Lines(const QStringList& names)
{
  QStringList lines;
  lines.reserve(names.size());
  for (const QString& name : names)
    lines << QStringLiteral("• ") + Shown(name);
  return lines.join(u'\n');
}
