#pragma once

#include "db/cUniTableModelSelection.h"

#include <QString>

#include <memory>
#include <vector>

class IF_EMailSending;
class cCompactRows;
class cContact;
class cRecordSet;
class cContactPartnerSelection;
class cModel;
class cModelID;

// A set of contacts (table contacts): the history of a person, job, company unit or company, the
// delivery records of a mass e-mail sending, or a batch of new contacts for a recipient set.
// Members keep the order of the query that loaded them (histories: newest first, contacts not
// yet sent last) or the order they were added in.
//
// A history keeps its rows, compactly, instead of a record per contact: a member's record is
// made from its row when it is asked for and lives while somebody holds it (a walk over all
// members makes them together), so that a long history costs its data until its records are
// wanted.
class cContactSelection : public cUniTableModelSelection
{
public:
  using ContactPtr = std::shared_ptr<cContact>;

  cContactSelection();
  ~cContactSelection() override;

  // --- loaded from the database, one query each
  // The history of a person or job (vw_contacts_list; a person's includes its jobs'), a company
  // unit (vw_contacts_list_company: the unit and the jobs in it) or a company (every unit and its
  // jobs). A record not saved yet has none and costs no query; another table gives none too.
  static std::shared_ptr<cContactSelection> NewInstanceForContactpartner(cModel& record);
  // The query of that history; empty for a record that has none (not saved yet, another table).
  static QString HistorySQL(cModel& record);
  // The history from the rows of its query (any thread); leaves the rows after their end.
  static std::shared_ptr<cContactSelection> NewInstanceForHistoryRows(cRecordSet& rows);
  // The delivery records of a sending; onlySent wins over onlyUnsent, neither gives all.
  static std::shared_ptr<cContactSelection> NewInstanceForEmailSendingFromDatabase(IF_EMailSending& sending,
                                                                                   bool onlySent, bool onlyUnsent);
  // The query of the above: each row the contact with its partner's address, name and record id,
  // the salutation masked as the user may see it.
  static QString SQLForEmailSending(qint64 sendingId, bool onlySent, bool onlyUnsent);

  // --- new, unsaved contacts; nothing is written until a unit of work holding them commits
  // One outgoing contact of the type per recipient, in the set's order, sent by the logged-in
  // user; each draws its id when it is made.
  static std::shared_ptr<cContactSelection> NewInstanceOfUnsavedContactsForContactPartnerSelection(
    const cContactPartnerSelection& recipients, qint64 contactType);
  // One delivery record of the sending per recipient, all ids reserved in one request first.
  // Without a set, an empty selection.
  static std::shared_ptr<cContactSelection> NewInstanceOfUnsavedContactsForContactPartnerSelectionAndEmailSending(
    const cContactPartnerSelection* recipients, IF_EMailSending& sending);

  // --- members
  // The contact at the zero-based position; none outside the selection.
  ContactPtr getContactForIndex(qint64 index) const;
  ContactPtr getContactForModelId(const cModelID& id) const;
  std::vector<ContactPtr> getAsArray() const;
  // The partners of the contacts, each once; contacts without a partner add nothing.
  std::shared_ptr<cContactPartnerSelection> ContactPartnerSelection() const;
  // Drops every contact that has a sent time.
  void RemoveAlreadySent();
  // The first contact whose partner has that record id; none when no contact has.
  ContactPtr getContactForContactPartnerModelID(const cModelID& partner) const;

protected:
  std::vector<ModelPtr> evMakeModels(const std::vector<qint64>& sources) const override;

private:
  void AddRows(const QString& sql);

  // The rows of a history, from which its members' records are made.
  std::unique_ptr<cCompactRows> mRows;
};
