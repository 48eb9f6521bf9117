// Mass e-mail sending against the local SMTP test server: the template window's checks and send
// command, the send thread's messages as Python's email package reads them, the rows and delivery
// records afterwards, and the transfer's TLS rules.
#include "SendingTestSupport.h"
#include "WaitingThreads.h"

#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "foundation/InstallationSettings.h"
#include "foundation/TrackingCodes.h"
#include "foundation/WebServiceSettings.h"
#include "mail/PersonalMessage.h"
#include "mail/SmtpTransfer.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/gui/cEmailSendThread.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/contactpartners/cContactPartner.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/winProgress.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

using namespace MailTestSupport;

namespace {

using namespace SendingTestSupport;

}  // namespace

// The send command returns at once and a worker sends the mails, so the test runs the event loop
// until the worker is done. It then compares three views of the same send: the rows in the window,
// the stamped records and the mails the test server kept.
TEST_F(SendingTest, ThreeRecipientsGetOneMessageEachAndTheirRecordsAreStamped)
{
  // Host and secret have to be set before the send: the pixel matched at the end starts with this
  // host and carries a signature.
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost,
                                 QStringLiteral("https://track.example.org"));
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("ein Schlüssel"));
  const qint64 sending = storedMailing({5002, 5004, 5006});
  winEmailTemplate* window = open(sending);
  ASSERT_EQ(window->LB_Contacts()->ListCount(), 3);
  // The pixel expected at the end depends on this box. The test relies on it being ticked in a
  // freshly opened window and stops here if it is not.
  ASSERT_TRUE(window->control<cCheckBox>("cb_track")->isChecked());

  // The sheet as the thread drives it: its message and each value the bar takes.
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  // A null thread means that a check kept the send back. The transcript printed with the failure
  // then shows what the window told the user.
  ASSERT_NE(window->EmailSendThread(), nullptr) << mUI->transcript().join("\n").toStdString();
  auto* sheet = dynamic_cast<winProgress*>(winEmailTemplate::getWinProgress(false));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Maximum(), 3);
  EXPECT_EQ(sheet->ST_Message->text(), "Versende...");
  QList<int> values;
  // Connected before the event loop runs again, so the first step is not missed. The signal fires
  // on a changed value, so the list 1, 2, 3 shows one step per mail, with none skipped and no step
  // back.
  QObject::connect(sheet->Bar, &QProgressBar::valueChanged, [&](int value) { values << value; });
  // The pointer turns null when the sheet is deleted. The check after the wait therefore holds
  // both for a sheet that is closed but still there and for one already gone.
  const QPointer<winProgress> watched(sheet);
  ASSERT_TRUE(ProcessEventsUntil([&] { return window->EmailSendThread()->IsDone(); }, 60000));
  EXPECT_EQ(values, (QList<int>{1, 2, 3}));
  EXPECT_TRUE(!watched || watched->IsClosed());
  ASSERT_FALSE(mUI->windowMessages().empty());
  EXPECT_EQ(mUI->windowMessages().back().message, "Alle 3 Mails wurden erfolgreich versendet.");

  for (qint64 person : {5002, 5004, 5006})
    EXPECT_EQ(status(window, person), "versendet");
  EXPECT_EQ(sentPersons(sending), "5002,5004,5006");

  const QJsonArray mails = mServer.waitForMails(3);
  ASSERT_EQ(mails.size(), 3);
  QStringList to;
  for (const QJsonValue& value : mails) {
    const QJsonObject mail = value.toObject();
    const QJsonObject message = mail.value("message").toObject();
    // An empty message object means the server's parser could not read the mail; its error text is
    // printed and the test ends, as everything below reads from this object.
    ASSERT_FALSE(message.isEmpty()) << mail.value("message_error").toString().toStdString();
    EXPECT_TRUE(mail.value("tls").toBool());
    ASSERT_EQ(message.value("to_addresses").toArray().size(), 1);
    to << message.value("to_addresses").toArray().at(0).toString();
    EXPECT_EQ(mail.value("rcpt_tos").toArray().size(), 1);
    EXPECT_EQ(message.value("subject").toString(), kSubject);
    // The decoded subject equals the one stored, while the raw header has to show how it
    // travelled: as encoded words, since it is not plain ASCII, and broken over more than one
    // line.
    EXPECT_TRUE(message.value("raw_subject").toString().contains("=?")) << "encoded words";
    EXPECT_TRUE(message.value("raw_subject").toString().contains("\n")) << "folded";
    EXPECT_TRUE(message.value("from").toString().contains("anna@example.org"));
    // The id names the sender's domain.
    EXPECT_TRUE(message.value("message_id").toString().endsWith("@example.org>"))
      << message.value("message_id").toString().toStdString();
    EXPECT_TRUE(message.value("cc").isNull() && message.value("bcc").isNull());

    // mixed > (related > html + picture), then the attachments in their order.
    const QJsonObject body = message.value("body").toObject();
    ASSERT_EQ(body.value("type").toString(), "multipart/mixed");
    const QJsonArray mixed = partsOf(body);
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(mixed[1].toObject().value("filename").toString(), "Programm.txt");
    EXPECT_GT(mixed[1].toObject().value("size").toInt(), 0);
    EXPECT_EQ(mixed[2].toObject().value("filename").toString(), "Zweites.pdf");
    const QJsonObject related = mixed[0].toObject();
    ASSERT_EQ(related.value("type").toString(), "multipart/related");
    const QJsonArray inner = partsOf(related);
    ASSERT_EQ(inner.size(), 2);
    // The header carries the id in angle brackets, the HTML names it without them: "<00000>" here
    // belongs to "cid:00000" below. If the two differ, the mail program cannot place the picture.
    EXPECT_EQ(inner[1].toObject().value("content_id").toString(), "<00000>");
    EXPECT_EQ(inner[1].toObject().value("disposition").toString(), "inline");
    EXPECT_EQ(inner[1].toObject().value("size").toInt(), 12);
    // Trimmed because the pixel pattern below is anchored at the end of the text; a closing line
    // break from the transfer must not count as something after the pixel.
    const QString html = inner[0].toObject().value("text").toString().trimmed();
    EXPECT_EQ(inner[0].toObject().value("type").toString(), "text/html");
    EXPECT_TRUE(html.contains("src=\"cid:00000\"")) << html.toStdString();
    // A file address left in the body would point at the sender's disk and show nothing at the
    // recipient.
    EXPECT_FALSE(html.contains("file://"));
    // Every customer placeholder is filled in; the customer's name as an address part.
    EXPECT_TRUE(html.contains("Kunde NULL und NULL")) << html.toStdString();
    EXPECT_TRUE(html.contains("?c=Beispiel%20Kunde")) << html.toStdString();
    // The anonymous pixel last: customer and mailing, signed.
    const QRegularExpression pixel(
      QStringLiteral(
        "<img width=\"3\" height=\"1\" src=\"https://track\\.example\\.org/services/wbt/te\\.php\\?code=") +
      QRegularExpression::escape(TrackingCodes::Part(QStringLiteral("Beispiel Kunde")) + u'/' + number(sending)) +
      QStringLiteral("&amp;sig=[A-Za-z0-9_-]{22}\" alt=\" \">$"));
    // The customer and mailing part is escaped and compared exactly, while the signature is
    // matched by its alphabet and its length of 22 characters.
    EXPECT_TRUE(pixel.match(html).hasMatch()) << html.toStdString();
  }
  // Sorted because this test makes no claim about the order in which the mails go out; the test
  // that aborts a send covers that.
  to.sort();
  EXPECT_EQ(to, (QStringList{"p5002@example.org", "p5004@example.org", "p5006@example.org"}));
}

