#include "foundation/WordDocument.h"

#include "foundation/ZipArchives.h"

#include <QBuffer>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cerrno>

namespace {

const QString kBodyEntry = QStringLiteral("word/document.xml");
const QString kParagraph = QStringLiteral("w:p");
const QString kText = QStringLiteral("w:t");
// A letter template holds text and a few pictures; an archive that unpacks to far more is none.
constexpr ZipArchives::Limits kLimits{WordDocument::kMaxPartBytes, WordDocument::kMaxBytes, 200};

QString fieldOf(const QString& name) { return u'«' + name + u'»'; }

std::vector<QDomElement> elements(const QDomNode& root, const QString& tag)
{
  std::vector<QDomElement> found;
  const QDomNodeList list =
    root.isDocument() ? root.toDocument().elementsByTagName(tag) : root.toElement().elementsByTagName(tag);
  found.reserve(size_t(list.size()));
  for (int i = 0; i < list.size(); ++i)
    found.push_back(list.at(i).toElement());
  return found;
}

QString textOf(const QDomElement& element) { return element.text(); }

void setText(QDomElement& element, const QString& text)
{
  while (element.hasChildNodes())
    element.removeChild(element.firstChild());
  element.appendChild(element.ownerDocument().createTextNode(text));
  element.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
}

// Only what XML 1.0 allows in a text: no control character but tab and line feed (a line break is
// made a break of the run), no half of a surrogate pair, neither U+FFFE nor U+FFFF.
QString xmlCharacters(const QString& text)
{
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
      out.append(c).append(text.at(++i));
      continue;
    }
    const char16_t u = c.unicode();
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != u'\t' && u != u'\n'))
      continue;
    out.append(c);
  }
  return out;
}

// The document's XML with every text node as it stands. QDomDocument::setContent of Qt 6.4
// drops text that is only white space, and with it the blank a run of its own holds between two
// words. A document type declaration has no place in a Word part and is refused with its
// entities.
std::optional<QDomDocument> parseKeepingText(const QByteArray& xml)
{
  QXmlStreamReader reader(xml);
  reader.setNamespaceProcessing(false);
  // Named, so that the document exists; an empty document type name is never written.
  QDomDocument document{QString()};
  QDomNode current = document;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    case QXmlStreamReader::StartDocument: {
      if (reader.documentVersion().isEmpty())
        break;
      QString declaration = QStringLiteral("version=\"%1\"").arg(reader.documentVersion());
      if (!reader.documentEncoding().isEmpty())
        declaration += QStringLiteral(" encoding=\"%1\"").arg(reader.documentEncoding());
      if (reader.isStandaloneDocument())
        declaration += QStringLiteral(" standalone=\"yes\"");
      document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"), declaration));
      break;
    }
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference:
      return std::nullopt;
    case QXmlStreamReader::StartElement: {
      QDomElement element = document.createElement(reader.qualifiedName().toString());
      for (const QXmlStreamAttribute& attribute : reader.attributes())
        element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
      current = current.appendChild(element);
      break;
    }
    case QXmlStreamReader::EndElement:
      current = current.parentNode();
      break;
    case QXmlStreamReader::Characters:
      if (current.isDocument())
        break;  // the blanks between the declaration and the root
      current.appendChild(reader.isCDATA() ? QDomNode(document.createCDATASection(reader.text().toString()))
                                           : QDomNode(document.createTextNode(reader.text().toString())));
      break;
    case QXmlStreamReader::Comment:
      current.appendChild(document.createComment(reader.text().toString()));
      break;
    case QXmlStreamReader::ProcessingInstruction:
      current.appendChild(document.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                               reader.processingInstructionData().toString()));
      break;
    default:
      break;
    }
  }
  if (reader.hasError() || document.documentElement().isNull())
    return std::nullopt;
  return document;
}

// Puts the text into the text element, a line break of it becoming a w:br between two text
// elements of the same run.
void setRunText(QDomElement& textElement, const QString& text)
{
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QStringList lines = xmlCharacters(normal).split(u'\n');
  setText(textElement, lines.front());
  QDomNode parent = textElement.parentNode();
  QDomNode after = textElement;
  QDomDocument document = textElement.ownerDocument();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    after = parent.insertAfter(document.createElement(QStringLiteral("w:br")), after);
    QDomElement line = document.createElement(kText);
    setText(line, lines[i]);
    after = parent.insertAfter(line, after);
  }
}

}  // namespace

WordDocument::WordDocument(std::shared_ptr<const Package> package, QDomDocument body, QStringList merged)
  : mPackage(std::move(package)), mBody(std::move(body)), mMerged(std::move(merged))
{}

std::optional<WordDocument> WordDocument::OpenData(const QByteArray& bytes, OpenFailure* failure)
{
  const auto refused = [failure](OpenFailure why) {
    if (failure)
      *failure = why;
    return std::nullopt;
  };
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly))
    return refused(OpenFailure::NoDocument);
  const std::unique_ptr<IF_ZipReader> reader = ZipArchives::Get().OpenArchive(&buffer);
  if (!reader)
    return refused(OpenFailure::NoDocument);
  auto package = std::make_shared<Package>();
  qint64 total = 0;
  for (bool more = reader->GoToFirstEntry(); more; more = reader->GoToNextEntry()) {
    ZipEntryInfo info;
    if (!reader->CurrentEntry(info))
      return refused(OpenFailure::NoDocument);
    Entry read{info.name, {}};
    switch (ZipArchives::ReadCurrentEntry(*reader, info, kLimits, total, read.data)) {
    case ZipArchives::EntryRead::Read:
      break;
    case ZipArchives::EntryRead::TooLarge:
      return refused(OpenFailure::TooLarge);
    case ZipArchives::EntryRead::Failed:
      return refused(OpenFailure::NoDocument);
    }
    if (read.name == kBodyEntry)
      package->bodyEntry = int(package->entries.size());
    package->entries.push_back(std::move(read));
  }
  if (package->bodyEntry < 0)
    return refused(OpenFailure::NoDocument);
  std::optional<QDomDocument> body = parseKeepingText(package->entries[size_t(package->bodyEntry)].data);
  if (!body)
    return refused(OpenFailure::NoDocument);
  return WordDocument(std::move(package), std::move(*body), {});
}

