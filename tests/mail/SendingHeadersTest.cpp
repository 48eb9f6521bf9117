// What a mass e-mail's recipients see in its headers when it goes through the template window to
// the SMTP test server, and what the window asks before a send about text that would reach them
// as it stands: placeholders in the subject, misspelt ones in the body, and address placeholders
// left for a recipient who is not the first.
#include "SendingTestSupport.h"

#include "foundation/InstallationSettings.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cContactPartner.h"
#include "ui/controls/cModelEditField.h"
#include "ui/lists/cModelIDListbox.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

using namespace MailTestSupport;
using namespace SendingTestSupport;

namespace {

QStringList texts(const QJsonValue& array) { return array.toVariant().toStringList(); }

// The first part of that type in the tree of parts.
QJsonObject partOfType(const QJsonObject& part, const QString& type)
{
  if (part.value("type").toString() == type)
    return part;
  for (const QJsonValue& child : part.value("parts").toArray())
    if (const QJsonObject found = partOfType(child.toObject(), type); !found.isEmpty())
      return found;
  return {};
}

}  // namespace

// An import stores cells as given: a name with line breaks in it reaches the To header as one line
// (no header slipped in), "=" beside an umlaut included, and every message reads strictly.
TEST_F(SendingTest, ANameWithLineBreaksGoesOutOnOneLine)
{
  const QString name = plainValue("select vorname || '|' || nachname from personen where id = 5002");
  exec("update personen set nachname = E'Bäcker=Müller\\r\\nBcc: evil@example.org\\n' where id = 5002");
  const auto restore = qScopeGuard([&] {
    exec("update personen set vorname = " + sqlText(name.section('|', 0, 0)) +
         ", nachname = " + sqlText(name.section('|', 1)) + " where id = 5002");
  });
  const qint64 sending = storedMailing({5002, 5004});
  winEmailTemplate* window = open(sending);
  const QString stored =
    window->getContactPartnerForRow(window->getRowForContactPartnerModelID(cModelID("personen:5002")))->Name();
  ASSERT_TRUE(stored.contains("\r\n")) << stored.toStdString();
  EXPECT_EQ(sendAndWait(window), "Alle 2 Mails wurden erfolgreich versendet.");

  const QJsonArray mails = mServer.waitForMails(2);
  ASSERT_EQ(mails.size(), 2);
  QStringList names;
  for (const QJsonValue& value : mails) {
    const QJsonObject message = value.toObject().value("message").toObject();
    EXPECT_EQ(SmtpTestServer::strictErrors(value.toObject()).join("; ").toStdString(), "");
    EXPECT_TRUE(message.value("bcc").isNull());
    EXPECT_EQ(texts(value.toObject().value("rcpt_tos")).size(), 1);
    names << texts(message.value("to_names"));
  }
  names.sort();
  EXPECT_EQ(names, (QStringList{"Jürgen Bäcker=Müller Bcc: evil@example.org", "Özlem Yıldız"}));
}

// Person names are unbounded text and a domain may have umlauts: through the template window to
// the server, a name longer than a header line may be goes folded between its words and reads as
// stored, umlauts, "–" and "€" included (by Python's newer reader too, which keeps a blank
// between two encoded words: the name's plain words keep them apart), and the domain goes in its
// ASCII form in the headers and the envelope alike.
TEST_F(SendingTest, ALongNameAndAnUmlautDomainReachTheServerInSevenBits)
{
  const auto [first, last] = longNamedAtUmlautDomain(5002);
  const QString senderName = QStringLiteral("Pressestelle – ") + last;
  const qint64 sending = storedMailing({5002});
  winEmailTemplate* window = open(sending);
  window->TF_Senderadresse()->setText(senderName + " <presse@bücher.de>");
  EXPECT_EQ(sendAndWait(window), "Die Mail wurde erfolgreich versendet.") << mUI->transcript().join("\n").toStdString();

  const QJsonArray mails = mServer.waitForMails(1);
  ASSERT_EQ(mails.size(), 1);
  const QJsonObject mail = mails[0].toObject();
  EXPECT_EQ(mail.value("mail_from").toString(), "presse@xn--bcher-kva.de");
  EXPECT_EQ(texts(mail.value("rcpt_tos")), QStringList{"info@xn--bcher-kva.de"});
  const QJsonObject message = mail.value("message").toObject();
  EXPECT_EQ(texts(message.value("to_addresses")), QStringList{"info@xn--bcher-kva.de"});
  EXPECT_EQ(texts(message.value("from_addresses")), QStringList{"presse@xn--bcher-kva.de"});
  EXPECT_EQ(texts(message.value("to_names")).join(u'|').toStdString(), (first + ' ' + last).toStdString());
  EXPECT_EQ(texts(message.value("from_names")).join(u'|').toStdString(), senderName.toStdString());
  const QByteArray raw = mServer.raw(mail);
  for (const QByteArray& line : raw.left(raw.indexOf("\r\n\r\n")).split('\n'))
    EXPECT_LE(line.size(), 79) << line.toStdString();  // with its CR
}

