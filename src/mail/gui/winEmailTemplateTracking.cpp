/*
 * Fills the tracking page of the mail template window and decides whether a mailing may go out
 * with the links in its text. A refresh asks the web tracker for a summary and for single events
 * by the id of the current mailing, replaces both displays and then stamps the time. The check of
 * the links works on the editor's HTML and asks the user only when it finds links foreign to the
 * mailing.
 */
#include "mail/gui/winEmailTemplate.h"

#include "foundation/Grammatik.h"
#include "foundation/UIStuff.h"
#include "mail/PersonalMessage.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailSending.h"
#include "mail/cWebtrackerConnection.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/DateText.h"
#include "ui/controls/cCheckBox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

// Enough of them to see what is meant; the list of a pasted newsletter would fill the screen.
constexpr int kForeignLinksNamed = 5;

// The date follows DateText, the time a fixed 24-hour pattern: five past two in the afternoon
// gives 14:05, or 14:05:00 with seconds.
QString shortDateAndTime(const QDateTime& when, bool seconds)
{
  return DateText::Short(when.date()) + u' ' +
         QLocale().toString(when.time(), seconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
}

}  // namespace

void winEmailTemplate::DisplayTrackData()
{
  auto* summary = control<QPlainTextEdit>(QStringLiteral("TA_trackinfo"));
  cModelIDListbox* list = LB_TrackDetails();
  // Without a mailing there is no id to ask for, and both displays stay as they are.
  if (!mEmailSending)
    return;
  cWebtrackerConnection connection;
  const cID mailing = mEmailSending->Id();
  const QString text = connection.getTrackData(mailing);
  const std::shared_ptr<cJSONRecordSet> rows = connection.getTrackDetailData(mailing);
  list->DeleteAllRows(true);
  // The old rows are gone by now; the summary is emptied with them, even if its text arrived, so
  // that it never stands beside a list without data.
  if (!rows) {
    summary->setPlainText(QString());
    return;
  }
  for (const cWebtrackerConnection::Event& event : cWebtrackerConnection::EventsOf(*rows)) {
    // An event without a valid time still gets its row, with the time cell left empty.
    list->AddRow(
      QStringList{event.action, event.when && event.when->isValid() ? shortDateAndTime(*event.when, true) : QString()});
  }
  summary->setPlainText(text);
}

void winEmailTemplate::PB_refreshtrackdata_Action()
{
  // The clock is read after the fetch has returned, so the label names the end of the refresh.
  DisplayTrackData();
  control<QLabel>(QStringLiteral("LBL_LastTrackTS"))
    ->setText(QStringLiteral("Zuletzt aktualisiert:") + shortDateAndTime(QDateTime::currentDateTime(), false));
}

void winEmailTemplate::cb_trackPersonalize_Action()
{
  // Only ticking brings the notice. It asks nothing and leaves the box ticked.
  if (control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked())
    UIStuff::gMessage(QStringLiteral(
      "Bitte beachten Sie die geltenden Datenschutzbestimmungen. Da das personalisierte Tracking das aktive "
      "Einverständnis des Adressaten vorraussetzt sollten Sie sicherstellen, dass es Ihnen auch vorliegt."));
}

bool winEmailTemplate::trackingLinksAllowSending()
{
  const QString html = mEditor ? mEditor->getHTML(true) : QString();
  const TrackingCode::Links links = TrackingCode::Links::ForMailing(EmailSending()->Id().getAsInteger(), false, false);
  // The customer's id and name go into the text first, so links are judged with these values
  // filled in rather than by their placeholders.
  const QList<TrackingCode::ForeignLink> foreign = links.ForeignInTemplate(
    PersonalMessage::FillInCustomer(html, CustomerIdText(), CustomerNameText()), CustomerIdText());
  if (foreign.isEmpty())
    return true;
  QStringList named;
  for (const TrackingCode::ForeignLink& link : foreign.mid(0, kForeignLinksNamed))
    named << QStringLiteral("– ") + link.description;
  // With 8 foreign links five are named and the last line counts the other 3; with exactly 5 there
  // is no such line.
  if (foreign.size() > kForeignLinksNamed)
    named << QStringLiteral("– und %1")
               .arg(Grammatik::Counted(foreign.size() - kForeignLinksNamed, QStringLiteral("weiterer"),
                                       QStringLiteral("weitere")));
  // Such a link would count for somebody else, or unsubscribe somebody else: it goes out without
  // a signature, and the tracking service refuses it.
  return UIStuff::gConfirmDestruction(
    QStringLiteral("Die Mail enthält Links, die nicht zu dieser Versandaktion und ihren Empfängern gehören:\n") +
      named.join(u'\n'),
    QStringLiteral("Sie gehen ohne Signatur hinaus: der Tracking-Dienst nimmt sie nicht an, wer sie anklickt, sieht "
                   "nur „Ungültiger Code.“ Bitte ersetzen Sie sie durch eigene Links dieser Versandaktion."),
    false, QStringLiteral("Trotzdem senden"), QStringLiteral("Nicht senden"), this);
}
