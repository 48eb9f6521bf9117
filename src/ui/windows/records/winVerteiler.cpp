/*
 * Builds the form for a distribution list and moves the list's values into it. The constructor
 * creates the controls and binds them to property names; evInitModelData later takes the list and
 * fills them, so the window is empty between the two. Install hands the window and the list picker
 * to cVerteiler as callbacks and has to run before a list is opened or picked through them.
 */
#include "ui/windows/records/winVerteiler.h"

#include "model/verteiler/cVerteiler.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/pickers/winSelectFromTable.h"

#include <QApplication>
#include <QLabel>
#include <QToolBar>

// The controls are placed in design coordinates of a 351 x 283 page; creation order does not
// matter for the focus, which is set explicitly at the end.
winVerteiler::winVerteiler()
{
  setWindowTitle(QStringLiteral("Verteiler"));
  TBar = new TB_winDetail(this);

  auto* page = new QWidget(this);
  auto* layout = new AnchorLayout(page, QSize(351, 283));
  TF_Bezeichnung = new cModelEditField(page);
  TF_Bezeichnung->setObjectName(QStringLiteral("TF_Bezeichnung"));
  // The binding goes by name, so a renamed property has to be changed in the constant as well; the
  // compiler does not notice a mismatch.
  TF_Bezeichnung->Binding()->bindTo(QLatin1String(kBezeichnung));
  layout->addWidget(TF_Bezeichnung, 20, 45, 311, 22, QStringLiteral("LT"));
  StaticText1 = new QLabel(QStringLiteral("Bezeichnung"), page);
  layout->addWidget(StaticText1, 20, 14, 161, 19, QStringLiteral("LT"));
  cb_UniqueSubs = new cModelcheckbox(page);
  cb_UniqueSubs->setObjectName(QStringLiteral("cb_UniqueSubs"));
  cb_UniqueSubs->setText(QStringLiteral("Keine doppelten Einträge in Unterverteilern"));
  cb_UniqueSubs->Binding()->bindTo(QLatin1String(kUniqueSubs));
  layout->addWidget(cb_UniqueSubs, 20, 191, 311, 32, QStringLiteral("L"));
  TF_Notiz = new cModelTextArea(page);
  TF_Notiz->setObjectName(QStringLiteral("TF_Notiz"));
  TF_Notiz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TF_Notiz->setTabChangesFocus(true);
  TF_Notiz->Binding()->bindTo(QLatin1String(kNotiz));
  layout->addWidget(TF_Notiz, 20, 110, 311, 69, QStringLiteral("none"));
  ST_Notiz = new QLabel(QStringLiteral("Notiz"), page);
  layout->addWidget(ST_Notiz, 20, 79, 161, 19, QStringLiteral("LT"));
  cb_ForMyEyesOnly = new cModelcheckbox(page);
  cb_ForMyEyesOnly->setObjectName(QStringLiteral("cb_ForMyEyesOnly"));
  cb_ForMyEyesOnly->setText(QStringLiteral("Nur für mich sichtbar"));
  cb_ForMyEyesOnly->Binding()->bindTo(QLatin1String(kForMyEyesOnly));
  layout->addWidget(cb_ForMyEyesOnly, 20, 235, 311, 32, QStringLiteral("L"));
  setCentralWidget(page);

  // The note comes first in the focus order, then the name and the two options.
  setTabOrder(TF_Notiz, TF_Bezeichnung);
  setTabOrder(TF_Bezeichnung, cb_UniqueSubs);
  setTabOrder(cb_UniqueSubs, cb_ForMyEyesOnly);
  // Not resizable: the window keeps the size of its controls at the user's font.
  QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void winVerteiler::Install()
{
  // Callbacks keep the model free of any dependency on this window.
  cVerteiler::setWindowMaker([]() -> IF_DetailWindow* { return winDetail::Make<winVerteiler>(); });
  cVerteiler::setListPicker(
    [] { return winSelectFromTable::getIDsSelectedByUser(cVerteiler::kTableName(), QApplication::activeWindow()); });
}

std::shared_ptr<cModel> winVerteiler::evGetModel(bool /*flag*/) { return mVerteiler; }

QToolBar* winVerteiler::evGetToolbar() { return TBar; }

void winVerteiler::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // Cast into a local first: if it fails, mVerteiler and the controls still hold the former list.
  std::shared_ptr<cVerteiler> list = std::dynamic_pointer_cast<cVerteiler>(model);
  if (!list)
    throw std::bad_cast();
  mVerteiler = std::move(list);
  // Calls the base class's Bezeichnung explicitly, bypassing an override in cVerteiler or a class
  // derived from it.
  TF_Bezeichnung->Init(mVerteiler->cModel::Bezeichnung(false));
  TF_Notiz->Init(mVerteiler->Notiz());
  cb_UniqueSubs->SetValue(mVerteiler->UniqueSubs());
  cb_ForMyEyesOnly->SetValue(mVerteiler->VisibleOnlyToCurUser());
}

void winVerteiler::showEvent(QShowEvent* event)
{
  winDetail::showEvent(event);
  // Only the first showing moves the focus to the name; when the window reappears later, the
  // user's place is kept.
  if (!mOpened) {
    mOpened = true;
    TF_Bezeichnung->setFocus(Qt::OtherFocusReason);
  }
}
