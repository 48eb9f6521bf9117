/*
 * Ties each right's column name to its flag through a member pointer, so that code handling rights
 * can loop over one table. cRVUser builds its select list, reads the cells and numbers its
 * parameters in this order, so a changed order here also changes the arguments passed to
 * f_rvusers_set_rights.
 */
#include "settings/cPermissionValues.h"

const std::array<cPermissionValues::Column, 10>& cPermissionValues::Columns()
{
  static const std::array<Column, 10> columns{{
    {"maycreatecorerecords", &cPermissionValues::mMayCreateCoreRecords},
    {"mayupdatecorerecords", &cPermissionValues::mMayUpdateCoreRecords},
    {"mayupdatecorerecordsownonly", &cPermissionValues::mMayUpdateCoreRecordsOwnOnly},
    {"maydeletecorerecords", &cPermissionValues::mMayDeleteCoreRecords},
    {"maydeletecorerecordsownonly", &cPermissionValues::mMayDeleteCoreRecordsOwnOnly},
    {"maycreateverteiler", &cPermissionValues::mMayCreateVerteiler},
    {"mayupdateverteiler", &cPermissionValues::mMayUpdateVerteiler},
    {"mayupdateverteilerownonly", &cPermissionValues::mMayUpdateVerteilerOwnOnly},
    {"maydeleteverteiler", &cPermissionValues::mMayDeleteVerteiler},
    {"maydeleteverteilerownonly", &cPermissionValues::mMayDeleteVerteilerOwnOnly},
  }};
  return columns;
}

cPermissionValues cPermissionValues::All()
{
  cPermissionValues all;
  // The own-only flags stay false, because they narrow a right instead of adding one.
  all.mMayCreateCoreRecords = all.mMayUpdateCoreRecords = all.mMayDeleteCoreRecords = true;
  all.mMayCreateVerteiler = all.mMayUpdateVerteiler = all.mMayDeleteVerteiler = true;
  return all;
}
