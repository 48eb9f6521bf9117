#pragma once

#include "ui/kit/SourceListElement.h"

#include <QString>

// A section heading at the top level, collapsible while it is expandable.
class SourceListTitle : public SourceListElement
{
public:
  SourceListTitle(SourceList* list, const QString& text, bool expandable);

  // The disclosure triangle as last drawn; none until painting draws one.
  std::shared_ptr<Polygon> DisclosureArrow;

  virtual void AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag);
  virtual void AddFolder(const std::shared_ptr<class SourceListFolder>& folder);
  virtual qint64 ListCount() const { return static_cast<qint64>(items.size()); }
  virtual SourceListRow Child(qint64 index) const;
  // The title's own array, not a copy.
  virtual SourceListRows& Rows() { return items; }

  virtual void setContainer(SourceList* list);
  bool expandable() const { return mExpandable; }
  void setExpandable(bool on) { mExpandable = on; }
  // Always true while the title is not expandable.
  bool expanded() const { return !mExpandable || mExpanded; }
  virtual void setExpanded(bool on);
  QString text() const { return mText; }
  virtual void setText(const QString& text);

private:
  QString mText;
  bool mExpandable = false;
  SourceListRows items;
  bool mExpanded = false;
};
