#pragma once

#include "ui/kit/SourceListElement.h"

#include <QString>
#include <QVariant>

// A row with child rows, icon, tag, disclosure arrow and selection flag; it starts collapsed.
class SourceListFolder : public SourceListElement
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

  virtual void setContainer(SourceList* list);
  bool expanded() const { return mExpanded; }
  virtual void setExpanded(bool on);
  // The own icon, else the list's default folder icon.
  virtual PicturePtr icon() const;
  virtual void setIcon(const PicturePtr& icon);
  virtual qint64 indentLevel() const;
  SourceListRow parent() const { return mParent.lock(); }
  virtual void setParent(const SourceListRow& parent);
  QVariant rowTag() const { return mRowtag; }
  void setRowTag(const QVariant& tag) { mRowtag = tag; }
  bool selected() const { return mSelected; }
  virtual void setSelected(bool on);
  QString text() const { return mText; }
  virtual void setText(const QString& text);
  virtual bool visible() const;

private:
  SourceListRows items;
  QString mText;
  PicturePtr mIcon;
  QVariant mRowtag;
  bool mExpanded = false;
  std::weak_ptr<SourceListElement> mParent;
  bool mSelected = false;
};
