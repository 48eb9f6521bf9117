/*
 * Shows and edits one person together with the person's jobs, contacts, distribution lists and
 * departments. Loading has two phases: read gathers the data without touching a control, then fill
 * sets mPerson and the controls, so a failed read cannot leave a half-filled window. Controls are
 * found by name and bound to properties of mPerson or mCurSelectedJob, which the bindings look up
 * when they need them. To switch the job, mCurSelectedJob is set first and DisplayJob called after
 * it. Changes are registered with the window's unit of work.
 */
#include "ui/windows/winPerson.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "db/cRessortsRecordSet.h"
#include "db/cUnitOfWork.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "foundation/ApplicationState.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/Cacheable.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/addresses/cPersonenPrivatAnschrift.h"
#include "model/addresses/cRegion.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/PersonNames.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessortSelection.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelDateEditField.h"
#include "ui/controls/cModelEMailEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/MapDisplay.h"
#include "ui/windows/TB_winDetail.h"
#include "ui/windows/winPersonLayout.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// DisplayJob writes one of these two texts into the job fields when no job is selected: this one
// if the list has rows, the next if it is empty.
const QString kNoJobSelected = QStringLiteral("kein Job ausgewählt");
const QString kNoJob = QStringLiteral("kein Job angelegt");
// Decides which regions a new person is offered, since such a person has no stored country yet.
const QString kDefaultCountry = QStringLiteral("Deutschland");

// A bound control and the property it edits (names match ignoring case).
struct BoundField
{
  // Both names are plain strings resolved at run time, so the compiler does not notice when a
  // control or property is renamed.
  const char* control;
  const char* property;
};
// The job fields of the business page and the job details.
constexpr BoundField kJobFields[] = {
  {"TF_Funktion", "funktion"},
  {"TF_PhoneMobile_Job", "PhoneMobile"},
  {"TF_Fax_Job", "Fax"},
  {"TF_PhoneManuell_Job", "mPhoneManuell"},
  {"TF_Phone_Job", "Phone"},
  {"TF_EMailAddress_Manuell_Job", "mEMailAddressManuell"},
  {"TF_EMailAddress_Job", "mEmailaddressNonManuell"},
  {"TF_Skype_Job", "Skype"},
  {"TF_JobStart", "mStartdate"},
  {"TF_JobEnde", "mEnddate"},
  {"TF_JobNotiz", "mNotiz"},
  {"PU_JobStatus", "jobstatusid"},
};

// The person's own fields.
constexpr BoundField kPersonFields[] = {
  {"TF_Vorname", "Vorname"},
  {"TF_Nachname", "Nachname"},
  {"cb_AnredeAdresse", "mAnredeAdresse"},
  {"cb_AnredeBrief", "mRawAnredeBrief"},
  {"TF_EMailAddress_privat", "EMailAddress"},
  {"TF_Phone_privat", "Phone"},
  {"TF_PhoneMobile_privat", "PhoneMobile"},
  {"TF_Fax_Privat", "Fax"},
  {"TF_street_Privat", "street"},
  {"TF_street2_privat", "street2"},
  {"TF_PLZ_privat", "PLZ"},
  {"TF_city_Privat", "City"},
  {"cb_Country_privat", "Country"},
  {"cb_Region_privat", "Region"},
  {"TF_Funktion_privat", "mJobTitle"},
  {"TF_Birthdate", "mBirthdate"},
  {"cb_sprachen", "Sprache"},
  {"TF_Skype_Privat", "Skype"},
  {"TF_URL_Privat", "url"},
  {"TF_Notiz", "Notiz"},
};

// A long value shows its beginning, as a field the user has not entered yet does.
void showBeginnings(const QList<QLineEdit*>& fields)
{
  // The field with the focus is left out, so the caret does not jump while the user types.
  for (QLineEdit* field : fields)
    if (!field->hasFocus())
      field->setCursorPosition(0);
}

void setHeadings(cModelIDListbox* list, const QStringList& headings, const QString& widths)
{
  // The column count comes first because the headings are then set by column index. Empty widths
  // leave the list's own widths in place.
  list->setColumnCount(int(headings.size()));
  list->setHasHeading(true);
  for (int column = 0; column < headings.size(); ++column)
    list->setHeading(column, headings[column]);
  if (!widths.isEmpty())
    list->setColumnWidths(widths);
}

}  // namespace

// What one load shows, read before the first control changes.
struct winPerson::Loaded
{
  std::shared_ptr<cPerson> person;
  bool isNew = false;
  std::shared_ptr<const cUniTableModelSelection> regions;
  std::shared_ptr<cContactSelection> contacts;
  // Both record sets stay null for a new person, who has no stored id to query with; fill then
  // leaves the two lists empty.
  std::shared_ptr<cRessortsRecordSet> ressorts;
  std::shared_ptr<cVerteilerEintraegeRecordSet> verteiler;
  std::shared_ptr<cJobSelection> jobs;
};

winPerson::winPerson()
{
  setWindowTitle(QStringLiteral("Person"));
  // The window can be minimised but not maximised, in line with its fixed size.
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
  mToolbar = new TB_winDetail(this);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winPersonContent"));
  setCentralWidget(content);
  mLayout = std::make_unique<LayoutTable>(content, QSize(winPersonLayout::kWidth, winPersonLayout::kHeight));
  // The user does not resize the window: it follows its content.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The layout counts in design units, so the size is converted to pixels here. ShowStatusDetails
  // changes it later and the window follows through the size constraint.
  content->setFixedSize(mLayout->contentLayout()->pixels(QSize(winPersonLayout::kWidth, winPersonLayout::kHeight)));
  CreateControls();
}

winPerson::~winPerson() = default;

