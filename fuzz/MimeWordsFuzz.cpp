// MIME encoded words of a header: every word is a complete UTF-8 Base64 word of at most 75
// characters holding whole characters, words are folded by CR LF and a blank, and together they
// give the text without its line breaks and NULs.
#include "FuzzSupport.h"

#include "foundation/StringExtensions.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

// A strict decoder that keeps a leading U+FEFF as a character, as a mail reader must.
QStringDecoder utf8Decoder()
{
  return QStringDecoder(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString text = FuzzSupport::textOf(data, size);
  QString expected = FuzzSupport::storedForm(text);
  expected.remove(u'\n');

  const QString header = StringExtensions::getAsMailHeaderFriendlyStringUTF8(text);
  if (expected.isEmpty()) {
    FUZZ_CHECK(header.isEmpty(), "nothing to encode gives nothing");
    return 0;
  }
  QByteArray decoded;
  for (const QString& word : header.split(QStringLiteral("\r\n "))) {
    FUZZ_CHECK(word.size() <= 75, "a word has at most 75 characters");
    FUZZ_CHECK(word.startsWith(QLatin1String("=?UTF-8?B?")) && word.endsWith(QLatin1String("?=")) && word.size() > 12,
               "a word is a UTF-8 Base64 encoded word");
    const QString base64 = word.mid(10, word.size() - 12);
    for (const QChar c : base64)
      FUZZ_CHECK((c.unicode() < 128 && c.isLetterOrNumber()) || c == u'+' || c == u'/' || c == u'=',
                 "a word holds only Base64 characters");
    const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    FUZZ_CHECK(bool(bytes), "the Base64 of a word decodes");
    QStringDecoder wordDecoder = utf8Decoder();
    wordDecoder.decode(*bytes);
    FUZZ_CHECK(!wordDecoder.hasError(), "a word holds whole UTF-8 characters");
    decoded += *bytes;
  }
  QStringDecoder decoder = utf8Decoder();
  FUZZ_CHECK(QString(decoder.decode(decoded)) == expected, "the words give the text back");
  return 0;
}
