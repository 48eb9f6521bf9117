/*
 * Queues rows per list and shows them when the timer fires. Init adds a hand-over to mPending, and
 * the timeout signal runs Event_Action, which empties the queue, displays each entry under the
 * wait pointer and emits Shown for those that succeeded. Lists and displayers are held by
 * QPointer, so one destroyed while waiting is skipped.
 */
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include "db/cRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/UIStuff.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

cRecordSetDisplayTimer::cRecordSetDisplayTimer(QObject* parent) : QTimer(parent)
{
  connect(this, &QTimer::timeout, this, &cRecordSetDisplayTimer::Event_Action);
}

void cRecordSetDisplayTimer::Init(std::shared_ptr<cRecordSet> recordSet, cRecordSetDisplayer* displayer,
                                  bool deleteAllRows, std::shared_ptr<RowsBuilder::Built> built, bool newList)
{
  if (!displayer)
    return;
  cModelIDListbox* list = displayer->Listbox();
  // The mark of a new list outlives its replacement: if a waiting entry has newList true and the
  // later one false, the merged entry keeps true. This must run before the old entry is erased.
  for (const HandOver& waiting : mPending)
    newList = newList || (waiting.list == list && waiting.newList);
  // Entries whose list has been destroyed go as well. The replacement joins at the end, behind the
  // other lists.
  std::erase_if(mPending, [list](const HandOver& waiting) { return waiting.list == list || !waiting.list; });
  mPending.push_back(HandOver{list, displayer, std::move(recordSet), std::move(built), deleteAllRows, newList});
}

bool cRecordSetDisplayTimer::HasPending(const cModelIDListbox* list) const
{
  return std::any_of(mPending.begin(), mPending.end(),
                     [list](const HandOver& waiting) { return waiting.list == list; });
}

void cRecordSetDisplayTimer::Event_Action()
{
  // The queue is taken out first, so an Init called while rows are being shown fills a fresh
  // mPending for the next firing and does not disturb this loop.
  std::vector<HandOver> pending = std::exchange(mPending, {});
  for (HandOver& handOver : pending) {
    cRecordSetDisplayer* displayer = handOver.displayer;
    if (!displayer || !handOver.list)
      continue;
    const std::optional<Qt::CursorShape> before = ApplicationCursor::current();
    ApplicationCursor::set(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([before] { ApplicationCursor::set(before); });
    // Prebuilt rows serve a full redisplay only; rows to be added go through the record set even
    // when built ones came along.
    try {
      // Rows built in the query thread fill the list in one step; a full redisplay of them keeps
      // the query they came from, as a display of the record set would.
      if (handOver.built && handOver.deleteAllRows)
        displayer->Apply(std::move(*handOver.built), !handOver.newList);
      else if (handOver.recordSet)
        displayer->Display(handOver.recordSet, 0, cRecordSetDisplayer::kModeAppend, handOver.deleteAllRows, false);
      else
        continue;
    } catch (const std::exception& e) {
      // The list keeps what it showed; the user hears why.
      ExceptionHelpers::Log(QStringLiteral("Anzeige der Liste: ") + ExceptionHelpers::Message(e));
      UIStuff::gMessage(ExceptionHelpers::Message(e));
      continue;
    }
    Q_EMIT Shown(displayer, handOver.deleteAllRows);
  }
}
