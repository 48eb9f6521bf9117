/*
 * Lays out, draws and operates a row of toolbar items that share one display mode. Much rests on
 * layout(), computed afresh at each request, which yields the item widths and the last item that
 * fits; drawing, hit tests and the overflow menu read it. A press notes an item, a drag may move
 * it, and a release on the same item clicks it, asking the item first and then raising Action.
 * Menu choices come back through MenuAction, sorted by the tag of their row. Handlers may destroy
 * the bar, so several methods check a guarded pointer after a signal or a menu.
 */
#include "ui/kit/DWToolbar.h"

#include "foundation/NilObjectException.h"
#include "foundation/OutOfBoundsException.h"
#include "foundation/UserInterfaceService.h"
#include "platform/gui/DesignUnit.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/kit/DWToolBarDynamicSpace.h"
#include "ui/kit/DWToolBarFixedSpace.h"
#include "ui/kit/DWToolBarSeparator.h"
#include "ui/kit/DWToolbarMover.h"
#include "ui/kit/DWToolbarPictures.h"
#include "ui/kit/DWToolbarSupportCustomizeWindow.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>

#include <algorithm>

namespace {
constexpr QRgb kBorder = 0x888888;
constexpr int kPaletteFixedSpaceWidth = 20;

// The tags travel on the menu rows and tell MenuAction which of the three menus a choice came
// from.
const QString kTagModeMenu = QStringLiteral("BASE");
const QString kTagHiddenItems = QStringLiteral("HILM");
const QString kTagItemMenu = QStringLiteral("ITEM");
const QString kCustomize = QStringLiteral("Anpassen...");

bool isSpace(const DWToolBarItem* item)
{
  return dynamic_cast<const DWToolBarFixedSpace*>(item) || dynamic_cast<const DWToolBarDynamicSpace*>(item);
}
bool isSeparator(const DWToolBarItem* item) { return dynamic_cast<const DWToolBarSeparator*>(item); }
bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Clears the flag however the drawing ends, so that a failing item cannot freeze the bar.
class DrawingFlag
{
public:
  // The former value is kept and put back, so a drawing nested in another leaves the flag set for
  // the outer one.
  explicit DrawingFlag(bool& flag) : mFlag(flag), mBefore(flag) { mFlag = true; }
  ~DrawingFlag() { mFlag = mBefore; }
  DrawingFlag(const DrawingFlag&) = delete;
  DrawingFlag& operator=(const DrawingFlag&) = delete;

private:
  bool& mFlag;
  bool mBefore;
};
}  // namespace

// --- modes

int DWToolbar::ItemHeightFor(int mode)
{
  switch (mode) {
  case kModeHidden:
    // A hidden bar gives -1 because setMode adds 1: the bar's height becomes 0, while the default
    // case gives 55 + 1 = 56.
    return -1;
  case kIcons:
    return 36;
  case kSmallIconsAndText:
  case kSmallIcons:
    return 30;
  case kTextOnly:
    return 20;
  default:
    return 55;
  }
}

QStringList DWToolbar::ModeTexts()
{
  // The position in this list is the mode number; MenuAction depends on it.
  return {QStringLiteral("Symbole und Text"), QStringLiteral("Symbole"), QStringLiteral("Kleine Symbole und Text"),
          QStringLiteral("Kleine Symbole"), QStringLiteral("Nur Text")};
}

QString DWToolbar::ModeMenuText()
{
  // A choice comes back as text, so these rows must match ModeTexts and kCustomize, though their
  // order is free.
  return QStringLiteral("Symbole und Text;Kleine Symbole und Text;Symbole;Kleine Symbole;Nur Text;-;Anpassen...");
}

// --- construction

DWToolbar::DWToolbar(QWidget* parent)
  : OpenedOnFirstShow<QWidget>(parent), mContextMenu(std::make_unique<DWToolBarSupportMenu>(this)),
    mHiddenItemsListMenu(std::make_unique<DWToolBarSupportMenu>(this))
{
  mChevron = DWToolbarPictures::TBChevron();
  // Drawing and the chevron hit test use the picture unchecked, so the bar cannot exist without
  // it.
  if (!mChevron)
    throw NilObjectException(QStringLiteral("Das Bild der Symbolleiste \"TBChevron\" fehlt."));
  mMover = std::make_unique<DWToolbarMover>(this);
  // The palette's three entries have no Parent yet; they get it when ShowItem puts them on the
  // bar.
  HiddenItems.push_back(std::make_shared<DWToolBarSeparator>());
  HiddenItems.push_back(std::make_shared<DWToolBarFixedSpace>(kPaletteFixedSpaceWidth));
  HiddenItems.push_back(std::make_shared<DWToolBarDynamicSpace>());
  if (UseAquaSkin)
    SetAquaSkin();
  // Hover reports the item under the pointer.
  setMouseTracking(true);
}

