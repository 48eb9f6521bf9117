#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// Reads the #include lines of a source tree and finds the ones that break the layering: a folder
// that includes a higher one, a relavo_core file that includes a file of relavo_gui, a relavo_core
// file that includes a header of a Qt module core does not link (Gui, Widgets, ...).
namespace LayerFence {

struct Tree
{
  QString sourceRoot;         // the src folder
  QSet<QString> coreFiles;    // absolute paths of the files that make relavo_core
  QString qtIncludeRoot;      // the folder that holds QtCore/, QtGui/, ...
  QStringList coreQtFolders;  // the Qt modules core may use ("QtCore", ...)
};

struct Violation
{
  QString file;  // relative to the source root
  int line = 0;
  QString include;
  QString reason;
};

// The rank of a file's folder (lower may not include higher); -1 for a folder without one.
int rankOf(const QString& relativePath);

std::vector<Violation> check(const Tree& tree);

QString describe(const Violation& violation);

}  // namespace LayerFence
