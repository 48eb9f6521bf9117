/*
 * Builds the company editing window, fills it from a company or one of its units, and keeps its
 * job and contact lists in step with change notifications. MakeFor may start reading the jobs
 * ahead; the constructor then lays out, binds and wires the controls, and evInitModelData later
 * loads the record. Two members carry the shared state: mCompany, and mCurCompanyUnit, which is
 * null while no unit is chosen. The field bindings ask for them at the moment of use, so a change
 * of unit means setting mCurCompanyUnit and then calling DisplayCompanyUnit. The page helpers made
 * in wireHandlers are used without null tests, so they must be attached before a record is loaded.
 */
#include "ui/windows/company/winCompany.h"

#include "db/ReadAhead.h"
#include "db/cJobsRecordSet.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/Cacheable.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddressVirtual.h"
#include "model/addresses/cPOBoxAddressVirtual.h"
#include "model/companies/MediaFigures.h"
#include "model/companies/cCompany.h"
#include "model/companies/cCompanyUnit.h"
#include "model/companies/cCompanyUnitSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/verteiler/cCompanyUnitVerteilerEintrag.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/TextRowsBuilder.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/NamedPictures.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelEMailEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/company/CompanyHeadFields.h"
#include "ui/windows/company/CompanyJobsPage.h"
#include "ui/windows/company/CompanyProjectsPage.h"
#include "ui/windows/company/CompanyRessortsPage.h"
#include "ui/windows/company/CompanyUnitFields.h"
#include "ui/windows/company/CompanyUnitTree.h"
#include "ui/windows/company/VerteilerEntriesPage.h"
#include "ui/windows/company/winCompanyLayout.h"
#include "ui/windows/detail/MapDisplay.h"
#include "ui/windows/detail/TB_winDetail.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Name, function, e-mail, phone.
constexpr int kJobColumns = 4;
// The unit fields' hint while no unit is chosen: short enough for the field at 125 %.
const QString kChooseAUnit = QStringLiteral("Standort wählen");
// The tooltip that goes with the placeholder above; EnableCompanyUnitControls sets and clears the
// two together.
const QString kChooseAUnitWhy =
  QStringLiteral("Die Felder zeigen den Standort oder die Abteilung, die links ausgewählt ist.");

const QString kTitle = QStringLiteral("Firma");
// The contact list's day column as drawn; a hand-over stated in place of a day widens it.
constexpr int kContactDayWidth = 70;
// The same name that Tb_main() looks up. MoveLBCompanyUnitsToNewPage passes it along with a page
// number counted from one.
const QString kTbMain = QStringLiteral("Tb_main");

// The fields of the current unit and the properties they edit (names match ignoring case).
struct BoundField
{
  // Looked up through mLayout->control() in bindControls, and the binding found there is used at
  // once, so the name must be one the layout knows.
  const char* control;
  const char* property;
};
// Given the permission to write, these stay editable for a location and a department alike, while
// the address fields below need a location as well. EnableCompanyUnitControls names the same
// controls again in its own lists, so a new field has to be entered in both places.
constexpr BoundField kUnitContactFields[] = {
  {"cb_companyunits_type", "Type"},
  {"TF_CompanyUnitBezeichnung", "Bezeichnung"},
  {"TF_URL", "URL"},
  {"TF_Phone", "Phone"},
  {"TF_EMailAddress", "EMailAddress"},
  {"TF_Fax", "Fax"},
};
// The address fields: a unit that is no location takes its address from its location.
constexpr BoundField kUnitAddressFields[] = {
  {"TF_street", "street"},   {"TF_street2", "street2"},     {"TF_city", "City"},
  {"cb_Country", "Country"}, {"cb_Region", "Region"},       {"TF_PLZ", "PLZ"},
  {"TF_Postfach", "POBox"},  {"TF_POBoxCity", "POBoxCity"}, {"TF_POBoxPLZ", "POBoxPLZ"},
};
// The company's own head fields.
constexpr BoundField kCompanyFields[] = {
  {"TF_Bezeichnung", "Bezeichnung"}, {"cb_sprachen", "mSprache"},          {"cb_Briefanrede", "mBriefanrede"},
  {"cb_istKunde", "mIstKunde"},      {"cb_istLieferant", "mIstLieferant"},
};
// The controls of the media data, shown only for a medium.
const char* const kMediaControls[] = {"ST_Auflage",
                                      "TF_Auflage",
                                      "ST_Onlinevists",
                                      "TF_Onlinevisits",
                                      "ST_Erscheinungsweise",
                                      "cb_Erscheinungsweise",
                                      "ST_Reichweite",
                                      "TF_Reichweite",
                                      "ST_AnzahlZuschauerHoerer",
                                      "TF_AnzahlZuschauerHoerer",
                                      "ST_Verlag",
                                      "TF_Verlag"};

// Sets the column count before the headings, which are addressed by index. The widths come as one
// text with an entry per heading: two headings with "65%,35%" describe columns 0 and 1.
void setHeadings(cModelIDListbox* list, const QStringList& headings, const QString& widths)
{
  list->setColumnCount(int(headings.size()));
  list->setHasHeading(true);
  for (int column = 0; column < headings.size(); ++column)
    list->setHeading(column, headings[column]);
  list->setColumnWidths(widths);
}

// Loops over the columns the list has at this moment, so it must follow setHeadings, which sets
// their number.
void setColumnsResizable(cModelIDListbox* list, bool resizable)
{
  for (int column = 0; column < list->ColumnCount(); ++column)
    list->setUserResizable(column, resizable);
}

// caption("Kontakte", 12) gives "Kontakte (12)"; an empty list gives "Kontakte (0)", not the bare
// name.
QString caption(const QString& page, int rows) { return page + QStringLiteral(" (") + QString::number(rows) + ')'; }

}  // namespace

// The order matters: the layout table needs the content widget to build on, and CreateControls
// needs the layout table, through which it makes the controls.
winCompany::winCompany()
{
  setWindowTitle(kTitle);
  // Closed and minimised, never maximised or full screen.
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winCompanyContent"));
  setCentralWidget(content);
  mLayout = std::make_unique<LayoutTable>(content, winCompanyLayout::kSize);
  // The user does not resize the window: it follows its content.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Layout units are converted to pixels here. Under SetFixedSize the window takes the size its
  // layout asks for, so this fixed content size is what decides how large the window becomes.
  content->setFixedSize(mLayout->contentLayout()->pixels(winCompanyLayout::kSize));
  CreateControls();
}

winCompany::~winCompany()
{
  // The fields lose their focus while the widgets go, when the window is no winCompany any more.
  if (mUnitFields)
    mUnitFields->Detach();
  // The records are released after the detach above, so the unit fields let go while the unit is
  // still held.
  mCompany.reset();
  mCurCompanyUnit.reset();
  mNameDoublettenChecked.clear();
}