DWToolbar::~DWToolbar() = default;

// --- items

DWToolBarItemPtr DWToolbar::Item(int index) const
{
  // An index outside the range gives nullptr, so the -1 of a failed search may be passed straight
  // in.
  return index >= 0 && index < Count() ? mItems[std::size_t(index)] : nullptr;
}

DWToolBarItemPtr DWToolbar::Item(const QString& caption) const
{
  for (const DWToolBarItemPtr& item : mItems) {
    if (same(item->Caption(), caption))
      return item;
  }
  return nullptr;
}

int DWToolbar::IndexOf(const DWToolBarItem* item) const
{
  for (int i = 0; i < Count(); ++i) {
    if (mItems[std::size_t(i)].get() == item)
      return i;
  }
  return -1;
}

int DWToolbar::IndexOfCaption(const QString& text, bool partial) const
{
  for (const DWToolBarItemPtr& item : mItems) {
    // Caption() is asked afresh: a menu button holding a choice answers with "caption : choice",
    // which a partial search for the bare caption can still find and an exact one does not.
    const QString caption = item->Caption();
    if (partial ? caption.startsWith(text, Qt::CaseInsensitive) : same(caption, text))
      return IndexOf(item.get());
  }
  return -1;
}

DWToolBarItemPtr DWToolbar::getToolbarButtonForCaption(const QString& text, bool partial) const
{
  return Item(IndexOfCaption(text, partial));
}

void DWToolbar::AddItem(DWToolBarItemPtr item)
{
  if (!item)
    return;
  adopt(*item);
  mItems.push_back(item);
  Update();
}

void DWToolbar::InsertItem(int index, DWToolBarItemPtr item)
{
  if (!item)
    return;
  // An index equal to Count() is allowed and appends.
  if (index < 0 || index > Count())
    throw OutOfBoundsException(QStringLiteral("InsertItem: Position %1 bei %2 Elementen").arg(index).arg(Count()));
  adopt(*item);
  mItems.insert(mItems.begin() + index, item);
  Update();
}

void DWToolbar::RemoveItem(int index)
{
  if (index < 0 || index >= Count())
    return;
  mItems.erase(mItems.begin() + index);
  Update();
}

void DWToolbar::RemoveItem(DWToolBarItemPtr item)
{
  if (!item)
    return;
  // If the item stands on the bar twice, the first place is cleared and the other stays.
  const int index = IndexOf(item.get());
  if (index != -1)
    mItems.erase(mItems.begin() + index);
  Update();
}

void DWToolbar::DeleteAllItems()
{
  mItems.clear();
  Update();
}

void DWToolbar::SwapItemPositions(int from, int to)
{
  if (from < 0 || from >= Count())
    return;
  // Clamped to the last place: with 4 items, moving 0 to 9 takes the item out and inserts it at 3,
  // the end of the remaining three.
  const int last = Count() - 1;
  DWToolBarItemPtr item = mItems[std::size_t(from)];
  mItems.erase(mItems.begin() + from);
  mItems.insert(mItems.begin() + std::min(std::max(to, 0), last), item);
  // Reordered is not raised here but at the mouse release or when the customisation window has
  // closed, so a drag over several places reports once.
  mTriggerReorderEvent = true;
}

void DWToolbar::HideItem(DWToolBarItemPtr item)
{
  if (!item)
    return;
  // Separators and spaces are not set aside, since the palette has its own to offer.
  if (!isSpace(item.get()) && !isSeparator(item.get()))
    HiddenItems.push_back(item);
  RemoveItem(item);
  item->setVisible(false);
  Update();
}

