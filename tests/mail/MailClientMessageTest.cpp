// Messages for a mail program and mails taken in from one, read back by the mime plugin (GMime),
// not by the code that wrote them: the generated source, the edited copy with content ids and
// inline parts, the plain-text form, the open pixel, the desktop's stand-in for the send script,
// and the intake of .eml files.
#include "QStringPrinting.h"
#include "SmtpTestServer.h"
#include "StrictMailReader.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/MimeMessages.h"
#include "foundation/TrackingCodes.h"
#include "mail/DesktopMailClientScripts.h"
#include "mail/EmailMessageTD.h"
#include "mail/MailClientMessage.h"
#include "mail/MailClientScripts.h"
#include "mail/MailPlainText.h"
#include "mail/cEMailFromExternalClient.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

QFileInfo writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
  QFile file(dir.filePath(name));
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return QFileInfo(file.fileName());
}

// A message with an HTML body that shows the two pictures by file, and the two as attachments.
struct Pictures
{
  QTemporaryDir dir;
  QFileInfo a;
  QFileInfo b;
  EmailMessageTD message;

  Pictures()
  {
    a = writeFile(dir, "a.png", "PNG-A");
    b = writeFile(dir, "b.png", "PNG-B");
    message.Subject = "Bilder";
    message.FromAddress = "Presse <presse@example.org>";
    message.AddRecipient("leser@example.org");
    message.AppendHeader("Content-Type", "text/html; charset=\"UTF-8\"");
    message.BodyHTML = "<html><body><img src=\"file://" + a.absoluteFilePath() + "\"><img src=\"file://" +
                       b.absoluteFilePath() + "\"></body></html>";
    for (const QFileInfo& file : {a, b}) {
      EmailAttachment attachment;
      EXPECT_TRUE(attachment.LoadFromFile(file));
      message.Attachments << attachment;
    }
  }
};

// HTML and the plain part it gives.
struct PlainTextCase
{
  const char* what;
  QString html;
  QString text;
};

void expectPlainTexts(std::initializer_list<PlainTextCase> cases)
{
  for (const PlainTextCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MailPlainText::FromHTML(c.html).toStdString(), c.text.toStdString());
  }
}

class RecordingScripts : public MailClientScripts
{
public:
  QString Run(const QString& script, const QVariantList& parameters) override
  {
    calls << qMakePair(script, parameters);
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
  QList<QPair<QString, QVariantList>> calls;
  QStringList answers;
};

}  // namespace

// CR LF line ends, the boundary in double quotes, the body part before the attachments; the
// source parses as the same mail.
TEST(EmailMessageTD, GeneratedSourceHasTheShapeTheEditsRelyOn)
{
  Pictures p;
  const QString source = p.message.Source();
  EXPECT_FALSE(p.message.Customized());
  EXPECT_FALSE(QString(source).remove("\r\n").contains('\n'));
  const QString boundary = p.message.Boundary();
  ASSERT_FALSE(boundary.isEmpty());
  EXPECT_EQ(p.message.HeaderValue("Content-Type"), "multipart/mixed; boundary=\"" + boundary + "\"");
  const QStringList parts = source.split("--" + boundary + "\r\n");
  ASSERT_EQ(parts.size(), 4);
  EXPECT_TRUE(parts[1].contains("<html>"));
  EXPECT_TRUE(parts[2].contains("name=\"a.png\""));
  EXPECT_TRUE(parts[3].contains("Content-disposition: attachment; filename=\"b.png\""));
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(source.toUtf8());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->subject, "Bilder");
  EXPECT_TRUE(parsed->htmlText.startsWith("<html>"));
}

