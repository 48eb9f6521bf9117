// Mailings handed to the desktop's mail program from the template window, as the user sends them:
// the drafts the desktop's scripts write, read strictly as a mail program reads them (plain part
// and pixel included), the delivery records and the sent history they leave, and the next
// "Senden", which hands nobody a second draft by default.
#include "KeyboardFocus.h"
#include "SendingTestSupport.h"
#include "StrictMailReader.h"

#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "foundation/DesktopLauncher.h"
#include "mail/DesktopMailClientScripts.h"
#include "mail/MailClientScripts.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "platform/ListRows.h"
#include "platform/RecordingDesktopLauncher.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cTabPanel.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

using namespace SendingTestSupport;

const QString kHandedOver = QStringLiteral("an das Mailprogramm übergeben");

class MailClientDraftsTest : public SendingTest
{
protected:
  void SetUp() override
  {
    SendingTest::SetUp();
    winEmailTemplate::setMailClientReportSeconds(0);
    winEmailTemplate::setReceiverCleaner([](const std::shared_ptr<cContactPartnerSelection>& set) { return set; });
  }
  void TearDown() override
  {
    for (const QString& draft : drafts())
      QDir(QFileInfo(draft).absolutePath()).removeRecursively();
    if (!mScripts->SendingFolder().isEmpty())
      QDir(mScripts->SendingFolder()).removeRecursively();
    winEmailTemplate::setReceiverCleaner({});
    winEmailTemplate::setMailClientReportSeconds(2);
    cClippedModelIDs::Shared() = cModelIDSelection();
    SendingTest::TearDown();
  }

  // The drafts handed to the desktop so far, in the order handed.
  QStringList drafts() const
  {
    QStringList opened;
    for (const auto& [action, path] : mDesktop->calls)
      if (action == RecordingDesktopLauncher::Action::Open)
        opened << path;
    return opened;
  }
  // Per recipient: sent?/handed over?
  static QString records(qint64 sending)
  {
    return plainValue(
      "select string_agg(personen_id || '=' || (datetimesentonat is not null)::text || '/' || "
      "(handedovertoclientat is not null)::text, ' ' order by personen_id) from contacts where emailsendings_id = " +
      number(sending));
  }
  static QStringList statuses(winEmailTemplate* window)
  {
    QStringList cells;
    for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row)
      cells << window->LB_Contacts()->Cell(row, 3);
    return cells;
  }
  // The draft as its mail program reads it, every text part decoded by its declared charset with
  // errors fatal; no finding of the strict reader is left. Its own header says "X-Unsent: 1",
  // which makes the mail program open it as a message to send rather than one received.
  static QJsonObject strictlyRead(const QString& path)
  {
    const QJsonObject reading = StrictMailReading(path);
    EXPECT_EQ(SmtpTestServer::strictErrors(reading).join("; ").toStdString(), "") << path.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray raw = file.readAll();
    const QByteArray header = "\r\n" + raw.left(raw.indexOf("\r\n\r\n") + 2);
    EXPECT_EQ(header.count("\r\nX-Unsent: 1\r\n"), 1) << path.toStdString() << "\n" << header.toStdString();
    return reading.value("message").toObject();
  }
  static QString crLfToLf(QString text) { return text.replace("\r\n", "\n"); }

  std::shared_ptr<RecordingDesktopLauncher> mDesktop = std::make_shared<RecordingDesktopLauncher>();
  ScopedDesktopLauncher mScopedDesktop{mDesktop};
  std::shared_ptr<DesktopMailClientScripts> mScripts = std::make_shared<DesktopMailClientScripts>();
  MailClientScripts::Scoped mScopedScripts{mScripts};
};

}  // namespace

