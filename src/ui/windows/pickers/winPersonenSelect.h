#pragma once

#include "ui/windows/pickers/winSearchSelect.h"

// "Person finden...": persons found by the beginning of their last name, or in job mode persons
// with their jobs below them as a tree (a third column "Firma"); the table of a chosen record id
// (personen or jobs) tells the caller what was picked. Persons the user may not see are left out
// in both modes.
class winPersonenSelect : public winSearchSelect
{
  Q_OBJECT

public:
  winPersonenSelect(bool allowMultiSelect, bool displayJobs, QWidget* parent = nullptr);
  ~winPersonenSelect() override;

  bool mDisplayJobs = false;

protected:
  std::shared_ptr<cRecordSet> evSearch(const QString& text) override;
  cRecordSetDisplayer* evDisplayer() override { return mDisplayer; }

private:
  cRecordSetDisplayer* mDisplayer = nullptr;
};
