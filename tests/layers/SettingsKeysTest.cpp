// The README's settings are the keys the code reads: every key of the program's and the tracking
// service's key lists is named in its section, every key is read somewhere, and no key is read
// by a name written in place, which no list would show.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString readFile(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

struct Declared
{
  QString constant;  // the name the code uses
  QString key;       // the name the settings file uses
};

// The keys of a source file's `namespace Key` block.
std::vector<Declared> declaredKeys(const QString& path)
{
  const QString text = readFile(path);
  const qsizetype from = text.indexOf(QLatin1String("namespace Key {"));
  const qsizetype to = text.indexOf(QLatin1String("}  // namespace Key"), from);
  std::vector<Declared> keys;
  if (from < 0 || to < 0)
    return keys;
  static const QRegularExpression declaration(QStringLiteral(R"re(constexpr char (\w+)\[\] = "(\w+)";)re"));
  for (const auto& match : declaration.globalMatch(text.mid(from, to - from)))
    keys.push_back({match.captured(1), match.captured(2)});
  return keys;
}

// The text of a README section, from its heading to the next.
QString section(const QString& readme, const QString& heading)
{
  const qsizetype from = readme.indexOf(QStringLiteral("\n## ") + heading + u'\n');
  if (from < 0)
    return {};
  const qsizetype to = readme.indexOf(QLatin1String("\n## "), from + 1);
  return readme.mid(from, to < 0 ? -1 : to - from);
}

QStringList sourceFiles()
{
  QStringList files;
  QDirIterator it(QStringLiteral(RELAVO_SRC_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  return files;
}

TEST(SettingsKeysTest, EveryKeyTheCodeReadsIsInItsReadmeSectionAndEveryListedKeyIsRead)
{
  const QString src = QStringLiteral(RELAVO_SRC_DIR);
  const QString readme = readFile(QStringLiteral(RELAVO_README));
  ASSERT_FALSE(readme.isEmpty());
  const struct
  {
    const char* file;
    const char* section;
  } lists[] = {
    {"/foundation/InstallationSettings.h", "Settings of the installation"},
    {"/foundation/WebServiceSettings.h", "Settings of the installation"},
    {"/tracking/main.cpp", "The tracking service"},
  };
  QString everySource;
  for (const QString& path : sourceFiles())
    everySource += readFile(path);
  for (const auto& list : lists) {
    SCOPED_TRACE(list.file);
    const std::vector<Declared> keys = declaredKeys(src + QLatin1String(list.file));
    ASSERT_GE(keys.size(), 5u) << "no key list found";
    const QString text = section(readme, QLatin1String(list.section));
    ASSERT_FALSE(text.isEmpty());
    for (const Declared& declared : keys) {
      EXPECT_TRUE(text.contains(u'`' + declared.key + u'`')) << declared.key.toStdString() << " is not in the README";
      // A name outside its declaration (`Name[] = "Name"`): what nothing names goes.
      const QRegularExpression use(QStringLiteral("(?<![\"\\w])%1(?![\"\\w\\[])").arg(declared.constant));
      EXPECT_GE(everySource.count(use), 1) << declared.constant.toStdString() << " is read nowhere";
    }
  }
}

TEST(SettingsKeysTest, NoKeyIsReadByANameWrittenInPlace)
{
  static const QRegularExpression literalKey(QStringLiteral(
    R"(InstallationSettings::(value|intValue|contains)\(\s*(QStringLiteral|QLatin1String|QString::fromLatin1)?\(?\s*")"));
  for (const QString& path : sourceFiles()) {
    const QString text = readFile(path);
    for (const auto& match : literalKey.globalMatch(text))
      ADD_FAILURE() << path.toStdString() << ": " << text.mid(match.capturedStart(), 80).toStdString();
  }
}

}  // namespace