TEST(EmailMessageTD, ContentIdsAndDispositionsEditTheCopy)
{
  {
    Pictures p;
    EXPECT_TRUE(p.message.setContentIDs({p.a, p.b}));
    EXPECT_TRUE(p.message.Customized());
    const QString html = p.message.CustomizedHTML();
    EXPECT_TRUE(html.contains("<img src=\"cid:00000\"><img src=\"cid:00001\">")) << html.toStdString();
    EXPECT_FALSE(html.contains("file://"));
    // Found by its exact file name; the line loses its parameters.
    EXPECT_TRUE(p.message.setContentDisposition("filename=\"b.png\"", "inline"));
    EXPECT_TRUE(p.message.FindHeaderPart("name=\"b.png\"").contains("Content-disposition: inline\r"));
    EXPECT_FALSE(p.message.FindHeaderPart("name=\"b.png\"").contains("filename"));
    EXPECT_TRUE(p.message.FindHeaderPart("name=\"a.png\"").contains("Content-disposition: attachment;"));
    EXPECT_FALSE(p.message.setContentDisposition("fehlt.png", "inline"));
  }
  {
    // A picture the source does not show stops the rewriting there; the rest stays untouched.
    Pictures p;
    const QFileInfo missing(p.dir.filePath("c.png"));
    EXPECT_FALSE(p.message.setContentIDs({p.a, missing, p.b}));
    EXPECT_TRUE(p.message.Source().contains("src=\"cid:00000\""));
    EXPECT_TRUE(p.message.Source().contains("src=\"file://" + p.b.absoluteFilePath() + "\""));
  }
  {
    // A word other than attachment or inline changes nothing, not even into a copy.
    Pictures p;
    EXPECT_FALSE(p.message.setContentDisposition("a.png", "Inline"));
    EXPECT_FALSE(p.message.setContentDisposition("a.png", "anhang"));
    EXPECT_FALSE(p.message.Customized());
  }
  {
    // The editor's percent-encoded form of a path with a blank is the same picture.
    QTemporaryDir dir;
    const QFileInfo spaced = writeFile(dir, "mit blank.png", "PNG");
    EmailMessageTD message;
    message.BodyHTML = "<html><img src=\"" + QUrl::fromLocalFile(spaced.absoluteFilePath()).toString() + "\"></html>";
    EXPECT_TRUE(message.setContentIDs({spaced}));
    EXPECT_EQ(message.CustomizedHTML(), "<html><img src=\"cid:00000\"></html>");
  }
  {
    Pictures p;
    p.message.setCustomSource(p.message.Source() + "<html>zweites</html>");
    EXPECT_EQ(p.message.CustomizedHTML().count("</html>"), 1);
    p.message.setSource(p.message.ParentSource());
    EXPECT_FALSE(p.message.Customized());
  }
}

// The plain-text form: its headers in this order and the body quoted-printable; the HTML form
// with the open pixel right before </html>, inside what the mail program gets.
TEST(MailClientMessage, PlainFormAndOpenPixel)
{
  MailClientMessage::Request plain;
  plain.subject = "Zwei\r\nZeilen";
  plain.plainTemplate = "Grüße";
  plain.fromName = "Presse";
  plain.fromAddress = "presse@example.org";
  const auto text = MailClientMessage::Build(plain, nullptr);
  QStringList names;
  for (const auto& header : text->Headers())
    names << header.first;
  EXPECT_EQ(names, (QStringList{"User-Agent", "Content-Transfer-Encoding", "Content-Type"}));
  EXPECT_EQ(text->BodyPlainText, "Gr=C3=BC=C3=9Fe");
  EXPECT_TRUE(text->BodyHTML.isEmpty());
  EXPECT_TRUE(text->Customized());
  const std::optional<ParsedMimeMessage> read = MimeMessages::Get().Parse(text->Source().toUtf8());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->plainText.trimmed(), "Grüße");
  EXPECT_EQ(read->subject, "Zwei Zeilen");

  MailClientMessage::Request html = plain;
  html.htmlTemplate = "<html>\n<p>Hallo</p>\n</html>";
  html.tracking.webHost = "https://t.example.org";
  html.tracking.customer = "Kunde";
  html.tracking.key = "ein Schlüssel";
  html.tracking.mailing = 42;
  html.tracking.openPixel = true;
  const auto tracked = MailClientMessage::Build(html, nullptr);
  const QString pixel =
    "<img width=\"3\" height=\"1\" src=\"https://t.example.org/services/wbt/te.php?code=S3VuZGU%3D/42&amp;sig=" +
    TrackingCodes::Signature("ein Schlüssel", TrackingCodes::Kind::Open, {"S3VuZGU=", "42"}) + "\" alt=\" \">";
  EXPECT_EQ(tracked->BodyHTML, "<html>\n<p>Hallo</p>\n" + pixel + "</html>");
  EXPECT_TRUE(tracked->CustomizedHTML().endsWith(pixel + "</html>"));
  EXPECT_EQ(tracked->BodyPlainText, "Hallo") << "the text of its own HTML";
}

