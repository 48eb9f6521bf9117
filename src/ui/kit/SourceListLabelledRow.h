#pragma once

#include "ui/kit/SourceListElement.h"

#include <QString>
#include <QVariant>

// What folders and items share: text, icon, tag, parent and selection flag. A change repaints the
// list while the row is visible.
class SourceListLabelledRow : public SourceListElement
{
public:
  virtual void setContainer(SourceList* list);
  virtual void setIcon(const PicturePtr& icon);
  SourceListRow parent() const { return mParent.lock(); }
  virtual void setParent(const SourceListRow& parent);
  QVariant rowTag() const { return mRowtag; }
  void setRowTag(const QVariant& tag) { mRowtag = tag; }
  bool selected() const { return mSelected; }
  virtual void setSelected(bool on);
  QString text() const { return mText; }
  virtual void setText(const QString& text);
  virtual bool visible() const;

protected:
  // The row's own icon; null when it shows the list's default.
  PicturePtr ownIcon() const { return mIcon; }
  // Sets what a new row starts with, without repainting.
  void initialise(const QString& text, const PicturePtr& icon, const QVariant& tag);
  void refreshIfVisible() const;

private:
  QString mText;
  PicturePtr mIcon;
  QVariant mRowtag;
  std::weak_ptr<SourceListElement> mParent;
  bool mSelected = false;
};
