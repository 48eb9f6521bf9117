/*
 * Draws a small skinned button and runs its press, either as a plain push button or as one that
 * opens a menu. Menu rows live in three parallel lists for text, icon and tag, which have to
 * change together. CanvasOpen loads the shared skin cache, without which Paint draws nothing;
 * painting then composes face, mask, caption and dot in one Picture. Qt's mouse events lead to
 * MouseDown, MouseDrag and MouseUp, but a press that opens a menu is finished when MouseDown
 * returns, so no drag or release follows it.
 */
#include "ui/kit/PillButton.h"

#include "foundation/NilObjectException.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "ui/kit/PillButtonCache.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

// A divider is an ordinary row with this text, so it takes up an index like the others.
const QString kDivider = QStringLiteral("-");
constexpr int kHeight = 18;

}  // namespace

PillButton::PillButton(QWidget* parent)
  : BufferedCanvas(parent), captionFont(QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont))
{}

PillButton::~PillButton() = default;

// ---- rows ---------------------------------------------------------------------------------------

void PillButton::AddRow(const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  mList.append(text);
  mIcon.push_back(icon);
  mTag.push_back(tag);
}

void PillButton::InsertRow(qint64 index, const QString& text, const PicturePtr& icon, const QVariant& tag)
{
  // A refused index leaves all three lists untouched, so they cannot get out of step; appending is
  // left to AddRow.
  if (!names(index))
    return;
  mList.insert(index, text);
  mIcon.insert(mIcon.begin() + index, icon);
  mTag.insert(mTag.begin() + index, tag);
}

void PillButton::AddDivider() { AddRow(kDivider, nullptr, QVariant()); }

void PillButton::InsertDivider(qint64 index) { InsertRow(index, kDivider, nullptr, QVariant()); }

// A refused index reads as an empty text, and in the same way as a null icon or an invalid tag
// below, instead of failing.
QString PillButton::List(qint64 index) const { return names(index) ? mList.at(index) : QString(); }

void PillButton::setList(qint64 index, const QString& text)
{
  if (names(index))
    mList[index] = text;
}

void PillButton::RemoveRow(qint64 index)
{
  if (!names(index))
    return;
  mList.removeAt(index);
  mIcon.erase(mIcon.begin() + index);
  mTag.erase(mTag.begin() + index);
}

PicturePtr PillButton::Icon(qint64 index) const { return names(index) ? mIcon[static_cast<size_t>(index)] : nullptr; }

void PillButton::setIcon(qint64 index, const PicturePtr& icon)
{
  if (names(index))
    mIcon[static_cast<size_t>(index)] = icon;
}

QVariant PillButton::RowTag(qint64 index) const { return names(index) ? mTag[static_cast<size_t>(index)] : QVariant(); }

void PillButton::setRowTag(qint64 index, const QVariant& tag)
{
  if (names(index))
    mTag[static_cast<size_t>(index)] = tag;
}

// ---- properties ---------------------------------------------------------------------------------

void PillButton::setCaption(const QString& text)
{
  mCaption = text;
  Refresh(true);
}

void PillButton::setHasMenu(bool on)
{
  mHasmenu = on;
  Refresh(true);
}

// Reports a choice by its text alone; receivers get an invalid QVariant as the tag.
void PillButton::MenuLegacy(const QString& text) { Q_EMIT MenuAction(text, QVariant()); }

PicturePtr PillButton::CachedImage(const QString& key)
{
  // Only a key the cache does not hold throws. A key stored with a null picture returns that null,
  // which renderButton draws as an empty place.
  const auto& cache = PillButtonCache::cache();
  if (!cache || !cache->contains(key))
    throw NilObjectException(QStringLiteral("No skin picture \"%1\".").arg(key));
  return cache->value(key);
}

void PillButton::setHasColorDot(bool on)
{
  pHasColoredDot = on;
  Refresh(false);
}

void PillButton::setDotColor(const QColor& colour)
{
  pDotColor = colour;
  Refresh(false);
}

// ---- opening and painting -----------------------------------------------------------------------

void PillButton::CanvasOpen()
{
  resize(width(), kHeight);
  // Loaded before Open is emitted, so that a handler of Open already finds the skin.
  PillButtonCache::Load();
  Q_EMIT Open();
}

