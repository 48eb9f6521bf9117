/*
 * Holds the setters that folders and items share; they store the value first and then repaint.
 */
#include "ui/kit/SourceListLabelledRow.h"

#include "ui/kit/SourceList.h"

void SourceListLabelledRow::setContainer(SourceList* list)
{
  const bool wasVisible = visible();
  // The old list is remembered before it is replaced, so that a row moving between lists repaints
  // both.
  const QPointer<SourceList> old = mContainer;
  mContainer = list;
  if (wasVisible && old)
    old->Refresh(false);
  refreshIfVisible();
}

void SourceListLabelledRow::setIcon(const PicturePtr& icon)
{
  mIcon = icon;
  refreshIfVisible();
}

void SourceListLabelledRow::setParent(const SourceListRow& parent)
{
  mParent = parent;
  requireList().Refresh(false);
}

void SourceListLabelledRow::setSelected(bool on)
{
  // Setting the same value again ends here, without a second selection notice.
  if (on == mSelected)
    return;
  // Other selections are cleared before this row's flag is set, so the clearing cannot undo it.
  if (on && mContainer)
    mContainer->DeselectAll();
  mSelected = on;
  SourceList::AfterSelectionChange(*this, mContainer, on);
}

void SourceListLabelledRow::setText(const QString& text)
{
  mText = text;
  refreshIfVisible();
}

bool SourceListLabelledRow::visible() const { return SourceList::VisibleUnder(parent()); }

void SourceListLabelledRow::initialise(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  mText = text;
  mIcon = icon;
  mRowtag = tag;
}

void SourceListLabelledRow::refreshIfVisible() const
{
  if (visible())
    requireList().Refresh(false);
}
