#pragma once

#include <QVariantMap>

#include <cstdint>
#include <exception>

// One event a Task's worker queues for the main thread.
class TaskEvent
{
public:
  enum class Types : std::int64_t {
    Begin = 0,
    Finished = 1,
    UpdateUI = 2,
    Killed = 3,
    // Run ended with an exception; it is handed to the main thread instead of being lost.
    Failed = 4,
  };

  explicit TaskEvent(Types type) : Type(type) {}

  QVariantMap Arguments;  // UpdateUI only
  Types Type;
  std::exception_ptr Failure;  // Failed only
};
