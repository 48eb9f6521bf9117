#pragma once

#include "ui/controls/OpenedOnFirstShow.h"
#include "ui/kit/DWToolBarItem.h"
#include "ui/kit/DWToolBarSupportMenu.h"
#include "ui/kit/DWToolbarOptions.h"
#include "ui/kit/MenuActionAcceptor.h"
#include "ui/kit/Picture.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DWToolbarMover;

// A toolbar that draws itself: buttons, buttons with a drop-down menu, separators, fixed and
// flexible spaces laid out from the left in one of five display modes, the items that do not
// fit in a menu behind a chevron at the right end. Ctrl-drag reorders the items, a right click
// offers the display modes and the customisation window, and the bar can slide out of sight and
// back, moving the window's other controls with it.
//
// Item indices are positions in Items, -1 for none; coordinates are pixels from the bar's
// top-left corner, every item drawn with its top at y = 0.
class DWToolbar : public OpenedOnFirstShow<QWidget>, public MenuActionAcceptor
{
  Q_OBJECT

public:
  // The display modes; -1 collapses the bar (the kit never chooses it itself).
  enum DisplayMode : int {
    kModeHidden = -1,
    kIconsAndText = 0,
    kIcons = 1,
    kSmallIconsAndText = 2,
    kSmallIcons = 3,
    kTextOnly = 4,
  };
  // The item height of a mode; the bar is one pixel higher, for its border line.
  static int ItemHeightFor(int mode);
  // "Symbole und Text", "Symbole", "Kleine Symbole und Text", "Kleine Symbole", "Nur Text", in
  // the order of the modes 0 to 4.
  static QStringList ModeTexts();
  // The right-click menu: the modes in the order 0, 2, 1, 3, 4, then "Anpassen...".
  static QString ModeMenuText();

  explicit DWToolbar(QWidget* parent = nullptr);
  ~DWToolbar() override;

  // --- items
  const std::vector<DWToolBarItemPtr>& Items() const { return mItems; }
  int Count() const { return int(mItems.size()); }
  // nullptr outside the items.
  DWToolBarItemPtr Item(int index) const;
  // The first item whose caption equals the text, ignoring case; nullptr for none.
  DWToolBarItemPtr Item(const QString& caption) const;
  // The position of the first entry that is this item; -1 when it is not on the bar.
  int IndexOf(const DWToolBarItem* item) const;
  // The first item whose caption equals the text (or, partial, begins with it), ignoring case.
  int IndexOfCaption(const QString& text, bool partial) const;
  DWToolBarItemPtr getToolbarButtonForCaption(const QString& text, bool partial) const;
  // Puts the item on the bar (again, when it is there already), makes the bar its Parent and
  // gives it the item height of the current mode.
  void AddItem(DWToolBarItemPtr item);
  // Before the position; Count() appends. Throws OutOfBoundsException outside 0 to Count().
  void InsertItem(int index, DWToolBarItemPtr item);
  void RemoveItem(int index);
  // Takes the first entry that is this item off the bar.
  void RemoveItem(DWToolBarItemPtr item);
  void DeleteAllItems();
  // Moves the item at from to the position to (clamped into the list) and marks the order
  // changed; a from outside the items does nothing. Nothing is redrawn.
  void SwapItemPositions(int from, int to);
  // Takes an item off the bar and makes it invisible; one that is no separator or space joins
  // HiddenItems. By index: -1 does nothing, another index outside the items throws.
  void HideItem(DWToolBarItemPtr item);
  void HideItem(int index);
  // Puts a set-aside item back at the right end, visible. By index, a separator or space stays in
  // HiddenItems (the palette); -1 does nothing, another index outside HiddenItems throws.
  void ShowItem(DWToolBarItemPtr item);
  void ShowItem(int index);
  // Passes a shift on to every item (their Moved event).
  void MoveItems(int delta);

  // Items offered for the bar but not on it: first the palette of a separator, a fixed space of
  // 20 and a flexible space, then what HideItem took off.
  std::vector<DWToolBarItemPtr> HiddenItems;

  // --- display mode
  int Mode() const { return mMode; }
  // Sizes the items and the bar for the mode, moves the window's other controls by the change of
  // height and redraws. A change the user makes on a bar that is not customizable is refused.
  void setMode(int mode);
  // The mode the bar had when it was hidden; -1 while it is shown.
  int LastMode() const { return mSavedMode; }

  // --- geometry (every call lays the items out anew)
  // The room for items: the width less OffsetFromSides on both sides.
  int BarWidth() const;
  // The last item that fits; -1 for an empty bar or a first item wider than the room.
  int LastVisibleItem() const;
  // The visible item at x (its right edge belongs to it); -1 beyond the last one that fits.
  int ItemAtX(int x) const;
  // The left edge of an item, measured from the first item's left edge.
  int ItemX(int index) const;
  // The rows of the overflow menu: each item beyond the overflow point by its caption, a
  // separator as "-", spaces not at all.
  QStringList HiddenMenuStrings() const;
  // The share of the free room the flexible space takes in the current mode; 0 when it is not
  // on the bar.
  int FlexibleWidthOf(const DWToolBarItem* space) const;

  // --- drawing
  // Redraws the whole bar.
  void Update();
  // Draws the whole bar into g, whose device gives the size.
  void DrawTo(QPainter& g);
  // The application's skin, black captions, not bold.
  void SetAquaSkin();
  // No skin: without HasBackColor the bar draws no background, only its border and items.
  void MakeTransparent();
  // The caption font: TextFont ("System" is the application's font), TextSize, TextBold.
  QFont TextQFont() const;
  const PicturePtr& Chevron() const { return mChevron; }
  static QColor DisabledTextColor();
  static QColor LightBevelColor();
  static QColor DarkBevelColor();

