#pragma once

#include "model/addresses/cPersonenPrivatAnschrift.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/persons/IF_SocialmediaParticipant.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <optional>

class cJobSelection;

class cModelIDSelection;

// One person: a row of "personen", loaded from vw_personen_detail. Its business data lives in
// its jobs, each of which joins it to a company unit; the person itself holds names,
// salutations, private phones, e-mail and house address, language, note, birth date, photo,
// private web address, Skype name, six social-media addresses and the anonymisation marker.
// Name parsing and salutation guessing are in PersonNames.
//
// Property names for edit controls and exports (letter case ignored), besides those of the
// contact partner: Vorname, Nachname, EMailAddress (the held address as typed), Notiz, Sprache,
// url, twitter_url, facebook_url, YouTube_url, Blogger_url, xing_url, linkedIn_url,
// mAnonymizedForEverybodyExcept. The address parts are the contact partner's, whose setters
// drop the kept postal block on every change and never lose the country.
class cPerson : public cContactPartner, public IF_PersonAnschriftSource, public IF_SocialmediaParticipant
{
public:
  cPerson() = default;

  static const cModelProperties& PersonProperties();

  // The private address the row points to, typed in the person's window; the null address
  // (none) is never written.
  std::vector<std::shared_ptr<IF_Model>> RecordsSavedWith() override;

  // What dropping or pasting onto a person came to: assigned (merged or moved), declined by the
  // user, or refused (nothing assignable, a right missing, the same person).
  enum class AssignResult { Assigned, Declined, Refused };

  // --- names
  QString Vorname() const override { return mVorname; }
  void setVorname(const QString& vorname) { mVorname = vorname; }
  QString Nachname() const override { return mNachname; }
  void setNachname(const QString& nachname) { mNachname = nachname; }
  QString Sprache() const { return mSprache; }
  void setSprache(const QString& sprache) { mSprache = sprache; }
  QString url() const { return mURL; }
  void setUrl(const QString& url) { mURL = url; }
  QByteArray Picture() const { return mPicture; }
  // The photo in memory only (as its column holds it); the column is written by its own statement.
  void setPicture(const QByteArray& picture) { mPicture = picture; }

  // --- social-media addresses
  QString twitter_url() const override { return mTwitterURL; }
  void setTwitter_url(const QString& value) override { mTwitterURL = value; }
  QString facebook_url() const override { return mFacebookURL; }
  void setFacebook_url(const QString& value) override { mFacebookURL = value; }
  QString YouTube_url() const override { return mYouTubeURL; }
  void setYouTube_url(const QString& value) override { mYouTubeURL = value; }
  QString Blogger_url() const override { return mBloggerURL; }
  void setBlogger_url(const QString& value) override { mBloggerURL = value; }
  QString xing_url() const override { return mXingURL; }
  void setXing_url(const QString& value) override { mXingURL = value; }
  QString linkedIn_url() const override { return mLinkedinURL; }
  void setLinkedIn_url(const QString& value) override { mLinkedinURL = value; }

  // --- anonymisation: the display name of the user who hid the personal data, empty for none
  QString mAnonymizedForEverybodyExcept;
  // True when the person is anonymised by anyone but the logged-in user. While the marker is the
  // one read, the server's answer counts (it knows the owning login); otherwise, for a new person
  // or a marker changed here, the marker is compared with the user's name (letter case ignored).
  // The server holds the data back from such a user (vw_personen_detail) and refuses changes.
  bool isAnonymizedForCurrentUser() const;

  // A further identifier, written only when set; nothing reads it.
  std::optional<cID> mRuvidivo_id;

  // --- contact partner and private address block
  // The stored private address or the null house address, never none.
  std::shared_ptr<cHouseAddressVirtual> getHouseAddress() override { return HouseAddress(); }
  // A person has no P.O. box.
  std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() override { return nullptr; }
  QString getCompanyName() override { return QString(); }
  QByteArray getPicture() override { return mPicture; }
  QString Name() override { return Bezeichnung(false); }
  QString getAnredeAdresse() override { return cContactPartner::getAnredeAdresse(); }
  QString Bezeichnung(bool singleLine) const override { return cContactPartner::Bezeichnung(singleLine); }
  qint64 AdressenPrefModes_ID() override { return cContactPartner::AdressenPrefModes_ID(); }
  QString AnschriftManuell() const override { return cContactPartner::AnschriftManuell(); }
  std::shared_ptr<cHouseAddressVirtual> HouseAddress() override { return cContactPartner::HouseAddress(); }

