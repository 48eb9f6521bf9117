/*
 * Serves the tokens of one XML part within bounds: readText and skipElement both go through
 * readNext, which refuses a document type and checks the characters read. A refusal is kept in
 * mStop, so later reads return false too.
 */
#include "foundation/XlsxPartReader.h"

XlsxPartReader::XlsxPartReader(QIODevice& device, qint64 maxCharacters) : mXml(&device), mMaxCharacters(maxCharacters)
{}

bool XlsxPartReader::readNext()
{
  if (mStop != Stop::None || mXml.atEnd())
    return false;
  const QXmlStreamReader::TokenType token = mXml.readNext();
  // An entity reference the reader leaves unresolved comes only after a document type.
  if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
    mStop = Stop::DocumentType;
    return false;
  }
  if (mXml.characterOffset() > mMaxCharacters) {
    mStop = Stop::Characters;
    return false;
  }
  // An XML error leaves mStop at None, so a caller must ask hasError besides stopped to tell an
  // error from the end of the part.
  return token != QXmlStreamReader::Invalid;
}

bool XlsxPartReader::readText(QString& text)
{
  int depth = 1;
  while (readNext()) {
    if (mXml.isStartElement()) {
      ++depth;
    } else if (mXml.isEndElement()) {
      if (--depth == 0)
        return true;
    } else if (mXml.isCharacters()) {
      // What text already held counts too, so runs joined into one string share a single bound.
      if (text.size() + mXml.text().size() > kMaxTextCharacters) {
        mStop = Stop::LongText;
        return false;
      }
      text += mXml.text();
    }
  }
  return false;
}

bool XlsxPartReader::skipElement()
{
  int depth = 1;
  while (readNext()) {
    if (mXml.isStartElement())
      ++depth;
    else if (mXml.isEndElement() && --depth == 0)
      return true;
  }
  return false;
}

bool XlsxPartReader::keeps(QStringView value)
{
  if (value.size() <= kMaxTextCharacters)
    return true;
  mStop = Stop::LongText;
  return false;
}
