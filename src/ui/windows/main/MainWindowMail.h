#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class IF_MainWindowHost;
class cContactPartnerSelection;

// The main window's e-mail requests: the recipients taken from the CRM list and cleaned, the
// e-mail menu, a new mailing in the template window, a message in the desktop's mail program,
// serial letters, and a mail of the user's mail program taken into the contact history.
class MainWindowMail
{
public:
  explicit MainWindowMail(IF_MainWindowHost& host);

  // Connects the e-mail commands of the window's dispatcher.
  void ConnectCommands();

  std::shared_ptr<cContactPartnerSelection> getSelectedKontaktPartnerSelection(bool onlySelectedRows,
                                                                               bool allRowsWhenNoneSelected);
  // The CRM list's recipients after StripBadReceivers; none when the user marked rows or
  // cancelled.
  std::shared_ptr<cContactPartnerSelection> getEMailReceiverCandidates();
  // The four questions (no address, no salutation, inactive, shared address) for the set; none
  // when the user chose to mark the rows or cancelled.
  void StripBadReceivers(std::shared_ptr<cContactPartnerSelection>& recipients);
  // The e-mail menu at the pointer; its entry goes to the frontmost main window's commands.
  void HandleEmailRequest();
  static QStringList EMailMenuEntries();
  void HandleNewCRVEMailRequest(const std::shared_ptr<cContactPartnerSelection>& recipients);
  // A new message in the desktop's mail program; a set too large for one address goes to the
  // template window instead.
  void HandleMailToRequest(const std::shared_ptr<cContactPartnerSelection>& recipients);
  // "mailto:" + the address for one, "mailto:?bcc=" + all joined by "," for more, each address
  // percent-encoded; empty when the address would be longer than kMailToMaxLength.
  static QString MailToUrl(const QStringList& addresses);
  static constexpr int kMailToMaxLength = 2000;
  void HandleMailMergeRequest();
  // Takes the mail from the user's mail program into the contact history of its sender or
  // receiver, with the raw message as a document, in one transaction.
  void HandleSaveEMailRequest();

private:
  IF_MainWindowHost& mHost;
};
