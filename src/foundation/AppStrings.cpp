/*
 * Provides shared texts and fills application placeholders with values from AppInfo, working
 * through a fixed table of names and getter functions.
 */
#include "foundation/AppStrings.h"

#include "foundation/AppInfo.h"

#include <QLocale>

#include <functional>
#include <utility>

namespace AppStrings {

QString kCancel() { return QStringLiteral("Abbrechen"); }

QString AppCopyright() { return QChar(0x00A9) + AppInfo::CopyrightHolder(); }

QString ReplaceAppStrings(const QString& text)
{
  if (!text.contains('{'))
    return text;
  // In this order: a value may itself hold a later placeholder, which is then filled too.
  const std::pair<QLatin1String, std::function<QString()>> placeholders[] = {
    {QLatin1String("{AppName}"), &AppInfo::ProductName},
    {QLatin1String("{AppVersion_Short}"), &AppInfo::ShortVersion},
    {QLatin1String("{AppVersion_Long}"), &AppInfo::LongVersion},
    {QLatin1String("{AppVersion_CreatedOnAt}"),
     [] {
       // Date and time appear in local time and in the long format of the default locale.
       const QDateTime built = AppInfo::BuildDate().toLocalTime();
       const QLocale locale;
       return locale.toString(built.date(), QLocale::LongFormat) + ' ' +
              locale.toString(built.time(), QLocale::LongFormat);
     }},
    {QLatin1String("{AppCopyright}"), &AppCopyright},
    {QLatin1String("{AppURL}"), &AppInfo::ProductWebAddress},
    {QLatin1String("{AppEmail}"), &AppInfo::SupportEmailAddress},
  };
  QString result = text;
  for (const auto& [placeholder, value] : placeholders) {
    if (result.contains(placeholder, Qt::CaseInsensitive))
      result.replace(placeholder, value(), Qt::CaseInsensitive);
  }
  return result;
}

}  // namespace AppStrings
