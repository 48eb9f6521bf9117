/*
 * Writes column headings as a small XML document and reads them back. Save puts the text from
 * ToXml on disk, while Read works on bytes already loaded and goes by the depth of elements alone.
 * An empty heading written by ToXml comes back from Read as an entry without a value.
 */
#include "tools/import/ImportConfiguration.h"

#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace ImportConfiguration {

QByteArray ToXml(const QStringList& headings)
{
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("root"));
  xml.writeStartElement(QStringLiteral("fieldlist"));
  for (const QString& heading : headings)
    xml.writeTextElement(QStringLiteral("fieldname"), heading);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

bool Save(const QString& path, const QStringList& headings)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const QByteArray xml = ToXml(headings);
  // After a short write the file is not committed, and QSaveFile leaves an existing file as it
  // was.
  if (file.write(xml) != xml.size())
    return false;
  return file.commit();
}

std::optional<std::vector<std::optional<QString>>> Read(const QByteArray& text)
{
  std::vector<std::optional<QString>> entries;
  QXmlStreamReader xml(text);
  // Depth of elements: 1 the document element, 2 its children (only the first counts), 3 entries.
  int depth = 0;
  int listsSeen = 0;
  std::optional<QString> entry;
  bool entryHasContent = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isDTD())
      return std::nullopt;
    if (xml.isStartElement()) {
      ++depth;
      if (depth == 2)
        ++listsSeen;
      if (depth == 3 && listsSeen == 1) {
        entry = QString();
        entryHasContent = false;
      } else if (depth > 3 && listsSeen == 1) {
        // A nested element counts as content though its text is not taken: an entry holding only a
        // child element reads as an empty string, not as nothing.
        entryHasContent = true;
      }
    } else if (xml.isCharacters() && depth == 3 && listsSeen == 1) {
      // Appended, because the reader may deliver one text in several pieces, for instance around a
      // comment or a CDATA section.
      entry->append(xml.text());
      entryHasContent = true;
    } else if (xml.isEndElement()) {
      if (depth == 3 && listsSeen == 1) {
        if (!entryHasContent) {
          entries.push_back(std::nullopt);
        } else {
          if (entry->compare(QLatin1String("E-mail 2(Job)"), Qt::CaseInsensitive) == 0)
            entry = QStringLiteral("E-mail 2 (Job)");
          entries.push_back(entry);
        }
      }
      // Lowered only after the entry is closed, as the test above needs the depth of the element
      // that ends.
      --depth;
    }
  }
  // Checked after the loop, since atEnd() is also true after an error; entries gathered before it
  // are dropped.
  if (xml.hasError())
    return std::nullopt;
  return entries;
}

}  // namespace ImportConfiguration
