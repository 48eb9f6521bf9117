/*
 * Writes one Word document per letter on a worker thread, while dialogs and partner records stay
 * on the main thread. StartDetached registers the task as the running one and starts it;
 * createSerienBrief then checks the template and fills a copy of it for each letter with what
 * nextRecipient hands out. Questions, batch requests, progress and errors travel to OnUpdateUI as
 * maps told apart by their keys, and where the worker waits, Answer releases it. However the merge
 * ends, ended is emitted, and the task started by StartDetached is deleted on it.
 */
#include "model/contactpartners/cMailMergeTask.h"

#include "db/IF_CurrentUser.h"
#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FileWriteFailure.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/Grammatik.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "foundation/WordDocument.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/addresses/cAnschrift.h"
#include "model/cGenericModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

const QString kAnschrift = QStringLiteral("Anschrift");
const QString kBriefanrede = QStringLiteral("Briefanrede");
const QString kUnknownFields = QStringLiteral("unknownFields");
const QString kRecipients = QStringLiteral("recipients");
const QString kExplanation = QStringLiteral("explanation");
// The members the main thread makes in one turn: a turn stays short, and the statements of a
// batch are few against its letters.
constexpr qint64 kRecipientsPerTurn = cContactPartnerSelection::kAnschriftBatch;
// The unknown fields a question names at most; the rest it counts.
constexpr qsizetype kNamedFields = 12;
constexpr qint64 kSerialLetter = 7;

// A QPointer falls back to null when the task is destroyed, so the place is free again without
// anyone clearing it. Returned by reference because StartDetached also sets it.
QPointer<cMailMergeTask>& running()
{
  static QPointer<cMailMergeTask> task;
  return task;
}

void saveContacts(const std::shared_ptr<cContactSelection>& contacts)
{
  const std::shared_ptr<cUnitOfWork> work = cUnitOfWork::New();
  for (const std::shared_ptr<cContact>& contact : contacts->getAsArray())
    work->RegisterAsNew(contact);
  work->commit();
}

cMailMergeTask::ContactBatchHandler& contactBatchHandler()
{
  static cMailMergeTask::ContactBatchHandler handler = saveContacts;
  return handler;
}

QString unknownFieldsQuestion(const QString& templateFile, const QStringList& fields)
{
  QStringList named;
  for (qsizetype i = 0; i < fields.size() && i < kNamedFields; ++i)
    named << u'«' + fields[i] + u'»';
  QString list = named.join(QStringLiteral(", "));
  // 13 unknown fields name 12 and add " und ein weiteres", 14 add " und 2 weitere"; with 12 or
  // fewer the difference is not above zero and nothing is added.
  if (const qsizetype more = fields.size() - kNamedFields; more > 0)
    list += more == 1 ? QStringLiteral(" und ein weiteres") : QStringLiteral(" und %1 weitere").arg(more);
  // Both texts go into one arg call, which fills the places in a single pass, so a percent sign
  // and digit in a file name are not taken for a place.
  return fields.size() == 1
           ? QStringLiteral("Die Vorlage „%1“ enthält ein Feld, das die Serienbriefe nicht füllen können: %2.")
               .arg(templateFile, list)
           : QStringLiteral("Die Vorlage „%1“ enthält Felder, die die Serienbriefe nicht füllen können: %2.")
               .arg(templateFile, list);
}

}  // namespace

cMailMergeTask::cMailMergeTask(const std::shared_ptr<cContactPartnerSelection>& recipients, QString templatePath,
                               std::unique_ptr<UserInterfaceService::Progress> progress, QString outputParent)
  : mCP(recipients), mTemplate(std::move(templatePath)), mOutputParent(std::move(outputParent)),
    mWP(std::move(progress))
{
  if (mOutputParent.isEmpty())
    mOutputParent = DefaultOutputParent();
  mTemplateName = FolderItemExtensions::NameOfFolderItemWithoutExtension(QFileInfo(mTemplate).fileName());
  mFolderContainingDocs = QDir(mOutputParent).filePath(mTemplateName);
  // Kept as a number, so the worker can reckon the letters without touching the set.
  if (mCP)
    mMemberCount = mCP->Count();
}

