#include "ui/windows/pickers/winSelectPlain.h"

#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cListbox.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

winSelectPlain::winSelectPlain(const QStringList& items, QWidget* parent) : winSelect(parent)
{
  setWindowTitle(QStringLiteral("Auswahl"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  LB = new cListbox(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setColumnCount(1);
  LB->setHasHeading(false);
  LB->setSelectionType(Listbox::kSelectionSingle);
  for (const QString& item : items)
    LB->AddRow(item);
  MakeOKCancelControl([this] { return LB->SelCount() == 1; });
  connect(LB, &Listbox::Change, this, &winSelectPlain::LB_Change);
  ChooseOnDoubleClick(LB);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKCancelControl1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LB, 1);
  layout->addLayout(buttons);
  setFixedSize(300, 340);
}

QString winSelectPlain::SelectedText() const
{
  const int row = LB->ListIndex();
  return row < 0 ? QString() : LB->Cell(row, 0);
}

void winSelectPlain::LB_Change() { OKCancelControl1->setActionButtonEnabled(LB->SelCount() == 1); }