// A new mailing made in the window and sent through the desktop's mail program: each recipient's
// draft opened once, its personal pixel readable and counted by the tracking service, every record
// and the sent history saying "handed over". The next "Senden" asks, as for mails sent, and hands
// over only to whom has none yet; so does the mailing reopened.
TEST_F(MailClientDraftsTest, ANewMailingHandedOverIsRecordedAndNobodyGetsASecondDraft)
{
  TrackingTestService& service = TrackingTestService::instance();
  exec("delete from tracking.events");
  InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, service.address());
  InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret,
                                 QString::fromUtf8(TrackingTestService::signingKey()));
  cModelIDSelection ids;
  for (const char* id : {"personen:5002", "personen:5004", "personen:5006"})
    ids.AddModelId(cModelID(QString::fromLatin1(id)));
  winEmailTemplate* window = winEmailTemplate::OpenNew(cContactPartnerSelection::NewInstanceForModelIDSelection(ids));
  ASSERT_NE(window, nullptr);
  mWindows << window;
  window->TF_subject()->setText(QStringLiteral("Einladung nach Köln"));
  window->TF_Senderadresse()->setText(kSender);
  viaDesktop(window);
  ASSERT_TRUE(window->control<cCheckBox>("cb_track")->isChecked());
  window->control<cCheckBox>("cb_trackPersonalize")->click();

  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_TRUE(mUI->confirmations().empty()) << mUI->transcript().join("\n").toStdString();
  EXPECT_EQ(window->MailClientReport(),
            "3 E-Mails wurden an das Mailprogramm übergeben. Bitte versenden Sie sie dort.");
  const qint64 sending = window->EmailSending()->Id().getAsInteger();
  mSendings << sending;
  EXPECT_EQ(records(sending), "5002=false/true 5004=false/true 5006=false/true");
  EXPECT_EQ(statuses(window), QStringList(3, kHandedOver));
  EXPECT_EQ(plainValue("select \"Status\" from f_emailsendings(NULL, NULL, NULL, " + number(sending) + ")"),
            "3 an das Mailprogramm übergeben");

  // One draft each, together in one private folder; each pixel names its recipient and counts.
  const QStringList handed = drafts();
  ASSERT_EQ(handed.size(), 3);
  EXPECT_EQ(QFileInfo(handed[0]).absolutePath(), mScripts->SendingFolder());
  QStringList to;
  for (const QString& path : handed) {
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(handed[0]).absolutePath());
    const QJsonObject message = strictlyRead(path);
    const QString address = message.value("to_addresses").toArray().at(0).toString();
    to << address;
    const QJsonArray bodies = partsOf(message.value("body").toObject());
    ASSERT_EQ(bodies.size(), 2) << path.toStdString();
    const QString html = bodies[1].toObject().value("text").toString();
    const OpenPixel pixel = openPixelOf(html);
    ASSERT_EQ(pixel.parts.size(), 4) << html.toStdString();
    EXPECT_EQ(pixel.parts[0], "Beispiel Kunde");
    EXPECT_EQ(pixel.parts[1], number(sending));
    EXPECT_EQ("p" + pixel.parts[3].section(u':', 1) + "@example.org", address);
    EXPECT_EQ(service.get(pixel.address).status, 200) << pixel.address.toStdString();
  }
  to.sort();
  EXPECT_EQ(to, addressesOf({5002, 5004, 5006}));
  EXPECT_EQ(plainValue("select count(*) || '/' || count(distinct recipient) from tracking.events where kind = 'open' "
                       "and mailing = " +
                       number(sending)),
            "3/3");

  // All have it: the question of mails sent, answered "Nein", hands nothing over.
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(mUI->confirmations().size(), 1u);
  EXPECT_EQ(mUI->confirmations().back().message,
            "Alle angegebenen Empfänger haben diese Mail bereits erhalten. Wollen Sie sie wirklich noch einmal "
            "versenden?");
  EXPECT_EQ(drafts().size(), 3);

  // A fourth recipient: the default answer hands over to her alone.
  // On the recipients' page, where the user pastes them, once the window has the keyboard again
  // (the progress window of the send had it).
  window->TabPanel1()->setCurrentIndex(window->TabPanel1()->indexOf(window->LB_Contacts()->parentWidget()));
  ASSERT_EQ(FocusOn(window->LB_Contacts()).toStdString(), "");
  cClippedModelIDs::Shared() = cModelIDSelection();
  cClippedModelIDs::Shared().AddModelId(cModelID(QStringLiteral("personen:5007")));
  ASSERT_TRUE(window->LB_Contacts_evEditPaste());
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_EQ(mUI->confirmations().back().message, "3 der 4 Empfänger haben diese Mail schon erhalten.");
  EXPECT_EQ(mUI->confirmations().back().actionCaption, "nur an den 1 anderen versenden");
  EXPECT_FALSE(mUI->confirmations().back().destroys) << "the default hands over to the one alone";
  ASSERT_EQ(drafts().size(), 4);
  EXPECT_EQ(strictlyRead(drafts().last()).value("to_addresses").toArray().at(0).toString(), "p5007@example.org");
  EXPECT_EQ(records(sending), "5002=false/true 5004=false/true 5006=false/true 5007=false/true");

  // What went to the mail program stays recorded as it went: its salutation cannot be edited, its
  // row not removed, and a save of a list without it (another window's) leaves the record.
  EXPECT_NE(window->LB_Contacts()->CellType(0, 1), ListRows::kTypeEditable);
  window->LB_Contacts()->SelectAllRows(true);
  window->AB_Receiver_RemoveButtonPressed();
  ASSERT_EQ(mUI->windowMessages().size(), 4u);
  EXPECT_EQ(mUI->windowMessages().back().message,
            "An das Mailprogramm übergebene Kontakte können nicht gelöscht werden.");
  EXPECT_EQ(window->LB_Contacts()->ListCount(), 4);
  EXPECT_EQ(plainValue("select f_emailsendings_savecontacts(array[]::text[], array[]::integer[], array[]::integer[], "
                       "array[]::integer[], array[]::text[], " +
                       number(sending) + ", 'Anders', NULL)"),
            "4");
  EXPECT_EQ(
    plainValue("select string_agg(distinct name, ',') from contacts where emailsendings_id = " + number(sending)),
    "Einladung nach Köln");
  window->SetClean();
  window->close();

  // Reopened, as the sent history opens it: the same question, nothing handed over again.
  winEmailTemplate* reopened = open(sending);
  viaDesktop(reopened);
  EXPECT_EQ(statuses(reopened), QStringList(4, kHandedOver));
  mUI->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  reopened->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_TRUE(mUI->confirmations().back().message.startsWith("Alle angegebenen Empfänger"));
  EXPECT_EQ(drafts().size(), 4);
}

