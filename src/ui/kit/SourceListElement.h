#pragma once

#include "ui/kit/Picture.h"
#include "ui/kit/SourceListBadge.h"

#include <QPointer>

#include <memory>
#include <vector>

class SourceList;
class SourceListElement;

using SourceListRow = std::shared_ptr<SourceListElement>;
using SourceListRows = std::vector<SourceListRow>;

// The base of every row of a source list: its badges and the geometry of the last paint. Rows
// are shared objects; the list, a title or a folder owns its rows, `container` and `parent` are
// back references that own nothing.
class SourceListElement : public std::enable_shared_from_this<SourceListElement>
{
public:
  virtual ~SourceListElement() = default;

  std::vector<std::shared_ptr<SourceListBadge>> Badges;
  // Top edge in the control as of the last paint; -1 when that paint did not lay the row out.
  qint64 rowTop = 0;
  // Width the badges took at the right end in the last paint.
  qint64 extrasWidths = 0;
  // Whether the last paint laid the row out: only such rows can be hit (a row scrolled up by
  // one pixel has rowTop -1 too).
  bool laidOut = false;

  virtual void AddBadge(const QString& name, const QColor& colour, const QVariant& display);
  virtual void RemoveBadge(const QString& name);
  virtual void UpdateBadge(const QString& name, const QVariant& display);

  SourceList* container() const { return mContainer; }

protected:
  // The list, or NilObjectException for a row that belongs to none.
  SourceList& requireList() const;

  QPointer<SourceList> mContainer;
};
