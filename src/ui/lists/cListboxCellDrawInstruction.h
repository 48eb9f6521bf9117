#pragma once

#include <QColor>
#include <QString>

// How the cells of a row are to be drawn: a background, a badge text, a white shadow under the
// text and the text's colour. A row's data has room for one; none is made yet.
class cListboxCellDrawInstruction
{
public:
  cListboxCellDrawInstruction() = default;
  cListboxCellDrawInstruction(const QColor& backgroundColor, const QString& badgeText, bool drawTextWithWhiteShadow,
                              const QColor& textColor);

  cListboxCellDrawInstruction Clone() const;

  QString mBadgetext;
  QColor mBackgroundcolor = Qt::black;
  bool mDrawTextWithWhiteShadow = false;
  QColor mTextcolor = Qt::black;
};
