/*
 * Keeps a set of contact partners as compact rows plus keys and turns a row into a record when a
 * member is needed. The Builder copies each row into the set's store and registers either a key
 * with the row's number or a finished record; evMakeModels later makes records from those numbers.
 * The checks on e-mail, postal address, salutation and activity mostly run a small test over the
 * members through walk, by way of count, idsOf and strip. Walks that need postal blocks have the
 * units and persons of jobs read for many records together. The rest hands the members to the
 * address book, serial letters, a data file for merging, contact records and vCards.
 */
#include "cContactPartnerSelection.h"

#include "cContactPartner.h"
#include "cContactPartnerRecordSet.h"
#include "db/DB.h"
#include "db/ReadBeside.h"
#include "db/cCompactRows.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/Grammatik.h"
#include "foundation/IF_winProgress.h"
#include "foundation/IllegalCastException.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cModelExportSession.h"
#include "model/contactpartners/cMailMergeTask.h"
#include "model/contacts/cContact.h"
#include "model/jobs/cJob.h"
#include "model/vcard/cvCardSelection.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookPerson.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <limits>

namespace {

// Table names as the record ids carry them: they pick the id lists for the salutation query, and
// kJobs is compared with an id's table in LetterCheck.
const QString kPersonen = QStringLiteral("personen");
const QString kJobs = QStringLiteral("jobs");
const QString kCompanyUnits = QStringLiteral("companyunits");

// No object and the null address both count as lacking. An address that is there but fails the
// check does not; hasUsableAddress rules that one out as well.
bool lacksAddress(const std::shared_ptr<cEMailAddress>& address) { return !address || address->IsNullEMailAddress(); }

bool hasUsableAddress(IF_ContactPartner& partner)
{
  const std::shared_ptr<cEMailAddress> address = partner.EMailAddress();
  return !lacksAddress(address) && address->looksValid();
}

// The block may be none, as a partner can answer no block at all, so it is tested before
// IsComplete.
bool hasCompleteAnschrift(IF_ContactPartner& partner)
{
  const std::shared_ptr<cAnschrift> block = partner.getAnschriftPreferred();
  return block && block->IsComplete();
}

// Asks for the id without fetching, so that wording the error starts no further read.
IllegalCastException notAPartner(IF_Model& model)
{
  return IllegalCastException(
    QStringLiteral("Der Datensatz „%1“ ist kein Kontaktpartner.").arg(model.ModelId(false).stringValue()));
}

// A guarded conversion: none stays none, anything but a contact partner raises.
template <class Partner>
std::shared_ptr<Partner> asPartner(const cModelSelection::ModelPtr& model)
{
  if (!model)
    return nullptr;
  // The target type decides how strict this is: IF_ContactPartner accepts whatever implements the
  // interface, cContactPartner only records derived from that class.
  auto partner = std::dynamic_pointer_cast<Partner>(model);
  if (!partner)
    throw notAPartner(*model);
  return partner;
}

}  // namespace

// --- factories --------------------------------------------------------------------------------

std::shared_ptr<cContactPartnerSelection> cContactPartnerSelection::NewInstanceForModelIDSelection(
  const cModelIDSelection& ids)
{
  // The records are made from the rows as they arrive, while the server produces the next ones;
  // nor is the whole result held beside them.
  const std::unique_ptr<cContactPartnerRecordSet> rows = cContactPartnerRecordSet::NewStreamedInstance(ids);
  // The streamed set ends with this function. The selection does not need it any more, because the
  // Builder has copied the rows into the selection's own store.
  return NewInstanceForContactpartnerRecordSet(*rows);
}

std::shared_ptr<cContactPartnerSelection> cContactPartnerSelection::NewInstanceForEMailSending(const cID& sendingId)
{
  const std::shared_ptr<cContactPartnerRecordSet> rows =
    cContactPartnerRecordSet::NewInstanceForEMailSendingsID(sendingId);
  return NewInstanceForContactpartnerRecordSet(*rows);
}

cContactPartnerSelection::cContactPartnerSelection() = default;

// Defined here, where cCompactRows is a complete type, as destroying the unique_ptr that holds the
// rows requires.
cContactPartnerSelection::~cContactPartnerSelection() = default;

