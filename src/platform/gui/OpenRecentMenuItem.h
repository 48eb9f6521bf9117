#pragma once

#include "MenuItem.h"

// An entry of the recent-records menu: its tag holds the record id of a record opened lately,
// and choosing it opens that record again through the installed RecentRecordOpener.
class OpenRecentMenuItem : public MenuItem
{
  Q_OBJECT

public:
  using MenuItem::MenuItem;

  // Always handled, also when nothing could be opened.
  bool Action() override;
};
