/*
 * Edits a live toolbar through two lists and a mode choice, and writes each edit straight to the
 * bar. Rows hold no link to their items: a row's number is passed to the bar as the item's index,
 * so the lists must keep the order of Items and HiddenItems. Moving an item across changes the bar
 * first and then refills both lists from it, while a reorder changes the list first and then the
 * bar. The toolbar is held by a guarded pointer, which the handlers test before they use it.
 */
#include "ui/kit/DWToolbarSupportCustomizeWindow.h"

#include "ui/kit/DWToolBarItem.h"
#include "ui/kit/DWToolbar.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kListWidth = 215;
constexpr int kListHeight = 230;

QListWidget* makeList(QWidget* parent, bool reorderable)
{
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setIconSize(QSize(16, 16));
  list->setMinimumSize(kListWidth, kListHeight);
  // InternalMove keeps drags inside this list, and its drops move the row instead of copying it,
  // which the window hears of as rowsMoved.
  if (reorderable) {
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
  }
  return list;
}

// The selected row; -1 when none is.
int selectedRow(const QListWidget* list)
{
  // The selection is asked, not the current row, because Qt can have a current row while nothing
  // is selected.
  const QModelIndexList rows = list->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void fill(QListWidget* list, const std::vector<DWToolBarItemPtr>& items)
{
  list->setUpdatesEnabled(false);
  list->clear();
  for (const DWToolBarItemPtr& item : items) {
    // Passing the list to the constructor appends the row and makes the list its owner. An item
    // without an icon becomes a row of text alone.
    auto* row = new QListWidgetItem(item->Caption(), list);
    if (const PicturePtr icon = item->Icon(true))
      row->setIcon(QIcon(icon->toPixmap()));
  }
  list->setUpdatesEnabled(true);
}
}  // namespace

DWToolbarSupportCustomizeWindow::DWToolbarSupportCustomizeWindow(DWToolbar* toolbar, QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Toolbar anpassen"));

  StaticText1 = new QLabel(QStringLiteral("Toolbar anpassen:"), this);
  QFont bold = StaticText1->font();
  bold.setBold(true);
  StaticText1->setFont(bold);
  ToolList = makeList(this, true);
  ToolList->setAccessibleName(QStringLiteral("Elemente der Toolbar"));
  ModePopup = new QComboBox(this);
  ModePopup->addItems(DWToolbar::ModeTexts());
  // No row is chosen until the toolbar is loaded, so that loading always applies its mode.
  ModePopup->setCurrentIndex(-1);
  StaticText2 = new QLabel(QStringLiteral("Anzeige:"), this);
  StaticText2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StaticText2->setBuddy(ModePopup);
  SaveButton = new QPushButton(QStringLiteral("OK"), this);
  SaveButton->setDefault(true);
  HiddenToolList = makeList(this, false);
  HiddenToolList->setAccessibleName(QStringLiteral("Beiseitegelegte Elemente"));
  AddButton = new QPushButton(QStringLiteral(">>"), this);
  AddButton->setAccessibleName(QStringLiteral("Zur Toolbar hinzufügen"));
  RemoveButton = new QPushButton(QStringLiteral("<<"), this);
  RemoveButton->setAccessibleName(QStringLiteral("Aus der Toolbar entfernen"));

  auto* moveButtons = new QVBoxLayout;
  moveButtons->addStretch();
  moveButtons->addWidget(AddButton);
  moveButtons->addWidget(RemoveButton);
  moveButtons->addStretch();
  auto* footer = new QHBoxLayout;
  footer->addStretch();
  footer->addWidget(StaticText2);
  footer->addWidget(ModePopup);
  footer->addSpacing(12);
  footer->addWidget(SaveButton);
  auto* grid = new QGridLayout(this);
  grid->addWidget(StaticText1, 0, 0, 1, 3);
  grid->addWidget(HiddenToolList, 1, 0);
  grid->addLayout(moveButtons, 1, 1);
  grid->addWidget(ToolList, 1, 2);
  grid->addLayout(footer, 2, 0, 1, 3);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(2, 1);
  // The design size is a lower bound in each direction: a size hint of 600 by 300 gives a window
  // of 600 by 331.
  resize(QSize(kDesignWidth, kDesignHeight).expandedTo(sizeHint()));

  setTabOrder(ToolList, ModePopup);
  setTabOrder(ModePopup, SaveButton);
  setTabOrder(SaveButton, HiddenToolList);
  setTabOrder(HiddenToolList, AddButton);
  setTabOrder(AddButton, RemoveButton);

  // Dragging row 1 to just below row 3 reports row 4, which becomes 3 because the row's old place
  // is gone. Dragging row 3 up before row 1 reports 1, which already is the final position.
  connect(ToolList->model(), &QAbstractItemModel::rowsMoved, this,
          [this](const QModelIndex&, int start, int, const QModelIndex&, int row) {
            // Qt names the row the item went before, counted before the move.
            if (!mMovingRow)
              ToolList_DragReorderRows(start, row > start ? row - 1 : row);
          });
  connect(ModePopup, &QComboBox::currentIndexChanged, this, &DWToolbarSupportCustomizeWindow::ModePopup_Change);
  connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(AddButton, &QPushButton::clicked, this, &DWToolbarSupportCustomizeWindow::AddButton_Action);
  connect(RemoveButton, &QPushButton::clicked, this, &DWToolbarSupportCustomizeWindow::RemoveButton_Action);
  ToolList->installEventFilter(this);

  // Comes last, because loading chooses the mode's row and needs the connections above to pass
  // that mode on to the toolbar.
  LoadToolbar(toolbar);
}