std::shared_ptr<cContactPartnerSelection> cContactPartnerSelection::NewInstanceForContactpartnerRecordSet(
  cContactPartnerRecordSet& rows)
{
  Builder builder(rows);
  // The largest number stands for "all rows": the loop in Add ends when the rows do. Nothing can
  // be left over, so the answer is not looked at.
  builder.Add(std::numeric_limits<qint64>::max());
  return builder.Set();
}

cContactPartnerSelection::Builder::Builder(cRecordSet& rows)
  : mRows(rows), mSet(std::make_shared<cContactPartnerSelection>())
{
  // With no row at all the set gets no row store; evMakeModels allows for that.
  if (!rows.IsOnValidPostion())
    return;
  mTableColumn = rows.getOneBasedColumnNumberForColumnName(cRecordSet::getTableColumnName());
  mIdColumn = rows.getOneBasedColumnNumberForColumnName(QStringLiteral("id"));
  mSet->mRows = std::make_unique<cCompactRows>(rows);
}

// Takes over at most rowCount rows and tells whether more are left, so a caller can fill the set
// in portions. With 250 rows and portions of 100 the calls answer true, true and false, the last
// one adding 50. A count of zero adds nothing and just reports.
bool cContactPartnerSelection::Builder::Add(qint64 rowCount)
{
  for (qint64 n = 0; n < rowCount && mRows.IsOnValidPostion(); ++n, mRows.moveNext())
    addCurrentRow();
  return mRows.IsOnValidPostion();
}

// Avoids making a record per row. The first row of a table makes one, to learn whether the key
// follows from the class's table and the row's id. If it does, later rows of that table just store
// key and row number: 1000 such rows cost one record here. Otherwise each row's record is made at
// once and kept.
void cContactPartnerSelection::Builder::addCurrentRow()
{
  // Without a table column, an id column or an id in the row, nothing can be looked up or learnt,
  // and the row takes the path that makes its record.
  const std::optional<cID> id = mTableColumn > 0 && mIdColumn > 0 ? mRows.getAsId(mIdColumn) : std::nullopt;
  const QString tableText = mTableColumn > 0 ? mRows.text(mTableColumn) : QString();
  const auto kind = id ? mKinds.constFind(tableText) : mKinds.cend();
  // An empty table name marks a table whose first row gave no record to learn from. Its further
  // rows are left out before they take room in the store.
  if (kind != mKinds.cend() && kind->table.isEmpty())
    return;
  // The number given back is the row's place in the set's store; it is what evMakeModels later
  // receives as a source.
  const qint64 row = mSet->mRows->Append(mRows);
  if (kind != mKinds.cend() && kind->byRowId) {
    mSet->addRow(row, cModelID(cTable(kind->table), *id).stringValue());
    return;
  }
  // Made from the row as the set keeps it, as every member made later is.
  cContactPartnerRecordSet kept(*mSet->mRows, {row});
  const cModelSelection::ModelPtr record = cModel::NewInstance(&kept);
  // Called for its check alone: a record that is no contact partner raises here and ends the
  // building.
  asPartner<IF_ContactPartner>(record);
  if (id && kind == mKinds.cend()) {
    // The first row of its table: its record tells the class's table and how it is keyed.
    Kind learnt;
    if (const auto made = std::dynamic_pointer_cast<cModel>(record)) {
      learnt.table = made->TableName();
      // Compares the record's own id with the one put together from the class's table and the
      // row's id. Only when both texts agree may later keys be formed without a record.
      learnt.byRowId = made->ModelId(false).stringValue() == cModelID(cTable(learnt.table), *id).stringValue();
    }
    mKinds.insert(tableText, learnt);
    // The record made for learning is let go; this row becomes a member made on demand like those
    // after it.
    if (learnt.byRowId) {
      mSet->addRow(row, cModelID(cTable(learnt.table), *id).stringValue());
      return;
    }
  }
  mSet->AddModel(record);
}

// No record exists yet that could name its id, so table and id are taken from the key and
// registered beside it. The key must therefore be the text form of a cModelID.
void cContactPartnerSelection::addRow(qint64 row, const QString& key)
{
  AddModelMadeOnDemand(key, row);
  const cModelID id(key);
  RegisterAddedID(id.TableName(), id.ID());
}