// A personalised pixel as the recipient's mail program reads it: its code comes apart into the
// customer, the mailing, the recipient's name and record id, and the tracking service counts it.
TEST_F(SendingTest, APersonalisedPixelReadsBackIntoItsFourPartsAndTheServiceCountsIt)
{
  TrackingTestService& service = TrackingTestService::instance();
  // The query at the end has no condition, so events left by an earlier test would mix with the
  // one counted here.
  exec("delete from tracking.events");
  // Both names are fetched as one value and split again at the bar: "A|B" gives "A" from section 0
  // to 0 and "B" from section 1 on. A bar in the second name would survive this, one in the first
  // name would not.
  const QString name = plainValue("select vorname || '|' || nachname from personen where id = 5002");
  exec("update personen set vorname = 'Zoë', nachname = 'Ärger' where id = 5002");
  // Restores the names on each way out, also when a failed ASSERT returns early; other tests
  // expect this person under the stored name. The text it captures is declared before it and so
  // outlives it.
  const auto restore = qScopeGuard([&] {
    exec("update personen set vorname = " + sqlText(name.section('|', 0, 0)) +
         ", nachname = " + sqlText(name.section('|', 1)) + " where id = 5002");
  });
  // The program trusts the SMTP server's authority; the service is asked with its own.
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, service.address());
  // Program and service have to share the key: the program signs the pixel's code with it and the
  // service checks the signature with the same one.
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret,
                                 QString::fromUtf8(TrackingTestService::signingKey()));
  const qint64 sending = storedMailing({5002});
  winEmailTemplate* window = open(sending);
  // A click toggles the box, so this counts on it being clear at first; the assertion after it
  // would catch a box that had been ticked already.
  window->control<cCheckBox>("cb_trackPersonalize")->click();
  ASSERT_TRUE(window->control<cCheckBox>("cb_trackPersonalize")->isChecked());
  EXPECT_EQ(sendAndWait(window), "Die Mail wurde erfolgreich versendet.");

  const QJsonArray mails = mServer.waitForMails(1);
  ASSERT_EQ(mails.size(), 1);
  // Follows the first part twice, from the mixed body to the related part and from there to the
  // HTML text, since the stored mailing has attachments and an inline picture.
  const QJsonObject related = partsOf(mails[0].toObject()["message"].toObject()["body"].toObject())[0].toObject();
  const QString html = partsOf(related)[0].toObject()["text"].toString();
  const OpenPixel pixel = openPixelOf(html);
  // Four parts mark the personalised form, where the anonymous pixel holds customer and mailing
  // alone. The check comes before the parts are read by index.
  ASSERT_EQ(pixel.parts.size(), 4) << html.toStdString();
  const QStringList& texts = pixel.parts;
  const QString& address = pixel.address;
  EXPECT_EQ(texts[0], "Beispiel Kunde");
  EXPECT_EQ(texts[1], number(sending));
  EXPECT_TRUE(texts[2].contains("Zoë") && texts[2].contains("Ärger")) << texts[2].toStdString();
  EXPECT_EQ(texts[3], "personen:5002");

  // Fetches the pixel as a mail program does when it shows the picture; the request itself makes
  // the service write the event read next.
  EXPECT_EQ(service.get(address).status, 200);
  // concat_ws leaves out null columns, so an event stored without its recipient would give a
  // shorter text and fail the comparison.
  EXPECT_EQ(plainValue("select concat_ws('/', kind, mailing, recipient_name, recipient) from tracking.events"),
            "open/" + texts[1] + "/" + texts[2] + "/personen:5002");
}

