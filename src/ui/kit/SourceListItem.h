#pragma once

#include "ui/kit/SourceListElement.h"

#include <QString>
#include <QVariant>

// A leaf row with icon, tag and selection flag.
class SourceListItem : public SourceListElement
{
public:
  virtual void setContainer(SourceList* list);
  // The own icon, else the list's default item icon.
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
  PicturePtr mIcon;
  std::weak_ptr<SourceListElement> mParent;
  QVariant mRowtag;
  QString mText;
  bool mSelected = false;
};