// For recipients that are already at hand. There is no set, so nextRecipient has no batches to
// fetch and askForContacts returns at once.
cMailMergeTask::cMailMergeTask(std::vector<Recipient> recipients, QString templatePath,
                               std::unique_ptr<UserInterfaceService::Progress> progress, QString outputParent)
  : cMailMergeTask(std::shared_ptr<cContactPartnerSelection>(), std::move(templatePath), std::move(progress),
                   std::move(outputParent))
{
  mRecipients = std::move(recipients);
}

// The worker runs this class's Run and uses its members, so it has to be stopped here, before
// those members are destroyed; a base destructor would come too late.
cMailMergeTask::~cMailMergeTask() { KillAndWait(); }

cMailMergeTask* cMailMergeTask::Running() { return running().data(); }

QString cMailMergeTask::DefaultOutputParent()
{
  // Both as the desktop defines them (user-dirs.dirs); a desktop without a desktop folder has
  // its documents folder still.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
    return desktop;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return documents.isEmpty() ? QDir::homePath() : documents;
}

QString cMailMergeTask::TemplateFieldsNote()
{
  return QStringLiteral(
    "Die Vorlage kann die Felder «Anschrift» (die Anschrift eines Empfängers; so viele "
    "«Anschrift», so viele Empfänger je Brief) und «Briefanrede» (die Briefanrede des "
    "Empfängers) enthalten. «Anschrift» muss mindestens einmal vorkommen.");
}

// Takes over the task in either case: refused, it is deleted before the message and the caller's
// pointer is dead; accepted, it belongs to the application object and is deleted once ended is
// emitted.
bool cMailMergeTask::StartDetached(cMailMergeTask* task)
{
  if (running()) {
    delete task;
    UIStuff::gMessage(QStringLiteral("Es werden gerade Serienbriefe erstellt. Bitte warten Sie, bis sie fertig sind."));
    return false;
  }
  running() = task;
  task->setParent(QCoreApplication::instance());
  // Connected before Start so that no early end is missed. deleteLater, because ended is emitted
  // from inside the task's own methods, which still have to return.
  connect(task, &cMailMergeTask::ended, task, &QObject::deleteLater);
  task->Start();
  return true;
}

QString cMailMergeTask::AskForTemplate(QWidget* parent)
{
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = QStringLiteral("Lokalisieren Sie die Serienbrief-Vorlage.");
  request.nameFilters = QStringList{QStringLiteral("Word-Dokument (*.docx)")};
  request.note = TemplateFieldsNote();
  request.parent = parent;
  return UserInterfaceService::current()->chooseFile(request);
}

void cMailMergeTask::SetContactBatchHandler(ContactBatchHandler handler)
{
  contactBatchHandler() = handler ? std::move(handler) : ContactBatchHandler(saveContacts);
}

void cMailMergeTask::Run() { createSerienBrief(); }

// Hands out the recipients one by one, fetching the next batch when the last is used up. Null
// means the end of the set or, with mReadFailure filled, a failed read; the caller has to tell
// them apart. The pointer holds until the next call, which may replace mRecipients.
const cMailMergeTask::Recipient* cMailMergeTask::nextRecipient()
{
  // A loop, not a single test, because a batch can come back empty while later positions still
  // hold members.
  while (mTaken == mRecipients.size()) {
    if (mNextMember >= mMemberCount)
      return nullptr;
    const QVariant batch = AskMainThread({{kRecipients, mNextMember}});
    if (batch.typeId() == QMetaType::QString) {
      mReadFailure = batch.toString();
      return nullptr;
    }
    mRecipients = batch.value<std::vector<Recipient>>();
    mTaken = 0;
    // Counts positions in the set, not recipients received, so members without a record do not
    // shift the next batch. With batches of 100 and 250 members, the requests would start at 0,
    // 100 and 200, and 300 would end them.
    mNextMember += kRecipientsPerTurn;
  }
  return &mRecipients[mTaken++];
}

void cMailMergeTask::readRecipients(qint64 from)
{
  // The batch's statements run beside the windows; the worker waits for the answer, whatever
  // happens.
  try {
    mCP->ReadPartnersWithAnschriftAt(
      from, kRecipientsPerTurn, this,
      [this](std::vector<cContactPartnerSelection::PartnerPtr> partners, std::exception_ptr failure) {
        QVariant batch;
        try {
          if (failure)
            std::rethrow_exception(failure);
          batch = QVariant::fromValue(recipientsOf(partners));
        } catch (const std::exception& e) {
          // The worker ends the merge with the reason, saying what was written.
          batch = ExceptionHelpers::Message(e);
        }
        Answer(batch);
      });
  } catch (const std::exception& e) {
    Answer(ExceptionHelpers::Message(e));
  }
}