void DWToolbar::HideItem(int index)
{
  if (index == -1)
    return;
  if (index < 0 || index >= Count())
    throw OutOfBoundsException(QStringLiteral("HideItem: Position %1 bei %2 Elementen").arg(index).arg(Count()));
  HideItem(DWToolBarItemPtr(mItems[std::size_t(index)]));
}

void DWToolbar::ShowItem(DWToolBarItemPtr item)
{
  if (!item)
    return;
  const auto hidden = std::find(HiddenItems.begin(), HiddenItems.end(), item);
  if (hidden == HiddenItems.end())
    return;
  AddItem(item);
  item->setVisible(true);
  HiddenItems.erase(std::find(HiddenItems.begin(), HiddenItems.end(), item));
  Update();
}

void DWToolbar::ShowItem(int index)
{
  if (index == -1)
    return;
  if (index < 0 || index >= int(HiddenItems.size()))
    throw OutOfBoundsException(
      QStringLiteral("ShowItem: Position %1 bei %2 beiseitegelegten Elementen").arg(index).arg(HiddenItems.size()));
  const DWToolBarItemPtr item = HiddenItems[std::size_t(index)];
  AddItem(item);
  item->setVisible(true);
  // The palette's separator and spaces stay on offer.
  if (!isSpace(item.get()) && !isSeparator(item.get())) {
    // The visibility handler has run by now and may have changed the list, so the entry is
    // compared with the item before it is erased.
    const auto entry = HiddenItems.begin() + index;
    if (entry < HiddenItems.end() && *entry == item)
      HiddenItems.erase(entry);
    else
      HiddenItems.erase(std::find(HiddenItems.begin(), HiddenItems.end(), item));
  }
  Update();
}

void DWToolbar::adopt(DWToolBarItem& item)
{
  item.Parent = this;
  // The mode gives every item on the bar its height; one that joins later needs it as well, or a
  // button's caption would be drawn above the bar.
  item.setHeight(ItemHeightFor(mMode));
}

void DWToolbar::MoveItems(int delta)
{
  // A copy is walked, since a handler may add or remove items.
  for (const DWToolBarItemPtr& item : std::vector<DWToolBarItemPtr>(mItems))
    item->MoveItem(delta);
}

// --- mode

void DWToolbar::setMode(int mode)
{
  // A change the user makes on a bar that is not customizable is refused; the program's own and
  // the bar's own changes always pass.
  if (!mInternalModeChange && !Customizable && mUserAction)
    return;
  mMode = mode;
  const int itemHeight = ItemHeightFor(mode);
  for (const DWToolBarItemPtr& item : mItems)
    item->setHeight(itemHeight);
  const int barHeight = itemHeight + 1;
  if (MoveControls) {
    // Measured against the old height, so this has to come before setBarHeight: from 56 to 31 the
    // delta is -25 and the controls move up.
    const int delta = barHeight - height();
    MoveAllControlsTop(delta);
    Q_EMIT Resized(delta);
  }
  setBarHeight(barHeight);
  Update();
  // Only a change by the user is announced; both flags then end, so they hold for one change.
  if (mUserAction)
    Q_EMIT ModeChanged(mode);
  mInternalModeChange = false;
  mUserAction = false;
}

// --- geometry

DWToolbar::Layout DWToolbar::layout() const
{
  Layout result;
  result.widths.reserve(mItems.size());
  std::vector<DWToolBarDynamicSpace*> flexible;
  int others = 0;
  for (const DWToolBarItemPtr& item : mItems) {
    // Width is not asked of a flexible space: it would call back into this layout without end. The
    // 0 holds its place until the shares are known.
    if (auto* space = dynamic_cast<DWToolBarDynamicSpace*>(item.get())) {
      flexible.push_back(space);
      result.widths.push_back(0);
    } else {
      result.widths.push_back(item->Width(mMode));
      others += result.widths.back();
    }
  }
  // Each flexible space takes the room still free divided by the flexible spaces from itself to
  // the end, so the remainders go to the later ones and the shares add up to the free room.
  int free = std::max(0, BarWidth() - others);
  int remaining = int(flexible.size());
  for (std::size_t i = 0; i < mItems.size() && remaining > 0; ++i) {
    auto* space = dynamic_cast<DWToolBarDynamicSpace*>(mItems[i].get());
    if (!space)
      continue;
    // With 100 pixels free and three spaces the shares are 100 / 3 = 33, 67 / 2 = 33 and 34 / 1 =
    // 34.
    const int share = free / remaining;
    result.widths[i] = share;
    space->storeWidth(share);
    free -= share;
    --remaining;
  }
  const int room = BarWidth();
  int total = 0;
  for (std::size_t i = 0; i < result.widths.size(); ++i) {
    total += result.widths[i];
    // The first item that does not fit ends the visible part, even if a narrower one follows.
    if (total > room)
      break;
    result.lastVisible = int(i);
  }
  return result;
}

