/*
 * Routes what a toolbar asks of an item to overridable methods, whose defaults pass it to the
 * owner's handlers. Public calls such as Draw, ItemAction and Icon add the common rules around
 * them. Changes of state go back to the bar as a redraw request; bar() throws for an item without
 * a bar, while a redraw is then simply left out.
 */
#include "ui/kit/DWToolBarItem.h"

#include "foundation/NilObjectException.h"
#include "ui/kit/DWToolbar.h"

#include <QApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>

DWToolBarItem::DWToolBarItem() : DWToolBarItem(QVariant(QString()))
{
  textColor = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

DWToolBarItem::DWToolBarItem(const QVariant& tag) : Tag(tag), picon(std::make_shared<Picture>(16, 16))
{
  // White in the mask means transparent, so the fresh picture shows nothing.
  picon->maskToDrawInto().fill(Qt::white);
}

DWToolBarItem::~DWToolBarItem() = default;

void DWToolBarItem::Draw(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  Paint(g, x, y, pressed, mode, reordering);
}

// A disabled item answers false without its Action being run, so the caller must check Enabled()
// before it takes false for an unhandled click.
bool DWToolBarItem::ItemAction() { return pEnabled && Action(); }

int DWToolBarItem::Width(int mode)
{
  Q_UNUSED(mode);
  return pWidth;
}

PicturePtr DWToolBarItem::Icon(bool small)
{
  if (PicturePtr picture = PreviewIcon(small))
    return picture;
  return picon;
}

PicturePtr DWToolBarItem::DragImage()
{
  const int mode = bar().Mode();
  const int width = Width(mode);
  const int height = Height();
  if (width <= 0 || height <= 0)
    return nullptr;
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    // The painter lives in its own block, since it must have finished with the image before the
    // picture is made from it.
    QPainter g(&image);
    Draw(g, 0, 0, true, mode, true);
  }
  return Picture::fromImage(image);
}

void DWToolBarItem::setEnabled(bool enabled)
{
  if (enabled == pEnabled)
    return;
  pEnabled = enabled;
  updateBar();
}

void DWToolBarItem::MoveItem(int delta) { Moved(delta); }

void DWToolBarItem::setVisible(bool visible)
{
  if (visible == pVisible)
    return;
  pVisible = visible;
  // The handler runs with the new state already set and before the redraw is requested.
  VisibilityChanged(visible);
  updateBar();
}

PicturePtr DWToolBarItem::PreviewIcon(bool small) { return onPreviewIcon ? onPreviewIcon(small) : nullptr; }

bool DWToolBarItem::Action() { return onAction && onAction(); }

void DWToolBarItem::Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  if (onPaint)
    onPaint(g, x, y, pressed, mode, reordering);
}

void DWToolBarItem::VisibilityChanged(bool visible)
{
  if (onVisibilityChanged)
    onVisibilityChanged(visible);
}

void DWToolBarItem::Moved(int delta)
{
  if (onMoved)
    onMoved(delta);
}

DWToolbar& DWToolBarItem::bar() const
{
  if (!Parent)
    throw NilObjectException(QStringLiteral("Das Element \"%1\" gehört zu keiner Symbolleiste.").arg(Caption()));
  return *Parent;
}

int DWToolBarItem::contextHeight(const QPainter& g) { return g.device() ? g.device()->height() : 0; }

void DWToolBarItem::updateBar()
{
  // An item that is on no bar yet has nothing to redraw.
  if (Parent)
    Parent->Update();
}
