// The codes of tracking and unsubscribe addresses: read back part for part, whatever the names
// hold, and refused when anything of them changed.
#include "QStringPrinting.h"

#include "foundation/TrackingCodes.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using TrackingCodes::Kind;

const QByteArray kKey = QByteArrayLiteral("ein Schlüssel");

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

TEST(TrackingCodes, CodesReadBackPartForPartWhateverTheNamesHold)
{
  // 70 "ü" make a Base64 text over 76 characters; "???" and "~~~" give "/" and "+" in Base64.
  for (const QString& name : {QStringLiteral("Zoë Ärger"), QString(70, QChar(0x00FC)), QStringLiteral("???~~~>>>")}) {
    SCOPED_TRACE(name.toStdString());
    for (const Kind kind : {Kind::Open, Kind::Click}) {
      const QString text = TrackingCodes::CodeText(kind, personal(name));
      EXPECT_FALSE(text.contains(u'\n'));
      EXPECT_EQ(text.split(u'/').size(), kind == Kind::Open ? 4 : 5);
      const std::optional<TrackingCodes::Code> read = TrackingCodes::ReadCode(kind, text);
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
  TrackingCodes::Code anonymous = personal(QString());
  anonymous.personal = false;
  const std::optional<TrackingCodes::Code> read =
    TrackingCodes::ReadCode(Kind::Open, TrackingCodes::CodeText(Kind::Open, anonymous));
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->personal);
}

TEST(TrackingCodes, ASignatureHoldsOnlyForItsOwnPartsKindAndKey)
{
  const QString text = TrackingCodes::CodeText(Kind::Open, personal(QStringLiteral("Zoë Ärger")));
  const QStringList parts = TrackingCodes::PartsOf(text);
  const QString signature = TrackingCodes::Signature(kKey, Kind::Open, parts);
  ASSERT_FALSE(signature.isEmpty());
  EXPECT_TRUE(TrackingCodes::Verifies(kKey, Kind::Open, parts, signature));

  QStringList otherMailing = parts;
  otherMailing[1] = QStringLiteral("43");
  QStringList otherName = parts;
  otherName[2] = TrackingCodes::QueryValue(TrackingCodes::Part(QStringLiteral("Zoe Aerger")));
  struct Case
  {
    const char* name;
    QByteArray key;
    Kind kind;
    QStringList parts;
    QString signature;
  };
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(TrackingCodes::Verifies(c.key, c.kind, c.parts, c.signature));
  }
  EXPECT_TRUE(TrackingCodes::Signature(QByteArray(), Kind::Open, parts).isEmpty());
}

TEST(TrackingCodes, CodesThatCannotBeReadAreNone)
{
  const QString customer = TrackingCodes::Part(QStringLiteral("Kunde"));
  const QString invalidUtf8 =
    QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(QByteArray("\xff\xfe").toBase64())));
  struct Case
  {
    const char* name;
    Kind kind;
    QString code;
  };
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
