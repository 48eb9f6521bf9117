// The desktop's own launcher asked, through the real xdg-mime, whether a program takes files of a
// type: the default that the user's mimeapps.list names is one, a type without one has none, and
// without xdg-mime nothing could be opened at all.
#include "platform/XdgDesktopLauncher.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace {

// Sets environment variables for its life (an empty value unsets one) and puts back what was.
class ScopedEnvironment
{
public:
  explicit ScopedEnvironment(const std::map<const char*, QByteArray>& values)
  {
    for (const auto& [name, value] : values) {
      mBefore.emplace(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
      value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
    }
  }
  ~ScopedEnvironment()
  {
    for (const auto& [name, value] : mBefore)
      value ? qputenv(name, *value) : qunsetenv(name);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
  std::map<const char*, std::optional<QByteArray>> mBefore;
};

void write(const QString& path, const QByteArray& text)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

}  // namespace

TEST(XdgDesktopLauncher, AProgramForAFileTypeIsTheOneTheDesktopNames)
{
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  write(home.filePath("data/applications/relavo-testpost.desktop"),
        "[Desktop Entry]\nType=Application\nName=Testpost\nExec=true %f\nMimeType=message/rfc822;\n");
  write(home.filePath("config/mimeapps.list"), "[Default Applications]\nmessage/rfc822=relavo-testpost.desktop\n");
  // The generic desktop: only these folders count, not the machine's own.
  const ScopedEnvironment desktop({{"XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config"))},
                                   {"XDG_CONFIG_DIRS", QFile::encodeName(home.filePath("none"))},
                                   {"XDG_DATA_HOME", QFile::encodeName(home.filePath("data"))},
                                   {"XDG_DATA_DIRS", QFile::encodeName(home.filePath("none"))},
                                   {"XDG_CURRENT_DESKTOP", {}},
                                   {"DESKTOP_SESSION", {}},
                                   {"KDE_FULL_SESSION", {}},
                                   {"GNOME_DESKTOP_SESSION_ID", {}}});
  XdgDesktopLauncher launcher;
  EXPECT_TRUE(launcher.hasProgramFor(QStringLiteral("message/rfc822")));
  EXPECT_FALSE(launcher.hasProgramFor(QStringLiteral("application/x-relavo-unbekannt")));
  EXPECT_FALSE(launcher.openUrl(QStringLiteral("mailto:presse@example.org"))) << "no program for mailto";

  const ScopedEnvironment withoutXdgUtils({{"PATH", QFile::encodeName(home.filePath("none"))}});
  EXPECT_FALSE(launcher.hasProgramFor(QStringLiteral("message/rfc822")));
}