// The plain part of a draft reads as its HTML part reads, also when the body holds the
// placeholders inside a link's address as the editor writes them ("<...>" in the attribute) and a
// style sheet, which shows nothing: the greeting filled in, German typography as typed, every
// link's text followed by the same address the HTML part links to, the unsubscribe address the
// recipient's own; a long paragraph stays one paragraph, in lines a strict reader takes.
TEST_F(MailClientDraftsTest, ThePlainPartOfADraftReadsAsItsHTMLPart)
{
  const QString unsubscribe = QStringLiteral(
    "https://abmelden.example.org/abmelden?rvcustomer=QmVpc3BpZWwgS3VuZGU%3D&amp;e=<E-MailadresseB64>&amp;"
    "c_id=<companies_id>&amp;cn=<companiesname>");
  QString longText;
  while (longText.size() < 1500)
    longText += QStringLiteral("Die Pressemappe enthält Fotos, Grußworte und den Ablauf des Abends. ");
  longText = longText.trimmed();
  const QString body =
    "<style type=\"text/css\">p { margin: 0 } /* Grüße */</style>"
    "<p>&lt;Briefanrede&gt;, Grüße aus Köln – Eintritt 20 € „frei“</p>\n<p>" +
    longText +
    "</p>\n<p>Zur Pressemappe: <a href=\"https://example.org/frühjahr?n=&lt;Nachname&gt;\">"
    "Frühjahr</a></p>\n<p>Wer keine Post mehr möchte, kann sie hier <a href=\"" +
    unsubscribe + "\">abbestellen</a>.</p>";
  QByteArray pdf("%PDF-1.4\n");
  for (int i = 0; i < 256; ++i)
    pdf += char(i);
  const qint64 sending =
    storedMailing({5002, 5004}, {}, body, {{QStringLiteral("Pressemappe Frühjahr 2027.pdf"), pdf}});
  winEmailTemplate* window = open(sending);
  viaDesktop(window);
  QMap<QString, QString> greetingOf;
  for (int row = 0; row < window->LB_Contacts()->ListCount(); ++row)
    greetingOf[window->LB_Contacts()->Cell(row, 2)] = window->LB_Contacts()->Cell(row, 1);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(drafts().size(), 2) << mUI->transcript().join("\n").toStdString();

  for (const QString& path : drafts()) {
    const QJsonObject message = strictlyRead(path);
    const QString to = message.value("to_addresses").toArray().at(0).toString();
    SCOPED_TRACE(to.toStdString());
    const QJsonArray mixed = partsOf(message.value("body").toObject());
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[1].toObject().value("sha256").toString(),
              QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    const QJsonArray bodies = partsOf(mixed[0].toObject());
    ASSERT_EQ(bodies.size(), 2);
    const QJsonObject plainPart = bodies[0].toObject();
    EXPECT_EQ(plainPart.value("type").toString(), "text/plain");
    EXPECT_EQ(plainPart.value("charset").toString(), "utf-8");
    const QString html = bodies[1].toObject().value("text").toString();
    QStringList hrefs;
    static const QRegularExpression href("href=\"([^\"]*)\"");
    for (auto it = href.globalMatch(html); it.hasNext();)
      hrefs << it.next().captured(1).replace("&amp;", "&");
    ASSERT_EQ(hrefs.size(), 2) << html.toStdString();
    const QUrlQuery query(QUrl(hrefs[1], QUrl::StrictMode));
    EXPECT_EQ(QByteArray::fromBase64(query.queryItemValue("e", QUrl::FullyDecoded).toLatin1()), to.toUtf8());
    ASSERT_TRUE(greetingOf.value(to).startsWith("Sehr geehrte")) << greetingOf.value(to).toStdString();
    const QString expected = greetingOf.value(to) + ", Grüße aus Köln – Eintritt 20 € „frei“\n\n" + longText +
                             "\n\nZur Pressemappe: Frühjahr <" + hrefs[0] +
                             ">\n\nWer keine Post mehr möchte, kann sie hier abbestellen <" + hrefs[1] + ">.";
    EXPECT_EQ(crLfToLf(plainPart.value("text").toString()).trimmed().toStdString(), expected.toStdString());
  }
  EXPECT_EQ(records(sending), "5002=false/true 5004=false/true");
}