// Reduces partner records to plain strings on the main thread, so the worker is handed no record.
// A partner without an address gets an empty one; the first partner that raises fails the whole
// batch.
std::vector<cMailMergeTask::Recipient> cMailMergeTask::recipientsOf(
  const std::vector<cContactPartnerSelection::PartnerPtr>& partners)
{
  std::vector<Recipient> batch;
  for (const cContactPartnerSelection::PartnerPtr& partner : partners) {
    try {
      const std::shared_ptr<cAnschrift> address = partner->getAnschriftPreferred();
      batch.push_back(
        {partner->Name(), address ? address->stringValue() : QString(), partner->getAnredeBriefForLetter()});
    } catch (const std::exception& e) {
      // The row is still in hand, its records on the server may have gone meanwhile.
      QString reason = ExceptionHelpers::Message(e).trimmed();
      // createSerienBrief puts the count of written letters straight after this reason, so it has
      // to end as a sentence.
      if (!reason.endsWith(u'.'))
        reason += u'.';
      throw RuntimeException(
        QStringLiteral("Die Anschrift von „%1“ ließ sich nicht lesen: %2").arg(partner->Name(), reason));
    }
  }
  return batch;
}

// Called on the worker, so the message goes to the main thread through UpdateUI. mError keeps
// Finished from reporting success afterwards.
void cMailMergeTask::fail(const QString& message, const QString& explanation)
{
  mError = true;
  UpdateUI({{QStringLiteral("error"), message}, {kExplanation, explanation}});
}

