#pragma once

#include <QString>

#include <array>

// The ten rights of a user, the Boolean columns of its row in rvusers of the same names. All are
// false until set.
struct cPermissionValues
{
  bool mMayCreateCoreRecords = false;
  bool mMayUpdateCoreRecords = false;
  bool mMayUpdateCoreRecordsOwnOnly = false;
  bool mMayDeleteCoreRecords = false;
  bool mMayDeleteCoreRecordsOwnOnly = false;
  bool mMayCreateVerteiler = false;
  bool mMayUpdateVerteiler = false;
  bool mMayUpdateVerteilerOwnOnly = false;
  bool mMayDeleteVerteiler = false;
  bool mMayDeleteVerteilerOwnOnly = false;

  struct Column
  {
    const char* name;
    bool cPermissionValues::*flag;
  };
  // Column and flag, in the order of the rights dialog and of the columns of rvusers.
  static const std::array<Column, 10>& Columns();

  // Every right, none narrowed to the user's own records.
  static cPermissionValues All();

  bool operator==(const cPermissionValues&) const = default;
};
