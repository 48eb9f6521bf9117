/*
 * Runs the text, number, currency and picture helpers on fixed inputs and compares the results
 * with literal answers. In the table tests the helper calls stand in the initialisers, so the
 * whole table has been computed before the loop compares its first row. Results that depend on
 * number or date formats are computed while the test has set the default QLocale, either through
 * the German fixture or by hand, and the earlier default is put back afterwards. The test for cut
 * texts works differently: it tries a range of lengths and derives from the text itself whether
 * each cut was allowed.
 */
#include "foundation/CurrencyExtensions.h"
#include "foundation/DoubleExtensions.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "platform/gui/StringExtensionsGui.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLocale>

#include <cmath>

using namespace StringExtensions;

namespace {

// Runs a test under the German number and date formats and restores the default afterwards.
class GermanLocale : public ::testing::Test
{
protected:
  // A default QLocale is picked up by QLocale objects constructed after this call. Setting it
  // here, before the test body, means tables built in the body already see the German formats.
  void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  void TearDown() override { QLocale::setDefault(mSaved); }

private:
  // A default-constructed QLocale copies the default in force at that moment. The fixture is
  // constructed before SetUp runs, so this holds the locale from before the change.
  QLocale mSaved;
};

}  // namespace

// No locale is set here, so the German shapes such as "1.234,56" must be recognised whatever the
// default is. Matches anchors the pattern at both ends, and "*" stands for a run of characters
// that may be empty: "a*b*" fits "ab". The pieces around a star need separate characters: "a*ab"
// needs at least three, so "ab" with its two fails. An empty pattern fits, while a pattern without
// a star demands equality.
TEST(TextHelpers, Tests)
{
  struct Case
  {
    bool actual;
    bool expected;
    // Printed on failure, because two differing bools alone would not tell which row failed.
    const char* what;
  };
  // Empty lists follow the usual logic: "any of none" is false, "all of none" is true. The byte
  // form of BeginsWith and EndsWith still ignores case, as "Ä" against "ä" shows, but does not
  // expand letters: "ße" takes three bytes in UTF-8, just as "SSE" does, and must not match it.
  // The date test checks shape, so "ab.cd.efgh" passes while day 00 does not. White space alone
  // counts as a number, but an empty text is no integer.
  const Case cases[] = {
    {Contains("Müller GmbH", "gmbh"), true, "Contains ignores case"},
    {Contains("Müller", "MÜLLER"), true, "Contains ignores case of umlauts"},
    {ContainsAny("abc", {}), false, "ContainsAny of no parts"},
    {ContainsAny("abc", {"x", "B"}), true, "ContainsAny"},
    {ContainsAll("abc", {}), true, "ContainsAll of no parts"},
    {ContainsAll("abc", {"A", "x"}), false, "ContainsAll"},
    {BeginsWith("Herr Meier", "herr"), true, "BeginsWith"},
    {BeginsWith("He", "Herr"), false, "BeginsWith of a shorter text"},
    {BeginsWith("Ärger", "ä", true), true, "BeginsWith by bytes"},
    {EndsWith("Bericht.PDF", ".pdf"), true, "EndsWith"},
    {EndsWith("Straße", "SSE", true), false, "EndsWith by bytes compares the last bytes"},
    {EndsWith("Grüße.PDF", ".pdf", true), true, "EndsWith by bytes"},
    {BeginsWithAny("Dr. Hans", {"Prof.", "dr."}), true, "BeginsWithAny"},
    {EndsWithAnyOf("x.DOCX", {".xls", ".docx"}), true, "EndsWithAnyOf"},
    {EndsWithAnyOf("x", {}), false, "EndsWithAnyOf of no suffixes"},
    {IsAnyOf("Persons", {"persons", "companies"}), true, "IsAnyOf"},
    {IsAnyOf("Person", {"persons"}), false, "IsAnyOf needs equality"},
    {IntegerExtensions::IsAnyOf(3, {1, 3}), true, "IsAnyOf of integers"},
    {BeginsWithUmlaut("Ärzteblatt"), true, "BeginsWithUmlaut"},
    {BeginsWithUmlaut("Aerzteblatt"), false, "BeginsWithUmlaut without"},
    {BeginsWithUmlaut(""), false, "BeginsWithUmlaut of empty"},
    {BeginsWithDigit("7 Zwerge"), true, "BeginsWithDigit"},
    {IsDigit("7"), true, "IsDigit"},
    {IsDigit("x"), false, "IsDigit of a letter"},
    {IsDigit(""), false, "IsDigit of empty"},
    {IsDigit("12"), true, "IsDigit of a run of digits"},
    {looksLikeDate("24.12.2023"), true, "date"},
    {looksLikeDate("24.12.23"), true, "short date"},
    {looksLikeDate("2023-12-24"), false, "ISO date"},
    {looksLikeDate("00.12.2023"), false, "day 00"},
    {looksLikeDate("ab.cd.efgh"), true, "shape only"},
    {looksLikeDate(""), false, "empty date"},
    {looksLikeTime("23:59"), true, "23:59"},
    {looksLikeTime("24:00"), false, "24:00"},
    {looksLikeTime("12:60"), false, "12:60"},
    {looksLikeTime("08:15:99"), true, "seconds not tested"},
    {looksLikeTime("12"), false, "one piece"},
    {looksLikeTime("1:2:3:4"), false, "four pieces"},
    {looksLikeTime("-1:30"), false, "negative hour"},
    {looksLikeNumber("1.234,56"), true, "German number"},
    {looksLikeNumber("-5"), false, "no sign"},
    {looksLikeNumber("  \t "), true, "white space only"},
    {looksLikeInteger("1.000"), true, "integer with separator"},
    {looksLikeInteger("1,5"), false, "integer with comma"},
    {looksLikeInteger(""), false, "empty integer"},
    {looksLikeMoney("12,50 €"), true, "money"},
    {looksLikeMoney("EUR 12"), false, "money without sign at the end"},
    {Matches("Bericht.docx", "*.docx"), true, "*.docx"},
    {Matches("Bericht.docx", "*.xls*"), false, "*.xls*"},
    {Matches("Bericht.docx", "bericht*"), true, "bericht*"},
    {Matches("Bericht.docx", "Bericht.docx"), true, "equal"},
    {Matches("Bericht.docx", "*richt*"), true, "*richt*"},
    {Matches("Bericht.docx", "richt*"), false, "anchored at the start"},
    {Matches("Bericht.docx", ""), true, "empty pattern"},
    {Matches("Bericht.docx", "**"), true, "stars only"},
    {Matches("a.docx.docx", "*.docx"), true, "suffix that also occurs earlier"},
    {Matches("abcabc", "abc"), false, "no star needs equality"},
    {Matches("ab", "a*b*"), true, "a*b*"},
    {Matches("ab", "a*ab"), false, "pieces must not overlap"},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected) << c.what;
}