// The plain part is the text a reader of the HTML sees: blocks become lines, a link's address
// (its own href, not text in another attribute) follows its text, a ">" inside a quoted attribute
// ends no tag, preformatted text keeps its blanks and lines, and what is not shown (a style sheet in
// the body too) leaves nothing.
TEST(MailPlainText, ReadsAsTheHTMLReads)
{
  expectPlainTexts({
    {"paragraphs and breaks", "<p>Liebe Anna,</p>\n<p>Zeile eins<br>Zeile zwei</p><p>&nbsp;</p><p>Ende</p>",
     "Liebe Anna,\n\nZeile eins\nZeile zwei\n\nEnde"},
    {"white space of the source", "<p>Grüße\n   aus\tKöln </p>", "Grüße aus Köln"},
    {"references",
     "<p>Gr&uuml;&szlig;e &ndash; 20&nbsp;&euro; &bdquo;frei&ldquo; &lt;Vornam&gt; &amp; &#8230; &hellip;</p>",
     QString::fromUtf8("Grüße – 20\u00A0€ „frei“ <Vornam> & … …")},
    {"numbers of code page 1252, as a page written in it names them",
     "<p>Gr&#252;&#223;e &#150; 20&#128; &#132;frei&#147; &#x93;x&#X94; &#151;&#133;&#153;</p>",
     "Grüße – 20€ „frei“ “x” —…™"},
    {"a link and its address", "<p>Zur <a class=\"x\" href=\"https://example.org/a?b=1&amp;c=2\">Mappe</a>.</p>",
     "Zur Mappe <https://example.org/a?b=1&c=2>."},
    {"an address inside the attribute",
     "<a href=\"https://u.example.org/?e=<E-MailadresseB64>&amp;c_id=<companies_id>\">"
     "abbestellen</a>",
     "abbestellen <https://u.example.org/?e=<E-MailadresseB64>&c_id=<companies_id>>"},
    {"a link whose text is its address",
     "<a href='https://example.org'>https://example.org</a> <a "
     "href=\"mailto:presse@example.org\"><b>presse@example.org</b></a>",
     "https://example.org presse@example.org"},
    {"what is not shown",
     "<html><head><title>T</title><style>p{color:red}</style></head><body><!-- <p>alt</p> -->"
     "<script>var a = '<p>';</script><p>Text</p><img src=\"https://t/te.php?code=x\" alt=\" \">"
     "</body></html>",
     "Text"},
    {"a style sheet in the body, as mail programs paste one",
     "<p>Hallo</p><style type=\"text/css\">\np.Gruß { color: red; }\n/* <p>alt</p> */</style><p>Ende</p>"
     "<STYLE>td { font: 10pt Arial }</STYLE>",
     "Hallo\n\nEnde"},
    {"lists and tables", "<ul><li>Eins</li><li>Zwei</li></ul><table><tr><td>A</td><td>B</td></tr></table>",
     "- Eins\n- Zwei\n\nA B"},
    {"a lone angle bracket", "<p>3 < 4 und 5 > 2</p><span title=\"a>b\">x</span>", "3 < 4 und 5 > 2\n\nx"},
    {"href= inside another attribute",
     "<p><a title=\"Alt: href=https://falsch.example/\" href=\"https://richtig.example/\">Seite</a> "
     "<a data-x='href=\"https://falsch.example/\"' HREF=https://richtig.example/b>B</a></p>",
     "Seite <https://richtig.example/> B <https://richtig.example/b>"},
    {"preformatted text",
     "<p>Ablauf:</p><pre>\n10:00  Einlass\n10:30  Begrüßung – Saal 3\n\n  11:00  <b>Rundgang</b></pre><p>Ende</p>",
     "Ablauf:\n\n10:00  Einlass\n10:30  Begrüßung – Saal 3\n\n  11:00  Rundgang\n\nEnde"},
  });
}

