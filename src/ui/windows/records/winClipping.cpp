/*
 * Shows and edits one clipping: its head fields, its media, its journalist and its document. The
 * constructor creates the controls from a table and binds them to mClipping, which is still null
 * then; evInitModelData sets it and fills the controls from it. Edits go into the model or, for
 * cells of the media list, into SQL statements, and both wait in the window's unit of work for the
 * save. Cells that can't be read are remembered apart and reported through evGetInputProblem. What
 * a login may change is asked through mayChangeClipping, which also decides what the two action
 * menus offer.
 */
#include "ui/windows/records/winClipping.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/DoubleExtensions.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/GermanNumbers.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/Cacheable.h"
#include "model/cModelProperties.h"
#include "model/clippings/cClipping.h"
#include "model/clippings/cClippingCompany.h"
#include "model/clippings/gui/ClippingPictures.h"
#include "model/companies/MediaFigures.h"
#include "model/companies/cCompany.h"
#include "model/documents/cDocument.h"
#include "model/jobs/cJob.h"
#include "model/persons/cPerson.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/WholeNumberField.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelDateEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/pickers/winCompanySelect.h"
#include "ui/windows/pickers/winPersonenSelect.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QStandardPaths>

#include <cmath>

namespace {

// The parent name of a control that lies directly in the window.
const QString kWindow = QStringLiteral("window");
// The content's size in layout units; the constructor has the layout convert it to pixels.
constexpr QSize kSize{625, 630};
const QString kNoDocument = QStringLiteral("kein Dokument hinterlegt");
// These captions are also what the button handlers compare the chosen menu entry with, so a menu
// and its handler have to use the same constants, and two entries of one menu must not read alike.
const QString kAssignJournalist = QStringLiteral("Journalist zuteilen");
const QString kClearJournalist = QStringLiteral("Journalistenzuteilung löschen");
const QString kOpenJournalist = QStringLiteral("Journalist öffnen");
const QString kAssignDocument = QStringLiteral("Dokument zuteilen");
const QString kDeleteDocument = QStringLiteral("Dokument löschen");
const QString kOpenDocument = QStringLiteral("Dokument öffnen");
const QString kSaveDocument = QStringLiteral("Dokument lokal speichern");
const QString kCustomerHelp = QStringLiteral(
  "Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz "
  "die checkbox \"ist Kunde\" gesetzt sein.");

// Fills in the values that are the same for the whole table, so that a row states only what
// differs. The parent is the window unless a row names another control, as the document icon does.
LayoutEntry entry(const char* name, const char* className, QRect rect, const char* locks, int tab, bool tabStop,
                  const QString& text = QString(), const QString& help = QString(), const QString& parent = kWindow)
{
  return {QString::fromLatin1(name),
          QString::fromLatin1(className),
          parent,
          0,
          rect,
          QString::fromLatin1(locks),
          tab,
          tabStop,
          text,
          help,
          true};
}

// The controls in creation order (the toolbar, first in the table, is adopted apart).
const std::vector<LayoutEntry>& Controls()
{
  // Built on the first call and kept for later windows. Positions are in the units of kSize:
  // TF_Headline starts at 221 and is 381 wide, so it ends at 602, 23 short of the right edge.
  // cv_DocIcon stands after TF_DocumentName, the control it names as its parent, and its position
  // repeats the window coordinates of that field.
  static const std::vector<LayoutEntry> entries = {
    entry("TF_Headline", "cModelEditField", {221, 47, 381, 20}, "T", 1, true),
    entry("ST_Headline", "Label", {224, 22, 175, 19}, "TR", 0, false, QStringLiteral("Headline")),
    entry("TF_Erscheinungsdatum", "cModelDateEditField", {221, 412, 186, 20}, "T", 8, true),
    entry("ST_Erscheinungsdatum", "Label", {221, 387, 186, 19}, "T", 0, false, QStringLiteral("Erscheinungsdatum")),
    entry("cc_Medien", "CC_Listbox", {20, 79, 582, 123}, "L", 12, true),
    entry("TF_Journalist", "TextField", {20, 590, 542, 20}, "T", 13, true),
    entry("ST_Journalist", "Label", {20, 565, 186, 19}, "T", 0, false, QStringLiteral("verfasst von Journalist")),
    entry("ST_Typ", "Label", {221, 221, 175, 19}, "T", 0, false, QStringLiteral("Art des Clipping")),
    entry("PU_Clipping_Art", "cModelPopup", {221, 245, 186, 20}, "LT", 3, true),
    entry("PU_ClippingTendenz", "cModelPopup", {421, 245, 186, 20}, "LT", 4, true),
    entry("ST_Typ1", "Label", {421, 221, 186, 19}, "TR", 0, false, QStringLiteral("Tendenz")),
    entry("TF_Artikelgroesse", "cModelEditField", {23, 474, 186, 20}, "TR", 9, true),
    entry("ST_Artikelgroesse", "Label", {23, 450, 139, 19}, "TR", 0, false, QStringLiteral("Artikel-Größe/Dauer")),
    entry("TF_DocumentName", "cModelEditField", {20, 533, 542, 20}, "none", 15, true),
    entry("cv_DocIcon", "Canvas", {22, 534, 26, 18}, "L", 0, false, QString(), QString(),
          QStringLiteral("TF_DocumentName")),
    entry("ST_Journalist1", "Label", {23, 506, 90, 19}, "R", 0, false, QStringLiteral("Dokument")),
    entry("TF_Zitat", "cModelTextArea", {20, 301, 186, 74}, "T", 5, true),
    entry("ST_Headline12", "Label", {23, 277, 61, 19}, "TR", 0, false, QStringLiteral("Zitat")),
    entry("TF_BrandingKunde", "cModelEditField", {221, 474, 186, 20}, "T", 10, true),
    entry("ST_Headline13", "Label", {221, 450, 186, 19}, "T", 0, false, QStringLiteral("Branding Kunde"),
          QStringLiteral("Anzahl Zeilen")),
    entry("TF_BrandingKonkurrenz", "cModelEditField", {421, 474, 186, 20}, "T", 11, true),
    entry("ST_BrandingKonkurrenz", "Label", {420, 450, 186, 19}, "T", 0, false, QStringLiteral("Branding Konkurrenz"),
          QStringLiteral("Anzahl Zeilen")),
    entry("TF_Thema", "cModelTextArea", {221, 301, 186, 74}, "T", 6, true),
    entry("ST_Thema", "Label", {224, 277, 72, 19}, "TR", 0, false, QStringLiteral("Thema")),
    entry("pu_customer", "cModelPopup", {23, 47, 183, 20}, "TR", 0, true, QString(), kCustomerHelp),
    entry("ST_Kunde", "Label", {23, 22, 175, 19}, "TR", 0, false, QStringLiteral("für Kunde")),
    entry("ST_Notiz", "Label", {421, 277, 186, 19}, "TR", 0, false, QStringLiteral("Notiz")),
    entry("TF_Notiz", "cModelTextArea", {421, 301, 186, 74}, "T", 7, true),
    entry("PU_Medienoberkategorien", "cModelPopup", {20, 245, 186, 20}, "LT", 2, true),
    entry("ST_Kategorie", "Label", {23, 221, 175, 19}, "TR", 0, false, QStringLiteral("Kategorie")),
    entry("TF_Kennziffer", "cModelEditField", {23, 412, 186, 20}, "TR", 8, true),
    entry("ST_Kennziffer", "Label", {23, 388, 139, 19}, "TR", 0, false, QStringLiteral("Kennziffer")),
    entry("BT_AssignJournalist", "cAutoIconButton", {577, 590, 28, 20}, "LT", 0, false),
    entry("BT_DocAction", "cAutoIconButton", {577, 533, 28, 20}, "LT", 0, false),
    entry("cb_sprachen", "cModelComboBox", {423, 412, 175, 20}, "TR", 35, true),
    entry("ST_Sprache", "Label", {421, 387, 175, 19}, "TR", 0, false, QStringLiteral("Sprache")),
  };
  return entries;
}

// The fields bound to the clipping and the properties they edit (names match ignoring case).
struct BoundField
{
  // Has to be a name from Controls(), since bindControls looks the control up by it.
  const char* control;
  const char* property;
};
constexpr BoundField kBound[] = {
  {"TF_Headline", "mHeadline"},
  {"TF_Erscheinungsdatum", "mErscheinungsdatum"},
  {"PU_Clipping_Art", "mClippingarten_id"},
  {"PU_ClippingTendenz", "mClippingTendenzen_id"},
  {"TF_Artikelgroesse", "mArtikelgroesse"},
  {"TF_Zitat", "mTextzitat"},
  // The branding fields bind themselves as whole-number fields.
  {"TF_Thema", "mThema"},
  {"pu_customer", "mcustomerID"},
  {"TF_Notiz", "mNotiz"},
  {"PU_Medienoberkategorien", "mMedienoberkategorien_id"},
  {"TF_Kennziffer", "mKennziffer"},
  {"cb_sprachen", "mSprache"},
};

// The largest amount of money the column numeric(14,2) keeps.
constexpr double kMaximumAmount = 999999999999.99;

// A cell of the media list read as a German number field reads it: the figures (columns 1 and 3)
// as whole numbers in their columns' range, the equivalent value (column 5) as an amount of money.
struct CellReading
{
  // Empty when the text can't be read; problem then holds the reason that is shown to the user.
  std::optional<double> value;
  QString problem;
};
// Both kinds of cell come back as a double, so that the callers need one path only; plainInteger
// turns a figure back into a whole number. Column 5 is the only one read as money, and the callers
// pass no columns other than 1, 3 and 5.
CellReading readCell(int column, const QString& text)
{
  if (column == 5) {
    const GermanNumbers::Amount amount = GermanNumbers::ReadAmount(text, kMaximumAmount);
    return {amount.value, amount.problem};
  }
  const MediaFigures::Reading figure = MediaFigures::Read(text);
  return {figure.value ? std::optional<double>(double(*figure.value)) : std::nullopt, figure.problem};
}

// Gives bare digits that can go straight into an SQL statement: 1250000.0 becomes 1250000.
// QString::number on the double itself would write 1.25e+06.
QString plainInteger(double value) { return QString::number(qint64(std::llround(value))); }

// The entry chosen in an action button's menu, shown at the pointer; empty when none was chosen.
QString chooseFromMenu(const QStringList& entries)
{
  MenuItem menu;
  for (const QString& text : entries)
    Controlextensions::append(menu, text);
  // Null means that no entry was chosen. The empty text returned for it equals none of the
  // captions, so the handlers then do nothing.
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  return chosen ? chosen->Text() : QString();
}

// The pickers of the program: the company picker for a medium; for a journalist the person
// picker with each person's jobs beneath it, where a person and a job both count.
std::optional<cModelID> pickRecord(QWidget* parent, winClipping::Pick what)
{
  // Stays empty unless a dialog's callback fills it, and the callers take empty as nothing chosen.
  std::optional<cModelID> chosen;
  if (what == winClipping::Pick::Medium) {
    ModalDialog::run(new winCompanySelect(false, parent), parent,
                     [&chosen](winCompanySelect& dialog) { chosen = dialog.SelectedModelId(); });
    return chosen;
  }
  ModalDialog::run(new winPersonenSelect(false, true, parent), parent,
                   [&chosen](winPersonenSelect& dialog) { chosen = dialog.SelectedModelId(); });
  return chosen;
}

winClipping::RecordPicker& recordPicker()
{
  // One picker for all windows, made on first use. It is returned by reference so that
  // setRecordPicker can replace it.
  static winClipping::RecordPicker picker = pickRecord;
  return picker;
}

}  // namespace