// Result i belongs to source i: sources 7 and 3 give the record of row 7 first. Places for which
// no row is found stay empty, so the result has the length of sources in any case.
std::vector<cModelSelection::ModelPtr> cContactPartnerSelection::evMakeModels(const std::vector<qint64>& sources) const
{
  std::vector<ModelPtr> made(sources.size());
  if (!mRows)
    return made;
  cContactPartnerRecordSet rows(*mRows, sources);
  for (size_t i = 0; i < made.size() && rows.IsOnValidPostion(); ++i, rows.moveNext())
    made[i] = cModel::NewInstance(&rows);
  return made;
}

// --- members ----------------------------------------------------------------------------------

std::vector<cContactPartnerSelection::PartnerPtr> cContactPartnerSelection::getAsArray() const
{
  std::vector<PartnerPtr> partners;
  // The array holds its members for as long as it lives. Where one partner at a time is enough,
  // ForEachPartner does without such an array.
  partners.reserve(size_t(Count()));
  for (const ModelPtr& model : Values())
    partners.push_back(asPartner<cContactPartner>(model));
  return partners;
}

void cContactPartnerSelection::ForEachPartner(const std::function<void(const PartnerPtr&)>& take) const
{
  ForEachModel([&take](const ModelPtr& model) { take(asPartner<cContactPartner>(model)); });
}

namespace {

// The pointers are borrowed: the caller must keep the records alive while the jobs are in use.
// Persons, company units and empty places drop out at the cast.
std::vector<cJob*> jobsOf(const std::vector<cModelSelection::ModelPtr>& records)
{
  std::vector<cJob*> jobs;
  for (const cModelSelection::ModelPtr& record : records)
    if (auto* job = dynamic_cast<cJob*>(record.get()))
      jobs.push_back(job);
  return jobs;
}

// Empty places are left out, so the result can be shorter than the records given and its positions
// need not match theirs.
std::vector<cContactPartnerSelection::PartnerPtr> partnersOf(const std::vector<cModelSelection::ModelPtr>& records)
{
  std::vector<cContactPartnerSelection::PartnerPtr> partners;
  partners.reserve(records.size());
  for (const cModelSelection::ModelPtr& record : records)
    if (record)
      partners.push_back(asPartner<cContactPartner>(record));
  return partners;
}

// What the postal blocks of the records need beyond their rows, read for all of them at once.
void readAnschriftSources(const std::vector<cModelSelection::ModelPtr>& records)
{
  // Jobs are the only kind read for here; records of other kinds pass through untouched.
  cJob::LoadUnitsAndPersons(jobsOf(records));
}

}  // namespace

void cContactPartnerSelection::ForEachPartnerWithAnschrift(const std::function<void(const PartnerPtr&)>& take) const
{
  // The second function works on a group of records, which lets one read serve many jobs instead
  // of one read for each block.
  ForEachModel([&take](const ModelPtr& model) { take(asPartner<cContactPartner>(model)); }, readAnschriftSources);
}

std::vector<cContactPartnerSelection::PartnerPtr> cContactPartnerSelection::PartnersWithAnschriftAt(qint64 from,
                                                                                                    qint64 count) const
{
  // A negative count becomes 0, so the end never lies before the start. From 200 with a count of
  // 50 asks for 200 and 250 as the bounds.
  const std::vector<ModelPtr> records = ModelsAt(from, from + std::max<qint64>(count, 0));
  // Converted before the read, so a record that is no contact partner raises without a query for
  // units and persons having been sent.
  std::vector<PartnerPtr> partners = partnersOf(records);
  readAnschriftSources(records);
  return partners;
}