  // --- showing and hiding (sliding over a quarter of a second)
  void Hide();
  void Show();
  void Toggle();
  bool IsVisible() const { return mSavedMode == -1; }
  void setIsVisible(bool visible);
  // Moves the window's other controls by delta (negative: up) and, with SmoothResize, resizes
  // the window by it; with MoveControls off it does nothing.
  void MoveAllControlsTop(int delta);
  void TriggerResizedEvent(int delta) { Q_EMIT Resized(delta); }
  DWToolbarMover* Mover() const { return mMover.get(); }
  // What a click on a toolbar button of the window does: with Ctrl and Alt held the
  // customisation window opens, with Ctrl alone the next display mode is taken, otherwise the bar
  // is hidden or shown. The host connects it to such a button (the kit installs none).
  void ToolbarClicked();
  // Hands such a click to the first toolbar of the active window.
  static void ToolBarClickCallback();

  // --- menus
  // Opens a menu text (rows separated by ";") as the item's drop-down menu below the bar; a
  // choice reaches the item's MenuAction.
  void OpenMenuFor(DWToolBarItem* item, const QString& menuText);
  void OpenMenuFor(DWToolBarItem* item, const std::vector<DWToolBarSupportMenu::Row>& rows);
  // The right-click menu of display modes.
  void ShowModeMenu();

  // Raises evGetQuickSearchControls and enables or disables what it answers.
  void EnableQuickSearch(bool enabled);

  // --- settings
  bool SkipUpdate = false;  // a drawing runs; a paint request meanwhile draws nothing
  PicturePtr Skin;          // stretched (or tiled) behind the items
  QColor BackColor = Qt::white;
  bool HasBackColor = false;  // fill with BackColor instead of drawing the skin
  bool TileSkin = false;
  QColor TextColor = Qt::black;
  QString TextFont = QStringLiteral("System");
  int TextSize = 11;
  bool TextBold = false;
  bool Customizable = true;            // the user may change the mode and customise the bar
  bool UseWindowToolbarButton = true;  // kept for hosts; the kit installs no such button
  bool DragReorder = true;             // Ctrl-drag reorders the items
  bool UseAquaSkin = true;
  int StartDisplayMode = 0;  // accepted from layouts, not read
  bool HasFocus = false;
  bool SmoothResize = true;  // resize the window with the bar
  DWToolbarOptions Options;
  bool MoveControls = true;  // a change of the bar's height moves the window's other controls
  bool HasBorder = true;     // the grey line along the bottom edge
  bool CanBeHidden = true;

  // The window's answer: the controls of its quick search.
  std::function<QList<QWidget*>()> evGetQuickSearchControls;

Q_SIGNALS:
  // A click on an enabled item that the item did not handle itself, or a choice of an item in
  // the overflow menu.
  void Action(int index, DWToolBarItem* item);
  void Open();
  // The order of the items changed during the gesture or customisation that just ended.
  void Reordered();
  // The user changed the mode.
  void ModeChanged(int mode);
  // The bar's height is about to change by delta, or a slide ended having moved it by delta.
  void Resized(int delta);
  void MouseEnterItem(int index, DWToolBarItem* item);
  // x from the item's left edge.
  void MouseMoveItem(int index, DWToolBarItem* item, int x, int y);
  void MouseExitItem(int index, DWToolBarItem* item);
  void MouseExit();
  void GotFocus();
  void LostFocus();
  // The customisation window closed after changing the bar.
  void Modified();

protected:
  void Event_Open() override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  struct Layout
  {
    std::vector<int> widths;
    int lastVisible = -1;
  };
  // The widths of all items in the current mode, each measured once, and the overflow point.
  Layout layout() const;
  std::vector<DWToolBarSupportMenu::Row> hiddenMenuRows(const Layout& layout) const;
  void drawBackground(QPainter& g, int width, int height) const;
  void adopt(DWToolBarItem& item);
  void setBarHeight(int height);
  void setTop(int top);
  friend class DWToolbarMover;

  // Mouse handling; a false press lets the gesture pass.
  bool MouseDown(int x, int y, bool contextual, bool command);
  void MouseDrag(int x, int y, bool command);
  void MouseUp(int x, int y);
  void MouseMove(int x, int y);
  void MouseExitBar();
  void ClearFocusFromItems();
  bool isChevronClick(int x, int y) const;
  void ShowHiddenItemsMenu();
  void MenuAction(const QString& text, MenuItem* row) override;
  void openCustomizeWindow();

  std::vector<DWToolBarItemPtr> mItems;
  int mItemPressed = -1;
  int mMode = kIconsAndText;
  int mDragElement = -1;
  int mSwappedTemp = -1;
  std::unique_ptr<DWToolBarSupportMenu> mContextMenu;
  std::weak_ptr<DWToolBarItem> mMenuChoiceTarget;
  int mAntiBounce = -1;
  int mDragX = 0;
  int mDragY = 0;
  int mClickX = 0;
  int mClickY = 0;
  bool mReordering = false;
  bool mDraglock = false;
  int mElex = -1;
  PicturePtr mChevron;
  std::unique_ptr<DWToolBarSupportMenu> mHiddenItemsListMenu;
  bool mTriggerReorderEvent = false;
  int mSavedMode = -1;
  bool mInternalModeChange = true;
  int mMouseOverItem = -1;
  std::unique_ptr<DWToolbarMover> mMover;
  bool mUserAction = false;
  // The current press was taken, so its drags and its release belong to the bar.
  bool mPressTaken = false;
};
