// The zip shell's unpacking of archives with links: whatever the archive holds, and whatever links
// the folder holds already, nothing is written outside the target folder, every link the unpack
// leaves ends inside it (followed link by link, whether its end exists or not), and a failed
// unpack leaves the folder as it found it.
//
// The input is text, one entry a line, "KIND<TAB>NAME<TAB>PAYLOAD": f a file (payload its
// content), d a folder, l a link (payload its text) of the archive; F and L a file and a link that
// are in the target folder before the unpack.
#include "FuzzSupport.h"

#include "update/ZipShell.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMostEntries = 16;

struct Line
{
  char kind;
  QString name;
  QByteArray payload;
};

// The fuzzer runs on a real machine: the sandbox lies deeper than any input can climb, an input
// with more ".." than that is not tried, and links made before the unpack never climb at all.
constexpr int kMostParentSteps = 3;
constexpr int kSandboxDepth = 6;

std::vector<Line> linesOf(const uint8_t* data, size_t size)
{
  std::vector<Line> lines;
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  if (text.count("..") > kMostParentSteps)
    return lines;
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() < 2 || fields[0].size() != 1 || fields[1].isEmpty() || lines.size() >= kMostEntries)
      continue;
    lines.push_back({fields[0][0], QString::fromUtf8(fields[1]), fields.size() > 2 ? fields[2] : QByteArray()});
  }
  return lines;
}

bool writeArchive(const QString& path, const std::vector<Line>& lines)
{
  QuaZip zip(path);
  zip.setUtf8Enabled(true);
  if (!zip.open(QuaZip::mdCreate))
    return false;
  for (const Line& line : lines) {
    if (line.kind != 'f' && line.kind != 'd' && line.kind != 'l')
      continue;
    QuaZipNewInfo info(line.kind == 'd' && !line.name.endsWith(u'/') ? line.name + u'/' : line.name);
    if (line.kind == 'l')
      info.externalAttr = quint32(S_IFLNK | 0777) << 16;
    QuaZipFile out(&zip);
    if (!out.open(QIODevice::WriteOnly, info))
      return false;
    if (line.kind != 'd')
      out.write(line.payload);
    out.close();
  }
  zip.close();
  return true;
}

// What is on disk below a folder, links not followed: "path kind link-text" sorted.
QStringList listing(const QString& folder)
{
  QStringList found;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString relative = QDir(folder).relativeFilePath(info.filePath());
    found << relative + (info.isSymLink() ? QStringLiteral(" -> ") + info.symLinkTarget() : QString());
  }
  found.sort();
  return found;
}

// Where a link leads when every link on the way is followed, read from the disk: absolute, or
// empty when the way goes round in circles.
QString resolved(const QString& path)
{
  QStringList done = QDir::cleanPath(QFileInfo(path).absolutePath()).split(u'/', Qt::SkipEmptyParts);
  QStringList parts = {QFileInfo(path).fileName()};
  for (int hops = 0; !parts.isEmpty();) {
    const QString part = parts.takeFirst();
    if (part.isEmpty() || part == u'.')
      continue;
    if (part == QLatin1String("..")) {
      if (!done.isEmpty())
        done.removeLast();
      continue;
    }
    const QString here = u'/' + (done + QStringList{part}).join(u'/');
    char text[4096];
    const ssize_t length = ::readlink(QFile::encodeName(here).constData(), text, sizeof text);
    if (length < 0) {
      done << part;
      continue;
    }
    if (++hops > 64)
      return QString();
    const QString target = QFile::decodeName(QByteArray(text, length));
    if (target.startsWith(u'/'))
      done.clear();
    parts = target.split(u'/') + parts;
  }
  return u'/' + done.join(u'/');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::vector<Line> lines = linesOf(data, size);
  QTemporaryDir sandbox;
  QString root = QFileInfo(sandbox.path()).canonicalFilePath();
  for (int level = 0; level < kSandboxDepth; ++level)
    root += QStringLiteral("/up");
  const QString box = root + QStringLiteral("/box");
  const QString target = box + QStringLiteral("/target");
  QDir().mkpath(target);
  // What lies in the folder already: plain names only, so that it stays inside.
  for (const Line& line : lines) {
    const QString path = target + u'/' + QString(line.name).replace(u'/', u'_');
    if (line.name.startsWith(u'.') || line.payload.contains("..") || line.payload.startsWith('/'))
      continue;
    if (line.kind == 'F') {
      QFile file(path);
      if (file.open(QIODevice::WriteOnly))
        file.write(line.payload);
    } else if (line.kind == 'L') {
      QFile::link(QString::fromUtf8(line.payload), path);
    }
  }
  const QString archive = root + QStringLiteral("/archive.zip");
  if (!writeArchive(archive, lines))
    return 0;
  const QStringList before = listing(target);
  const QStringList outsideBefore = listing(root);

  const int result = Updater::ZipShell::DecompressNow(archive, target);

  const QStringList insideNow = listing(target);
  QStringList outsideNow = listing(root);
  outsideNow.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("box/target/")); });
  QStringList outsideThen = outsideBefore;
  outsideThen.removeIf([](const QString& entry) { return entry.startsWith(QLatin1String("box/target/")); });
  FUZZ_CHECK(outsideNow == outsideThen, "nothing is written outside the target folder");
  if (result != 0) {
    FUZZ_CHECK(insideNow == before, "a failed unpack leaves the folder as it found it");
    return 0;
  }
  for (const QString& entry : insideNow) {
    const qsizetype arrow = entry.indexOf(QLatin1String(" -> "));
    if (arrow < 0 || before.contains(entry))
      continue;
    const QString end = resolved(target + u'/' + entry.left(arrow));
    FUZZ_CHECK(!end.isEmpty() && (end == target || end.startsWith(target + u'/')),
               "every link the unpack made ends inside the folder");
  }
  return 0;
}