// With the second argument set, the shape is not enough and the text must name a day of the
// calendar. "31.02.2023" has two, two and four digits in the right places, yet February has no day
// 31, so it is refused.
TEST_F(GermanLocale, SystemDateReading)
{
  EXPECT_TRUE(looksLikeDate("24.12.2023", true));
  EXPECT_TRUE(looksLikeDate("24.12.23", true));
  EXPECT_FALSE(looksLikeDate("31.02.2023", true));
  EXPECT_FALSE(looksLikeDate("Weihnachten", true));
}

// However the text is cut, at its end or in its middle, no character a reader sees as one is cut
// apart: no surrogate pair, no character from its combining marks, its variation selector or its
// skin tone, no joined emoji, no flag. Qt's boundary finder alone cuts "👍 नमस्ते" inside the 👍.
TEST(TextHelpers, ShortenedNeverCutsACharacterApart)
{
  // The emoji lie outside the 16-bit range and take two QChars each, so a cut by QChar count can
  // fall inside them. The escapes keep the accents as separate combining marks; a precomposed "é"
  // would leave nothing to cut off.
  const char* const texts[] = {
    "👍 नमस्ते",
    "12 👍👍 தமிழ் வணக்கம்",
    "2024 🎉 क्षत्रिय नमस्ते दुनिया",
    "Rene\u0301e Ba\u0308\u0323cker und Zoe\u0308",
    "👍🏽 Daumen, ❤️ Herz, 👨‍👩‍👧 Familie",
    "🇩🇪🇦🇹🇨🇭 Flaggen 🇫🇷",
  };
  // A cut's far side must not begin with what belongs to the character before it.
  const auto belongsBefore = [](const QString& text, qsizetype at) {
    // At either end of the text no character is parted from another. The test also keeps text[at]
    // and text[at - 1] below within bounds.
    if (at <= 0 || at >= text.size())
      return false;
    const QChar c = text[at];
    // Joins a surrogate pair first, since the category and the ranges below apply to the whole
    // code point and not to its halves.
    const char32_t u =
      c.isHighSurrogate() && at + 1 < text.size() ? QChar::surrogateToUcs4(c, text[at + 1]) : char32_t(c.unicode());
    const QChar::Category category = QChar::category(u);
    // A low surrogate here means that a pair was split. Variation selectors are non-spacing marks
    // and fall under that category, but skin tones are not marks and need their own range. The
    // joiner U+200D is looked for on both sides, because it binds the character before it as well
    // as the one after it.
    return c.isLowSurrogate() || category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing || u == 0x200D || text[at - 1] == QChar(0x200D) ||
           (u >= 0x1F3FB && u <= 0x1F3FF);
  };
  // A flag is two regional indicators in a row, so the character at a cut does not tell whether
  // the cut lies between two flags or inside one. Counting does: the head of "🇩🇪🇦🇹" cut after the
  // first flag holds two indicators, cut inside the second it holds three.
  const auto flagsWhole = [](const QString& part) {
    qsizetype indicators = 0;
    for (const char32_t u : part.toUcs4())
      indicators += u >= 0x1F1E6 && u <= 0x1F1FF ? 1 : 0;
    return indicators % 2 == 0;
  };
  for (const char* raw : texts) {
    const QString text = QString::fromUtf8(raw);
    // Stops one short of the full size, so each call has to shorten and an ellipsis can be
    // demanded below. Lengths count QChars, not visible characters.
    for (qsizetype most = 1; most < text.size(); ++most)
      for (const Cut where : {Cut::End, Cut::Middle}) {
        const QString cut = Shortened(text, most, where);
        SCOPED_TRACE(QStringLiteral("%1 at %2 (%3): %4")
                       .arg(text)
                       .arg(most)
                       .arg(where == Cut::End ? "end" : "middle")
                       .arg(cut)
                       .toStdString());
        ASSERT_LE(cut.size(), most);
        // UTF-8 cannot carry a lone surrogate and a replacement takes its place, so the round trip
        // changes a text that holds one.
        EXPECT_EQ(QString::fromUtf8(cut.toUtf8()), cut) << "a lone surrogate";
        const qsizetype ellipsis = cut.indexOf(QStringLiteral("…"));
        // The texts hold no "…" of their own, so the one found is the one inserted. Without this
        // stop an index of -1 would make the head the whole text.
        ASSERT_GE(ellipsis, 0);
        const QString head = cut.left(ellipsis);
        const QString tail = cut.mid(ellipsis + 1);
        ASSERT_TRUE(text.startsWith(head));
        ASSERT_TRUE(text.endsWith(tail));
        EXPECT_FALSE(belongsBefore(text, head.size()));
        // The tail's start is counted back from the end of the text. When the tail is empty this
        // is text.size(), which belongsBefore accepts.
        EXPECT_FALSE(belongsBefore(text, text.size() - tail.size()));
        EXPECT_TRUE(flagsWhole(head) && flagsWhole(tail));
      }
  }
  // "👍" takes two QChars and the "…" one, so a limit of 2 leaves room for the ellipsis alone and 3
  // is the first that fits both. At 7 the result has only six: one letter more would fit, but the
  // mark that follows would be parted from it.
  EXPECT_EQ(Shortened(QString::fromUtf8("👍 नमस्ते"), 2), QStringLiteral("…"));
  EXPECT_EQ(Shortened(QString::fromUtf8("👍 नमस्ते"), 3), QString::fromUtf8("👍…"));
  EXPECT_EQ(Shortened(QString::fromUtf8("👍 नमस्ते"), 7), QString::fromUtf8("👍 नम…"));
}

