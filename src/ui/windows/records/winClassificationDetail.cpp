/*
 * Builds the one-field detail windows of departments and company types and registers, for each of
 * the two tables, a maker that creates the matching window. The shared base lays out the field and
 * binds it to the property its subclass names. When a record arrives, the subclass's type check
 * decides whether it is taken; only then is it kept and its name shown.
 */
#include "ui/windows/records/winClassificationDetail.h"

#include "foundation/IllegalCastException.h"
#include "model/companytypes/cCompanyType.h"
#include "model/ressorts/cRessort.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"
#include "ui/windows/detail/TB_winDetail.h"

#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

void winClassificationDetail::Install()
{
  cClassificationNode::setWindowMaker(cRessort::kTableName(),
                                      [](cClassificationNode&) { return winDetail::Make<winRessort>(); });
  cClassificationNode::setWindowMaker(cCompanyType::kTableName(),
                                      [](cClassificationNode&) { return winDetail::Make<winCompanyType>(); });
}

winClassificationDetail::winClassificationDetail(const QString& title, const QString& propertyName)
{
  setWindowTitle(title);
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  TBar = new TB_winDetail(this);
  auto* page = new QWidget(this);
  StaticText1 = new QLabel(QStringLiteral("Bezeichnung"), page);
  TF_Bezeichnung = new cModelEditField(page);
  TF_Bezeichnung->setObjectName(QStringLiteral("TF_Bezeichnung"));
  TF_Bezeichnung->Binding()->bindTo(propertyName);
  StaticText1->setBuddy(TF_Bezeichnung);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(StaticText1);
  layout->addWidget(TF_Bezeichnung);
  layout->addStretch(1);
  setCentralWidget(page);
  // 87 is left for the content, and the toolbar's own height comes on top: with a hint of 40 the
  // window is 351 by 127.
  resize(351, 87 + TBar->sizeHint().height());
}

QToolBar* winClassificationDetail::evGetToolbar() { return TBar; }

void winClassificationDetail::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // Refused before mRecord changes, so a wrong record leaves the window with what it held.
  if (!model || !evAcceptsRecord(*model))
    throw IllegalCastException(QStringLiteral("Der Datensatz passt nicht zu diesem Fenster."));
  mRecord = model;
  TF_Bezeichnung->Init(model->Bezeichnung(false));
}

void winClassificationDetail::showEvent(QShowEvent* event)
{
  winDetail::showEvent(event);
  TF_Bezeichnung->setFocus();
}

winRessort::winRessort() : winClassificationDetail(QStringLiteral("Ressort"), QStringLiteral("bezeichnung")) {}

// The cast gives null for a record of another type, which converts to false.
bool winRessort::evAcceptsRecord(const cModel& record) const { return dynamic_cast<const cRessort*>(&record); }

winCompanyType::winCompanyType()
  : winClassificationDetail(QStringLiteral("CompanyType"), QStringLiteral("mBezeichnung"))
{}

bool winCompanyType::evAcceptsRecord(const cModel& record) const { return dynamic_cast<const cCompanyType*>(&record); }
