/*
 * Asks the user which of several records with the same e-mail address is meant. Install registers
 * a Chooser, through which model code reaches the dialog without knowing its class. Init fills the
 * list, fits the window to it, runs it modally and reads the chosen row when it ends.
 * mRecordSelected carries the answer from the buttons to that last step.
 */
#include "ui/windows/pickers/winReceiverSelect.h"

#include "db/cRecordSet.h"
#include "model/addresses/IF_ReceiverSelect.h"
#include "platform/gui/ModalDialog.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <numeric>

namespace {

// Holds no state; each call is passed on to the static Init, so one installed instance serves all
// requests.
class Chooser : public IF_ReceiverSelect
{
public:
  std::optional<cModelID> Init(const QString& address, cRecordSet& rows) override
  {
    return winReceiverSelect::Init(address, rows);
  }
};

}  // namespace

winReceiverSelect::winReceiverSelect(QWidget* parent) : QDialog(parent)
{
  setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumSize(64, 64);
  // The positions below are design units in a 588 by 368 window: the list starts at 20 and is 548
  // wide, which leaves 20 on the right. The letters name the edges a control stays tied to, so the
  // list grows with the window and the buttons stay at the lower right.
  auto* layout = new AnchorLayout(this, QSize(588, 368));
  LBL_Explanation = new QLabel(QStringLiteral("es wurden ..."), this);
  LBL_Explanation->setObjectName(QStringLiteral("LBL_Explanation"));
  LBL_Explanation->setWordWrap(true);
  LBL_Explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(LBL_Explanation, 20, 20, 548, 55, QStringLiteral("LTR"));
  Listbox1 = new cModelIDListbox(this);
  Listbox1->setObjectName(QStringLiteral("Listbox1"));
  Listbox1->setColumnCount(5);
  Listbox1->setHasHeading(true);
  // The five entries must match the column count above and the loop's bound below.
  const char* const headings[] = {"Nachname", "Vorname", "Firma", "1. Emailadresse", "2.Emailadresse"};
  for (int column = 0; column < 5; ++column)
    Listbox1->setHeading(column, QString::fromUtf8(headings[column]));
  Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
  Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Listbox1->setDragEnabled(false);
  layout->addWidget(Listbox1, 20, 87, 548, 229, QStringLiteral("LTRB"));
  PB_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
  PB_Cancel->setAutoDefault(false);
  layout->addWidget(PB_Cancel, 334, 328, 111, 20, QStringLiteral("RB"));
  PB_Select = new QPushButton(QStringLiteral("Auswählen"), this);
  PB_Select->setObjectName(QStringLiteral("PB_Select"));
  PB_Select->setDefault(true);
  layout->addWidget(PB_Select, 457, 328, 111, 20, QStringLiteral("RB"));
  mLayout = layout;
  resize(layout->pixels(QSize(kDesignWidth, 368)));

  connectGuarded(PB_Select, &QPushButton::clicked, this, [this] {
    mRecordSelected = true;
    accept();
  });
  // A double click on a row chooses it.
  connectGuarded(Listbox1, &Listbox::DoubleClick, this, [this] {
    // Goes through the button, so the flag is set in one place only; without a single selected row
    // the double click does nothing.
    if (Listbox1->SelCount() == 1)
      PB_Select->click();
  });
  // Escape and the close box reject the dialog as well, with nothing selected.
  connectGuarded(PB_Cancel, &QPushButton::clicked, this, [this] {
    mRecordSelected = false;
    reject();
  });
}

// Each column as wide as its texts (names of newsrooms and their addresses are long), and the
// dialog as wide as the columns need, as far as the screen allows; beyond that the list scrolls.
void winReceiverSelect::FitColumns()
{
  const std::vector<int> widths = Listbox1->NeededColumnWidths();
  // Frame and vertical scroll bar are counted in, else they would take their space from the
  // columns.
  const int needed = std::accumulate(widths.begin(), widths.end(), 0) + 2 * Listbox1->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, Listbox1);
  // The list's width beside the dialog's edges, as the design has it.
  const int margins = mLayout->pixels(kDesignWidth - 548);
  // screenAt gives null when the pointer is on no screen; the primary screen then sets the limit.
  const QScreen* shown = QGuiApplication::screenAt(QCursor::pos());
  // Nine tenths of the usable width: 1920 pixels leave room for 1728.
  const int room = (shown ? shown : QGuiApplication::primaryScreen())->availableGeometry().width() * 9 / 10;
  // The window only grows. At width 600 and room 1728, a need of 900 gives 900 and a need of 2500
  // gives 1728; a window already wider than the room keeps its width.
  if (needed + margins > width())
    resize(std::max(width(), std::min(needed + margins, room)), height());
  // The list takes its widths as one text, so 120, 80 and 200 become "120,80,200".
  QStringList expressions;
  for (const int w : widths)
    expressions << QString::number(w);
  Listbox1->setColumnWidths(expressions.join(u','));
}

void winReceiverSelect::Install() { IF_ReceiverSelect::install(std::make_shared<Chooser>()); }

QString winReceiverSelect::Explanation(qint64 count, const QString& address)
{
  return QStringLiteral("Es wurden ") + QString::number(count) + QStringLiteral(" Datensätze mit der E-Mailadresse ") +
         address + QStringLiteral(" gefunden. Bitte wählen Sie den richtigen Datensatz aus.");
}

std::optional<cModelID> winReceiverSelect::Init(const QString& address, cRecordSet& records)
{
  auto* dialog = new winReceiverSelect;
  dialog->LBL_Explanation->setText(Explanation(records.rowCount(), address));
  // Must come before FitColumns, which measures the texts in the list.
  dialog->Listbox1->DisplayRs(records, 0);
  dialog->FitColumns();
  std::optional<cModelID> chosen;
  ModalDialog::run(dialog, QApplication::activeWindow(), [&chosen](winReceiverSelect& shown) {
    const int row = shown.Listbox1->ListIndex();
    // Both conditions are needed: a row can be current although the user cancelled, and
    // "Auswählen" can be pressed with no row. In either case the result stays empty.
    if (shown.mRecordSelected && row >= 0)
      chosen = shown.Listbox1->ModelId(row);
  });
  return chosen;
}
