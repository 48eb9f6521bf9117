#pragma once

#include "MenuItem.h"

#include <functional>

// An entry of the recent-records menu: its tag holds the record id of a record opened lately,
// and choosing it opens that record again. The record model installs the opener; the entry
// itself knows nothing of records.
class OpenRecentMenuItem : public MenuItem
{
  Q_OBJECT

public:
  using MenuItem::MenuItem;

  // Opens the record named by the tag; does nothing when the tag names none.
  using Opener = std::function<void(const QVariant& tag)>;
  // Returns the opener installed before.
  static Opener SetOpener(Opener opener);

  // Always handled, also when nothing could be opened.
  bool Action() override;
};
