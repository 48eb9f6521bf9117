/*
 * Paints a cell in coordinates that start at its own top left corner, and handles editing and
 * check box clicks in the view's coordinates. The places of the text, triangle, picture and check
 * box come from the list in both cases, so an editor opens where the text was drawn and a click is
 * tested against the box that was painted. Contents are read from the list's rows when painting,
 * while changes go out through the model's setData().
 */
#include "platform/gui/ListboxDelegate.h"

#include "foundation/StringExtensions.h"
#include "platform/ListboxModel.h"
#include "platform/gui/Listbox.h"

#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {
Qt::Alignment horizontalAlignment(int alignment)
{
  switch (alignment) {
  case ListRows::kAlignCenter:
    return Qt::AlignHCenter;
  case ListRows::kAlignRight:
    return Qt::AlignRight;
  // An alignment value other than centre and right, known or not, ends up on the left.
  default:
    return Qt::AlignLeft;
  }
}

// An icon is made into a pixmap here, for the painter's device-pixel ratio, so that it is sharp
// on every screen and pale in a disabled list.
void drawPicture(QPainter& g, const QVariant& picture, const QRect& area, bool enabled)
{
  // A pixmap is stretched to fill the area and looks the same in a disabled list. A variant of
  // another type draws nothing.
  if (picture.userType() == QMetaType::QIcon)
    picture.value<QIcon>().paint(&g, area, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
  else if (picture.userType() == QMetaType::QPixmap)
    g.drawPixmap(area, picture.value<QPixmap>());
}
}  // namespace

ListboxDelegate::ListboxDelegate(Listbox& list) : QStyledItemDelegate(&list), mList(list) {}

void ListboxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  const ListRows& rows = mList.rows();
  const int row = index.row();
  const int column = index.column();
  const QSize size = option.rect.size();
  const QRect cell(QPoint(0, 0), size);
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  Listbox& list = const_cast<Listbox&>(mList);

  QPainter& g = *painter;
  g.save();
  // From here on the cell begins at (0, 0), for the hooks as well as for the helpers. The clip
  // keeps whatever they draw out of the neighbouring cells.
  g.translate(option.rect.topLeft());
  g.setClipRect(cell);
  g.setFont(mList.font());

  // The hook may change pen, font or transform freely; the inner save and restore keep such
  // changes away from the drawing that follows.
  g.save();
  const bool backgroundPainted = list.Event_CellBackgroundPaint(g, size, row, column);
  g.restore();
  // A hook that returns true replaces the selection colour too. The text colour below still
  // depends on the selection alone.
  if (!backgroundPainted && selected)
    g.fillRect(cell, option.palette.brush(group, QPalette::Highlight));

  const QColor textColour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  if (const int border = rows.cellBorderTop(row, column); border > ListRows::kBorderNone)
    drawBorderTop(g, size, border, option.palette.color(group, QPalette::Text));

  // Only the first column carries the tree and the row picture, and the triangle appears just for
  // folders of a hierarchical list.
  if (column == 0) {
    if (mList.Hierarchical() && rows.isFolder(row))
      drawDisclosure(g, mList.disclosureRect(row, cell), rows.isExpanded(row), option);
    if (const QVariant picture = rows.rowPicture(row); picture.isValid())
      drawPicture(g, picture, mList.pictureRect(row, cell), option.state & QStyle::State_Enabled);
  }
  const int type = rows.effectiveCellType(row, column);
  if (type == ListRows::kTypeCheckbox)
    drawCheck(g, mList.checkRect(row, column, cell), rows.cellCheck(row, column), option);

  // The metrics must come from this font, bold or not, since both the baseline and the shortening
  // of the text are measured with them.
  QFont font = mList.font();
  font.setBold(rows.cellBold(row, column));
  g.setFont(font);
  g.setPen(textColour);
  const QFontMetrics metrics(font);
  const int x = mList.textLeft(row, column);
  // This is the baseline that the text hook receives, not the top of the text. In a cell 20 high
  // with a font height of 14 and an ascent of 11, y is 3 + 11 = 14.
  const int y = (size.height() - metrics.height()) / 2 + metrics.ascent();
  g.save();
  const bool textPainted = list.Event_CellTextPaint(g, size, row, column, x, y);
  g.restore();
  if (!textPainted && type != ListRows::kTypePopUp) {
    const QRect textArea(x, 0, size.width() - x - Listbox::kCellMargin, size.height());
    // A secret column shows what the model returns for display instead of the cell text read
    // straight from the rows, so that the model decides what is seen. Other cells pass through
    // SingleLine() before being cut to the width with an ellipsis.
    const QString shown = rows.column(column).secret ? index.data(Qt::DisplayRole).toString()
                                                     : StringExtensions::SingleLine(rows.cellText(row, column));
    const QString text = metrics.elidedText(shown, Qt::ElideRight, textArea.width());
    g.drawText(textArea, int(horizontalAlignment(rows.column(column).alignment) | Qt::AlignVCenter), text);
  }
  g.restore();
}

