#pragma once

#include "db/DelegatingTimer.h"

#include <memory>
#include <mutex>

class cRecordSet;

// The hand-over of a list query's result from the query thread to the main thread. The thread
// stores the record set and turns the timer to Single; the timer then fires once on the main
// thread, where its handler takes the record set and shows it.
class cDisplayRecordSetTimer : public DelegatingTimer
{
  Q_OBJECT
public:
  explicit cDisplayRecordSetTimer(QObject* parent = nullptr);

  // Any thread: keeps the record set and starts the timer for one firing. On the timer's own
  // thread with a period of 0 it fires at once: the rows have come through the event loop already.
  void HandOver(std::shared_ptr<cRecordSet> recordSet);
  // The record set last handed over (main thread, in the handler).
  std::shared_ptr<cRecordSet> mRs() const;

private:
  mutable std::mutex mMutex;
  std::shared_ptr<cRecordSet> mRecordSet;
};