// German mailings as the recipients' programs read them: every text part decodes strictly by its
// declared charset, the greeting names its recipient, the addresses are URIs and the unsubscribe
// link (as the editor stores it, "<...>" inside the attribute) and the personal pixel carry the
// recipient's own values; the attachment arrives byte for byte under the name the user gave it.
TEST_F(SendingTest, GermanMailingsReadStrictlyWithEveryPlaceholderFilled)
{
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost,
                                 QStringLiteral("https://track.example.org"));
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("ein Schlüssel"));
  // A fourth recipient for this test alone. The ą in the name does not exist in Latin-1, so a
  // header or body forced into that charset would lose it. The id returned here is needed for the
  // clean-up at the end.
  const qint64 zoe = plainValue(
                       "insert into personen (vorname, nachname, anrede_adresse, anrede_brief, emailadresse) values "
                       "('Zoë', 'Kąkol', 'Frau', 'Sehr geehrte Frau Kąkol', 'zoe@example.org') returning id")
                       .toLongLong();
  // Nine bytes of header and all 256 byte values make 265 bytes. They include zero, carriage
  // return, line feed and the values above 127, so a text conversion or a changed line ending on
  // the way would alter the hash compared below.
  QByteArray pdf("%PDF-1.4\n");
  for (int i = 0; i < 256; ++i)
    pdf += char(i);
  const QString pdfName = QStringLiteral("Pressemappe Frühjahr 2027.pdf");
  // The customer value is percent-encoded already and has to stay as it is while the placeholders
  // are filled: encoded a second time, it would still read "%3D" after one decoding instead of the
  // "=" expected below.
  const QString unsubscribe = QStringLiteral(
    "https://abmelden.example.org/abmelden?rvcustomer=QmVpc3BpZWwgS3VuZGU%3D&amp;e=<E-MailadresseB64>&amp;"
    "c_id=<companies_id>&amp;cn=<companiesname>");
  // The first greeting fits into Latin-1; the dash, the euro sign and the German quotes of the
  // second do not. Both have to arrive declared as utf-8, so the charset does not change with the
  // text.
  const struct
  {
    const char* what;
    QString greeting;
  } cases[] = {
    {"umlauts only", QStringLiteral(", Grüße aus Köln")},
    {"with dash and euro", QStringLiteral(", Grüße aus Köln – Eintritt 20 € „frei“")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectStrict();
    // Starts the server's list afresh. With the mails of the first case still in it, the second
    // would find eight instead of four.
    mServer.startTest();
    // The body holds placeholders in three places: escaped in running text, escaped inside an
    // attribute, and bare inside an attribute. The ü in the path is left unencoded on purpose, so
    // that the send has to turn the address into a valid URI.
    const QString body = "<p>&lt;Briefanrede&gt;" + c.greeting.toHtmlEscaped() +
                         "</p><p><a href=\"https://example.org/frühjahr?n=&lt;Nachname&gt;\">Frühjahr</a></p>"
                         "<p><a href=\"" +
                         unsubscribe + "\">abbestellen</a></p>";
    // Without an inline picture there is no related part around the text, so the HTML is the first
    // of just two parts, text and attachment.
    mPicture.clear();
    // The second list names the recipients who already have the mail. It is empty here, so no
    // question comes up before the send.
    const qint64 sending = storedMailing({5002, 5004, 5006, zoe}, {}, body, {{pdfName, pdf}});
    winEmailTemplate* window = open(sending);
    window->control<cCheckBox>("cb_trackPersonalize")->setChecked(true);
    // The expected values are taken from the window before the send and kept by address, so the
    // mails can be checked in whatever order they arrive.
    QMap<QString, QString> greetingOf, personalOf;
    for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row) {
      const QString address = window->LB_Contacts()->Cell(row, 2);
      greetingOf[address] = window->LB_Contacts()->Cell(row, 1);
      const std::shared_ptr<cContactPartner> partner = window->getContactPartnerForRow(row);
      // The end of a personal pixel's code: a slash, the recipient's name, a slash and the record
      // id. Both texts go through Part first, so a slash or space inside a name cannot be taken
      // for a separator.
      personalOf[address] = "/" + TrackingCodes::Part(partner->Bezeichnung(false)) + "/" +
                            TrackingCodes::Part(partner->ModelId(true).stringValue());
    }
    EXPECT_EQ(sendAndWait(window), "Alle 4 Mails wurden erfolgreich versendet.");

    const QJsonArray mails = mServer.waitForMails(4);
    ASSERT_EQ(mails.size(), 4);
    for (const QJsonValue& value : mails) {
      const QJsonObject message = value.toObject().value("message").toObject();
      const QString to = message.value("to_addresses").toArray().at(0).toString();
      SCOPED_TRACE(to.toStdString());
      // The errors are joined into one text, so a failure lists them together; an empty text means
      // that each part decoded.
      EXPECT_EQ(SmtpTestServer::strictErrors(value.toObject()).join("; ").toStdString(), "");
      const QJsonArray mixed = partsOf(message.value("body").toObject());
      ASSERT_EQ(mixed.size(), 2);
      const QJsonObject html = mixed[0].toObject();
      EXPECT_EQ(html.value("charset").toString(), "utf-8");
      const QString text = html.value("text").toString();
      // An address missing from the map yields an empty greeting, and the paragraph check below
      // would then look for a text without one. This makes sure that there is a real greeting to
      // compare.
      ASSERT_TRUE(greetingOf.value(to).startsWith("Sehr geehrte")) << text.toStdString();
      EXPECT_TRUE(text.contains("<p>" + greetingOf.value(to).toHtmlEscaped() + c.greeting.toHtmlEscaped() + "</p>"))
        << text.toStdString();

      QStringList hrefs;
      static const QRegularExpression href("href=\"([^\"]*)\"");
      for (auto it = href.globalMatch(text); it.hasNext();)
        hrefs << it.next().captured(1).replace("&amp;", "&");
      ASSERT_EQ(hrefs.size(), 2) << text.toStdString();
      // A URI consists of visible ASCII characters, here 0x21 to 0x7E, without angle brackets.
      // This catches spaces, raw umlauts and placeholders left unfilled, whichever recipient the
      // mail is for.
      for (const QString& address : hrefs)
        for (const QChar ch : address)
          EXPECT_TRUE(ch.unicode() > 0x20 && ch.unicode() < 0x7F && ch != '<' && ch != '>') << address.toStdString();
      // One address is compared in full: ü in the path becomes %C3%BC and ä in the filled-in name
      // becomes %C3%A4, both as percent-encoded UTF-8.
      if (to == "p5002@example.org") {
        EXPECT_EQ(hrefs[0], "https://example.org/fr%C3%BChjahr?n=B%C3%A4cker");
      }
      // Strict mode does not repair a faulty address as the tolerant one would, so a bad link
      // leaves the query empty and fails the comparisons below.
      const QUrlQuery query(QUrl(hrefs[1], QUrl::StrictMode));
      // Two layers come off in turn: first the percent encoding of the query, then Base64. What
      // remains has to be the address this very mail went to.
      EXPECT_EQ(QByteArray::fromBase64(query.queryItemValue("e", QUrl::FullyDecoded).toLatin1()), to.toUtf8());
      // A recipient without this value gets the word NULL, so the parameter is neither empty nor
      // still a placeholder.
      EXPECT_EQ(query.queryItemValue("c_id"), "NULL");
      EXPECT_EQ(query.queryItemValue("cn", QUrl::FullyDecoded), "Beispiel Kunde");
      EXPECT_EQ(query.queryItemValue("rvcustomer", QUrl::FullyDecoded), "QmVpc3BpZWwgS3VuZGU=");

      // The personal pixel: installation, mailing, then the recipient's name and record id.
      static const QRegularExpression pixel("<img [^>]*src=\"([^\"]*te\\.php\\?code=[^\"]*)\"");
      // Without a match the capture is empty, and the check on the host right after it fails with
      // the whole text printed.
      const QString src = pixel.match(text).captured(1);
      EXPECT_TRUE(src.startsWith("https://track.example.org/")) << text.toStdString();
      EXPECT_TRUE(src.contains("/" + number(sending) + "/")) << src.toStdString();
      // The source is read from the HTML as it stands, so the signature is cut off at the escaped
      // "&amp;sig=". What is left has to end in this recipient's name and record id.
      EXPECT_TRUE(src.section(QStringLiteral("&amp;sig="), 0, 0).endsWith(personalOf.value(to))) << src.toStdString();

      const QJsonObject attachment = mixed[1].toObject();
      EXPECT_EQ(attachment.value("filename").toString(), pdfName);
      EXPECT_EQ(attachment.value("sha256").toString(),
                QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    }
    QStringList names;
    for (const QJsonValue& value : mails)
      names << value.toObject().value("message").toObject().value("to_names").toArray().at(0).toString();
    // The sort goes by code unit, not by German rules: Ö lies behind Z, which is why that name
    // comes last in the expected list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Grete Weiß", "Jürgen Bäcker", "Zoë Kąkol", "Özlem Yıldız"}));
  }
  // The contact rows point to the person by personen_id, so they go before the person does.
  exec("delete from contacts where personen_id = " + number(zoe));
  exec("delete from personen where id = " + number(zoe));
}