// Like PartnersWithAnschriftAt, but the answer comes through done after the read has finished.
// Making the records and checking their type still happens in this call, so an exception from
// there reaches the caller directly and done is not called.
void cContactPartnerSelection::ReadPartnersWithAnschriftAt(qint64 from, qint64 count, QObject* receiver,
                                                           PartnersDone done) const
{
  // The records are held until their units and persons have been handed to them.
  std::vector<ModelPtr> records = ModelsAt(from, from + std::max<qint64>(count, 0));
  std::vector<PartnerPtr> partners = partnersOf(records);
  // Shared because it is needed twice: here for its statements and in the callback to hand out the
  // rows. It works on borrowed job pointers, which is why the callback carries the records along.
  const auto read = std::make_shared<const cJob::UnitsAndPersonsRead>(jobsOf(records));
  ReadBeside::Select(read->Statements(), receiver,
                     [records = std::move(records), partners = std::move(partners), read, done = std::move(done)](
                       ReadBeside::Rows rows, std::exception_ptr failure) mutable {
                       if (!failure) {
                         try {
                           // An exception while handing out is turned into a failure, so done
                           // hears of it in the same way as of a failed read.
                           read->HandOut(rows);
                         } catch (...) {
                           failure = std::current_exception();
                         }
                       }
                       // On failure the partners are withheld, as their units and persons may be
                       // incomplete. An empty list alone does not mean failure, since an empty
                       // range gives one too; the receiver has to look at the second argument.
                       done(failure ? std::vector<PartnerPtr>() : std::move(partners), failure);
                     });
}

std::vector<std::shared_ptr<IF_ContactPartner>> cContactPartnerSelection::getAsIF_ContactPartnerArray() const
{
  std::vector<std::shared_ptr<IF_ContactPartner>> partners;
  partners.reserve(size_t(Count()));
  for (const ModelPtr& model : Values())
    partners.push_back(asPartner<IF_ContactPartner>(model));
  return partners;
}

cContactPartnerSelection::PartnerPtr cContactPartnerSelection::getContactPartnerForIndex(qint64 index) const
{
  return asPartner<cContactPartner>(getModelForIndex(index));
}

void cContactPartnerSelection::Union(const cContactPartnerSelection& other)
{
  // The other set's objects themselves, so its members are made and held here.
  for (const ModelPtr& model : other.Values())
    if (std::dynamic_pointer_cast<IF_ContactPartner>(model))
      AddModel(model);
}

// --- walking the members ----------------------------------------------------------------------

void cContactPartnerSelection::walk(Reading reading, const std::function<void(const PartnerPtr&)>& take) const
{
  // The reading with postal data costs an extra read for jobs, so it is meant for tests that ask
  // for the preferred block. Leaving it out does not change which members are visited.
  if (reading == Reading::WithAnschrift)
    ForEachPartnerWithAnschrift(take);
  else
    ForEachPartner(take);
}

template <class Test>
qint64 cContactPartnerSelection::count(Test test, Reading reading) const
{
  qint64 n = 0;
  walk(reading, [&](const PartnerPtr& partner) {
    if (test(*partner))
      ++n;
  });
  return n;
}

// Gives ids rather than records, so a caller can keep the answer without holding the members.
template <class Test>
cModelIDSelection cContactPartnerSelection::idsOf(Test test, Reading reading) const
{
  cModelIDSelection ids;
  walk(reading, [&](const PartnerPtr& partner) {
    if (test(*partner))
      ids.AddModelId(partner->ModelId(true));
  });
  return ids;
}

template <class Test>
void cContactPartnerSelection::strip(Test test, Reading reading)
{
  // Every member is tested once, and removed after the walk.
  std::vector<PartnerPtr> failing;
  // Removing inside the walk would change the members while they are being passed through. The
  // collected pointers also keep the failing partners alive until their turn comes.
  walk(reading, [&](const PartnerPtr& partner) {
    if (test(*partner))
      failing.push_back(partner);
  });
  for (const PartnerPtr& partner : failing)
    RemoveModel(partner);
}

// --- e-mail addresses -------------------------------------------------------------------------

std::vector<std::shared_ptr<cEMailAddress>> cContactPartnerSelection::EmailAddresses(bool skipWithoutAddress,
                                                                                     bool skipInvalid) const
{
  std::vector<std::shared_ptr<cEMailAddress>> addresses;
  ForEachPartner([&](const PartnerPtr& partner) {
    const std::shared_ptr<cEMailAddress> address = partner->EMailAddress();
    // With both flags off the list can hold empty pointers, one for each partner that has no
    // address object, so such a caller must test the entries.
    if (lacksAddress(address) && skipWithoutAddress)
      return;
    // This flag also drops partners with no address object, even when skipWithoutAddress is off.
    if (skipInvalid && !(address && address->looksValid()))
      return;
    addresses.push_back(address);
  });
  return addresses;
}

QStringList cContactPartnerSelection::EmailAddressesAsStringArray(bool skipWithoutAddress) const
{
  QStringList texts;
  for (const std::shared_ptr<cEMailAddress>& address : EmailAddresses(skipWithoutAddress, true))
    texts << (address ? address->stringValue(false) : QString());
  return texts;
}

