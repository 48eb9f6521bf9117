// The codes of tracking and unsubscribe addresses: read back part for part, whatever the names
// hold, and refused when anything of them changed.
#include "QStringPrinting.h"

#include "foundation/TrackingCodes.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using TrackingCodes::Kind;

// The literal signatures further down were computed with exactly these bytes in UTF-8; another key
// here makes them all wrong.
const QByteArray kKey = QByteArrayLiteral("ein Schlüssel");

// A code with its fields filled, including characters that mean something in an address, such as
// "&", "?" and "/". The target is set for either kind, although a pixel's code has no part for it.
TrackingCodes::Code personal(const QString& name)
{
  TrackingCodes::Code code;
  code.customer = QStringLiteral("Müller & Söhne GmbH");
  code.mailing = 42;
  code.target = QStringLiteral("https://www.example.org/frühjahr?a=1&b=2");
  code.personal = true;
  code.recipientName = name;
  code.recipient = QStringLiteral("personen:5002");
  return code;
}

// Writes a code as text and reads it again for both kinds. The 70 "ü" are 140 bytes and give 188
// characters of Base64, enough for an encoder that wraps lines to insert a break.
TEST(TrackingCodes, CodesReadBackPartForPartWhateverTheNamesHold)
{
  // 70 "ü" make a Base64 text over 76 characters; "???" and "~~~" give "/" and "+" in Base64.
  for (const QString& name : {QStringLiteral("Zoë Ärger"), QString(70, QChar(0x00FC)), QStringLiteral("???~~~>>>")}) {
    SCOPED_TRACE(name.toStdString());
    for (const Kind kind : {Kind::Open, Kind::Click}) {
      const QString text = TrackingCodes::CodeText(kind, personal(name));
      EXPECT_FALSE(text.contains(u'\n'));
      // A pixel's code holds customer, mailing, recipient name and recipient; a redirect adds the
      // target. The count only comes out right if a "/" from Base64 is encoded inside its part,
      // otherwise it would act as a separator.
      EXPECT_EQ(text.split(u'/').size(), kind == Kind::Open ? 4 : 5);
      const std::optional<TrackingCodes::Code> read = TrackingCodes::ReadCode(kind, text);
      // Stops here when nothing was read, because dereferencing an empty optional is undefined.
      ASSERT_TRUE(read);
      EXPECT_EQ(read->customer, "Müller & Söhne GmbH");
      EXPECT_EQ(read->mailing, 42);
      EXPECT_EQ(read->recipientName, name);
      EXPECT_EQ(read->recipient, "personen:5002");
      if (kind == Kind::Click) {
        EXPECT_EQ(read->target, "https://www.example.org/frühjahr?a=1&b=2");
      }
    }
  }
  // The recipient stays filled in, so this checks that the flag, not the presence of a recipient,
  // makes a code personal.
  TrackingCodes::Code anonymous = personal(QString());
  anonymous.personal = false;
  const std::optional<TrackingCodes::Code> read =
    TrackingCodes::ReadCode(Kind::Open, TrackingCodes::CodeText(Kind::Open, anonymous));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->personal);
}

// The lengths cover the three paddings of Base64: "a" gives "YQ==" and so "YQ%3D%3D", "ab" gives
// one "=", and nine bytes give none. The expected value is built from Qt's own functions,
// independently of Part.
TEST(TrackingCodes, APartIsTheBase64OfTheUtf8PercentEncodedAsAnAddressCarriesIt)
{
  // What the tracking page decodes: "+", "/" and "=" of Base64 percent-encoded, nothing else.
  for (const QString& text : {QString(), QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("???~~~>>>"),
                              QStringLiteral("Zoë Ärger"), QString(70, QChar(0x00FC))}) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(TrackingCodes::Part(text),
              QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text.toUtf8().toBase64()))));
  }
}