void ListboxDelegate::drawBorderTop(QPainter& g, QSize cell, int style, const QColor& colour) const
{
  switch (style) {
  case ListRows::kBorderThinDotted:
    // The dotted line needs a pen, which is put back afterwards; the solid styles fill rectangles
    // and leave the pen alone.
    g.save();
    g.setPen(QPen(colour, 1, Qt::DotLine));
    g.drawLine(0, 0, cell.width(), 0);
    g.restore();
    break;
  case ListRows::kBorderThinSolid:
    g.fillRect(0, 0, cell.width(), 1, colour);
    break;
  case ListRows::kBorderThickSolid:
    g.fillRect(0, 0, cell.width(), 2, colour);
    break;
  // The lines lie at heights 0 and 2, with the pixel row between them left as the background
  // painted it.
  case ListRows::kBorderDoubleThinSolid:
    g.fillRect(0, 0, cell.width(), 1, colour);
    g.fillRect(0, 2, cell.width(), 1, colour);
    break;
  default:
    break;
  }
}

void ListboxDelegate::drawDisclosure(QPainter& g, const QRect& area, bool expanded,
                                     const QStyleOptionViewItem& option) const
{
  QStyleOption branch;
  branch.rect = area;
  branch.palette = option.palette;
  // State_Children makes the style draw an expander at all, and State_Open turns it to the
  // expanded form.
  branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
  if (expanded)
    branch.state |= QStyle::State_Open;
  mList.style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &g, &mList);
}

void ListboxDelegate::drawCheck(QPainter& g, const QRect& area, Qt::CheckState state,
                                const QStyleOptionViewItem& option) const
{
  QStyleOptionViewItem check;
  check.rect = area;
  check.palette = option.palette;
  check.state = QStyle::State_Enabled;
  check.state |= state == Qt::Checked            ? QStyle::State_On
                 : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                 : QStyle::State_Off;
  mList.style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &g, &mList);
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
  // The width depends on the cell's text, while the height is the one row height of the list.
  return {mList.TextRoomNeeded(index.row(), index.column()), mList.RowHeight()};
}

QWidget* ListboxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  // A masked line edit neither shows nor copies its text.
  if (mList.rows().column(index.column()).secret)
    editor->setEchoMode(QLineEdit::Password);
  return editor;
}

void ListboxDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
  // textLeft() counts from the cell's edge. With a cell starting at 100 and text at 20, the editor
  // starts at 118 and reaches to the cell's right edge.
  const int left = mList.textLeft(index.row(), index.column()) - 2;
  editor->setGeometry(option.rect.adjusted(left, 0, 0, 0));
}

void ListboxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    model->setData(index, line->text(), Qt::EditRole);
}

// Returning true marks the event as handled, so a double-click on the box does not go on to open
// an editor. Returning false leaves clicks beside the box, other buttons and other cell types to
// the view.
bool ListboxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
  const ListRows& rows = mList.rows();
  if (rows.effectiveCellType(index.row(), index.column()) != ListRows::kTypeCheckbox)
    return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QRect area = mList.checkRect(index.row(), index.column(), option.rect);
  if (mouse->button() != Qt::LeftButton || !area.contains(mouse->position().toPoint()))
    return false;
  // Only the release changes the value, so a click toggles once and a double-click, which brings
  // two releases, toggles twice. A partially checked box becomes checked.
  if (type == QEvent::MouseButtonRelease) {
    const bool checked = rows.cellCheck(index.row(), index.column()) == Qt::Checked;
    model->setData(index, int(checked ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
  }
  return true;
}