CiOrderedMap<cContactPartnerSelection::PartnerPtr> cContactPartnerSelection::getEmailAddressMap(
  bool skipWithoutAddress) const
{
  // Keyed by the address text, so partners who share an address meet under one key and the map can
  // have fewer entries than the set has members. Kept partners with no address object all fall
  // under the empty text.
  CiOrderedMap<PartnerPtr> map;
  ForEachPartner([&](const PartnerPtr& partner) {
    const std::shared_ptr<cEMailAddress> address = partner->EMailAddress();
    if (lacksAddress(address) && skipWithoutAddress)
      return;
    map.Set(address ? address->stringValue(false) : QString(), partner);
  });
  return map;
}

qint64 cContactPartnerSelection::NumOfEMailAddressLess() const
{
  // Counts failing addresses as well as lacking ones: of 10 members with 1 lacking and 2 failing,
  // 7 addresses remain and the answer is 3. That is the same rule as in hasUsableAddress, so the
  // number agrees with getEmailAddressLessModelIds.
  return Count() - qint64(EmailAddresses(true, true).size());
}

cModelIDSelection cContactPartnerSelection::getEmailAddressLessModelIds() const
{
  return idsOf([](IF_ContactPartner& partner) { return !hasUsableAddress(partner); });
}

void cContactPartnerSelection::StripKPsWithBadEmails()
{
  // The same test as in getEmailAddressLessModelIds: what that one lists is what goes here.
  strip([](IF_ContactPartner& partner) { return !hasUsableAddress(partner); });
}

qint64 cContactPartnerSelection::NumOfEMailDuplicates() const
{
  // Counted directly rather than as Count minus the address-less minus the distinct addresses:
  // that difference would go wrong for members whose shared address fails the check.
  QSet<QString> seen;
  // Counts the members beyond the first for each address. The addresses A, a, a and b give 2,
  // because letter case is folded away and the first A is not counted.
  qint64 duplicates = 0;
  ForEachPartner([&](const PartnerPtr& partner) {
    const std::shared_ptr<cEMailAddress> address = partner->EMailAddress();
    if (lacksAddress(address))
      return;
    const QString key = address->stringValue(false).toCaseFolded();
    if (seen.contains(key))
      ++duplicates;
    else
      seen.insert(key);
  });
  return duplicates;
}

cModelIDSelection cContactPartnerSelection::getEmailAddressDuplicatesModelIDs() const
{
  QHash<QString, cModelID> seen;
  cModelIDSelection duplicates;
  ForEachPartner([&](const PartnerPtr& partner) {
    const std::shared_ptr<cEMailAddress> address = partner->EMailAddress();
    if (lacksAddress(address))
      return;
    const QString key = address->stringValue(false).toCaseFolded();
    const cModelID id = partner->ModelId(true);
    // Names the first holder of the address too, which was passed over when it was met. Three
    // partners with one address give all three ids here, while NumOfEMailDuplicates counts two.
    if (const auto first = seen.constFind(key); first != seen.cend()) {
      duplicates.AddModelId(id);
      duplicates.AddModelId(*first);
    } else {
      seen.insert(key, id);
    }
  });
  return duplicates;
}

// --- postal addresses -------------------------------------------------------------------------

std::vector<std::shared_ptr<cAnschrift>> cContactPartnerSelection::Anschriften() const
{
  // Incomplete blocks are left out, so a block's position says nothing about the position of its
  // partner in the set.
  std::vector<std::shared_ptr<cAnschrift>> blocks;
  ForEachPartnerWithAnschrift([&](const PartnerPtr& partner) {
    if (std::shared_ptr<cAnschrift> block = partner->getAnschriftPreferred(); block && block->IsComplete())
      blocks.push_back(std::move(block));
  });
  return blocks;
}

qint64 cContactPartnerSelection::NumOfAnschriftLess() const
{
  return count([](IF_ContactPartner& partner) { return !hasCompleteAnschrift(partner); }, Reading::WithAnschrift);
}

