/*
 * Walks the .h and .cpp files below the source root, ranks each by its path and matches its lines
 * one by one against the include pattern. A name that resolves to a project file is judged by rank
 * and then by membership in coreFiles; a name that does not is looked up among the Qt module
 * folders, which matters for core files. Broken rules are gathered as Violation entries, so a run
 * reports them together instead of stopping at the first.
 */
#include "LayerFence.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

namespace LayerFence {

namespace {

// Folders from the bottom up; the longest matching prefix counts. Folders of one rank may use
// each other. A new folder must be given its place here.
const std::vector<std::pair<QString, int>>& ranks()
{
  static const std::vector<std::pair<QString, int>> table{
    {QStringLiteral("foundation/"), 10}, {QStringLiteral("platform/"), 20}, {QStringLiteral("db/"), 30},
    {QStringLiteral("model/"), 40},      {QStringLiteral("settings/"), 50}, {QStringLiteral("ui/controls/"), 60},
    {QStringLiteral("ui/kit/"), 60},     {QStringLiteral("ui/"), 61},       {QStringLiteral("mail/"), 70},
    {QStringLiteral("tools/"), 70},      {QStringLiteral("update/"), 70},   {QStringLiteral("tracking/"), 75},
    {QStringLiteral("app/"), 80},        {QStringLiteral("plugins/"), 85},  {QStringLiteral("main.cpp"), 90},
  };
  return table;
}

const QRegularExpression& includeLine()
{
  static const QRegularExpression pattern(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
  return pattern;
}

// The Qt module folder that holds a header such as <QWidget> or <QtGui/QImage>; empty when it is
// no Qt header.
QString qtModuleOf(const QString& header, const QString& qtIncludeRoot)
{
  if (header.startsWith(QLatin1String("Qt")) && header.contains('/'))
    return header.section('/', 0, 0);
  if (!header.startsWith('Q') || header.contains('/') || header.contains('.'))
    return {};
  // Found modules and misses are both kept, so a repeated header costs no further disk search. The
  // key is the header alone, which relies on one qtIncludeRoot per process.
  static QHash<QString, QString> known;
  if (const auto it = known.constFind(header); it != known.constEnd())
    return *it;
  QString module;
  const QStringList modules = QDir(qtIncludeRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& candidate : modules) {
    if (QFileInfo::exists(qtIncludeRoot + '/' + candidate + '/' + header)) {
      module = candidate;
      break;
    }
  }
  known.insert(header, module);
  return module;
}

// The included project file, relative to the source root; empty when it is none of ours.
QString projectFileOf(const QString& header, bool quoted, const QString& includingFile, const Tree& tree)
{
  const QDir root(tree.sourceRoot);
  if (quoted) {
    // A quoted name is tried beside the including file first, as compilers do: gui/Window.h in
    // platform/Service.cpp becomes platform/gui/Window.h, a path that rankOf and coreFiles can be
    // asked about.
    const QFileInfo beside(QFileInfo(includingFile).dir(), header);
    if (beside.exists())
      return QDir::cleanPath(root.relativeFilePath(beside.absoluteFilePath()));
  }
  if (QFileInfo::exists(root.filePath(header)))
    return QDir::cleanPath(header);
  return {};
}

}  // namespace

int rankOf(const QString& relativePath)
{
  int rank = -1;
  qsizetype matched = -1;
  // No early exit, since a longer prefix may follow: ui/windows/A.h ends at 61 through ui/, while
  // ui/kit/A.h matches both ui/kit/ and ui/ and keeps 60.
  for (const auto& [prefix, value] : ranks()) {
    if (relativePath.startsWith(prefix) && prefix.size() > matched) {
      rank = value;
      matched = prefix.size();
    }
  }
  return rank;
}

std::vector<Violation> check(const Tree& tree)
{
  std::vector<Violation> found;
  const QDir root(tree.sourceRoot);
  QDirIterator files(tree.sourceRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QString relative = root.relativeFilePath(path);
    // An exact string comparison: coreFiles must spell paths as the iterator does, starting with
    // sourceRoot.
    const bool core = tree.coreFiles.contains(path);
    const int rank = rankOf(relative);
    if (rank < 0) {
      found.push_back({relative, 0, {}, QStringLiteral("folder without a place in the layer order")});
      continue;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
      found.push_back({relative, 0, {}, QStringLiteral("cannot be read")});
      continue;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
      const QString line = QString::fromUtf8(file.readLine());
      ++lineNumber;
      const QRegularExpressionMatch match = includeLine().match(line);
      if (!match.hasMatch())
        continue;
      const bool quoted = match.captured(1) == QLatin1String("\"");
      const QString header = match.captured(2);
      const QString target = projectFileOf(header, quoted, path, tree);
      if (!target.isEmpty()) {
        // A target without a place ranks -1 and so never counts as higher; its folder is reported
        // if the walk reaches the file itself.
        const int targetRank = rankOf(target);
        if (targetRank > rank)
          found.push_back({relative, lineNumber, header, QStringLiteral("a lower folder includes a higher one")});
        else if (core && !tree.coreFiles.contains(root.filePath(target)))
          found.push_back({relative, lineNumber, header, QStringLiteral("relavo_core includes a relavo_gui file")});
        continue;
      }
      const QString module = qtModuleOf(header, tree.qtIncludeRoot);
      if (core && !module.isEmpty() && !tree.coreQtFolders.contains(module))
        found.push_back({relative, lineNumber, header, QStringLiteral("relavo_core includes a header of ") + module});
    }
  }
  return found;
}

QString describe(const Violation& violation)
{
  // Include and reason go in through one arg call, so a place marker inside the include text is
  // left alone.
  return QStringLiteral("%1:%2: %3 (%4)")
    .arg(violation.file)
    .arg(violation.line)
    .arg(violation.include, violation.reason);
}

}  // namespace LayerFence