// Gives null for a record of any table but the two tested, comparing the names without regard to
// case. The read ahead is started just for a stored company whose jobs are not loaded yet; for a
// unit the cast to cCompany gives null and the window opens without it.
IF_DetailWindow* winCompany::MakeFor(cModel& record)
{
  const QString table = record.TableName();
  if (table.compare(cCompany::kTableName(), Qt::CaseInsensitive) != 0 &&
      table.compare(cCompanyUnit::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  // The employees, the longest list of the window, are read while the window is made.
  // Their records are made where they are fetched.
  std::unique_ptr<ReadAhead> jobs;
  // A shared slot for the result: the callback holds one reference and the window another, so the
  // slot lives as long as either needs it. The inner pointer stays null until the callback has
  // filled it.
  auto made = std::make_shared<std::shared_ptr<cJobSelection>>();
  auto* company = dynamic_cast<cCompany*>(&record);
  if (company && !company->IsNew() && !company->JobsLoaded())
    jobs = std::make_unique<ReadAhead>(
      cJobsRecordSet::SQLForCompanyID(company->Id()),
      [made](const std::shared_ptr<cRecordSet>& rows) { *made = cJobSelection::NewInstanceForRows(*rows); });
  winCompany* window = winDetail::Make<winCompany>();
  // Without a window the read ahead goes away with the local pointer. It is handed over after
  // Make, so it serves a load that follows; a load before this point would find nothing and read
  // the jobs itself.
  if (window && jobs) {
    window->mJobsAhead = std::move(jobs);
    // Remembers which company the rows were read for; takeJobsReadAhead compares this text with
    // the company actually loaded.
    window->mJobsAheadFor = company->ModelId(true).stringValue();
    window->mJobsAheadMade = std::move(made);
  }
  return window;
}

// Gives null when the window has no menu bar. The const_cast is needed because this method is
// const and MenuBar::Of is given a non-const window.
MenuItem* winCompany::MenuItemNamed(const QString& name) const
{
  MenuBar* bar = MenuBar::Of(const_cast<winCompany*>(this));
  return bar ? MenuBars::FindItem(*bar, name) : nullptr;
}

// --- controls ------------------------------------------------------------------------------------

cTabPanel* winCompany::Tb_Head() const { return typed<cTabPanel>("Tb_Head"); }
// The quoted names tie these accessors to the entries of the layout, so a control renamed there
// has to be renamed here too, and in the field tables above.
cModelTextArea* winCompany::TF_Bezeichnung() const { return typed<cModelTextArea>("TF_Bezeichnung"); }
QLabel* winCompany::ST_Name() const { return typed<QLabel>("ST_Name"); }
QLabel* winCompany::StaticText13() const { return typed<QLabel>("StaticText13"); }
QLabel* winCompany::ST_Sprache() const { return typed<QLabel>("ST_Sprache"); }
cModelComboBox* winCompany::cb_sprachen() const { return typed<cModelComboBox>("cb_sprachen"); }
QLabel* winCompany::ST_Auflage1() const { return typed<QLabel>("ST_Auflage1"); }
cModelComboBox* winCompany::cb_Briefanrede() const { return typed<cModelComboBox>("cb_Briefanrede"); }
cModelcheckbox* winCompany::cb_istKunde() const { return typed<cModelcheckbox>("cb_istKunde"); }
cModelcheckbox* winCompany::cb_istLieferant() const { return typed<cModelcheckbox>("cb_istLieferant"); }
cAutoIconButton* winCompany::BT_companytypesAssign() const { return typed<cAutoIconButton>("BT_companytypesAssign"); }
cTabPanel* winCompany::Tb_main() const { return typed<cTabPanel>("Tb_main"); }
cModelEditField* winCompany::TF_Fax() const { return typed<cModelEditField>("TF_Fax"); }
QLabel* winCompany::StaticText11() const { return typed<QLabel>("StaticText11"); }
cModelComboBox* winCompany::cb_Region() const { return typed<cModelComboBox>("cb_Region"); }
QLabel* winCompany::ST_Phone() const { return typed<QLabel>("ST_Phone"); }
cModelEMailEditField* winCompany::TF_EMailAddress() const { return typed<cModelEMailEditField>("TF_EMailAddress"); }
QLabel* winCompany::ST_Email() const { return typed<QLabel>("ST_Email"); }
cModelIDListbox* winCompany::LB_Jobs() const { return typed<cModelIDListbox>("LB_Jobs"); }
ActionBar* winCompany::AB_Jobs() const { return typed<ActionBar>("AB_Jobs"); }
QLabel* winCompany::StaticText8() const { return typed<QLabel>("StaticText8"); }
cModelEditField* winCompany::TF_street() const { return typed<cModelEditField>("TF_street"); }
cModelEditField* winCompany::TF_street2() const { return typed<cModelEditField>("TF_street2"); }
QLabel* winCompany::StaticText17() const { return typed<QLabel>("StaticText17"); }
QLabel* winCompany::StaticText9() const { return typed<QLabel>("StaticText9"); }
cModelEditField* winCompany::TF_URL() const { return typed<cModelEditField>("TF_URL"); }
cModelComboBox* winCompany::cb_Country() const { return typed<cModelComboBox>("cb_Country"); }
QLabel* winCompany::StaticText18() const { return typed<QLabel>("StaticText18"); }
cModelEditField* winCompany::TF_PLZ() const { return typed<cModelEditField>("TF_PLZ"); }
QLabel* winCompany::ST_PLZ() const { return typed<QLabel>("ST_PLZ"); }
QLabel* winCompany::ST_Fax() const { return typed<QLabel>("ST_Fax"); }
QLabel* winCompany::ST_Art() const { return typed<QLabel>("ST_Art"); }
cModelComboBox* winCompany::cb_companyunits_type() const { return typed<cModelComboBox>("cb_companyunits_type"); }
cModelEditField* winCompany::TF_Phone() const { return typed<cModelEditField>("TF_Phone"); }
cModelEditField* winCompany::TF_CompanyUnitBezeichnung() const
{
  return typed<cModelEditField>("TF_CompanyUnitBezeichnung");
}
QLabel* winCompany::ST_CUBezeichnung() const { return typed<QLabel>("ST_CUBezeichnung"); }
cModelIDListbox* winCompany::LB_companyunits() const { return typed<cModelIDListbox>("LB_companyunits"); }
ActionBar* winCompany::AB_companyunits() const { return typed<ActionBar>("AB_companyunits"); }
cModelEditField* winCompany::TF_Postfach() const { return typed<cModelEditField>("TF_Postfach"); }
QLabel* winCompany::ST_Postfach() const { return typed<QLabel>("ST_Postfach"); }
QPlainTextEdit* winCompany::TA_Adressvorschau() const { return typed<QPlainTextEdit>("TA_Adressvorschau"); }
QLabel* winCompany::StaticText12() const { return typed<QLabel>("StaticText12"); }
QLabel* winCompany::ST_URL() const { return typed<QLabel>("ST_URL"); }
cModelIDListbox* winCompany::LB_Verteiler() const { return typed<cModelIDListbox>("LB_Verteiler"); }
ActionBar* winCompany::AB_Contacte() const { return typed<ActionBar>("AB_Contacte"); }
cModelIDListbox* winCompany::LB_Contacts() const { return typed<cModelIDListbox>("LB_Contacts"); }
cModelIDListbox* winCompany::LB_Ressorts() const { return typed<cModelIDListbox>("LB_Ressorts"); }
ActionBar* winCompany::AB_Ressorts() const { return typed<ActionBar>("AB_Ressorts"); }
QLabel* winCompany::ST_Postfach1() const { return typed<QLabel>("ST_Postfach1"); }
cModelEditField* winCompany::TF_POBoxPLZ() const { return typed<cModelEditField>("TF_POBoxPLZ"); }
cModelEditField* winCompany::TF_POBoxCity() const { return typed<cModelEditField>("TF_POBoxCity"); }
QLabel* winCompany::ST_Postfach2() const { return typed<QLabel>("ST_Postfach2"); }
ActionBar* winCompany::AB_Address() const { return typed<ActionBar>("AB_Address"); }
QToolButton* winCompany::icBt_GoogleMaps() const { return typed<QToolButton>("icBt_GoogleMaps"); }
cModelComboBox* winCompany::cb_Erscheinungsweise() const { return typed<cModelComboBox>("cb_Erscheinungsweise"); }
cModelEditField* winCompany::TF_Onlinevisits() const { return typed<cModelEditField>("TF_Onlinevisits"); }
QLabel* winCompany::ST_Auflage() const { return typed<QLabel>("ST_Auflage"); }
QLabel* winCompany::ST_Erscheinungsweise() const { return typed<QLabel>("ST_Erscheinungsweise"); }
QLabel* winCompany::ST_Onlinevists() const { return typed<QLabel>("ST_Onlinevists"); }
cModelEditField* winCompany::TF_Auflage() const { return typed<cModelEditField>("TF_Auflage"); }
cModelTextArea* winCompany::TF_Notiz() const { return typed<cModelTextArea>("TF_Notiz"); }
QLabel* winCompany::ST_Auflage2() const { return typed<QLabel>("ST_Auflage2"); }
QLabel* winCompany::ST_Adressvorschau11() const { return typed<QLabel>("ST_Adressvorschau11"); }
cAutoIconButton* winCompany::cAutoIconButton1() const { return typed<cAutoIconButton>("cAutoIconButton1"); }
QLabel* winCompany::ImageWell1() const { return typed<QLabel>("ImageWell1"); }
cModelEditField* winCompany::TF_Reichweite() const { return typed<cModelEditField>("TF_Reichweite"); }
QLabel* winCompany::ST_Reichweite() const { return typed<QLabel>("ST_Reichweite"); }
QLabel* winCompany::Lbl_EmailBadFormatLabel() const { return typed<QLabel>("Lbl_EmailBadFormatLabel"); }
ActionBar* winCompany::AB_Verteiler() const { return typed<ActionBar>("AB_Verteiler"); }
cModelEditField* winCompany::TF_AnzahlZuschauerHoerer() const
{
  return typed<cModelEditField>("TF_AnzahlZuschauerHoerer");
}
QLabel* winCompany::ST_AnzahlZuschauerHoerer() const { return typed<QLabel>("ST_AnzahlZuschauerHoerer"); }
cModelEditField* winCompany::TF_city() const { return typed<cModelEditField>("TF_city"); }
cModelEditField* winCompany::TF_Verlag() const { return typed<cModelEditField>("TF_Verlag"); }
QLabel* winCompany::ST_Verlag() const { return typed<QLabel>("ST_Verlag"); }
cModelIDListbox* winCompany::LB_projects() const { return typed<cModelIDListbox>("LB_projects"); }
ActionBar* winCompany::AB_projects() const { return typed<ActionBar>("AB_projects"); }
// Returns the member directly, without a lookup by name; it is set while the third stage of
// controls is made.
TB_winDetail* winCompany::TBar() const { return mToolbar; }
// A plain line edit that is in none of the binding tables: initWithCompany writes the company
// type's path into it as text, and an edit here would reach no record through a binding.
QLineEdit* winCompany::TF_CompanyType() const { return typed<QLineEdit>("TF_CompanyType"); }

// The three stages come first because the later steps look the controls up by name. Handlers are
// wired after configuring and binding, so the values set while configuring do not run the handlers
// of this window.
void winCompany::CreateControls()
{
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
  configureControls();
  bindControls();
  wireHandlers();
  // Tab order and label buddies link controls to one another, so they wait until the controls of
  // the three stages exist.
  mLayout->applyTabOrder();
  mLayout->applyBuddies();
}

void winCompany::_CreateControls0() { mLayout->addAll(winCompanyLayout::Stage0()); }

void winCompany::_CreateControls1() { mLayout->addAll(winCompanyLayout::Stage1()); }

// The toolbar depends on the entry TF_CompanyType being in this stage: without that entry no
// toolbar would be made here.
void winCompany::_CreateControls2()
{
  for (const LayoutEntry& entry : winCompanyLayout::Stage2()) {
    // The toolbar is made where the table of controls has it, before the company-type field.
    if (entry.name == QLatin1String("TF_CompanyType")) {
      mToolbar = new TB_winDetail(this);
      // The layout did not create the toolbar, so an entry is filled in by hand and the finished
      // widget is adopted under it.
      LayoutEntry bar;
      bar.name = winCompanyLayout::kToolbarName;
      bar.className = QStringLiteral("TB_winDetail");
      bar.parent = QStringLiteral("toolbar");
      mLayout->adopt(bar, mToolbar);
    }
    // Runs for TF_CompanyType too, right after the toolbar was adopted, which gives the two their
    // order.
    mLayout->add(entry);
  }
}

void winCompany::configureControls()
{
  // The name: two lines at most in its box, with no scroll bars.
  TF_Bezeichnung()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TF_Bezeichnung()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TF_Notiz()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The preview is text composed from the address, refreshed by mUnitFields, and not a place to
  // enter one.
  TA_Adressvorschau()->setReadOnly(true);
  // The letter salutation completes nothing: a salutation is written out whole.
  cb_Briefanrede()->setCompleter(nullptr);
  // Filling an empty QComboBox can select its first item. Silently keeps that from counting as an
  // edit, and the empty value set afterwards takes the selection away again.
  cb_Erscheinungsweise()->Binding()->Silently(
    [this] { cb_Erscheinungsweise()->addItems(winCompanyLayout::ErscheinungsweiseEntries()); });
  cb_Erscheinungsweise()->SetValueWithInitValue(QString());
  // Puts the cursor at the start, so that a text longer than the field shows its beginning and not
  // its end.
  TF_CompanyType()->setCursorPosition(0);

  QLabel* warning = Lbl_EmailBadFormatLabel();
  QFont small = warning->font();
  // Scaled from the label's own font, so it follows the platform's size: 10 points become 8.5.
  small.setPointSizeF(small.pointSizeF() * 0.85);
  warning->setFont(small);
  warning->setStyleSheet(QStringLiteral("color: #c00000"));
  // The field asks for its warning label through this callback. Capturing the pointer is enough,
  // as the label belongs to the same window as the field.
  TF_EMailAddress()->evGetBadFormatLabel = [warning] { return warning; };
  ST_Adressvorschau11()->setAutoFillBackground(true);
  // The longest region names ("Mecklenburg-Vorpommern") fit the field of the layout.
  QFont regions = cb_Region()->font();
  // A font of 10 points becomes 9 here.
  regions.setPointSizeF(regions.pointSizeF() * 0.9);
  cb_Region()->setFont(regions);

  QToolButton* map = icBt_GoogleMaps();
  map->setToolTip(MapDisplay::kHelpTag);
  connectGuarded(map, &QToolButton::clicked, this, [this] { DisplayInGoogleMaps(); });
  map->setIcon(NamedPictures::pic_googlemaps1818());
  // The icon keeps the button within its 19 units, and the button within its bar, whose height
  // does not follow the font.
  map->setIconSize(QSize(13, 13));
  map->setMaximumSize(20, 20);

  setHeadings(LB_companyunits(), {QStringLiteral("Standorte/Abteilungen"), QStringLiteral("Ort")},
              QStringLiteral("65%,35%"));
  // Units are shown as a tree, departments below their locations, and the tree helper fills the
  // rows.
  LB_companyunits()->setHierarchical(true);
  setColumnsResizable(LB_companyunits(), true);
  // Four headings in the order in which JobCells returns its texts; kJobColumns, the headings and
  // JobCells must change together.
  setHeadings(LB_Jobs(),
              {QStringLiteral("Name"), QStringLiteral("Funktion"), QStringLiteral("E-Mail"), QStringLiteral("Telefon")},
              QStringLiteral("1*,20%,30%,20%"));
  setColumnsResizable(LB_Jobs(), true);
  // The order fixes the column numbers used elsewhere: DisplayContactInLB writes cells 0 to 6 by
  // number, and column 2, the day, is the one that is widened to its cells and sorted as a date.
  setHeadings(LB_Contacts(),
              {QStringLiteral("erstellt von"), QStringLiteral("an"), QStringLiteral("am"), QStringLiteral("um"),
               QStringLiteral("Betreff"), QStringLiteral("Art"), QStringLiteral("für Kunde")},
              QStringLiteral("150,150,%1,55,1*,100,130").arg(kContactDayWidth));
  setColumnsResizable(LB_Contacts(), false);
  setHeadings(LB_Verteiler(),
              {QStringLiteral("Verteiler"), QStringLiteral("ggf. Person"), QStringLiteral("zugeteilt von"),
               QStringLiteral("am"), QStringLiteral("um")},
              QStringLiteral("1*,135,125,85,70"));
  setColumnsResizable(LB_Verteiler(), false);
  setHeadings(LB_Ressorts(),
              {QStringLiteral("Ressorts"), QStringLiteral("zugeteilt von"), QStringLiteral("am"), QStringLiteral("um")},
              QStringLiteral("50%,25%,15%,10%"));
  setColumnsResizable(LB_Ressorts(), false);
  setHeadings(
    LB_projects(),
    {QStringLiteral("Name"), QStringLiteral("angelegt von"), QStringLiteral("Dauer"), QStringLiteral("Status")},
    QStringLiteral("55%,20%,10%,15%"));
  LB_projects()->setHierarchical(true);
  // Several projects can be selected at once; the other lists are left at their default selection
  // type here.
  LB_projects()->setSelectionType(Listbox::kSelectionMultiple);
  setColumnsResizable(LB_projects(), false);

  const std::pair<cModelIDListbox*, ActionBar*> lists[] = {
    {LB_companyunits(), AB_companyunits()}, {LB_Jobs(), AB_Jobs()},         {LB_Contacts(), AB_Contacte()},
    {LB_Verteiler(), AB_Verteiler()},       {LB_Ressorts(), AB_Ressorts()}, {LB_projects(), AB_projects()}};
  for (const auto& [list, bar] : lists) {
    // The window becomes the host of the six lists first. The page helpers are attached later, in
    // wireHandlers, so a helper that makes itself the host of its list takes the window's place.
    list->setModelIDHost(this);
    // The link is used again by evGetNumOfEntriesDisplayer, which returns a list's bar as the
    // place for its number of entries.
    list->setActionBar(bar);
  }
}

// The bindings are made before any record is loaded. This works because they hold functions that
// read mCompany or mCurCompanyUnit when asked, not the records themselves.
void winCompany::bindControls()
{
  for (const BoundField& field : kCompanyFields) {
    ModelBinding* binding = BoundControls::Of(mLayout->control(QString::fromLatin1(field.control)));
    // The explicit return type turns the company pointer into the base pointer that the binding
    // expects; it is null until initWithCompany has run.
    binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mCompany; };
    binding->bindTo(QString::fromLatin1(field.property));
  }
  const auto bindUnit = [this](const BoundField& field) {
    ModelBinding* binding = BoundControls::Of(mLayout->control(QString::fromLatin1(field.control)));
    const QString property = QString::fromLatin1(field.property);
    // Read at each call, so choosing another unit redirects the fields without binding them again.
    // The fields still show the old values until DisplayCompanyUnitContactdaten fills them.
    binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mCurCompanyUnit; };
    // Without a current unit the field is bound to nothing: it never falls back to the company.
    binding->evGetModelPropertyName = [this, property] { return mCurCompanyUnit ? property : QString(); };
  };
  for (const BoundField& field : kUnitContactFields)
    bindUnit(field);
  for (const BoundField& field : kUnitAddressFields)
    bindUnit(field);
}