void PillButton::Paint(QPainter& g)
{
  // Without this test CachedImage would throw in the middle of painting.
  if (!PillButtonCache::cache())
    return;
  renderButton(g);
}

void PillButton::renderButton(QPainter& g)
{
  const int w = width();
  const int h = height();
  if (w <= 0 || h <= 0)
    return;
  // Composed at the screen's pixel ratio, so the caption and the dot stay sharp on a scaled screen.
  const qreal ratio = std::max<qreal>(1, devicePixelRatioF());
  // Rounded up so that no part of the edge is lost: a width of 101 at ratio 1.5 needs 151.5 pixels
  // and gets 152.
  Picture picture(static_cast<int>(std::ceil(w * ratio)), static_cast<int>(std::ceil(h * ratio)));
  const bool pressed = mState == 1;
  // A press wins over the disabled look. Only the right end with a menu has a disabled picture;
  // otherwise the caption's paler colour alone shows the state.
  const bool disabled = !pressed && !isEnabled();
  const QString left = pressed ? QStringLiteral("PopClickLeft") : QStringLiteral("PopNormLeft");
  const QString middle = pressed ? QStringLiteral("PopClickMid") : QStringLiteral("PopNormMid");
  QString right;
  if (mHasmenu)
    right = pressed    ? QStringLiteral("PopClickRight")
            : disabled ? QStringLiteral("PopDisRight")
                       : QStringLiteral("PopNormRight");
  else
    right = pressed ? QStringLiteral("PopClickRightNM") : QStringLiteral("PopNormRightNM");

  // A skin picture that could not be loaded leaves its place empty (white, and transparent in the mask).
  const auto place = [w](QPainter& p, const PicturePtr& skin, int which) {
    if (!skin)
      return;
    // The middle is stretched from 14 to w - 2 and so runs beneath the right end, which starts at
    // w - 18. At a width of 100 it covers 14 to 98 and the right end, drawn later, begins at 82.
    if (which == 0)
      skin->drawAt(p, 0, 0);
    else if (which == 1)
      skin->drawInto(p, QRectF(14, 0, w - 16, 19),
                     QRectF(0, 0, 10, 19).intersected(QRectF(QPointF(0, 0), skin->size())));
    else
      skin->drawAt(p, w - 18, 0);
  };
  {
    // Each painter has a block of its own, so that it has ended before its plane is painted again
    // or the finished picture is read.
    QPainter face(&picture.colourToDrawInto());
    face.scale(ratio, ratio);
    place(face, CachedImage(left), 0);
    place(face, CachedImage(middle), 1);
    place(face, CachedImage(right), 2);
  }
  {
    QImage& mask = picture.maskToDrawInto();
    // A new mask is black, which means opaque. White makes everything transparent first, and the
    // mask pictures then bring back the button's shape.
    mask.fill(Qt::white);
    QPainter m(&mask);
    m.scale(ratio, ratio);
    place(m, CachedImage(QStringLiteral("MaskLeft")), 0);
    place(m, CachedImage(QStringLiteral("MaskMid")), 1);
    place(m, CachedImage(QStringLiteral("MaskRight")), 2);
  }
  {
    // Caption and dot go into the colour plane only, so whatever reaches beyond the masked shape
    // stays invisible.
    QPainter face(&picture.colourToDrawInto());
    face.scale(ratio, ratio);
    renderCaption(face, h);
    renderColorDot(face);
  }
  picture.drawInto(g, QRectF(0, 0, w, h));
}

void PillButton::renderCaption(QPainter& g, int height)
{
  g.setFont(captionFont);
  const QFontMetricsF metrics(captionFont);
  const double cw = metrics.horizontalAdvance(mCaption);
  double x = 0;
  if (mHasmenu)
    x = pHasColoredDot ? 20 : 14;
  else
    x = std::trunc(width() / 2.0 - cw / 2.0);
  // This is the baseline of the pale copy; the caption itself is drawn over it one point higher.
  // At height 18 and ascent 10 these are 14 and 13.
  const double y1 = height / 2.0 + metrics.ascent() / 2.0;
  g.setPen(QColor(230, 230, 230));
  g.drawText(QPointF(x, y1), mCaption);
  g.setPen(isEnabled() ? QColor(50, 50, 50) : QColor(137, 137, 137));
  g.drawText(QPointF(x, y1 - 1), mCaption);
}