int DWToolbar::BarWidth() const { return width() - 2 * Options.OffsetFromSides; }

int DWToolbar::LastVisibleItem() const { return layout().lastVisible; }

int DWToolbar::ItemAtX(int x) const
{
  const Layout items = layout();
  int total = 0;
  for (int i = 0; i <= items.lastVisible; ++i) {
    total += items.widths[std::size_t(i)];
    // The left margin counts towards the first item. Points right of the last visible item give
    // -1.
    if (x <= Options.OffsetFromSides + total)
      return i;
  }
  return -1;
}

int DWToolbar::ItemX(int index) const
{
  const Layout items = layout();
  int left = 0;
  // The side margin is not included, and an index beyond the overflow point gives the right end of
  // the visible items.
  for (int i = 0; i <= std::min(items.lastVisible, index - 1); ++i)
    left += items.widths[std::size_t(i)];
  return left;
}

std::vector<DWToolBarSupportMenu::Row> DWToolbar::hiddenMenuRows(const Layout& layout) const
{
  std::vector<DWToolBarSupportMenu::Row> rows;
  for (std::size_t i = std::size_t(layout.lastVisible + 1); i < mItems.size(); ++i) {
    const DWToolBarItem* item = mItems[i].get();
    if (isSpace(item))
      continue;
    if (isSeparator(item))
      rows.push_back({QStringLiteral("-"), true, false});
    else
      rows.push_back({item->Caption(), false, false});
  }
  return rows;
}

QStringList DWToolbar::HiddenMenuStrings() const
{
  QStringList strings;
  for (const DWToolBarSupportMenu::Row& row : hiddenMenuRows(layout()))
    strings << row.text;
  return strings;
}

int DWToolbar::FlexibleWidthOf(const DWToolBarItem* space) const
{
  const int index = IndexOf(space);
  return index == -1 ? 0 : layout().widths[std::size_t(index)];
}

// --- drawing

void DWToolbar::Update()
{
  // Beyond asking for a repaint, this ends a pending internal mode change and lifts SkipUpdate;
  // AddItem, RemoveItem and the like therefore do so too.
  mInternalModeChange = false;
  update();
  SkipUpdate = false;
}

void DWToolbar::paintEvent(QPaintEvent* event)
{
  Q_UNUSED(event);
  // Set while DrawTo runs, so a paint event arriving then does not draw the bar inside itself.
  if (SkipUpdate)
    return;
  QPainter g(this);
  DrawTo(g);
}

void DWToolbar::drawBackground(QPainter& g, int width, int height) const
{
  // The colour wins over a skin; with neither, nothing is painted here.
  if (HasBackColor) {
    g.fillRect(0, 0, width, height, BackColor);
    return;
  }
  if (!Skin)
    return;
  const int skinW = Skin->width();
  const int skinH = Skin->height();
  if (TileSkin) {
    for (int y = 0; y <= this->height(); y += skinH) {
      for (int x = 0; x <= this->width(); x += skinW)
        Skin->drawAt(g, x, y);
    }
    return;
  }
  // Both halves at their width, the middle column stretched between them.
  const double half = skinW / 2.0;
  // With a skin 20 wide on a surface 300 wide, the halves take 10 pixels at either end and the
  // middle column covers 280.
  Skin->drawInto(g, QRectF(0, 0, half, height), QRectF(0, 0, half, skinH));
  Skin->drawInto(g, QRectF(half, 0, width - skinW, height), QRectF(half, 0, 1, skinH));
  Skin->drawInto(g, QRectF(width - half, 0, half, height), QRectF(half, 0, half, skinH));
}

