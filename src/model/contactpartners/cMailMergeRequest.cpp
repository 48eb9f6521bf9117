/*
 * Leads one request on the main thread from a list of record ids to started letters, turning the
 * event loop wherever it would otherwise block. Run builds the recipient set with read, has check
 * walk it in batches to fill mCheck, and then asks its questions from the two id lists there,
 * taking the people left out off the same set before start is called. A cancel comes back from
 * read as null and from check as false, and Run then returns silently.
 */
#include "model/contactpartners/cMailMergeRequest.h"

#include "db/ReadBeside.h"
#include "db/cModelIDSelection.h"
#include "db/cRecordSet.h"
#include "foundation/Grammatik.h"
#include "foundation/ModalLoops.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerRecordSet.h"
#include "model/contactpartners/cMailMergeTask.h"

#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <limits>
#include <vector>

namespace {

const QString kGoOnWithout = QStringLiteral("weiter ohne die");
const QString kMark = QStringLiteral("markieren");
// The rows the main thread makes members of in one turn, and the members it removes in one.
constexpr qint64 kRowsPerTurn = 2000;
constexpr qint64 kRemovalsPerTurn = 500;

// Needed although Run stays on one thread: the event loop turns inside it, so a second request can
// come in before the first has returned.
bool gRunning = false;

// True: go on (the action button); false: the rows are to be marked. Cancel raises.
bool askAbout(const QString& message, const QString& explanation = QString())
{
  return UIStuff::gConfirm(message, explanation, true, kGoOnWithout, kMark);
}

// What a read beside the windows brings, kept for as long as the read may still come: a request
// that ended before it is not there to take it.
template <class Value>
struct Arrival
{
  // Set by the callback after the value and the failure. The value alone could not say that the
  // read is over, since null or an empty list is also a result.
  bool arrived = false;
  Value value;
  std::exception_ptr failure;

  // The value; raises the read's failure.
  Value take()
  {
    if (failure)
      std::rethrow_exception(failure);
    return std::move(value);
  }
};

}  // namespace

cMailMergeRequest::cMailMergeRequest(Host host) : mHost(std::move(host))
{
  // An empty function gets its default here, so Run can call chooseTemplate and start untested.
  // mark has no default, which is why Run tests it before each call.
  if (!mHost.chooseTemplate)
    mHost.chooseTemplate = [window = mHost.window] { return cMailMergeTask::AskForTemplate(window); };
  if (!mHost.start)
    mHost.start = [](const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath) {
      recipients->createSerienBrief(templatePath);
    };
}

bool cMailMergeRequest::Running() { return gRunning; }

