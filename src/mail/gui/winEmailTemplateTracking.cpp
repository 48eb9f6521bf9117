#include "mail/gui/winEmailTemplate.h"

#include "foundation/UIStuff.h"
#include "mail/cEMailSending.h"
#include "mail/cWebtrackerConnection.h"
#include "ui/controls/DateText.h"
#include "ui/controls/cCheckBox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>

namespace {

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
  if (!mEmailSending)
    return;
  cWebtrackerConnection connection;
  const cID mailing = mEmailSending->Id();
  const QString text = connection.getTrackData(mailing);
  const std::shared_ptr<cJSONRecordSet> rows = connection.getTrackDetailData(mailing);
  list->DeleteAllRows(true);
  if (!rows) {
    summary->setPlainText(QString());
    return;
  }
  for (const cWebtrackerConnection::Event& event : cWebtrackerConnection::EventsOf(*rows)) {
    list->AddRow(
      QStringList{event.action, event.when && event.when->isValid() ? shortDateAndTime(*event.when, true) : QString()});
  }
  summary->setPlainText(text);
}

void winEmailTemplate::PB_refreshtrackdata_Action()
{
  DisplayTrackData();
  control<QLabel>(QStringLiteral("LBL_LastTrackTS"))
    ->setText(QStringLiteral("Zuletzt aktualisiert:") + shortDateAndTime(QDateTime::currentDateTime(), false));
}

void winEmailTemplate::cb_trackPersonalize_Action()
{
  if (control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked())
    UIStuff::gMessage(QStringLiteral(
      "Bitte beachten Sie die geltenden Datenschutzbestimmungen. Da das personalisierte Tracking das aktive "
      "Einverständnis des Adressaten vorraussetzt sollten Sie sicherstellen, dass es Ihnen auch vorliegt."));
}