// Attaches the page helpers first and then connects the signals. The loading methods call the
// helpers directly, so this must be done before a record arrives.
void winCompany::wireHandlers()
{
  mHeadFields = CompanyHeadFields::Attach(*this);
  mUnitTree = CompanyUnitTree::Attach(*this);
  mUnitFields = CompanyUnitFields::Attach(*this);
  mJobsPage = CompanyJobsPage::Attach(*this);
  mRessortsPage = CompanyRessortsPage::Attach(*this);
  mProjectsPage = CompanyProjectsPage::Attach(*this);
  VerteilerEntriesPage::Hooks lists;
  // Asked again at each use, so the distribution-list page follows the chosen unit; null means
  // there is nothing to show.
  lists.member = [this]() -> std::shared_ptr<cModel> { return mCurCompanyUnit; };
  // Gives null for a member that is not a company unit, so an entry is made for units and nothing
  // else.
  lists.makeEntry = [](cModel& member, cVerteiler& list) -> std::shared_ptr<cVerteilerEintrag> {
    auto* unit = dynamic_cast<cCompanyUnit*>(&member);
    return unit ? cCompanyUnitVerteilerEintrag::NewInstance(*unit, list) : nullptr;
  };
  // The second column of this list is headed "ggf. Person"; in this window a new entry's row gets
  // the unit's name there.
  lists.secondText = [](cModel& member) { return member.Bezeichnung(true); };
  // A new unit has no stored id an entry could refer to, so the page asks for the save through
  // this hook.
  lists.savedFirst = [this] { return SavedBeforeAssigning(); };
  lists.refreshCaption = [this] { RefreshTB_MainVerteilerTab(); };
  // The hooks are moved into the page, so lists must not be used below this line. The window owns
  // the page, and no delete belongs here.
  mVerteilerPage = new VerteilerEntriesPage(*this, *LB_Verteiler(), *AB_Verteiler(), std::move(lists));
  // The contact history: new contacts are made here, none is removed.
  AB_Contacte()->setHasAddButton(true);
  // A recorded contact stays in the history, so the bar offers no removal.
  AB_Contacte()->setHasRemovebutton(false);
  AB_Contacte()->setHasActionMenu(false);
  connectGuarded(AB_Contacte(), &ActionBar::AddButtonPressed, this, &winCompany::AB_Contacte_AddButtonPressed);
  // There is one unit list for several pages, so each change of page has to bring it along.
  connectGuarded(Tb_main(), &cTabPanel::evChange, this,
                 [this] { MoveLBCompanyUnitsToNewPage(Tb_main()->currentIndex()); });
  // The handler also hears the changes that come from rebuilding the tree, and sorts those out
  // itself.
  connectGuarded(LB_companyunits(), &cModelIDListbox::Change, this, &winCompany::LB_companyunits_Change);
  // The type decides whether the unit is a location with an address of its own.
  connectGuarded(cb_companyunits_type(), &cModelComboBox::TextChanged, this, &winCompany::EnableCompanyUnitControls);
  // The tree follows the name while it is typed.
  connectGuarded(TF_CompanyUnitBezeichnung(), &cModelEditField::TextChange, this,
                 [this] { DisplayCompanyUnitInLBRow(mCurCompanyUnit, -2); });
}