  // --- jobs, departments, contacts: read once per record object, then kept
  std::shared_ptr<cJobSelection> Jobs();
  std::optional<cID> getFullTimeJobID();
  bool HasFullTimeJob() { return getFullTimeJobID().has_value(); }
  // The person's departments: its own, its jobs' and those of its jobs' units (read once and
  // kept; useKept false reads them anew).
  std::shared_ptr<cRessortSelection> Ressorts(bool useKept = true) override;
  // The person's contact history, its jobs' contacts included.
  std::shared_ptr<cContactSelection> Contacts();

  // --- finding persons
  // The person of the job; none for a job without a row (and for no job).
  static std::shared_ptr<cPerson> NewInstanceForJobId(const cID& jobId);
  // The first person of that first and last name (letter case ignored, "%" and "_" literal);
  // else a new, unsaved person of that name; none when the user may not create persons.
  static std::shared_ptr<cPerson> NewInstanceForVornameNachname(const QString& vorname, const QString& nachname);

  // --- taking over dropped records
  // The first record of the selection: a job is moved to this person, a person merged into it.
  // Refused for an empty selection or one of several tables.
  AssignResult AssignToMe(const cModelIDSelection& selection);
  // Asks, then merges the other person into this one on the server: its jobs, contacts, list
  // memberships and department links come over and it is deleted. Refused without the rights
  // (the user is told) and for this person itself.
  AssignResult MergePersonWithMe(cPerson& other);

  // Moves a job to a person after asking; the job records install it, since only they know how
  // a job is named and what goes with it.
  using JobMover = std::function<AssignResult(const cModelID& job, cPerson& person)>;
  // Returns the mover installed before.
  static JobMover setJobMover(JobMover mover);

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("personen")); }
  const cModelProperties& evGetProperties() const override { return PersonProperties(); }
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("personen"); }
  int evGetGender() const override { return 2; }
  // Never empty: at least the blank between the names.
  QString evBezeichnung(bool) const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_personen_detail"); }
  QString evGetDeleteExplanation() override;
  std::vector<cField> evGetDBFields() const override;
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cPerson>(); }

  bool evInitPartnerWithRecordSet(cRecordSet& row, const QString& prefix) override;
  void evInitWithContactRecordSet(cContactPartnerRecordSet& row) override;
  std::shared_ptr<cContactSelection> evGetContactSelection() override { return Contacts(); }
  QString evGetNachname() override { return mNachname; }
  QString evGetVorname() override { return mVorname; }
  std::shared_ptr<cAnschrift> evGetAnschriftPreferred() override;
  // The held address when it passes the check, else a new null address.
  std::shared_ptr<cEMailAddress> evGetEmailAddressPrivate() override { return EMailAddress(); }
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressPrivate() override { return HouseAddress(); }
  QString evGetPhonePrivate() override { return mPhone; }
  QString evGetAnredeAdresse() override { return mAnredeAdresse; }
  QString evGetRawAnredeBrief() override { return mRawAnredeBrief; }
  // A person has no business address of its own.
  std::shared_ptr<cHouseAddressVirtual> evGetHouseAddressBusiness() override;

private:
  // The server's answer for the marker as read; none for a person not read from the detail view.
  std::optional<bool> mMaskedForCaller;
  QString mMarkerAsRead;
  // The ids a query answers in its first column, kept as a list of the table.
  static cIDList idsOf(const QString& table, const QString& sql);
  void forgetRelations();

  QString mVorname;
  QString mNachname;
  QByteArray mPicture;
  QString mSprache;
  QString mBloggerURL;
  QString mTwitterURL;
  QString mYouTubeURL;
  QString mLinkedinURL;
  QString mXingURL;
  QString mFacebookURL;
  QString mURL;
  std::shared_ptr<cJobSelection> mJobs;
  std::shared_ptr<cContactSelection> mContacts;
};
