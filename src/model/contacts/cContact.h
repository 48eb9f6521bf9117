#pragma once

#include "model/cModel.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <optional>

class IF_EMailSending;
class cContactPartner;
class cEMailAddress;

// One entry of the contact history (table contacts, read through vw_contacts_detail): one
// exchange between the organisation and a contact partner (a person, a job or a company unit),
// such as a call, a letter, an e-mail, or one recipient's copy of a mass e-mail.
//
// A contact has two sides. mInbound true makes the sender the partner, false the receiver; the
// other side is the organisation's (the user who recorded it). The row names only the partner,
// as to_table plus one of personen_id, jobs_id, companyunits_id.
//
// The delivery records of a mass e-mail are contacts of type 6 without a sent time until the
// recipient's message has gone out; the unsent ones are the sending's queue.
//
// Properties the contact window binds (letter case ignored): mBezeichnung, mContactTypeId,
// mNotiz, mCustomers_id, mVisibleOnlyToCurUser, mBriefanrede, mDateTimeSentOnAt, mInbound.
class cContact : public cModel
{
public:
  // Ids of the lookup table contacttypes that the program gives a meaning of its own.
  enum ContactTypes : qint64 {
    kContact = 1,      // the default type of a new contact
    kEMail = 3,        // an e-mail handed to the mail program or taken over from it
    kRelavoEMail = 6,  // one recipient's message of a mass e-mail the program sent
    kSerialLetter = 7,
  };

  static const QString& kTableName();

  // --- making contacts
  // A stored contact from the current row (any view with the contact columns).
  static std::shared_ptr<cContact> NewInstance(cRecordSet& row);
  // The stored contact with that id; cRecordNotFoundException when there is none (or it is
  // another person's private contact).
  static std::shared_ptr<cContact> NewInstance(const cModelID& id);
  // A new outgoing contact of the type from sender to receiver; a sender of none stands for the
  // logged-in user. Every type but 6 carries the current time as its sent time. Both sides'
  // records draw their ids when they have none. cUserPermissionViolationException when the user
  // may not create contacts.
  static std::shared_ptr<cContact> New(const std::shared_ptr<cContactPartner>& sender,
                                       const std::shared_ptr<cContactPartner>& receiver, qint64 type);
  // A new delivery record of the sending for the partner (type 6, no sent time), sent by the
  // logged-in user; with an id it takes that reserved id instead of drawing one.
  static std::shared_ptr<cContact> NewForEMailSending(const std::shared_ptr<cContactPartner>& partner,
                                                      IF_EMailSending& sending,
                                                      const std::optional<cModelID>& id = std::nullopt);

  // What a history list shows of a contact. A long history writes its rows from these, read from
  // each row alone, without making a record per row.
  struct Listed
  {
    std::optional<QDateTime> sentOnAt;
    std::optional<QDateTime> handedOverAt;
    std::optional<QDateTime> uncertainAt;
    QString name;
    QString createUser;
    QString customersName;
    qint64 typeId = 0;
    // As cContact's ShownMoment and ShownDay.
    std::optional<QDateTime> shownMoment() const;
    QString shownDay(const QString& day) const;
  };
  // From the current row, as the record made from it would answer.
  static Listed ListedOf(cRecordSet& row);
  Listed listed() const;

  // --- fields
  std::optional<QDateTime> DateTimeSentOnAt() const { return mDateTimeSentOnAt; }
  void setDateTimeSentOnAt(const std::optional<QDateTime>& when) { mDateTimeSentOnAt = when; }
  QString Notiz() const { return mNotiz; }
  void setNotiz(const QString& note) { mNotiz = note; }
  QString Briefanrede() const { return mBriefanrede; }
  void setBriefanrede(const QString& salutation) { mBriefanrede = salutation; }
  qint64 ContactTypeId() const { return mContactTypeId; }
  void setContactTypeId(qint64 type) { mContactTypeId = type; }
  bool IsInbound() const { return mInbound; }
  void setInbound(bool inbound) { mInbound = inbound; }
  // The client company the contact was made for; none for none.
  std::optional<cID> CustomersID() const;
  void setCustomersID(const std::optional<cID>& customer);
  QString CustomersName() const { return mCustomersName; }
  void setCustomersName(const QString& name) { mCustomersName = name; }
  // The mass e-mail sending the contact delivers; none for none.
  std::optional<cID> EmailSendingsID() const;
  std::optional<cID> EmailSourceDocumentID() const { return mEmailsourcedocumentId; }
  void setEmailSourceDocumentID(const std::optional<cID>& document) { mEmailsourcedocumentId = document; }
  bool VisibleOnlyToCurUser() const { return mVisibleOnlyToCurUser; }
  void setVisibleOnlyToCurUser(bool priv) { mVisibleOnlyToCurUser = priv; }
  QString ContactPartnerName() const { return mContactPartnerName; }
  void setContactPartnerName(const QString& name) { mContactPartnerName = name; }
  std::shared_ptr<cEMailAddress> EmailAddress() const { return mEmailAddresse; }
  // The name of the user who recorded the contact.
  QString CreateUserName() const { return mCreateUser; }

