#pragma once

#include <QStyledItemDelegate>

class Listbox;

// Draws the cells of a Listbox and makes its cell editors. A cell is drawn in the list box's
// order: background (the list's CellBackgroundPaint hook first, else the selection colour),
// top border, the tree's indentation and disclosure triangle, the row picture, a check box, and
// the text (the list's CellTextPaint hook first, else the text, bold where the cell is). A
// pop-up cell's text is left to the hook. Editable cells get a line editor.
class ListboxDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  explicit ListboxDelegate(Listbox& list);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
  void drawBorderTop(QPainter& g, QSize cell, int style, const QColor& colour) const;
  void drawDisclosure(QPainter& g, const QRect& area, bool expanded, const QStyleOptionViewItem& option) const;
  void drawCheck(QPainter& g, const QRect& area, Qt::CheckState state, const QStyleOptionViewItem& option) const;

  Listbox& mList;
};