// Gives null for a list that is not a cModelIDListbox, as such a list has no action bar to count
// in.
IF_TextDisplayer* winCompany::evGetNumOfEntriesDisplayer(cListbox& list)
{
  if (auto* records = qobject_cast<cModelIDListbox*>(&list))
    return records->actionBar();
  return nullptr;
}

// --- the base's events ---------------------------------------------------------------------------

std::shared_ptr<cModel> winCompany::evGetModel(bool) { return mCompany; }

QToolBar* winCompany::evGetToolbar() { return mToolbar; }

// The same two tables are tested in MakeFor, and evInitModelData has a branch for each; a further
// kind of record needs a change in all three.
QStringList winCompany::evGetTableNamesOfModelsThisWindowCanDisplay()
{
  return {cCompany::kTableName(), cCompanyUnit::kTableName()};
}

void winCompany::evSetUp()
{
  // Read once per run and kept: a second window asks the database nothing.
  cb_sprachen()->Binding()->Silently([this] { cb_sprachen()->addItems(Cacheable::Sprachen()); });
  // Empty until a company is loaded, so the first language in the list does not look like a
  // choice.
  cb_sprachen()->SetValueWithInitValue(QString());
}

// A record of another type is ignored: mCompany is left as it was, and handlers that test it for
// null do nothing in a window that was never loaded.
void winCompany::evInitModelData(const std::shared_ptr<cModel>& model)
{
  if (auto company = std::dynamic_pointer_cast<cCompany>(model))
    initWithCompany(company);
  else if (auto unit = std::dynamic_pointer_cast<cCompanyUnit>(model))
    initWithCompanyUnit(unit);
}