// A body that would reach a recipient with a placeholder in it is not sent: the address parts need
// a stored house address, which Änne Schröder lacks. The check names the placeholder and the
// recipient, marks the row and saves nothing.
TEST_F(SendingTest, APlaceholderLeftForARecipientStopsTheSend)
{
  const qint64 sending = storedMailing({5002, 5003});
  const qint64 templateId =
    plainValue("select emailtemplate_id from emailsendings where id = " + number(sending)).toLongLong();
  // Written straight into the template before the window opens, so the window loads this body and
  // not the stored one.
  exec("update emailtemplates set bodyashtml = '<p>Grüße nach &lt;Ort&gt;</p>' where id = " + number(templateId));
  // With the attachments gone, the mail sent at the end is a single text/html part, which the
  // check of its type relies on.
  exec("delete from emailattachments where emailtemplate_id = " + number(templateId));
  winEmailTemplate* window = open(sending);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->messages().size(), 1u) << mUI->transcript().join("\n").toStdString();
  const QString told = mUI->messages()[0].message;
  EXPECT_TRUE(told.startsWith("Der Platzhalter <Ort> bleibt in der Mail an Änne Schröder leer stehen."))
    << told.toStdString();
  EXPECT_TRUE(told.contains("Es wurde nichts versendet.")) << told.toStdString();
  // The row is looked up by record id, so the test does not depend on how the list is sorted.
  EXPECT_EQ(window->LB_Contacts()->ListIndex(),
            window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5003"))));
  EXPECT_EQ(window->EmailSendThread(), nullptr);
  // coalesce turns a missing time into an empty text, so an empty result means that the mailing
  // was never stamped as sent.
  EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");

  // Without that recipient the city goes in.
  window->LB_Contacts()->RemoveRow(window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5003"))));
  // The same window sends now: the refusal must not have left it in a state that blocks the next
  // attempt.
  EXPECT_EQ(sendAndWait(window), "Die Mail wurde erfolgreich versendet.");
  const QJsonArray mails = mServer.waitForMails(1);
  ASSERT_EQ(mails.size(), 1);
  const QJsonObject body = mails[0].toObject().value("message").toObject().value("body").toObject();
  EXPECT_EQ(body.value("type").toString(), "text/html");
  EXPECT_TRUE(body.value("text").toString().contains("Grüße nach Radebeul"))
    << body.value("text").toString().toStdString();
}

// A body may name any local file as a picture (pasted, written by a colleague in the HTML source):
// with the source editor too, only the pictures the user chose leave the machine.
TEST_F(SendingTest, ALocalPictureTheUserDidNotChooseStaysHome)
{
  const qint64 sending = storedMailing({5002});
  // The eight bytes of the PNG signature and six letters make up the 14. The file therefore starts
  // like a real picture, and it has to be refused because nobody chose it, not because of its
  // type.
  const QString secret = writeFile(mFiles, QStringLiteral("geheim.png"), QByteArray("\x89PNG\r\n\x1a\ngeheim", 14));
  exec("update emailtemplates set bodyashtml = bodyashtml || '<img src=\"file://" + secret +
       "\">' where id = (select emailtemplate_id from emailsendings where id = " + number(sending) + ")");
  winEmailTemplate* window = open(sending);
  // Makes sure that the window runs with the plain source editor. With the other editor the test
  // could pass without ever touching the path it is meant for.
  EXPECT_FALSE(window->TA_Body()->Widget()->inherits("CKeditor"));
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_FALSE(mUI->messages().empty());
  EXPECT_EQ(mUI->messages().back().message,
            "Das Bild " + secret +
              " wurde nicht zum Mitschicken ausgewählt und wird nicht versendet. Bitte fügen Sie es über den "
              "Bilddialog neu ein oder hängen Sie es als Bild an die Vorlage an.");
  EXPECT_EQ(window->EmailSendThread(), nullptr);
  EXPECT_EQ(mServer.mails().size(), 0);
}

// The server refuses single recipients, and the others still have to get their mail. The window
// then has to agree with the records: a refused row shows its error and its record stays
// unstamped.
TEST_F(SendingTest, SummariesCountWhatArrivedAndAFailedRowShowsItsError)
{
  struct Case
  {
    // Addresses the server turns away when the recipient is named, before any message text is
    // sent.
    QStringList refused;
    QString summary;
  };
  // A count agrees with its number: one mail is "1 Mail".
  const Case cases[] = {
    {{"p5004@example.org"}, "2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, siehe Empfängerliste."},
    {{"p5002@example.org", "p5006@example.org"},
     "1 Mail wurde erfolgreich versendet, bei 2 Mails gab es Probleme, siehe Empfängerliste."},
    {{"p5002@example.org", "p5004@example.org", "p5006@example.org"}, "Es wurden keine Mails versendet."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary.toStdString());
    expectStrict();
    mServer.startTest();
    mServer.setRules(QJsonObject{{"reject_rcpt", QJsonArray::fromStringList(c.refused)}});
    const qint64 sending = storedMailing({5002, 5004, 5006});
    winEmailTemplate* window = open(sending);
    EXPECT_EQ(sendAndWait(window), c.summary);
    QStringList sent;
    for (const qint64 person : {5002, 5004, 5006}) {
      const QString row = status(window, person);
      // Splits the recipients by the rule given to the server. In the first case 5004 is refused,
      // so sent becomes 5002 and 5006 and the records have to read "5002,5006"; in the last it
      // stays empty and no record may be stamped.
      if (!c.refused.contains("p" + number(person) + "@example.org")) {
        sent << number(person);
        continue;
      }
      EXPECT_TRUE(row.startsWith("Error:55 ")) << row.toStdString();
      // The prefix alone would tell the user nothing, so some text has to follow the code.
      EXPECT_GT(row.size(), QString("Error:55 ").size()) << "with the transfer's text";
    }
    EXPECT_EQ(sentPersons(sending), sent.join(','));
  }
}

// This port accepts the connection and then says nothing, so the transfer ends by its own time
// limit. The message has to keep this case apart from a server that cannot be reached.
TEST_F(SendingTest, ASilentServerTimesOutAndNothingIsStamped)
{
  setServer(mServer.silentPort(), false);
  const qint64 sending = storedMailing({5002});
  winEmailTemplate* window = open(sending);
  // Set before the send because the question comes up while sendAndWait is still waiting. The
  // alternate answer ends the send, as the outcome below shows.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  const QString outcome = sendAndWait(window);
  // It took the connection: it is not unreachable, it does not answer.
  EXPECT_EQ(outcome, "Der Versand wurde abgebrochen. Es wurden keine Mails versendet.\nDer Mailserver 127.0.0.1:" +
                       number(mServer.silentPort()) + " nimmt die Verbindung an, antwortet aber nicht. (Fehler 28)");
  EXPECT_EQ(status(window, 5002), "Error:28 keine Antwort");
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations()[0].message,
            "Der Versand ist unterbrochen. Der Mailserver 127.0.0.1:" + number(mServer.silentPort()) +
              " nimmt die Verbindung an, antwortet aber nicht. (Fehler 28)");
  EXPECT_EQ(sentPersons(sending), "");
}

// Three kinds of rows come out of one aborted send: two delivered, one whose fate is unknown and
// two never tried. Records, row texts and summary have to tell them apart.
TEST_F(SendingTest, AnAbortAfterTwoOfFiveLeavesTheRestUnsentAndReportsTheOneInFlight)
{
  const qint64 sending = storedMailing({5002, 5003, 5004, 5005, 5006});
  winEmailTemplate* window = open(sending);
  // Taken from the rows and not from the list above, because the send follows the order in the
  // window, which need not be that of the ids.
  QList<qint64> ids;
  for (int row = 0; row < 5; ++row)
    ids << window->RecipientModelIDOfRow(row)->getIDAsInteger();
  // The server holds its answer to the third: the abort comes while that mail is in flight,
  // however slowly the machine runs.
  mServer.setRules(QJsonObject{{"data_delay", QJsonObject{{"p" + number(ids[2]) + "@example.org", 600}}}});
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  cEmailSendThread* thread = window->EmailSendThread();
  ASSERT_NE(thread, nullptr);
  // The count rises when a message has come in whole, before it is answered. With the third answer
  // held back for 600 seconds, the count stays at three and the abort meets exactly that mail.
  ASSERT_TRUE(ProcessEventsUntil([&] { return mServer.dataReceived() == 3; }, 60000));
  thread->Abort();
  // The abort is a request: the event loop has to go on until the worker has seen it and the
  // window has taken in the results.
  ASSERT_TRUE(ProcessEventsUntil([&] { return thread->IsDone(); }, 60000));
  // Sent in the order of the rows: the first two went out, the third was in flight.
  QStringList rows;
  for (int row = 0; row < 5; ++row)
    rows << window->LB_Contacts()->Cell(row, 3);
  EXPECT_EQ(rows[0], "versendet");
  EXPECT_EQ(rows[1], "versendet");
  // It had gone out whole and waited for its answer: it may have arrived, and is kept so.
  EXPECT_EQ(rows[2], "Zustellung ungewiss");
  // The cell tells the user what the state means; the transfer's own code and text stay available
  // in the tooltip.
  EXPECT_TRUE(window->LB_Contacts()->CellToolTip(2, 3).startsWith("Error:42 "))
    << window->LB_Contacts()->CellToolTip(2, 3).toStdString();
  EXPECT_EQ(rows[3], "noch nicht versendet");
  EXPECT_EQ(rows[4], "noch nicht versendet");
  // The ids come back in ascending order while the rows may stand in another, so the smaller of
  // the two goes first.
  EXPECT_EQ(sentPersons(sending), number(std::min(ids[0], ids[1])) + "," + number(std::max(ids[0], ids[1])));
  // The uncertain delivery has a column of its own, apart from the send time. The mail in flight
  // is therefore found here and not among the sent ones.
  EXPECT_EQ(plainValue("select string_agg(personen_id::text, ',') from contacts where deliveryuncertainat is not "
                       "null and emailsendings_id = " +
                       number(sending)),
            number(ids[2]));
  // The uncertain mail counts as the one with a problem. The two that were never started appear in
  // neither number, so 2 and 1 do not add up to the 5 recipients.
  EXPECT_EQ(mUI->windowMessages().back().message,
            "Der Versand wurde abgebrochen. 2 Mails wurden erfolgreich versendet, bei 1 Mail gab es Probleme, "
            "siehe Empfängerliste.");
  // The one in flight may have reached the server unacknowledged; the last two never started.
  for (const QJsonValue& mail : mServer.mails())
    for (int row : {3, 4})
      EXPECT_NE(mail.toObject().value("rcpt_tos").toArray().at(0).toString(), "p" + number(ids[row]) + "@example.org");
}

