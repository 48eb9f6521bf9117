#include "ui/kit/SourceListFolder.h"

#include "foundation/NilObjectException.h"
#include "ui/kit/SourceList.h"
#include "ui/kit/SourceListItem.h"
#include "ui/kit/SourceListScroller.h"
#include "ui/kit/SourceListTitle.h"

SourceListFolder::SourceListFolder(SourceList* list, const QString& text, const PicturePtr& icon, const QVariant& tag)
  : DisclosureArrow(std::make_shared<Polygon>())
{
  setContainer(list);
  mText = SourceList::TitleCase(text);
  mIcon = icon;
  mRowtag = tag;
}

void SourceListFolder::AddFolder(const std::shared_ptr<SourceListFolder>& folder)
{
  if (!folder)
    throw NilObjectException(QStringLiteral("No folder to add."));
  folder->setParent(shared_from_this());
  items.push_back(folder);
  requireList().Refresh(false);
}

void SourceListFolder::AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  auto item = std::make_shared<SourceListItem>();
  item->setContainer(mContainer);
  item->setParent(shared_from_this());
  item->setText(SourceList::TitleCase(text));
  item->setIcon(icon);
  item->setRowTag(tag);
  items.push_back(item);
  requireList().Refresh(false);
}

SourceListRow SourceListFolder::Child(qint64 index) const
{
  return index >= 0 && index < ListCount() ? items[static_cast<size_t>(index)] : nullptr;
}

void SourceListFolder::setContainer(SourceList* list)
{
  const bool wasVisible = visible();
  const QPointer<SourceList> old = mContainer;
  mContainer = list;
  if (wasVisible && old)
    old->Refresh(false);
  if (visible())
    requireList().Refresh(false);
}

void SourceListFolder::setExpanded(bool on)
{
  mExpanded = on;
  if (visible())
    requireList().Refresh(false);
}

PicturePtr SourceListFolder::icon() const { return mIcon ? mIcon : requireList().defaultFolderIcon(); }

void SourceListFolder::setIcon(const PicturePtr& icon)
{
  mIcon = icon;
  if (visible())
    requireList().Refresh(false);
}

qint64 SourceListFolder::indentLevel() const { return SourceList::IndentLevelUnder(parent(), 1); }

void SourceListFolder::setParent(const SourceListRow& parent)
{
  mParent = parent;
  requireList().Refresh(false);
}

void SourceListFolder::setSelected(bool on)
{
  if (on == mSelected)
    return;
  if (on && mContainer)
    mContainer->DeselectAll();
  mSelected = on;
  SourceList::AfterSelectionChange(*this, mContainer, on);
}

void SourceListFolder::setText(const QString& text)
{
  mText = text;
  if (visible())
    requireList().Refresh(false);
}

bool SourceListFolder::visible() const { return SourceList::VisibleUnder(parent()); }