IF_DetailWindow* winPerson::MakeFor(cModel& record)
{
  // A job is accepted as well because it is shown inside its person's window. The two table names
  // must stay in step with evGetTableNamesOfModelsThisWindowCanDisplay.
  const auto table = record.TableName();
  if (table != QLatin1String("personen") && table != QLatin1String("jobs"))
    return nullptr;
  return winDetail::Make<winPerson>();
}

// --- controls ------------------------------------------------------------------------------------

cTabPanel* winPerson::TB_Main() const { return control<cTabPanel>(QStringLiteral("TB_Main")); }
// These accessors find their control by its layout name, so they can be used only after
// CreateControls has added the layout entries.
cTabPanel* winPerson::TB_Head() const { return control<cTabPanel>(QStringLiteral("TB_Head")); }
cModelEditField* winPerson::TF_Vorname() const { return control<cModelEditField>(QStringLiteral("TF_Vorname")); }
cModelEditField* winPerson::TF_Nachname() const { return control<cModelEditField>(QStringLiteral("TF_Nachname")); }
cModelComboBox* winPerson::cb_AnredeAdresse() const
{
  return control<cModelComboBox>(QStringLiteral("cb_AnredeAdresse"));
}
cModelComboBox* winPerson::cb_AnredeBrief() const { return control<cModelComboBox>(QStringLiteral("cb_AnredeBrief")); }
cModelTextArea* winPerson::TF_Notiz() const { return control<cModelTextArea>(QStringLiteral("TF_Notiz")); }
cModelIDListbox* winPerson::LB_Jobs() const { return control<cModelIDListbox>(QStringLiteral("LB_Jobs")); }
cModelIDListbox* winPerson::LB_Contacts() const { return control<cModelIDListbox>(QStringLiteral("LB_Contacts")); }
cModelIDListbox* winPerson::LB_Verteiler() const { return control<cModelIDListbox>(QStringLiteral("LB_Verteiler")); }
cModelIDListbox* winPerson::LB_Ressorts() const { return control<cModelIDListbox>(QStringLiteral("LB_Ressorts")); }
cCheckBox* winPerson::cb_anonymize() const { return control<cCheckBox>(QStringLiteral("cb_anonymize")); }

void winPerson::CreateControls()
{
  // Must come first: everything below looks up controls by name, and this creates them.
  mLayout->addAll(winPersonLayout::Entries());

  setHeadings(LB_Jobs(), {QStringLiteral("Firma"), QStringLiteral("Standort/Abteilung")}, QString());
  setHeadings(LB_Contacts(),
              {QStringLiteral("erstellt von"), QStringLiteral("am"), QStringLiteral("um"), QStringLiteral("Betreff"),
               QStringLiteral("Art"), QStringLiteral("für Kunde")},
              QStringLiteral("140,80,70,1*,110,130"));
  setHeadings(LB_Verteiler(),
              {QStringLiteral("Verteiler"), QStringLiteral("Firma"), QStringLiteral("zugeteilt von"),
               QStringLiteral("am"), QStringLiteral("um")},
              QStringLiteral("1*,180,180,90,80"));
  LB_Verteiler()->setSelectionType(1);
  // Ties each list to the action bar beneath it. evGetNumOfEntriesDisplayer repeats the same four
  // pairs, so a new list has to be entered in both places.
  for (const auto& [list, bar] : {std::pair{"LB_Jobs", "AB_Jobs"}, std::pair{"LB_Contacts", "AB_Contacte"},
                                  std::pair{"LB_Verteiler", "AB_Verteiler"}, std::pair{"LB_Ressorts", "AB_Ressorts"}}) {
    auto* box = control<cModelIDListbox>(QString::fromLatin1(list));
    box->setModelIDHost(this);
    box->setActionBar(control<ActionBar>(QString::fromLatin1(bar)));
  }
  setHeadings(LB_Ressorts(),
              {QStringLiteral("Ressort"), QStringLiteral("Firma"), QStringLiteral("zugeteilt von"),
               QStringLiteral("am"), QStringLiteral("um")},
              QStringLiteral("1*,180,180,90,80"));

  for (const char* name : {"TA_Adressvorschau_JOB", "TA_Adressvorschau_privat"})
    control<QPlainTextEdit>(QString::fromLatin1(name))->setReadOnly(true);
  for (const char* name : {"TF_JobStart", "TF_JobEnde"})
    control<QLineEdit>(QString::fromLatin1(name))->setPlaceholderText(QStringLiteral("00.00.0000"));
  for (const char* name :
       {"Lbl_EmailPrivatBadFormatLabel", "Lbl_EmailJobBadFormatLabel", "Lbl_EmailJobBadFormatLabelmanuell"}) {
    auto* label = control<QLabel>(QString::fromLatin1(name));
    QFont small = label->font();
    // A 10 point font becomes 8.5 points.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setStyleSheet(QStringLiteral("color: #c00000"));
  }
  // Gives an e-mail field the label for a badly formatted address. The label is looked up once and
  // its pointer captured, so it has to live as long as the field can ask for it.
  const auto badFormatLabel = [this](const char* field, const char* label) {
    auto* label_ = control<QLabel>(QString::fromLatin1(label));
    control<cModelEMailEditField>(QString::fromLatin1(field))->evGetBadFormatLabel = [label_] { return label_; };
  };
  badFormatLabel("TF_EMailAddress_privat", "Lbl_EmailPrivatBadFormatLabel");
  badFormatLabel("TF_EMailAddress_Job", "Lbl_EmailJobBadFormatLabel");
  badFormatLabel("TF_EMailAddress_Manuell_Job", "Lbl_EmailJobBadFormatLabelmanuell");
  for (const char* name : {"icBt_GoogleMaps", "icBt_privatGoogleMaps"}) {
    auto* button = control<QToolButton>(QString::fromLatin1(name));
    button->setToolTip(MapDisplay::kHelpTag);
    button->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    // Both buttons share one handler, which chooses the address by the page in view and not by the
    // button pressed.
    connect(button, &QToolButton::clicked, this, [this] { DisplayInGoogleMaps(); });
    // The icon keeps the button within its 19 units.
    button->setIconSize(QSize(13, 13));
  }
  // Each bar gets its buttons when it opens, before the user can press one.
  const auto buttons = [this](const char* bar, bool actionMenu, bool addRemove) {
    auto* actionBar = control<ActionBar>(QString::fromLatin1(bar));
    // Captured by value because the parameters are gone by the time the bar opens. With the bar
    // itself as context, the connection ends when the bar is destroyed.
    connect(actionBar, &ActionBar::Open, actionBar, [actionBar, actionMenu, addRemove] {
      actionBar->setHasAddButton(addRemove);
      actionBar->setHasRemovebutton(addRemove);
      actionBar->setHasActionMenu(actionMenu);
      actionBar->update();
    });
  };
  // The first flag gives the action menu, the second the add and remove buttons. The address bars
  // therefore have a menu only, and the last two bars have add and remove only.
  buttons("AB_Jobs", true, true);
  buttons("AB_Address_Job", true, false);
  buttons("AB_Address_privat", true, false);
  buttons("AB_Contacte", true, true);
  buttons("AB_Verteiler", false, true);
  buttons("AB_Ressorts", false, true);

  for (const BoundField& field : kPersonFields)
    bindPersonField(QString::fromLatin1(field.control), QString::fromLatin1(field.property));
  for (const BoundField& field : kJobFields)
    bindJobField(QString::fromLatin1(field.control), QString::fromLatin1(field.property));
  wireHandlers();
  mLayout->applyTabOrder();
  mLayout->applyBuddies();
}