void cMailMergeTask::createSerienBrief()
{
  QFile file(mTemplate);
  if (!file.open(QIODevice::ReadOnly))
    return fail(QStringLiteral("Die Serienbrief-Vorlage ") + mTemplate + QStringLiteral(" kann nicht gelesen werden."));
  // One byte beyond the limit is enough to tell a file that is too large from one that just fits,
  // without reading the rest.
  const QByteArray bytes = file.read(WordDocument::kMaxBytes + 1);
  file.close();
  const QString templateFile = QFileInfo(mTemplate).fileName();
  const QString tooLarge =
    QStringLiteral(
      "Die Serienbrief-Vorlage %1 ist zu groß: ausgepackt mehr als %2 MiB in einem Teil oder %3 MiB "
      "insgesamt. Sie wird nicht verwendet.")
      .arg(templateFile)
      .arg(WordDocument::kMaxPartBytes >> 20)
      .arg(WordDocument::kMaxBytes >> 20);
  if (bytes.size() > WordDocument::kMaxBytes)
    return fail(tooLarge);
  WordDocument::OpenFailure failure = WordDocument::OpenFailure::NoDocument;
  const std::optional<WordDocument> original = WordDocument::OpenData(bytes, &failure);
  if (!original && failure == WordDocument::OpenFailure::TooLarge)
    return fail(tooLarge);
  if (!original)
    return fail(QStringLiteral("Die Serienbrief-Vorlage ") + templateFile +
                QStringLiteral(" ist kein Word-Dokument (.docx)."));
  const int fields = original->CountTag(kAnschrift);
  // Without an address field there is no number of recipients per letter: refused before
  // anything is made.
  if (fields == 0)
    return fail(QStringLiteral("Die Serienbrief-Vorlage enthält kein Feld «Anschrift»."));
  // Any other field would stand in every letter as it is: the user decides before a letter is
  // written, and a letter is written only when the user says so.
  QStringList unknown = original->FieldNames();
  unknown.removeAll(kAnschrift);
  unknown.removeAll(kBriefanrede);
  // The worker stands still here until OnUpdateUI has answered. A no sets mDeclined, which lets
  // Finished end the merge without a message.
  if (!unknown.isEmpty() && !AskMainThread({{kUnknownFields, unknown}}).toBool()) {
    mDeclined = true;
    return;
  }
  const int salutations = original->CountTag(kBriefanrede);
  // How many salutations belong to each recipient: 3 addresses and 6 salutations give 2. With a
  // single address, or numbers that do not divide such as 3 and 4, it is 0, and one ReplaceTag
  // call with true takes the loop's place.
  const int salutationsPerRecipient = fields > 1 && salutations % fields == 0 ? salutations / fields : 0;

  const QString notCreated = QStringLiteral("Konnte Briefdokument in Ordner ") +
                             QDir::toNativeSeparators(mFolderContainingDocs) + QStringLiteral(" nicht erstellen.");
  if (const QString why = FileWriteFailure::MakeFolder(mFolderContainingDocs); !why.isEmpty())
    return fail(notCreated, QStringLiteral("Der Ordner lässt sich nicht anlegen: ") + why +
                              QStringLiteral(" Es wurde kein Serienbrief geschrieben."));
  const QFileInfo folder(mFolderContainingDocs);

  const qsizetype count = mMemberCount > 0 ? qsizetype(mMemberCount) : qsizetype(mRecipients.size());
  // Rounded up, so a last group that is too small still gets a letter: 10 recipients at 3 per
  // letter make (10 + 2) / 3 = 4.
  const qsizetype documents = (count + fields - 1) / fields;
  // What is there after a failure, so that the user finds the letters that were written.
  const auto written = [&](qsizetype done) {
    return QStringLiteral("%1 von %2 Serienbriefen %3 in den Ordner „%4“ geschrieben.")
      .arg(done)
      .arg(documents)
      .arg(Grammatik::ForCount(done, QStringLiteral("wurde"), QStringLiteral("wurden")))
      .arg(QDir::toNativeSeparators(mFolderContainingDocs));
  };
  for (qsizetype i = 0; i < documents; ++i) {
    CheckKill();
    WordDocument document = original->Copy();
    QString fileName;
    int filled = 0;
    for (; filled < fields; ++filled) {
      const Recipient* next = nextRecipient();
      if (!next)
        break;
      const Recipient& recipient = *next;
      document.ReplaceTag(kAnschrift, recipient.address, false);
      if (salutationsPerRecipient > 0) {
        for (int s = 0; s < salutationsPerRecipient; ++s)
          document.ReplaceTag(kBriefanrede, recipient.salutation, false);
      } else {
        document.ReplaceTag(kBriefanrede, recipient.salutation, true);
      }
      fileName = recipient.name;
    }
    // Looked at before the letter is written: a read that fails halfway through a letter drops
    // that letter, and i is the number finished before it.
    if (!mReadFailure.isEmpty())
      return fail(QStringLiteral("Die Serienbriefe wurden abgebrochen. ") + mReadFailure + u' ' + written(i));
    // Members the set could not make a record of have no letter.
    if (filled == 0)
      break;
    // A letter to several people is named by its index, counted from 0, instead of by one of their
    // names.
    if (fields > 1)
      fileName = QString::number(i);
    QString noFile;
    const std::optional<QFileInfo> target =
      FolderItemExtensions::getNewFolderitemInFolder(folder, fileName + QStringLiteral(".docx"), &noFile);
    if (!target)
      return fail(notCreated, noFile + u' ' + written(i));
    int error = 0;
    if (!document.WriteFile(target->absoluteFilePath(), &error))
      return fail(
        QStringLiteral("Konnte Briefdokument nicht schreiben."),
        QStringLiteral("Der Serienbrief „%1“ konnte nicht geschrieben werden: %2 ")
            .arg(target->fileName(), error == 0 ? QStringLiteral("Das Word-Dokument ließ sich nicht erstellen.")
                                                : FileWriteFailure::Reason(error, target->absoluteFilePath())) +
          written(i));
    // The count goes with the event: read when it arrives, later letters would already be in it.
    UpdateUI({{QStringLiteral("progress"), ++mCurProgress}});
  }
}

void cMailMergeTask::OnUpdateUI(const QVariantMap& values)
{
  if (values.contains(QStringLiteral("error"))) {
    mWP.reset();
    const QString message = values.value(QStringLiteral("error")).toString();
    cleanUp();
    UIStuff::gMessage(message, QString(), QStringLiteral("Ok"), values.value(kExplanation).toString());
    // Last, since ended gets the task deleted. While the message box is open the task still counts
    // as running, so StartDetached refuses a second merge.
    Q_EMIT ended();
  } else if (values.contains(kUnknownFields)) {
    // The worker waits for the answer, whatever happens here.
    bool write = false;
    // If the question raises, write is still false and the worker takes it for a no.
    const auto answer = qScopeGuard([&] { Answer(write); });
    write = askAboutUnknownFields(values.value(kUnknownFields).toStringList());
  } else if (values.contains(kRecipients)) {
    readRecipients(values.value(kRecipients).toLongLong());
  } else if (values.contains(QStringLiteral("progress"))) {
    if (mWP)
      mWP->setValue(values.value(QStringLiteral("progress")).toInt());
  } else if (values.contains(QStringLiteral("finished"))) {
    DesktopLauncher::current()->revealFile(mFolderContainingDocs);
    mWP.reset();
    // Not every desktop shows the folder: the message says where the letters are.
    UIStuff::gMessage(FinishedMessage(mCurProgress, mFolderContainingDocs), QString(), QStringLiteral("Ok"));
    // Whatever the entries meet, the merge ends: one left running would refuse every later one.
    const auto end = qScopeGuard([this] {
      // askForContacts needs mCP, so the set is let go only after it, whereas an error drops it
      // before its message.
      cleanUp();
      Q_EMIT ended();
    });
    try {
      askForContacts();
    } catch (const cUserPermissionViolationException&) {
      // Whoever refused has told the user why.
    }
  }
}