// Preformatted text ("pre", and "listing" alike) ends where its element ends, as HTML 5 ends it: at
// its own end tag, at the end of the block or cell it stands in when it has none, at the end of the
// mail when nothing ends it (a list item that follows stands in it). An end tag with a table between
// it and its "pre" ends nothing, nor does that of an element a list item has ended. What follows
// reads as text again.
TEST(MailPlainText, PreformattedTextEndsWithItsElement)
{
  expectPlainTexts({
    {"its end tag", "<pre>10:00  Einlass</pre><p>Grüße   aus\n  Köln</p>", "10:00  Einlass\n\nGrüße aus Köln"},
    {"the end of its block", "<div><pre>10:00  Einlass</div><p>Grüße   aus  Köln</p>",
     "10:00  Einlass\n\nGrüße aus Köln"},
    {"the end of its cell", "<table><tr><td><pre>10:00  Einlass</td><td>Saal   3</td></tr></table>Grüße   aus  Köln",
     "10:00  Einlass\n\nSaal 3\n\nGrüße aus Köln"},
    {"nothing, to the end", "<p>Ablauf:</p><pre>10:00  Einlass\n10:30  Begrüßung – Saal 3",
     "Ablauf:\n\n10:00  Einlass\n10:30  Begrüßung – Saal 3"},
    {"a listing's end tag, as a pre's", "<listing>\n10:00  Einlass</listing><p>Grüße   aus\n  Köln</p>",
     "10:00  Einlass\n\nGrüße aus Köln"},
    {"not the next item of its list, which stands in it",
     "<ul><li><pre>10:00  Einlass<li>Saal   3</ul>Grüße   aus  Köln",
     "-\n\n10:00  Einlass\n- Saal   3\n\nGrüße aus Köln"},
    // A list item ends the one before, and the block it stands in; an end tag of that block then
    // reaches nothing.
    {"not the end of a block a list item has ended",
     "<ul><li><div>Ablauf<li><pre>10:00  Einlass</div>Saal   3</ul>Grüße   aus  Köln",
     "-\nAblauf\n-\n\n10:00  EinlassSaal   3\n\nGrüße aus Köln"},
    {"not the end of a term a definition has ended",
     "<dl><dt>Ablauf<dd><pre>10:00  Einlass</dt>Saal   3</dl>Grüße   aus  Köln",
     "Ablauf\n\n10:00  EinlassSaal   3\n\nGrüße aus Köln"},
    {"within another", "<pre>A  <pre>B  </pre>C  </pre>Grüße   aus  Köln", "A  \n\nB  \n\nC  \n\nGrüße aus Köln"},
    {"an end tag that cannot reach it",
     "<pre>A  B<table><tr><td>C</pre>  D</td></tr></table>E  F</pre>Grüße   aus  Köln",
     "A  B\n\nC  D \n\nE  F\n\nGrüße aus Köln"},
  });
}

// A head shows nothing and ends where HTML 5 ends it, with or without "</head>": at the first text
// or element that has no place in a head (a body, a paragraph, a table); what stands in it before
// (a title, a style sheet, meta data, white space, an end tag of nothing) leaves nothing. A "head"
// after the body has begun is no head.
TEST(MailPlainText, TheHeadEndsWhereHTML5EndsIt)
{
  expectPlainTexts({
    {"no end tag, a paragraph",
     "<html><head><meta charset=\"utf-8\"><title>Newsletter</title>\n<style>p { margin: 0 }</style>\n"
     "<p>Grüße aus Köln &#150; 20&#128;</p></html>",
     "Grüße aus Köln – 20€"},
    {"no end tag, text", "<head><title>Einladung</title>\n  Liebe Anna,<br>Grüße", "Liebe Anna,\nGrüße"},
    {"no end tag, a body",
     "<head><link rel=\"stylesheet\" href=\"a.css\"><base href=\"https://example.org/\">"
     "<body>Hallo</body>",
     "Hallo"},
    {"no end tag, a table", "<head><meta name=\"x\" content=\"y\"><table><tr><td>A</td><td>B</td></tr></table>", "A B"},
    {"an end tag of nothing", "<head></p></div><title>T</title>Hallo", "Hallo"},
    {"noscript, which a mail reader shows",
     "<head><noscript><style>p {}</style></noscript><noscript>Bitte Bilder laden</noscript><p>Hallo</p>",
     "Bitte Bilder laden\n\nHallo"},
    {"its end tag, and what may follow it", "<head><title>T</title></head>\n<style>p {}</style>\n<p>Hallo</p>",
     "Hallo"},
    {"a head after the body", "<p>Hallo</p><head><p>Welt</p>", "Hallo\n\nWelt"},
  });
}

