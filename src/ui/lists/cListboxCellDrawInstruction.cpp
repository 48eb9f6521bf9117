/*
 * Holds the four drawing values of a row and copies them: Clone passes its own fields back through
 * the constructor, so a new field must join both.
 */
#include "ui/lists/cListboxCellDrawInstruction.h"

cListboxCellDrawInstruction::cListboxCellDrawInstruction(const QColor& backgroundColor, const QString& badgeText,
                                                         bool drawTextWithWhiteShadow, const QColor& textColor)
  : mBadgetext(badgeText), mBackgroundcolor(backgroundColor), mDrawTextWithWhiteShadow(drawTextWithWhiteShadow),
    mTextcolor(textColor)
{}

cListboxCellDrawInstruction cListboxCellDrawInstruction::Clone() const
{
  return cListboxCellDrawInstruction(mBackgroundcolor, mBadgetext, mDrawTextWithWhiteShadow, mTextcolor);
}
