/*
 * Runs a dialog in which search rows are put together and turned into one search per record kind.
 * InitSearch names the table and fills row 0; AddQueryLine and BB_Less_Action then move mMaxLine,
 * the index of the last row shown, while rows taken away stay hidden in mRows for reuse. A field
 * change goes through SetControlsFromSelectedField, which sets the row's comparators and value
 * control. ExecuteQuery and the delayed countHits both call build, which reads the rows through
 * rowsForSearch and checks them; only ExecuteQuery tells the user of errors and accepts the
 * dialog.
 */
#include "winQuery.h"

#include "cComparatorPopup.h"
#include "cQueryFieldPopup.h"
#include "foundation/UIStuff.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/AnchorLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

using namespace QueryFields;

namespace {

// Design geometry. The design's columns were drawn for another platform's font; the field column is
// wide enough for its longest label ("letzter Kontakt (Bezeichnung)"), the other two give way.
constexpr int kRowTop = 15;
// Row n starts at 15 + 30 * n, so the third row (index 2) lies at 75.
constexpr int kRowStep = 30;
constexpr int kFieldLeft = 19, kFieldWidth = 210;
constexpr int kComparatorLeft = 235, kComparatorWidth = 130;
constexpr int kValueLeft = 373, kValueWidth = 123;
constexpr int kAndOrLeft = 509, kAndOrWidth = 82;
// A single row needs no und/oder popup, so the window ends just before that column, at 508.
constexpr int kOneRowWidth = kAndOrLeft - 1;
// With more rows the column is included: 509 + 82 + 4 = 595.
constexpr int kRowsWidth = kAndOrLeft + kAndOrWidth + 4;
// The height for one row; SetWindowSize adds kRowStep for each further one.
constexpr int kHeight = 134;

const QString kPickPrompt = QStringLiteral("Bitte auswählen …");

// Accepts null, so callers can pass the result of SelectedField unchecked.
bool isPickField(const Field* field)
{
  return field && (field->value == ValueKind::Departments || field->value == ValueKind::CompanyTypes);
}

// False without a selected comparator as well, which leaves the value field in view.
bool comparatorTakesNoValue(const cComparatorPopup* popup)
{
  const Comparator* comparator = popup->SelectedComparator();
  return comparator && !comparator->TakesValue();
}

QFrame* separator(QWidget* parent, const char* name)
{
  auto* line = new QFrame(parent);
  line->setObjectName(QLatin1String(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text)
{
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

winQuery::winQuery(const cModelIDSelection& selection, QWidget* parent)
  : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
    mModelIdsToQueryIn(selection)
{
  setObjectName(QStringLiteral("winQuery"));
  setWindowTitle(QStringLiteral("Suche"));
  setSizeGripEnabled(false);
  mLayout = new AnchorLayout(this, QSize(605, kHeight));

  // Row 0 is made before the controls below it, so makeRow has to cope with their absence.
  makeRow(0);

  Separator1 = separator(this, "Separator1");
  mLayout->addWidget(Separator1, 0, 47, 605, 5, QStringLiteral("LB"));
  cb_SaveAsSearchList = checkBox(this, "cb_SaveAsSearchList", QStringLiteral("als Suchvt. speichern"));
  cb_SaveAsSearchList->setToolTip(QStringLiteral("Speichert die Suche als Suchverteiler im Hauptfenster"));
  mLayout->addWidget(cb_SaveAsSearchList, 19, 56, 152, 19, QStringLiteral("LB"));
  cb_PreserveOldResult = checkBox(this, "cb_PreserveOldResult", QStringLiteral("alte Auswahl erhalten"));
  cb_PreserveOldResult->setToolTip(QStringLiteral(
    "Wenn diese Checkbox gesetzt ist, wird die aktuelle Datensatzauswahl beibehalten, selbst wenn sie nicht zum "
    "Suchresultat passt."));
  mLayout->addWidget(cb_PreserveOldResult, 175, 56, 160, 19, QStringLiteral("LB"));
  cbQueryInSelection = checkBox(this, "cbQueryInSelection", QStringLiteral("In der Auswahl suchen"));
  mLayout->addWidget(cbQueryInSelection, 337, 56, 165, 19, QStringLiteral("LB"));
  Separator2 = separator(this, "Separator2");
  mLayout->addWidget(Separator2, 0, 84, 605, 5, QStringLiteral("LB"));

  BB_More = new QToolButton(this);
  BB_More->setObjectName(QStringLiteral("BB_More"));
  BB_More->setText(QStringLiteral("+"));
  BB_More->setToolTip(QStringLiteral("Zeile hinzufügen (Strg++)"));
  BB_Less = new QToolButton(this);
  BB_Less->setObjectName(QStringLiteral("BB_Less"));
  BB_Less->setText(QStringLiteral("-"));
  BB_Less->setToolTip(QStringLiteral("Letzte Zeile entfernen (Strg+-)"));
  // One row always stays, so there is nothing to remove yet.
  BB_Less->setEnabled(false);
  for (QToolButton* button : {BB_More, BB_Less}) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    // Reached by Tab as well, so that rows can be added and removed from the keyboard.
    button->setFocusPolicy(Qt::TabFocus);
  }
  mLayout->addWidget(BB_More, 19, 94, 28, 20, QStringLiteral("LB"));
  mLayout->addWidget(BB_Less, 51, 94, 28, 20, QStringLiteral("LB"));
  cb_FindPersonen = checkBox(this, "cb_FindPersonen", QStringLiteral("Finde Personen"));
  cb_FindPersonen->setChecked(true);
  mLayout->addWidget(cb_FindPersonen, 86, 95, 120, 19, QStringLiteral("LB"));
  cb_FindCompanies = checkBox(this, "cb_FindCompanies", QStringLiteral("Finde Firmen"));
  mLayout->addWidget(cb_FindCompanies, 212, 95, 106, 19, QStringLiteral("LB"));
  ST_NumOfHits = new QLabel(this);
  ST_NumOfHits->setObjectName(QStringLiteral("ST_NumOfHits"));
  QFont bold = ST_NumOfHits->font();
  bold.setBold(true);
  ST_NumOfHits->setFont(bold);
  ST_NumOfHits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  mLayout->addWidget(ST_NumOfHits, 320, 95, 100, 19, QStringLiteral("LB"));
  PBQuery = new QPushButton(QStringLiteral("Suchen"), this);
  PBQuery->setObjectName(QStringLiteral("PBQuery"));
  PBQuery->setDefault(true);
  mLayout->addWidget(PBQuery, 426, 94, 70, 20, QStringLiteral("LB"));
  // The cancel button: Escape presses it; it is never seen.
  PB_close = new QPushButton(QStringLiteral("close"), this);
  PB_close->setObjectName(QStringLiteral("PB_close"));
  PB_close->hide();

  // The handlers are connected after the controls and their first states are set;
  // cb_FindKind_Action, for one, uses PBQuery.
  connectGuarded(cbQueryInSelection, &QCheckBox::toggled, this, [this] { cbQueryInSelection_Action(); });
  connectGuarded(cb_PreserveOldResult, &QCheckBox::toggled, this, [this] { cb_PreserveOldResult_Action(); });
  connectGuarded(cb_FindPersonen, &QCheckBox::toggled, this, [this] { cb_FindKind_Action(); });
  connectGuarded(cb_FindCompanies, &QCheckBox::toggled, this, [this] { cb_FindKind_Action(); });
  connectGuarded(BB_More, &QToolButton::clicked, this, [this] { AddQueryLine(); });
  connectGuarded(BB_Less, &QToolButton::clicked, this, [this] { BB_Less_Action(); });
  connectGuarded(PBQuery, &QPushButton::clicked, this, [this] { ExecuteQuery(); });
  connect(PB_close, &QPushButton::clicked, this, &QDialog::reject);
  auto* closeKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(closeKey, &QShortcut::activated, this, &QWidget::close);

  // Both options refer to the records selected at the opener and are of no use without any.
  const bool hasSelection = mModelIdsToQueryIn.IsNotEmpty();
  cb_PreserveOldResult->setEnabled(hasSelection);
  cbQueryInSelection->setEnabled(hasSelection);

  mHitCountTimer = new QTimer(this);
  mHitCountTimer->setSingleShot(true);
  // Changes that follow each other within 400 ms lead to one count, since each restarts the timer.
  mHitCountTimer->setInterval(400);
  connectGuarded(mHitCountTimer, &QTimer::timeout, this, [this] { countHits(); });

  SetWindowSize();
  mRows[0].TF_Value->setFocus();
}

winQuery::~winQuery() = default;

// Makes the controls of a new row and appends it to mRows. The index must equal the current number
// of rows, because the handlers below find the row again by it; a row therefore keeps its place
// for the life of the window.
void winQuery::makeRow(int index)
{
  Row r;
  const int top = kRowTop + kRowStep * index;
  r.PU_Field = new cQueryFieldPopup(this);
  r.PU_Comparator = new cComparatorPopup(this);
  r.TF_Value = new QLineEdit(this);
  r.PU_Value = new cPopup(this);
  r.cmb_Value = new QComboBox(this);
  r.PU_AndOr = new QComboBox(this);
  const QString suffix = QStringLiteral("(%1)").arg(index);
  r.PU_Field->setObjectName(QStringLiteral("PU_Field") + suffix);
  r.PU_Comparator->setObjectName(QStringLiteral("PU_Comparator") + suffix);
  r.TF_Value->setObjectName(QStringLiteral("TF_Value") + suffix);
  r.PU_Value->setObjectName(QStringLiteral("PU_Value") + suffix);
  r.cmb_Value->setObjectName(QStringLiteral("cmb_Value") + suffix);
  r.PU_AndOr->setObjectName(QStringLiteral("PU_AndOr") + suffix);
  r.cmb_Value->setEditable(true);
  r.cmb_Value->hide();
  r.PU_AndOr->addItems({QStringLiteral("und"), QStringLiteral("oder")});
  r.PU_AndOr->hide();
  // The filter turns clicks and keys in a read-only value field into a call of the picker.
  r.TF_Value->installEventFilter(this);
  // Controls made while the window shows stay hidden unless told otherwise; the row's field sets
  // up which value control shows.
  for (QWidget* control : {static_cast<QWidget*>(r.PU_Field), static_cast<QWidget*>(r.PU_Comparator),
                           static_cast<QWidget*>(r.TF_Value), static_cast<QWidget*>(r.PU_Value)})
    control->setVisible(true);

  mLayout->addWidget(r.PU_Field, kFieldLeft, top, kFieldWidth, 22, QStringLiteral("LT"));
  mLayout->addWidget(r.PU_Comparator, kComparatorLeft, top, kComparatorWidth, 22, QStringLiteral("LT"));
  mLayout->addWidget(r.TF_Value, kValueLeft, top, kValueWidth, 22, QStringLiteral("LT"));
  mLayout->addWidget(r.PU_Value, kValueLeft, top, kValueWidth, 22, QStringLiteral("LT"));
  mLayout->addWidget(r.cmb_Value, kValueLeft, top, kValueWidth, 22, QStringLiteral("LT"));
  mLayout->addWidget(r.PU_AndOr, kAndOrLeft, top - 1, kAndOrWidth, 23, QStringLiteral("LT"));

  connectGuarded(r.PU_Field, &cPopup::evChange, this, [this, index] { PU_Field_evChange(index); });
  connectGuarded(r.PU_Comparator, &cPopup::evChange, this, [this, index] { PU_Comparator_evChange(index); });
  // textEdited reports typing only, not setText, so code that fills the field has to schedule the
  // count itself.
  connectGuarded(r.TF_Value, &QLineEdit::textEdited, this, [this] { scheduleHitCount(); });
  connectGuarded(r.PU_Value, &QComboBox::currentIndexChanged, this, [this] { scheduleHitCount(); });
  connectGuarded(r.PU_AndOr, &QComboBox::currentIndexChanged, this, [this] { scheduleHitCount(); });
  mRows.push_back(r);

  // Rows in their order, then the options and buttons below them.
  QList<QWidget*> chain;
  for (const Row& each : mRows)
    chain << each.PU_Field << each.PU_Comparator << each.TF_Value << each.PU_Value << each.PU_AndOr;
  // Missing while the constructor makes row 0; the next row added sets the full chain.
  if (cb_SaveAsSearchList)
    chain << cb_SaveAsSearchList << cb_PreserveOldResult << cbQueryInSelection << BB_More << BB_Less << cb_FindPersonen
          << cb_FindCompanies << PBQuery;
  for (int i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);
}

// Shows or hides a row together with the und/oder popup of the row above, which joins the two. The
// index must be at least 1. Showing turns on both value controls, so SetControlsFromSelectedField
// has to follow to leave the one that fits the field.
void winQuery::showRow(int index, bool shown)
{
  Row& r = mRows[size_t(index)];
  r.PU_Field->setVisible(shown);
  r.PU_Comparator->setVisible(shown);
  r.PU_Value->setVisible(shown);
  r.TF_Value->setVisible(shown);
  r.cmb_Value->setVisible(false);
  mRows[size_t(index - 1)].PU_AndOr->setVisible(shown);
}

// Prepares the window for "personen", "companies" or "clippings", in any letter case. A field
// label that is not found leaves the default field selected.
void winQuery::InitSearch(const QString& kind, const QString& fieldLabel)
{
  // Set first, because IsCRMQuery and IsClippingQuery read it from here on.
  mTableName = kind;
  if (IsCRMQuery())
    mRows[0].PU_Field->InitFields(Kind::Personen, DefaultFieldIndex(Kind::Personen));
  else if (IsClippingQuery())
    mRows[0].PU_Field->InitFields(Kind::Clippings, DefaultFieldIndex(Kind::Clippings));
  if (!fieldLabel.isEmpty()) {
    const int found = mRows[0].PU_Field->FindText(fieldLabel, 0);
    if (found >= 0)
      mRows[0].PU_Field->setCurrentIndex(found);
  }
  if (IsCRMQuery()) {
    // For "companies" this first leaves both boxes unticked and the search button disabled, until
    // the next line ticks the other box.
    cb_FindPersonen->setChecked(kind.compare(QLatin1String("personen"), Qt::CaseInsensitive) == 0);
    cb_FindCompanies->setChecked(kind.compare(QLatin1String("companies"), Qt::CaseInsensitive) == 0);
    cb_FindPersonen->show();
    cb_FindCompanies->show();
  } else {
    cb_FindPersonen->hide();
    cb_FindCompanies->hide();
    cb_SaveAsSearchList->hide();
  }
  // Called directly because ticking a box that is already ticked sends no signal, as with
  // "personen", and the clippings branch ticks none.
  cb_FindKind_Action();
}

// Both CRM names give the same field table; they differ only in the box that InitSearch ticks.
bool winQuery::IsCRMQuery() const
{
  return mTableName.compare(QLatin1String("personen"), Qt::CaseInsensitive) == 0 ||
         mTableName.compare(QLatin1String("companies"), Qt::CaseInsensitive) == 0;
}

bool winQuery::IsClippingQuery() const
{
  return mTableName.compare(QLatin1String("clippings"), Qt::CaseInsensitive) == 0;
}

void winQuery::SetWindowSize()
{
  // One row gives 508 by 134, three rows (mMaxLine 2) give 595 by 194. The controls anchored to
  // the bottom move down with the height.
  const QSize design(mMaxLine == 0 ? kOneRowWidth : kRowsWidth, kHeight + kRowStep * mMaxLine);
  // The window's minimum follows the rows shown now, not those of before.
  mLayout->invalidate();
  mLayout->activate();
  resize(mLayout->pixels(design));
}

// Brings a hidden row back as it was left, or makes a new one when there is none at this index.
void winQuery::AddQueryLine()
{
  QWidget* focus = focusWidget();
  // Raised before the row exists, which is why eventFilter also checks the size of mRows.
  const int n = ++mMaxLine;
  // After going from three rows to two, mHighestDisplayedLine is still 2, so the third row is
  // shown again and not made twice.
  if (mHighestDisplayedLine >= n) {
    showRow(n, true);
    // Sets the comparators anew for the record kinds ticked now, which may have changed while the
    // row was hidden.
    SetControlsFromSelectedField(n);
  } else {
    mHighestDisplayedLine = n;
    makeRow(n);
    Row& r = mRows[size_t(n)];
    mRows[size_t(n - 1)].PU_AndOr->show();
    // The new popup gets the entries of row 0 and shares its condition templates.
    mRows[0].PU_Field->CopyContents(*r.PU_Field);
    // Each new row proposes the next field: row 1 takes entry 1. Past the last entry it falls back
    // to entry 0.
    r.PU_Field->setCurrentIndex(n < r.PU_Field->count() ? n : 0);
    r.PU_AndOr->setCurrentIndex(0);
    SetControlsFromSelectedField(n);
  }
  // The user goes on in the field they were in, whichever controls were made or shown meanwhile.
  if (focus)
    focus->setFocus();
  BB_Less->setEnabled(true);
  SetWindowSize();
  scheduleHitCount();
}

// Hides the last row without deleting it, so its field and typed value are there again after the
// next AddQueryLine. Row 0 cannot be removed.
void winQuery::BB_Less_Action()
{
  if (mMaxLine <= 0)
    return;
  // The focus leaves a row that goes.
  const Row& last = mRows[size_t(mMaxLine)];
  if (QWidget* focus = focusWidget(); focus && (focus == last.PU_Field || focus == last.PU_Comparator ||
                                                focus == last.TF_Value || focus == last.PU_Value))
    mRows[size_t(mMaxLine - 1)].TF_Value->setFocus();
  // Uses mMaxLine before it is lowered, since it still names the row that goes.
  showRow(mMaxLine, false);
  --mMaxLine;
  SetWindowSize();
  if (mMaxLine == 0) {
    // A disabled button cannot keep the focus, so it passes to the button beside it first.
    if (BB_Less->hasFocus())
      BB_More->setFocus();
    BB_Less->setEnabled(false);
  }
  scheduleHitCount();
}

void winQuery::PU_Field_evChange(int row) { SetControlsFromSelectedField(row); }

// Fits a row's comparator popup and value control to its field. Calling init on the comparator
// popup selects its first entry, and PU_Comparator_evChange may then show or hide the text field,
// so the order of the calls within each case matters. A comparator chosen earlier is lost.
void winQuery::SetControlsFromSelectedField(int index)
{
  Row& r = mRows[size_t(index)];
  r.cmb_Value->hide();
  r.PU_Comparator->show();
  const Field* field = r.PU_Field->SelectedField();
  // A read-only text field marks a row whose last field was filled by the picker.
  const bool wasPick = r.TF_Value->isReadOnly();
  // The joined names must not stay behind as if typed for the new field. The pick itself is kept,
  // so going back to the same kind of field brings it back.
  if (wasPick && !isPickField(field)) {
    r.TF_Value->setReadOnly(false);
    r.TF_Value->clear();
    r.TF_Value->setPlaceholderText(QString());
  }
  // Nothing is selected, so there is no comparator to offer; the plain text field stays.
  if (!field) {
    r.PU_Comparator->hide();
    r.PU_Value->hide();
    r.TF_Value->show();
    return;
  }
  switch (field->value) {
  case ValueKind::Text:
  case ValueKind::Date:
  case ValueKind::Time:
    // Hidden before init, because the comparator's handler shows the text field only while this
    // popup is hidden.
    r.PU_Value->hide();
    r.TF_Value->show();
    r.PU_Comparator->init(ComparatorKind(*field, personsSearched()));
    break;
  case ValueKind::Month: {
    r.PU_Comparator->init(ComparatorKind(*field, personsSearched()));
    r.PU_Value->clear();
    const QStringList& months = MonthNames();
    // The tag is the month's number counted from 1: the first name carries "1", the twelfth "12".
    // getEnteredValue returns the tag and not the name.
    for (int m = 0; m < months.size(); ++m)
      r.PU_Value->addItem(months[m], QString::number(m + 1));
    r.PU_Value->setCurrentIndex(0);
    r.PU_Value->show();
    // Hidden after init, whose handler can have shown it while the popup was still hidden.
    r.TF_Value->hide();
    break;
  }
  case ValueKind::Category:
    r.PU_Comparator->init(ComparatorKind(*field, personsSearched()));
    r.PU_Value->clear();
    // Categories are added without a tag, so getEnteredValue returns their text.
    r.PU_Value->addItems(Categories());
    r.PU_Value->setCurrentIndex(0);
    r.PU_Value->show();
    r.TF_Value->hide();
    break;
  // Such a field is a condition by itself. Its comparator popup keeps old entries out of sight,
  // and rowsForSearch leaves their text out.
  case ValueKind::None:
    r.PU_Comparator->hide();
    r.TF_Value->hide();
    r.PU_Value->hide();
    break;
  case ValueKind::Departments:
  case ValueKind::CompanyTypes:
    r.PU_Comparator->init(ComparatorKind(*field, personsSearched()));
    r.PU_Value->hide();
    // The pick belongs to the row and its field: another field of this kind starts without one.
    if (r.pickKind != field->value) {
      r.pick = {};
      r.pickKind = field->value;
    }
    // Stops typing and at the same time tells eventFilter that this row uses the picker.
    r.TF_Value->setReadOnly(true);
    r.TF_Value->setPlaceholderText(kPickPrompt);
    r.TF_Value->setText(r.pick.names.join(QLatin1Char(',')));
    r.TF_Value->setToolTip(QStringLiteral("Klicken oder Leertaste, um auszuwählen"));
    r.TF_Value->show();
    break;
  }
  scheduleHitCount();
}

// Shows the text field only where the comparator needs a value and no value popup takes its place.
// The index test keeps the field of a row beyond the last one from coming into view.
void winQuery::PU_Comparator_evChange(int index)
{
  Row& r = mRows[size_t(index)];
  if (comparatorTakesNoValue(r.PU_Comparator))
    r.TF_Value->hide();
  else if (r.PU_Value->isHidden() && (index <= mMaxLine))
    r.TF_Value->show();
  scheduleHitCount();
}

// Reads whichever value control the row uses and gives the empty text when none is in use. It asks
// isHidden and not isVisible, so the answer is also right while the window itself is not on the
// screen.
QString winQuery::getEnteredValue(int index) const
{
  const Row& r = mRows.at(size_t(index));
  if (!r.TF_Value->isHidden())
    return r.TF_Value->text();
  if (!r.PU_Value->isHidden()) {
    if (r.PU_Value->currentIndex() < 0)
      return QString();
    const QString tag = r.PU_Value->currentData().toString();
    return tag.isEmpty() ? r.PU_Value->currentText() : tag;
  }
  if (!r.cmb_Value->isHidden())
    return r.cmb_Value->currentText();
  return QString();
}

// Stores the pick for the row and shows its names joined by commas; the search itself uses the
// ids.
void winQuery::SetPick(int index, const QueryPick& pick)
{
  Row& r = mRows[size_t(index)];
  r.pick = pick;
  // With the kind noted, the next SetControlsFromSelectedField for the same kind of field keeps
  // this pick.
  if (const Field* field = r.PU_Field->SelectedField())
    r.pickKind = field->value;
  r.TF_Value->setText(pick.names.join(QLatin1Char(',')));
  scheduleHitCount();
}

void winQuery::PickForRow(int index)
{
  const Field* field = mRows[size_t(index)].PU_Field->SelectedField();
  if (!isPickField(field))
    return;
  if (!mPicker) {
    UIStuff::gMessage(QStringLiteral("Die Auswahl steht hier nicht zur Verfügung."), QString(), QStringLiteral("Ok"));
    return;
  }
  const std::optional<QueryPick> pick = mPicker(this, field->value);
  // A cancelled or empty choice leaves the row's earlier pick as it is.
  if (pick && !pick->ids.isEmpty())
    SetPick(index, *pick);
}

// Opens the picker from a read-only value field by mouse or key. Other events, and those of fields
// that can be typed in, go on to QDialog.
bool winQuery::eventFilter(QObject* watched, QEvent* event)
{
  // A row's field reaches here while the row is still being made.
  for (int index = 0; index <= mMaxLine && index < int(mRows.size()); ++index) {
    const Row& r = mRows[size_t(index)];
    if (watched != r.TF_Value || !r.TF_Value->isReadOnly())
      continue;
    if (event->type() == QEvent::MouseButtonRelease) {
      // The picker opens once this mouse event is over, not from within it.
      QTimer::singleShot(0, this, [this, index] { PickForRow(index); });
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4) {
        PickForRow(index);
        // Handled here, Return does not go on to the dialog, where it would press the default
        // button and start the search.
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void winQuery::keyPressEvent(QKeyEvent* event)
{
  if (event->modifiers() & Qt::ControlModifier) {
    switch (event->key()) {
    case Qt::Key_Plus:
    // On keyboards with plus on the shifted equals key, Ctrl and that key work without Shift.
    case Qt::Key_Equal:
      AddQueryLine();
      return;
    case Qt::Key_Minus:
      // The shortcut follows the button's state, so the first row cannot be removed this way
      // either.
      if (BB_Less->isEnabled())
        BB_Less_Action();
      return;
    default:
      break;
    }
  }
  QDialog::keyPressEvent(event);
}

void winQuery::keyReleaseEvent(QKeyEvent* event)
{
  if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_W) {
    close();
    return;
  }
  QDialog::keyReleaseEvent(event);
}

// Searching in the selection and keeping the selection exclude each other: ticking one clears and
// disables the other. cb_PreserveOldResult_Action is the counterpart.
void winQuery::cbQueryInSelection_Action()
{
  if (cbQueryInSelection->isChecked())
    cb_PreserveOldResult->setChecked(false);
  // Unticking frees the other box again, but only if there is a selection.
  cb_PreserveOldResult->setEnabled(!cbQueryInSelection->isChecked() && mModelIdsToQueryIn.IsNotEmpty());
  scheduleHitCount();
}

void winQuery::cb_PreserveOldResult_Action()
{
  // Also runs when cbQueryInSelection_Action clears the box, so mKeepSelection follows changes
  // made by code.
  mKeepSelection = cb_PreserveOldResult->isChecked();
  if (mKeepSelection)
    cbQueryInSelection->setChecked(false);
  cbQueryInSelection->setEnabled(!mKeepSelection && mModelIdsToQueryIn.IsNotEmpty());
  scheduleHitCount();
}

void winQuery::cb_FindKind_Action()
{
  // A CRM search needs at least one of the two record kinds; a clippings search has no such choice
  // and stays enabled.
  PBQuery->setEnabled(!IsCRMQuery() || cb_FindPersonen->isChecked() || cb_FindCompanies->isChecked());
  refreshPlaceComparators();
  scheduleHitCount();
}

bool winQuery::personsSearched() const { return IsCRMQuery() && cb_FindPersonen->isChecked(); }

// Some fields offer other comparators when persons are among the records searched, so their popups
// have to follow the tick boxes.
void winQuery::refreshPlaceComparators()
{
  // Hidden rows are set up when they show again.
  for (int index = 0; index <= mMaxLine; ++index) {
    const Row& r = mRows[size_t(index)];
    const Field* field = r.PU_Field->SelectedField();
    // Rows whose comparator kind stays the same are left alone, as setting them up again would
    // drop the comparator the user chose.
    if (field && field->personsPrefixOnly && r.PU_Comparator->Kind() != ComparatorKind(*field, personsSearched()))
      SetControlsFromSelectedField(index);
  }
}

// With both boxes ticked the list holds persons before companies; with none, or with an unknown
// table name, it is empty.
std::vector<Kind> winQuery::kinds() const
{
  std::vector<Kind> list;
  if (IsCRMQuery()) {
    if (cb_FindPersonen->isChecked())
      list.push_back(Kind::Personen);
    if (cb_FindCompanies->isChecked())
      list.push_back(Kind::CompanyUnits);
  } else if (IsClippingQuery()) {
    list.push_back(Kind::Clippings);
  }
  return list;
}

// Turns the shown rows into query rows, and gives up at the first date or time that cannot be
// read. The user hears of it only when tell is set; the hit count runs while a value is still half
// typed and must stay silent.
std::optional<std::vector<cQueryRow>> winQuery::rowsForSearch(bool tell)
{
  std::vector<cQueryRow> rows;
  for (int index = 0; index <= mMaxLine; ++index) {
    const Row& r = mRows[size_t(index)];
    cQueryRow row;
    const Field* field = r.PU_Field->SelectedField();
    row.field = r.PU_Field->currentText();
    // The joining popup belongs to the row above, so row 1 reads the one of row 0. Row 0 has
    // nothing before it and is never an "oder" row.
    row.orWithPrevious = index > 0 && mRows[size_t(index - 1)].PU_AndOr->currentText().compare(
                                        QLatin1String("und"), Qt::CaseInsensitive) != 0;
    if (field && field->value != ValueKind::None)
      row.comparator = r.PU_Comparator->currentText();
    const Comparator* comparator = r.PU_Comparator->SelectedComparator();
    // False without a selected comparator too, in which case the value is dropped below.
    const bool takesValue = comparator && comparator->TakesValue();
    const QString entered = getEnteredValue(index);
    row.value = entered;
    // Dates are checked only when the comparator uses one, so an empty field does no harm
    // otherwise.
    if (field && takesValue && field->value == ValueKind::Date) {
      const std::optional<QDate> date = ParseDate(r.TF_Value->text());
      if (!date) {
        if (tell)
          UIStuff::gMessage(r.TF_Value->text() + QStringLiteral(": Ungültige Datumsangabe"), QString(),
                            QStringLiteral("Ok"));
        return std::nullopt;
      }
      // The search gets the ISO form: 3 March 2024 becomes "2024-03-03".
      row.value = date->toString(Qt::ISODate);
    } else if (field && takesValue && field->value == ValueKind::Time) {
      const std::optional<QTime> time = ParseTime(r.TF_Value->text());
      if (!time) {
        if (tell)
          UIStuff::gMessage(r.TF_Value->text() + QStringLiteral(": Ungültige Zeitangabe"), QString(),
                            QStringLiteral("Ok"));
        return std::nullopt;
      }
      // Half past nine becomes "09:30:00".
      row.value = time->toString(QStringLiteral("HH:mm:ss"));
    } else if (isPickField(field)) {
      // The field's text is only the list of names; the ids carry the condition.
      row.value.clear();
      row.ids = r.pick.ids;
      row.names = r.pick.names.join(QLatin1Char(','));
    } else if (!takesValue) {
      // Drops text left from an earlier comparator, since the field is hidden but not cleared.
      row.value.clear();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Builds one search for each record kind asked for, all from the same rows. An unreadable row or a
// refused input gives no query at all, never a part of one.
std::optional<cQueryEditorQuery> winQuery::build(bool tell)
{
  const std::optional<std::vector<cQueryRow>> rows = rowsForSearch(tell);
  if (!rows)
    return std::nullopt;
  // Searching within the selection is tested first; without either tick the selection plays no
  // part.
  const cQuerySearch::SelectionMode mode = cbQueryInSelection->isChecked()     ? cQuerySearch::SelectionMode::Within
                                           : cb_PreserveOldResult->isChecked() ? cQuerySearch::SelectionMode::Keep
                                                                               : cQuerySearch::SelectionMode::None;
  QMap<QString, QList<qint64>> ids;
  // Groups the selected ids by table, with names in lower case so that different spellings share
  // one list.
  for (const cModelID& id : mModelIdsToQueryIn.Values())
    ids[id.TableName().toLower()] << id.getIDAsInteger();
  // A kind's integer value is its place here, so Kind has to stay within 0 to 2. Kinds not
  // searched keep a null pointer.
  cQueryEditorQuery::SearchPtr searches[3];
  for (const Kind kind : kinds()) {
    auto search = std::make_shared<cQuerySearch>(kind, *rows);
    search->SetSelection(mode, ids);
    try {
      // The result is not used: the call is made so that input which cannot become a statement
      // throws here, while the window is still open.
      search->Statement();
    } catch (const cQueryInputError& e) {
      if (tell)
        UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
      return std::nullopt;
    }
    searches[int(kind)] = std::move(search);
  }
  return cQueryEditorQuery(searches[int(Kind::Personen)], searches[int(Kind::CompanyUnits)],
                           searches[int(Kind::Clippings)]);
}

// Checks the rows and closes the window with the searches stored. On failure the window stays open
// for the user to correct the input, and searches stored earlier stay unchanged.
bool winQuery::ExecuteQuery()
{
  const std::optional<cQueryEditorQuery> query = build(true);
  if (!query) {
    mIsCancelled = true;
    return false;
  }
  // All three are replaced, so a kind that is no longer searched becomes null.
  mPersonenSQLQuery = query->PersonenSearch();
  mCompanyUnitSQLQuery = query->CompaniesSearch();
  mClippingsSQLQuery = query->ClippingsSearch();
  // Set before accept, so whoever reacts to the closing finds the results and this flag ready.
  mIsCancelled = false;
  accept();
  return true;
}

cQueryEditorQuery winQuery::QueryEditorQuery() const
{
  return cQueryEditorQuery(mPersonenSQLQuery, mCompanyUnitSQLQuery, mClippingsSQLQuery);
}

bool winQuery::SaveAsSearchList() const { return cb_SaveAsSearchList->isChecked(); }

// Schedules a first count at once, so the number does not wait for a change by the user.
void winQuery::setHitCounter(HitCounter counter)
{
  mHitCounter = std::move(counter);
  scheduleHitCount();
}

// Three letters typed 100 ms apart give a single count, 400 ms after the last. Without a counter
// the timer never starts and no query is built for it.
void winQuery::scheduleHitCount()
{
  if (mHitCounter && mHitCountTimer)
    mHitCountTimer->start();
}

void winQuery::countHits()
{
  const std::optional<cQueryEditorQuery> query = build(false);
  std::optional<qint64> hits;
  // Not asked when the rows cannot be read or no record kind is ticked.
  if (query && query->HasQuery())
    hits = mHitCounter(*query);
  // Without a count the label is emptied, so the number of an earlier query does not stay. The L
  // in the placeholder groups digits by locale: 1234 reads "1.234 Treffer" under a German one.
  ST_NumOfHits->setText(hits ? QStringLiteral("%L1 Treffer").arg(*hits) : QString());
}
