/*
 * Keeps a row's badges in the order they were added and looks them up by name. Adding and removing
 * change just the vector, while updating a badge also asks the owning list for a repaint.
 */
#include "ui/kit/SourceListElement.h"

#include "foundation/NilObjectException.h"
#include "ui/kit/SourceList.h"
#include "ui/kit/SourceListScroller.h"

void SourceListElement::AddBadge(const QString& name, const QColor& colour, const QVariant& display)
{
  Badges.push_back(std::make_shared<SourceListBadge>(name, colour, display));
}

namespace {

auto findBadge(std::vector<std::shared_ptr<SourceListBadge>>& badges, const QString& name)
{
  return std::find_if(badges.begin(), badges.end(), [&](const std::shared_ptr<SourceListBadge>& badge) {
    return badge->name.compare(name, Qt::CaseInsensitive) == 0;
  });
}

}  // namespace

void SourceListElement::RemoveBadge(const QString& name)
{
  // With several badges of the same name, the first one added is the one found.
  const auto it = findBadge(Badges, name);
  if (it != Badges.end())
    Badges.erase(it);
}

void SourceListElement::UpdateBadge(const QString& name, const QVariant& display)
{
  const auto it = findBadge(Badges, name);
  // An unknown name returns before requireList, so it does not throw even on a row without a list.
  if (it == Badges.end())
    return;
  (*it)->display = display;
  requireList().Refresh(false);
}

SourceList& SourceListElement::requireList() const
{
  if (!mContainer)
    throw NilObjectException(QStringLiteral("The row belongs to no source list."));
  return *mContainer;
}
