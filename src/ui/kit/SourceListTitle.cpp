/*
 * Builds and owns the rows under a section heading and repaints the list after changes. The title
 * needs a list from construction on, because its setters call requireList, which throws without
 * one.
 */
#include "ui/kit/SourceListTitle.h"
#include "ui/kit/SourceListScroller.h"

#include "foundation/NilObjectException.h"
#include "ui/kit/SourceList.h"
#include "ui/kit/SourceListFolder.h"
#include "ui/kit/SourceListItem.h"

SourceListTitle::SourceListTitle(SourceList* list, const QString& text, bool expandable)
  : mText(text), mExpandable(expandable)
{
  mContainer = list;
  requireList().Refresh(false);
}

void SourceListTitle::AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  auto item = std::make_shared<SourceListItem>();
  // The item gets its list before its parent, as setParent requires a list.
  item->setContainer(mContainer);
  item->setParent(shared_from_this());
  // The text is kept as given, whereas a folder title-cases the text of its items.
  item->setText(text);
  item->setIcon(icon);
  item->setRowTag(tag);
  items.push_back(item);
  requireList().Refresh(false);
}

void SourceListTitle::AddFolder(const std::shared_ptr<SourceListFolder>& folder)
{
  if (!folder)
    throw NilObjectException(QStringLiteral("No folder to add."));
  // This title must already be held by a shared_ptr here, and the folder must already belong to a
  // list.
  folder->setParent(shared_from_this());
  items.push_back(folder);
  requireList().Refresh(false);
}

SourceListRow SourceListTitle::Child(qint64 index) const
{
  return index >= 0 && index < ListCount() ? items[static_cast<size_t>(index)] : nullptr;
}

void SourceListTitle::setContainer(SourceList* list)
{
  mContainer = list;
  requireList().Refresh(false);
}

void SourceListTitle::setExpanded(bool on)
{
  // A title that is not expandable ignores the call, so its stored state stays as it was.
  if (!mExpandable)
    return;
  mExpanded = on;
  requireList().Refresh(false);
}

void SourceListTitle::setText(const QString& text)
{
  mText = text;
  requireList().Refresh(true);
}
