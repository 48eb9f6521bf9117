/*
 * Reads class declarations and test strings as plain text with regular expressions; nothing is
 * compiled. The source files yield a map from class name to direct bases, which is followed upward
 * to tell windows from other classes. The windows are then held against the strings collected from
 * the test files, first by their own name and then through the classes derived from them. Classes
 * are keyed by bare name, so two of one name in different files share an entry.
 */
#include "WindowChecks.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace WindowChecks {

namespace {

QString textOf(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList sourceFiles(const QString& root)
{
  QStringList files;
  QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  files.sort();
  return files;
}

// Each class of the tree with the classes it derives from directly.
QHash<QString, QSet<QString>> basesOfTheTree(const QString& sourceRoot)
{
  // A base list must follow and end at a brace, so forward declarations and classes without bases
  // get no entry.
  static const QRegularExpression declaration(
    QStringLiteral(R"(\bclass\s+([A-Za-z_]\w*)\s*(?:final\s*)?:\s*([^{;]+)\{)"));
  static const QRegularExpression templateArguments(QStringLiteral("<[^<>]*>"));
  QHash<QString, QSet<QString>> bases;
  for (const QString& file : sourceFiles(sourceRoot)) {
    const QString text = textOf(file);
    for (auto match = declaration.globalMatch(text); match.hasNext();) {
      const auto m = match.next();
      QString list = m.captured(2);
      // Removed before the split, since a comma between template arguments would cut a base in
      // two; it also keeps a QDialog that is merely a template argument from counting as a base.
      list.remove(templateArguments);
      for (const QString& base : list.split(u',', Qt::SkipEmptyParts)) {
        // The last word names the base, after any access specifier: public QDialog gives QDialog.
        const QStringList words = base.simplified().split(u' ');
        if (!words.isEmpty() && !words.last().isEmpty())
          bases[m.captured(1)].insert(words.last());
      }
    }
  }
  return bases;
}

QSet<QString> ancestors(const QHash<QString, QSet<QString>>& bases, const QString& name)
{
  QSet<QString> found;
  QStringList open{name};
  // Names without an entry, such as Qt's own classes, add nothing and end their branch; the test
  // against found keeps a shared base or a circle of names from being walked again.
  while (!open.isEmpty())
    for (const QString& base : bases.value(open.takeLast()))
      if (!found.contains(base)) {
        found.insert(base);
        open << base;
      }
  return found;
}

bool isWindow(const QHash<QString, QSet<QString>>& bases, const QString& name)
{
  const QSet<QString> chain = ancestors(bases, name);
  return chain.contains(QStringLiteral("QDialog")) || chain.contains(QStringLiteral("QMainWindow")) ||
         (name.startsWith(QLatin1String("win")) && chain.contains(QStringLiteral("QWidget")));
}

// The strings of the test files that check windows for cut texts.
QSet<QString> namesOfTheChecks(const QString& testRoot)
{
  static const QRegularExpression literal(QStringLiteral(R"re("([A-Za-z_][^"\\\n]*)")re"));
  QSet<QString> names;
  for (const QString& file : sourceFiles(testRoot)) {
    // This checker's own files name windows and the check without checking anything.
    if (QFileInfo(file).fileName().startsWith(QLatin1String("WindowChecks")))
      continue;
    const QString text = textOf(file);
    if (!text.contains(QLatin1String("UncutText::expectUncut")))
      continue;
    for (auto match = literal.globalMatch(text); match.hasNext();)
      names.insert(match.next().captured(1));
  }
  return names;
}

}  // namespace

QStringList windowClasses(const QString& sourceRoot)
{
  const auto bases = basesOfTheTree(sourceRoot);
  QStringList windows;
  for (auto it = bases.cbegin(); it != bases.cend(); ++it)
    if (isWindow(bases, it.key()))
      windows << it.key();
  windows.sort();
  return windows;
}

QStringList unchecked(const QString& sourceRoot, const QString& testRoot)
{
  const auto bases = basesOfTheTree(sourceRoot);
  const QStringList windows = windowClasses(sourceRoot);
  const QSet<QString> names = namesOfTheChecks(testRoot);
  // The hyphen keeps winAB from covering winA, while winA-page%1 does cover it, its place marker
  // still unfilled in the test's text.
  const auto namedInACheck = [&](const QString& window) {
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& name) { return name == window || name.startsWith(window + u'-'); });
  };
  QStringList missing;
  for (const QString& window : windows) {
    if (namedInACheck(window))
      continue;
    // The windows made from it that nothing is made from in turn.
    QStringList leaves;
    for (const QString& other : windows) {
      if (!ancestors(bases, other).contains(window))
        continue;
      // For winBase, with winMiddle below it and winB below that, winMiddle is dropped because
      // winB derives from it, and winB alone stays.
      if (std::none_of(windows.cbegin(), windows.cend(),
                       [&](const QString& below) { return ancestors(bases, below).contains(other); }))
        leaves << other;
    }
    // all_of is true for an empty list, so without the first condition a window that nothing
    // derives from would count as checked.
    if (!leaves.isEmpty() && std::all_of(leaves.cbegin(), leaves.cend(), namedInACheck))
      continue;
    missing << window;
  }
  return missing;
}

}  // namespace WindowChecks