void winClipping::setRecordPicker(RecordPicker picker)
{
  // An empty function brings the built-in pickers back, so the stored picker can be called at any
  // time without a check.
  recordPicker() = picker ? std::move(picker) : RecordPicker(pickRecord);
}

// A medium opens this window as well as a clipping; evInitModelData then exchanges the medium for
// its clipping. Null tells the caller that the record belongs to neither table.
IF_DetailWindow* winClipping::MakeFor(cModel& record)
{
  const QString table = record.TableName();
  if (table.compare(cClipping::kTableName(), Qt::CaseInsensitive) != 0 &&
      table.compare(cClippingCompany::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  return winDetail::Make<winClipping>();
}

winClipping::winClipping()
{
  setWindowTitle(QStringLiteral("Clipping"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winClippingContent"));
  setCentralWidget(content);
  // Has to exist before CreateControls, which creates and looks up its controls through the
  // layout.
  mLayout = std::make_unique<LayoutTable>(content, kSize);
  // Ties the window to the size of its content, which the next line fixes, so the user can't
  // resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  content->setFixedSize(mLayout->contentLayout()->pixels(kSize));
  CreateControls();
}

winClipping::~winClipping() = default;

// --- controls ------------------------------------------------------------------------------------

cModelEditField* winClipping::TF_Headline() const { return typed<cModelEditField>("TF_Headline"); }
// The accessors ask for a control by its name in Controls(), so a row renamed there has to be
// renamed here too. The table's class names stand for widget types: a TextField comes back as
// QLineEdit, a Label or Canvas as QLabel.
cModelDateEditField* winClipping::TF_Erscheinungsdatum() const
{
  return typed<cModelDateEditField>("TF_Erscheinungsdatum");
}
CC_Listbox* winClipping::cc_Medien() const { return typed<CC_Listbox>("cc_Medien"); }
QLineEdit* winClipping::TF_Journalist() const { return typed<QLineEdit>("TF_Journalist"); }
cModelPopup* winClipping::PU_Clipping_Art() const { return typed<cModelPopup>("PU_Clipping_Art"); }
cModelPopup* winClipping::PU_ClippingTendenz() const { return typed<cModelPopup>("PU_ClippingTendenz"); }
cModelEditField* winClipping::TF_Artikelgroesse() const { return typed<cModelEditField>("TF_Artikelgroesse"); }
QLabel* winClipping::ST_Artikelgroesse() const { return typed<QLabel>("ST_Artikelgroesse"); }
cModelEditField* winClipping::TF_DocumentName() const { return typed<cModelEditField>("TF_DocumentName"); }
QLabel* winClipping::cv_DocIcon() const { return typed<QLabel>("cv_DocIcon"); }
cModelTextArea* winClipping::TF_Zitat() const { return typed<cModelTextArea>("TF_Zitat"); }
cModelEditField* winClipping::TF_BrandingKunde() const { return typed<cModelEditField>("TF_BrandingKunde"); }
cModelEditField* winClipping::TF_BrandingKonkurrenz() const { return typed<cModelEditField>("TF_BrandingKonkurrenz"); }
cModelTextArea* winClipping::TF_Thema() const { return typed<cModelTextArea>("TF_Thema"); }
cModelPopup* winClipping::pu_customer() const { return typed<cModelPopup>("pu_customer"); }
cModelTextArea* winClipping::TF_Notiz() const { return typed<cModelTextArea>("TF_Notiz"); }
cModelPopup* winClipping::PU_Medienoberkategorien() const { return typed<cModelPopup>("PU_Medienoberkategorien"); }
cModelEditField* winClipping::TF_Kennziffer() const { return typed<cModelEditField>("TF_Kennziffer"); }
cAutoIconButton* winClipping::BT_AssignJournalist() const { return typed<cAutoIconButton>("BT_AssignJournalist"); }
cAutoIconButton* winClipping::BT_DocAction() const { return typed<cAutoIconButton>("BT_DocAction"); }
cModelComboBox* winClipping::cb_sprachen() const { return typed<cModelComboBox>("cb_sprachen"); }

void winClipping::CreateControls()
{
  // The order of the steps matters. The controls have to exist before the accessors can find them,
  // and the popups are filled before their Change signals are connected, so that filling them
  // doesn't run the handlers. Tab order and buddies come last, when there is a control for each
  // name.
  mToolbar = new TB_winDetail(this);
  LayoutEntry bar;
  bar.name = QStringLiteral("TBar");
  bar.className = QStringLiteral("TB_winDetail");
  bar.parent = QStringLiteral("toolbar");
  // The toolbar is made here and not by the table, but adopting it lets the layout know it by name
  // like the rest.
  mLayout->adopt(bar, mToolbar);
  mLayout->addAll(Controls());

  TF_Journalist()->setReadOnly(true);
  TF_DocumentName()->setReadOnly(true);
  TF_DocumentName()->setAlignment(Qt::AlignLeft);
  // The icon lies over the start of the document field, so clicks on it pass through to the field.
  cv_DocIcon()->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Lines of branding, up to three digits for the customer and two for the competitors.
  WholeNumberField::Attach(TF_BrandingKunde(), QStringLiteral("mBrandingKunde"), 999);
  WholeNumberField::Attach(TF_BrandingKonkurrenz(), QStringLiteral("mBrandingKonkurrenz"), 99);
  // Both open a menu of actions and show its picture.
  BT_AssignJournalist()->ButtonType = 3;
  BT_DocAction()->ButtonType = 3;
  // Without a focus of their own, a click on these buttons leaves the keyboard focus in the field
  // being edited.
  BT_AssignJournalist()->setFocusPolicy(Qt::NoFocus);
  BT_DocAction()->setFocusPolicy(Qt::NoFocus);
  // Their menus open the journalist and the document also for a login that may not change the
  // clipping: they offer each login only what it may do.
  BoundControls::KeepForReading(BT_AssignJournalist());
  BoundControls::KeepForReading(BT_DocAction());
  // The list asks its host for the SQL, the headings and the widths and reports cell events to it,
  // so the host is set before evInitModelData opens the list.
  cc_Medien()->setHost(this);
  cc_Medien()->setAccessibleName(QStringLiteral("Medien"));

  bindControls();
  fillPopups();
  connectGuarded(PU_Medienoberkategorien(), &cModelPopup::Change, this, &winClipping::PU_Medienoberkategorien_Change);
  // Change and LostFocus lead to the same handler. It reads the popup's current row afresh, so a
  // second run for one choice only writes the same id again.
  connectGuarded(pu_customer(), &cModelPopup::Change, this, &winClipping::pu_customer_LostFocus);
  connectGuarded(pu_customer(), &cModelPopup::LostFocus, this, &winClipping::pu_customer_LostFocus);
  connectGuarded(BT_DocAction(), &cAutoIconButton::evAction, this, &winClipping::BT_DocAction_evAction);
  connectGuarded(BT_AssignJournalist(), &cAutoIconButton::evAction, this, &winClipping::BT_AssignJournalist_evAction);
  mLayout->applyTabOrder();
  mLayout->applyBuddies();
}

void winClipping::bindControls()
{
  // WholeNumberField has already bound these two to their properties; they only lack the source of
  // the record.
  for (const char* name : {"TF_BrandingKunde", "TF_BrandingKonkurrenz"})
    BoundControls::Of(mLayout->control(QString::fromLatin1(name)))->evGetModel = [this]() -> std::shared_ptr<cModel> {
      return mClipping;
    };
  for (const BoundField& field : kBound) {
    ModelBinding* binding = BoundControls::Of(mLayout->control(QString::fromLatin1(field.control)));
    // The function reads mClipping when it is called, not now. That is why the bindings can be
    // made in the constructor and still reach the clipping that is set later.
    binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mClipping; };
    binding->bindTo(QString::fromLatin1(field.property));
  }
}

void winClipping::fillPopups()
{
  PU_Clipping_Art()->AddModels(Cacheable::Clippingarten().get(), true);
  PU_ClippingTendenz()->AddModels(Cacheable::ClippingTendenzen().get(), true);
  PU_Medienoberkategorien()->AddModels(Cacheable::Medienoberkategorien().get(), true);
  cModelPopup* customers = pu_customer();
  // Row 0 stands for no customer and carries a null id. showCustomerTip relies on its place,
  // taking only rows above 0 for real customers.
  customers->AddRow(QStringLiteral("keine Angabe"), cModelID(cTable(cCompany::kTableName()), cNullId()));
  // Offers each customer name once, ignoring case, and only customers the current user may see.
  // distinct on keeps the first row of each group, and the order by id makes that the lowest one:
  // of 7 "Nord" and 9 "NORD" only 7 is listed. The order has to begin with lower(name) for
  // distinct on to be accepted. A clipping of customer 9 still finds a row, as evInitModelData
  // searches by name.
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select distinct on (lower(name)) name,id from companies where istkunde=true and "
                                 "f_record_visible_to_currentuser(companies) order by lower(name),id"));
  // The record set counts its columns from 1: the name, then the id.
  for (; !rows->isEOF(); rows->moveNext())
    customers->AddRow(rows->stringValue(1),
                      cModelID(cTable(cCompany::kTableName()), cID(rows->getAsInteger(2), false)));
  // Line -1 is no choice at all, which differs from the customers' row 0, itself a choice.
  for (cModelPopup* popup : {PU_Clipping_Art(), PU_ClippingTendenz(), PU_Medienoberkategorien(), customers})
    popup->SetLine(-1);
}

// --- the base's events -----------------------------------------------------------------------------

std::shared_ptr<cModel> winClipping::evGetModel(bool) { return mClipping; }

QToolBar* winClipping::evGetToolbar() { return mToolbar; }

QStringList winClipping::evGetTableNamesOfModelsThisWindowCanDisplay()
{
  return {cClipping::kTableName(), cClippingCompany::kTableName()};
}

void winClipping::evSetUp()
{
  // Added through Silently, so that filling the list isn't taken for an edit. The clipping's own
  // language is set later in evInitModelData.
  cb_sprachen()->Binding()->Silently([this] { cb_sprachen()->addItems(Cacheable::Sprachen()); });
  cb_sprachen()->SetValueWithInitValue(QString());
}

void winClipping::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // A medium is exchanged for the clipping it belongs to, so the window edits the same kind of
  // record either way. A record of another kind leaves mClipping as it was, and while that is null
  // nothing is filled.
  if (auto clipping = std::dynamic_pointer_cast<cClipping>(model))
    mClipping = clipping;
  else if (auto medium = std::dynamic_pointer_cast<cClippingCompany>(model))
    mClipping = medium->Clipping();
  if (!mClipping)
    return;
  cClipping& c = *mClipping;
  cc_Medien()->Open();
  // "+" and "−" change the clipping's media: a login that may not sees them off.
  const bool mayChange = mayChangeClipping(false);
  cc_Medien()->ActionBar()->setAddButtonEnabled(mayChange);
  cc_Medien()->ActionBar()->setRemoveButtonEnabled(mayChange);
  // A new clipping is its maker's to fill, also for a login that may change no stored clipping and
  // so sees the window's fields off: its media as its journalist and its document.
  if (mayChange && !cc_Medien()->isEnabled())
    cc_Medien()->setEnabled(true);
  if (c.IsNew()) {
    setWindowTitle(QStringLiteral("Neues Clipping"));
    // A new clipping is registered at once so that the save stores it. A stored one isn't
    // registered here; the journalist and document methods do that when they change it.
    UnitOfWork()->RegisterAsNew(mClipping);
    TF_Headline()->setFocus();
  } else {
    setWindowTitle(QStringLiteral("Clipping ") + c.Bezeichnung(true));
    TF_Headline()->Binding()->Fill();
    TF_Erscheinungsdatum()->Binding()->Fill();
    // The list loads its rows with the statement of evGetInitSQL, which finds stored media only; a
    // new clipping has none yet.
    cc_Medien()->Init();
  }
  // Filled for new and stored clippings alike. The popups and the language aren't in this loop,
  // because they have to find a row for their value and get it through calls of their own below.
  for (const char* name : {"TF_Artikelgroesse", "TF_BrandingKonkurrenz", "TF_BrandingKunde", "TF_Zitat",
                           "TF_Kennziffer", "TF_Thema", "TF_Notiz"})
    BoundControls::Of(mLayout->control(QString::fromLatin1(name)))->Fill();
  DisplayJournalist();
  // The customer row by the name; the id stays as the clipping holds it.
  const int customerRow = pu_customer()->FindText(c.CustomerBezeichnung(), 0);
  // An empty name shows no row at all instead of row 0, "keine Angabe".
  pu_customer()->SetLine(c.CustomerBezeichnung().isEmpty() ? -1 : customerRow);
  showCustomerTip();
  cb_sprachen()->SetValueWithInitValue(c.Value(QStringLiteral("mSprache")).toString());
  PU_Clipping_Art()->SetValueWithInitID(cID(c.Value(QStringLiteral("mClippingArten_id")).toLongLong(), false));
  PU_Medienoberkategorien()->SetValueWithInitID(cID(c.MedienoberkategorienId(), false));
  // Has to follow the line that sets the category popup, because it reads the category from there
  // and not from the clipping.
  SetupWindowAccordingToMedienOberkategorie();
  PU_ClippingTendenz()->SetValueWithInitID(cID(c.Value(QStringLiteral("mClippingTendenzen_id")).toLongLong(), false));
  DisplayDoc();
}