TEST(TextHelpers, Transformations)
{
  struct Case
  {
    QString actual;
    QString expected;
  };
  // Plain ASCII, one byte for each character, so the limit of 255 bytes is also 255 characters.
  const QString long300(300, QLatin1Char('x'));
  // Middle cut at 13: the ellipsis takes one, the other twelve go eight to the head and four to
  // the tail. "Anna 😀 Muster" at 7 has six QChars for text; the emoji would end at the seventh, so
  // it goes, and the blank before it too. ExtractBetween with true returns a text with neither
  // mark whole, but gives nothing for a lone "<" or for marks in the wrong order. The explicit
  // length 7 carries the text past its zero character.
  const Case cases[] = {
    {StripLineBreaks("a\r\nb\rc\nd"), "abcd"},
    // Each line ending one blank, CR LF too; other text as it is.
    {SingleLine("Jürgen\r\nBäcker\nMüller\rKöln\u2028Bonn\u2029Ulm\vUrk\fGent\u0085Ende"),
     "Jürgen Bäcker Müller Köln Bonn Ulm Urk Gent Ende"},
    {SingleLine("  Notiz\r\n\r\nPressemappe.pdf\t"), "  Notiz  Pressemappe.pdf\t"},
    {SingleLine("Anna Muster"), "Anna Muster"},
    // At most so many characters with the "…", never cutting a character a reader sees as one.
    {Shortened("Anna Muster", 11), "Anna Muster"},
    {Shortened("Anna Muster", 10), "Anna Must…"},
    {Shortened("Jürgen-Ödön Bäcker-Müller", 13, Cut::Middle), "Jürgen-Ö…ller"},
    {Shortened(QString::fromUtf8("Anna 😀 Muster"), 7), "Anna…"},
    {Shortened("Rene\u0301e Bäcker", 6), "Rene\u0301…"},
    {Shortened("Rene\u0301e Bäcker", 5), "Ren…"},
    {TrimNCharsFromEnd("Daten;", 1), "Daten"},
    {TrimNCharsFromEnd("ab", 5), ""},
    {TrimNCharsFromStart("Beispiel", 3), "spiel"},
    {TrimNCharsFromStart("ab", 2), ""},
    {StripAllNonDigits("+1 (2) 3-4"), "1234"},
    {StripAllNonDigits("1.234,5", "."), "1.2345"},
    {StripAllNonDigits(""), ""},
    {ToAscii(QString::fromUtf8("Ärger über Öl, Straße, Crème brûlée, Łódź")),
     "Arger uber Ol, Strasse, Creme brulee, Lodz"},
    {ToAscii(QString::fromUtf8("日本 😀")), "?? ?"},
    {PadInCharacter("x", "\""), "\"x\""},
    {Str("x"), "x"},
    {removeAllOf("[Rot]12[Blau]", {"[rot]", "[Blau]"}), "12"},
    {removeAllOf("abc", {}), "abc"},
    {ExtractBetween("Anna Beispiel <anna@example.org>", "<", ">", true), "anna@example.org"},
    {ExtractBetween("anna@example.org", "<", ">", true), "anna@example.org"},
    {ExtractBetween("anna@example.org", "<", ">", false), ""},
    {ExtractBetween("x>y<z", "<", ">", true), ""},
    {ExtractBetween("a<b", "<", ">", true), ""},
    {getFirstRow(""), ""},
    {getFirstRow("eins\r\nzwei"), "eins"},
    {getFirstRow("eins\nzwei"), "eins"},
    {getFirstRow("eins"), "eins"},
    {getFileNameFriendlyVersion(QString::fromUtf8("Bericht: März 2024/Entwurf")),
     QString::fromUtf8("BerichtMärz2024Entwurf")},
    {getFileNameFriendlyVersion(long300), long300.left(255)},
    {getFileNameFriendlyVersion(QString::fromUtf8("<>?\":|\\/* ”")), ""},
    {getFileNameFriendlyVersion(QString::fromUtf16(u"a\0b\tc\nd", 7)), "abcd"},
    {getFileNameFriendlyVersion(".."), ""},
    {getFileNameFriendlyVersion("../../etc/passwd"), "....etcpasswd"},
  };
  // A null and an empty QString compare equal, so a row expecting "" accepts either.
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected);

  // File systems limit names to 255 bytes: a name of umlauts is cut at a whole character.
  const QString umlauts = getFileNameFriendlyVersion(QString(200, QChar(0xE4)));
  EXPECT_EQ(umlauts, QString(127, QChar(0xE4)));
  // Four bytes each: 63 emoji make 252 bytes, a 64th would reach 256. The last QChar must be the
  // low half of a pair, or the cut went through an emoji.
  const QString emoji = getFileNameFriendlyVersion(QString::fromUtf8("😀").repeated(100));
  EXPECT_EQ(emoji.toUtf8().size(), 252);
  EXPECT_FALSE(emoji.back().isHighSurrogate());

  EXPECT_EQ(numberOfOccurances("a-b-c", "-"), 2);
  EXPECT_EQ(numberOfOccurances("«Anschrift» und «ANSCHRIFT»", QString::fromUtf8("«Anschrift»")), 2);
  // Matches do not overlap: "aa" is found at 0 and at 2, not at 1. An empty part counts as 0.
  EXPECT_EQ(numberOfOccurances("aaaa", "aa"), 2);
  EXPECT_EQ(numberOfOccurances("", "x"), 0);
  EXPECT_EQ(numberOfOccurances("abc", ""), 0);
}

