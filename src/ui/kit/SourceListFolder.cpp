/*
 * Builds and owns the child rows of a folder and asks the list for a repaint after each change.
 * Children hold their parent weakly, so the folder's vector is what keeps them alive.
 */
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
  initialise(SourceList::TitleCase(text), icon, tag);
}

void SourceListFolder::AddFolder(const std::shared_ptr<SourceListFolder>& folder)
{
  if (!folder)
    throw NilObjectException(QStringLiteral("No folder to add."));
  // shared_from_this needs this folder to be held by a shared_ptr already, or it throws
  // std::bad_weak_ptr. The added folder must have a list too, since setParent calls requireList on
  // it.
  folder->setParent(shared_from_this());
  items.push_back(folder);
  requireList().Refresh(false);
}

void SourceListFolder::AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  auto item = std::make_shared<SourceListItem>();
  // The list comes first: setParent throws without one.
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
  // An index outside the rows gives null instead of throwing.
  return index >= 0 && index < ListCount() ? items[static_cast<size_t>(index)] : nullptr;
}

void SourceListFolder::setExpanded(bool on)
{
  mExpanded = on;
  refreshIfVisible();
}

PicturePtr SourceListFolder::icon() const { return ownIcon() ? ownIcon() : requireList().defaultFolderIcon(); }

qint64 SourceListFolder::indentLevel() const { return SourceList::IndentLevelUnder(parent(), 1); }