// --- loading -------------------------------------------------------------------------------------

void winCompany::initWithCompany(const std::shared_ptr<cCompany>& company)
{
  // A null company leaves the window as it is; initWithCompanyUnit relies on this when a unit has
  // no company.
  if (!company)
    return;
  // Set before anything is shown, because the bindings, the pages and ShowMedienControls read the
  // company from this member.
  mCompany = company;
  const bool isNew = company->IsNew();
  // The root unit is a record of its own and is registered beside its company, so that a new
  // company is saved together with the unit whose fields the user fills in.
  if (isNew) {
    UnitOfWork()->RegisterAsNew(company);
    UnitOfWork()->RegisterAsNew(company->RootCompanyUnit());
    TF_Bezeichnung()->setFocus(Qt::OtherFocusReason);
  }
  cb_sprachen()->SetValueWithInitValue(company->Sprache());
  cb_Briefanrede()->SetValueWithInitValue(company->Briefanrede());
  // Also fills the media fields when the company is a medium, so mCompany must be set by now.
  ShowMedienControls(company->IsMedium());
  cb_istKunde()->SetValue(company->IstKunde());
  // Comes before DisplayProjects below, because RefreshTB_MainProjectsTab writes the number of
  // rows only while the page is in the panel.
  ShowProjectTab(company->IstKunde());
  cb_istLieferant()->SetValue(company->IstLieferant());
  // The contact history, the distribution lists, the departments and the projects are filled by
  // their pages, which then give their captions the number of rows.
  TF_Bezeichnung()->Init(company->Bezeichnung(false));
  TF_Notiz()->Init(company->Notiz());

  cModelComboBox* countries = cb_Country();
  // Cleared before it is filled, so loading a second record does not double the entries. Both
  // steps run silently, since neither is a choice made by the user.
  countries->Binding()->Silently([countries] {
    countries->clear();
    countries->AddModels(Cacheable::Countries().get());
  });
  // No country belongs to the window until a unit is displayed; DisplayCompanyUnitContactdaten
  // then brings in the unit's address.
  countries->SetValueWithInitValue(QString());
  cModelComboBox* types = cb_companyunits_type();
  types->Binding()->Silently([types] {
    types->clear();
    types->AddModels(Cacheable::CompanyUnitTypes().get());
  });
  types->SetValueWithInitValue(QString());

  TF_CompanyType()->setText(company->CompanyTypeFullPath());
  TF_CompanyType()->setCursorPosition(0);
  mHeadFields->ShowLogo();

  DisplayContacts();
  DisplayProjects();
  // Must come before the jobs are displayed: DisplayJobs calls mCompany->Jobs(), which should find
  // the rows read ahead and not read them a second time.
  takeJobsReadAhead();
  // A stored company has units and assignments to read. While no unit is current, DisplayJobs
  // shows the employees of the whole company.
  if (!isNew) {
    getAndDisplayCompanyUnitRecordSet();
    DisplayJobs();
    DisplayVerteiler();
    DisplayRessorts();
  } else {
    // A new company starts with its root unit chosen, so the address and phone fields can be
    // filled in at once without a selection in the tree.
    mCurCompanyUnit = company->RootCompanyUnit();
    DisplayCompanyUnit();
    // Set again after the fields and lists have been filled, so that typing starts in the name
    // whatever the filling did to the focus.
    TF_Bezeichnung()->setFocus(Qt::OtherFocusReason);
  }
  // The branch for a stored company does not itself go through DisplayCompanyUnitContactdaten, so
  // the unit fields get their enabled state and their hint here.
  EnableCompanyUnitControls();
}

// Hands the jobs read ahead to the company if they still fit, and otherwise leaves them out, so
// that they are read on demand. It is called on each load and does nothing when no read ahead was
// started.
void winCompany::takeJobsReadAhead()
{
  // Moved into locals, so the read ahead is used once at most and is gone on every way out of this
  // method.
  const std::unique_ptr<ReadAhead> ahead = std::move(mJobsAhead);
  const std::shared_ptr<std::shared_ptr<cJobSelection>> made = std::exchange(mJobsAheadMade, nullptr);
  // The rows are for one company only. If the window was made for company 5 and is then loaded
  // with company 8, the id texts differ and the rows are dropped. Jobs that were loaded in the
  // meantime are kept as well, not replaced.
  if (!ahead || !made || !mCompany || mCompany->IsNew() || mCompany->JobsLoaded() ||
      mJobsAheadFor != mCompany->ModelId(true).stringValue())
    return;
  try {
    // Take() comes before *made is read, because the slot is filled by the read ahead's callback.
    // If the slot is still null afterwards, the company is left without jobs set and reads them
    // when asked.
    ahead->Take();
    if (*made)
      mCompany->setJobs(*made);
  } catch (const std::exception&) {
    // The jobs are read here, as without the read ahead, and fail as that read fails.
  }
}

// Loads the whole company first and then narrows the window to the unit, so the unit's display
// replaces the company-wide lists.
void winCompany::initWithCompanyUnit(const std::shared_ptr<cCompanyUnit>& unit)
{
  if (!unit)
    return;
  initWithCompany(unit->Company());
  // Still null if the unit had no company; there would be no units to search and nothing to
  // display.
  if (!mCompany)
    return;
  // The company's own record of the unit, so that the tree and the fields edit one object.
  mCurCompanyUnit = unit;
  // Compared by model id, because the unit passed in may be a second object for the same record.
  // When no id matches, the unit passed in stays the current one.
  for (const std::shared_ptr<cCompanyUnit>& own : mCompany->CompanyUnits(true)->Units())
    if (own->ModelId(true) == unit->ModelId(true))
      mCurCompanyUnit = own;
  DisplayCompanyUnit();
}

// Works out two levels from the current unit. With write permission, a department gets type, name,
// phone, fax, e-mail and URL but no address fields, and a location gets both groups. Without a
// unit or without permission both are off.
void winCompany::EnableCompanyUnitControls()
{
  // Only a user who may change the unit gets its fields to edit.
  const bool current = mCurCompanyUnit && mCurCompanyUnit->PermissionToWriteGranted(false);
  // The test of current comes first and stops the evaluation, so IsStandort() is not called on a
  // null unit.
  const bool location = current && mCurCompanyUnit->IsStandort();
  for (const char* name : {"cb_companyunits_type", "TF_CompanyUnitBezeichnung"})
    mLayout->control(QString::fromLatin1(name))->setEnabled(current);
  // The same controls as in kUnitAddressFields; a new address field needs an entry in both.
  for (const char* name : {"TF_street", "TF_street2", "TF_city", "cb_Country", "cb_Region", "TF_PLZ", "TF_Postfach",
                           "TF_POBoxCity", "TF_POBoxPLZ"})
    mLayout->control(QString::fromLatin1(name))->setEnabled(location);
  for (const char* name : {"TF_EMailAddress", "TF_Phone", "TF_Fax", "TF_URL"})
    mLayout->control(QString::fromLatin1(name))->setEnabled(current);
  // Without a chosen unit every unit field is off; the name field says why.
  TF_CompanyUnitBezeichnung()->setPlaceholderText(mCurCompanyUnit ? QString() : kChooseAUnit);
  TF_CompanyUnitBezeichnung()->setToolTip(mCurCompanyUnit ? QString() : kChooseAUnitWhy);
}