void winPerson::bindPersonField(const QString& name, const QString& property)
{
  ModelBinding* binding = BoundControls::Of(mLayout->control(name));
  // Reads mPerson at each call, so loading another person needs no new binding.
  binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mPerson; };
  binding->bindTo(property);
}

// Differs from bindPersonField in that the property name is also asked for at the time of use,
// because whether there is a job to bind to changes while the window is open.
void winPerson::bindJobField(const QString& name, const QString& property)
{
  ModelBinding* binding = BoundControls::Of(mLayout->control(name));
  binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mCurSelectedJob; };
  // Without a selected job the field is bound to nothing: it never falls back to the person.
  binding->evGetModelPropertyName = [this, property] { return mCurSelectedJob ? property : QString(); };
}

void winPerson::wireHandlers()
{
  // Both previews are rebuilt while a name is being typed, as the name belongs to the person
  // behind both addresses.
  for (cModelEditField* name : {TF_Vorname(), TF_Nachname()}) {
    connect(name, &cModelEditField::TextChange, this, [this] {
      UpdatePrivatAnschrift();
      UpdateJobAnschrift();
    });
  }
  connect(TF_Vorname(), &cModelEditField::Lostfocus, this, &winPerson::TF_Vorname_Lostfocus);
  connect(TF_Nachname(), &cModelEditField::Lostfocus, this, &winPerson::TF_Nachname_Lostfocus);
  // The two signals have separate handlers: the one for TextChanged takes whatever text is in the
  // box, the one for Change acts only when a row is current.
  connect(cb_AnredeAdresse(), &cModelComboBox::TextChanged, this, &winPerson::cb_AnredeAdresse_TextChanged);
  connect(cb_AnredeAdresse(), &cModelComboBox::Change, this, &winPerson::cb_AnredeAdresse_Change);
  connect(cb_AnredeAdresse(), &cModelComboBox::LostFocus, this, [this] {
    UpdatePrivatAnschrift();
    UpdateJobAnschrift();
  });
  connect(cb_AnredeBrief(), &cModelComboBox::TextChanged, this, &winPerson::cb_AnredeBrief_TextChanged);
  connect(cb_AnredeBrief(), &cModelComboBox::Change, this, &winPerson::cb_AnredeBrief_Change);

  // The private address: the preview follows every part; a new country brings its regions.
  for (const char* name : {"TF_PLZ_privat", "TF_street_Privat", "TF_street2_privat", "TF_city_Privat"})
    connect(control<cModelEditField>(QString::fromLatin1(name)), &cModelEditField::TextChange, this,
            &winPerson::UpdatePrivatAnschrift);
  auto* country = control<cModelComboBox>(QStringLiteral("cb_Country_privat"));
  connect(country, &cModelComboBox::TextChanged, this, [this, country] {
    // The regions are exchanged before the preview is rebuilt, so the box already offers those of
    // the new country.
    fillRegions(country->currentText());
    UpdatePrivatAnschrift();
  });
  auto* sprachen = control<cModelComboBox>(QStringLiteral("cb_sprachen"));
  connect(sprachen, &cModelComboBox::TextChanged, this, &winPerson::registerPersonAsDirty);

  connect(LB_Jobs(), &cModelIDListbox::Change, this, &winPerson::LB_Jobs_Change);
  connect(control<ActionBar>(QStringLiteral("AB_Ressorts")), &ActionBar::AddButtonPressed, this,
          &winPerson::AB_Ressorts_AddButtonPressed);
  connect(control<QToolButton>(QStringLiteral("dt_showJobDetails")), &QToolButton::toggled, this,
          &winPerson::ShowStatusDetails);
}

IF_TextDisplayer* winPerson::evGetNumOfEntriesDisplayer(cListbox& list)
{
  // The lists are told apart by address. A list that is none of these four gets no display for its
  // count.
  if (&list == LB_Jobs())
    return control<ActionBar>(QStringLiteral("AB_Jobs"));
  if (&list == LB_Contacts())
    return control<ActionBar>(QStringLiteral("AB_Contacte"));
  if (&list == LB_Verteiler())
    return control<ActionBar>(QStringLiteral("AB_Verteiler"));
  if (&list == LB_Ressorts())
    return control<ActionBar>(QStringLiteral("AB_Ressorts"));
  return nullptr;
}

