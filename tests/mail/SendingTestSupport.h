#pragma once

// The fixture of the sending tests: the demonstration records with addresses of their own, the
// local SMTP test server, stored mailings, and template windows opened on them.
#include "MailTestSupport.h"
#include "ProcessEventsUntil.h"
#include "SmtpTestServer.h"
#include "TrackingTestService.h"

#include "foundation/InstallationSettings.h"
#include "foundation/TrackingCodes.h"
#include "foundation/WebServiceSettings.h"
#include "mail/DeliveryStamps.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/gui/cEmailSendThread.h"
#include "mail/gui/winEmailTemplate.h"
#include "settings/cSMTPServer.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace SendingTestSupport {

using namespace MailTestSupport;

// A first and a last name together longer than a header line may be (names are unbounded text),
// with umlauts, "–" and "€", and plain words among them.
inline std::pair<QString, QString> longGermanName()
{
  QString first;
  QString last;
  while (first.size() < 640)
    first += QStringLiteral("Jürgen-Ödön Preis 19 € ");
  while (last.size() < 640)
    last += QStringLiteral("Bäcker – Saal 3 Müller ");
  return {first.trimmed(), last.trimmed()};
}

const QString kSender = QStringLiteral("Anna Muster <anna@example.org>");

// Why a recipient's mail may have arrived, as the question before the next send tells it: the
// mail server did not confirm it, its draft went without the hand-over being recorded, or the send
// that held it ended without telling; and what the question adds.
const QString kUnansweredWhy = QStringLiteral("Der Mailserver hat ihre Annahme nicht bestätigt.");
const QString kUnrecordedWhy =
  QStringLiteral("Sie ging als Entwurf an das Mailprogramm, doch die Übergabe konnte nicht vermerkt werden.");
const QString kCutOffWhy = QStringLiteral(
  "Ein Versand hatte sie zum Senden vorgemerkt und endete, ohne zu vermerken, ob sie hinausging (ein Programm wurde "
  "beendet oder verlor die Verbindung zur Datenbank).");
const QString kTwice = QStringLiteral("Noch einmal gesendet, kann sie doppelt ankommen.");

// The question about recipients whose mail may have arrived: their names one a line.
inline QString uncertainQuestion(const QStringList& names)
{
  QString text =
    names.size() == 1
      ? QStringLiteral("Ob die Mail an diesen Empfänger angekommen ist, ist ungewiss:")
      : QStringLiteral("Ob die Mail an diese %1 Empfänger angekommen ist, ist ungewiss:").arg(names.size());
  for (const QString& name : names)
    text += QStringLiteral("\n• ") + name;
  return text;
}
// Longer than one header line, with umlauts: folded into encoded words.
const QString kSubject = QStringLiteral(
  "Einladung zur Sommerfeier – Grüße aus Köln und Düsseldorf an alle Gäste "
  "unserer Häuser");

