#include "NamedPictures.h"

#include <QHash>
#include <QIcon>
#include <QStandardPaths>

namespace NamedPictures {

namespace {
struct Picture
{
  const char* name;
  const char* themeIcon;
  int size;
};

// Accessor name, freedesktop icon name, size in pixels.
constexpr Picture kPictures[] = {
  {"pic_displayoptions", "view-list-details", 32},
  {"pic_Person16", "user-identity", 16},
  {"pic_Job16", "x-office-contact", 16},
  {"pic_CompanyUnit16", "group", 16},
  {"pic_Company16", "view-bank", 16},
  {"pic_project_16", "project-development", 16},
  {"pic_clock_16", "chronometer", 16},
};

QHash<QString, QPixmap>& loaded()
{
  static QHash<QString, QPixmap> pictures;
  return pictures;
}
}  // namespace

void EnsureIconThemeFallback()
{
  // Without a desktop platform theme (offscreen, a bare X session) Qt looks in no icon folder.
  QStringList searchPaths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory)) {
    if (!searchPaths.contains(folder))
      searchPaths.append(folder);
  }
  if (searchPaths != QIcon::themeSearchPaths())
    QIcon::setThemeSearchPaths(searchPaths);
  const QString fallback = QIcon::fallbackThemeName();
  if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QPixmap Named(const QString& name)
{
  if (const auto kept = loaded().constFind(name); kept != loaded().constEnd())
    return kept.value();
  for (const Picture& picture : kPictures) {
    if (name != QLatin1String(picture.name))
      continue;
    EnsureIconThemeFallback();
    const QPixmap pixmap = QIcon::fromTheme(QLatin1String(picture.themeIcon)).pixmap(picture.size);
    if (!pixmap.isNull())
      loaded().insert(name, pixmap);
    return pixmap;
  }
  return {};
}

QPixmap pic_displayoptions() { return Named(QStringLiteral("pic_displayoptions")); }
QPixmap pic_Person16() { return Named(QStringLiteral("pic_Person16")); }
QPixmap pic_Job16() { return Named(QStringLiteral("pic_Job16")); }
QPixmap pic_CompanyUnit16() { return Named(QStringLiteral("pic_CompanyUnit16")); }
QPixmap pic_Company16() { return Named(QStringLiteral("pic_Company16")); }
QPixmap pic_project_16() { return Named(QStringLiteral("pic_project_16")); }
QPixmap pic_clock_16() { return Named(QStringLiteral("pic_clock_16")); }

}  // namespace NamedPictures
