#pragma once

#include "ui/kit/Picture.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class DWToolbar;
class QPainter;

// What a toolbar lays out, measures and draws: the base of buttons, separators and spaces, and on
// its own an empty item of a set width. The bar keeps its items as shared pointers, since one item
// may stand on the bar and among the set-aside items at once, or twice on the bar.
//
// The item classes are extended through events, as virtual functions whose default raises the
// owner's handler (the on… members); a subclass that handles an event itself takes it from the
// owner. An event nobody handles does nothing and answers empty (no picture, false).
class DWToolBarItem : public std::enable_shared_from_this<DWToolBarItem>
{
public:
  // An item with the platform's disabled-text colour as its text colour and an empty, fully
  // transparent 16 by 16 preview picture.
  DWToolBarItem();
  explicit DWToolBarItem(const QVariant& tag);
  virtual ~DWToolBarItem();

  DWToolBarItem(const DWToolBarItem&) = delete;
  DWToolBarItem& operator=(const DWToolBarItem&) = delete;

  virtual QString Caption() const { return pCaption; }
  virtual void setCaption(const QString& caption) { pCaption = caption; }
  // Draws the item with its left edge at x; mode -1 means the item lies beyond the bar's
  // overflow point and draws nothing.
  virtual void Draw(QPainter& g, int x, int y, bool pressed, int mode, bool reordering);
  virtual bool HasMenu() const { return false; }
  virtual int Height() const { return pHeight; }
  virtual void setHeight(int height) { pHeight = height; }
  // The click on the item: true when the item handled it itself; false for a disabled item.
  virtual bool ItemAction();
  virtual void LooseFocus() {}
  virtual void MenuAction(const QString& entry) { Q_UNUSED(entry); }
  // The width in that display mode of the bar.
  virtual int Width(int mode);
  virtual void setWidth(int width) { pWidth = width; }
  // The preview picture, small for the customisation window's rows.
  PicturePtr Icon(bool small);
  // The item drawn pressed in the bar's mode, as a picture of its width and height; nullptr for
  // an item without width or height (a fixed space has no height).
  PicturePtr DragImage();
  bool Enabled() const { return pEnabled; }
  // A change redraws the bar.
  void setEnabled(bool enabled);
  // Raises Moved.
  void MoveItem(int delta);
  bool Visible() const { return pVisible; }
  // A change raises VisibilityChanged and redraws the bar.
  void setVisible(bool visible);

  // The bar the item was last added to; it stays when the item is taken off again.
  QPointer<DWToolbar> Parent;
  // For the owner's own use.
  QVariant Tag;
  // The item's own text colour; the button draws some captions in it.
  QColor textColor = Qt::black;

  // The owner's handlers of the events the item classes leave to it.
  std::function<PicturePtr(bool small)> onPreviewIcon;
  std::function<bool()> onAction;
  std::function<void(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)> onPaint;
  std::function<void(bool visible)> onVisibilityChanged;
  std::function<void(int delta)> onMoved;

protected:
  // For the subclasses, whose construction leaves the text colour black and the preview empty.
  struct Bare
  {};
  explicit DWToolBarItem(Bare) {}

  virtual PicturePtr PreviewIcon(bool small);
  virtual bool Action();
  virtual void Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering);
  virtual void VisibilityChanged(bool visible);
  virtual void Moved(int delta);

  // The bar the item is on; throws NilObjectException when it belongs to none.
  DWToolbar& bar() const;
  // The height of what g draws on.
  static int contextHeight(const QPainter& g);

  int pWidth = 0;
  int pHeight = 0;
  QString pCaption;
  PicturePtr picon;
  bool pVisible = true;

private:
  void updateBar();

  bool pEnabled = true;
};

using DWToolBarItemPtr = std::shared_ptr<DWToolBarItem>;