// --- head fields -----------------------------------------------------------------------------------

void winClipping::SetupWindowAccordingToMedienOberkategorie()
{
  // Shown first because only the online case hides them: after a change from online to print they
  // have to come back.
  ST_Artikelgroesse()->show();
  TF_Artikelgroesse()->show();
  const std::optional<cID> selected = PU_Medienoberkategorien()->getID();
  // Without a chosen category the heading and the caption stay as they are.
  if (PU_Medienoberkategorien()->currentIndex() < 0 || !selected)
    return;
  cModelIDListbox* list = cc_Medien()->LB();
  // Column 1 holds the figure whose meaning depends on the category: the circulation in print, the
  // visits online, the audience in broadcasting. For a broadcast the size field holds the length
  // of the item, so its caption changes too. Another category leaves the heading, the caption and
  // mcurContactZahlFeldName unchanged.
  switch (selected->getAsInteger()) {
  case cClipping::kPrint:
    list->setHeading(1, QStringLiteral("Auflage"));
    ST_Artikelgroesse()->setText(QStringLiteral("Artikelgroesse"));
    mcurContactZahlFeldName = QStringLiteral("auflage");
    break;
  case cClipping::kOnline:
    list->setHeading(1, QStringLiteral("onlinevisits"));
    ST_Artikelgroesse()->hide();
    TF_Artikelgroesse()->hide();
    mcurContactZahlFeldName = QStringLiteral("onlinevisits");
    break;
  case cClipping::kFunk:
    list->setHeading(1, QStringLiteral("Zuschauer/Hörer"));
    ST_Artikelgroesse()->setText(QStringLiteral("Sendedauer"));
    mcurContactZahlFeldName = QStringLiteral("anzahlzuschauerhoerer");
    break;
  default:
    break;
  }
}

