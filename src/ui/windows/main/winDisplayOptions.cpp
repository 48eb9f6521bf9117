/*
 * Lets the user choose and order the columns of a list by dragging headings between a left list
 * (shown) and a right one (available). ListHost turns a drag into plain text and passes a drop to
 * DropOnShown or DropOnAvailable, which move the row. The rows of the left list are the working
 * state: only Ok reads them, from top to bottom, into the two parallel lists of headings and SQL
 * names, and saves these if the check box is set. Every way of cancelling ends in reject(), which
 * leaves the preferences as they were.
 */
#include "ui/windows/main/winDisplayOptions.h"

#include "foundation/StringExtensions.h"
#include "foundation/cArray.h"
#include "platform/gui/DesignUnit.h"
#include "settings/ListColumnSets.h"
#include "settings/Preferences.h"
#include "ui/controls/cCheckBox.h"
#include "ui/lists/IF_ModelIDListboxHost.h"
#include "ui/lists/cModelIDListbox.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>

#include <algorithm>

namespace {

// PB_Ok_Action compares the dialog's preference name with this one to find the key that the SQL
// names belong under.
const QString kCrmHeadingsKey = QStringLiteral("DisplayedListViewUserFriendlyFields");

// The first row whose heading matches, letter case ignored, or -1. Callers take the name from the
// cell found, so that the list's own spelling survives a move.
int rowOf(const cModelIDListbox& list, const QString& text)
{
  for (int row = 0; row < list.ListCount(); ++row) {
    if (list.Cell(row, 0).compare(text, Qt::CaseInsensitive) == 0)
      return row;
  }
  return -1;
}

// The first text the drag carries.
QString draggedText(const QMimeData& data) { return data.hasText() ? data.text().trimmed() : QString(); }

void setUpList(cModelIDListbox* list, const QString& heading)
{
  list->setColumnCount(1);
  list->setHasHeading(true);
  list->setHeading(0, heading);
  list->setSelectionType(Listbox::kSelectionSingle);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QFrame* separator(QWidget* parent, const char* name)
{
  auto* line = new QFrame(parent);
  line->setObjectName(QLatin1String(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// The two lists' answers: both take dropped text and give their rows' text to a drag; the left
// list paints no drop target of its own.
class winDisplayOptions::ListHost : public IF_ModelIDListboxHost
{
public:
  explicit ListHost(winDisplayOptions& dialog) : mDialog(dialog) {}

  bool evAcceptTextDrop(cListbox&) override { return true; }
  bool evEnableDrag(cListbox&) override { return true; }
  bool evHandlesDragOverRowHighlight(cModelIDListbox& list) override { return &list == mDialog.LB_ShownColumns; }

  bool DragRow(cModelIDListbox& list, QMimeData& data, int row) override
  {
    // A row outside the list starts no drag.
    if (row < 0 || row >= list.ListCount())
      return false;
    data.setText(list.Cell(row, 0));
    return true;
  }

  bool evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction) override
  {
    // The drag carries text only, so text from elsewhere can arrive here too; the drop methods
    // look it up among the rows before they move anything.
    const QString text = draggedText(data);
    if (text.isEmpty())
      return false;
    if (&list == mDialog.LB_ShownColumns)
      return mDialog.DropOnShown(text, list.getRowFromCurMousePosition());
    return mDialog.DropOnAvailable(text);
  }

private:
  winDisplayOptions& mDialog;
};

// The order matters: the lists exist before the host is set on them, FitToFont needs the finished
// widgets for their size hints, and the rows are filled in last.
winDisplayOptions::winDisplayOptions(const cArray& offered, const cArray& shown, const QString& prefsItemName,
                                     QWidget* parent)
  : QDialog(parent), mPrefsItemName(prefsItemName), mHost(std::make_unique<ListHost>(*this))
{
  setObjectName(QStringLiteral("winDisplayOptions"));
  setWindowTitle(QStringLiteral("Spaltenauswahl"));
  setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  LB_ShownColumns = new cModelIDListbox(this);
  LB_ShownColumns->setObjectName(QStringLiteral("LB_ShownColumns"));
  setUpList(LB_ShownColumns, QStringLiteral("Angezeigte Spalten"));
  LB_AvailableColumns = new cModelIDListbox(this);
  LB_AvailableColumns->setObjectName(QStringLiteral("LB_AvailableColumns"));
  setUpList(LB_AvailableColumns, QStringLiteral("Verfügbare Spalten"));
  for (cModelIDListbox* list : {LB_ShownColumns, LB_AvailableColumns})
    list->setModelIDHost(mHost.get());

  StaticText1 = new QLabel(this);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  StaticText1->setWordWrap(true);
  StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont small = StaticText1->font();
  // Two points smaller than the dialog's font, 9 becoming 7; the lower bound keeps the size
  // positive, as setPointSizeF requires.
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
  StaticText1->setFont(small);
  StaticText1->setText(QStringLiteral(
    "Ziehen Sie die Spalten von rechts nach links, um sie einzublenden, und von links nach rechts, um sie "
    "auszublenden. Die Reihenfolge der Spalten können Sie ebenfalls selbst bestimmen, in dem Sie die Spalten "
    "innerhalb der linken Liste nach oben oder unten ziehen. Die Spaltenbreite optimiert sich bei der Anzeige der "
    "Daten automatisch."));
  Separator1 = separator(this, "Separator1");
  cb_SaveToPrefs = new cCheckBox(this);
  cb_SaveToPrefs->setObjectName(QStringLiteral("cb_SaveToPrefs"));
  cb_SaveToPrefs->setText(QStringLiteral("Beim nächsten Programmstart wieder so laden"));
  cb_SaveToPrefs->setChecked(true);
  Separator2 = separator(this, "Separator2");
  PB_Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  PB_Cancel->setObjectName(QStringLiteral("PB_Cancel"));
  PB_Ok = new QPushButton(QStringLiteral("Ok"), this);
  PB_Ok->setObjectName(QStringLiteral("PB_Ok"));
  PB_Ok->setDefault(true);
  PB_Ok->setAutoDefault(true);
  connect(PB_Ok, &QPushButton::clicked, this, &winDisplayOptions::PB_Ok_Action);
  connect(PB_Cancel, &QPushButton::clicked, this, &winDisplayOptions::PB_Cancel_Action);
  // "Schließen" leaves the dialog as "Abbrechen" does.
  auto* closeItem = new QAction(QStringLiteral("Schließen"), this);
  closeItem->setObjectName(QStringLiteral("CloseItem"));
  closeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
  addAction(closeItem);
  connect(closeItem, &QAction::triggered, this, &winDisplayOptions::PB_Cancel_Action);
  FitToFont();
  setTabOrder(PB_Ok, PB_Cancel);
  setTabOrder(PB_Cancel, cb_SaveToPrefs);
  setTabOrder(cb_SaveToPrefs, LB_ShownColumns);
  setTabOrder(LB_ShownColumns, LB_AvailableColumns);

  // What is offered but not yet shown becomes available. With "Name" and "Ort" offered and "ort"
  // shown, only "Name" is left for the right list, since letter case is ignored.
  const QStringList& shownNames = shown.Values();
  for (const QString& name : offered.Values()) {
    if (!shownNames.contains(name, Qt::CaseInsensitive))
      mAvailableUserFriendlyFieldNames << name;
  }
  for (const QString& name : mAvailableUserFriendlyFieldNames) {
    // A name that begins with a digit gets no row, though it stays in
    // mAvailableUserFriendlyFieldNames.
    if (!StringExtensions::BeginsWithDigit(name))
      LB_AvailableColumns->AddRow(name);
  }
  for (const QString& name : shownNames) {
    // Since Ok collects the rows, a shown name without a row is not part of the result either.
    if (!StringExtensions::BeginsWithDigit(name))
      LB_ShownColumns->AddRow(name);
  }
}

// Defined here, where ListHost is a complete type, as the unique_ptr to it needs for deletion.
winDisplayOptions::~winDisplayOptions() = default;

// The design's places in units of the font (DesignUnit); what a larger font needs more, the
// explanation's lines, the check box and the buttons, pushes what lies below down and the dialog
// larger, so that no text is cut.
void winDisplayOptions::FitToFont()
{
  const QFont& font = this->font();
  const auto px = [&font](int design) { return DesignUnit::pixels(design, font); };
  // The dialog widens when the check box text with a margin on both sides needs more than the
  // design width; the right list takes up the extra width.
  const int width = std::max(px(kWidth), px(20) + cb_SaveToPrefs->sizeHint().width() + px(20));
  LB_ShownColumns->setGeometry(px(20), px(16), px(188), px(294));
  LB_AvailableColumns->setGeometry(px(236), px(16), width - px(236) - px(20), px(294));
  const int textWidth = width - px(40);
  const int textHeight = std::max(px(64), StaticText1->heightForWidth(textWidth));
  StaticText1->setGeometry(px(20), px(322), textWidth, textHeight);
  // The extra height gathered so far, added to each place further down. With one pixel per design
  // unit, a text 80 high gives 16, so Separator1 moves from 388 to 404. A check box 27 high adds
  // 4, which puts Separator2 at 447 and the buttons at 461. Buttons 26 high add 6 more, and the
  // dialog ends up 26 higher than designed.
  int below = textHeight - px(64);
  Separator1->setGeometry(0, px(388) + below, width, 2);
  const QSize box = cb_SaveToPrefs->sizeHint().expandedTo(QSize(px(360), px(23)));
  cb_SaveToPrefs->setGeometry(px(20), px(399) + below, box.width(), box.height());
  below += box.height() - px(23);
  Separator2->setGeometry(0, px(427) + below, width, 2);
  const int buttonHeight = std::max({px(20), PB_Ok->sizeHint().height(), PB_Cancel->sizeHint().height()});
  const int okWidth = std::max(px(80), PB_Ok->sizeHint().width());
  const int cancelWidth = std::max(px(92), PB_Cancel->sizeHint().width());
  PB_Ok->setGeometry(width - px(20) - okWidth, px(441) + below, okWidth, buttonHeight);
  // Placed leftwards from Ok, so a wider Ok button pushes this one along instead of covering it.
  PB_Cancel->setGeometry(PB_Ok->x() - px(21) - cancelWidth, px(441) + below, cancelWidth, buttonHeight);
  below += buttonHeight - px(20);
  setFixedSize(width, px(kHeight) + below);
}

QString winDisplayOptions::SQLFriendlyName(const QString& heading) { return ListColumnSets::SelectNameOf(heading); }

// Both lists change together, so that the same index stands for the same column in each.
void winDisplayOptions::HandleClick(const QString& name, bool selected)
{
  const QString sqlName = SQLFriendlyName(name);
  if (selected) {
    mSQLFriendlySelectedFields << sqlName;
    mUserFriendlySelectedFields << name;
    return;
  }
  mSQLFriendlySelectedFields.removeOne(sqlName);
  mUserFriendlySelectedFields.removeOne(name);
}

// Moves the heading to the row under the pointer, from the right list or within the left one. Text
// that is in neither list is refused and changes nothing.
bool winDisplayOptions::DropOnShown(const QString& text, int rowUnderPointer)
{
  const int available = rowOf(*LB_AvailableColumns, text);
  const int shown = rowOf(*LB_ShownColumns, text);
  QString name;
  if (available >= 0) {
    name = LB_AvailableColumns->Cell(available, 0);
    LB_AvailableColumns->RemoveRow(available);
  } else if (shown >= 0) {
    // Moved within the left list: the row below which it lands counts without it.
    name = LB_ShownColumns->Cell(shown, 0);
    LB_ShownColumns->RemoveRow(shown);
    // Taking out a row moves those below it up by one. With A, B, C, dragging A (0) onto C (2)
    // makes the target 1, where C now stands; dragging C onto A leaves the target at 0.
    if (rowUnderPointer > shown)
      --rowUnderPointer;
  } else {
    return false;
  }
  // A target outside the remaining rows, such as a drop below the last one, appends the heading.
  if (rowUnderPointer >= 0 && rowUnderPointer < LB_ShownColumns->ListCount())
    LB_ShownColumns->InsertRow(rowUnderPointer, name);
  else
    LB_ShownColumns->AddRow(name);
  return true;
}

// Hides a shown column by moving its heading to the end of the right list. Any other text, such as
// a heading dragged within the right list, changes nothing but still counts as handled.
bool winDisplayOptions::DropOnAvailable(const QString& text)
{
  const int shown = rowOf(*LB_ShownColumns, text);
  if (shown >= 0) {
    const QString name = LB_ShownColumns->Cell(shown, 0);
    LB_ShownColumns->RemoveRow(shown);
    LB_AvailableColumns->AddRow(name);
  }
  return true;
}

void winDisplayOptions::PB_Ok_Action()
{
  mDialogCancelled = false;
  // Emptied first because HandleClick appends; headings left from an earlier call would otherwise
  // appear twice.
  mSQLFriendlySelectedFields.clear();
  mUserFriendlySelectedFields.clear();
  for (int row = 0; row < LB_ShownColumns->ListCount(); ++row)
    HandleClick(LB_ShownColumns->Cell(row, 0), true);
  if (cb_SaveToPrefs->isChecked()) {
    NamedStrings& prefs = Preferences::Prefs();
    // Headings and SQL names are stored under separate keys that must belong to the same list. Any
    // preference name other than the CRM one is taken as that of the clippings.
    const QString sqlKey = mPrefsItemName.compare(kCrmHeadingsKey, Qt::CaseInsensitive) == 0
                             ? QStringLiteral("DisplayedListViewSQLFriendlyFields")
                             : QStringLiteral("DisplayedListViewClippingsSQLFriendlyFields");
    prefs.Set(mPrefsItemName, mUserFriendlySelectedFields.join(ListColumnSets::kSeparator));
    prefs.Set(sqlKey, mSQLFriendlySelectedFields.join(ListColumnSets::kSeparator));
    // Without the check box nothing is written, and the choice exists only in this dialog's
    // fields.
    prefs.Save();
  }
  accept();
}

void winDisplayOptions::PB_Cancel_Action()
{
  mDialogCancelled = true;
  reject();
}

// QDialog also calls this for the Escape key, so the flag is set here as well and not just by the
// button.
void winDisplayOptions::reject()
{
  mDialogCancelled = true;
  QDialog::reject();
}