bool DWToolbarSupportCustomizeWindow::Run(DWToolbar* toolbar)
{
  // On the heap and watched: closing the toolbar's window while this one runs deletes it.
  const QPointer<DWToolbarSupportCustomizeWindow> window =
    new DWToolbarSupportCustomizeWindow(toolbar, toolbar ? toolbar->window() : nullptr);
  window->setWindowModality(Qt::WindowModal);
  window->exec();
  if (!window)
    return false;
  // Read before the window is deleted. If the window went away during exec, the answer is false,
  // whatever was edited before.
  const bool modified = window->Modified;
  delete window;
  return modified;
}

void DWToolbarSupportCustomizeWindow::LoadToolbar(DWToolbar* toolbar)
{
  mToolbar = toolbar;
  if (!mToolbar)
    return;
  // A hidden bar is listed under its last mode, and choosing that row sets the mode, so opening
  // the window takes the bar out of hiding. A reload that finds the same row chosen sends nothing,
  // since the combo box signals only a changed index.
  const int mode = mToolbar->Mode() == DWToolbar::kModeHidden ? mToolbar->LastMode() : mToolbar->Mode();
  // Choosing the row applies its mode, as a choice by the user does.
  ModePopup->setCurrentIndex(mode >= 0 && mode < ModePopup->count() ? mode : -1);
  fill(ToolList, mToolbar->Items());
  fill(HiddenToolList, mToolbar->HiddenItems);
}

bool DWToolbarSupportCustomizeWindow::eventFilter(QObject* watched, QEvent* event)
{
  // Alt+Up and Alt+Down move the selected row of the bar's list, as dragging it does.
  if (watched == ToolList && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      moveSelectedRow(key->key() == Qt::Key_Up ? -1 : 1);
      // The key counts as used even at the ends of the list, where no row moves, so the list does
      // not act on it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// OK, Escape and the window's close button all end here, so the bar is brought up to date however
// the window is closed.
void DWToolbarSupportCustomizeWindow::done(int result)
{
  if (mToolbar)
    mToolbar->Update();
  QDialog::done(result);
}

// Takes the final position, counted after the move. The list already shows the new order at this
// point, so only the bar has to follow and nothing is reloaded.
void DWToolbarSupportCustomizeWindow::ToolList_DragReorderRows(int from, int newPosition)
{
  if (!mToolbar)
    return;
  mToolbar->SwapItemPositions(from, newPosition);
  mToolbar->Update();
  Modified = true;
}

// Index -1 means that no row is chosen and changes nothing. Modified is left alone, so Run returns
// false when only the mode was changed.
void DWToolbarSupportCustomizeWindow::ModePopup_Change(int index)
{
  if (mToolbar && index >= 0)
    mToolbar->setMode(index);
}

void DWToolbarSupportCustomizeWindow::AddButton_Action()
{
  if (!mToolbar)
    return;
  // Without a selection the index passed is -1, so ShowItem, like HideItem below, has to accept an
  // index that names no item.
  mToolbar->ShowItem(selectedRow(HiddenToolList));
  itemMovedAcross();
}

void DWToolbarSupportCustomizeWindow::RemoveButton_Action()
{
  if (!mToolbar)
    return;
  mToolbar->HideItem(selectedRow(ToolList));
  itemMovedAcross();
}

void DWToolbarSupportCustomizeWindow::itemMovedAcross()
{
  mToolbar->Update();
  // Both lists are built anew, which also drops the selection.
  LoadToolbar(mToolbar);
  // Also when nothing was selected and nothing moved.
  Modified = true;
}

void DWToolbarSupportCustomizeWindow::moveSelectedRow(int step)
{
  const int from = selectedRow(ToolList);
  const int to = from + step;
  // With three rows, moving row 2 down gives 3, which is past the end, and the list stays as it
  // is. Testing from as well keeps a missing selection (-1) plus a step down from counting as row
  // 0.
  if (from < 0 || to < 0 || to >= ToolList->count())
    return;
  mMovingRow = true;
  // takeItem hands the row to this function, and insertItem gives it back to the list. Making it
  // current again lets a repeated key press move the same row on.
  QListWidgetItem* row = ToolList->takeItem(from);
  ToolList->insertItem(to, row);
  ToolList->setCurrentRow(to);
  mMovingRow = false;
  ToolList_DragReorderRows(from, to);
}