void winClipping::PU_Medienoberkategorien_Change()
{
  if (!mClipping)
    return;
  // The category goes into the clipping before the rows are drawn again, since
  // DisplayClippingCompany asks the clipping which figure to show. The rows come from the model
  // and not from the list's SQL, which would go by the stored category and miss media that aren't
  // saved yet.
  if (const std::optional<cID> id = PU_Medienoberkategorien()->getID())
    mClipping->setMedienoberkategorienId(id->getAsInteger());
  SetupWindowAccordingToMedienOberkategorie();
  cc_Medien()->LB()->DeleteAllRows(true);
  for (const std::shared_ptr<cClippingCompany>& medium : mClipping->Companies(true, true))
    DisplayClippingCompany(medium);
}

// The popup is narrower than many a name: the tooltip names the chosen customer whole.
void winClipping::showCustomerTip()
{
  cModelPopup* customers = pu_customer();
  // Row 0 and no row both bring the general help back, which explains why a customer may be absent
  // from the list.
  customers->setToolTip(customers->currentIndex() > 0 ? customers->currentText() : kCustomerHelp);
}

void winClipping::pu_customer_LostFocus()
{
  showCustomerTip();
  if (!mClipping)
    return;
  // No chosen row becomes customer id 0; otherwise the id is taken from the row, not from the
  // displayed name.
  const std::optional<cID> id = pu_customer()->currentIndex() >= 0 ? pu_customer()->getID() : std::nullopt;
  mClipping->setCustomerID(id ? id->getAsInteger() : 0);
}