void PillButton::renderColorDot(QPainter& g)
{
  if (!pHasColoredDot)
    return;
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::NoPen);
  g.setBrush(pDotColor);
  g.drawEllipse(QRectF(5, 4, 10, 10));
  g.setPen(QColor(148, 148, 148));
  g.setBrush(Qt::NoBrush);
  g.drawEllipse(QRectF(5, 4, 10, 10));
  g.restore();
}

// ---- menu and mouse -----------------------------------------------------------------------------

std::unique_ptr<MenuItem> PillButton::Menu() const
{
  auto menu = std::make_unique<MenuItem>();
  for (qint64 i = 0; i <= ListCount(); ++i) {
    auto row = std::make_unique<MenuItem>(mList.at(i));
    row->SetTag(mTag[static_cast<size_t>(i)]);
    if (const PicturePtr& icon = mIcon[static_cast<size_t>(i)])
      row->SetIcon(QIcon(icon->toPixmap()));
    menu->Append(std::move(row));
  }
  return menu;
}

void PillButton::setState(int state)
{
  mState = state;
  Refresh(false);
}

// One test for drag and release: the right and bottom edges lie outside.
bool PillButton::inside(qint64 x, qint64 y) const { return x >= 0 && x < width() && y >= 0 && y < height(); }

// Returns true only for a button without a menu, meaning that it wants the drag and release that
// follow. With a menu, the choice is made and reported before this returns.
bool PillButton::MouseDown(qint64, qint64)
{
  setState(1);
  if (!mHasmenu) {
    Dragging = true;
    return true;
  }
  const std::unique_ptr<MenuItem> menu = Menu();
  // Position 0, 0 stands for none set, and the presenter is then given no position.
  const std::optional<QPoint> at = menuX != 0 || menuY != 0
                                     ? std::optional<QPoint>(QPoint(static_cast<int>(menuX), static_cast<int>(menuY)))
                                     : std::nullopt;
  // A handler of the choice may close the window that holds the button.
  const QPointer<PillButton> alive(this);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(*menu, at);
  if (!alive)
    return false;
  // Only a direct row of this menu counts, and never a separator. The chosen row belongs to the
  // menu, which therefore has to live until its text and tag are read.
  if (chosen && menu->IndexOf(chosen) != -1 && !chosen->IsSeparator()) {
    const QString text = chosen->Text();
    const QVariant tag = chosen->Tag();
    Q_EMIT MenuAction(text, tag);
    if (!alive)
      return false;
  }
  setState(0);
  return false;
}

void PillButton::MouseDrag(qint64 x, qint64 y)
{
  // Leaving the button shows it released without ending the press: Dragging stays set, so coming
  // back shows it pressed again.
  if (!inside(x, y))
    setState(0);
  else if (Dragging)
    setState(1);
}

// A release outside ends the press as well, so the button never stays pressed.
void PillButton::MouseUp(qint64 x, qint64 y)
{
  const bool over = inside(x, y);
  // Cleared before the signal, because a handler may delete the button. The state is reset only
  // afterwards, so handlers still find the button pressed.
  Dragging = false;
  const QPointer<PillButton> alive(this);
  if (over)
    Q_EMIT ButtonAction();
  if (alive)
    setState(0);
}

void PillButton::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  const QPointer<PillButton> alive(this);
  const bool taken = MouseDown(at.x(), at.y());
  // The flag is a member and must not be written once the button is gone; the event is not the
  // button's own and can still be answered.
  if (alive)
    mPressTaken = taken;
  event->setAccepted(taken);
}

void PillButton::mouseMoveEvent(QMouseEvent* event)
{
  if (!mPressTaken || event->buttons() == Qt::NoButton)
    return;
  const QPoint at = event->position().toPoint();
  MouseDrag(at.x(), at.y());
}

void PillButton::mouseReleaseEvent(QMouseEvent* event)
{
  if (!mPressTaken)
    return;
  // Reset before MouseUp, after which the button may no longer exist.
  mPressTaken = false;
  const QPoint at = event->position().toPoint();
  MouseUp(at.x(), at.y());
}
