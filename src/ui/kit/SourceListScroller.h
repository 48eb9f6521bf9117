#pragma once

#include <QPointer>
#include <QScrollBar>

class SourceList;

// The source list's own scroll bar. It is placed as a child of its list; when the list opens it
// takes the bar, which then stands beside the list in the list's parent and scrolls it.
class SourceListScroller : public QScrollBar
{
  Q_OBJECT

public:
  explicit SourceListScroller(QWidget* parent = nullptr);

  SourceList* target() const { return mTarget; }
  // Moves the bar out of the list into the list's parent at the same place, hidden, scrolling
  // that list from now on.
  void attachTo(SourceList* list);
  // The height of the rows of the list's last paint: the bar's range is fitted to it.
  int contentHeight = 0;

private:
  QPointer<SourceList> mTarget;
};
