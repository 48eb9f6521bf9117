#pragma once

#include "foundation/RuntimeException.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Libraries that only some work needs (zip archives, printing, later the HTML editor and MIME
// reading) are not linked into the program: each lives in a plugin of ours behind a small
// interface (IF_ZipArchives, IF_Printing, ...) and is loaded when first asked for, so that neither
// it nor what it brings along is loaded before the login dialog shows.
//
// A plugin "relavo_<name>.so" is looked for in the program's folder "plugins", then in
// "plugins" beside that folder (the build tree, where tests and benchmarks live one folder
// down), then in "lib/relavo/plugins" beside it (an installed program). Nowhere else: the
// environment does not choose the code the program runs.
namespace PluginLoader {

// A plugin that cannot be found, loaded or does not offer the interface asked for.
class PluginMissingException : public RuntimeException
{
public:
  using RuntimeException::RuntimeException;
  QString kind() const override { return QStringLiteral("PluginMissingException"); }
};

// The folders searched, in order.
QStringList SearchFolders();

// The plugin's root object, loaded on the first call and kept for the program's life. Safe to
// call from any thread. Raises PluginMissingException; what: the plugin's purpose as the message
// names it ("die Verarbeitung von ZIP-Archiven").
QObject* Instance(const QString& name, const QString& what);

// The plugin's root object as the interface (declared with Q_DECLARE_INTERFACE).
template <class Interface>
Interface& Get(const QString& name, const QString& what)
{
  auto* found = qobject_cast<Interface*>(Instance(name, what));
  if (!found)
    throw PluginMissingException(
      QStringLiteral("Das Programmteil „%1“ passt nicht zu dieser Version von Relavo; %2 ist nicht möglich.")
        .arg(name, what));
  return *found;
}

}  // namespace PluginLoader