// --- units ---------------------------------------------------------------------------------------

void winCompany::getAndDisplayCompanyUnitRecordSet() { mUnitTree->getAndDisplayCompanyUnitRecordSet(); }

void winCompany::DisplayCompanyUnitInLB() { mUnitTree->DisplayCompanyUnitInLB(); }

// The handler of the name field passes -2 as the row, the value with which DisplayJobInLBRow and
// DisplayContactInLB look up the row of the record.
void winCompany::DisplayCompanyUnitInLBRow(const std::shared_ptr<cCompanyUnit>& unit, int row)
{
  mUnitTree->DisplayCompanyUnitInLBRow(unit, row);
}

// Refills what depends on the current unit, so mCurCompanyUnit must be set before the call.
// Contacts and projects are missing on purpose: they belong to the company and do not change with
// the unit.
void winCompany::DisplayCompanyUnit()
{
  DisplayCompanyUnitInLB();
  DisplayCompanyUnitContactdaten();
  DisplayJobs();
  DisplayRessorts();
  DisplayVerteiler();
}

void winCompany::DisplayCompanyUnitContactdaten()
{
  // Runs before the null test below, since without a unit the fields still have to be switched off
  // and given their hint.
  EnableCompanyUnitControls();
  // Without a unit the fields keep what they showed, disabled.
  if (!mCurCompanyUnit)
    return;
  // A reference of its own keeps the unit alive and the same through all the fields, even if
  // filling one of them leads to a change of mCurCompanyUnit.
  const std::shared_ptr<cCompanyUnit> unit = mCurCompanyUnit;
  cb_companyunits_type()->SetValueWithInitValue(unit->Type());
  TF_CompanyUnitBezeichnung()->Init(unit->Bezeichnung(false));
  // An address that does not look valid shows as none; the stored text stays as it is.
  TF_EMailAddress()->Init(unit->EMailAddress()->stringValue(false));
  TF_Phone()->Init(unit->StoredPhone());
  TF_Fax()->Init(unit->Fax());
  TF_URL()->Init(unit->URL());
  // For a department this address comes from its location, which is why the fields can show text
  // and yet be disabled.
  mUnitFields->DisplayHouseAddress(unit->HouseAddress());
  const std::shared_ptr<cPOBoxAddressVirtual> box = unit->POBoxAddress();
  TF_Postfach()->Init(box->POBox());
  TF_POBoxCity()->Init(box->POBoxCity());
  TF_POBoxPLZ()->Init(box->POBoxPLZ());
  // Comes after the house and post-box addresses have been filled, so the preview and the fields
  // agree.
  mUnitFields->RefreshPreview();
  mUnitFields->EnablePreviewByMode();
  mUnitFields->StartPhoneEditIfFocused();
  // A warning about the previous unit's e-mail must not stay beside the address of this one.
  Lbl_EmailBadFormatLabel()->hide();
  // Long values then show their beginning. The field being edited is skipped, as moving its cursor
  // would disturb the typing. Just the fields on the contact-data page are touched.
  for (QLineEdit* field : Tb_main()->widget(winCompanyLayout::Kontaktdaten)->findChildren<QLineEdit*>())
    if (!field->hasFocus())
      field->setCursorPosition(0);
}

// Turns the selected row into the current unit. Rebuilding the tree changes the selection as well;
// without the test of IsReloading() such a change would overwrite mCurCompanyUnit and refill the
// pages in the middle of the rebuild.
void winCompany::LB_companyunits_Change()
{
  if (!mCompany || mUnitTree->IsReloading())
    return;
  const int row = LB_companyunits()->ListIndex();
  // Both no selection (a negative index) and a row without an id end in an empty optional, and so
  // in no unit.
  const std::optional<cModelID> id = row >= 0 ? LB_companyunits()->ModelId(row) : std::nullopt;
  std::shared_ptr<cCompanyUnit> unit;
  if (id)
    unit = std::dynamic_pointer_cast<cCompanyUnit>(mCompany->CompanyUnits(true)->getModelForModelId(*id));
  // Null is a valid result: the unit fields are then switched off and the job list goes back to
  // the whole company.
  mCurCompanyUnit = unit;
  DisplayCompanyUnit();
}

// --- jobs ----------------------------------------------------------------------------------------

void winCompany::DisplayJobs()
{
  cModelIDListbox* list = LB_Jobs();
  list->DeleteAllRows(true);
  std::shared_ptr<cJobSelection> jobs;
  // A chosen unit limits the list to its own jobs; without one the jobs of the whole company are
  // shown. A new unit or a new company has no stored jobs, so none are asked for and the list
  // stays empty.
  if (mCurCompanyUnit)
    jobs = mCurCompanyUnit->IsNew() ? nullptr : mCurCompanyUnit->Jobs();
  else if (mCompany && !mCompany->IsNew())
    jobs = mCompany->Jobs();
  if (jobs) {
    // Thousands of employees: their rows reach the list in one step, not one by one.
    TextRowsBuilder rows(kJobColumns);
    // The id and the active flag travel with the cells, because the rows are handed over complete;
    // DisplayJobInLBRow sets the same values one by one.
    for (const std::shared_ptr<cJob>& job : jobs->Jobs()) {
      const cModelID id = job->ModelId(true);
      rows.add(JobCells(*job), id.TableName(), id.getIDAsInteger(), job->IsActive());
    }
    list->ReplaceRowsKeepingColumns(rows.take());
  }
  // Also reached without any jobs, so that the count and the caption go back to zero after a unit
  // with employees.
  list->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainJobsTab();
}

// The one place that decides what a job's row says, used by the bulk fill and by the update of a
// single row. The order must match the headings of LB_Jobs.
QStringList winCompany::JobCells(cJob& job)
{
  // The business data the job's row holds: nothing of the person is read for a row.
  const std::shared_ptr<cEMailAddress> mail = job.getEmailAddressBusiness();
  return {job.PersonFullName(), job.Funktion(), mail ? mail->stringValue(false) : QString(), job.getPhoneBusiness()};
}

// Writes one job into the list. Row -2 looks the job up by its id; a negative row or one past the
// end appends. In a list of 5 rows, -1 and 7 both lead to a new row with index 5, and 3 overwrites
// the fourth row.
void winCompany::DisplayJobInLBRow(const std::shared_ptr<cJob>& job, int row)
{
  cModelIDListbox* list = LB_Jobs();
  if (row == -2)
    row = list->getRowForModelId(job->ModelId(true));
  const QStringList cells = JobCells(*job);
  if (row < 0 || row >= list->ListCount()) {
    list->AddRow(cells);
    row = list->ListCount() - 1;
  } else {
    for (int column = 0; column < cells.size(); ++column)
      list->setCell(row, column, cells[column]);
  }
  // Set for new and existing rows alike. The id is what later notifications use to find the row
  // again.
  list->setModelId(row, job->ModelId(true));
  list->setIsActive(row, job->IsActive());
}

// --- contacts ------------------------------------------------------------------------------------

