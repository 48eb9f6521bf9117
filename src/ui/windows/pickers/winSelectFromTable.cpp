#include "ui/windows/pickers/winSelectFromTable.h"

#include "db/cRecordSet.h"
#include "platform/gui/ModalDialog.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/pickers/PickerSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Plain lists only (type 1), never their top (id 3).
const QString kSearch = QStringLiteral(
  "Select f_getcompletepathbezeichnung('verteiler', verteiler.id::text, 'parent_id','/',true),id from verteiler "
  "where bezeichnung ilike $1 escape '\\' and verteilertyp_id=1 and id!=3 and "
  "f_record_visible_to_currentuser(verteiler.*) order by bezeichnung,id limit ");
}  // namespace

winSelectFromTable::winSelectFromTable(const QString& tableName, QWidget* parent) : winSelect(parent)
{
  mTableName = tableName;
  setWindowTitle(QStringLiteral("Auswahl"));
  setSizeGripEnabled(true);
  TF_Searchfield = new QLineEdit(this);
  TF_Searchfield->setObjectName(QStringLiteral("TF_Searchfield"));
  LB = new cModelIDListbox(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setColumnCount(1);
  LB->setHasHeading(false);
  LB->setSelectionType(Listbox::kSelectionSingle);
  ST_LimitNote = new QLabel(this);
  ST_LimitNote->setWordWrap(true);
  ST_LimitNote->hide();
  MakeOKCancelControl([this] { return LB->SelCount() == 1; });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKCancelControl1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TF_Searchfield);
  layout->addWidget(LB, 1);
  layout->addWidget(ST_LimitNote);
  layout->addLayout(buttons);
  resize(420, 360);

  connectGuarded(TF_Searchfield, &QLineEdit::textChanged, this, &winSelectFromTable::HandleSearchFieldTextChange);
  connectGuarded(LB, &Listbox::Change, this, &winSelectFromTable::LB_Change);
  ChooseOnDoubleClick(LB);
  TF_Searchfield->setFocus();
}

std::optional<cIDList> winSelectFromTable::getIDsSelectedByUser(const QString& tableName, QWidget* parent)
{
  std::optional<cIDList> ids;
  ModalDialog::run(new winSelectFromTable(tableName, parent), parent, [&ids](winSelectFromTable& picker) {
    if (picker.mAborted)
      return;
    ids = cIDList(cTable(picker.mTableName));
    for (const int row : picker.LB->SelectedRows()) {
      if (const std::optional<cID> id = picker.LB->getID(row))
        ids->Append(*id);
    }
  });
  return ids;
}

void winSelectFromTable::HandleSearchFieldTextChange(const QString& text)
{
  if (text.isEmpty())
    return;
  LB->DeleteAllRows();
  ST_LimitNote->hide();
  // Only the distribution lists are offered; another table shows nothing.
  if (mTableName.compare(QLatin1String("verteiler"), Qt::CaseInsensitive) != 0)
    return;
  const std::shared_ptr<cRecordSet> rs =
    PickerSearch::Select(kSearch + QString::number(PickerSearch::kMaxRows),
                         {PickerSearch::LikePattern(text, false, true)}, cTable(mTableName), 0);
  const cTable table(mTableName);
  for (; !rs->isEOF(); rs->moveNext()) {
    LB->AddRow(rs->stringValue(1));
    LB->setModelId(LB->LastIndex(), cModelID(table, rs->getAsInteger(QStringLiteral("id"))));
  }
  const QString note = PickerSearch::LimitNote(rs->recordCount());
  ST_LimitNote->setText(note);
  ST_LimitNote->setVisible(!note.isEmpty());
  if (LB->ListCount() > 0)
    LB->setListIndex(0);
  LB_Change();
}

void winSelectFromTable::LB_Change()
{
  if (OKCancelControl1->isOpen())
    OKCancelControl1->setActionButtonEnabled(LB->SelCount() == 1);
}
