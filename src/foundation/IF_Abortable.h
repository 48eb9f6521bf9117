#pragma once

// A worker that a progress window can stop: Abort() is called on the main thread, once the user
// has confirmed the abort.
class IF_Abortable
{
public:
  virtual ~IF_Abortable() = default;
  virtual void Abort() = 0;
};
