#pragma once

#include "ui/controls/BufferedCanvas.h"
#include "ui/kit/Picture.h"
#include "ui/kit/SourceListElement.h"
#include "ui/kit/SourceListScroller.h"

#include <QColor>
#include <QPointer>

#include <functional>

class SourceListFolder;
class SourceListItem;
class SourceListTitle;

// A sidebar list of titles, folders, items and dividers drawn entirely in code, with its own
// scroll bar. Every paint lays the tree out and stores the geometry in the rows; hit testing,
// disclosure clicks and the arrow keys read it back.
class SourceList : public BufferedCanvas
{
  Q_OBJECT

public:
  explicit SourceList(QWidget* parent = nullptr);
  ~SourceList() override;

  // ---- rows ----
  qint64 ListCount() const { return static_cast<qint64>(items.size()); }
  void AddItem(const QString& text, const PicturePtr& icon, const QVariant& tag);
  SourceListRow Item(qint64 index) const;
  void RemoveAllRows();
  void AddTitle(const std::shared_ptr<SourceListTitle>& title);
  void InsertTitle(qint64 index, const std::shared_ptr<SourceListTitle>& title);
  void InsertItem(qint64 index, const QString& text, const PicturePtr& icon, const QVariant& tag);
  void AddDivider();
  void AddFolder(const std::shared_ptr<SourceListFolder>& folder);
  void InsertFolder(qint64 index, const std::shared_ptr<SourceListFolder>& folder);
  void SetupScroller();
  void DeselectAll();
  void RemoveRow(qint64 index);

  // ---- settings ----
  // A new placeholder each call while none is stored.
  PicturePtr defaultFolderIcon() const;
  void setDefaultFolderIcon(const PicturePtr& icon);
  PicturePtr defaultItemIcon() const;
  void setDefaultItemIcon(const PicturePtr& icon);
  QString fontName() const { return mFont; }
  void setFontName(const QString& name);
  qint64 indentAmount() const { return mIndentamount; }
  void setIndentAmount(qint64 value);
  qint64 margin() const { return mMargin; }
  void setMargin(qint64 value);
  qint64 rowHeight() const { return mRowheight; }
  void setRowHeight(qint64 value);
  qint64 scrollY() const { return mScrolly; }
  void setScrollY(qint64 value);
  qint64 textSize() const { return mTextsize; }
  void setTextSize(qint64 value);
  QColor BackgroundColorDisabled() const;
  void setBackgroundColorDisabled(const QColor& c) { cBackgroundColorDisabled = c; }
  QColor selectionGradientStart() const;
  void setSelectionGradientStart(const QColor& c) { cSelectionGradientStart = c; }
  QColor selectionGradientFinish() const;
  void setSelectionGradientFinish(const QColor& c) { cSelectionGradientFinish = c; }
  QColor selectionGradientStartDisabled() const;
  void setSelectionGradientStartDisabled(const QColor& c) { cSelectionGradientStartDisabled = c; }
  QColor selectionGradientFinishDisabled() const;
  void setSelectionGradientFinishDisabled(const QColor& c) { cSelectionGradientFinishDisabled = c; }
  QColor BackgroundColor() const;
  void setBackgroundColor(const QColor& c) { cBackgroundColor = c; }
  qint64 dividerIndent() const { return pDividerIndent; }
  void setDividerIndent(qint64 value) { pDividerIndent = value; }

  // ---- state the window may read ----
  SourceListRow selectedRow() const { return mSelectedRow.lock(); }
  SourceListScroller* Scroller() const { return mScroller; }
  bool refreshing = false;
  QColor cSelectionGradientStart;  // read directly for badge texts on a selected row

  // The row under y (the first in walk order), or none; only rows laid out by the last paint.
  SourceListRow getRowFromY(const SourceListRows& rows, qint64 y) const;
  qint64 getRowIndexFromY(const SourceListRows& rows, qint64 y) const;

  // Tick counter in sixtieths of a second; tests set their own clock.
  std::function<qint64()> ticks;
  // Answers the list's wheel event; without one the list answers false.
  std::function<bool(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY)> onMouseWheel;

