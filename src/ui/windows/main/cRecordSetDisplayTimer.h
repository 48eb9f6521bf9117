#pragma once

#include "db/RowsBuilder.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class cModelIDListbox;
class cRecordSet;
class cRecordSetDisplayer;

// The last step of a list query's road, on the main thread: when it fires it shows the rows
// handed over to it through the displayer they were meant for. It holds one hand-over per list:
// a second one for the same list before it fires replaces the first, while hand-overs for other
// lists wait beside it, so that rows never reach a list other than the one that asked.
//
// A hand-over may carry the rows already built in the query thread; then the list only takes them.
class cRecordSetDisplayTimer : public QTimer
{
  Q_OBJECT

public:
  explicit cRecordSetDisplayTimer(QObject* parent = nullptr);

  // Keeps the rows for the displayer's list; neither starts nor stops the timer. With
  // deleteAllRows the list is emptied first (a full redisplay), else the rows are added. Rows of
  // a new list (newList) start with nothing selected, also when a later hand-over of the same
  // list replaces theirs before the timer fires.
  void Init(std::shared_ptr<cRecordSet> recordSet, cRecordSetDisplayer* displayer, bool deleteAllRows,
            std::shared_ptr<RowsBuilder::Built> built = {}, bool newList = false);
  // Whether rows wait for the list.
  bool HasPending(const cModelIDListbox* list) const;
  // Shows every waiting hand-over, oldest first. A failure of one is told and the others still
  // show.
  void Event_Action();

Q_SIGNALS:
  // A hand-over has been shown (deleteAllRows as it was handed over).
  void Shown(cRecordSetDisplayer* displayer, bool deleteAllRows);

private:
  struct HandOver
  {
    QPointer<cModelIDListbox> list;
    QPointer<cRecordSetDisplayer> displayer;
    std::shared_ptr<cRecordSet> recordSet;
    std::shared_ptr<RowsBuilder::Built> built;
    bool deleteAllRows = false;
    bool newList = false;
  };
  std::vector<HandOver> mPending;
};
