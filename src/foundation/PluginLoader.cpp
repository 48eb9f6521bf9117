/*
 * Finds a plugin file by name in a fixed list of folders, loads it and keeps its loader in one
 * process-wide table. Instance asks the table first and walks the folders for a name not yet in
 * it; one mutex covers both steps, so two threads cannot load the same plugin twice. A failure
 * throws and leaves the table unchanged, so a later call searches again.
 */
#include "foundation/PluginLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPluginLoader>

#include <memory>
#include <mutex>

namespace PluginLoader {

namespace {

QString programFolder()
{
  // The running file itself, also where no application object exists (benchmarks, tools).
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

struct Loaded
{
  std::mutex lock;
  // Never unloaded: objects the plugin made may live as long as the program.
  QHash<QString, QPluginLoader*> loaders;
};

Loaded& loaded()
{
  // Allocated and never deleted, so that code running in static destructors at exit still finds
  // the table and its lock.
  static Loaded* const instance = new Loaded;
  return *instance;
}

}  // namespace

QStringList SearchFolders()
{
  const QDir program(programFolder());
  return {QDir::cleanPath(program.filePath(QStringLiteral("plugins"))),
          QDir::cleanPath(program.filePath(QStringLiteral("../plugins"))),
          QDir::cleanPath(program.filePath(QStringLiteral("../lib/relavo/plugins")))};
}

QObject* Instance(const QString& name, const QString& what)
{
  Loaded& state = loaded();
  const std::lock_guard<std::mutex> guard(state.lock);
  if (QPluginLoader* loader = state.loaders.value(name))
    return loader->instance();

  const QString file = QStringLiteral("relavo_%1.so").arg(name);
  const QStringList folders = SearchFolders();
  for (const QString& folder : folders) {
    const QString path = QDir(folder).filePath(file);
    if (!QFileInfo(path).isFile())
      continue;
    auto loader = std::make_unique<QPluginLoader>(path);
    QObject* instance = loader->instance();
    // A file that is there but does not load ends the search: later folders are not tried.
    if (!instance)
      throw PluginMissingException(
        QStringLiteral("Das Programmteil „%1“ konnte nicht geladen werden; %2 ist nicht möglich.\n%3")
          .arg(path, what, loader->errorString()));
    // Ownership passes to the table only after success; until then the unique_ptr frees the loader
    // when the throw leaves.
    state.loaders.insert(name, loader.release());
    return instance;
  }
  throw PluginMissingException(QStringLiteral("Das Programmteil „%1“ fehlt; %2 ist nicht möglich.\nGesucht in: %3")
                                 .arg(file, what, folders.join(QStringLiteral(", "))));
}

}  // namespace PluginLoader