bool winPerson::evModelsCanShowInfo(cModelIDListbox& list) { return &list == LB_Jobs(); }

// --- the base's events ---------------------------------------------------------------------------

std::shared_ptr<cModel> winPerson::evGetModel(bool) { return mPerson; }

QToolBar* winPerson::evGetToolbar() { return mToolbar; }

QStringList winPerson::evGetTableNamesOfModelsThisWindowCanDisplay()
{
  return {QStringLiteral("personen"), QStringLiteral("jobs")};
}

void winPerson::evSetUp()
{
  // Read once per run and kept (Cacheable): a second window asks the database nothing.
  cb_AnredeBrief()->addItems(Cacheable::BriefAnreden());
  // A Qt combo box makes its first row current when rows enter an empty box. Resetting the value
  // keeps that row from looking like the user's choice; the other boxes below are reset for the
  // same reason.
  cb_AnredeBrief()->SetValueWithInitValue(QString());
  cb_AnredeAdresse()->addItems(Cacheable::AdressAnreden());
  cb_AnredeAdresse()->SetValueWithInitValue(QString());
  auto* country = control<cModelComboBox>(QStringLiteral("cb_Country_privat"));
  country->AddModels(Cacheable::Countries().get());
  country->SetValueWithInitValue(QString());
  control<cModelPopup>(QStringLiteral("PU_JobStatus"))->AddModels(Cacheable::JobStatus().get(), true);
  auto* sprachen = control<cModelComboBox>(QStringLiteral("cb_sprachen"));
  sprachen->addItems(Cacheable::Sprachen());
  sprachen->SetValueWithInitValue(QString());
}

void winPerson::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // Forgets the name checked for the previous record, so that the next one gets its own search for
  // namesakes.
  mNameDoublettenChecked.clear();
  // A person opens with the first job selected, a job with that job selected. Any other model
  // leaves the window as it is.
  if (auto person = std::dynamic_pointer_cast<cPerson>(model))
    InitWithPerson(person, true);
  else if (auto job = std::dynamic_pointer_cast<cJob>(model))
    InitWithJob(job);
  // There is still no person when a job without one was passed in. The box is ticked as soon as
  // the list of exceptions has an entry.
  if (mPerson)
    cb_anonymize()->SetValue(!mPerson->mAnonymizedForEverybodyExcept.isEmpty());
}

// --- loading -------------------------------------------------------------------------------------

winPerson::Loaded winPerson::read(const std::shared_ptr<cPerson>& person) const
{
  Loaded loaded;
  loaded.person = person;
  loaded.isNew = person->IsNew();
  // The house address first: a person without one gets its null address, which the fields show.
  person->HouseAddress();
  // A new person is offered the regions of "Deutschland", a stored one those of the stored
  // country.
  loaded.regions = cRegion::getSelection(loaded.isNew ? kDefaultCountry : person->Country());
  loaded.contacts = cContactSelection::NewInstanceForContactpartner(*person);
  if (!loaded.isNew) {
    loaded.ressorts = cRessortsRecordSet::NewInstanceForPersonId(person->Id());
    // The count itself is not used. Asking for it here means that an exception it raises is still
    // caught in InitWithPerson, before any control has changed.
    loaded.ressorts->rowCount();
    loaded.verteiler = cVerteilerEintraegeRecordSet::NewInstanceForModelID(person->ModelId(true));
    loaded.verteiler->rowCount();
  }
  loaded.jobs = person->Jobs();
  return loaded;
}

void winPerson::InitWithPerson(const std::shared_ptr<cPerson>& person, bool selectFirstJob)
{
  Loaded loaded;
  // A failed read empties and locks the window, so nothing of the previous person can be edited
  // under a wrong impression. The exception is passed on, and the caller still learns of the
  // failure.
  try {
    loaded = read(person);
  } catch (...) {
    clearAndDisable();
    throw;
  }
  // A window emptied by a failed load is editable again for a user who may change the person.
  if (mClearedByFailure && UserMayUpdateModel())
    BoundControls::SetReadOnly(this, false);
  mClearedByFailure = false;
  fill(loaded, selectFirstJob);
}

void winPerson::fillRegions(const QString& country)
{
  auto* regions = control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  // Kept before clear() because clearing the rows loses the text, which may be one the user typed
  // and no row contains.
  const QString shown = regions->currentText();
  // New rows write nothing: the box's own text is put back as it was.
  regions->Binding()->Silently([&] {
    regions->clear();
    regions->AddModels(const_cast<cUniTableModelSelection*>(cRegion::getSelection(country).get()));
    regions->SetValueWithInitValue(shown);
  });
}

