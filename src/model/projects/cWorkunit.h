#pragma once

#include "model/cModel.h"

#include <QDateTime>

#include <optional>

// One stretch of work time booked on a project (table workunits): start, end, whole minutes and
// the activity. The time-tracking window fills it and saves it; the server fills the user, the
// creation time and the creator's name. The record computes no duration of its own.
class cWorkunit : public cModel
{
public:
  static const QString& kTableName();

  cWorkunit() = default;

  // The stored work unit; none when it has no row.
  static std::shared_ptr<cWorkunit> NewInstance(const cID& id);

  // The customer company of the project; none without a project or when the project's row is
  // gone (no query without a project).
  std::optional<cID> CustomersID();

  std::optional<cID> mProjectsId;
  // As read from the row; unset on a new work unit (the server fills it).
  std::optional<cID> mRvUsersID;
  std::optional<QDateTime> mStart;
  std::optional<QDateTime> mEnd;
  qint64 mNumOfMinutes = 0;
  QString mDescription;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  QString evGetDetailViewName() const override { return kTableName(); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  // Start and end only when a start is set; the window sets the end before it saves.
  std::vector<cField> evGetDBFields() const override;
  bool evMandatoryFieldsAreMissing(bool tellUser) override;
  bool evIsNotAccessibleInRecentItemsMenu() const override { return true; }
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cWorkunit>(); }
};