// Currency counts ten-thousandths: 12345 is 1.2345 and shows as "1,23". Halves round away from
// zero on both sides, so 12350 gives "1,24" and -12350 gives "-1,24". A negative value that rounds
// to zero loses its minus sign. The smallest qint64 is included because it has no positive
// counterpart, so code that simply negates it would overflow.
TEST_F(GermanLocale, NumberForms)
{
  struct Case
  {
    QString actual;
    QString expected;
  };
  // Sizes change unit by decimal limits but are divided by powers of 1024, so a value just over a
  // limit shows below one: 999 / 1024 is 0.976, shown as "0,98 Kb". From 999999999999 on the row
  // expects ">>>" in place of a number.
  const Case cases[] = {
    {IntegerExtensions::stringValueWithThousandsDelimiters(1234567), "1.234.567"},
    {IntegerExtensions::stringValueWithThousandsDelimiters(0), "0"},
    {IntegerExtensions::stringValueWithThousandsDelimiters(-1234), "-1.234"},
    {DoubleExtensions::stringValueWithThousandsDelimiters(0), "0"},
    {DoubleExtensions::stringValueWithThousandsDelimiters(1234567.89), "1.234.567,9"},
    {DoubleExtensions::stringValueWithThousandsDelimiters(1234), "1.234"},
    {DoubleExtensions::stringValueWithThousandsDelimiters(0.5), "0,5"},
    {DoubleExtensions::stringValueWithThousandsDelimiters(-0.01), "0"},
    {IntegerExtensions::getSizeStringForInteger(500), "500 bytes"},
    {IntegerExtensions::getSizeStringForInteger(998), "998 bytes"},
    {IntegerExtensions::getSizeStringForInteger(999), "0,98 Kb"},
    {IntegerExtensions::getSizeStringForInteger(2048), "2,00 Kb"},
    {IntegerExtensions::getSizeStringForInteger(999999), "0,95 Mb"},
    {IntegerExtensions::getSizeStringForInteger(5LL * 1024 * 1024 * 1024), "5,00 Gb"},
    {IntegerExtensions::getSizeStringForInteger(999999999998LL), "931,32 Gb"},
    {IntegerExtensions::getSizeStringForInteger(999999999999LL), ">>>"},
    {DoubleExtensions::getAsMoneyString(1234.5), QString::fromUtf8("1.234,50 €")},
    {DoubleExtensions::getAsMoneyString(2.004), QString::fromUtf8("2,00 €")},
    {DoubleExtensions::getAsMoneyString(0.5), QString::fromUtf8("0,50 €")},
    {DoubleExtensions::getAsMoneyString(-1234567.891), QString::fromUtf8("-1.234.567,89 €")},
    {DoubleExtensions::getAsMoneyString(-0.001), QString::fromUtf8("0,00 €")},
    {CurrencyExtensions::getAsMoneyString(Currency::fromDouble(1234.5), true), "1.234,50"},
    {CurrencyExtensions::getAsMoneyString(Currency{12345}), QString::fromUtf8("1,23 €")},
    {CurrencyExtensions::getAsMoneyString(Currency{12350}), QString::fromUtf8("1,24 €")},
    {CurrencyExtensions::getAsMoneyString(Currency{-12350}), QString::fromUtf8("-1,24 €")},
    {CurrencyExtensions::getAsMoneyString(Currency{std::numeric_limits<qint64>::min()}, true),
     "-922.337.203.685.477,58"},
    {Grammatik::getNominativForGender(1), "der"},
    {Grammatik::getNominativForGender(2), "die"},
    {Grammatik::getNominativForGender(3), "das"},
    {Grammatik::getNominativForGender(0), "????"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected);
  // An amount that cannot be written must raise instead of returning a text. 1e300 is finite, so
  // testing for NaN and infinity alone would not be enough.
  EXPECT_THROW(DoubleExtensions::getAsMoneyString(std::nan("")), RuntimeException);
  EXPECT_THROW(DoubleExtensions::getAsMoneyString(1e300), RuntimeException);
}

TEST(TextHelpers, NumberFormsFollowTheUserLocale)
{
  // Copied before the default changes. The checks below are EXPECTs, which carry on after a
  // failure, so a wrong text does not skip the line that restores the locale.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(IntegerExtensions::stringValueWithThousandsDelimiters(1234567), "1,234,567");
  // The separators follow the locale, but the euro sign and its place behind the amount stay.
  EXPECT_EQ(DoubleExtensions::getAsMoneyString(1234.5), QString::fromUtf8("1,234.50 €"));
  QLocale::setDefault(saved);
}

TEST(TextHelpers, PicturesAndWidths)
{
  // Width and height differ, so a reader that swapped them would be noticed.
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file name from which QImage could derive it.
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  const QImage read = getAsPictureFromBinaryString(png);
  EXPECT_EQ(read.size(), QSize(3, 2));
  EXPECT_TRUE(getAsPictureFromBinaryString("no picture at all").isNull());
  // Twenty bytes still hold the complete PNG signature of eight but end inside the header chunk,
  // so recognising the format must not be enough to return a picture.
  EXPECT_TRUE(getAsPictureFromBinaryString(png.left(20)).isNull());

  // Pixel widths depend on the installed fonts, so the checks compare widths with each other or
  // with zero instead of with fixed numbers.
  const qint64 shortWidth = getWidthInPixel("Relavo", "Sans", 12, false);
  EXPECT_GT(shortWidth, 0);
  EXPECT_GT(getWidthInPixel("Relavo Relavo", "Sans", 12, false), shortWidth);
  // At least as wide, not wider: the last argument need not change the width with the font at
  // hand.
  EXPECT_GE(getWidthInPixel("Relavo", "Sans", 12, true), shortWidth);
  EXPECT_GT(getWidthInPixel("Relavo", "No Such Font Family", 12, false), 0);
  EXPECT_EQ(getWidthInPixel("", "Sans", 12, false), 0);
}