// First shows that the right combination is accepted, then that changes to it are refused. Without
// the accepted case a Verifies that refuses everything would pass the table.
TEST(TrackingCodes, ASignatureHoldsOnlyForItsOwnPartsKindAndKey)
{
  const QString text = TrackingCodes::CodeText(Kind::Open, personal(QStringLiteral("Zoë Ärger")));
  const QStringList parts = TrackingCodes::PartsOf(text);
  const QString signature = TrackingCodes::Signature(kKey, Kind::Open, parts);
  // An empty signature, as comes back without a key, would make the refusals below prove nothing.
  ASSERT_FALSE(signature.isEmpty());
  EXPECT_TRUE(TrackingCodes::Verifies(kKey, Kind::Open, parts, signature));

  QStringList otherMailing = parts;
  // Index 1 is the mailing number and index 2 the recipient's name. Each list is a copy, so the
  // signed parts stay unchanged for the other rows.
  otherMailing[1] = QStringLiteral("43");
  QStringList otherName = parts;
  otherName[2] = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("Zoe Aerger")));
  // Same key, kind and parts, with only the test flag set. The last two rows of the table swap the
  // two signatures to show that neither stands for the other.
  const QString testSignature = TrackingCodes::Signature(kKey, Kind::Open, parts, true);
  EXPECT_TRUE(TrackingCodes::Verifies(kKey, Kind::Open, parts, testSignature, true));
  struct Case
  {
    const char* name;
    QByteArray key;
    Kind kind;
    QStringList parts;
    QString signature;
    // Defaults to a real mail, so only the rows about test mails need to give it.
    bool test = false;
  };
  // Each row departs from the accepted combination in one respect, so a failure points to the
  // input that was not taken into account. Dropping parts leaves customer and mailing, which is a
  // form that can be signed in its own right, but with another signature.
  const Case cases[] = {
    {"another mailing", kKey, Kind::Open, otherMailing, signature},
    {"another recipient", kKey, Kind::Open, otherName, signature},
    {"a part dropped", kKey, Kind::Open, parts.mid(0, 2), signature},
    {"the signature of a pixel on a redirect", kKey, Kind::Click, parts, signature},
    {"another key", QByteArrayLiteral("ein anderer"), Kind::Open, parts, signature},
    {"no key", QByteArray(), Kind::Open, parts, signature},
    {"a cut signature", kKey, Kind::Open, parts, signature.left(signature.size() - 1)},
    {"no signature", kKey, Kind::Open, parts, QString()},
    {"a signature that is no Base64", kKey, Kind::Open, parts, QStringLiteral("%%%")},
    {"a mail's code passed off as a test mail's", kKey, Kind::Open, parts, signature, true},
    {"a test mail's code passed off as a mail's", kKey, Kind::Open, parts, testSignature, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(TrackingCodes::Verifies(c.key, c.kind, c.parts, c.signature, c.test));
  }
  EXPECT_TRUE(TrackingCodes::Signature(QByteArray(), Kind::Open, parts).isEmpty());
}

