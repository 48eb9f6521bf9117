// Addresses in a mail's HTML as every mail reader opens them.
#include "QStringPrinting.h"

#include "mail/LinkAddresses.h"

#include <QUrl>

#include <gtest/gtest.h>

TEST(LinkAddresses, TypedAddressesGoOutAsURIs)
{
  const struct
  {
    const char* what;
    QString html;
    QString sent;
  } cases[] = {
    {"umlauts and blanks", "<a href=\"https://example.org/frühjahr 2027?n=Weiß\">x</a>",
     "<a href=\"https://example.org/fr%C3%BChjahr%202027?n=Wei%C3%9F\">x</a>"},
    {"character references", "<a href=\"https://example.org/fr&uuml;h?a=1&amp;b=&#8364;\">x</a>",
     "<a href=\"https://example.org/fr%C3%BCh?a=1&amp;b=%E2%82%AC\">x</a>"},
    {"references by code page 1252", "<a href=\"https://example.org/?t=&#150;&#128;&#x84;\">x</a>",
     "<a href=\"https://example.org/?t=%E2%80%93%E2%82%AC%E2%80%9E\">x</a>"},
    {"host of other letters", "<img src='https://bücher.example/ä.png' alt=\"ä\">",
     "<img src='https://xn--bcher-kva.example/%C3%A4.png' alt=\"ä\">"},
    {"a URI already", "<a href=\"https://example.org/a%20b?x=1&amp;y=%C3%A4\">ä</a>",
     "<a href=\"https://example.org/a%20b?x=1&amp;y=%C3%A4\">ä</a>"},
    {"mailto", "<a HREF=\"mailto:zoë@example.org\">Zoë</a>", "<a HREF=\"mailto:zo%C3%AB@example.org\">Zoë</a>"},
    {"text is not an address", "<p>href=\"ä\" – 20 €</p>", "<p>href=\"ä\" – 20 €</p>"},
    {"a blank pasted at the end", "<a href=\" https://example.org/seite.html \">x</a>",
     "<a href=\"https://example.org/seite.html\">x</a>"},
    {"a percent that begins no escape", "<a href=\"https://example.org/?rabatt=50%&amp;x=%4\">x</a>",
     "<a href=\"https://example.org/?rabatt=50%25&amp;x=%254\">x</a>"},
    {"braces, bar and quote", "<a href='https://example.org/{a}|\"b\"'>x</a>",
     "<a href='https://example.org/%7Ba%7D%7C%22b%22'>x</a>"},
    {"href= inside another attribute",
     "<a title=\"siehe href='https://ä.example/ x'\" href=\"https://example.org/ä\">x</a>",
     "<a title=\"siehe href='https://ä.example/ x'\" href=\"https://example.org/%C3%A4\">x</a>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LinkAddresses::AsURIs(c.html), c.sent);
  }
  // What a reader makes of it is the address the user typed.
  const QUrl read(LinkAddresses::AsURI("https://bücher.example/frühjahr?n=Weiß"), QUrl::StrictMode);
  ASSERT_TRUE(read.isValid());
  EXPECT_EQ(read.host(QUrl::EncodeUnicode), "xn--bcher-kva.example");
  EXPECT_EQ(read.path(), "/frühjahr");
  EXPECT_EQ(read.query(QUrl::FullyDecoded), "n=Weiß");

  // A single address (a tracked link's target) drops the tab and line breaks a reader drops, and
  // comes out as an address every reader takes strictly.
  for (const char* typed : {"https://www.example.org/Pressemappe 2027.pdf ", "https://www.example.org/?rabatt=50%",
                            "https://www.example.org/{a}|\"b\"", "https://www.example.org/a\tb\r\nc"}) {
    SCOPED_TRACE(typed);
    const QString uri = LinkAddresses::AsURI(QString::fromUtf8(typed));
    EXPECT_TRUE(QUrl(uri, QUrl::StrictMode).isValid()) << uri.toStdString();
    EXPECT_EQ(LinkAddresses::AsURI(uri), uri);
  }
  EXPECT_EQ(LinkAddresses::AsURI("https://www.example.org/Pressemappe 2027.pdf "),
            "https://www.example.org/Pressemappe%202027.pdf");
}

// A typed address is text, not HTML: "&amp;lt;" stays what it is, and making a URI of the URI
// (as signing does with a tracked link's target) changes nothing.
TEST(LinkAddresses, AURIMadeAURIAgainIsTheSame)
{
  const struct
  {
    const char* typed;
    const char* uri;
  } cases[] = {
    {"https://www.example.org?&amp;lt;a/", "https://www.example.org?&amp;lt;a/"},
    {"https://www.example.org/?x=&lt;b&gt;&#60;", "https://www.example.org/?x=&lt;b&gt;&#60;"},
    {"https://bücher.example/frühjahr 2027?n=Weiß&rabatt=50%",
     "https://xn--bcher-kva.example/fr%C3%BChjahr%202027?n=Wei%C3%9F&rabatt=50%25"},
    {" https://www.example.org/a\tb\r\nc ", "https://www.example.org/abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString once = LinkAddresses::AsURI(QString::fromUtf8(c.typed));
    EXPECT_EQ(once.toStdString(), c.uri);
    EXPECT_EQ(LinkAddresses::AsURI(once).toStdString(), c.uri);
  }
}
