/*
 * Checks the recipient list of a mailing against the unsubscribers of the chosen customer, on
 * demand or before sending. Both ways first run the exchangeable fetch, which reports a failure as
 * text, and then mark the matching rows; the marking also works when the fetch failed, on the data
 * already taken over. The state of a check lives in the list itself, as selection and status text.
 * The connections of the unsubscriber and tracking controls are made here too.
 */
#include "mail/gui/winEmailTemplate.h"

#include "foundation/Grammatik.h"
#include "foundation/UIStuff.h"
#include "mail/UnsubscriberCheck.h"
#include "mail/gui/winUnsubscribers.h"
#include "model/contacts/cContact.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"

#include <QHash>
#include <QPushButton>

namespace {

// Written into the status cell as the mark and looked for there by the next check, so both must
// use the same text.
const QString kUnsubscribed = QStringLiteral("unsubscribed");
// Positions in the recipient list; they have to follow any change to the order of its columns.
const int kAddressColumn = 2;
const int kStatusColumn = 3;

// The one fetch function shared by every window. As a local static it is built on first use, so it
// does not depend on the initialization order of other globals; the reference lets the setter
// replace it.
winEmailTemplate::UnsubscriberFetch& unsubscriberFetch()
{
  static winEmailTemplate::UnsubscriberFetch fetch;
  return fetch;
}

}  // namespace

// Applies to the whole program, not to one window; an empty function switches the fetch off.
void winEmailTemplate::setUnsubscriberFetch(UnsubscriberFetch fetch) { unsubscriberFetch() = std::move(fetch); }

// An empty text means that no failure was reported, which includes the case that no fetch function
// is set.
QString winEmailTemplate::fetchUnsubscribers() { return unsubscriberFetch() ? unsubscriberFetch()() : QString(); }

// The flag silences only the message for a list without hits; a failed fetch and marked rows are
// reported either way. True means that no row was marked, even if the fetch failed.
bool winEmailTemplate::checkForUnsubscribers(bool showMessage)
{
  const QString failed = fetchUnsubscribers();
  if (!failed.isEmpty())
    UIStuff::gMessage(QStringLiteral("Es gab ein Problem bei der Überprüfung der Unsubscriber. ") + failed +
                      QStringLiteral(" Geprüft wird gegen die bereits übernommenen Abmeldungen."));
  if (markUnsubscribers() > 0)
    return false;
  if (showMessage)
    UIStuff::gMessage(QStringLiteral(
      "Für den ausgewählten Kunden wurden in der Empfängerliste keine Unsubscribers gefunden. Alles gut!"));
  return true;
}

// A marked recipient stops the mailing without a question. The user is asked only when nobody was
// marked but the fetch failed, because the result then rests on older data.
bool winEmailTemplate::unsubscribersAllowSending()
{
  const QString failed = fetchUnsubscribers();
  if (markUnsubscribers() > 0)
    return false;
  if (failed.isEmpty())
    return true;
  // Mailing somebody who unsubscribed goes against a declared wish, with legal weight: the
  // question keeps the mail back unless the user decides otherwise.
  return UIStuff::gConfirmDestruction(
    QStringLiteral("Es gab ein Problem bei der Überprüfung der Unsubscriber. ") + failed,
    QStringLiteral("Wer sich seit der letzten Prüfung über den Abmeldelink ausgetragen hat, bekäme die Mail trotzdem. "
                   "Das widerspricht seinem erklärten Willen und kann rechtliche Folgen haben. Geprüft wurde nur gegen "
                   "die bereits übernommenen Abmeldungen."),
    false, QStringLiteral("Trotzdem senden"), QStringLiteral("Nicht senden"), this);
}

