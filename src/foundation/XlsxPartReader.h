#pragma once

#include <QString>
#include <QXmlStreamReader>

class QIODevice;

// The XML of one part of a workbook, read token by token within bounds (XlsxBook, XlsxSheet).
// A workbook's parts have no document type. QXmlStreamReader takes one anywhere, even inside an
// element, and expands the entities it declares in every text and attribute after it, so that a
// few bytes become gigabytes before anything could count them: a part is refused at its document
// type, the token before any expansion. Every text is read here, never by readElementText or
// skipCurrentElement, which read past a document type. The characters read are bounded too.
class XlsxPartReader
{
public:
  // Excel's longest text (of a cell), and the longest text or value of a part kept here.
  static constexpr qsizetype kMaxTextCharacters = 32767;

  enum class Stop { None, DocumentType, Characters, LongText };

  XlsxPartReader(QIODevice& device, qint64 maxCharacters);

  // The next token; false at the part's end, on an XML error and when a bound stops the reading.
  bool readNext();
  bool isStartElement(QStringView name) const { return mXml.isStartElement() && mXml.name() == name; }
  bool isEndElement(QStringView name) const { return mXml.isEndElement() && mXml.name() == name; }
  bool isStartElement() const { return mXml.isStartElement(); }
  bool isEndElement() const { return mXml.isEndElement(); }
  QStringView name() const { return mXml.name(); }
  QXmlStreamAttributes attributes() const { return mXml.attributes(); }

  // The texts of the element just started and of the elements in it, up to its end, appended to
  // text; false when reading stops, also when text would grow beyond kMaxTextCharacters.
  bool readText(QString& text);
  // Reads up to the end of the element just started.
  bool skipElement();
  // Whether a value to be kept is short enough; stops the reading when not.
  bool keeps(QStringView value);

  Stop stopped() const { return mStop; }
  bool hasError() const { return mXml.hasError(); }
  QString errorString() const { return mXml.errorString(); }

private:
  QXmlStreamReader mXml;
  qint64 mMaxCharacters;
  Stop mStop = Stop::None;
};