void DWToolbar::DrawTo(QPainter& g)
{
  const DrawingFlag drawing(SkipUpdate);
  const int contextW = g.device() ? g.device()->width() : width();
  const int contextH = g.device() ? g.device()->height() : height();
  drawBackground(g, contextW, contextH);
  if (HasBorder)
    g.fillRect(0, contextH - 1, contextW, 1, QColor::fromRgb(kBorder));

  const Layout items = layout();
  int x = Options.OffsetFromSides;
  for (int i = 0; i < Count(); ++i) {
    const DWToolBarItemPtr item = mItems[std::size_t(i)];
    // The dragged item leaves its gap open, since x still advances below; its left edge is noted
    // once per drag, as later moves shift the gap.
    if (mReordering && i == mDragElement) {
      if (!mDraglock) {
        mElex = x;
        mDraglock = true;
      }
    } else if (i > items.lastVisible) {
      // Beyond the overflow point only the menu shows an item; spaces not even there.
      if (!isSpace(item.get()) && !isSeparator(item.get())) {
        g.save();
        item->Draw(g, x, 0, i == mItemPressed, kModeHidden, mReordering);
        g.restore();
      }
    } else if (item->Visible()) {
      g.save();
      item->Draw(g, x, 0, i == mItemPressed, mMode, mReordering);
      g.restore();
    }
    // Advances for undrawn items too, so an invisible one keeps its room.
    x += items.widths[std::size_t(i)];
  }
  if (mReordering && mDragElement >= 0 && mDragElement < Count()) {
    g.save();
    // Drawn after the other items, above them, and held where it was grabbed: left edge 100,
    // pressed at 110, pointer at 150 gives 140.
    mItems[std::size_t(mDragElement)]->Draw(g, mElex + mDragX - mClickX, 0, true, mMode, mReordering);
    g.restore();
  }
  if (items.lastVisible < Count() - 1)
    mChevron->drawAt(g, contextW - mChevron->width() - 2, contextH / 2.0 - mChevron->height() / 2.0);
}

void DWToolbar::SetAquaSkin()
{
  Skin = DWToolbarPictures::TBBaseAquaSkin();
  TileSkin = false;
  TextColor = Qt::black;
  TextBold = false;
}

void DWToolbar::MakeTransparent()
{
  UseAquaSkin = false;
  Skin = nullptr;
  TileSkin = false;
  TextColor = Qt::black;
  TextBold = false;
}

QFont DWToolbar::TextQFont() const
{
  QFont font = TextFont.isEmpty() || same(TextFont, QStringLiteral("System")) ? QApplication::font() : QFont(TextFont);
  // The size is the one for the tests' font; a larger system font makes the captions larger too.
  if (TextSize > 0)
    font.setPointSizeF(DesignUnit::points(TextSize, QApplication::font()));
  font.setBold(TextBold);
  return font;
}

QColor DWToolbar::DisabledTextColor()
{
  return QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}
QColor DWToolbar::LightBevelColor() { return QApplication::palette().color(QPalette::Light); }
QColor DWToolbar::DarkBevelColor() { return QApplication::palette().color(QPalette::Dark); }

// --- quick search

void DWToolbar::EnableQuickSearch(bool enabled)
{
  if (!evGetQuickSearchControls)
    return;
  for (QWidget* control : evGetQuickSearchControls()) {
    if (control)
      control->setEnabled(enabled);
  }
}

// --- opening

void DWToolbar::Event_Open()
{
  mInternalModeChange = true;
  const QPointer<DWToolbar> alive(this);
  Q_EMIT Open();
  // Applying the current mode once more, after the handlers may have added items, gives the bar
  // its height.
  if (alive)
    setMode(mMode);
}

void DWToolbar::setBarHeight(int height)
{
  AnchorLayout::setControlGeometry(this, QRect(pos(), QSize(width(), std::max(0, height))));
}

void DWToolbar::setTop(int top) { AnchorLayout::setControlGeometry(this, QRect(QPoint(x(), top), size())); }

// --- mouse

void DWToolbar::mousePressEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  const bool contextual = event->button() == Qt::RightButton;
  const bool command = event->modifiers().testFlag(Qt::ControlModifier);
  const QPointer<DWToolbar> alive(this);
  const bool taken = MouseDown(at.x(), at.y(), contextual, command);
  event->setAccepted(taken);
  // A menu opened by the press may have closed the window that held the bar.
  if (alive)
    mPressTaken = taken;
}