// With an unsubscribe page and a key every message names its recipient's own signed unsubscribe
// address, the one its body's link has, for the one click of the large mail providers; without a
// page neither header.
TEST_F(SendingTest, EveryMessageNamesItsRecipientsOwnUnsubscribeAddress)
{
  const QString page = QStringLiteral("https://abmelden.example.org/abmelden");
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("ein Schlüssel"));
  const QString body = "<p>&lt;Briefanrede&gt;,</p><p>Grüße aus Köln</p><p>" +
                       cEmailTemplate::UnsubscribeLink(page, QStringLiteral("Beispiel Kunde")) + "</p>";
  for (const bool withPage : {true, false}) {
    SCOPED_TRACE(withPage ? "with a page" : "without a page");
    mServer.startTest();
    exec(withPage ? "update rv_customers set unsubscribeurl = " + sqlText(page) + " where id = 1"
                  : QString("update rv_customers set unsubscribeurl = null"));
    const qint64 sending = storedMailing({5002, 5004, 5006}, {}, body, {});
    winEmailTemplate* window = open(sending);
    EXPECT_EQ(sendAndWait(window), "Alle 3 Mails wurden erfolgreich versendet.");
    const QJsonArray mails = mServer.waitForMails(3);
    ASSERT_EQ(mails.size(), 3);
    QStringList addresses;
    for (const QJsonValue& value : mails) {
      const QJsonObject message = value.toObject().value("message").toObject();
      const QString to = texts(message.value("to_addresses")).value(0);
      SCOPED_TRACE(to.toStdString());
      if (!withPage) {
        EXPECT_TRUE(message.value("list_unsubscribe").isNull());
        EXPECT_TRUE(message.value("list_unsubscribe_post").isNull());
        continue;
      }
      const QString html = partOfType(message.value("body").toObject(), "text/html").value("text").toString();
      const QRegularExpressionMatch link =
        QRegularExpression("href=\"(" + QRegularExpression::escape(page) + "\\?[^\"]*)\">abbestellen</a>").match(html);
      ASSERT_TRUE(link.hasMatch()) << html.toStdString();
      const QString address = link.captured(1).replace("&amp;", "&");
      EXPECT_TRUE(address.contains("&sig=")) << address.toStdString();
      EXPECT_EQ(message.value("list_unsubscribe").toString(), "<" + address + ">");
      EXPECT_EQ(message.value("list_unsubscribe_post").toString(), "List-Unsubscribe=One-Click");
      addresses << address;
    }
    addresses.removeDuplicates();
    EXPECT_EQ(addresses.size(), withPage ? 3 : 0) << "each recipient's own";
  }
}