class SendingTest : public MailTest
{
protected:
  void SetUp() override
  {
    MailTest::SetUp();
    TestDatabase::instance().loadDemo();
    // The demo's addresses come back at the end: other tests of this program read them.
    mAddresses = plainValue(
      "select string_agg(id || '=' || coalesce(emailadresse, ''), ';' order by id) from "
      "personen where id between 5002 and 5008");
    mNames = QJsonDocument::fromJson(
               plainValue("select json_agg(json_build_array(id, vorname, nachname)) from personen where id between "
                          "5002 and 5008")
                 .toUtf8())
               .array();
    exec("update personen set emailadresse = 'p' || id || '@example.org' where id between 5002 and 5008");
    exec("delete from smtpmailservers");
    mServer.startTest();
    setServer(mServer.starttlsPort(), true);
    cEmailSendThread::setStalledSeconds(3);
    winDetail::setFadeSeconds(0);
    ASSERT_TRUE(mFiles.isValid());
  }
  void TearDown() override
  {
    expectStrict();
    for (winEmailTemplate* window : mWindows)
      if (window) {
        window->SetClean();
        window->close();
      }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QJsonValue& person : mNames)
      exec("update personen set vorname = " + sqlText(person[1].toString()) +
           ", nachname = " + sqlText(person[2].toString()) + " where id = " + number(person[0].toInteger()));
    for (const QString& pair : mAddresses.split(';')) {
      const QStringList parts = pair.split('=');
      exec("update personen set emailadresse = " + (parts.value(1).isEmpty() ? QString("NULL") : sqlText(parts[1])) +
           " where id = " + parts[0]);
    }
    for (qint64 sending : mSendings)
      exec("delete from contacts where emailsendings_id = " + number(sending));
    exec("delete from smtpmailservers");
    cSMTPServer::ForgetCachedServers();
    cEmailSendThread::setStalledSeconds(30);
    winEmailTemplate::setUnsubscriberFetch({});
    DeliveryStamps::instance().Clear();
    TrackingTestService::clearSettings();
    InstallationSettings::setValue(InstallationSettings::Key::TrackingProxyHost, QString());
    WebServiceSettings::setCertificateAuthorityFile(QString());
    MailTest::TearDown();
  }

  void setServer(int port, bool ssl)
  {
    exec("delete from smtpmailservers");
    exec("insert into smtpmailservers (address, port, usessl) values ('127.0.0.1', " + number(port) + ", " +
         (ssl ? "true" : "false") + ")");
    cSMTPServer::ForgetCachedServers();
  }

  struct StoredAttachment
  {
    QString name;
    QByteArray bytes;
  };

  // A stored template (by default a body with a picture and two attachments) and its mailing, with
  // an unsent delivery record per person, taking the person's salutation, and sent ones for the
  // persons in sent.
  qint64 storedMailing(const QList<qint64>& persons, const QList<qint64>& sent = {}, QString body = QString(),
                       const QList<StoredAttachment>& attachments = {{"Programm.txt", "Programm\n"},
                                                                     {"Zweites.pdf", "%PDF-1"}})
  {
    if (body.isEmpty()) {
      mPicture = writeFile(mFiles, QStringLiteral("bild.png"), QByteArray("\x89PNG\r\n\x1a\nbild", 12));
      body =
        "<p>Hallo <Vorname>, Kunde &lt;companies_id&gt; und &lt;companies_id&gt;</p>"
        "<p><a href=\"https://example.org/?c=&lt;companiesname&gt;\">Link</a></p>"
        "<img src=\"file://" +
        mPicture + "\" width=\"10\">";
    }
    const qint64 templateId =
      plainValue("insert into emailtemplates (subject, senderadresse, bodyashtml) values (" + sqlText(kSubject) + ", " +
                 sqlText(kSender) + ", " + sqlText(body) + ") returning id")
        .toLongLong();
    for (const StoredAttachment& attachment : attachments)
      exec("insert into emailattachments (emailtemplate_id, name, file, size_in_bytes) values (" + number(templateId) +
           ", " + sqlText(attachment.name) + ", '" + QString::fromLatin1(attachment.bytes.toBase64()) + "', " +
           number(attachment.bytes.size()) + ")");
    const qint64 sending = plainValue("insert into emailsendings (emailtemplate_id, tracked) values (" +
                                      number(templateId) + ", true) returning id")
                             .toLongLong();
    mSendings << sending;
    for (qint64 person : persons)
      exec(
        "insert into contacts (contacttype_id, name, anrede_brief, to_table, personen_id, emailsendings_id, "
        "datetimesentonat) select 6, 'x', anrede_brief, 'personen', id, " +
        number(sending) + ", " + (sent.contains(person) ? "now()" : "NULL") +
        " from personen where id = " + number(person));
    return sending;
  }

  // Every message the server took so far reads strictly.
  void expectStrict() const
  {
    for (const QJsonValue& mail : mServer.mails())
      EXPECT_EQ(SmtpTestServer::strictErrors(mail.toObject()).join("; ").toStdString(), "")
        << mail.toObject().value("file").toString().toStdString();
  }

  static QString sqlText(const QString& text) { return "'" + QString(text).replace("'", "''") + "'"; }

  // Gives the person a name longer than a header line may be (longGermanName) and an address of a
  // domain with umlauts, until the test ends; answers the first and last name.
  std::pair<QString, QString> longNamedAtUmlautDomain(qint64 person)
  {
    const auto name = longGermanName();
    exec("update personen set vorname = " + sqlText(name.first) + ", nachname = " + sqlText(name.second) +
         ", emailadresse = 'info@bücher.de' where id = " + number(person));
    return name;
  }

  winEmailTemplate* open(qint64 sending)
  {
    auto* window = winDetail::Make<winEmailTemplate>();
    mWindows << window;
    window->InitModelData(cEMailSending::NewInstance(cID(sending, false)));
    // The body's picture goes with the mail as the user chose it: an inline picture of the template.
    if (!mPicture.isEmpty() && window->EMailTemplate()) {
      const auto picture = cEMailAttachment::New(window->EMailTemplate()->Id(), QFileInfo(mPicture));
      picture->setInline(true);
      window->EMailTemplate()->RegisterAttachment(picture);
    }
    window->show();
    QCoreApplication::processEvents();
    return window;
  }

  // Presses a toolbar item and waits until the send it started has shown its outcome.
  QString sendAndWait(winEmailTemplate* window, const QString& item = QStringLiteral("TI_SendNow"))
  {
    const std::size_t before = mUI->windowMessages().size();
    window->TB_winEmailTemplate_Action(item);
    if (!window->EmailSendThread())
      return QString();
    EXPECT_TRUE(ProcessEventsUntil([&] { return mUI->windowMessages().size() > before; }, 60000));
    return mUI->windowMessages().empty() ? QString() : mUI->windowMessages().back().message;
  }

  QString status(winEmailTemplate* window, qint64 person)
  {
    const int row = window->getRowForContactPartnerModelID(cModelID("personen:" + number(person)));
    return row < 0 ? QString() : window->LB_Contacts()->Cell(row, 3);
  }

  static QString sentPersons(qint64 sending)
  {
    return plainValue(
      "select coalesce(string_agg(personen_id::text, ',' order by personen_id), '') from contacts "
      "where datetimesentonat is not null and emailsendings_id = " +
      number(sending));
  }

  // The addresses the fixture gives the persons, sorted.
  static QStringList addressesOf(const QList<qint64>& persons)
  {
    QStringList addresses;
    for (qint64 person : persons)
      addresses << "p" + number(person) + "@example.org";
    addresses.sort();
    return addresses;
  }

  // The recipients of the messages the server took, sorted.
  QStringList recipientsOfMails() const
  {
    QStringList to;
    for (const QJsonValue& mail : mServer.mails())
      to << mail.toObject().value("rcpt_tos").toArray().at(0).toString();
    to.sort();
    return to;
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& message : mUI->messages())
      texts << message.message;
    return texts;
  }

  SmtpTestServer& mServer = SmtpTestServer::instance();
  QTemporaryDir mFiles;
  QString mPicture;
  QList<QPointer<winEmailTemplate>> mWindows;
  QString mAddresses;
  // The demo persons' names, given back at the end.
  QJsonArray mNames;
  QList<qint64> mSendings;
};