QString cContactPartnerSelection::AnschriftLessLack() const
{
  // One walk gathers what the sentence needs; LetterCheck can equally be fed partner by partner
  // from a walk that is already under way.
  LetterCheck check;
  ForEachPartnerWithAnschrift([&check](const PartnerPtr& partner) { check.Take(*partner); });
  return check.AnschriftLessLack();
}

// Sorts a partner into at most one of the two lists. Without a complete block it goes to
// anschriftLess, active or not; inactive takes only those whose block is complete. A partner that
// is both inactive and without an address is thus not reported twice.
void cContactPartnerSelection::LetterCheck::Take(IF_ContactPartner& partner)
{
  const std::shared_ptr<cAnschrift> block = partner.getAnschriftPreferred();
  if (block && block->IsComplete()) {
    if (!partner.IsActive())
      inactive.AddModelId(partner.ModelId(true));
    return;
  }
  const cModelID id = partner.ModelId(true);
  // Entered before the salutation is looked at, so withoutSalutation counts a part of this list
  // and cannot exceed it. It counts jobs whose block has the postal address while the address
  // salutation is blank.
  anschriftLess.AddModelId(id);
  // A job's block names the person by the address salutation.
  if (block && !block->LacksPostalAddress() && id.Table().Name() == kJobs &&
      partner.getAnredeAdresse().trimmed().isEmpty())
    ++withoutSalutation;
}

QString cContactPartnerSelection::LetterCheck::AnschriftLessLack() const
{
  // The rest after the salutation cases: 5 without a complete block, 2 of them for the salutation,
  // leaves 3 for the postal address.
  const qint64 withoutAddress = anschriftLess.Count() - withoutSalutation;
  QStringList parts;
  if (withoutSalutation > 0)
    parts << QStringLiteral("Bei %1 fehlt die Anrede (für Adresse)").arg(withoutSalutation);
  // As the second part it starts in lower case and drops the verb, which the first part already
  // supplies. Standing alone it is a full sentence.
  if (withoutAddress > 0)
    parts << (parts.isEmpty() ? QStringLiteral("Bei %1 fehlt die Postanschrift (Straße, PLZ und Ort)")
                              : QStringLiteral("bei %1 die Postanschrift (Straße, PLZ und Ort)"))
               .arg(withoutAddress);
  // The empty text means that nothing is lacking, so callers can use it as the test.
  return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + u'.';
}

cModelIDSelection cContactPartnerSelection::getAnschriftLessModelIds() const
{
  return idsOf([](IF_ContactPartner& partner) { return !hasCompleteAnschrift(partner); }, Reading::WithAnschrift);
}

void cContactPartnerSelection::StripAnschriftLess()
{
  strip([](IF_ContactPartner& partner) { return !hasCompleteAnschrift(partner); }, Reading::WithAnschrift);
}

// --- letter salutation ------------------------------------------------------------------------

cModelIDSelection cContactPartnerSelection::getBriefanredeLessModelIds()
{
  // Ids are numbers the program holds; nothing from outside enters the text.
  const QString sql = QStringLiteral("select * from f_contactpartner_with_missing_briefanrede(") +
                      getIdList(kPersonen)->getAsSQLFriendlyArrayString() + u',' +
                      getIdList(kJobs)->getAsSQLFriendlyArrayString() + u',' +
                      getIdList(kCompanyUnits)->getAsSQLFriendlyArrayString() + u')';
  // The function receives three id arrays by position: persons, jobs, company units. Swapping two
  // would still be valid SQL but look up ids in the wrong table.
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql);
  // The record ids are taken from column 1 of the rows, so the function has to give them there.
  return cModelIDSelection(*rows, 1);
}

void cContactPartnerSelection::StripKPsWithMissingBriefanrede()
{
  // Judges the finished salutation, with the names put in, and treats one of blanks as missing.
  // getBriefanredeLessModelIds leaves the decision to the database function, so a changed rule has
  // to be changed in both places.
  strip([](IF_ContactPartner& partner) { return partner.getAnredeBrief().trimmed().isEmpty(); });
}

// --- activity ---------------------------------------------------------------------------------

qint64 cContactPartnerSelection::NumOfInactive() const
{
  // The active flag is part of the partner's row, so the plain reading is enough for the three
  // methods on activity.
  return count([](IF_ContactPartner& partner) { return !partner.IsActive(); });
}