QString cMailMergeTask::FinishedMessage(int letters, const QString& folder)
{
  const QString shown = QDir::toNativeSeparators(folder);
  // The number goes in before the path: a later arg call would search text put in earlier, and a
  // path may hold a percent sign.
  return letters == 1 ? QStringLiteral("Der Serienbrief liegt im Ordner „%1“.").arg(shown)
                      : QStringLiteral("Die %1 Serienbriefe liegen im Ordner „%2“.").arg(letters).arg(shown);
}

bool cMailMergeTask::askAboutUnknownFields(const QStringList& fields) const
{
  const QString explanation =
    (fields.size() == 1 ? QStringLiteral("Es bliebe in jedem Brief so stehen, wie es in der Vorlage steht. ")
                        : QStringLiteral("Sie blieben in jedem Brief so stehen, wie sie in der Vorlage stehen. ")) +
    QStringLiteral("Gefüllt werden nur «Anschrift» und «Briefanrede».");
  return UIStuff::gConfirmDestruction(unknownFieldsQuestion(QFileInfo(mTemplate).fileName(), fields), explanation,
                                      false, QStringLiteral("Trotzdem erstellen"), QStringLiteral("Nicht erstellen"));
}

void cMailMergeTask::askForContacts()
{
  if (!mCP)
    return;
  // A login that may make no contact is not offered entries it could not store.
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  // Not stored anywhere: it just gives the permission check a model of the contacts' table to look
  // at.
  cGenericModel probe{cTable(cContact::kTableName())};
  if (!user || !user->MayCreateModel(probe, false))
    return;
  const bool create = UIStuff::gConfirm(
    mMemberCount == 1 ? QStringLiteral("Soll für den Empfänger ein Eintrag in der Kontakthistorie generiert werden?")
                      : QStringLiteral("Sollen für die %1 Empfänger Einträge in der Kontakthistorie "
                                       "generiert werden?")
                          .arg(mMemberCount),
    QString(), false, QStringLiteral("Erstellen"), QStringLiteral("nicht erstellen"));
  if (!create)
    return;
  const std::shared_ptr<cContactSelection> contacts =
    cContactSelection::NewInstanceOfUnsavedContactsForContactPartnerSelection(*mCP, kSerialLetter);
  for (const std::shared_ptr<cContact>& contact : contacts->getAsArray())
    contact->setBezeichnung(QStringLiteral("Serienbrief ") + mTemplateName);
  contactBatchHandler()(contacts);
}

void cMailMergeTask::Finished()
{
  // The user chose not to write the letters: nothing more to say.
  if (mDeclined) {
    mWP.reset();
    cleanUp();
    Q_EMIT ended();
    return;
  }
  // After an error nothing is sent, because the error branch of OnUpdateUI already emits ended.
  if (!mError)
    UpdateUI({{QStringLiteral("finished"), true}});
}

// Ends without a message; letters already written stay in the folder, as nothing here removes
// them.
void cMailMergeTask::Killed()
{
  mWP.reset();
  cleanUp();
  Q_EMIT ended();
}

// A failure that no message of the merge names (the disk, the zip plugin): the progress window
// goes, the failure is shown.
void cMailMergeTask::Failed(const std::exception_ptr& failure)
{
  mWP.reset();
  cleanUp();
  Task::Failed(failure);
  Q_EMIT ended();
}

// Gives up this task's hold on the set. readRecipients uses mCP untested, so this belongs after
// the worker's last request; a repeated call changes nothing.
void cMailMergeTask::cleanUp() { mCP.reset(); }
