/*
 * Runs the layer check on the real source tree, with core files and Qt folders taken from build
 * macros, where the result must be empty, and on a small tree written to a temporary folder, where
 * the violations must sit at known lines. A third test pins the order of the ranks without
 * touching the disk. Failure messages carry the violations as text, so a broken include can be
 * found from the test output.
 */
#include "LayerFence.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QStringList coreQtFolders() { return QStringLiteral(RELAVO_CORE_QT_FOLDERS).split(','); }

QSet<QString> coreSourcesOfTheBuild()
{
  QFile list(QStringLiteral(RELAVO_CORE_SOURCES_FILE));
  // EXPECT rather than ASSERT, which needs a function returning void. After a failed open the set
  // stays empty and the calling test stops at its own ASSERT_FALSE.
  EXPECT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text)) << RELAVO_CORE_SOURCES_FILE;
  QSet<QString> files;
  for (const QByteArray& line : list.readAll().split('\n'))
    if (!line.trimmed().isEmpty())
      files.insert(QDir::cleanPath(QString::fromUtf8(line.trimmed())));
  return files;
}

QString listed(const std::vector<LayerFence::Violation>& violations)
{
  QString text;
  for (const auto& violation : violations)
    text += LayerFence::describe(violation) + '\n';
  return text;
}

TEST(LayerFenceTest, TheTreeKeepsItsLayers)
{
  const LayerFence::Tree tree{QStringLiteral(RELAVO_SRC_DIR), coreSourcesOfTheBuild(),
                              QStringLiteral(RELAVO_QT_INCLUDE_ROOT), coreQtFolders()};
  // With no core files the two core rules would never fire, and the test would pass without
  // testing them.
  ASSERT_FALSE(tree.coreFiles.isEmpty());
  const auto violations = LayerFence::check(tree);
  EXPECT_TRUE(violations.empty()) << listed(violations).toStdString();
}

// A small tree with one planted include per case: each must be found, at its line, and nothing
// else; the allowed includes beside them must pass.
TEST(LayerFenceTest, PlantedIncludesAreFound)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString root = dir.path() + QStringLiteral("/src");

  struct Planted
  {
    const char* name;
    const char* file;
    const char* content;
    bool core;
    std::vector<int> badLines;  // the lines found; 0 stands for the file as a whole
  };
  const Planted cases[] = {
    {"foundation includes db",
     "foundation/Low.cpp",
     "#include \"foundation/Low.h\"\n#include \"db/High.h\"\n",
     true,
     {2}},
    {"allowed downward include",
     "db/High.h",
     "#pragma once\n#include \"foundation/Low.h\"\n#include <QString>\n",
     true,
     {}},
    {"foundation header", "foundation/Low.h", "#pragma once\n#include <memory>\n", true, {}},
    {"core includes a bare Widgets header", "db/Widget.cpp", "#include <QHash>\n#include <QWidget>\n", true, {2}},
    {"core includes a Gui header by module path", "db/Image.cpp", "#  include <QtGui/QImage>\n", true, {1}},
    {"core includes a gui file of its own folder", "platform/Service.cpp", "#include \"gui/Window.h\"\n", true, {1}},
    {"gui file may use widgets", "platform/gui/Window.h", "#pragma once\n#include <QWidget>\n", false, {}},
    {"platform includes model", "platform/Other.cpp", "#include <QString>\n#include \"model/cPerson.h\"\n", true, {2}},
    {"model header", "model/cPerson.h", "#pragma once\n", true, {}},
    {"app may include everything", "app/App.cpp", "#include \"model/cPerson.h\"\n#include <QApplication>\n", false, {}},
    {"a folder without a place", "gadgets/Thing.cpp", "#include <QString>\n", true, {0}},
  };

  QSet<QString> core;
  for (const Planted& planted : cases) {
    const QString path = root + '/' + planted.file;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    // Closed at the end of each pass, so the content is on disk before check reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(planted.content);
    if (planted.core)
      core.insert(path);
  }

  const auto violations = LayerFence::check({root, core, QStringLiteral(RELAVO_QT_INCLUDE_ROOT), coreQtFolders()});
  for (const Planted& planted : cases) {
    SCOPED_TRACE(planted.name);
    std::vector<int> lines;
    for (const auto& violation : violations)
      if (violation.file == QLatin1String(planted.file))
        lines.push_back(violation.line);
    // Compares whole lists, so an extra or doubled violation fails as well as a missing one.
    EXPECT_EQ(lines, planted.badLines) << listed(violations).toStdString();
  }
}

TEST(LayerFenceTest, FoldersRankFromTheBottomUp)
{
  const char* order[] = {"foundation/A.h", "platform/A.h",    "db/A.h",         "model/contacts/A.h",
                         "settings/A.h",   "ui/controls/A.h", "ui/windows/A.h", "mail/A.h",
                         "app/A.h",        "main.cpp"};
  // Neighbours must rise strictly, so folders sharing a rank, such as mail/ and tools/ at 70,
  // cannot both stand in the list.
  for (std::size_t i = 1; i < std::size(order); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_LT(LayerFence::rankOf(order[i - 1]), LayerFence::rankOf(order[i]));
  }
  EXPECT_EQ(LayerFence::rankOf(QStringLiteral("gadgets/A.h")), -1);
}

}  // namespace
