/*
 * Links each thread's objects into a stack through mOuter, so they must end on their own thread,
 * newest first.
 */
#include "db/ConnectWait.h"

namespace {
thread_local ConnectWait* innermost = nullptr;
}  // namespace

ConnectWait::ConnectWait(std::function<bool()> keepWaiting) : mKeepWaiting(std::move(keepWaiting)), mOuter(innermost)
{
  innermost = this;
}

ConnectWait::~ConnectWait() { innermost = mOuter; }

bool ConnectWait::active() { return innermost != nullptr; }

// An empty inner function hides the outer one.
bool ConnectWait::keepWaiting() { return !innermost || !innermost->mKeepWaiting || innermost->mKeepWaiting(); }
