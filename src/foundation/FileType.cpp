/*
 * Keeps a process-wide registry of file types by name and turns filter texts into the name filters
 * of a file dialog. A filter is a list of type names separated by semicolons, usually built with
 * operator+. That operator takes each type's name through toString, which also registers the type,
 * and this is how dialogNameFilters can later find it by name. Names that are not registered are
 * left out of the result.
 */
#include "FileType.h"

#include <QHash>

#include <memory>
#include <mutex>

namespace {

struct Registry
{
  // Guards byName; registerType also checks and sets mRegistered while holding it.
  std::mutex lock;
  // Copies, so that a registered type outlives the object it came from; the first one of a
  // name stays. Key: the lower-case name.
  QHash<QString, std::shared_ptr<const FileType>> byName;
};

Registry& registry()
{
  // Made on first use, so it is ready even for a type that registers during static initialisation
  // elsewhere.
  static Registry r;
  return r;
}

QString joined(const QString& a, const QString& b)
{
  QString s = a + u';' + b;
  // One pass can leave pairs behind: ";;;;" becomes ";;" and only then ";". An empty operand
  // leaves a semicolon at the edge, which dialogNameFilters skips when splitting.
  while (s.contains(QLatin1String(";;")))
    s.replace(QLatin1String(";;"), QLatin1String(";"));
  return s;
}

// What a file dialog shows for a type: the names are MIME texts for the database, not for people.
QString description(const QString& name)
{
  static const QHash<QString, QString> descriptions{
    {QStringLiteral("all files"), QStringLiteral("Alle Dateien")},
    {QStringLiteral("application/msword"), QStringLiteral("Word-Dokument")},
    {QStringLiteral("image/jpeg"), QStringLiteral("JPEG-Bild")},
    {QStringLiteral("image/png"), QStringLiteral("PNG-Bild")},
    {QStringLiteral("application/pdf"), QStringLiteral("PDF-Dokument")},
    {QStringLiteral("application/vnd.ms-excel"), QStringLiteral("Excel-Arbeitsmappe")},
    {QStringLiteral("application/vnd.ms-powerpoint"), QStringLiteral("PowerPoint-Präsentation")},
    {QStringLiteral("email/eml"), QStringLiteral("E-Mail")},
    {QStringLiteral("text/xml"), QStringLiteral("XML-Datei")},
    {QStringLiteral("text/vcard"), QStringLiteral("vCard")},
    {QStringLiteral("application/text"), QStringLiteral("Textdatei")},
    {QStringLiteral("text/csv"), QStringLiteral("CSV-Datei")},
    {QStringLiteral("text/tab-separated-values"), QStringLiteral("Tabulatorgetrennter Text")},
    {QStringLiteral("text/html"), QStringLiteral("HTML-Datei")},
    {QStringLiteral("text/htmlarchive"), QStringLiteral("Webarchiv")},
    {QStringLiteral("image/gif"), QStringLiteral("GIF-Bild")},
    {QStringLiteral("audio/x-mp3"), QStringLiteral("MP3-Audio")},
    {QStringLiteral("image/tiff"), QStringLiteral("TIFF-Bild")},
    {QStringLiteral("video/mp4"), QStringLiteral("MP4-Video")},
    {QStringLiteral("video/quicktime"), QStringLiteral("QuickTime-Film")},
    {QStringLiteral("video/mpeg"), QStringLiteral("MPEG-Video")},
    {QStringLiteral("text/plain"), QStringLiteral("Textdatei")},
  };
  // The keys are lower-case, so the name is lowered for the lookup; one without a description is
  // shown as it is spelled.
  return descriptions.value(name.toLower(), name);
}

}  // namespace

void FileType::registerType() const
{
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  if (mRegistered)
    return;
  // Set even when another type already holds the name: that one stays, and later calls return
  // early.
  mRegistered = true;
  const QString key = Name.toLower();
  if (!r.byName.contains(key))
    r.byName.insert(key, std::make_shared<const FileType>(*this));
}

QString FileType::toString() const
{
  registerType();
  return Name;
}

QStringList FileType::patterns() const
{
  // The catch-all type is known by its name; its Extensions are not looked at.
  if (Name.compare(QLatin1String("All Files"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("*")};
  QStringList result;
  for (QString ext : Extensions.split(u';', Qt::SkipEmptyParts)) {
    ext = ext.trimmed();
    // The dot is optional in Extensions: ".jpg; JPG;;png" gives "*.jpg" and "*.png", as a repeat
    // differing only in case is dropped and the first spelling stays.
    if (ext.startsWith(u'.'))
      ext.remove(0, 1);
    if (ext.isEmpty())
      continue;
    const QString pattern = QStringLiteral("*.") + ext;
    if (!result.contains(pattern, Qt::CaseInsensitive))
      result << pattern;
  }
  return result;
}

const FileType* FileType::registered(const QString& name)
{
  Registry& r = registry();
  const std::lock_guard guard(r.lock);
  const auto it = r.byName.constFind(name.trimmed().toLower());
  // The pointer remains usable after the lock is released: entries are never removed or replaced
  // here, and a rehash moves the shared_ptr, not the type it owns.
  return it == r.byName.constEnd() ? nullptr : it->get();
}

QStringList FileType::dialogNameFilters(const QString& filter)
{
  QStringList result;
  for (const QString& name : filter.split(u';', Qt::SkipEmptyParts)) {
    const FileType* type = registered(name);
    if (!type)
      continue;
    // A type without a usable extension would show empty parentheses and match nothing, so it is
    // skipped.
    const QStringList patterns = type->patterns();
    if (patterns.isEmpty())
      continue;
    // For a type "image/png" with the extension "png" this gives "PNG-Bild (*.png)"; several
    // patterns are separated by spaces.
    result << description(type->Name) + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return result;
}

QString operator+(const FileType& a, const FileType& b) { return joined(a.toString(), b.toString()); }
// A text operand is joined as it stands and registers nothing; its names must have been registered
// otherwise to be found.
QString operator+(const FileType& a, const QString& b) { return joined(a.toString(), b); }
QString operator+(const QString& a, const FileType& b) { return joined(a, b.toString()); }