// Bodies as other programs write them read the same in the plain part: a head without its end tag
// ends at the first paragraph, as HTML 5 ends it, and numbers of code page 1252 ("&#150;") are
// its characters, not control characters.
TEST_F(MailClientDraftsTest, ThePlainPartOfABodyFromAnotherProgramReadsAsItsHTMLPart)
{
  const struct
  {
    const char* what;
    QString body;
    QString inHTML;  // as the HTML part still has it
  } cases[] = {
    {"a head without its end tag",
     "<head><meta charset=\"utf-8\"><title>Einladung</title>\n<style>p { margin: 0 }</style>\n"
     "<p>&lt;Briefanrede&gt;, Grüße aus Köln – Eintritt 20 € „frei“</p><p>Bis bald</p>",
     "<head><meta charset=\"utf-8\"><title>Einladung</title>"},
    {"references by code page 1252",
     "<p>&lt;Briefanrede&gt;, Gr&#252;&#223;e aus K&#246;ln &#150; Eintritt 20 &#128; &#132;frei&#147;</p>"
     "<p>Bis bald</p>",
     "&#150; Eintritt 20 &#128; &#132;frei&#147;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mDesktop->calls.clear();
    const qint64 sending = storedMailing({5002}, {}, c.body, {});
    winEmailTemplate* window = open(sending);
    viaDesktop(window);
    const QString greeting = window->LB_Contacts()->Cell(0, 1);
    ASSERT_TRUE(greeting.startsWith("Sehr geehrte")) << greeting.toStdString();
    window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
    ASSERT_EQ(drafts().size(), 1) << mUI->transcript().join("\n").toStdString();
    const QJsonArray bodies = partsOf(strictlyRead(drafts()[0]).value("body").toObject());
    EXPECT_EQ(bodies.size(), 2) << "a plain part beside the HTML part";
    if (bodies.size() == 2) {
      EXPECT_EQ(bodies[0].toObject().value("type").toString(), "text/plain");
      EXPECT_EQ(crLfToLf(bodies[0].toObject().value("text").toString()).trimmed().toStdString(),
                (greeting + ", Grüße aus Köln – Eintritt 20 € „frei“\n\nBis bald").toStdString());
      EXPECT_TRUE(bodies[1].toObject().value("text").toString().contains(c.inHTML))
        << bodies[1].toObject().value("text").toString().toStdString();
    }
    window->SetClean();
    window->close();
  }
}

// The draft of a recipient whose name is longer than a header line may be and whose domain has
// umlauts: the name folded between its words reads as stored, the domain goes in its ASCII form,
// sender and recipient alike, and no line of theirs is longer than 78 characters.
TEST_F(MailClientDraftsTest, ALongNameAndAnUmlautDomainGoInSevenBits)
{
  const auto [first, last] = longNamedAtUmlautDomain(5002);
  const qint64 sending = storedMailing({5002}, {}, QStringLiteral("<p>&lt;Briefanrede&gt;, Grüße aus Köln</p>"), {});
  winEmailTemplate* window = open(sending);
  const QString senderName = QStringLiteral("Pressestelle – ") + last;
  window->TF_Senderadresse()->setText(senderName + " <presse@bücher.de>");
  viaDesktop(window);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  ASSERT_EQ(drafts().size(), 1) << mUI->transcript().join("\n").toStdString();

  const QJsonObject message = strictlyRead(drafts()[0]);
  EXPECT_EQ(message.value("to_addresses").toVariant().toStringList(), QStringList{"info@xn--bcher-kva.de"});
  EXPECT_EQ(message.value("from_addresses").toVariant().toStringList(), QStringList{"presse@xn--bcher-kva.de"});
  EXPECT_EQ(message.value("to_names").toVariant().toStringList().join(u'|').toStdString(),
            (first + ' ' + last).toStdString());
  EXPECT_EQ(message.value("from_names").toVariant().toStringList().join(u'|').toStdString(), senderName.toStdString());
  QFile draft(drafts()[0]);
  ASSERT_TRUE(draft.open(QIODevice::ReadOnly));
  const QByteArray raw = draft.readAll();
  bool address = false;
  for (const QByteArray& line : raw.left(raw.indexOf("\r\n\r\n")).split('\n')) {
    if (!line.startsWith(' '))
      address = line.startsWith("From:") || line.startsWith("To:");
    if (address) {
      EXPECT_LE(line.size(), 79) << line.toStdString();  // with its CR
    }
  }
}

// Without a program for mail files the drafts are only written: the user learns why nothing
// opened and in which folder they are, no record says "handed over", and the closing text is no
// success. A test mail alike.
TEST_F(MailClientDraftsTest, WithoutAProgramForMailFilesTheUserLearnsWhereTheDraftsAre)
{
  mDesktop->typesWithoutProgram << QStringLiteral("message/rfc822");
  const qint64 sending = storedMailing({5002, 5004}, {}, QStringLiteral("<p>&lt;Briefanrede&gt;, Grüße</p>"), {});
  winEmailTemplate* window = open(sending);
  viaDesktop(window);
  window->TB_winEmailTemplate_Action(QStringLiteral("TI_SendNow"));
  EXPECT_TRUE(drafts().isEmpty()) << "nothing handed to the desktop";
  const QString folder = mScripts->SendingFolder();
  ASSERT_FALSE(folder.isEmpty());
  const QStringList written = QDir(folder).entryList({"*.eml"}, QDir::Files, QDir::Name);
  EXPECT_EQ(written, (QStringList{"p5002@example.org.eml", "p5004@example.org.eml"}));
  for (const QString& name : written)
    strictlyRead(QDir(folder).filePath(name));
  EXPECT_EQ(window->MailClientReport(), "Es wurde keine E-Mail an das Mailprogramm übergeben.");
  ASSERT_FALSE(messages().isEmpty());
  EXPECT_EQ(messages().back(),
            "Auf diesem Rechner ist kein Programm für E-Mail-Dateien eingerichtet. Es wurde nichts an ein "
            "Mailprogramm übergeben.\nDie 2 Entwürfe liegen im Ordner " +
              folder +
              ". Sie können sie von dort mit Ihrem Mailprogramm öffnen; als übergeben vermerkt sind sie nicht.\n"
              "Bitte legen Sie in den Einstellungen Ihres Desktops ein Mailprogramm fest oder versenden Sie über "
              "\"Mailserver direkt\".");
  EXPECT_EQ(records(sending), "5002=false/false 5004=false/false");
  EXPECT_EQ(statuses(window), QStringList(2, "noch nicht versendet"));

  window->TB_winEmailTemplate_Action(QStringLiteral("TI_Testmail"));
  EXPECT_EQ(window->MailClientReport(), "Die Testmail konnte nicht an das Mailprogramm übergeben werden.");
  EXPECT_TRUE(
    messages().back().contains("\nDie Testmail liegt als Entwurf im Ordner " + mScripts->SendingFolder() + ".\n"))
    << messages().back().toStdString();
  EXPECT_NE(mScripts->SendingFolder(), folder) << "a folder of its own";
  QDir(folder).removeRecursively();
  EXPECT_TRUE(drafts().isEmpty());
}