void cMailMergeRequest::Run(const cModelIDSelection& records, Host host)
{
  // gRunning covers an earlier request that is still asking its questions, the task's own check a
  // merge already handed to StartDetached.
  if (gRunning || cMailMergeTask::Running()) {
    UIStuff::gMessage(QStringLiteral("Es werden gerade Serienbriefe erstellt. Bitte warten Sie, bis sie fertig sind."));
    return;
  }
  gRunning = true;
  // Clears the flag on every way out, a read failure that passes through included; left set, it
  // would refuse each later request.
  const auto done = qScopeGuard([] { gRunning = false; });
  cMailMergeRequest request(std::move(host));
  std::shared_ptr<cContactPartnerSelection> recipients;
  {
    // Lists are refilled after the check, not while it holds their records' ids.
    const ModalLoops::Scope counted;
    if (records.Count() > cContactPartnerSelection::kAnschriftBatch) {
      UserInterfaceService::ProgressRequest shown;
      shown.text = QStringLiteral("Lade Empfänger");
      shown.cancellable = true;
      shown.parent = request.mHost.window;
      request.mProgress = UserInterfaceService::current()->beginProgress(shown);
    }
    recipients = request.read(records);
    // Null is a cancel and ends silently; an empty set is a result, and the user is told of it
    // below.
    if (!recipients)
      return;
    if (recipients->IsEmpty()) {
      request.mProgress.reset();
      UIStuff::gMessage(QStringLiteral("Es sind keine gültigen Adressaten ausgewählt."), QString(),
                        QStringLiteral("Ok"));
      return;
    }
    if (!request.check(*recipients))
      return;
    request.mProgress.reset();
  }
  const cContactPartnerSelection::LetterCheck& found = request.mCheck;
  try {
    if (const qint64 n = found.anschriftLess.Count(); n > 0) {
      if (!askAbout(QString::number(n) + QStringLiteral(" der ausgewählten Empfänger ") +
                      Grammatik::ForCount(n, QStringLiteral("hat"), QStringLiteral("haben")) +
                      QStringLiteral(" keine gültige Anschrift."),
                    found.AnschriftLessLack())) {
        if (request.mHost.mark)
          request.mHost.mark(found.anschriftLess);
        return;
      }
      strip(*recipients, found.anschriftLess);
    }
    // Only members with a valid address are counted here: the others are gone by now.
    if (const qint64 n = found.inactive.Count(); n > 0) {
      if (!askAbout(QString::number(n) + QStringLiteral(" der ausgewählten Empfänger ") +
                    Grammatik::ForCount(n, QStringLiteral("wird"), QStringLiteral("werden")) +
                    QStringLiteral(" als inaktiv geführt."))) {
        if (request.mHost.mark)
          request.mHost.mark(found.inactive);
        return;
      }
      strip(*recipients, found.inactive);
    }
  } catch (const cUserCancelledException&) {
    return;
  }
  // Nobody left to write to: said, rather than a template asked for and no letter written.
  if (recipients->IsEmpty()) {
    UIStuff::gMessage(QStringLiteral("Ohne sie bleibt kein Empfänger übrig. Es werden keine Serienbriefe erstellt."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  // The chooser that says which fields a template may hold.
  const QString path = request.mHost.chooseTemplate();
  if (path.isEmpty())
    return;
  request.mHost.start(recipients, path);
}

std::shared_ptr<cContactPartnerSelection> cMailMergeRequest::read(const cModelIDSelection& records)
{
  if (records.IsEmpty())
    return std::make_shared<cContactPartnerSelection>();
  const auto rows = std::make_shared<Arrival<std::shared_ptr<cRecordSet>>>();
  ReadBeside::Select({cContactPartnerRecordSet::SelectFor(records)}, nullptr,
                     [rows](ReadBeside::Rows read, std::exception_ptr failure) {
                       // One statement was sent, so the first set is its result. No set at all
                       // becomes null, which read turns into an empty selection.
                       rows->value = read.empty() ? nullptr : read.front();
                       rows->failure = failure;
                       // Set after a failure too, or waitFor would turn until a cancel.
                       rows->arrived = true;
                     });
  if (!waitFor([rows] { return rows->arrived; }))
    return nullptr;
  const std::shared_ptr<cRecordSet> arrived = rows->take();
  if (!arrived)
    return std::make_shared<cContactPartnerSelection>();
  cContactPartnerSelection::Builder builder(*arrived);
  while (builder.Add(kRowsPerTurn))
    if (!turn())
      return nullptr;
  return builder.Set();
}

bool cMailMergeRequest::check(const cContactPartnerSelection& recipients)
{
  // Read once, as nothing leaves the set while it is checked: strip runs after this method has
  // returned.
  const qint64 count = recipients.Count();
  if (mProgress) {
    mProgress->setText(QStringLiteral("Prüfe Anschriften"));
    mProgress->setMaximum(int(std::min<qint64>(count, std::numeric_limits<int>::max())));
    mProgress->setValue(0);
  }
  for (qint64 from = 0; from < count; from += cContactPartnerSelection::kAnschriftBatch) {
    using Partners = std::vector<cContactPartnerSelection::PartnerPtr>;
    const auto batch = std::make_shared<Arrival<Partners>>();
    recipients.ReadPartnersWithAnschriftAt(from, cContactPartnerSelection::kAnschriftBatch, nullptr,
                                           [batch](Partners partners, std::exception_ptr failure) {
                                             batch->value = std::move(partners);
                                             batch->failure = failure;
                                             batch->arrived = true;
                                           });
    if (!waitFor([batch] { return batch->arrived; }))
      return false;
    for (const cContactPartnerSelection::PartnerPtr& partner : batch->take())
      mCheck.Take(*partner);
    // The last batch may be short, so the value is capped: for batches of 100 and 250 recipients
    // it would go 100, 200, 250.
    if (mProgress)
      mProgress->setValue(int(std::min(from + cContactPartnerSelection::kAnschriftBatch, count)));
    if (!turn())
      return false;
  }
  return true;
}

void cMailMergeRequest::strip(cContactPartnerSelection& recipients, const cModelIDSelection& ids)
{
  qint64 removed = 0;
  // The ids are a list of their own in mCheck, so removing members does not disturb the loop. With
  // 1200 of them the event loop turns twice, after 500 and after 1000.
  for (const cModelID& id : ids.Values()) {
    recipients.RemoveModel(id);
    if (++removed % kRemovalsPerTurn == 0)
      ModalLoops::Turn();
  }
}

bool cMailMergeRequest::waitFor(const std::function<bool()>& arrived) const
{
  ModalLoops::RunUntil([&] { return arrived() || cancelled(); });
  // A cancel wins over an answer that came in the same turn, so the caller drops what was read.
  return !cancelled();
}

bool cMailMergeRequest::turn() const
{
  ModalLoops::Turn();
  return !cancelled();
}

// Without a progress window there is nothing to cancel with, so a request for one batch or less
// runs through.
bool cMailMergeRequest::cancelled() const { return mProgress && mProgress->wasCancelled(); }
