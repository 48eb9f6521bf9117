#pragma once

#include "foundation/InstalledService.h"

#include <QVariant>

// Opens the record that an entry of the recent-records menu names in its tag. The record model
// installs it; the menu itself knows nothing of records.
class RecentRecordOpener : public InstalledService<RecentRecordOpener>
{
public:
  virtual ~RecentRecordOpener() = default;
  // Does nothing when the tag names no record.
  virtual void Open(const QVariant& tag) = 0;
};