void winCompany::DisplayContactInLB(const std::shared_ptr<cContact>& contact, int row)
{
  // Follows the same row rule as DisplayJobInLBRow: -2 searches by id, and a row outside the list
  // appends.
  cModelIDListbox* list = LB_Contacts();
  if (row == -2)
    row = list->getRowForModelId(contact->ModelId(true));
  if (row < 0 || row >= list->ListCount()) {
    // Appended empty, so that new and existing rows are filled by the same code below.
    list->AddRow(QString());
    row = list->ListCount() - 1;
  }
  // An inbound contact comes from its partner to the user who recorded it.
  const bool inbound = contact->IsInbound();
  list->setCell(row, 0, inbound ? contact->ContactPartnerName() : contact->CreateUserName());
  list->setCell(row, 1, inbound ? contact->CreateUserName() : contact->ContactPartnerName());
  // A mass e-mail still queued has no time yet: the row keeps what it showed. A record whose mail
  // may have arrived, or whose draft went to the mail program, shows since when and says so.
  if (const std::optional<QDateTime> moment = contact->ShownMoment()) {
    // Day and time are written the German way whatever the system's settings are, so the rows of
    // one list look alike on each machine.
    const QLocale german(QLocale::German, QLocale::Germany);
    list->setCell(row, 2, contact->ShownDay(german.toString(moment->date(), QLocale::ShortFormat)));
    // Hours count to 24 with a leading zero: five past nine in the morning is 09:05, in the
    // evening 21:05.
    list->setCell(row, 3, german.toString(moment->time(), QStringLiteral("HH:mm")));
  }
  list->setCell(row, 4, contact->Bezeichnung(true));
  list->setCell(row, 5, contact->ContactTypeBezeichnung());
  list->setCell(row, 6, contact->CustomersName());
  // Without this id neither the double-click nor a notification could lead from the row back to
  // its contact.
  list->setModelId(row, contact->ModelId(true));
}

void winCompany::DisplayContacts()
{
  cModelIDListbox* list = LB_Contacts();
  // Emptied even when there is no stored company, so a new company shows no contacts left over
  // from an earlier load.
  list->DeleteAllRows(true);
  if (mCompany && !mCompany->IsNew())
    for (const std::shared_ptr<cContact>& contact : mCompany->Contacts()->getAsArray())
      DisplayContactInLB(contact, -1);
  // Measured after all the rows are in, because one wide cell is enough to widen the day column;
  // kContactDayWidth is passed as its ordinary width.
  ListBoxExtensions::fitColumnToCells(*list, 2, kContactDayWidth);
  RefreshTB_MainContactsTab();
  list->refreshNumOfDisplayedRowsWithTimer();
}

// Creates a contact with the chosen unit and opens it. Each way out before the end leaves the
// contact unmade: no company, no clear unit, a save that was declined or failed, or a missing
// permission.
void winCompany::AB_Contacte_AddButtonPressed()
{
  if (!mCompany)
    return;
  if (!mCurCompanyUnit) {
    const std::vector<std::shared_ptr<cCompanyUnit>> units = mCompany->CompanyUnits(true)->Units();
    // With no unit there is nobody to contact, and with two, say a location and its department,
    // the user has to say which is meant.
    if (units.size() != 1) {
      UIStuff::gMessage(
        QStringLiteral("Bitte selektieren Sie einen einen Standort oder eine Abteilung, der der Kontakt zu gesprochen "
                       "wird."),
        QString(), QStringLiteral("Ok"));
      return;
    }
    // The only unit is the one the contact is for; the first press makes the contact too.
    mCurCompanyUnit = units.front();
  }
  // Held separately, because saving can refresh the window; the contact is still made for the unit
  // that was current when the button was pressed.
  const std::shared_ptr<cCompanyUnit> unit = mCurCompanyUnit;
  // The contact refers to the unit, so both the unit and its company must be stored before it is
  // made.
  if ((mCompany->IsNew() || unit->IsNew()) && !SavedBeforeAssigning())
    return;
  std::shared_ptr<cContact> contact;
  try {
    // No sender: the logged-in user sends it.
    contact = cContact::New(nullptr, unit, cContact::kContact);
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
    return;
  }
  // The row comes with the contact's notification once it is saved.
  if (contact)
    contact->Show();
}

// The window is set as host for several lists, but here it opens records from the contact history
// only, and only for a single selected row.
void winCompany::evDoubleClick(cModelIDListbox& list)
{
  if (&list != LB_Contacts() || !list.IsOneRowSelected())
    return;
  const std::optional<cModelID> id = list.ModelId(list.ListIndex());
  // A row without an id has no record to open.
  if (!id)
    return;
  if (const std::shared_ptr<cContact> contact = cContact::NewInstance(*id))
    contact->Show();
}

// Sorted as text, 02.03.24 would come before 15.01.24; parsed as dates, January comes first. The
// other columns and lists keep their usual order.
bool winCompany::evOrderColumnByParsingCellAsDate(cModelIDListbox& list, int column)
{
  return &list == LB_Contacts() && column == 2;
}

void winCompany::DisplayVerteiler() { mVerteilerPage->Display(); }

void winCompany::DisplayRessorts() { mRessortsPage->DisplayRessorts(); }

void winCompany::DisplayProjects() { mProjectsPage->DisplayProjects(); }

// The projects page is the last one, so with it the panel has Projekte + 1 pages and without it
// exactly Projekte.
bool winCompany::HasProjectTab() const { return Tb_main()->count() > winCompanyLayout::Projekte; }

// Asks the user and saves. False means either that the user cancelled or that Save() did not
// succeed; the caller must then stop, since the record may still have no stored id.
bool winCompany::SavedBeforeAssigning()
{
  if (!UIStuff::gConfirm(
        QStringLiteral("Bevor die Zuteilung vorgenommen werden kann, muss der Datensatz gespeichert werden."),
        QString(), false, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), this))
    return false;
  return Save();
}

void winCompany::evAfterSave()
{
  // What was queued is stored now: the lists show it with its stored ids, so it can be removed.
  mProjectsPage->Saved();
  DisplayVerteiler();
  // The page is told of the save before its rows are displayed again.
  mRessortsPage->Saved();
  DisplayRessorts();
}

// --- pages ---------------------------------------------------------------------------------------

void winCompany::RefreshTB_MainJobsTab()
{
  // Takes the number from the rows in the list, so it must be called after they have changed, not
  // before. The other captions work the same way.
  Tb_main()->setTabText(
    winCompanyLayout::Beschaeftigte,
    caption(winCompanyLayout::MainPageNames()[winCompanyLayout::Beschaeftigte], LB_Jobs()->ListCount()));
}

void winCompany::RefreshTB_MainContactsTab()
{
  Tb_main()->setTabText(
    winCompanyLayout::Kontakte,
    caption(winCompanyLayout::MainPageNames()[winCompanyLayout::Kontakte], LB_Contacts()->ListCount()));
}

void winCompany::RefreshTB_MainVerteilerTab()
{
  Tb_main()->setTabText(
    winCompanyLayout::Verteiler,
    caption(winCompanyLayout::MainPageNames()[winCompanyLayout::Verteiler], LB_Verteiler()->ListCount()));
}

void winCompany::RefreshTB_MainRessortsTab()
{
  Tb_main()->setTabText(
    winCompanyLayout::Ressorts,
    caption(winCompanyLayout::MainPageNames()[winCompanyLayout::Ressorts], LB_Ressorts()->ListCount()));
}

void winCompany::RefreshTB_MainProjectsTab()
{
  // A company that is no customer has no projects tab, and the index would then be past the last
  // page.
  if (Tb_main()->count() > winCompanyLayout::Projekte)
    Tb_main()->setTabText(
      winCompanyLayout::Projekte,
      caption(winCompanyLayout::MainPageNames()[winCompanyLayout::Projekte], LB_projects()->ListCount()));
}

