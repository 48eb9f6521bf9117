#include "ui/windows/pickers/winSearchSelect.h"

#include "db/cRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "model/cModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/lists/cRecordSetDisplayer.h"
#include "ui/windows/pickers/PickerSearch.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

winSearchSelect::winSearchSelect(bool allowMultiSelect, QWidget* parent)
  : QDialog(parent), mAllowMultiSelect(allowMultiSelect)
{}

winSearchSelect::~winSearchSelect() = default;

void winSearchSelect::BuildWindow(const QString& title, const QString& label, const QStringList& headings,
                                  const QString& columnWidths, bool tree, const QList<QPushButton*>& extraButtons)
{
  setWindowTitle(title);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, true);
  setSizeGripEnabled(true);
  setMinimumSize(64, 64);
  resize(557, 377);

  StaticText1 = new QLabel(label, this);
  TF_Name = new QLineEdit(this);
  TF_Name->setObjectName(QStringLiteral("TF_Name"));
  StaticText1->setBuddy(TF_Name);
  PB_Query = new QPushButton(QStringLiteral("Suchen"), this);
  PB_Query->setObjectName(QStringLiteral("PB_Query"));
  PB_Query->setEnabled(false);
  PB_Query->setDefault(true);

  LB = new cModelIDListbox(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setModelIDHost(this);
  LB->setHasHeading(true);
  LB->setColumnCount(int(headings.size()));
  LB->setHeading(-1, headings.join(QLatin1Char('\t')));
  LB->setColumnWidths(columnWidths);
  LB->setHierarchical(tree);
  LB->setSelectionType(mAllowMultiSelect ? Listbox::kSelectionMultiple : Listbox::kSelectionSingle);
  LB->setDragEnabled(false);

  ST_LimitNote = new QLabel(this);
  ST_LimitNote->setObjectName(QStringLiteral("ST_LimitNote"));
  ST_LimitNote->setWordWrap(true);
  ST_LimitNote->hide();

  PB_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
  PB_Cancel->setAutoDefault(false);
  PB_Select = new QPushButton(QStringLiteral("Auswählen"), this);
  PB_Select->setObjectName(QStringLiteral("PB_Select"));
  PB_Select->setAutoDefault(false);
  PB_Select->setEnabled(false);

  // Buttons keep their captions whole: the window grows instead.
  for (QPushButton* button : QList<QPushButton*>{PB_Query, PB_Cancel, PB_Select} + extraButtons)
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  auto* top = new QHBoxLayout;
  top->addWidget(StaticText1);
  top->addWidget(TF_Name, 1);
  top->addWidget(PB_Query);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* button : extraButtons) {
    button->setAutoDefault(false);
    bottom->addWidget(button);
  }
  bottom->addStretch(1);
  bottom->addWidget(PB_Cancel);
  bottom->addWidget(PB_Select);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(LB, 1);
  layout->addWidget(ST_LimitNote);
  layout->addLayout(bottom);

  connectGuarded(TF_Name, &QLineEdit::textChanged, this, [this](const QString& text) {
    PB_Query->setEnabled(!text.isEmpty());
    UpdateDefaultButton();
  });
  connectGuarded(PB_Query, &QPushButton::clicked, this, &winSearchSelect::PB_Query_Action);
  connectGuarded(PB_Select, &QPushButton::clicked, this, &winSearchSelect::PB_Select_Action);
  connectGuarded(PB_Cancel, &QPushButton::clicked, this, &winSearchSelect::PB_Cancel_Action);
  connectGuarded(LB, &Listbox::Change, this, &winSearchSelect::LB_Change);
  connectGuarded(LB, &Listbox::DoubleClick, this, &winSearchSelect::LB_evDoubleClick);
  resize(size().expandedTo(layout->minimumSize()));
  TF_Name->setFocus();
}

void winSearchSelect::PB_Query_Action()
{
  const QString text = TF_Name->text();
  if (text.isEmpty())
    return;
  LB->DeleteAllRows();
  ST_LimitNote->hide();
  PB_Select->setEnabled(false);
  const std::shared_ptr<cRecordSet> rs = evSearch(text);
  if (!rs)
    return;
  const qint64 rows = rs->recordCount();
  mSearchedText = text;
  // The displayer keeps the query of what it shows: in a tree the one that reads opened rows.
  if (!rs->getSQLQuery())
    rs->SetSQLQuery(evDisplayer()->SQLQuery());
  // The window takes the width of the hits once; rows opened below a person or a company later
  // widen their columns, and the list scrolls sideways rather than the window jumping wider at
  // each row opened.
  connect(evDisplayer(), &cRecordSetDisplayer::Displayed, this, &winSearchSelect::FitWidthToColumns,
          Qt::ConnectionType(Qt::SingleShotConnection | Qt::UniqueConnection));
  evDisplayer()->Display(rs, 0, cRecordSetDisplayer::kModeAppend, true, false);
  const QString note = PickerSearch::LimitNote(rows);
  ST_LimitNote->setText(note);
  ST_LimitNote->setVisible(!note.isEmpty());
  LB_Change();
}

void winSearchSelect::FitWidthToColumns()
{
  // The displayer made each column as wide as its texts; the dialog grows so that the list shows
  // them side by side, as far as the screen allows; beyond that the list scrolls.
  const int missing = LB->header()->length() - LB->viewport()->width();
  if (missing <= 0)
    return;
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  const QRect room = shown->availableGeometry();
  const int frame = frameGeometry().width() - width();
  resize(std::max(width(), std::min(width() + missing, room.width() * 9 / 10 - frame)), height());
  if (frameGeometry().right() > room.right())
    move(std::max(room.left(), room.right() - frameGeometry().width() + 1), y());
}

void winSearchSelect::LB_Change()
{
  PB_Select->setEnabled(LB->SelCount() > 0);
  UpdateDefaultButton();
}

void winSearchSelect::UpdateDefaultButton()
{
  // Return presses the default button: it takes the selected row of the hits the name field asked
  // for, and searches once the name has changed (or nothing is selected).
  const bool choose = PB_Select->isEnabled() && TF_Name->text() == mSearchedText;
  PB_Select->setDefault(choose);
  PB_Query->setDefault(!choose);
}

void winSearchSelect::LB_evDoubleClick()
{
  if (PB_Select->isEnabled() && LB->ModelId(-2))
    PB_Select_Action();
}

void winSearchSelect::PB_Select_Action()
{
  mCancelled = false;
  hide();
}

void winSearchSelect::PB_Cancel_Action()
{
  mCancelled = true;
  hide();
}

void winSearchSelect::AcceptCreated(const cModelID& id)
{
  mCreatedModelId = id;
  hide();
}

std::optional<cModelID> winSearchSelect::SelectedModelId() const
{
  ExceptionHelpers::Assert(!mAllowMultiSelect, QStringLiteral("me.mAllowMultiSelect=false"));
  if (mCancelled)
    return std::nullopt;
  if (mCreatedModelId)
    return mCreatedModelId;
  return LB->ModelId(-2);
}

std::optional<cModelIDSelection> winSearchSelect::SelectedIds() const
{
  ExceptionHelpers::Assert(mAllowMultiSelect, QStringLiteral("me.mAllowMultiSelect"));
  if (mCancelled)
    return std::nullopt;
  return LB->ModelIdSelection(true, false);
}
