#include "mail/gui/winBriefanredeReplace.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cTable.h"
#include "platform/ListRows.h"
#include "platform/gui/ModalDialog.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/LayoutTable.h"

#include <QPushButton>

namespace {

const QString kSetTable = QStringLiteral("briefanreden_convert_set");

std::vector<LayoutEntry> entries()
{
  const QString window = QStringLiteral("window");
  return {
    {QStringLiteral("Listbox1"),
     QStringLiteral("cModelIDListbox"),
     window,
     0,
     {0, 0, 600, 357},
     QStringLiteral("LTR"),
     0,
     true,
     {},
     {},
     true},
    {QStringLiteral("PB_OK"),
     QStringLiteral("PushButton"),
     window,
     0,
     {500, 369, 80, 20},
     QStringLiteral("TR"),
     1,
     true,
     QStringLiteral("OK"),
     {},
     true},
    {QStringLiteral("PB_Cancel"),
     QStringLiteral("PushButton"),
     window,
     0,
     {379, 369, 109, 20},
     QStringLiteral("TR"),
     2,
     true,
     QStringLiteral("Abbrechen"),
     {},
     true},
    {QStringLiteral("PU_Sets"),
     QStringLiteral("cPopup"),
     window,
     0,
     {20, 368, 221, 20},
     QStringLiteral("TR"),
     3,
     true,
     {},
     {},
     true},
  };
}

}  // namespace

winBriefanredeReplace::winBriefanredeReplace(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Briefanreden ersetzen"));
  mLayout = std::make_unique<LayoutTable>(this, QSize(600, 400));
  mLayout->addAll(entries());
  mLayout->applyTabOrder();
  AnchorLayout* root = mLayout->contentLayout();
  setMinimumSize(root->pixels(QSize(64, 64)));
  resize(root->pixels(QSize(600, 400)));

  cModelIDListbox* list = Listbox1();
  list->setColumnCount(2);
  list->setHasHeading(true);
  list->setHeading(0, QStringLiteral("vorhandene Briefanrede"));
  list->setHeading(1, QStringLiteral("ersetzen durch"));
  list->setColumnWidths(QStringLiteral("50%,50%"));
  list->setUserResizable(0, true);
  list->setUserResizable(1, true);
  list->setDefaultRowHeight(22);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionType(0);
  list->setDragEnabled(false);
  list->setColumnType(1, ListRows::kTypeEditable);

  PB_OK()->setDefault(true);
  PB_OK()->setAutoDefault(true);
  PB_Cancel()->setAutoDefault(false);
  connect(PB_OK(), &QPushButton::clicked, this, &winBriefanredeReplace::PB_OK_Action);
  connect(PB_Cancel(), &QPushButton::clicked, this, &winBriefanredeReplace::PB_Cancel_Action);
  fillSets();
  connect(PU_Sets(), &cPopup::evChange, this, &winBriefanredeReplace::PU_Sets_evChange);
}

winBriefanredeReplace::~winBriefanredeReplace() = default;

cModelIDListbox* winBriefanredeReplace::Listbox1() const
{
  return mLayout->get<cModelIDListbox>(QStringLiteral("Listbox1"));
}
cPopup* winBriefanredeReplace::PU_Sets() const { return mLayout->get<cPopup>(QStringLiteral("PU_Sets")); }
QPushButton* winBriefanredeReplace::PB_OK() const { return mLayout->get<QPushButton>(QStringLiteral("PB_OK")); }
QPushButton* winBriefanredeReplace::PB_Cancel() const { return mLayout->get<QPushButton>(QStringLiteral("PB_Cancel")); }

void winBriefanredeReplace::fillSets()
{
  cPopup* sets = PU_Sets();
  sets->SuppressChangeHandler();
  sets->clear();
  sets->addItem(QStringLiteral("Templates"));
  const std::shared_ptr<cRecordSet> rs =
    DB::DB_Select(QStringLiteral("select name,id from briefanreden_convert_set where "
                                 "f_record_visible_to_currentuser(briefanreden_convert_set.*::coretable) "
                                 "order by name,id"));
  const cTable table(kSetTable);
  for (; rs && !rs->isEOF(); rs->moveNext())
    sets->AddRow(rs->stringValue(QStringLiteral("name")),
                 cModelID(table, cID(rs->getAsInteger(QStringLiteral("id")), false)));
  sets->SetLine(0);
  sets->ActivateChangeHandler();
}

void winBriefanredeReplace::init(const QStringList& salutations)
{
  cModelIDListbox* list = Listbox1();
  list->DeleteAllRows(true);
  for (const QString& salutation : salutations)
    list->AddRow(QStringList{salutation, salutation});
  mResult.clear();
}

winBriefanredeReplace::Replacements winBriefanredeReplace::Run(const QStringList& salutations, QWidget* parent)
{
  auto* dialog = new winBriefanredeReplace(parent);
  dialog->init(salutations);
  dialog->setWindowModality(Qt::WindowModal);
  Replacements result;
  ModalDialog::run(dialog, parent, [&result](winBriefanredeReplace& shown) { result = shown.Result(); });
  return result;
}

void winBriefanredeReplace::PU_Sets_evChange()
{
  cModelIDListbox* list = Listbox1();
  for (int row = 0; row < list->ListCount(); ++row)
    list->setCell(row, 1, list->Cell(row, 0));
  const std::optional<cID> set = PU_Sets()->getID();
  if (!set)
    return;
  // In the order of the old salutations, a later line for the same one winning; the id orders
  // lines with equal old salutations, so that the same set always gives the same result.
  const std::shared_ptr<cRecordSet> lines =
    DB::DB_Select(QStringLiteral("Select old_briefanrede,new_briefanrede,id from briefanreden_convert_line where "
                                 "briefanreden_convert_set_id=") +
                  QString::number(set->getAsInteger()) + QStringLiteral(" order by old_briefanrede,id"));
  for (; lines && !lines->isEOF(); lines->moveNext()) {
    const QString from = lines->stringValue(QStringLiteral("old_briefanrede"));
    const QString to = lines->stringValue(QStringLiteral("new_briefanrede"));
    for (int row = 0; row < list->ListCount(); ++row)
      if (list->Cell(row, 0).compare(from, Qt::CaseInsensitive) == 0)
        list->setCell(row, 1, to);
  }
}

void winBriefanredeReplace::PB_OK_Action()
{
  cModelIDListbox* list = Listbox1();
  mResult.clear();
  for (int row = 0; row < list->ListCount(); ++row)
    if (!list->Cell(row, 1).isEmpty())
      mResult.append({list->Cell(row, 0), list->Cell(row, 1)});
  accept();
}

void winBriefanredeReplace::PB_Cancel_Action()
{
  mResult.clear();
  reject();
}
