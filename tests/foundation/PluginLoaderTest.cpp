#include "foundation/PluginLoader.h"
#include "foundation/ZipArchives.h"
#include "platform/gui/Printing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <unistd.h>

// QuaZip and Qt Print Support come only with their plugins: neither is recorded as needed, the
// first use loads it, and a plugin that is missing, broken or of another kind ends the work with
// a German message instead of ending the program.
namespace {

QStringList neededLibraries()
{
  const char* names = nullptr;
  QList<ElfW(Xword)> offsets;
  for (const ElfW(Dyn)* entry = _DYNAMIC; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB)
      names = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    else if (entry->d_tag == DT_NEEDED)
      offsets << entry->d_un.d_val;
  }
  QStringList needed;
  for (const ElfW(Xword) offset : offsets)
    needed << QString::fromLatin1(names + offset);
  return needed;
}

bool loaded(const char* file)
{
  void* handle = dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
  if (handle)
    dlclose(handle);
  return handle != nullptr;
}

QString messageOf(const std::function<void()>& action)
{
  try {
    action();
  } catch (const PluginLoader::PluginMissingException& e) {
    return e.message();
  }
  return QStringLiteral("<no exception>");
}

}  // namespace

TEST(PluginLoader, LibrariesComeWithTheirPlugins)
{
  const QStringList needed = neededLibraries();
  EXPECT_TRUE(needed.contains("libQt6Core.so.6")) << needed.join(' ').toStdString();
  for (const QString& library : needed) {
    EXPECT_FALSE(library.contains("quazip", Qt::CaseInsensitive)) << library.toStdString();
    EXPECT_FALSE(library.contains("PrintSupport")) << library.toStdString();
  }
  ZipArchives::Get();
  EXPECT_TRUE(loaded("libquazip1-qt6.so.1"));
  const PrintTarget target = Printing::Get().DefaultTarget();
  EXPECT_TRUE(target.layout.isValid());
  EXPECT_TRUE(loaded("libQt6PrintSupport.so.6"));
  // Asked again, the same object.
  EXPECT_EQ(&ZipArchives::Get(), &ZipArchives::Get());
}

TEST(PluginLoader, MissingBrokenOrWrongPluginsSayWhy)
{
  const QString missing =
    messageOf([] { PluginLoader::Instance(QStringLiteral("gibtesnicht"), QStringLiteral("das Zaubern")); });
  EXPECT_TRUE(missing.contains("relavo_gibtesnicht.so")) << missing.toStdString();
  EXPECT_TRUE(missing.contains("fehlt; das Zaubern ist nicht möglich")) << missing.toStdString();
  EXPECT_TRUE(missing.contains(PluginLoader::SearchFolders().first())) << missing.toStdString();

  // A plugin that offers another interface.
  const QString wrong =
    messageOf([] { PluginLoader::Get<IF_ZipArchives>(QStringLiteral("print"), QStringLiteral("das Packen")); });
  EXPECT_TRUE(wrong.contains("passt nicht zu dieser Version")) << wrong.toStdString();

  // A file of the name that is no library, in the folder where the real plugins are found.
  QString folder;
  for (const QString& candidate : PluginLoader::SearchFolders())
    if (folder.isEmpty() && QFileInfo::exists(QDir(candidate).filePath("relavo_zip.so")))
      folder = candidate;
  ASSERT_FALSE(folder.isEmpty());
  const QString name = QStringLiteral("kaputt%1").arg(::getpid());
  QFile broken(QDir(folder).filePath("relavo_" + name + ".so"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("kein Programmteil");
  broken.close();
  const QString unloadable = messageOf([&] { PluginLoader::Instance(name, QStringLiteral("das Zaubern")); });
  broken.remove();
  EXPECT_TRUE(unloadable.contains("konnte nicht geladen werden; das Zaubern ist nicht möglich"))
    << unloadable.toStdString();
}