// The desktop's send script writes an .eml that parses as the recipient's mail and hands its
// path to the desktop's opener; a missing attachment fails loudly and opens nothing.
TEST(DesktopMailClientScripts, SendWritesAnEmlAndOpensIt)
{
  auto desktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher scoped(desktop);
  QTemporaryDir dir;
  const QFileInfo flyer = writeFile(dir, "flyer.pdf", "%PDF-1.4");
  DesktopMailClientScripts scripts;
  const QString answer = scripts.Run(
    "AS_Mail_Send", {"presse@example.org", "Hallo Anna", "<html><p>Hallo Anna</p></html>", "Einladung\nMesse",
                     "Anna Muster", "anna@example.org", "", flyer.absoluteFilePath(), false});
  EXPECT_EQ(answer, "ok");
  ASSERT_EQ(desktop->calls.size(), 1);
  EXPECT_EQ(desktop->calls[0].first, RecordingDesktopLauncher::Action::Open);
  EXPECT_EQ(desktop->calls[0].second, scripts.LastWritten().absoluteFilePath());
  EXPECT_TRUE(desktop->calls[0].second.endsWith(".eml"));
  QFile written(desktop->calls[0].second);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  const std::optional<ParsedMimeMessage> parsed = MimeMessages::Get().Parse(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->subject, "Einladung Messe");
  EXPECT_EQ(parsed->to, QStringList{"Anna Muster <anna@example.org>"});
  EXPECT_EQ(parsed->from, "presse@example.org");
  EXPECT_EQ(parsed->htmlText, "<html><p>Hallo Anna</p></html>");
  EXPECT_TRUE(bytes.contains("filename=\"flyer.pdf\""));
  QDir(QFileInfo(written).absolutePath()).removeRecursively();

  // German texts: every header 7-bit, every line ended by CR LF, the attachment under the name the
  // user gave it (RFC 2231) and byte for byte, as a strict reader of the file finds them.
  QByteArray pdf("%PDF-1.4\n");
  for (int i = 0; i < 256; ++i)
    pdf += char(i);
  const QFileInfo mappe = writeFile(dir, "Pressemappe Frühjahr 2027.pdf", pdf);
  const QString html = "<html>\n<p>Grüße aus Köln – Eintritt 20 €</p>\n</html>";
  EXPECT_EQ(scripts.Run("AS_Mail_Send", {"Anna Müller <presse@example.org>", "Grüße aus Köln\nZeile zwei", html,
                                         "Grüße", "Zoë Kąkol", "zoe@example.org", "", mappe.absoluteFilePath(), false}),
            "ok");
  const QJsonObject reading = StrictMailReading(scripts.LastWritten().absoluteFilePath());
  EXPECT_EQ(SmtpTestServer::strictErrors(reading).join("; ").toStdString(), "");
  const QJsonObject message = reading.value("message").toObject();
  EXPECT_EQ(message.value("subject").toString(), "Grüße");
  EXPECT_EQ(message.value("from").toString(), "Anna Müller <presse@example.org>");
  EXPECT_EQ(message.value("to_names").toArray().at(0).toString(), "Zoë Kąkol");
  const QJsonArray parts = message.value("body").toObject().value("parts").toArray();
  ASSERT_EQ(parts.size(), 2);
  const QJsonArray bodies = parts[0].toObject().value("parts").toArray();
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0].toObject().value("text").toString(), "Grüße aus Köln\r\nZeile zwei");
  EXPECT_EQ(bodies[1].toObject().value("text").toString(), QString(html).replace("\n", "\r\n"));
  EXPECT_EQ(parts[1].toObject().value("filename").toString(), "Pressemappe Frühjahr 2027.pdf");
  EXPECT_EQ(parts[1].toObject().value("sha256").toString(),
            QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
  QDir(scripts.LastWritten().absolutePath()).removeRecursively();

  EXPECT_EQ(scripts.Run("AS_Outlook_Send",
                        {"Hallo", "", "Betreff", "Ben", "ben@example.org", "", dir.filePath("weg.pdf"), false}),
            "Der Anhang " + dir.filePath("weg.pdf") + " konnte nicht gelesen werden.");
  EXPECT_EQ(desktop->calls.size(), 2);
  EXPECT_EQ(scripts.Run("AS_GetAccountsFromMail", {}), "");
}