// --- the media list ----------------------------------------------------------------------------------

QString winClipping::evGetInitSQL(CC_Listbox&)
{
  // A clipping that isn't stored yet asks with id 0. The id is a number, so it can be appended to
  // the statement as it is.
  const qint64 id = mClipping && mClipping->IsNotNew() ? mClipping->Id().getAsInteger() : 0;
  // Gives the six columns of evGetHeaders in their order and then the record id of the row as a
  // text such as clippings_companies:42. The two NULL columns are the arrows, columns 2 and 4. The
  // case picks the figure by the clipping's category 1, 2 or 3 and gives null for another one.
  // DisplayClippingCompany builds its rows in the same order, so a change here has to be made
  // there too.
  return QStringLiteral(
           "select c.name,case when cl.medienoberkategorien_id=1 then cc.auflage when "
           "cl.medienoberkategorien_id=2 then cc.onlinevisits when cl.medienoberkategorien_id=3 then "
           "cc.anzahlzuschauerhoerer end AS \"Auflage\",NULL,cc.reichweite,NULL,"
           "to_char(cc.anzeigenaequivalenzwert, 'FM999G999G999D00 €'),'clippings_companies:'||"
           "cc.id::text as model_id from companies c join clippings_companies cc on "
           "cc.companies_id=c.id join clippings cl on cl.id=cc.clippings_id where cc.clippings_id=") +
         QString::number(id);
}

// 85 units for the figures, wider when a larger font needs it for the headings.
QString winClipping::evGetLBColumnWidths(CC_Listbox&)
{
  const QFontMetrics metrics(cc_Medien()->LB()->font());
  int figure = 85;
  for (const QString& heading : {QStringLiteral("Reichweite"), QStringLiteral("Zuschauer/Hörer")})
    figure = qMax(figure, metrics.horizontalAdvance(heading) + 24);
  // The value column keeps its heading whole; the name takes what is left.
  const int value = metrics.horizontalAdvance(QStringLiteral("Äquivalenzwert")) + 24;
  // "1*" takes the rest of the width, and arg replaces both places marked %1 with the same figure
  // width. With 85 and 110 the result is "1*,85,25,85,25,110".
  return QStringLiteral("1*,%1,25,%1,25,%2").arg(figure).arg(value);
}

QStringList winClipping::evGetHeaders(CC_Listbox&)
{
  // "Auflage" is only the first heading of column 1; SetupWindowAccordingToMedienOberkategorie
  // replaces it once a category is chosen.
  return {QStringLiteral("Name"),       QStringLiteral("Auflage"), QStringLiteral("->"),
          QStringLiteral("Reichweite"), QStringLiteral("->"),      QStringLiteral("Äquivalenzwert")};
}

QStringList winClipping::evGetSQLFriendlyFieldNames(CC_Listbox&)
{
  return {QStringLiteral("bezeichnung"), QStringLiteral("auflage"), QString(),
          QStringLiteral("anzeigenaequivalenzwert")};
}

void winClipping::DisplayClippingCompany(const std::shared_ptr<cClippingCompany>& medium)
{
  if (!medium || !mClipping)
    return;
  // Stays empty for a clipping that is of none of the three kinds, while the reach and the value
  // are shown all the same.
  QString figure;
  if (mClipping->IsPrintClipping())
    figure = IntegerExtensions::stringValueWithThousandsDelimiters(medium->Auflage());
  else if (mClipping->IsOnlineClipping())
    figure = IntegerExtensions::stringValueWithThousandsDelimiters(medium->Onlinevisits());
  else if (mClipping->IsFunkClipping())
    figure = IntegerExtensions::stringValueWithThousandsDelimiters(medium->AnzahlZuschauerHoerer());
  cModelIDListbox* list = cc_Medien()->LB();
  // The two empty texts are the arrow columns; leaving one out would move the reach and the value
  // under the wrong headings.
  list->AddRow(QStringList{medium->MedienBezeichnung(), figure, QString(),
                           IntegerExtensions::stringValueWithThousandsDelimiters(medium->Reichweite()), QString(),
                           DoubleExtensions::getAsMoneyString(medium->Anzeigenaequivalenzwert())});
  // Set on the row just added, which is the last one. The cell handlers know the medium of a row
  // by this id alone.
  list->setModelId(list->LastIndex(), medium->ModelId(true));
}

bool winClipping::evAddButtonPressedSpecialCase(CC_Listbox&)
{
  // The outcome isn't passed on: the list gets true even when the user cancelled the picker.
  AddMedium();
  return true;
}