cModelIDSelection cContactPartnerSelection::getInActiveModelIds() const
{
  return idsOf([](IF_ContactPartner& partner) { return !partner.IsActive(); });
}

void cContactPartnerSelection::StripInactive()
{
  strip([](IF_ContactPartner& partner) { return !partner.IsActive(); });
}

// ---- address book --------------------------------------------------------------------------

void cContactPartnerSelection::ExportToAddressbook(const AddressBookGroupChooser& chooseGroup,
                                                   IF_winProgress* progress) const
{
  // Held from before the dialog, so that a group the dialog makes lives in the book saved here.
  const std::shared_ptr<AddressBook> book = AddressBook::open();
  // No chooser and no chosen group both end the export here, before the progress window opens and
  // before anything is changed.
  const std::shared_ptr<AddressBookGroup> group = chooseGroup ? chooseGroup() : nullptr;
  if (!group)
    return;
  // Closes the progress window on the ways out that do not close it themselves, an exception among
  // them. Where it is closed by hand before a message, the guard's pointer is cleared first so
  // that it is not closed twice.
  struct ProgressGuard
  {
    IF_winProgress* progress;
    ~ProgressGuard()
    {
      if (progress)
        progress->Close();
    }
  } guard{progress};
  if (progress)
    progress->Init(QStringLiteral("Adressbuchexport"), 0, false, nullptr, nullptr);

  const std::vector<PartnerPtr> partners = getAsArray();
  QStringList notWritten;
  QStringList ambiguousOnes;
  int written = 0;
  for (const PartnerPtr& partner : partners) {
    bool ambiguous = false;
    const std::shared_ptr<AddressBookPerson> entry = partner->getAsAddressbookEntry(group, &ambiguous);
    // An ambiguous partner is noted and passed over, as there is no telling which of its entries
    // should be filled. The others are still exported.
    if (!entry) {
      if (ambiguous)
        ambiguousOnes << partner->Bezeichnung(true);
      continue;
    }
    // An entry the book did not take cannot join the group either.
    if (!book->addRecord(entry)) {
      notWritten << partner->Bezeichnung(true);
      continue;
    }
    // Unlike a refused record, a refused membership ends the whole export. The return comes before
    // save, so the entries added so far stay in memory and are not written.
    if (!group->addMember(entry)) {
      guard.progress = nullptr;
      if (progress)
        progress->Close();
      UIStuff::gMessage(QStringLiteral("Konnte ") + partner->Bezeichnung(true) +
                        QStringLiteral(" nicht der Gruppe hinzufügen. Es wurde nichts in das Adressbuch geschrieben."));
      return;
    }
    // Reached only when the entry is in both the book and the group, so the number in the message
    // covers both steps.
    ++written;
  }
  // One save at the end covers all partners, which is what lets the early return above leave the
  // stored book unchanged.
  const bool saved = book->save();
  guard.progress = nullptr;
  if (progress)
    progress->Close();
  if (!saved) {
    UIStuff::gMessage(QStringLiteral("Die Daten konnten nicht gesichert werden."));
    return;
  }
  const QString groupName = group->DisplayName();
  QString message;
  if (notWritten.isEmpty() && ambiguousOnes.isEmpty())
    message = QStringLiteral("%1 erfolgreich in das Adressbuch geschrieben: %2 von %3 in der Gruppe \"%4\".")
                .arg(Grammatik::ForCount(qint64(partners.size()), QStringLiteral("Der Datensatz wurde"),
                                         QStringLiteral("Die Datensätze wurden")))
                .arg(written)
                .arg(partners.size())
                .arg(groupName);
  else
    message = QStringLiteral("%1 von %2 Datensätzen %3 in das Adressbuch geschrieben, in die Gruppe \"%4\".")
                .arg(written)
                .arg(partners.size())
                .arg(Grammatik::ForCount(written, QStringLiteral("wurde"), QStringLiteral("wurden")))
                .arg(groupName);
  // The names follow on lines of their own, so the user can see which partners are meant and why
  // they were left out.
  if (!notWritten.isEmpty())
    message += QStringLiteral("\nNicht in das Adressbuch geschrieben: ") + notWritten.join(QStringLiteral(", ")) + u'.';
  if (!ambiguousOnes.isEmpty())
    message += QStringLiteral("\nÜbersprungen, weil mehrere Adressbucheinträge zu ihnen gehören: ") +
               ambiguousOnes.join(QStringLiteral(", ")) + u'.';
  UIStuff::gMessage(message);
}

