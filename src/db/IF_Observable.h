#pragma once

// Marks what can be the sender of a notification (records, units of work, notifying threads).
class IF_Observable
{
public:
  virtual ~IF_Observable() = default;
};
