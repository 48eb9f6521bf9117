/*
 * Passes the chosen entry's tag to the current opener, if any.
 */
#include "OpenRecentMenuItem.h"

#include "RecentRecordOpener.h"

bool OpenRecentMenuItem::Action()
{
  if (const std::shared_ptr<RecentRecordOpener> opener = RecentRecordOpener::current())
    opener->Open(Tag());
  return true;
}
