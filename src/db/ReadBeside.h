#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class cRecordSet;

// Reads for a caller on the main thread whose windows must go on answering while the server
// works: the statements go to the user connection's query thread (cDBThread), which runs them on
// its own connection, and their rows come back to the main thread together, once the last has
// been read, in one queued call. (ReadAhead is for a caller that waits.)
namespace ReadBeside {

// The rows of each statement, in the statements' order.
using Rows = std::vector<std::shared_ptr<cRecordSet>>;
// On the main thread: the rows, or the first failure (the rows then are not to be read). A
// statement the connection's end drops arrives as a failure too.
using Done = std::function<void(Rows rows, std::exception_ptr failure)>;

// From the main thread of a running application; returns at once. done is called once, also for
// no statements (then at once), unless receiver was given and is gone by then. What raises while
// the statements are handed over (no connection can be made) raises here.
void Select(const QStringList& statements, QObject* receiver, Done done);

}  // namespace ReadBeside
