#pragma once

#include "db/cModelIDSelection.h"
#include "db/cMultiTableModelSelection.h"
#include "foundation/CiOrderedMap.h"

#include <QHash>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class AddressBookGroup;
class IF_ContactPartner;
class IF_winProgress;
class QFile;
class QObject;
class QWidget;
class cContact;
class cAnschrift;
class cCompactRows;
class cContactPartner;
class cContactPartnerRecordSet;
class cEMailAddress;
class cID;
class cRecordSet;

// The recipient set of a mass e-mail, a serial letter, an export or a hand-over to the mail
// program: persons, jobs and company units, one member per record id, in the order they were
// first added (the server's row order when loaded from a query, which sorts nothing). Before the
// action runs the set tells which members are unusable for it (no usable e-mail address, no
// complete postal address, no letter salutation, inactive, an address another member has too),
// as counts and as record ids to mark in a list, and strips them on request.
//
// Every count, list and strip walks the members once (ForEachPartner) and tests each member once,
// reading its data afresh through the contact-partner interface; the walks over postal address
// blocks read what the blocks need for a batch of members at a time (ForEachPartnerWithAnschrift).
// A member that is no contact partner makes them raise IllegalCastException before anything is
// removed. The set shows no messages; used by one thread at a time (the send and mail-merge
// threads only read a set that the main thread has handed over).
//
// A set loaded from rows keeps the rows, compactly, instead of a record per member: a member's
// record is made from its row when it is asked for and lives while somebody holds it (a walk over
// all members makes them a batch at a time, getAsArray all together). A mailing to many
// recipients thus holds about its data.
class cContactPartnerSelection : public cMultiTableModelSelection
{
public:
  using PartnerPtr = std::shared_ptr<cContactPartner>;

  cContactPartnerSelection();
  ~cContactPartnerSelection() override;

  // The partners with those record ids as far as the database still has them, in one query.
  static std::shared_ptr<cContactPartnerSelection> NewInstanceForModelIDSelection(const cModelIDSelection& ids);
  // One member per remaining row, made by the record class of the row's "table" (rows of a table
  // without a class are skipped; a later row of the same record id replaces the earlier one's
  // record). Leaves the rows after their end.
  static std::shared_ptr<cContactPartnerSelection> NewInstanceForContactpartnerRecordSet(
    cContactPartnerRecordSet& rows);
  // The same a part at a time, for a caller that lets its event loop turn between parts: from
  // rows of any set with the view's columns (the rows of a read beside the windows), which must
  // outlive the builder; the records are made as from the view's own record set.
  class Builder
  {
  public:
    explicit Builder(cRecordSet& rows);
    // The members of at most that many more rows; true while rows are left.
    bool Add(qint64 rowCount);
    const std::shared_ptr<cContactPartnerSelection>& Set() const { return mSet; }

  private:
    void addCurrentRow();

    // What the first row of each table told, by the table's text in the rows: the table of its
    // record class (empty: rows without a class, skipped), and whether its records are keyed by
    // the row's id (else they are made at once, as a record set does).
    struct Kind
    {
      QString table;
      bool byRowId = false;
    };
    cRecordSet& mRows;
    std::shared_ptr<cContactPartnerSelection> mSet;
    int mTableColumn = 0;
    int mIdColumn = 0;
    QHash<QString, Kind> mKinds;
  };
  // The recipients of a stored mailing.
  static std::shared_ptr<cContactPartnerSelection> NewInstanceForEMailSending(const cID& sendingId);

  // --- members
  // Every member at once (a record each, made together when asked for).
  std::vector<PartnerPtr> getAsArray() const;
  // Hands every member to take, in order, their records made a batch at a time (ForEachModel):
  // the walk of the checks, strips and exports, which holds a batch of records, not one per member.
  // take must not add or remove members.
  void ForEachPartner(const std::function<void(const PartnerPtr&)>& take) const;
  // The same for a walk that builds the members' postal address blocks: what the blocks of a
  // batch need beyond the rows (a job's company unit and person) is read for the batch at once.
  void ForEachPartnerWithAnschrift(const std::function<void(const PartnerPtr&)>& take) const;
  // The members at the positions from .. from + count - 1 that are there, what their blocks need
  // read for them at once, as that walk reads it.
  std::vector<PartnerPtr> PartnersWithAnschriftAt(qint64 from, qint64 count) const;
  // The same with what their blocks need read beside the windows (ReadBeside), so that the main
  // thread only makes the records: done gets the members on the main thread, or the failure
  // (then no members); at once when nothing is to be read; never when receiver was given and
  // has gone first. How many members one turn of the main thread takes so: kAnschriftBatch.
  using PartnersDone = std::function<void(std::vector<PartnerPtr> partners, std::exception_ptr failure)>;
  void ReadPartnersWithAnschriftAt(qint64 from, qint64 count, QObject* receiver, PartnersDone done) const;
  static constexpr qint64 kAnschriftBatch = 100;
  std::vector<std::shared_ptr<IF_ContactPartner>> getAsIF_ContactPartnerArray() const;
  // The member at the zero-based position; none outside 0 .. Count - 1.
  PartnerPtr getContactPartnerForIndex(qint64 index) const;
  // Adds the other set's contact partners; a member of the same record id is replaced by the
  // other set's object. The other set's members are made for it and held here.
  void Union(const cContactPartnerSelection& other);