  // Each word of the text begins with a capital, its other letters small.
  static QString TitleCase(const QString& text);
  // Helpers of the row classes.
  static qint64 IndentLevelUnder(const SourceListRow& parent, qint64 levelWithoutParent);
  static bool VisibleUnder(const SourceListRow& parent);
  static void AfterSelectionChange(SourceListElement& row, SourceList* list, bool selected);

  // The framework's events, reachable for tests as the pointer and keys would drive them.
  bool MouseDown(qint64 x, qint64 y, bool contextual);
  void MouseUp(qint64 x, qint64 y);
  void MouseDrag(qint64 x, qint64 y);
  bool KeyDown(int qtKey);
  bool MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY);

Q_SIGNALS:
  void ItemSelected(SourceListItem* item);
  void FolderSelected(SourceListFolder* folder);
  void ItemDoubleClicked(SourceListItem* item);
  void FolderDoubleClicked(SourceListFolder* folder);
  void Open();
  void Initialise();
  void ContextualClickOnRow(SourceListElement* row);

protected:
  void CanvasOpen() override;
  void Paint(QPainter& g) override;
  // The width of a badge text in the painter's font.
  virtual double StringWidth(QPainter& g, const QString& text) const;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

private:
  void insertRow(qint64 index, const SourceListRow& row);
  void forgetRemoved(const SourceListRow& removed);
  PicturePtr placeholderIcon() const;
  bool DisclosureClick();
  bool DoubleClicked(const SourceListRow& row);
  qint64 doubleClickTime() const;
  void ClearSelections(const SourceListRows& rows);
  void SelectPriorRow();
  void SelectNextRow();
  void selectAdjacent(double probeY);
  static void removeRowTopEntries(const SourceListRows& rows);
  bool inBand(const SourceListElement& row, qint64 y) const;

  // Painting.
  qint64 R() const;
  double T() const { return static_cast<double>(dRowTop - mScrolly); }
  void gDrawBackground(QPainter& g);
  void gDrawRows(QPainter& g, const SourceListRows& rows);
  void gDrawTitle(QPainter& g, SourceListTitle& title);
  void gDrawFolder(QPainter& g, SourceListFolder& folder);
  void gDrawItem(QPainter& g, SourceListItem& item, bool keepRowTop);
  void gDrawDivider(QPainter& g, SourceListElement& divider);
  void subDrawSelection(QPainter& g);
  void gradient(QPainter& g, qint64 x1, qint64 y, qint64 x2, qint64 h, QColor start, QColor finish, QColor line);
  std::shared_ptr<Polygon> subDrawDisclosureArrow(QPainter& g, qint64 x, bool expanded);
  void subDrawIcon(QPainter& g, qint64 x, const PicturePtr& icon);
  void subDrawText(QPainter& g, qint64 x, const QString& text, bool selected, qint64 extrasWidth);
  void setupForText(QPainter& g);
  void subDrawRowExtras(QPainter& g, SourceListElement& row, bool selected);
  void gDrawBorder(QPainter& g);
  void drawString(QPainter& g, const QString& text, double x, double y, double wrapWidth, bool condense);
  void markLaidOut(SourceListElement& row, qint64 top);

  SourceListRows items;
  qint64 mRowheight = 0;
  PicturePtr mDefaultitemicon;
  PicturePtr mDefaultfoldericon;
  qint64 mIndentamount = 0;
  qint64 mMargin = 0;
  qint64 mTextsize = 0;
  QString mFont;
  qint64 mScrolly = 0;
  qint64 mouseDownX = 0;
  qint64 mouseDownY = 0;
  std::weak_ptr<SourceListElement> mouseDownOnRow;
  qint64 FirstClickTime = 0;
  std::weak_ptr<SourceListElement> mSelectedRow;
  QPointer<SourceListScroller> mScroller;
  qint64 dRowTop = 0;
  QColor cBackgroundColorDisabled;
  QColor cSelectionGradientFinish;
  QColor cSelectionGradientStartDisabled;
  QColor cSelectionGradientFinishDisabled;
  QColor cBackgroundColor;
  bool isDragging = false;
  std::weak_ptr<SourceListElement> mouseOverRow;
  std::weak_ptr<SourceListElement> draggedRow;
  bool isFirstDraw = true;
  qint64 pDividerIndent = 0;
  bool windowsEventOrderBugOverride = false;
  bool mPressTaken = false;
  bool mInPaint = false;
};
