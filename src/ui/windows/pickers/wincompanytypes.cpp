#include "ui/windows/pickers/wincompanytypes.h"

#include "model/companytypes/cCompanyType.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "settings/gui/ActionGuard.h"
#include "ui/lists/cModelIDListbox.h"

#include <QPointer>
#include <QPushButton>

namespace {
QPointer<wincompanytypes>& held()
{
  static QPointer<wincompanytypes> window;
  return window;
}
}  // namespace

wincompanytypes::wincompanytypes(QWidget* parent)
  : winClassificationTree(parent, QStringLiteral("Firmentypen"), QSize(336, 531), QSize(336, 64))
{
  LB->setDragEnabled(true);
  connectGuarded(PB_Accept, &QPushButton::clicked, this, [this] { PB_Accept_Action(); });
  connectGuarded(PB_Cancel, &QPushButton::clicked, this, [this] { PB_Cancel_Action(); });
}

wincompanytypes::~wincompanytypes() = default;

wincompanytypes* wincompanytypes::Held(bool create)
{
  if (!held() && create)
    held() = new wincompanytypes;
  return held();
}

cCompanyTypesSelection& wincompanytypes::Loadedcompanytypes()
{
  if (!mLoadedcompanytypes)
    mLoadedcompanytypes = std::make_shared<cCompanyTypesSelection>();
  return *mLoadedcompanytypes;
}

bool wincompanytypes::RunModally()
{
  QPointer<wincompanytypes> alive(this);
  exec();
  return alive;
}

std::shared_ptr<cCompanyTypesSelection> wincompanytypes::InitMultiSelectMode(bool multi)
{
  mIsInMultiSelectMode = multi;
  LB->setSelectionType(Listbox::kSelectionMultiple);
  Loadedcompanytypes();
  const std::shared_ptr<cCompanyTypesSelection> result = mLoadedcompanytypes;
  ReloadFromDB();
  evBeforeRun();
  if (!RunModally())
    return std::make_shared<cCompanyTypesSelection>();
  evTakeResult(*result);
  return result;
}

void wincompanytypes::evTakeResult(cCompanyTypesSelection& result)
{
  if (!mIsInMultiSelectMode && mLoadedCompanyType) {
    result.Reset();
    result.AddModel(mLoadedCompanyType);
  }
}

void wincompanytypes::PB_Cancel_Action()
{
  mLoadedCompanyType.reset();
  Loadedcompanytypes().Reset();
  hide();
}

QString wincompanytypes::evTreeSQL(bool multi) const
{
  // Every folder open; the view gives each row after its parent.
  return QStringLiteral("Select vw.name,vw.parent_id,vw.model_id,vw.hassubs,true as opensubs,vw.level,vw.id") +
         (multi ? QStringLiteral(",false as \"Auswahl\"") : QString()) +
         QStringLiteral(" from vw_companytypes_tree vw");
}

QString wincompanytypes::evTableName() const { return cCompanyType::kTableName(); }

std::shared_ptr<cClassificationNode> wincompanytypes::evLoad(const cModelID& id)
{
  return cCompanyType::NewInstance(id.ID());
}

bool wincompanytypes::evIsTicked(const cModelID& id) const
{
  return mLoadedcompanytypes && mLoadedcompanytypes->getModelForModelId(id) != nullptr;
}

std::shared_ptr<cCompanyType> wincompanytypes::TypeOfRow(int row)
{
  if (row < 0 || row >= LB->ListCount())
    return nullptr;
  if (auto kept = std::dynamic_pointer_cast<cCompanyType>(LB->getModel(row, QString())))
    return kept;
  const std::optional<cModelID> id = LB->ModelId(row);
  if (!id || !id->looksValid())
    return nullptr;
  std::shared_ptr<cCompanyType> loaded = cCompanyType::NewInstance(id->ID());
  if (loaded)
    LB->storeModel(loaded, row, QString());
  return loaded;
}

void wincompanytypes::evChange()
{
  if (LB->SelCount() == 1) {
    mLoadedCompanyType = TypeOfRow(LB->ListIndex());
    if (!mIsInMultiSelectMode)
      PB_Accept->setEnabled(mLoadedCompanyType != nullptr);
    return;
  }
  mLoadedCompanyType.reset();
  if (!mIsInMultiSelectMode)
    PB_Accept->setEnabled(false);
}

void wincompanytypes::evTick(int row, bool ticked)
{
  const std::shared_ptr<cCompanyType> type = TypeOfRow(row);
  if (!type)
    return;
  if (ticked)
    Loadedcompanytypes().AddModel(type);
  else
    Loadedcompanytypes().RemoveModel(type->ModelId(false));
  PB_Accept->setEnabled(!Loadedcompanytypes().IsEmpty());
}