void winPerson::fill(const Loaded& loaded, bool selectFirstJob)
{
  const std::shared_ptr<cPerson>& person = loaded.person;
  // Set before any control is filled, so that a binding asked during the filling already answers
  // with the new person.
  mPerson = person;
  auto* regions = control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  // The rows are exchanged silently so that emptying the box does not write an empty region into
  // the person. The region itself is set further below, when the rows are there.
  regions->Binding()->Silently([&] {
    regions->clear();
    regions->AddModels(const_cast<cUniTableModelSelection*>(loaded.regions.get()));
  });
  setWindowTitle(loaded.isNew ? QStringLiteral("Neue Person") : QStringLiteral("Person ") + person->Bezeichnung(false));

  const auto init = [this](const char* name, const QString& text) {
    control<cModelEditField>(QString::fromLatin1(name))->Init(text);
  };
  const auto text = [&person](const char* property) { return person->Value(QString::fromLatin1(property)).toString(); };
  init("TF_Vorname", person->Vorname());
  // TF_Vorname_Lostfocus compares with this, so merely passing through the unchanged field guesses
  // no salutation.
  mVornameGuessedFrom = person->Vorname();
  init("TF_Nachname", person->Nachname());
  init("TF_EMailAddress_privat", person->EMailAddress()->stringValue(false));
  init("TF_Phone_privat", text("Phone"));
  init("TF_PhoneMobile_privat", text("PhoneMobile"));
  init("TF_Fax_Privat", text("Fax"));
  init("TF_street_Privat", text("street"));
  init("TF_street2_privat", text("street2"));
  init("TF_PLZ_privat", text("PLZ"));
  TF_Notiz()->Init(person->Value(QStringLiteral("Notiz")).toString());
  init("TF_Skype_Privat", text("Skype"));
  init("TF_URL_Privat", person->url());
  init("TF_Funktion_privat", text("mJobTitle"));
  init("TF_city_Privat", text("City"));
  cb_AnredeAdresse()->SetValueWithInitValue(text("mAnredeAdresse"));
  cb_AnredeBrief()->SetValueWithInitValue(text("mRawAnredeBrief"));
  regions->SetValueWithInitValue(text("Region"));
  control<cModelComboBox>(QStringLiteral("cb_Country_privat"))->SetValueWithInitValue(text("Country"));
  control<cModelComboBox>(QStringLiteral("cb_sprachen"))->SetValueWithInitValue(person->Sprache());
  const QDate birthday = person->Value(QStringLiteral("mBirthdate")).toDate();
  // A missing or invalid date shows as an empty field.
  init("TF_Birthdate", birthday.isValid() ? birthday.toString(kDateFormat) : QString());

  auto* photo = control<QLabel>(QStringLiteral("ImageWell1"));
  QPixmap picture;
  const QByteArray stored = person->Picture();
  // The picture may be stored as image bytes or as their Base64 text. The bytes are tried first,
  // then the decoded text; if neither loads, the label stays empty.
  if (!stored.isEmpty() && !picture.loadFromData(stored))
    picture.loadFromData(QByteArray::fromBase64(stored));
  // The proportions are kept: a picture of 400 by 200 in a label of 100 by 100 becomes 100 by 50.
  photo->setPixmap(picture.isNull()
                     ? QPixmap()
                     : picture.scaled(photo->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  UpdatePrivatAnschrift();

  cModelIDListbox* contacts = LB_Contacts();
  contacts->DeleteAllRows(false);
  if (loaded.contacts) {
    for (const auto& record : loaded.contacts->Values()) {
      auto contact = std::dynamic_pointer_cast<cContact>(record);
      if (!contact)
        continue;
      // A contact without a sending time gets the "noch nicht versendet" text in the date column
      // and an empty time.
      const std::optional<QDateTime> sent = contact->DateTimeSentOnAt();
      contacts->AddRow(QStringList{
        contact->CreateUserName(), sent ? sent->date().toString(kDateFormat) : QStringLiteral("noch nicht versendet"),
        sent ? sent->time().toString(QStringLiteral("HH:mm")) : QString(), contact->Bezeichnung(false),
        contact->ContactTypeBezeichnung(), contact->CustomersName()});
      // The id goes to the row just added, which is the last: with five rows that is index 4.
      contacts->setModelId(contacts->ListCount() - 1, contact->ModelId(true));
    }
  }
  contacts->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainContactsTab();

  LB_Ressorts()->DeleteAllRows(false);
  // The record set is null for a new person; the list then stays empty and the tab caption counts
  // 0.
  if (loaded.ressorts)
    LB_Ressorts()->DisplayRs(*loaded.ressorts, 0);
  LB_Ressorts()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainRessortsTab();
  LB_Verteiler()->DeleteAllRows(false);
  if (loaded.verteiler)
    LB_Verteiler()->DisplayRs(*loaded.verteiler, 0);
  LB_Verteiler()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainVerteilerTab();

  LB_Jobs()->DeleteAllRows(false);
  if (loaded.jobs) {
    // Jobs not stored yet are registered with the unit of work, which otherwise would not know of
    // them when it saves. Each job is appended with -1, as the list has just been emptied and
    // needs no search.
    for (const std::shared_ptr<cJob>& job : loaded.jobs->Jobs()) {
      if (job->IsNew())
        UnitOfWork()->RegisterAsNew(job);
      DisplayJobInLB(job, -1);
    }
  }
  LB_Jobs()->refreshNumOfDisplayedRowsWithTimer();
  // With selectFirstJob false a stored person starts without a job. InitWithJob calls it that way
  // and selects its own job afterwards.
  if (LB_Jobs()->ListCount() > 0 && selectFirstJob) {
    if (std::shared_ptr<cJob> first = loaded.jobs->getJobForIndex(0))
      mCurSelectedJob = first;
  } else if (!person->IsNew()) {
    mCurSelectedJob.reset();
  }
  DisplayJob();
  // Runs after the texts are set, because setting a text moves the caret to its end.
  showBeginnings(centralWidget()->findChildren<QLineEdit*>());
  // Has to follow DisplayJob, which gives the focus to the job list when a job is selected.
  if (person->IsNew())
    TF_Vorname()->setFocus(Qt::OtherFocusReason);
}

void winPerson::clearAndDisable()
{
  // Both records are dropped before the fields are emptied, so the bindings find no model and the
  // emptying cannot be written into the person or the job.
  mPerson.reset();
  mCurSelectedJob.reset();
  setWindowTitle(QStringLiteral("Person"));
  for (cModelIDListbox* list : {LB_Jobs(), LB_Contacts(), LB_Verteiler(), LB_Ressorts()})
    list->DeleteAllRows(true);
  for (QLineEdit* field : centralWidget()->findChildren<QLineEdit*>()) {
    // Line edits that are not of this kind, such as those inside other controls, are left alone
    // here.
    if (auto* bound = qobject_cast<cInitializeableTextfield*>(field))
      bound->Init(QString());
  }
  for (cModelComboBox* box : centralWidget()->findChildren<cModelComboBox*>())
    box->SetValueWithInitValue(QString());
  for (QPlainTextEdit* area : centralWidget()->findChildren<QPlainTextEdit*>()) {
    // The address previews are plain text areas without a bound value and get their text set
    // directly.
    if (auto* bound = qobject_cast<cModelTextArea*>(area))
      bound->Init(QString());
    else
      area->setPlainText(QString());
  }
  control<QLabel>(QStringLiteral("ImageWell1"))->setPixmap(QPixmap());
  // The captions are built from the row counts, so they follow the emptying of the lists.
  RefreshTB_MainContactsTab();
  RefreshTB_MainVerteilerTab();
  RefreshTB_MainRessortsTab();
  BoundControls::SetReadOnly(this, true);
  // Tells the next successful InitWithPerson that the window was locked here, so that it lifts the
  // lock for a user who may change the person.
  mClearedByFailure = true;
}

void winPerson::InitWithJob(const std::shared_ptr<cJob>& job)
{
  std::shared_ptr<cPerson> person = job->Person();
  // A job without a person leaves the window's content unchanged.
  if (!person)
    return;
  InitWithPerson(person, false);
  // The job is taken from the person's own list and not from the argument: LB_Jobs_Change compares
  // pointers, so the window has to work with the list's objects. A job not found there gives the
  // display without a job.
  mCurSelectedJob = person->Jobs()->getJobForModelId(job->ModelId(true));
  DisplayJob();
}

// --- jobs ----------------------------------------------------------------------------------------

void winPerson::DisplayJobInLB(const std::shared_ptr<cJob>& job, int row)
{
  cModelIDListbox* list = LB_Jobs();
  // The row is a real index or one of two codes: -2 searches for the job by id, -1 appends. A
  // search that finds nothing also ends in appending, so -2 means update or add.
  if (row == -2)
    row = list->getRowForModelId(job->ModelId(true));
  if (row < 0) {
    list->AddRow(QStringList{job->CompanyBezeichnung(), job->CompanyUnitBezeichnung()});
    row = list->ListCount() - 1;
  } else {
    list->setCell(row, 0, job->CompanyBezeichnung());
    list->setCell(row, 1, job->CompanyUnitBezeichnung());
  }
  list->setModelId(row, job->ModelId(true));
  list->setIsActive(row, job->IsActive());
  list->refreshNumOfDisplayedRowsWithTimer();
}

void winPerson::LB_Jobs_Change()
{
  const int row = LB_Jobs()->ListIndex();
  if (!mPerson || row < 0)
    return;
  const std::optional<cModelID> id = LB_Jobs()->ModelId(row);
  if (!id)
    return;
  std::shared_ptr<cJob> job = mPerson->Jobs()->getJobForModelId(*id);
  // Stops the circle in which DisplayJob selects a row and the list reports that selection back
  // here.
  if (!job || job == mCurSelectedJob)
    return;
  // The bindings read this pointer, so it has to change before DisplayJob fills the fields.
  mCurSelectedJob = job;
  DisplayJob();
}

void winPerson::DisplayJob()
{
  const bool hasJob = mCurSelectedJob != nullptr;
  const QString none = LB_Jobs()->ListCount() > 0 ? kNoJobSelected : kNoJob;
  for (const BoundField& field : kJobFields) {
    QWidget* control = mLayout->control(QString::fromLatin1(field.control));
    // A job field can be used only when there is a job and the user may change the record.
    control->setEnabled(hasJob && UserMayUpdateModel());
    // With a job the fields get their values further below, in one go. The placeholder texts are
    // only for the case without one.
    if (hasJob)
      continue;
    if (auto* text = qobject_cast<cModelEditField*>(control))
      text->Init(none);
    else if (auto* area = qobject_cast<cModelTextArea*>(control))
      area->Init(none);
    else if (auto* popup = qobject_cast<cModelPopup*>(control))
      popup->SetValueWithInitID(std::nullopt);
  }
  control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"))->setEnabled(hasJob);
  control<QToolButton>(QStringLiteral("dt_showJobDetails"))->setEnabled(hasJob);
  if (!hasJob) {
    control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"))->setPlainText(none);
    return;
  }
  // Reached only with a job; the fields then take its values through the bindings that
  // CreateControls set up.
  BoundControls::Fill(this, mCurSelectedJob);
  QList<QLineEdit*> fields;
  for (const BoundField& field : kJobFields)
    if (auto* text = qobject_cast<QLineEdit*>(mLayout->control(QString::fromLatin1(field.control))))
      fields << text;
  showBeginnings(fields);
  UpdateJobAnschrift();
  cModelIDListbox* list = LB_Jobs();
  // Rewrites the job's row as well, so that the company and unit shown in the list match the
  // fields; -2 finds the row by id.
  DisplayJobInLB(mCurSelectedJob, -2);
  const int row = list->getRowForModelId(mCurSelectedJob->ModelId(true));
  // Selecting is left out when the row is already current, which spares the list another change of
  // selection.
  if (row >= 0 && list->ListIndex() != row)
    list->setListIndex(row);
  list->setFocus(Qt::OtherFocusReason);
}

void winPerson::ShowStatusDetails(bool show)
{
  AnchorLayout* root = mLayout->contentLayout();
  const int width = show ? winPersonLayout::kWideWidth : winPersonLayout::kWidth;
  const int mainWidth = show ? winPersonLayout::kWideMainWidth : winPersonLayout::kMainWidth;
  // The design size is changed first because the geometry set below is measured against it.
  root->setDesignSize(QSize(width, winPersonLayout::kHeight));
  centralWidget()->setFixedSize(root->pixels(QSize(width, winPersonLayout::kHeight)));
  const QRect main = TB_Main()->geometry();
  // Only the width is converted from design units; the height comes from the current geometry and
  // is in pixels already.
  AnchorLayout::setControlGeometry(TB_Main(), QRect(main.topLeft(), QSize(root->pixels(mainWidth), main.height())));
  root->activate();
  for (const QString& name : winPersonLayout::JobDetailControls()) {
    // The detail controls are moved into the tab panel when they are shown. Hiding them changes
    // nothing but their visibility.
    if (show)
      mLayout->moveToPage(name, QStringLiteral("TB_Main"), 1);
    mLayout->control(name)->setVisible(show);
  }
}

// --- departments -------------------------------------------------------------------------------

bool winPerson::savedBeforeAssigning()
{
  // The record that will receive the assignment decides: the selected job, else the person. It
  // must be stored because the insert statements name it by its id. The caller has made sure that
  // there is a person.
  const bool isNew = mCurSelectedJob ? mCurSelectedJob->IsNew() : mPerson->IsNew();
  if (!isNew)
    return true;
  if (!UIStuff::gConfirm(
        QStringLiteral("Bevor die Zuteilung vorgenommen werden kann, muss der Datensatz gespeichert werden."),
        QString(), false, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), this))
    return false;
  // A failed save returns false, and the caller then assigns nothing.
  return Save();
}

void winPerson::AB_Ressorts_AddButtonPressed()
{
  if (!mPerson || !savedBeforeAssigning())
    return;
  const std::shared_ptr<cRessortSelection> picked = cRessortSelection::NewInstancePickedByUser();
  for (const std::shared_ptr<IF_Model>& entry : picked->Values()) {
    auto ressort = std::dynamic_pointer_cast<cModel>(entry);
    if (!ressort)
      continue;
    const QString ressortId = ressort->Id().stringValue();
    // The assignment belongs to the selected job, or to the person when none is selected. Job 12
    // and department 5 give "insert into jobs_ressorts (jobs_id,ressorts_id) values(12,5)", handed
    // to the unit of work.
    if (mCurSelectedJob)
      UnitOfWork()->AddUpdateSQL(QStringLiteral("insert into jobs_ressorts (jobs_id,ressorts_id) values(") +
                                 mCurSelectedJob->Id().stringValue() + QLatin1Char(',') + ressortId + QLatin1Char(')'));
    else
      UnitOfWork()->AddUpdateSQL(QStringLiteral("insert into personen_ressorts (personen_id,ressorts_id) values(") +
                                 mPerson->Id().stringValue() + QLatin1Char(',') + ressortId + QLatin1Char(')'));
    DisplayRessortInLB(ressort);
  }
  RefreshTB_MainRessortsTab();
  LB_Ressorts()->refreshNumOfDisplayedRowsWithTimer();
}

void winPerson::DisplayRessortInLB(const std::shared_ptr<cModel>& ressort)
{
  cModelIDListbox* list = LB_Ressorts();
  // A department that is already listed has its row refreshed and does not appear twice. A new row
  // gets the name alone, leaving its other columns empty.
  int row = list->getRowForModelId(ressort->ModelId(true));
  if (row < 0) {
    list->AddRow(QStringList{ressort->Bezeichnung(false)});
    row = list->ListCount() - 1;
  } else {
    list->setCell(row, 0, ressort->Bezeichnung(false));
  }
  list->setModelId(row, ressort->ModelId(true));
}

// --- addresses and captions ----------------------------------------------------------------------

void winPerson::UpdatePrivatAnschrift()
{
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_privat"));
  if (!mPerson) {
    preview->setPlainText(QString());
    return;
  }
  // Built from the record and not from the fields, so typed text appears in the preview once its
  // binding has stored it.
  cPersonenPrivatAnschrift address(*mPerson);
  preview->setPlainText(address.IsComplete() ? address.getAsUserFriendlyString()
                                             : QStringLiteral("Anschrift ist unvollständig"));
}

void winPerson::UpdateJobAnschrift()
{
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"));
  if (!mCurSelectedJob) {
    preview->setPlainText(QString());
    return;
  }
  cJobAnschrift address(mCurSelectedJob);
  preview->setPlainText(address.getAsUserFriendlyString());
}

void winPerson::RefreshTB_MainContactsTab()
{
  // The captions address their pages by number, here and in the next two methods: 2, 3 and 4 must
  // match the order of the tabs. Three contacts give "Kontakte (3)".
  TB_Main()->setTabText(2, QStringLiteral("Kontakte (%1)").arg(LB_Contacts()->ListCount()));
}

void winPerson::RefreshTB_MainVerteilerTab()
{
  TB_Main()->setTabText(3, QStringLiteral("Verteiler (%1)").arg(LB_Verteiler()->ListCount()));
}

void winPerson::RefreshTB_MainRessortsTab()
{
  TB_Main()->setTabText(4, QStringLiteral("Ressorts (%1)").arg(LB_Ressorts()->ListCount()));
}

// --- names and salutations -----------------------------------------------------------------------

void winPerson::registerPersonAsDirty()
{
  if (mPerson)
    UnitOfWork()->registerAsDirty(mPerson);
}

void winPerson::TF_Vorname_Lostfocus()
{
  DoublettenCheck();
  UpdatePrivatAnschrift();
  UpdateJobAnschrift();
  // The address salutation guessed from the first name, only where there is none yet, the name
  // says enough, and the user may change the person.
  if (!mPerson || TF_Vorname()->text() == mVornameGuessedFrom)
    return;
  // Noted before the conditions below are tested, so each entered name gets one attempt. Leaving
  // the field again without a change ends at the comparison above.
  mVornameGuessedFrom = TF_Vorname()->text();
  // A name of two letters such as "Al" is too short for a guess; "Eva" with three is long enough.
  // A salutation that is already there is kept.
  if (!UserMayUpdateModel() || !cb_AnredeAdresse()->currentText().isEmpty() || TF_Vorname()->text().size() <= 2)
    return;
  const QString guess = PersonNames::GuessAnredeAdresseFromVorname(TF_Vorname()->text());
  if (guess.isEmpty())
    return;
  cb_AnredeAdresse()->setEditText(guess);
  // The record is set here directly, in addition to the text in the box.
  mPerson->ChangeProperty(QStringLiteral("mAnredeAdresse"), guess);
}

void winPerson::TF_Nachname_Lostfocus()
{
  DoublettenCheck();
  UpdatePrivatAnschrift();
  UpdateJobAnschrift();
}

void winPerson::cb_AnredeAdresse_TextChanged()
{
  if (!mPerson)
    return;
  const QString adresse = cb_AnredeAdresse()->currentText();
  mPerson->ChangeProperty(QStringLiteral("mAnredeAdresse"), adresse);
  // The letter salutation is derived from the address salutation only while it is empty, so one
  // that the user has entered is not overwritten.
  if (cb_AnredeBrief()->currentText().isEmpty())
    cb_AnredeBrief()->setEditText(PersonNames::GuessBriefanredeWithAdressAnrede(adresse));
  registerPersonAsDirty();
}

// Writes a salutation and marks the person as changed; the result tells whether there was anything
// to write. Needs a person, which both callers check first.
bool winPerson::changeSalutation(const QString& property, const QString& value)
{
  // An editable combo box picks the row of its text when it is left; that chooses nothing new.
  if (mPerson->Value(property).toString() == value)
    return false;
  mPerson->ChangeProperty(property, value);
  registerPersonAsDirty();
  return true;
}

void winPerson::cb_AnredeAdresse_Change()
{
  // An index below 0 means that the text belongs to no row, so nothing was picked.
  if (!mPerson || cb_AnredeAdresse()->currentIndex() < 0)
    return;
  if (!changeSalutation(QStringLiteral("mAnredeAdresse"), cb_AnredeAdresse()->currentText()))
    return;
  if (cb_AnredeBrief()->currentText().isEmpty()) {
    // Takes the letter salutation from the same row number, so the two lists must be in the same
    // order: address row 1 brings letter row 1. Past the end of the letter list, itemText gives an
    // empty text.
    const int row = cb_AnredeAdresse()->getRowForText(cb_AnredeAdresse()->currentText());
    if (row >= 0)
      cb_AnredeBrief()->setEditText(cb_AnredeBrief()->itemText(row));
  }
}

void winPerson::cb_AnredeBrief_TextChanged()
{
  if (!mPerson)
    return;
  mPerson->ChangeProperty(QStringLiteral("mRawAnredeBrief"), cb_AnredeBrief()->currentText());
  // The button is enabled by hand at this point, if the window has one.
  if (QAction* save = getSaveToolButton())
    save->setEnabled(true);
}

void winPerson::cb_AnredeBrief_Change()
{
  if (!mPerson || cb_AnredeBrief()->currentIndex() < 0)
    return;
  changeSalutation(QStringLiteral("mRawAnredeBrief"), cb_AnredeBrief()->currentText());
}

void winPerson::DoublettenCheck()
{
  // Fields also lose the focus while a window closes or the application quits; no question may
  // come up then.
  if (IsClosing() || ApplicationState::AppTriesToQuit() || !mPerson)
    return;
  const QString fullName = mPerson->Bezeichnung(false);
  // The comparison ignores case: after "Anna Muster", "anna muster" is not searched again. Without
  // both a first and a last name there is no search either.
  if (fullName.compare(mNameDoublettenChecked, Qt::CaseInsensitive) == 0 || mPerson->Vorname().isEmpty() ||
      mPerson->Nachname().isEmpty())
    return;
  // Noted before the search and its dialogs. A dialog can take the focus and set off this check
  // again, which then ends at the comparison above; a namesake the user ignored is not reported
  // twice.
  mNameDoublettenChecked = fullName;
  // Persons are read as the user may see them: a namesake anonymised for the user has no name.
  const auto rows =
    DB::DB_Select(QStringLiteral("Select id from vw_personen_masked p where fullname(p)=") +
                    StringExtensions::getAsSQLFriendlyString(fullName) + QStringLiteral(" and id !=") +
                    mPerson->Id().stringValue() + QStringLiteral(" and f_record_visible_to_currentuser(p)"),
                  cTable(QStringLiteral("personen")));
  const qint64 count = rows->rowCount();
  if (count == 0)
    return;
  if (count == 1) {
    // Columns are counted from 1, and the id is the only one selected.
    const qint64 id = rows->getAsInteger(1);
    if (!UIStuff::gConfirm(QStringLiteral("Es gibt schon eine Person dieses Namens."), QString(), false,
                           QStringLiteral("Anzeigen"), QStringLiteral("Ignorieren"), this))
      return;
    std::shared_ptr<cModel> namesake = cModel::NewInstance(QStringLiteral("personen"), id, false);
    namesake->Show();
    // Shifts the namesake's window from where it opened, for example from 100,100 to 120,140, so
    // that it does not lie exactly over this one.
    if (IF_DetailWindow* window = namesake->getInputWindow(false))
      if (auto* widget = qobject_cast<QWidget*>(window->WindowObject()))
        widget->move(widget->x() + 20, widget->y() + 40);
    return;
  }
  // With several namesakes there is no single record to offer, so the user is told the number
  // only.
  UIStuff::gMessageWithinParentWindow(
    QStringLiteral("Es gibt schon ") + QString::number(count) + QStringLiteral(" Personen dieses Namens."), this, 0);
}

void winPerson::DisplayInGoogleMaps()
{
  // The page in view decides: the selected job's unit address, or the person's own address (also
  // one typed and not yet saved).
  const int page = TB_Main()->currentIndex();
  if (page == 0 && mCurSelectedJob)
    MapDisplay::Show(mCurSelectedJob->getHouseAddress());
  else if (page == 1 && mPerson)
    MapDisplay::Show(mPerson->getHouseAddressPrivate());
}