// "Abbrechen" on the progress sheet while the worker waits for the claim of its next recipient:
// the worker ends without the claim's answer, which never comes when the main thread waits for the
// worker next (the window closed, the program quitting). The first mail is the only one sent.
TEST_F(SendingTest, AbbrechenEndsAWorkerThatWaitsForTheClaimOfItsNextRecipient)
{
  const qint64 sending = storedMailing({5002, 5003, 5004});
  winEmailTemplate* window = open(sending);
  const qint64 first = window->RecipientModelIDOfRow(0)->getIDAsInteger();
  // 50 ms a mail: each record is claimed alone, once the mail before it has its answer.
  mServer.setRules(QJsonObject{{"data_delay", 0.05}});
  // Has to be taken before the send: the threads missing from this set are the ones the send
  // starts, and those are the ones waited for below.
  const QSet<qint64> before = WaitingThreads::All();
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  cEmailSendThread* thread = window->EmailSendThread();
  ASSERT_NE(thread, nullptr);
  // Events still have to run here, because the worker gets the claim for its first recipient from
  // the main thread.
  ASSERT_TRUE(ProcessEventsUntil([&] { return mServer.dataReceived() == 1; }, 60000));
  // From here the main thread answers nothing: the first mail is taken, and the worker asks for
  // the second one's claim and waits.
  ASSERT_TRUE(WaitingThreads::Until([&] { return mServer.mails().size() == 1; }));
  // Shows that the worker really stands still before the abort. A click that came earlier could
  // stop it between two steps, and the wait for the claim would go untested.
  ASSERT_TRUE(WaitingThreads::UntilNewThreadsWait(before));
  auto* sheet = dynamic_cast<winProgress*>(winEmailTemplate::getWinProgress(false));
  ASSERT_NE(sheet, nullptr);
  // The answer has to be ready before the click: click() runs the handler directly, and the
  // handler asks its question inside it.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  sheet->PB_Abort->click();
  EXPECT_EQ(mUI->confirmations().back().message, "Soll der Vorgang wirklich abgebrochen werden?");
  // Waits without handling events, so the claim stays unanswered and the worker has to end by
  // itself. A wait that runs the event loop would answer the claim and hide a worker that hangs.
  // The result is judged by the next line.
  WaitingThreads::Until([&] { return !thread->IsRunning(); }, 10000);
  EXPECT_FALSE(thread->IsRunning()) << "the worker still waits for the claim";
  // The worker has ended, but the window finishes the send in the main thread, which needs the
  // event loop once more.
  ASSERT_TRUE(ProcessEventsUntil([&] { return thread->IsDone(); }, 60000));
  EXPECT_EQ(mUI->windowMessages().back().message, "Der Versand wurde abgebrochen. 1 von 3 Mails wurde versendet.");
  EXPECT_EQ(recipientsOfMails(), QStringList{"p" + number(first) + "@example.org"});
  EXPECT_EQ(sentPersons(sending), number(first));
  QStringList rows;
  for (int row = 0; row < 3; ++row)
    rows << window->LB_Contacts()->Cell(row, 3);
  EXPECT_EQ(rows, (QStringList{"versendet", "noch nicht versendet", "noch nicht versendet"}));
  // The claim asked for before the abort must not stay behind, although its mail was never sent.
  EXPECT_EQ(plainValue("select count(*) from contacts_sendclaims"), "0");
  EXPECT_EQ(plainValue("select count(*) from contacts where deliveryuncertainat is not null and emailsendings_id = " +
                       number(sending)),
            "0");
  // Takes the delay back, since the rule belongs to the test server and not to this window.
  mServer.setRules({});
}

// The test mail uses the same window and thread as the real send, but goes to one address, which
// is not among the recipients, and leaves rows and records as they were.
TEST_F(SendingTest, TheTestMailGoesToTheUserAloneAndStoresNothing)
{
  const qint64 sending = storedMailing({5002, 5004});
  // Count and latest time of the whole table in one text: a new mailing changes the first, a later
  // stamp the second. coalesce keeps the text from turning null when no mailing has been sent.
  const QString sendingsBefore =
    plainValue("select count(*) || '/' || max(coalesce(sentonat::text, '')) from emailsendings");
  winEmailTemplate* window = open(sending);
  EXPECT_EQ(sendAndWait(window, QStringLiteral("TI_Testmail")), "Die Mail wurde erfolgreich versendet.");
  const QJsonArray mails = mServer.waitForMails(1);
  ASSERT_EQ(mails.size(), 1);
  // Compares the whole list, so a recipient of the mailing slipped in beside the user would fail
  // here.
  EXPECT_EQ(mails[0].toObject().value("rcpt_tos").toArray(), QJsonArray{"anna@example.org"});
  EXPECT_EQ(status(window, 5002), "noch nicht versendet");
  EXPECT_EQ(sentPersons(sending), "");
  EXPECT_EQ(plainValue("select count(*) || '/' || max(coalesce(sentonat::text, '')) from emailsendings"),
            sendingsBefore);
}

// The HTML text of a message as the SMTP test server read it.
QString htmlOf(const QJsonObject& part)
{
  // Ends the recursion. For a mixed body that holds a related part, the search goes down two
  // levels before it gets here.
  if (part.value("type").toString() == "text/html")
    return part.value("text").toString();
  // Depth first and in the order of the parts; the first text that is not empty wins, so an HTML
  // attachment behind the body is not reached.
  for (const QJsonValue& inner : partsOf(part)) {
    const QString html = htmlOf(inner.toObject());
    if (!html.isEmpty())
      return html;
  }
  // No HTML part, or an empty one. The callers notice it because the list of addresses taken from
  // an empty text is empty too.
  return QString();
}