void DWToolbar::mouseMoveEvent(QMouseEvent* event)
{
  const QPoint at = event->position().toPoint();
  // Mouse tracking sends moves without a button too; those are hover, and a drag counts only if
  // the press was taken.
  if (event->buttons() != Qt::NoButton) {
    if (mPressTaken)
      MouseDrag(at.x(), at.y(), event->modifiers().testFlag(Qt::ControlModifier));
    return;
  }
  MouseMove(at.x(), at.y());
}

void DWToolbar::mouseReleaseEvent(QMouseEvent* event)
{
  // A press that hit nothing was passed on, so its release must not click anything.
  if (!mPressTaken)
    return;
  mPressTaken = false;
  const QPoint at = event->position().toPoint();
  MouseUp(at.x(), at.y());
}

void DWToolbar::contextMenuEvent(QContextMenuEvent* event)
{
  // The right press has shown the bar's own menu; the window's must not follow.
  event->accept();
}

void DWToolbar::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  MouseExitBar();
}

void DWToolbar::focusInEvent(QFocusEvent* event)
{
  QWidget::focusInEvent(event);
  HasFocus = true;
  Q_EMIT GotFocus();
}

void DWToolbar::focusOutEvent(QFocusEvent* event)
{
  QWidget::focusOutEvent(event);
  HasFocus = false;
  Q_EMIT LostFocus();
}

bool DWToolbar::MouseDown(int x, int y, bool contextual, bool command)
{
  mDraglock = false;
  // Set while a menu of the press runs, so that a mode chosen there counts as the user's; the
  // menus return only after the choice, so the flag can end with the press and never outlives it
  // into a change the program makes later.
  mUserAction = true;
  // The chevron is tested before the items, because an item may lie beneath it.
  const bool chevron = isChevronClick(x, y);
  if (chevron || contextual) {
    const QPointer<DWToolbar> alive(this);
    if (chevron)
      ShowHiddenItemsMenu();
    else if (Customizable)
      ShowModeMenu();
    if (alive)
      mUserAction = false;
    return true;
  }
  mItemPressed = ItemAtX(x);
  if (mItemPressed == -1) {
    mUserAction = false;
    return false;
  }
  mClickX = x;
  mClickY = y;
  mTriggerReorderEvent = false;
  // With Ctrl the item becomes the dragged one and not the pressed one, so the release does not
  // click it.
  if (command && DragReorder) {
    mDragElement = mItemPressed;
    mItemPressed = -1;
    mAntiBounce = -1;
  }
  Update();
  mUserAction = false;
  return true;
}

void DWToolbar::MouseDrag(int x, int y, bool command)
{
  mUserAction = true;
  if (DragReorder && command) {
    mReordering = true;
    mDragX = x;
    mDragY = y;
    int target = ItemAtX(x);
    // Right of the last visible item the drag aims at the end of the list.
    if (target == -1)
      target = Count() - 1;
    // The place the item just left (now held by the item it traded with) does not take it back.
    if (x != 0 && target != mDragElement && target != mSwappedTemp && target != mAntiBounce) {
      // Item 1 dragged over 3 leaves mAntiBounce 1 and mDragElement 3, so going straight back to 1
      // is refused; passing over 2 sets mAntiBounce to 3 and opens 1 again.
      SwapItemPositions(mDragElement, target);
      mAntiBounce = mDragElement;
      mSwappedTemp = target;
      mDragElement = target;
    }
    Update();
  }
  mUserAction = false;
}

void DWToolbar::MouseUp(int x, int y)
{
  // The press state is cleared before a handler can run, since a handler may open a menu or a
  // window and bring new mouse events.
  const int pressed = mItemPressed;
  mItemPressed = -1;
  mAntiBounce = -1;
  mSwappedTemp = -1;
  mDragElement = -1;
  mReordering = false;
  mDraglock = false;
  const QPointer<DWToolbar> alive(this);
  // Released off the bar, the press is cancelled, as with any button.
  const bool onBar = y >= 0 && y < height();
  if (pressed != -1 && onBar && ItemAtX(x) == pressed) {
    const DWToolBarItemPtr item = Item(pressed);
    if (item && item->Enabled()) {
      ClearFocusFromItems();
      // The item is asked first; the bar's Action follows only if it answers false. A menu button
      // answers false after its menu has closed, so Action then sees the new Choice.
      if (!item->ItemAction() && alive)
        Q_EMIT Action(pressed, item.get());
      if (!alive)
        return;
    }
  }
  mDragX = 0;
  mDragY = 0;
  if (mTriggerReorderEvent) {
    // Cleared before the signal, so a move made by the handler is kept for the next report.
    mTriggerReorderEvent = false;
    Q_EMIT Reordered();
    if (!alive)
      return;
  }
  Update();
}