inline QJsonArray partsOf(const QJsonObject& part) { return part.value("parts").toArray(); }

// The window sends through the desktop's mail program, as the user chooses it.
inline void viaDesktop(winEmailTemplate* window)
{
  auto* modes = window->control<cPopup>("PU_VersandMod");
  modes->setCurrentIndex(modes->findText(winEmailTemplate::kDesktopMailMode));
  window->PU_VersandMod_evChange();
}

// The open pixel of a message's HTML as the reader's program asks for it: its address, and its
// code's parts as texts (the customer, the mailing, and for a personal pixel the recipient's name
// and record id). Nothing when the HTML has no pixel.
struct OpenPixel
{
  QString address;
  QStringList parts;
};
inline OpenPixel openPixelOf(const QString& html)
{
  static const QRegularExpression element(QStringLiteral("<img width=\"3\" height=\"1\" src=\"([^\"]+)\" alt=\" \">"));
  const QRegularExpressionMatch src = element.match(html);
  if (!src.hasMatch())
    return {};
  const QString address = src.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  QStringList parts = address.section(QStringLiteral("?code="), 1).section(u'&', 0, 0).split(u'/');
  for (qsizetype part = 0; part < parts.size(); ++part)
    if (part != 1)
      parts[part] = TrackingCodes::TextOf(parts[part]).value_or(QStringLiteral("?"));
  return {address, parts};
}

}  // namespace SendingTestSupport