// Collects the values of one attribute in the order in which they appear, so callers can match
// them by index. It finds values in double quotes and undoes the escaped ampersand; other entities
// stay as they are.
QStringList addressesIn(const QString& html, const QString& attribute = QStringLiteral("href"))
{
  QStringList found;
  for (auto it = QRegularExpression(attribute + QStringLiteral("=\"([^\"]*)\"")).globalMatch(html); it.hasNext();)
    found << it.next().captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return found;
}

// The test mail reads as the mailing will, its pixel and its link work at the tracking service,
// and they count nothing; the mailing's own messages then count.
TEST_F(SendingTest, ATestMailsPixelAndLinkWorkAndCountNothing)
{
  TrackingTestService& service = TrackingTestService::instance();
  exec("delete from tracking.events");
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, service.address());
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret,
                                 QString::fromUtf8(TrackingTestService::signingKey()));
  mPicture.clear();
  // Stored with a stand-by text first, because the counted link needs the id of the mailing, which
  // exists only after this call. The real body follows in the next statement.
  const qint64 sending = storedMailing({5002}, {}, "<p>Hallo</p>", {});
  exec("update emailtemplates set bodyashtml = " +
       sqlText("<p><a href=\"" +
               TrackingCode::LinkRedirect(sending, QStringLiteral("https://www.example.org/Pressemappe 2027.pdf"))
                 .toHtmlEscaped() +
               "\">Pressemappe</a></p>") +
       " where id = (select emailtemplate_id from emailsendings where id = " + number(sending) + ")");
  winEmailTemplate* window = open(sending);
  // Used for the test mail and for the real one, so both are held to the same rules. A failed
  // ASSERT leaves this function and not the test, whose later checks still run.
  const auto follow = [&](const QJsonObject& mail) {
    const QString html = htmlOf(mail.value("message").toObject().value("body").toObject());
    const QStringList links = addressesIn(html);
    const QStringList pictures = addressesIn(html, QStringLiteral("src"));
    ASSERT_EQ(links.size(), 1) << html.toStdString();
    ASSERT_EQ(pictures.size(), 1) << html.toStdString();
    const HttpsResponse click = service.get(links[0]);
    // The service answers with a redirect to the real target. The space in the stored address has
    // to come back as %20, since a Location header has to hold a valid URI.
    EXPECT_EQ(click.status, 302);
    EXPECT_EQ(click.header("Location"), "https://www.example.org/Pressemappe%202027.pdf");
    EXPECT_EQ(service.get(pictures[0]).status, 200);
  };

  EXPECT_EQ(sendAndWait(window, QStringLiteral("TI_Testmail")), "Die Mail wurde erfolgreich versendet.");
  const QJsonArray test = mServer.waitForMails(1);
  ASSERT_EQ(test.size(), 1);
  follow(test[0].toObject());
  // Link and pixel have both been fetched by now and both answered as usual, so a zero means that
  // the service recognised them as belonging to a test.
  EXPECT_EQ(plainValue("select count(*) from tracking.events"), "0");

  // Drops the test mail from the server's list, so the one mail waited for next is that of the
  // mailing itself.
  mServer.startTest();
  EXPECT_EQ(sendAndWait(window), "Die Mail wurde erfolgreich versendet.");
  const QJsonArray sent = mServer.waitForMails(1);
  ASSERT_EQ(sent.size(), 1);
  follow(sent[0].toObject());
  // The order by kind makes the text predictable, "click" before "open". The comparison also fails
  // if one of the two was counted twice.
  EXPECT_EQ(plainValue("select string_agg(kind || '/' || mailing, ',' order by kind) from tracking.events"),
            "click/" + number(sending) + ",open/" + number(sending));
}

// Links of others in a body (another customer's redirect, an unsubscribe link for another
// address): the check before the send names them and keeps the mail back unless the user sends
// all the same; then they go out without a signature, the own ones signed.
TEST_F(SendingTest, LinksOfOthersAreNamedBeforeTheSendAndGoOutUnsigned)
{
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost,
                                 QStringLiteral("https://track.example.org"));
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("ein Schlüssel"));
  // The unsubscribe links built below start with this address, which is how the check can tell
  // them from ordinary links.
  exec("update rv_customers set unsubscribeurl = 'https://track.example.org/unsubscribe' where id = 1");
  TrackingCodes::Code other;
  other.customer = QStringLiteral("Andere Organisation");
  other.mailing = 7;
  other.target = QStringLiteral("https://www.example.org/fremd");
  const QString unsubscribe =
    "https://track.example.org/unsubscribe?rvcustomer=" + TrackingCodes::Part(QStringLiteral("Beispiel Kunde")) + "&e=";
  // Foreign and own links take turns: positions 0 and 2 belong to others, 1 and 3 to this mailing.
  // The checks at the end rely on these positions. The redirect at position 1 carries mailing 1,
  // as the real id is not known yet.
  const QStringList links{
    "https://track.example.org/services/wbt/tl.php?code=" + TrackingCodes::CodeText(TrackingCodes::Kind::Click, other),
    TrackingCode::LinkRedirect(1, QStringLiteral("https://www.example.org/eigen")),
    unsubscribe + TrackingCodes::Part(QStringLiteral("chefin@example.org")) + "&c_id=<companies_id>",
    unsubscribe + "<E-MailadresseB64>&c_id=<companies_id>",
  };
  QString body;
  for (const QString& link : links)
    body += "<p><a href=\"" + link.toHtmlEscaped() + "\">Link</a></p>";
  mPicture.clear();
  const qint64 sending = storedMailing({5002, 5004}, {}, body, {});
  winEmailTemplate* window = open(sending);

  // The alternate answer stands for "Nicht senden", so this first attempt has to end without a
  // thread and without a send time.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->confirmations().size(), 1u) << mUI->transcript().join("\n").toStdString();
  const UserInterfaceService::Confirmation question = mUI->confirmations()[0];
  // Names the two foreign links and leaves out the own ones. The user sees the target and the
  // address in plain text, not the codes they are wrapped in.
  EXPECT_EQ(question.message,
            "Die Mail enthält Links, die nicht zu dieser Versandaktion und ihren Empfängern gehören:\n"
            "– der gezählte Link auf https://www.example.org/fremd eines anderen Kunden des Tracking-Dienstes\n"
            "– ein Abmeldelink für chefin@example.org");
  EXPECT_TRUE(question.destroys);
  EXPECT_EQ(question.actionCaption, "Trotzdem senden");
  EXPECT_EQ(question.alternateCaption, "Nicht senden");
  EXPECT_EQ(window->EmailSendThread(), nullptr);
  EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");

  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_EQ(sendAndWait(window), "Alle 2 Mails wurden erfolgreich versendet.");
  const QJsonArray mails = mServer.waitForMails(2);
  ASSERT_EQ(mails.size(), 2);
  for (const QJsonValue& mail : mails) {
    const QStringList sent = addressesIn(htmlOf(mail.toObject().value("message").toObject().value("body").toObject()));
    // All four links still have to be there: sending all the same removes none of them, it just
    // leaves the foreign ones unsigned.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_FALSE(sent[0].contains("sig=")) << sent[0].toStdString();
    // The redirect was stored with mailing 1 and goes out with the id of this mailing, signed
    // anew, so clicks are counted where they belong.
    EXPECT_TRUE(sent[1].contains("/" + number(sending) + "/") && sent[1].contains("&sig=")) << sent[1].toStdString();
    EXPECT_FALSE(sent[2].contains("sig=")) << sent[2].toStdString();
    EXPECT_TRUE(sent[3].contains("&sig=")) << sent[3].toStdString();
  }
}

