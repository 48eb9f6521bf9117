#pragma once

#include "db/cRecordSet.h"

// The rows of a query read as they arrive, a batch at a time, on a connection of its own of the
// user's login, so that the user connection stays free meanwhile: for exports of any length,
// whose memory does not grow with the rows and whose server and client work at the same time.
// The cursor goes once from the first row to the end; rowCount() tells the rows read so far.
// Used by one thread; a set dropped before its end stops the query on the server.
class cStreamedRecordSet : public cRecordSet
{
public:
  // Connects and runs the query up to its first row. Raises as a select does (a statement error,
  // a connection that cannot be made); a failure later on raises from moveNext().
  explicit cStreamedRecordSet(const QString& sql);
};
