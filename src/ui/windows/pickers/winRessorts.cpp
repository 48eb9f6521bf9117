#include "ui/windows/pickers/winRessorts.h"

#include "model/ressorts/cRessort.h"
#include "model/ressorts/cRessortSelection.h"
#include "settings/gui/ActionGuard.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/records/winClassificationDetail.h"

#include <QToolBar>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

winRessorts::winRessorts(QWidget* parent)
  : winClassificationTree(parent, QStringLiteral("Ressorts"), QSize(320, 531), QSize(320, 64))
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint);
  PB_Cancel->setAutoDefault(false);
  LB->setDragEnabled(false);
  connectGuarded(PB_Accept, &QPushButton::clicked, this, &winRessorts::PB_Accept_Action);
  connectGuarded(PB_Cancel, &QPushButton::clicked, this, &winRessorts::PB_Cancel_Action);
}

winRessorts::~winRessorts() = default;

void winRessorts::Install()
{
  cRessortSelection::setPicker([] {
    QPointer<winRessorts> window = new winRessorts(QApplication::activeWindow());
    std::shared_ptr<cRessortSelection> picked = window->InitMultiSelectMode();
    if (window)
      window->deleteLater();
    return picked;
  });
  winClassificationDetail::Install();
}

cRessortSelection& winRessorts::LoadedRessorts()
{
  if (!mLoadedRessorts)
    mLoadedRessorts = std::make_shared<cRessortSelection>();
  return *mLoadedRessorts;
}

std::shared_ptr<cRessortSelection> winRessorts::InitMultiSelectMode()
{
  mIsInMultiSelectMode = true;
  LB->setSelectionType(Listbox::kSelectionMultiple);
  LoadedRessorts();
  const std::shared_ptr<cRessortSelection> result = mLoadedRessorts;
  Reload();
  QPointer<winRessorts> alive(this);
  exec();
  // A window that went with its parent during the run picked nothing.
  if (!alive)
    return std::make_shared<cRessortSelection>();
  return result;
}

void winRessorts::PB_Cancel_Action()
{
  mLoadedRessort.reset();
  LoadedRessorts().Reset();
  hide();
}

QString winRessorts::evTreeSQL(bool multi) const
{
  // Every folder open, each row after its parent.
  return QStringLiteral("Select vw.bezeichnung,vw.level,vw.model_id,vw.parent_id,vw.hassubs,true as opensubs,vw.id") +
         (multi ? QStringLiteral(",false as \"Auswahl\"") : QString()) +
         QStringLiteral(
           " from vw_ressorts vw order by "
           "lower(f_getcompletepathbezeichnung('ressorts',vw.id::text,'parent_id',chr(1),true)),vw.id");
}

QString winRessorts::evTableName() const { return cRessort::kTableName(); }

std::shared_ptr<cClassificationNode> winRessorts::evLoad(const cModelID& id) { return cRessort::NewInstance(id); }

bool winRessorts::evIsTicked(const cModelID& id) const
{
  return mLoadedRessorts && mLoadedRessorts->getModelForModelId(id) != nullptr;
}

QString winRessorts::evDropQuestion(cClassificationNode& dragged, cClassificationNode& target)
{
  return QStringLiteral("Soll das Ressort ") + dragged.Bezeichnung(true) +
         QStringLiteral(" als Untereintrag des Ressorts ") + target.Bezeichnung(true) +
         QStringLiteral(" geführt werden?");
}

void winRessorts::evChange()
{
  if (LB->SelCount() == 1) {
    const std::optional<cModelID> id = LB->ModelId(-2);
    mLoadedRessort = id ? cRessort::NewInstance(*id) : nullptr;
    PB_Accept->setEnabled(true);
    return;
  }
  mLoadedRessort.reset();
  if (!mIsInMultiSelectMode)
    PB_Accept->setEnabled(false);
}

void winRessorts::evTick(int row, bool ticked)
{
  const std::optional<cModelID> id = LB->ModelId(row);
  if (!id)
    return;
  if (ticked) {
    if (const std::shared_ptr<cRessort> ressort = cRessort::NewInstance(*id))
      LoadedRessorts().AddModel(ressort);
  } else {
    LoadedRessorts().RemoveModel(*id);
  }
  PB_Accept->setEnabled(!LoadedRessorts().IsEmpty());
}

void winRessorts::keyPressEvent(QKeyEvent* event)
{
  // Escape must not end the picker: only the two buttons do.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  winClassificationTree::keyPressEvent(event);
}

void winRessorts::changeEvent(QEvent* event)
{
  winClassificationTree::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && mIsInMultiSelectMode)
    Reload();
}
