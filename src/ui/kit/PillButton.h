#pragma once

#include "ui/controls/BufferedCanvas.h"
#include "ui/kit/Picture.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class MenuItem;

// A push button or pop-up menu button in the shape of a pill, drawn from the shared skin
// pictures: a left cap, a stretched middle and a right cap, each through its mask.
class PillButton : public BufferedCanvas
{
  Q_OBJECT

public:
  explicit PillButton(QWidget* parent = nullptr);
  ~PillButton() override;

  QString mCaption;
  qint64 menuX = 0;  // global screen position of the menu; both 0: at the pointer
  qint64 menuY = 0;
  // The caption's font; the system's small control font unless set.
  QFont captionFont;

  // Rows of the menu, numbered from 0; a row whose text is "-" is a divider.
  void AddRow(const QString& text, const PicturePtr& icon, const QVariant& tag);
  void InsertRow(qint64 index, const QString& text, const PicturePtr& icon, const QVariant& tag);
  void AddDivider();
  void InsertDivider(qint64 index);
  QString List(qint64 index) const;
  void setList(qint64 index, const QString& text);
  // The index of the last row: -1 without rows.
  qint64 ListCount() const { return static_cast<qint64>(mList.size()) - 1; }
  void RemoveRow(qint64 index);
  PicturePtr Icon(qint64 index) const;
  void setIcon(qint64 index, const PicturePtr& icon);
  QVariant RowTag(qint64 index) const;
  void setRowTag(qint64 index, const QVariant& tag);

  QString caption() const { return mCaption; }
  void setCaption(const QString& text);
  bool hasMenu() const { return mHasmenu; }
  void setHasMenu(bool on);
  void MenuLegacy(const QString& text);
  // The skin picture of that key; NilObjectException before the skin is loaded or for another key.
  static PicturePtr CachedImage(const QString& key);
  bool hasColorDot() const { return pHasColoredDot; }
  void setHasColorDot(bool on);
  QColor DotColor() const { return pDotColor; }
  void setDotColor(const QColor& colour);

  // 0 normal, 1 pressed.
  int state() const { return mState; }

  // The framework's mouse events, reachable for tests as the pointer would drive them.
  bool MouseDown(qint64 x, qint64 y);
  void MouseDrag(qint64 x, qint64 y);
  void MouseUp(qint64 x, qint64 y);

Q_SIGNALS:
  void Open();
  void ButtonAction();
  void MenuAction(const QString& text, const QVariant& tag);

protected:
  void CanvasOpen() override;
  void Paint(QPainter& g) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  bool names(qint64 index) const { return index >= 0 && index <= ListCount(); }
  bool inside(qint64 x, qint64 y) const;
  void renderButton(QPainter& g);
  void renderCaption(QPainter& g, int height);
  void renderColorDot(QPainter& g);
  std::unique_ptr<MenuItem> Menu() const;
  void setState(int state);

  int mState = 0;
  bool mHasmenu = false;
  QStringList mList;
  std::vector<PicturePtr> mIcon;
  std::vector<QVariant> mTag;
  bool Dragging = false;
  bool pHasColoredDot = false;
  QColor pDotColor = QColor(0, 0, 0);
  bool mPressTaken = false;
};