// Mails taken in: from a picked file, or as the program's script answers them; without a program
// chosen the user is told.
TEST(cEMailFromExternalClient, IntakeFromFilesAndScripts)
{
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scopedUi(ui);
  auto scripts = std::make_shared<RecordingScripts>();
  MailClientScripts::Scoped scopedScripts(scripts);
  QTemporaryDir dir;

  struct Case
  {
    const char* name;
    QByteArray source;
    const char* from;
    const char* to;
    const char* subject;
    const char* plain;
    const char* html;
    QDateTime date;
  };
  const Case cases[] = {
    {"encoded subject",
     "From: Anna Muster <anna@example.org>\r\nTo: presse@example.org\r\nSubject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n"
     "Date: Tue, 10 Mar 2026 09:15:00 +0100\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n"
     "Hallo\r\n",
     "Anna Muster <anna@example.org>", "presse@example.org", "Grüße", "Hallo\n", "",
     QDateTime(QDate(2026, 3, 10), QTime(8, 15), Qt::UTC)},
    {"several To",
     "From: a@example.org\r\nTo: Ben <b@example.org>, c@example.org\r\nSubject: Liste\r\n"
     "Date: Wed, 11 Mar 2026 10:00:00 +0000\r\n\r\nText\r\n",
     "a@example.org", "Ben <b@example.org>, c@example.org", "Liste", "Text\n", "",
     QDateTime(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC)},
    {"HTML only",
     "From: a@example.org\r\nTo: b@example.org\r\nSubject: Nur HTML\r\nDate: Thu, 12 Mar 2026 12:00:00 +0000\r\n"
     "MIME-Version: 1.0\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n<html><head><title>Newsletter</title>"
     "<p>Fett &amp; klar &#150; 20&#128; für Köln</p></html>\r\n",
     "a@example.org", "b@example.org", "Nur HTML", "",
     "<html><head><title>Newsletter</title><p>Fett &amp; klar &#150; 20&#128; für Köln</p></html>\n",
     QDateTime(QDate(2026, 3, 12), QTime(12, 0), Qt::UTC)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mail = cEMailFromExternalClient::NewInstanceFromFile(writeFile(dir, "mail.eml", c.source));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->FromAddress, c.from);
    EXPECT_EQ(mail->Recipients(), QStringList{c.to});
    EXPECT_EQ(mail->Subject, QString::fromUtf8(c.subject));
    EXPECT_EQ(QString(mail->BodyPlainText).remove('\r'), c.plain);
    EXPECT_EQ(QString(mail->BodyHTML).remove('\r'), c.html);
    EXPECT_EQ(mail->SendDate.toUTC(), c.date);
    EXPECT_EQ(mail->sourceAsReportedByExternalClient.toUtf8(), c.source);
  }
  EXPECT_FALSE(cEMailFromExternalClient::NewInstanceFromFile(QFileInfo(dir.filePath("fehlt.eml"))));

  // Outlook: the HTML-only mail keeps its source and gets a plain text rendered from the HTML, as
  // the plain part of a mail of ours is (its head without an end tag, code page 1252 references).
  scripts->answers << QString::fromUtf8(cases[2].source);
  const auto outlook = cEMailFromExternalClient::NewInstance("outlook");
  ASSERT_TRUE(outlook);
  EXPECT_EQ(scripts->calls.back().first, "AS_GetSelectedMailFromOutlook");
  EXPECT_EQ(outlook->BodyPlainText, "Fett & klar – 20€ für Köln");
  EXPECT_FALSE(outlook->sourceAsReportedByExternalClient.isEmpty());
  scripts->answers << QString::fromUtf8(cases[2].source);
  const auto apple = cEMailFromExternalClient::NewInstance("apple mail");
  ASSERT_TRUE(apple);
  EXPECT_EQ(scripts->calls.back().first, "AS_GetSelectedMailFromAppleMail");
  EXPECT_TRUE(apple->BodyPlainText.isEmpty());
  // Several recipients, from either program: the list once, as one recipient text.
  for (const char* program : {"Outlook", "Apple Mail"}) {
    SCOPED_TRACE(program);
    scripts->answers << QString::fromUtf8(cases[1].source);
    const auto several = cEMailFromExternalClient::NewInstance(program);
    ASSERT_TRUE(several);
    EXPECT_EQ(several->Recipients(), QStringList{"Ben <b@example.org>, c@example.org"});
    EXPECT_EQ(several->ToAddress(), "Ben <b@example.org>, c@example.org");
  }
  // Nothing selected: nothing, and no word.
  EXPECT_FALSE(cEMailFromExternalClient::NewInstance("Apple Mail"));
  EXPECT_TRUE(ui->messages().empty());

  const auto calls = scripts->calls.size();
  for (const char* name : {"keine Angabe", ""})
    EXPECT_FALSE(cEMailFromExternalClient::NewInstance(name));
  EXPECT_EQ(scripts->calls.size(), calls);
  ASSERT_EQ(ui->messages().size(), 2u);
  EXPECT_EQ(ui->messages()[0].message, "Bitte geben Sie in den Einstellungen ihr E-Mailprogramm an.");
}