void DWToolbar::MouseMove(int x, int y)
{
  // ItemAtX would give the first item for the left margin, which does not count as hovering.
  const int over = x > Options.OffsetFromSides ? ItemAtX(x) : -1;
  const int before = mMouseOverItem;
  // Stored before the signals, which go exit first, then entry. The item handed over may be null
  // if the list has shrunk since.
  mMouseOverItem = over;
  const QPointer<DWToolbar> alive(this);
  if (over != before) {
    if (before != -1)
      Q_EMIT MouseExitItem(before, Item(before).get());
    if (alive && over != -1)
      Q_EMIT MouseEnterItem(over, Item(over).get());
  }
  // The handlers may have removed items, so the index is checked again.
  if (alive && over != -1 && over < Count())
    Q_EMIT MouseMoveItem(over, Item(over).get(), x - ItemX(over) - Options.OffsetFromSides, y);
}

void DWToolbar::MouseExitBar()
{
  const int before = mMouseOverItem;
  mMouseOverItem = -1;
  const QPointer<DWToolbar> alive(this);
  if (before != -1)
    Q_EMIT MouseExitItem(before, Item(before).get());
  if (alive)
    Q_EMIT MouseExit();
}

void DWToolbar::ClearFocusFromItems()
{
  for (const DWToolBarItemPtr& item : std::vector<DWToolBarItemPtr>(mItems))
    item->LooseFocus();
}

bool DWToolbar::isChevronClick(int x, int y) const
{
  Q_UNUSED(y);
  // A chevron 12 wide on a bar 300 wide takes clicks from x = 286 to 298, at whatever height.
  return width() - 2 - mChevron->width() <= x && x <= width() - 2;
}

// --- menus

void DWToolbar::ShowModeMenu()
{
  mMenuChoiceTarget.reset();
  mContextMenu->OpenFromString(ModeMenuText(), kTagModeMenu, -1, -1);
}

void DWToolbar::ShowHiddenItemsMenu()
{
  mMenuChoiceTarget.reset();
  // Row by row, so that a caption holding ";" or beginning with "+" still finds its item.
  mHiddenItemsListMenu->OpenFromRows(hiddenMenuRows(layout()), kTagHiddenItems, -1, -1);
}

void DWToolbar::OpenMenuFor(DWToolBarItem* item, const QString& menuText)
{
  OpenMenuFor(item, DWToolBarSupportMenu::RowsFromString(menuText));
}

void DWToolbar::OpenMenuFor(DWToolBarItem* item, const std::vector<DWToolBarSupportMenu::Row>& rows)
{
  if (!item)
    return;
  // Held weakly and set before the menu opens: the choice arrives while the call below is still
  // running, and the item may be gone by then.
  mMenuChoiceTarget = item->weak_from_this();
  const int index = IndexOf(item);
  const QPoint at = mapToGlobal(QPoint(ItemX(index) + item->Width(mMode), height()));
  mContextMenu->OpenFromRows(rows, kTagItemMenu, at.x(), at.y());
}

void DWToolbar::MenuAction(const QString& text, MenuItem* row)
{
  const QString tag = row ? row->Tag().toString() : QString();
  if (same(tag, kTagModeMenu)) {
    mInternalModeChange = true;
    // The menu lists the modes in the order 0, 2, 1, 3, 4.
    const QStringList modes = ModeTexts();
    for (int mode = 0; mode < int(modes.size()); ++mode) {
      // The text is looked up, not the row: "Symbole" stands third in the menu but is mode 1.
      if (same(text, modes[mode])) {
        setMode(mode);
        return;
      }
    }
    if (same(text, kCustomize))
      openCustomizeWindow();
  } else if (same(tag, kTagHiddenItems)) {
    // The search goes by caption over the items on the bar. The item's own ItemAction is not run
    // here; the bar's Action is raised directly.
    const int index = IndexOfCaption(text, false);
    if (const DWToolBarItemPtr item = Item(index); item && item->Enabled())
      Q_EMIT Action(index, item.get());
  } else if (same(tag, kTagItemMenu)) {
    if (const DWToolBarItemPtr target = mMenuChoiceTarget.lock())
      target->MenuAction(row ? row->Text() : text);
  }
}