// Shows or hides the media controls and fills them when shown. The page itself stays in both
// cases, because the note is on it too, and so its name changes with the content.
void winCompany::ShowMedienControls(bool show)
{
  for (const char* name : kMediaControls)
    mLayout->control(QString::fromLatin1(name))->setVisible(show);
  Tb_main()->setTabText(winCompanyLayout::MediaDaten,
                        show ? QStringLiteral("Notiz/Media-Daten") : QStringLiteral("Notiz"));
  // Hidden fields are not filled; they get their values when the company is shown as a medium.
  if (!show || !mCompany)
    return;
  TF_Auflage()->Init(MediaFigures::Shown(mCompany->Auflage()));
  TF_Reichweite()->Init(MediaFigures::Shown(mCompany->Reichweite()));
  TF_Onlinevisits()->Init(MediaFigures::Shown(mCompany->Onlinevisits()));
  TF_AnzahlZuschauerHoerer()->Init(MediaFigures::Shown(mCompany->AnzahlZuschauerHoerer()));
  TF_Verlag()->Init(mCompany->Verlag());
  cb_Erscheinungsweise()->SetValueWithInitValue(mCompany->Erscheinungsweise());
}

void winCompany::DoublettenCheck() { mHeadFields->DoublettenCheck(); }

// Takes the projects page out of the panel or puts it back. The page count tells which state the
// panel is in, so a repeated call with the same value does nothing. With Projekte as n, showing
// leads from n pages to n + 1 and hiding leads back to n.
void winCompany::ShowProjectTab(bool show)
{
  cTabPanel* panel = Tb_main();
  const int projects = winCompanyLayout::Projekte;
  // The page keeps its list and bar while it is away, so that it comes back as it went.
  static const char* kAwayPage = "winCompanyProjectsPage";
  if (show && panel->count() == projects) {
    // Found by the name given below when the page was taken out, among the children of the window.
    auto* page = findChild<QWidget*>(QString::fromLatin1(kAwayPage));
    if (!page)
      return;
    // Page names count from one while the panel counts from zero, hence the + 1. The ordinary name
    // also marks the page as no longer away.
    page->setObjectName(QStringLiteral("Tb_main_page%1").arg(projects + 1));
    // The tab comes back under its bare name; the number of rows returns with the next call of
    // RefreshTB_MainProjectsTab.
    panel->addTab(page, winCompanyLayout::MainPageNames()[projects]);
  } else if (!show && panel->count() == projects + 1) {
    // Fetched before the tab is removed, because afterwards the index no longer leads to this
    // page.
    QWidget* page = panel->widget(projects);
    panel->removeTab(projects);
    // As a child of the window the page is still owned while it is out of the panel, and findChild
    // can reach it when it is wanted again.
    page->setParent(this);
    page->hide();
    page->setObjectName(QString::fromLatin1(kAwayPage));
  }
}

void winCompany::MoveLBCompanyUnitsToNewPage(int page)
{
  // The contact history, the media data and the projects belong to the whole company.
  if (page == winCompanyLayout::Kontakte || page == winCompanyLayout::MediaDaten ||
      page == winCompanyLayout::Projekte || page < 0)
    return;
  // The panel counts pages from zero and this call from one: page 0 becomes 1. The list and its
  // bar move together, and a negative page, meaning no tab at all, was turned away above.
  mLayout->moveToPage(QStringLiteral("LB_companyunits"), kTbMain, page + 1);
  mLayout->moveToPage(QStringLiteral("AB_companyunits"), kTbMain, page + 1);
}

// --- notifications -------------------------------------------------------------------------------

void winCompany::evHandleNotification(const cNotification& notification)
{
  // A failure here must not reach whoever saved: the lists stay as they were, and the log says why.
  try {
    handleNotification(notification);
  } catch (const std::exception& e) {
    qWarning("company window: a change notification could not be shown: %s", e.what());
  } catch (...) {
    qWarning("company window: a change notification could not be shown");
  }
}

// Sorts by the sender: jobs first, then contacts, and any other sender is ignored. Each branch
// returns early if its list is not touched, so the count and the caption are refreshed only after
// a change.
void winCompany::handleNotification(const cNotification& notification)
{
  if (!mCompany)
    return;
  if (auto job = notification.getSenderAs<cJob>()) {
    // An uncommitted change may still be undone, and the database does not yet hold what the
    // reload below would read.
    if (!notification.IsCommitted())
      return;
    cModelIDListbox* list = LB_Jobs();
    const cModelID id = job->ModelId(true);
    if (dynamic_cast<const cDeleteNotification*>(&notification)) {
      // Called before the row is looked for, so the page learns of the deletion even if the job is
      // not in the list at the moment.
      mJobsPage->JobGone(id);
      const int row = list->getRowForModelId(id);
      if (!ListBoxExtensions::IsPopulatedRow(*list, row))
        return;
      list->RemoveRow(row, true);
    } else {
      // The job as it is stored now, in the collections of its unit and in its own row.
      job->ReloadFromDatabase();
      // Follows the reload, so the job goes to the page with its stored values, and precedes the
      // test below, which asks the company for its jobs.
      mJobsPage->JobStored(job);
      const std::optional<cID> unitId = job->CompanyUnitId();
      // With a current unit the job must belong to it; without one, to the company. If unit 7 is
      // chosen and the job now belongs to unit 9, it is not shown, and a row it still has is
      // removed. JobsLoaded() is asked first, so a notification does not cause all the jobs to be
      // read.
      const bool shown = mCurCompanyUnit ? (unitId && !mCurCompanyUnit->IsNew() && mCurCompanyUnit->Id() == *unitId)
                                         : (mCompany->JobsLoaded() && mCompany->Jobs()->getJobForModelId(id));
      if (shown)
        DisplayJobInLBRow(job, -2);
      else if (const int row = list->getRowForModelId(id); row >= 0)
        list->RemoveRow(row, true);  // moved to another unit
      else
        return;
    }
    list->refreshNumOfDisplayedRowsWithTimer();
    RefreshTB_MainJobsTab();
    return;
  }
  if (auto contact = notification.getSenderAs<cContact>()) {
    // A company that was never saved has no stored contacts, so no committed contact can belong to
    // its history.
    if (!notification.IsCommitted() || mCompany->IsNew())
      return;
    cModelIDListbox* list = LB_Contacts();
    const int row = list->getRowForModelId(contact->ModelId(true));
    if (dynamic_cast<const cDeleteNotification*>(&notification)) {
      // The deleted contact was not in this history, so there is nothing to remove or to count
      // again.
      if (row < 0)
        return;
      list->RemoveRow(row, true);
    } else {
      // A contact of any unit of the company, or of a job in one, belongs to its history.
      const std::optional<cModelID> partner = contact->ContactPartnerModelID();
      // Without a partner the contact cannot be matched to a unit or a job of this company.
      if (!partner)
        return;
      // Stays false for a partner of any other table. A unit is searched among the company's units
      // and a job among its jobs, so contacts of other companies do not enter the list.
      bool ours = false;
      if (partner->TableName().compare(cCompanyUnit::kTableName(), Qt::CaseInsensitive) == 0)
        ours = bool(mCompany->CompanyUnits(true)->getModelForModelId(*partner));
      else if (partner->TableName().compare(cJob::kTableName(), Qt::CaseInsensitive) == 0)
        ours = bool(mCompany->Jobs()->getJobForModelId(*partner));
      if (!ours)
        return;
      // With -2 a known contact updates its own row and a new one is appended, so repeated
      // notifications do not add a second row.
      DisplayContactInLB(contact, -2);
    }
    // The changed row may need a wider day column, and after a removal the widest cell may be
    // gone, so the width is worked out again.
    ListBoxExtensions::fitColumnToCells(*list, 2, kContactDayWidth);
    list->refreshNumOfDisplayedRowsWithTimer();
    RefreshTB_MainContactsTab();
  }
}

// Shows the house address of the current unit; without a chosen unit a click on the button does
// nothing.
void winCompany::DisplayInGoogleMaps()
{
  if (mCurCompanyUnit)
    MapDisplay::Show(mCurCompanyUnit->getHouseAddress());
}