// Resets selection and old marks, looks up the addresses for the chosen customer and marks the
// hits. Returns the number of marked rows, not of addresses: one unsubscriber listed in two rows
// counts as 2.
int winEmailTemplate::markUnsubscribers()
{
  cModelIDListbox* list = LB_Contacts();
  QStringList addresses;
  QHash<QString, QList<int>> rowsOfAddress;
  for (int row = 0; row < list->ListCount(); ++row) {
    const QString address = list->Cell(row, kAddressColumn);
    addresses << address;
    // The lower-case key gathers all rows of an address, so Ann@… in row 0 and ann@… in row 4 are
    // both marked by one hit.
    rowsOfAddress[address.toLower()] << row;
    // The count at the end relies on the selection, so a row the user had selected must not remain
    // in it.
    list->setSelected(row, false);
    // A mark of an earlier check goes; the row reads again what its delivery record says.
    if (list->Cell(row, kStatusColumn).compare(kUnsubscribed, Qt::CaseInsensitive) == 0) {
      list->setCell(row, kStatusColumn, statusOf(contactOfRow(row).get()));
    }
  }

  // Stays empty when no customer is chosen; an id of 0 counts as no choice.
  std::optional<qint64> company;
  if (const std::optional<cModelID> id = control<cModelPopup>(QStringLiteral("pu_customer"))->ModelId(-2))
    if (id->getIDAsInteger() != 0)
      company = id->getIDAsInteger();
  // The hit is lowered like the keys above. An address without rows yields an empty list and marks
  // nothing.
  for (const QString& unsubscribed : UnsubscriberCheck::Among(addresses, company))
    for (const int row : rowsOfAddress.value(unsubscribed.toLower())) {
      list->setSelected(row, true);
      list->setCell(row, kStatusColumn, kUnsubscribed);
    }

  int marked = 0;
  for (int row = 0; row < list->ListCount(); ++row)
    if (list->Selected(row))
      ++marked;
  if (marked > 0)
    UIStuff::gMessage(
      QString::number(marked) +
      Grammatik::ForCount(marked, QStringLiteral(" Empfänger hat sich"), QStringLiteral(" Empfänger haben sich")) +
      QStringLiteral(" für den ausgewählten Kunden ausgetragen, ") +
      Grammatik::ForCount(marked, QStringLiteral("er ist"), QStringLiteral("sie sind")) +
      QStringLiteral(" in der Empfängerliste markiert (Status ist \"unsubscribed\"). Bitte vor dem "
                     "Versand aus Empfängerliste oder der Unsubscriberliste für den ausgewählten "
                     "Kunden löschen."));
  return marked;
}

// The check before sending collects no personal data: ticking it needs no privacy notice.
void winEmailTemplate::cb_checkForUnsubscribers_Action() {}

// The user asked for this check, so a result without hits is reported too.
void winEmailTemplate::pb_checkNowForUnsubscribers_Action() { checkForUnsubscribers(true); }

void winEmailTemplate::pb_showUnsubscribers_Action()
{
  // Keeps the null id unless a customer with an id other than 0 is chosen.
  cID company{cNullId()};
  if (const std::optional<cModelID> id = control<cModelPopup>(QStringLiteral("pu_customer"))->ModelId(-2))
    if (id->getIDAsInteger() != 0)
      company = cID(id->getIDAsInteger(), false);
  auto* window = new winUnsubscribers();
  window->init(company);
}

// The controls are looked up by name and must exist before this runs.
void winEmailTemplate::connectUnsubscriberAndTrackingControls()
{
  connectGuarded(control<cCheckBox>(QStringLiteral("cb_checkForUnsubscribers")), &cCheckBox::evAction, this,
                 &winEmailTemplate::cb_checkForUnsubscribers_Action);
  connectGuarded(control<QPushButton>(QStringLiteral("pb_checkNowForUnsubscribers")), &QPushButton::clicked, this,
                 [this] { pb_checkNowForUnsubscribers_Action(); });
  connectGuarded(control<QPushButton>(QStringLiteral("pb_showUnsubscribers")), &QPushButton::clicked, this,
                 [this] { pb_showUnsubscribers_Action(); });
  connectGuarded(control<QPushButton>(QStringLiteral("PB_refreshtrackdata")), &QPushButton::clicked, this,
                 [this] { PB_refreshtrackdata_Action(); });
  connectGuarded(control<cCheckBox>(QStringLiteral("cb_trackPersonalize")), &cCheckBox::evAction, this,
                 &winEmailTemplate::cb_trackPersonalize_Action);
  // Opening the tracking page runs the same handler as its button, so the time label is renewed as
  // well. The index has to follow the order of the tabs.
  connectGuarded(TabPanel1(), &cTabPanel::evChange, this, [this] {
    if (TabPanel1()->currentIndex() == 3)
      PB_refreshtrackdata_Action();
  });
}

// The unsubscribe landing page is the tracking service's; nothing is missing on this side.
bool winEmailTemplate::isUnsubscribeLandingPageStillMissing() { return false; }
