#include "ui/kit/SourceListItem.h"

#include "ui/kit/SourceList.h"
#include "ui/kit/SourceListScroller.h"

void SourceListItem::setContainer(SourceList* list)
{
  const bool wasVisible = visible();
  const QPointer<SourceList> old = mContainer;
  mContainer = list;
  if (wasVisible && old)
    old->Refresh(false);
  if (visible())
    requireList().Refresh(false);
}

PicturePtr SourceListItem::icon() const { return mIcon ? mIcon : requireList().defaultItemIcon(); }

void SourceListItem::setIcon(const PicturePtr& icon)
{
  mIcon = icon;
  if (visible())
    requireList().Refresh(false);
}

qint64 SourceListItem::indentLevel() const { return SourceList::IndentLevelUnder(parent(), 0); }

void SourceListItem::setParent(const SourceListRow& parent)
{
  mParent = parent;
  requireList().Refresh(false);
}

void SourceListItem::setSelected(bool on)
{
  if (on == mSelected)
    return;
  if (on && mContainer)
    mContainer->DeselectAll();
  mSelected = on;
  SourceList::AfterSelectionChange(*this, mContainer, on);
}

void SourceListItem::setText(const QString& text)
{
  mText = text;
  if (visible())
    requireList().Refresh(false);
}

bool SourceListItem::visible() const { return SourceList::VisibleUnder(parent()); }