// The same checks stand before sending, before the test mail and before saving. Each has to stop
// the command with a single message and leave the mailing unstamped.
TEST_F(SendingTest, FailingChecksTellTheUserAndSaveNothing)
{
  struct Case
  {
    QString subject;
    QString sender;
    // The beginning of the expected message; the address errors go on with details that are not
    // compared.
    QString message;
  };
  // The second sender lacks a name, the third the space before the bracket: both break the format.
  // The last two get past that check and fail at the address itself, hence the other message.
  const Case cases[] = {
    {"", kSender, "Bitte ein Betreff angeben."},
    {"Hallo", "anna@example.org", "Bitte den Absender im Format \n\"Absendername <name@beispiel.de>\" angeben."},
    {"Hallo", "Anna<anna@example.org>", "Bitte den Absender im Format \n\"Absendername <name@beispiel.de>\" angeben."},
    {"Hallo", "Anna Muster <anna.example.org> @", "Die Absenderadresse enthält einen Fehler:"},
    {"Hallo", "Anna Muster >anna@example.org<", "Die Absenderadresse enthält einen Fehler:"},
  };
  const qint64 sending = storedMailing({5002});
  winEmailTemplate* window = open(sending);
  // One window serves all cases, so a refused command must not leave anything behind that changes
  // the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sender.toStdString());
    window->TF_subject()->setText(c.subject);
    window->TF_Senderadresse()->setText(c.sender);
    for (const char* item : {"TI_SendNow", "TI_Testmail", "TI_Save"}) {
      const std::size_t before = mUI->messages().size();
      window->TB_winEmailTemplate_Action(QString::fromLatin1(item));
      // Exactly one more message: a command that ran on after the first failed check would add a
      // second.
      ASSERT_EQ(mUI->messages().size(), before + 1) << item;
      EXPECT_TRUE(mUI->messages().back().message.startsWith(c.message)) << mUI->messages().back().message.toStdString();
    }
    EXPECT_EQ(window->EmailSendThread(), nullptr);
  }
  EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");
  EXPECT_EQ(mServer.mails().size(), 0);
}

// Three reasons to refuse, tried one after the other. The messages add up over the whole test, so
// the expected count grows from one to three.
TEST_F(SendingTest, TheSendCommandRefusesEmptyListsBadAddressesAndAMissingServer)
{
  // No rows.
  const qint64 empty = storedMailing({});
  winEmailTemplate* window = open(empty);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(messages(), QStringList{"Es sind keine Empfänger angegeben."});

  // A wrong address marks its row.
  exec("update personen set emailadresse = 'p5004@@example' where id = 5004");
  const qint64 sending = storedMailing({5002, 5004});
  // Opened anew, because the list has to be filled after the address was changed in the database.
  window = open(sending);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->messages().size(), 2u);
  EXPECT_TRUE(mUI->messages()[1].message.startsWith("Die E-Mailadresse \"p5004@@example\" in der markierten Zeile"))
    << mUI->messages()[1].message.toStdString();
  EXPECT_EQ(window->LB_Contacts()->ListIndex(),
            window->getRowForContactPartnerModelID(cModelID(QStringLiteral("personen:5004"))));

  // No server: refused before anything is saved.
  exec("update personen set emailadresse = 'p5004@example.org' where id = 5004");
  window = open(sending);
  // Deleted while the window is open, so the command has to look again at the moment of sending.
  // The cached servers have to go too, or the deleted one would still be found.
  exec("delete from smtpmailservers");
  cSMTPServer::ForgetCachedServers();
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->messages().size(), 3u);
  EXPECT_TRUE(mUI->messages()[2].message.startsWith("Es ist kein Mailserver ausgewählt."));
  EXPECT_EQ(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");
  EXPECT_EQ(window->EmailSendThread(), nullptr);
}

// Each answer leads somewhere else: the action sends to those still without the mail, the
// alternate answer to the question about all recipients sends nothing, and cancel ends the command
// without a word.
TEST_F(SendingTest, WhenSomeHaveItAlreadyTheAnswerChoosesWhoGetsItAgain)
{
  // The second list marks 5002 and 5004 as having received the mail. Of five recipients three
  // remain, which gives the numbers in the question and on its button.
  const qint64 sending = storedMailing({5002, 5003, 5004, 5005, 5006}, {5002, 5004});
  winEmailTemplate* window = open(sending);
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_EQ(sendAndWait(window), "Alle 3 Mails wurden erfolgreich versendet.");
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations()[0].message, "2 der 5 Empfänger haben diese Mail schon erhalten.");
  EXPECT_EQ(mUI->confirmations()[0].actionCaption, "nur an die anderen 3 versenden");
  EXPECT_EQ(mUI->confirmations()[0].alternateCaption, "erneut an alle versenden");
  QStringList to;
  for (const QJsonValue& mail : mServer.waitForMails(3))
    to << mail.toObject().value("rcpt_tos").toArray().at(0).toString();
  to.sort();
  EXPECT_EQ(to, (QStringList{"p5003@example.org", "p5005@example.org", "p5006@example.org"}));
  EXPECT_NE(plainValue("select coalesce(sentonat::text, '') from emailsendings where id = " + number(sending)), "");

  // All have it now: "Nein" sends nothing and keeps the send time.
  expectStrict();
  mServer.startTest();
  // Kept as text, so that the comparisons below notice even a small change of the send time.
  const QString sentOn = plainValue("select sentonat::text from emailsendings where id = " + number(sending));
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->confirmations().size(), 2u);
  EXPECT_TRUE(mUI->confirmations()[1].message.startsWith("Alle angegebenen Empfänger haben diese Mail bereits"));
  EXPECT_EQ(plainValue("select sentonat::text from emailsendings where id = " + number(sending)), sentOn);

  // Cancel in the some-received question: nothing saved, no message.
  exec("update contacts set datetimesentonat = null where personen_id = 5006 and emailsendings_id = " +
       number(sending));
  winEmailTemplate* second = open(sending);
  // Compared with the count before the command, since earlier steps may have left messages of
  // their own.
  const std::size_t messagesBefore = mUI->messages().size();
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Cancel);
  second->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(mUI->confirmations().size(), 3u);
  EXPECT_EQ(mUI->messages().size(), messagesBefore);
  EXPECT_EQ(plainValue("select sentonat::text from emailsendings where id = " + number(sending)), sentOn);
  EXPECT_EQ(second->EmailSendThread(), nullptr);
}