  // --- type
  // The type's name from the contacttypes table (read once per run); empty for an unknown type.
  QString ContactTypeBezeichnung() const;
  // The names ContactTypeBezeichnung answers, by contact type id, for code that writes many
  // contacts where the lookup tables cannot be reached (another thread). Main thread.
  static QHash<qint64, QString> ContactTypeNames();
  bool IsEMail() const { return mContactTypeId == kEMail || mContactTypeId == kRelavoEMail; }
  bool IsRelavoEMail() const { return mContactTypeId == kRelavoEMail; }
  bool HasBeenSentAlready() const { return mDateTimeSentOnAt.has_value(); }
  // A delivery record whose mail may have arrived: it went out whole but no answer said so
  // (column deliveryuncertainat, written by the server's send claims only). Not while sent.
  bool DeliveryUncertain() const { return !mDateTimeSentOnAt && mDeliveryUncertainAt.has_value(); }
  void setDeliveryUncertainAt(const std::optional<QDateTime>& since) { mDeliveryUncertainAt = since; }
  // When the delivery record's mail was handed to the desktop's mail program as a draft (column
  // handedovertoclientat, written by MarkHandedOver only); nothing was sent then.
  std::optional<QDateTime> HandedOverAt() const { return mHandedOverAt; }
  // As the server has it now (another window may have handed the draft over); writes nothing.
  void setHandedOverAt(const std::optional<QDateTime>& when) { mHandedOverAt = when; }
  // How the lists word such a record's state, and its day given as they write days ("an das
  // Mailprogramm übergeben am 05.03.2026"); the server's export and sent history say it alike.
  static inline const QString kHandedOver = QStringLiteral("an das Mailprogramm übergeben");
  static QString HandedOverOn(const QString& day);
  // The same for a record whose mail may have arrived ("Zustellung ungewiss seit 05.03.2026").
  static inline const QString kUncertain = QStringLiteral("Zustellung ungewiss");
  static QString UncertainSince(const QString& day);
  static inline const QString kNotSent = QStringLiteral("noch nicht versendet");

  // The moment a list shows for the record: its sent time; else, while its mail may have arrived,
  // since when; else its hand-over. None for a record with none of them.
  std::optional<QDateTime> ShownMoment() const;
  // How a list words that moment's day, given as the list writes days: the day itself for a sent
  // record, "Zustellung ungewiss seit …", "an das Mailprogramm übergeben am …", or "noch nicht
  // versendet" without a moment.
  QString ShownDay(const QString& day) const;
  // The record is shown by a state beside its day (uncertain or handed over), not as sent.
  bool ShowsAState() const { return !mDateTimeSentOnAt && (mDeliveryUncertainAt || mHandedOverAt); }
  // Stamps the hand-over on the server at once; false (and nothing kept) when no row took it.
  bool MarkHandedOver(const QDateTime& when);

  // --- sides, resolved on first use and kept
  // The sender's record id: the one set, else the person who recorded the contact.
  std::optional<cModelID> SenderModelID();
  std::optional<cModelID> ReceiverModelID() const { return mReceiverModelID; }
  // The records of the sides; none without a record id or when it names no record.
  // IllegalCastException when the record is no contact partner.
  std::shared_ptr<cContactPartner> Sender();
  std::shared_ptr<cContactPartner> Receiver();
  // The partner's side: the sender of an incoming contact, else the receiver.
  std::optional<cModelID> ContactPartnerModelID();
  std::shared_ptr<cContactPartner> ContactPartner();
  // Sets the record id of the partner's side; a record already resolved for it stays.
  void setContactPartnerModelID(const std::optional<cModelID>& id);
  // Swaps sender and receiver (their ids and records) and the direction, so that the partner
  // stays the partner.
  void ExchangeSenderAndReceiver();

protected:
  std::optional<cTable> evGetTable() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_contacts_detail"); }
  const cModelProperties& evGetProperties() const override;
  void evInitDefaultValues() override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  bool evMandatoryFieldsAreMissing(bool tellUser) override;
  std::shared_ptr<cModel> evGetEmptyClone() override;
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Kontakt"); }
  int evGetGender() const override { return 1; }

private:
  static std::shared_ptr<cContactPartner> PartnerFor(const std::optional<cModelID>& id);
  // What visible_only_to_person_id is written as (see the field list).
  std::optional<cID> VisibleOnlyToPersonToWrite() const;

  std::optional<QDateTime> mDateTimeSentOnAt;
  std::optional<QDateTime> mHandedOverAt;
  std::optional<QDateTime> mDeliveryUncertainAt;
  qint64 mContactTypeId = 0;
  QString mNotiz;
  bool mInbound = false;
  std::optional<cID> mEmailSendingsID;
  std::optional<cModelID> mSenderModelID;
  std::optional<cModelID> mReceiverModelID;
  std::shared_ptr<cContactPartner> mSender;
  std::shared_ptr<cContactPartner> mReceiver;
  QString mContactPartnerName;
  std::optional<cID> mCustomers_id;
  QString mCustomersName;
  bool mVisibleOnlyToCurUser = false;
  // The person the stored row keeps the contact private to; none for a public or new contact.
  std::optional<cID> mStoredVisibleOnlyToPersonID;
  std::shared_ptr<cEMailAddress> mEmailAddresse;
  QString mBriefanrede;
  std::optional<cID> mEmailsourcedocumentId;
  QString mCreateUser;
};