WordDocument WordDocument::Copy() const { return WordDocument(mPackage, mBody.cloneNode(true).toDocument(), mMerged); }

void WordDocument::mergeFieldRuns(const QString& name)
{
  if (mMerged.contains(name))
    return;
  mMerged.append(name);
  const QString field = fieldOf(name);
  for (const QDomElement& paragraph : elements(mBody, kParagraph)) {
    std::vector<QDomElement> texts = elements(paragraph, kText);
    if (texts.size() < 2)
      continue;
    // Where each text element begins in the paragraph's text.
    QString whole;
    std::vector<qsizetype> starts;
    for (const QDomElement& text : texts) {
      starts.push_back(whole.size());
      whole += textOf(text);
    }
    std::vector<qsizetype> fields;
    for (qsizetype at = whole.indexOf(field); at >= 0; at = whole.indexOf(field, at + field.size()))
      fields.push_back(at);
    const auto elementAt = [&](qsizetype position) {
      size_t index = 0;
      while (index + 1 < starts.size() && starts[index + 1] <= position)
        ++index;
      return index;
    };
    // From the back, so that the starts of the earlier ones stay valid.
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
      const qsizetype end = *it + field.size();
      const size_t first = elementAt(*it);
      const size_t last = elementAt(end - 1);
      if (first == last)
        continue;
      QString merged = textOf(texts[first]);
      for (size_t i = first + 1; i < last; ++i) {
        merged += textOf(texts[i]);
        setText(texts[i], QString());
      }
      const QString lastText = textOf(texts[last]);
      const qsizetype taken = end - starts[last];
      merged += lastText.left(taken);
      setText(texts[first], merged);
      setText(texts[last], lastText.mid(taken));
    }
  }
}

QString WordDocument::Text() const
{
  QStringList paragraphs;
  for (const QDomElement& paragraph : elements(mBody, kParagraph)) {
    QString text;
    for (const QDomElement& part : elements(paragraph, kText))
      text += textOf(part);
    paragraphs.append(text);
  }
  return paragraphs.join(u'\n');
}

int WordDocument::CountTag(const QString& name) const { return int(Text().count(fieldOf(name))); }

QStringList WordDocument::FieldNames() const
{
  // Text keeps each paragraph on a line of its own, so no field reaches over two.
  static const QRegularExpression field(QStringLiteral("«([^«»\\s]+)»"));
  QStringList names;
  for (QRegularExpressionMatchIterator it = field.globalMatch(Text()); it.hasNext();) {
    const QString name = it.next().captured(1);
    if (!names.contains(name))
      names.append(name);
  }
  return names;
}

bool WordDocument::ReplaceTag(const QString& name, const QString& text, bool all)
{
  mergeFieldRuns(name);
  const QString field = fieldOf(name);
  bool replaced = false;
  for (QDomElement& element : elements(mBody, kText)) {
    const QString current = textOf(element);
    if (!current.contains(field))
      continue;
    QString changed = current;
    if (all) {
      changed.replace(field, text);
    } else {
      changed.replace(current.indexOf(field), field.size(), text);
    }
    setRunText(element, changed);
    replaced = true;
    if (!all)
      break;
  }
  return replaced;
}

QByteArray WordDocument::ToBytes(bool* ok) const
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  bool written = buffer.open(QIODevice::WriteOnly);
  if (written) {
    const std::unique_ptr<IF_ZipWriter> writer = ZipArchives::Get().CreateArchive(&buffer, true);
    written = writer != nullptr;
    const QByteArray body = mBody.toByteArray(-1);
    for (size_t i = 0; written && i < mPackage->entries.size(); ++i) {
      const Entry& entry = mPackage->entries[i];
      ZipEntryInfo info;
      info.name = entry.name;
      info.modified = QDateTime::currentDateTime();
      QIODevice* device = writer->BeginEntry(info);
      const QByteArray& data = int(i) == mPackage->bodyEntry ? body : entry.data;
      written = device && device->write(data) == data.size() && writer->FinishEntry();
    }
    written = written && writer->Close();
  }
  if (ok)
    *ok = written;
  return written ? bytes : QByteArray();
}

bool WordDocument::WriteFile(const QString& path, int* error) const
{
  if (error)
    *error = 0;
  bool ok = false;
  const QByteArray bytes = ToBytes(&ok);
  if (!ok)
    return false;
  // NewOnly: a file that appeared under the name meanwhile is never overwritten.
  QFile file(path);
  const auto failed = [&] {
    if (error)
      *error = errno;
    return false;
  };
  errno = 0;
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
    return failed();
  // Unbuffered, so that a full disk shows in the count; a letter that did not fit is not left.
  errno = 0;
  if (file.write(bytes) != bytes.size()) {
    failed();
    file.remove();
    return false;
  }
  return true;
}