// A placeholder in the subject goes to every recipient as it stands (the subject is sent as
// typed), and so does a misspelt one in the body; the window names them and asks, and its default
// sends nothing. Markup, "<3", addresses in angle brackets and the placeholders it fills are no
// reason to ask.
TEST_F(SendingTest, TextThatStaysAPlaceholderIsAskedAboutBeforeTheSend)
{
  const QString plainBody = QStringLiteral("<p>&lt;Briefanrede&gt;, Grüße aus Köln</p>");
  const struct
  {
    const char* what;
    QString subject;
    QString body;
    QString asked;  // empty: no question
  } cases[] = {
    {"placeholders in the subject", "Für <Vorname> <Nachname>: Einladung nach Köln", plainBody,
     "Der Betreff enthält <Vorname>, <Nachname>: im Betreff werden keine Platzhalter ausgefüllt, jeder "
     "Empfänger erhält ihn so, wie er dasteht."},
    {"a misspelt placeholder in the body", "Einladung nach Köln", "<p>Hallo &lt;Vornam&gt;,</p>",
     "Der Text enthält <Vornam>: das ist kein Platzhalter, es wird so versendet, wie es dasteht."},
    {"both, the body's twice", "Für <Vornam>", "<p>&lt;Vornam&gt; &lt;Nachnahme&gt; &lt;vornam&gt;</p>",
     "Der Betreff enthält <Vornam>: im Betreff werden keine Platzhalter ausgefüllt, jeder Empfänger erhält ihn "
     "so, wie er dasteht.\nDer Text enthält <Vornam>, <Nachnahme>: das sind keine Platzhalter, sie werden so "
     "versendet, wie sie dastehen."},
    {"markup, hearts and addresses", "Köln <3 – Antwort an <presse@example.org>",
     "<p><b>Wir</b> &lt;3 Köln &lt;presse@example.org&gt; &lt;https://example.org/&gt; &lt;b&gt;fett&lt;/b&gt;"
     "<br>&lt;Vorname&gt;</p>",
     ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mServer.startTest();
    const qint64 sending = storedMailing({5002, 5004}, {}, c.body, {});
    winEmailTemplate* window = open(sending);
    window->TF_subject()->setText(c.subject);
    const std::size_t asked = mUI->confirmations().size();
    if (c.asked.isEmpty()) {
      EXPECT_EQ(sendAndWait(window), "Alle 2 Mails wurden erfolgreich versendet.");
      EXPECT_EQ(mUI->confirmations().size(), asked);
      continue;
    }
    // Return keeps the mail.
    mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    ASSERT_EQ(mUI->confirmations().size(), asked + 1) << mUI->transcript().join("\n").toStdString();
    const UserInterfaceService::Confirmation question = mUI->confirmations().back();
    EXPECT_EQ(question.message, c.asked);
    EXPECT_EQ(question.explanation, "Soll die Mail trotzdem so versendet werden?");
    EXPECT_EQ(question.actionCaption, "Trotzdem senden");
    EXPECT_EQ(question.alternateCaption, "Nicht senden");
    EXPECT_TRUE(question.destroys) << "the default keeps the mail";
    EXPECT_EQ(window->EmailSendThread(), nullptr);
    EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");
    EXPECT_EQ(mServer.mails().size(), 0);

    // Sent all the same, the subject as typed.
    mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
    EXPECT_EQ(sendAndWait(window), "Alle 2 Mails wurden erfolgreich versendet.");
    const QJsonArray mails = mServer.waitForMails(2);
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].toObject().value("message").toObject().value("subject").toString(), c.subject);
  }
}

// Names as an import may store them, with line breaks: the template window lists the recipient
// and the attachment on one line each (not only their first lines), and its message names the
// recipient on one line; the stored names stay as they are.
TEST_F(SendingTest, NamesWithLineBreaksAreShownOnOneLine)
{
  exec("update personen set nachname = E'Fröhlich\\r\\nMüller' where id = 5007");
  const qint64 sending = storedMailing({5002, 5007}, {}, "<p>&lt;Ort&gt;, im Mai</p><p>&lt;Briefanrede&gt;</p>",
                                       {{"Notiz\r\nPressemappe.pdf", "%PDF-1"}});
  winEmailTemplate* window = open(sending);
  ASSERT_EQ(window->LB_Attachments()->ListCount(), 1);
  EXPECT_EQ(window->LB_Attachments()->Cell(0, 0), "Notiz Pressemappe.pdf");
  const int row = window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5007")));
  ASSERT_GE(row, 0);
  EXPECT_EQ(window->LB_Contacts()->Cell(row, 0).toStdString(), "Lukas Fröhlich Müller");
  EXPECT_EQ(window->getContactPartnerForRow(row)->Name(), "Lukas Fröhlich\r\nMüller");

  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->messages().size(), 1u) << mUI->transcript().join("\n").toStdString();
  EXPECT_TRUE(mUI->messages()[0].message.startsWith(
    "Der Platzhalter <Ort> bleibt in der Mail an Lukas Fröhlich Müller leer stehen.\nFür diesen Empfänger"))
    << mUI->messages()[0].message.toStdString();
}

// The address parts are the one kind of placeholder that depends on the recipient: with one of
// them as the template's first placeholder, a recipient without a house address further down the
// list is found too.
TEST_F(SendingTest, AnAddressPlaceholderFirstIsCheckedForEveryRecipient)
{
  const qint64 sending =
    storedMailing({5002, 5004, 5006, 5007}, {}, "<p>&lt;Ort&gt;, im Mai</p><p>&lt;Briefanrede&gt;</p>", {});
  winEmailTemplate* window = open(sending);
  const int lacking = window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5007")));
  ASSERT_GT(lacking, 0) << "the recipient without a house address is not the first";
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->messages().size(), 1u) << mUI->transcript().join("\n").toStdString();
  EXPECT_TRUE(mUI->messages()[0].message.startsWith(
    "Der Platzhalter <Ort> bleibt in der Mail an Lukas Fröhlich leer stehen.\nFür diesen Empfänger ist keine "
    "Postanschrift"))
    << mUI->messages()[0].message.toStdString();
  EXPECT_EQ(window->LB_Contacts()->ListIndex(), lacking);
  EXPECT_EQ(window->EmailSendThread(), nullptr);
}