void DWToolbar::openCustomizeWindow()
{
  const QPointer<DWToolbar> alive(this);
  const bool modified = DWToolbarSupportCustomizeWindow::Run(this);
  if (!alive)
    return;
  // Moves made while the window was open are reported here in one Reordered, before Modified.
  if (mTriggerReorderEvent) {
    mTriggerReorderEvent = false;
    Q_EMIT Reordered();
    if (!alive)
      return;
  }
  if (modified)
    Q_EMIT Modified();
}

// --- showing and hiding

void DWToolbar::Hide()
{
  // Only a shown bar slides out; a second Hide must not move the window's controls again.
  if (!CanBeHidden || mInternalModeChange || !IsVisible())
    return;
  // The mode is noted before the slide starts; Show puts -1 back in its place.
  mSavedMode = mMode;
  mMover->SlideUp();
}

void DWToolbar::Show()
{
  if (!CanBeHidden || mInternalModeChange || IsVisible())
    return;
  mSavedMode = -1;
  mMover->SlideDown();
}

void DWToolbar::Toggle()
{
  if (IsVisible())
    Hide();
  else
    Show();
}

void DWToolbar::setIsVisible(bool visible)
{
  if (visible && !IsVisible())
    Show();
  else if (!visible && IsVisible())
    Hide();
}

void DWToolbar::MoveAllControlsTop(int delta)
{
  if (!MoveControls || delta == 0)
    return;
  QWidget* container = parentWidget();
  if (!container)
    return;
  // The container's own controls; those inside a group move with it.
  for (QObject* child : container->children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control == this || control->isWindow())
      continue;
    // Here the controls shift whole and the window's height changes by the same amount below;
    // otherwise the window keeps its size and the locks decide.
    if (SmoothResize) {
      AnchorLayout::setControlGeometry(control, control->geometry().translated(0, delta));
      continue;
    }
    const Locks locks = AnchorLayout::locksOf(control).value_or(Locks{});
    if (!locks.top)
      continue;
    QRect moved = control->geometry().translated(0, delta);
    // Locked at both ends, a control keeps its lower edge: with delta 20 it moves down 20 and a
    // height of 100 becomes 80.
    if (locks.bottom)
      moved.setHeight(std::max(0, moved.height() - delta));
    AnchorLayout::setControlGeometry(control, moved);
  }
  if (SmoothResize) {
    // The window keeps its top-left corner; there is no animated resize here, only its end.
    QWidget* frame = window();
    frame->resize(frame->width(), frame->height() + delta);
  }
  window()->update();
}

void DWToolbar::ToolbarClicked()
{
  const QPointer<DWToolbar> alive(this);
  mUserAction = true;
  if (Customizable && IsVisible()) {
    const Qt::KeyboardModifiers keys = UserInterfaceService::current()->keyboardModifiers();
    const bool command = keys.testFlag(Qt::ControlModifier);
    const bool option = keys.testFlag(Qt::AltModifier);
    // Both keys are tested before Ctrl alone, which would otherwise catch this case.
    if (command && option) {
      openCustomizeWindow();
    } else if (command) {
      // The order of the mode menu: 0, 2, 1, 3, 4 and round again.
      static const int kNext[] = {2, 3, 1, 4, 0};
      // From mode 0 the steps are 2, 1, 3, 4 and back to 0; a mode outside that range goes to
      // kIconsAndText.
      setMode(mMode >= 0 && mMode <= 4 ? kNext[mMode] : kIconsAndText);
    } else {
      Toggle();
    }
  } else {
    Toggle();
  }
  if (alive)
    mUserAction = false;
}

void DWToolbar::ToolBarClickCallback()
{
  QWidget* front = QApplication::activeWindow();
  // The search goes through nested children, and a bar counts as one; a window with fewer than two
  // widgets is left alone.
  if (!front || front->findChildren<QWidget*>().size() < 2)
    return;
  if (auto* toolbar = front->findChild<DWToolbar*>())
    toolbar->ToolbarClicked();
}