bool winClipping::AddMedium()
{
  if (!mClipping || !mayChangeClipping())
    return false;
  const std::optional<cModelID> chosen = recordPicker()(this, Pick::Medium);
  if (!chosen)
    return false;
  try {
    const std::shared_ptr<cCompany> company = cCompany::NewInstance(chosen->ID());
    if (!company)
      return false;
    const std::shared_ptr<cClippingCompany> medium = cClippingCompany::New(*mClipping, *company);
    // Companies gives the clipping's own list, so the medium is still there when a change of
    // category draws the rows anew. The display comes last, after the medium has joined the
    // clipping and the unit of work.
    mClipping->Companies(true, true).push_back(medium);
    UnitOfWork()->RegisterAsNew(medium);
    DisplayClippingCompany(medium);
  } catch (const cUserPermissionViolationException&) {
    // A missing right met in one of these steps ends the adding, with no message from here.
    return false;
  }
  return true;
}

// The id by which the statements, the refused cells and the model lookups name a medium. It is 0
// when the row carries no record id.
qint64 winClipping::mediumIdOfRow(int row) const
{
  const std::optional<cModelID> id = cc_Medien()->LB()->ModelId(row);
  return id ? id->getIDAsInteger() : 0;
}

QString winClipping::cellProblem(int row, int column, const QString& text, const QString& reason) const
{
  // The heading is read from the list, so the message names the column as the user sees it at the
  // moment: „abc“ in der Spalte „Reichweite“ bei „Stadtblatt“ ist keine gültige Angabe. The
  // reader's reason follows.
  cModelIDListbox* list = cc_Medien()->LB();
  return QStringLiteral("„") + text + QStringLiteral("“ in der Spalte „") + list->Heading(column) +
         QStringLiteral("“ bei „") + list->Cell(row, 0) + QStringLiteral("“ ist keine gültige Angabe. ") + reason;
}

// Keeps at most one statement for each medium and column. If the reach of medium 42 is set to 100
// and then to 200, the statement with 100 is taken back and the one with 200 queued. An empty
// statement only takes the former one back.
void winClipping::queueCellStatement(qint64 medium, int column, const QString& statement)
{
  const auto key = qMakePair(medium, column);
  // The cell's former statement goes: only the last value typed is written.
  if (const auto before = mCellStatements.find(key); before != mCellStatements.end()) {
    // Comes before the erase, since the text to remove is read from the map entry.
    UnitOfWork()->RemoveOtherSQL(before.value());
    mCellStatements.erase(before);
  }
  if (statement.isEmpty())
    return;
  // A stored clipping's own row is touched too, so that its change time and notification follow
  // an edit of its media; once is enough.
  if (mClipping->IsNotNew()) {
    const QString touch =
      QStringLiteral("update clippings set id=id where id=") + QString::number(mClipping->Id().getAsInteger());
    if (!UnitOfWork()->OtherSQLCommands().contains(touch))
      UnitOfWork()->AddUpdateSQL(touch);
  }
  UnitOfWork()->AddUpdateSQL(statement);
  // The exact text is remembered because the unit of work is later asked to remove the statement
  // by its text.
  mCellStatements.insert(key, statement);
}

bool winClipping::evCellLostFocus(CC_Listbox&, int row, int column)
{
  // False leaves the other columns to the list. For the three editable ones the answer is true,
  // also when the value is refused.
  if (column != 1 && column != 3 && column != 5)
    return false;
  if (!mClipping)
    return true;
  const QString text = cc_Medien()->LB()->Cell(row, column).trimmed();
  const qint64 mediumId = mediumIdOfRow(row);
  const CellReading reading = readCell(column, text);
  // A cell is named by its medium and column and not by its row number, so a refusal stays with
  // the medium when rows above it go.
  const auto key = qMakePair(mediumId, column);
  if (!reading.value) {
    // Nothing of it is queued, and what an earlier value of the cell queued goes too; the cell
    // keeps the text for the user to correct, and the save refuses it until then.
    queueCellStatement(mediumId, column, QString());
    const QString problem = cellProblem(row, column, text, reading.problem);
    mRefusedCells.insert(key, problem);
    // Nothing is queued for a refused text, so the window has to be marked as changed here.
    SetDirty();
    // A save that ended the edit tells itself.
    if (!IsClosing() && !IsFinishingEdits())
      UIStuff::gMessage(problem, QString(), QStringLiteral("Ok"));
    return true;
  }
  // A readable value lifts an earlier refusal of the same cell, so that the save is no longer held
  // up by it.
  mRefusedCells.remove(key);
  const double value = *reading.value;
  const QString medium = QString::number(mediumId);
  QString statement;
  if (column == 1) {
    // The column is the one the clipping's category names (one of three fixed names, never outside
    // text); a category without a figure column has nothing to write.
    const QString figure = mClipping->FigureColumn();
    if (figure.isEmpty())
      return true;
    // Column, number and id are joined in as plain text. 1.250 typed for the print medium 42 is
    // read as 1250 and gives "Update clippings_companies set auflage=1250 where id=42".
    statement = QStringLiteral("Update clippings_companies set ") + figure + QLatin1Char('=') + plainInteger(value) +
                QStringLiteral(" where id=") + medium;
  } else if (column == 3) {
    statement = QStringLiteral("Update clippings_companies set reichweite=") + plainInteger(value) +
                QStringLiteral(" where id=") + medium;
  } else {
    // The amount keeps its decimals, so it goes through the SQL text helpers and not through
    // plainInteger, which would turn 1234.56 into 1235.
    statement = QStringLiteral("Update clippings_companies set anzeigenaequivalenzwert=") +
                StringExtensions::getAsSQLFriendlyString(DoubleExtensions::getAsSQLFriendlyString(value),
                                                         QStringLiteral("\\"), false) +
                QStringLiteral(" where id=") + medium;
  }
  queueCellStatement(mediumId, column, statement);
  return true;
}

QString winClipping::evGetInputProblem(CC_Listbox&)
{
  // The rows are searched from the top and each from left to right, so with several refused cells
  // the user is told of the first one. An empty result means that no listed cell is refused.
  cModelIDListbox* list = cc_Medien()->LB();
  // Only rows still in the list count: a removed medium takes its refused cells along.
  for (int row = 0; row < list->ListCount(); ++row)
    for (const int column : {1, 3, 5})
      if (const auto refused = mRefusedCells.constFind(qMakePair(mediumIdOfRow(row), column));
          refused != mRefusedCells.constEnd())
        return refused.value();
  return QString();
}