// The program signs and the service verifies with the same function, so a fault in it would pass
// every round trip: independent answers pin it. Each value is the first 16 bytes of HMAC-SHA256
// over the kind and the parts, one per line, base64url without padding, as Python's hmac and
// "openssl dgst -sha256 -hmac" compute it:
//   printf 'open\nTcO8bGxlciAmIFPDtmhuZSBHbWJI\n42' | openssl dgst -sha256 -hmac 'ein Schlüssel' -binary
TEST(TrackingCodes, SignaturesAreTheHmacThatIndependentToolsCompute)
{
  const QString customer = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("Müller & Söhne GmbH")));
  // Pins the signed text before any signature is compared, so a change in the encoding shows here
  // and not as four unexplained mismatches. The three texts have 21, 24 and 15 bytes, all
  // divisible by three, so their Base64 needs no "=".
  ASSERT_EQ(customer, "TcO8bGxlciAmIFPDtmhuZSBHbWJI");
  const QString target = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("https://www.example.org/")));
  const QString email = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("zoe@example.org")));
  struct Case
  {
    Kind kind;
    QStringList parts;
    bool test;
    // Sixteen bytes in base64url without padding, which makes 22 characters.
    const char* expected;
  };
  // The first and last rows differ only in the test flag and still have different signatures, so
  // the flag is part of what is signed.
  const Case cases[] = {
    {Kind::Open, {customer, "42"}, false, "nmjgdKBkboOO1KVaZMhy2w"},
    {Kind::Click, {customer, "42", target}, false, "zG0htt_TAVkxb8vfRxtzMQ"},
    {Kind::Unsubscribe, {customer, email, "NULL"}, false, "198kHBFM5RIcg6Ss9Uppag"},
    {Kind::Open, {customer, "42"}, true, "YlOckqT5VzMbfyODAEa_xw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(TrackingCodes::Signature(kKey, c.kind, c.parts, c.test), c.expected);
    EXPECT_TRUE(TrackingCodes::Verifies(kKey, c.kind, c.parts, QString::fromLatin1(c.expected), c.test));
  }
}

// A redirect leads to an http or https address with a host only, read as a mail reader reads it.
TEST(TrackingCodes, ARedirectLeadsOnlyToAWebAddress)
{
  const struct
  {
    const char* target;
    const char* followed;  // empty: refused
  } cases[] = {
    {"https://www.example.org/Pressemappe 2027.pdf", "https://www.example.org/Pressemappe%202027.pdf"},
    {" https://www.example.org/seite.html ", "https://www.example.org/seite.html"},
    {"http://www.example.org/?rabatt=50%", "http://www.example.org/?rabatt=50%25"},
    {"https://www.example.org/a\nb", "https://www.example.org/ab"},
    {"ftp://files.example.org/pressemappe.pdf", ""},
    {"file://host/etc/passwd", ""},
    {"file:///etc/passwd", ""},
    {"javascript:alert(1)", ""},
    {"https:///ohne-host", ""},
    {"//www.example.org/", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const std::optional<QUrl> followed = TrackingCodes::RedirectTarget(QString::fromUtf8(c.target));
    // A refused target turns into an empty text, which equals the empty entry in the table.
    EXPECT_EQ(followed ? QString::fromLatin1(followed->toEncoded()) : QString(), QString::fromLatin1(c.followed));
  }
}

TEST(TrackingCodes, CodesThatCannotBeReadAreNone)
{
  const QString customer = TrackingCodes::Part(QStringLiteral("Kunde"));
  // The bytes FF and FE never occur in UTF-8. They are wrapped in correct Base64 and
  // percent-encoding, so only the check of the decoded text can refuse them.
  const QString invalidUtf8 =
    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QByteArray("\xff\xfe").toBase64())));
  struct Case
  {
    const char* name;
    Kind kind;
    QString code;
  };
  // The rows vary the number of parts and the content of single parts. "+1" is listed because Qt's
  // number parsing accepts a sign, so a plain conversion would let it through. The last row has
  // customer and mailing in order and is refused for its kind.
  const Case cases[] = {
    {"nothing", Kind::Open, QString()},
    {"one part", Kind::Open, customer},
    {"three parts", Kind::Open, customer + "/1/" + customer},
    {"a redirect without target", Kind::Click, customer + "/1"},
    {"a mailing that is no number", Kind::Open, customer + "/eins"},
    {"a signed mailing number", Kind::Open, customer + "/+1"},
    {"a customer that is no Base64", Kind::Open, "K%C3%BCnde/1"},
    {"a name that is no UTF-8", Kind::Open, customer + "/1/" + invalidUtf8 + "/" + customer},
    {"an unsubscribe link is no code", Kind::Unsubscribe, customer + "/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(TrackingCodes::ReadCode(c.kind, c.code));
  }
}

}  // namespace
