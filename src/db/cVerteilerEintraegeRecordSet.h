#pragma once

#include "cFlatRecordSet.h"

#include <memory>

class cIDList;
class cModelID;

// Distribution-list entries: the members of given lists (the CRM list's rows), or the entries
// that hold one person, job, company or company unit.
class cVerteilerEintraegeRecordSet : public cFlatRecordSet
{
public:
  // The same rows as cListViewRecordSet::getSQLForVerteilerIDs.
  static std::shared_ptr<cVerteilerEintraegeRecordSet> NewInstanceForVerteilerIds(const cIDList& ids);
  static std::shared_ptr<cVerteilerEintraegeRecordSet> NewInstanceForModelID(const cModelID& modelId);

protected:
  explicit cVerteilerEintraegeRecordSet(const QString& sql) : cFlatRecordSet(sql, std::nullopt) {}
  QStringList evGetHiddenColumns() const override;
};
