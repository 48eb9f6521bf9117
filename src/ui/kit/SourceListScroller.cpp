/*
 * Passes the bar's value on to the attached list as its scroll offset.
 */
#include "ui/kit/SourceListScroller.h"

#include "ui/kit/SourceList.h"

SourceListScroller::SourceListScroller(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
{
  connect(this, &QScrollBar::valueChanged, this, [this](int value) {
    if (mTarget)
      mTarget->setScrollY(value);
  });
}

void SourceListScroller::attachTo(SourceList* list)
{
  // Taken before setParent, while pos() is still relative to the list.
  const QRect place(list->mapToParent(pos()), size());
  hide();
  mTarget = list;
  if (list->parentWidget())
    setParent(list->parentWidget());
  setGeometry(place);
}