void winClipping::evCellAction(CC_Listbox&, int row, int column)
{
  // Each arrow column copies the figure to its left into the company's own record: column 2 takes
  // column 1, column 4 takes column 3.
  if ((column != 2 && column != 4) || !mClipping)
    return;
  cModelIDListbox* list = cc_Medien()->LB();
  if (!list->CellCheck(row, column))
    return;
  // The cell is read again here instead of reusing what evCellLostFocus queued, so the copy has
  // the value now shown, including one that was loaded and never edited.
  const CellReading reading = readCell(column - 1, list->Cell(row, column - 1));
  if (!reading.value) {
    UIStuff::gMessage(cellProblem(row, column - 1, list->Cell(row, column - 1).trimmed(), reading.problem), QString(),
                      QStringLiteral("Ok"));
    // The tick comes off whenever the copy is refused, so that the list doesn't suggest a copy
    // that wasn't queued.
    list->setCellCheck(row, column, false);
    return;
  }
  const double value = *reading.value;
  const std::shared_ptr<cClippingCompany> medium = mClipping->getClippingMediumForID(mediumIdOfRow(row));
  const QString companyColumn = column == 2 ? mClipping->FigureColumn() : QStringLiteral("reichweite");
  // The column's name becomes part of the statement, so only these four get through. An empty
  // name, from a category that has no figure column, is turned away here as well.
  const bool knownColumn =
    companyColumn == QLatin1String("auflage") || companyColumn == QLatin1String("onlinevisits") ||
    companyColumn == QLatin1String("anzahlzuschauerhoerer") || companyColumn == QLatin1String("reichweite");
  // Two ids are in play: Id is the clipping's row for the medium and serves the lookup, while
  // MediumId is the company and serves the statement below. A row without a medium or a company
  // leaves this null and ends in the message.
  std::shared_ptr<cCompany> company =
    medium && medium->MediumId() > 0 ? mClipping->getMediumForClippingMediumID(medium->Id().getAsInteger()) : nullptr;
  if (!knownColumn || !company) {
    UIStuff::gMessage(QStringLiteral("Das Medium kann nicht aktualisiert werden."), QString(), QStringLiteral("Ok"));
    list->setCellCheck(row, column, false);
    return;
  }
  // The company's figures are the company's: copying them needs the right to change it.
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (user && !user->MayUpdateModel(*company, true)) {
    list->setCellCheck(row, column, false);
    return;
  }
  // The same whole number as the clipping's row gets.
  UnitOfWork()->AddUpdateSQL(QStringLiteral("Update companies set ") + companyColumn + QLatin1Char('=') +
                             plainInteger(value) + QStringLiteral(" where id=") + QString::number(medium->MediumId()));
}

void winClipping::evDoubleClick(CC_Listbox&)
{
  const int row = cc_Medien()->LB()->ListIndex();
  // The index is negative when no row is selected.
  if (row < 0 || !mClipping)
    return;
  // Opens the company behind the row, not the row itself; nothing happens when the clipping can't
  // give one.
  if (const std::shared_ptr<cCompany> company = mClipping->getMediumForClippingMediumID(mediumIdOfRow(row)))
    company->Show();
}

// --- journalist ------------------------------------------------------------------------------------

void winClipping::DisplayJournalist()
{
  TF_Journalist()->setText(mClipping ? mClipping->Journalist() : QString());
  // The button is on exactly when its menu would have an entry. This has to be worked out again
  // after each change of journalist, which is why the methods that change it end up here.
  BT_AssignJournalist()->setEnabled(!JournalistEntries().isEmpty());
}

// A login that may change the clipping gets all three entries when a journalist is assigned and
// only the assigning one otherwise. A login that may only read gets the opening one, or an empty
// list when there is nothing to open.
QStringList winClipping::JournalistEntries() const
{
  if (!mClipping)
    return {};
  const bool mayChange = mayChangeClipping(false);
  QStringList entries;
  if (mayChange)
    entries << kAssignJournalist;
  if (mClipping->IsJournalistAssigned())
    entries << (mayChange ? QStringList{kClearJournalist, kOpenJournalist} : QStringList{kOpenJournalist});
  return entries;
}

void winClipping::BT_AssignJournalist_evAction()
{
  const QStringList entries = JournalistEntries();
  if (entries.isEmpty())
    return;
  // The window can go while the menu is open. The guarded pointer is null then, and the handler
  // returns before it touches a member.
  const QPointer<winClipping> alive(this);
  const QString chosen = chooseFromMenu(entries);
  if (!alive || !mClipping)
    return;
  if (chosen == kAssignJournalist)
    AssignJournalist();
  else if (chosen == kClearJournalist)
    ClearJournalist();
  else if (chosen == kOpenJournalist)
    OpenJournalist();
}

bool winClipping::AssignJournalist()
{
  if (!mClipping || !mayChangeClipping())
    return false;
  // The picker runs modally, so the same check is needed after it. An empty id means that nobody
  // was picked.
  const QPointer<winClipping> alive(this);
  const std::optional<cModelID> id = recordPicker()(this, Pick::Journalist);
  if (!alive || !mClipping || !id)
    return false;
  // The picker offers jobs beside persons, so the type of the loaded record decides which setter
  // is used. A record of another type, or none, changes nothing.
  const std::shared_ptr<cModel> record = cModel::NewInstance(id, false);
  // A one-line field: the designation on one line.
  if (auto* job = dynamic_cast<cJob*>(record.get()))
    mClipping->setJournalistJob(job->Id().getAsInteger(), job->Bezeichnung(true));
  else if (auto* person = dynamic_cast<cPerson*>(record.get()))
    mClipping->setJournalistPerson(person->Id().getAsInteger(), person->Bezeichnung(true));
  else
    return false;
  DisplayJournalist();
  // The journalist field is read-only and not bound to a property, so the change has to be
  // registered here for the save to include it.
  UnitOfWork()->registerAsDirty(mClipping);
  return true;
}

void winClipping::ClearJournalist()
{
  if (!mClipping || !mayChangeClipping())
    return;
  // Person id 0 with an empty name stands for no journalist.
  mClipping->setJournalistPerson(0, QString());
  DisplayJournalist();
  UnitOfWork()->registerAsDirty(mClipping);
}

void winClipping::OpenJournalist()
{
  if (!mClipping)
    return;
  // The job first: a job stands for its person at a company. A row that has gone gives no record.
  if (mClipping->JournalistsJobsId() > 0) {
    // A cast of a null pointer gives null, so one test covers both a missing row and a record of
    // another type.
    if (const std::shared_ptr<cModel> job =
          cModel::NewInstance(cJob::kTableName(), mClipping->JournalistsJobsId(), true);
        dynamic_cast<cJob*>(job.get()))
      job->Show();
  } else if (mClipping->JournalistsPersonenId() > 0) {
    if (const std::shared_ptr<cModel> person =
          cModel::NewInstance(QStringLiteral("personen"), mClipping->JournalistsPersonenId(), true);
        dynamic_cast<cPerson*>(person.get()))
      person->Show();
  }
}