  // --- e-mail addresses
  // One address per member, leaving out members without an address (skipWithoutAddress) and
  // members whose address fails the check (skipInvalid).
  std::vector<std::shared_ptr<cEMailAddress>> EmailAddresses(bool skipWithoutAddress, bool skipInvalid) const;
  // The address texts of EmailAddresses(skipWithoutAddress, true).
  QStringList EmailAddressesAsStringArray(bool skipWithoutAddress) const;
  // Address text to member, letter case ignored; each text maps to the last member that has it.
  // Without skipWithoutAddress the members without an address share the empty text.
  CiOrderedMap<PartnerPtr> getEmailAddressMap(bool skipWithoutAddress) const;
  // Members with a missing or bad address.
  qint64 NumOfEMailAddressLess() const;
  cModelIDSelection getEmailAddressLessModelIds() const;
  void StripKPsWithBadEmails();
  // Members whose address text (letter case ignored) an earlier member already has; members
  // without an address never count.
  qint64 NumOfEMailDuplicates() const;
  // Every member whose address text another member has too.
  cModelIDSelection getEmailAddressDuplicatesModelIDs() const;

  // --- postal addresses
  // What the questions before serial letters count, taken a member at a time, so that the
  // members can come a batch at a time: those without a complete preferred postal address block,
  // of them the jobs whose block lacks only the address salutation, and the inactive ones among
  // the others (the questions come in this order, and those without a block are gone or the
  // letters ended before activity is asked about).
  struct LetterCheck
  {
    cModelIDSelection anschriftLess;
    qint64 withoutSalutation = 0;
    cModelIDSelection inactive;

    void Take(IF_ContactPartner& partner);
    // What those without a block lack, for the user (AnschriftLessLack).
    QString AnschriftLessLack() const;
  };
  // The complete preferred postal address blocks.
  std::vector<std::shared_ptr<cAnschrift>> Anschriften() const;
  qint64 NumOfAnschriftLess() const;
  // What those members lack, for the user: a job's block needs the address salutation (it names
  // the person by it), every other block the postal address.
  QString AnschriftLessLack() const;
  cModelIDSelection getAnschriftLessModelIds() const;
  void StripAnschriftLess();

  // --- letter salutation
  // The members the database reports as lacking a letter salutation, in one call for the set.
  cModelIDSelection getBriefanredeLessModelIds();
  // Removes members whose letter salutation is blank. This local rule and the server's answer
  // above need not agree; the pre-send check goes by the server's.
  void StripKPsWithMissingBriefanrede();

  // --- activity
  qint64 NumOfInactive() const;
  cModelIDSelection getInActiveModelIds() const;
  void StripInactive();

  // --- address book
  // Asks for the group (none: the export ends silently), then writes every member into the
  // address book as an entry of that group, found again by its record id on a later export, and
  // saves the book once at the end. One message tells how it went, with the counts and the
  // members that could not be written or that several entries belong to; a member that cannot
  // join the group ends the export without saving anything. The progress window (may be none)
  // shows while it runs.
  using AddressBookGroupChooser = std::function<std::shared_ptr<AddressBookGroup>()>;
  void ExportToAddressbook(const AddressBookGroupChooser& chooseGroup, IF_winProgress* progress) const;
  bool ExportToOutlook() const { return false; }

  // --- serial letters and file exports
  // Starts the serial letters of the Word template in the background (cMailMergeTask) with a
  // progress window "Erstelle Seriendokument"; returns at once. Nothing for no template or a
  // missing file; false, with the user told, while another serial letter runs, which goes on.
  // outputParent as cMailMergeTask takes it.
  bool createSerienBrief(const QString& templatePath, const QString& outputParent = QString());
  // The tab-separated data source of a serial letter: the header "Anschriftzeile1" ...
  // "Anschriftzeile6", "Briefanrede", then one row per member; tabs and line breaks removed from
  // the values, rows joined by LF. A private temporary file (0600) that is removed when the last
  // holder lets it go; none when it cannot be written. RenderInWord is the same.
  std::shared_ptr<QFile> ExportFieldsToWordDataSource() const;
  std::shared_ptr<QFile> RenderInWord() const { return ExportFieldsToWordDataSource(); }
  // One new, unsaved contact per member, type 7, "Serienbrief " + the document's name, sent by
  // the logged-in user now.
  std::vector<std::shared_ptr<cContact>> CreateKontaktRecordsForSerienbrief(const QString& documentName) const;
  // The members as a vCard file the user chooses ("vCard.vcf"), the cards made while the progress
  // window (may be none) counts; then the number of cards written is told and the file shown.
  // Nothing when the user cancels. parent: the window the save dialog belongs to.
  void ExportTovCard(IF_winProgress* progress = nullptr, QWidget* parent = nullptr) const;

protected:
  std::vector<ModelPtr> evMakeModels(const std::vector<qint64>& sources) const override;

private:
  // Stores a row of the set's own as the member of that record id.
  void addRow(qint64 row, const QString& key);

  std::unique_ptr<cCompactRows> mRows;

  enum class Reading { Rows, WithAnschrift };
  void walk(Reading reading, const std::function<void(const PartnerPtr&)>& take) const;
  template <class Test>
  cModelIDSelection idsOf(Test test, Reading reading = Reading::Rows) const;
  template <class Test>
  void strip(Test test, Reading reading = Reading::Rows);
  template <class Test>
  qint64 count(Test test, Reading reading = Reading::Rows) const;

public:
  // --- kept with the serial letters; nothing calls it
  // Does nothing with the file.
  void createSerienBrief_WIN_OLD(const QString&) const {}
};
