#include "ui/controls/IF_ListboxHost.h"

#include <unordered_set>

namespace {

// The hosts whose destructor has not run; lists live on the GUI thread only.
std::unordered_set<const IF_ListboxHost*>& liveHosts()
{
  static std::unordered_set<const IF_ListboxHost*> hosts;
  return hosts;
}

}  // namespace

IF_ListboxHost::IF_ListboxHost() { liveHosts().insert(this); }

IF_ListboxHost::IF_ListboxHost(const IF_ListboxHost&) { liveHosts().insert(this); }

IF_ListboxHost::~IF_ListboxHost() { liveHosts().erase(this); }

bool IF_ListboxHost::Alive(const IF_ListboxHost* host) { return host && liveHosts().count(host) != 0; }