bool winClipping::mayChangeClipping(bool tell) const
{
  // A new clipping may be changed without asking for a permission, as its maker has to fill it.
  // For a stored one the permission decides, and tell is handed to that check. Without a clipping
  // the answer is false.
  return mClipping && (mClipping->IsNew() || mClipping->PermissionToWriteGranted(tell));
}

// --- document --------------------------------------------------------------------------------------

void winClipping::DisplayDoc()
{
  const std::shared_ptr<cDocument> document = mClipping ? mClipping->Document() : nullptr;
  QString text = kNoDocument;
  // Cleared first, so that the icon of a former document doesn't stay when there is none now or
  // the new one has no picture.
  cv_DocIcon()->clear();
  if (document) {
    text = StringExtensions::SingleLine(document->Name()) + QStringLiteral(" (") + document->getSizeString() +
           QLatin1Char(')');
    const QPixmap icon = ClippingPictures::DocumentIcon(*mClipping, 18);
    if (!icon.isNull()) {
      cv_DocIcon()->setPixmap(icon);
      // The icon covers the start of the field.
      text = QStringLiteral("    ") + text;
    }
  }
  // The text is made for display and isn't the document's bare name, so it is set through Silently
  // and doesn't count as an edit.
  TF_DocumentName()->Binding()->Silently([this, &text] { TF_DocumentName()->setText(text); });
  // The button follows its menu: a login that may only read gets it once there is a document to
  // open or save.
  BT_DocAction()->setEnabled(!DocumentEntries().isEmpty());
}

// Opening and saving a copy don't change the clipping, so they are offered without the right to
// change it. With neither that right nor a document the list is empty.
QStringList winClipping::DocumentEntries() const
{
  if (!mClipping)
    return {};
  const bool mayChange = mayChangeClipping(false);
  QStringList entries;
  if (mayChange)
    entries << kAssignDocument;
  if (mClipping->Document()) {
    if (mayChange)
      entries << kDeleteDocument;
    entries << kOpenDocument << kSaveDocument;
  }
  return entries;
}

// Takes the documents that aren't stored yet out of the unit of work, so that the save doesn't
// insert them. Stored documents and other records stay registered.
void winClipping::dropNewDocuments()
{
  std::vector<std::shared_ptr<IF_Model>> drop;
  for (const std::shared_ptr<IF_Model>& model : UnitOfWork()->getAllRegisteredModelsAsArray())
    if (std::dynamic_pointer_cast<cDocument>(model) && model->IsNew())
      drop.push_back(model);
  // Removed in a second pass, so that the registered models aren't changed while the first loop
  // walks through them.
  for (const std::shared_ptr<IF_Model>& model : drop)
    UnitOfWork()->removeModel(model);
}

void winClipping::BT_DocAction_evAction()
{
  const QStringList entries = DocumentEntries();
  if (entries.isEmpty())
    return;
  const QString chosen = chooseFromMenu(entries);
  UserInterfaceService::FileRequest request;
  request.parent = this;
  if (chosen == kAssignDocument) {
    request.mode = UserInterfaceService::FileMode::Open;
    // AssignDoc returns at once on an empty path, and so does SaveDocLocally below, so a dialog
    // that gives no choice needs no check here.
    AssignDoc(UserInterfaceService::current()->chooseFile(request));
  } else if (chosen == kDeleteDocument) {
    DeleteDoc();
  } else if (chosen == kOpenDocument) {
    OpenDoc();
  } else if (chosen == kSaveDocument) {
    request.mode = UserInterfaceService::FileMode::Folder;
    request.title = QStringLiteral("Dokument speichern: Wohin soll Relavo das Dokument speichern?");
    request.acceptCaption = QStringLiteral("Select");
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    SaveDocLocally(UserInterfaceService::current()->chooseFile(request));
  }
}

void winClipping::AssignDoc(const QString& path)
{
  // The right is asked for last, so that the permission check runs only when there is an existing
  // file to assign.
  if (!mClipping || path.isEmpty() || !QFileInfo::exists(path) || !mayChangeClipping())
    return;
  // The server stores only so much of a document; told now rather than at the save.
  if (QFileInfo(path).size() > cDocument::kMaxBytes) {
    UIStuff::gMessage(QStringLiteral("Das Dokument „%1“ ist zu groß: höchstens 20 MB werden gespeichert.")
                        .arg(QFileInfo(path).fileName()),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  const std::shared_ptr<cDocument> document = cDocument::NewFromFile(QFileInfo(path));
  // Only a document that is already stored has a row to delete. Its id is read here, before
  // AssignDocument puts the new document in its place.
  if (mClipping->DocumentsId() > 0) {
    dropNewDocuments();
    UnitOfWork()->AddDeleteSQL(QStringLiteral("delete from documents where id=") +
                               QString::number(mClipping->DocumentsId()));
  }
  UnitOfWork()->RegisterAsNew(document);
  mClipping->AssignDocument(document);
  UnitOfWork()->registerAsDirty(mClipping);
  // Last, since it reads the document back from the clipping.
  DisplayDoc();
}

void winClipping::DeleteDoc()
{
  if (!mClipping || !mayChangeClipping())
    return;
  if (mClipping->DocumentsId() > 0) {
    dropNewDocuments();
    // Two statements are queued for a stored document: this one takes the reference off the
    // clipping, the next deletes the document's row. Both are built before RemoveDocument, while
    // the clipping still knows the document's id.
    UnitOfWork()->AddUpdateSQL(QStringLiteral("update clippings set documents_id=NULL where id=") +
                               QString::number(mClipping->Id().getAsInteger()));
    UnitOfWork()->AddDeleteSQL(QStringLiteral("delete from documents where id=") +
                               QString::number(mClipping->DocumentsId()));
  }
  mClipping->RemoveDocument();
  UnitOfWork()->registerAsDirty(mClipping);
  DisplayDoc();
}

void winClipping::OpenDoc()
{
  const std::shared_ptr<cDocument> document = mClipping ? mClipping->Document() : nullptr;
  // Without a file there is nothing to display, and the request ends silently.
  if (document && document->getFolderItem())
    document->DisplayFolderItem();
}

void winClipping::SaveDocLocally(const QString& folder)
{
  const std::shared_ptr<cDocument> document = mClipping ? mClipping->Document() : nullptr;
  if (!document || folder.isEmpty())
    return;
  // Given a folder, the document is asked for its file there. Only when there is one is it shown
  // to the user; an empty result shows nothing.
  if (const std::optional<QFileInfo> file = document->getFolderItem(QByteArray(), QFileInfo(folder)))
    FolderItemExtensions::ShowInFinder(*file);
}
