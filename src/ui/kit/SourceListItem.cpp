/*
 * Resolves an item's icon, with its list's default as fallback, and its indent level.
 */
#include "ui/kit/SourceListItem.h"

#include "ui/kit/SourceList.h"

PicturePtr SourceListItem::icon() const { return ownIcon() ? ownIcon() : requireList().defaultItemIcon(); }

qint64 SourceListItem::indentLevel() const { return SourceList::IndentLevelUnder(parent(), 0); }
