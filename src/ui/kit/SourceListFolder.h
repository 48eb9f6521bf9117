#pragma once

#include "ui/kit/SourceListLabelledRow.h"

// A row with child rows, icon, tag, disclosure arrow and selection flag; it starts collapsed.
class SourceListFolder : public SourceListLabelledRow
{
public:
  SourceListFolder(SourceList* list, const QString& text, const PicturePtr& icon, const QVariant& tag);

  // The disclosure triangle as last drawn; empty until the first paint.
  std::shared_ptr<Polygon> DisclosureArrow;

  virtual void AddFolder(const std::shared_ptr<SourceListFolder>& folder);
  virtual void AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag);
  virtual SourceListRow Child(qint64 index) const;
  virtual qint64 ListCount() const { return static_cast<qint64>(items.size()); }
  // The folder's own array, not a copy.
  virtual SourceListRows& Rows() { return items; }

  bool expanded() const { return mExpanded; }
  virtual void setExpanded(bool on);
  // The own icon, else the list's default folder icon.
  virtual PicturePtr icon() const;
  virtual qint64 indentLevel() const;

private:
  SourceListRows items;
  bool mExpanded = false;
};