// Serial letters and file exports -------------------------------------------------------------

bool cContactPartnerSelection::createSerienBrief(const QString& templatePath, const QString& outputParent)
{
  // A missing template is refused without a message; the caller learns of it from the answer
  // alone.
  if (templatePath.isEmpty() || !QFileInfo::exists(templatePath))
    return false;
  // One run at a time. The test stands before the progress display is begun, so a refused start
  // leaves no display behind.
  if (cMailMergeTask::Running()) {
    UIStuff::gMessage(QStringLiteral("Es werden gerade Serienbriefe erstellt. Bitte warten Sie, bis sie fertig sind."));
    return false;
  }
  UserInterfaceService::ProgressRequest request;
  request.text = QStringLiteral("Erstelle Seriendokument");
  request.maximum = int(Count());
  // The task goes on after this method returns and holds the set through this pointer. It requires
  // that the set is itself owned by a shared_ptr, as the factories here see to; otherwise
  // shared_from_this raises.
  auto self = std::static_pointer_cast<cContactPartnerSelection>(shared_from_this());
  return cMailMergeTask::StartDetached(
    new cMailMergeTask(self, templatePath, UserInterfaceService::current()->beginProgress(request), outputParent));
}

std::shared_ptr<QFile> cContactPartnerSelection::ExportFieldsToWordDataSource() const
{
  // The names must be those of the partner's properties, as the export looks values up by them.
  // Together they make seven columns: six address lines, of which unused ones stay empty, and the
  // salutation.
  QStringList fields;
  for (int n = 1; n <= 6; ++n)
    fields.append(QStringLiteral("Anschriftzeile%1").arg(n));
  fields.append(QStringLiteral("Briefanrede"));
  std::vector<std::shared_ptr<cModel>> partners;
  for (const PartnerPtr& partner : getAsArray())
    partners.push_back(partner);
  // Tab between the fields and a line feed between the records. The two separators are passed side
  // by side, so their order matters.
  cModelExportSession session(std::move(partners), fields, std::nullopt, QStringLiteral("\t"), QStringLiteral("\n"));
  return session.Export(false, QStringLiteral("txt"), 0);
}

std::vector<std::shared_ptr<cContact>> cContactPartnerSelection::CreateKontaktRecordsForSerienbrief(
  const QString& documentName) const
{
  // One contact for each partner, in the order of the members. They are handed back to the caller
  // and no save is called here.
  std::vector<std::shared_ptr<cContact>> contacts;
  for (const PartnerPtr& partner : getAsArray()) {
    std::shared_ptr<cContact> contact = cContact::New(nullptr, partner, 1);
    contact->setBezeichnung(QStringLiteral("Serienbrief ") + documentName);
    contact->setContactTypeId(7);
    contacts.push_back(std::move(contact));
  }
  return contacts;
}

void cContactPartnerSelection::ExportTovCard(IF_winProgress* progress, QWidget* parent) const
{
  // The cards are made before the user is asked for a file, so the progress comes first and
  // cancelling the dialog discards finished cards.
  const cvCardSelection cards = cvCardSelection::NewInstance(*this, progress);
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.title = QStringLiteral("vCard-Export");
  request.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  request.suggestedName = QStringLiteral("vCard.vcf");
  request.nameFilters = QStringList{QStringLiteral("vCard (*.vcf *.vcard)")};
  request.parent = parent;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  // An empty path means the dialog was cancelled; the export ends without a file or a message.
  if (path.isEmpty())
    return;
  QString error;
  // On failure the user sees the writer's own text, and neither the success message nor the folder
  // window follows.
  if (!cards.WriteToFile(path, &error)) {
    UIStuff::gMessage(error);
    return;
  }
  // The cards written, which are fewer than the members when the making stopped early.
  UIStuff::gMessage(
    QStringLiteral("%1 in die Datei %2 exportiert.")
      .arg(Grammatik::Counted(cards.Count(), QStringLiteral("Eintrag wurde"), QStringLiteral("Einträge wurden")))
      .arg(QFileInfo(path).fileName()),
    QString(), QStringLiteral("Ok"));
  FolderItemExtensions::ShowInFinder(QFileInfo(path));
}
