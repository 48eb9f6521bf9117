#pragma once

// A worker that a progress window can stop: Abort() is called on the main thread, once the user
// has confirmed the abort.
class IF_Abortable
{
public:
  virtual ~IF_Abortable() = default;
  virtual void Abort() = 0;
  // Main thread: the user is being asked whether to stop (true), or that question ended without a
  // stop (false). A worker that can wait before its next step waits while the question stands, so
  // that an abort stops what the user saw; by default it works on.
  virtual void AbortQuestionStands(bool standing) { (void)standing; }
};