// Runs without the window and calls the transfer directly. A wish for encryption must never fall
// back to clear text, and an account must not be sent in the clear even when encryption is
// switched off.
TEST(SmtpTransferTls, EncryptionIsRequiredWheneverItIsSetAndAccountsNeverTravelInClear)
{
  SmtpTestServer& server = SmtpTestServer::instance();
  struct Case
  {
    const char* what;
    int port;
    bool encrypted;
    // True for TLS from the first byte; false with encryption set means a clear start that is
    // raised to TLS by STARTTLS.
    bool implicitTls;
    // Empty means no login at all, and the server then has to report an empty login.
    QString user;
    // The authority whose certificates are accepted. Empty leaves the test server's own authority
    // unknown, so its certificate has to be refused.
    QString ca;
    bool arrives;
    bool overTls;
    // What the user is told, in German.
    QString says;
  };
  const QString ca = server.caFile();
  const QString plain = "Der Mailserver 127.0.0.1:" + QString::number(server.plainPort());
  const QString starttls = "Der Mailserver 127.0.0.1:" + QString::number(server.starttlsPort());
  const Case cases[] = {
    {"STARTTLS", server.starttlsPort(), true, false, "", ca, true, true, ""},
    {"implicit TLS", server.implicitTlsPort(), true, true, "", ca, true, true, ""},
    {"account over STARTTLS", server.starttlsPort(), true, false, "relavo", ca, true, true, ""},
    {"no STARTTLS offered", server.plainPort(), true, false, "", ca, false, false,
     plain + " bietet keine Verschlüsselung an; ohne sie wird nichts gesendet."},
    {"unknown authority", server.starttlsPort(), true, false, "", QString(), false, false,
     starttls + " weist sich nicht mit einem vertrauenswürdigen Zertifikat aus."},
    {"clear without account", server.plainPort(), false, false, "", ca, true, false, ""},
    {"clear with account", server.plainPort(), false, false, "relavo", ca, false, false,
     "Die Anmeldung am Mailserver wird nicht unverschlüsselt gesendet. Bitte schalten Sie SSL für den Mailserver "
     "ein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Checks what is still on the server from the case before, as startTest discards it. The last
    // case delivers nothing, so no mail stays unchecked.
    for (const QJsonValue& mail : server.mails())
      EXPECT_EQ(SmtpTestServer::strictErrors(mail.toObject()).join("; ").toStdString(), "");
    server.startTest();
    // Quotes and a backslash in the password show whether it reaches the server unchanged, without
    // being cut or escaped on the way.
    server.setAccount("relavo", "geheim'\"\\");
    WebServiceSettings::setCertificateAuthorityFile(c.ca);
    SmtpTransfer::Request request;
    request.host = QStringLiteral("127.0.0.1");
    request.port = c.port;
    request.encrypted = c.encrypted;
    request.implicitTls = c.implicitTls;
    request.userName = c.user;
    request.password = c.user.isEmpty() ? QString() : QStringLiteral("geheim'\"\\");
    request.fromAddress = QStringLiteral("anna@example.org");
    request.toAddress = QStringLiteral("b@example.org");
    // A complete message with CRLF line ends and the empty line between headers and body, since
    // the transfer is given finished text here.
    request.message = "Subject: x\r\nTo: b@example.org\r\nMIME-Version: 1.0\r\n\r\nHallo\r\n";
    request.stalledSeconds = 5;
    const SmtpTransfer::Result result = SmtpTransfer::Send(request);
    EXPECT_EQ(result.succeeded(), c.arrives) << result.code << " " << result.errorText.toStdString();
    EXPECT_EQ(result.errorText, c.says);
    const QJsonArray mails = server.mails();
    // A refused case must leave no mail behind: an error reported after the message had gone out
    // would not be enough.
    ASSERT_EQ(mails.size(), c.arrives ? 1 : 0);
    if (c.arrives) {
      // Both values are the server's view, so they show what was really on the wire and not what
      // the request asked for.
      EXPECT_EQ(mails[0].toObject().value("tls").toBool(), c.overTls);
      EXPECT_EQ(mails[0].toObject().value("login").toString(), c.user);
    }
  }
  // The setting is shared by the whole process; left in place, it would carry the last case's
  // authority into later tests.
  WebServiceSettings::setCertificateAuthorityFile(QString());
  // With encryption on, the port decides the form: 465 gives smtps, where TLS comes first, and 587
  // gives smtp, which starts in the clear and needs STARTTLS.
  EXPECT_EQ(SmtpTransfer::Url("mail.example.org", 465, SmtpTransfer::ImplicitTls(465, true)),
            "smtps://mail.example.org:465");
  EXPECT_EQ(SmtpTransfer::Url("mail.example.org", 587, SmtpTransfer::ImplicitTls(587, true)),
            "smtp://mail.example.org:587");
}

TEST(PersonalMessageText, CustomerValuesAreEscapedForWhereTheyStandAndSubjectsRefuseOnlyControls)
{
  // One value, two encodings. In the address "A&B <C>" becomes A%26B%20%3CC%3E, so the ampersand
  // cannot start a new parameter; in the text it becomes A&amp;B &lt;C&gt;, so the brackets cannot
  // open a tag.
  EXPECT_EQ(
    PersonalMessage::FillInCustomer("<a href=\"x?n=&lt;companiesname&gt;\">&lt;companiesname&gt;</a>", "7", "A&B <C>"),
    "<a href=\"x?n=A%26B%20%3CC%3E\">A&amp;B &lt;C&gt;</a>");
  EXPECT_EQ(PersonalMessage::FillInCustomer("<p>&lt;companiesname&gt; &lt;companies_id&gt;</p>", "NULL", "A&B <C>"),
            "<p>A&amp;B &lt;C&gt; NULL</p>");
  // Every form the editor may store them in: bare inside an attribute, any letter case, encoded.
  EXPECT_EQ(PersonalMessage::FillInCustomer(
              "<a href=\"x?c=<companies_id>&amp;n=%3Ccompaniesname%3E&amp;m=&#60;CompaniesName&#62;\">"
              "<companies_id></a>",
              "7", "A B"),
            "<a href=\"x?c=7&amp;n=A%20B&amp;m=A%20B\">7</a>");
  // A line break would end the header and let the rest of the subject pass as another header. The
  // pair of CR and LF counts as one break and gives one space, as do a lone CR and a lone LF.
  EXPECT_EQ(PersonalMessage::OneLineSubject("a\r\nb\rc\nd"), "a b c d");
  // Line breaks and length are no reason to refuse, since the first become spaces and long
  // subjects are folded. A control character such as the bell has no such form and is turned down.
  EXPECT_TRUE(PersonalMessage::SubjectAcceptable("Zeile\r\nzwei " + QString(200, QLatin1Char('x'))));
  EXPECT_FALSE(PersonalMessage::SubjectAcceptable(QStringLiteral("Glocke\a")));
}

// Whether the menu item is enabled depends on two things at once: the list must have the focus,
// and the shared clip must hold at least one record.
TEST_F(SendingTest, PasteIntoTheRecipientListIsOfferedOnlyWithClippedRecords)
{
  winEmailTemplate* window = open(storedMailing({5002}));
  QApplication::setActiveWindow(window);
  window->LB_Contacts()->setFocus();
  // The focus arrives through events and not with the call above; without this wait the menu could
  // be judged for another control.
  ASSERT_TRUE(ProcessEventsUntil([&] { return QApplication::focusWidget() == window->LB_Contacts(); }));
  MenuBar* bar = MenuBar::Of(window);
  ASSERT_NE(bar, nullptr);
  MenuItem* paste = MenuBars::FindItem(*bar, QStringLiteral("EditPaste"));
  ASSERT_NE(paste, nullptr);
  // The clip is shared by the whole process, so it is emptied first: records left by an earlier
  // test would enable the item too soon.
  cClippedModelIDs::Shared() = cModelIDSelection();
  MenuHandlers::EnableAllMenuItems(*bar);
  EXPECT_FALSE(paste->Enabled());
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5004")));
  // The item does not follow the clip by itself; its state is worked out again by this call, so it
  // has to come after the change.
  MenuHandlers::EnableAllMenuItems(*bar);
  EXPECT_TRUE(paste->Enabled());
  // Leaves an empty clip behind for the tests that follow.
  cClippedModelIDs::Shared() = cModelIDSelection();
}
