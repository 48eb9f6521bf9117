/*
 * Drives the detail window for a person and that person's jobs: it loads the record into named
 * controls, carries edits back and queues what is to be written on the window's unit of work. A
 * load has two halves, read, which fetches into a Loaded, and fill, which puts it on screen.
 * mPerson, mCurSelectedJob and mMasked are the state most handlers start from; bound fields ask
 * for the two records when they need them, so replacing a pointer re-aims them. DisplayJob has to
 * follow a change of job, and anonymize settles what is hidden and editable.
 */
#include "ui/windows/person/winPerson.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/ReadAhead.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cRessortsRecordSet.h"
#include "db/cUnitOfWork.h"
#include "db/cVerteilerEintraegeRecordSet.h"
#include "foundation/ApplicationState.h"
#include "foundation/DateExtensions.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FileTypes.h"
#include "foundation/PluginLoader.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "foundation/cUserPermissionViolationException.h"
#include "model/Cacheable.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"
#include "model/addresses/cJobAnschrift.h"
#include "model/addresses/cPLZ.h"
#include "model/addresses/cPersonenPrivatAnschrift.h"
#include "model/addresses/cRegion.h"
#include "model/cRecordNotFoundException.h"
#include "model/companies/cCompanyUnit.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/jobs/cJob.h"
#include "model/jobs/cJobSelection.h"
#include "model/persons/PersonNames.h"
#include "model/persons/PersonPhoto.h"
#include "model/persons/cPerson.h"
#include "model/ressorts/cRessort.h"
#include "model/ressorts/cRessortSelection.h"
#include "model/verteiler/cJobVerteilerEintrag.h"
#include "model/verteiler/cPersonVerteilerEintrag.h"
#include "model/verteiler/cVerteiler.h"
#include "platform/TextRowsBuilder.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/Controlextensions.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/PostcodeCheck.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelDateEditField.h"
#include "ui/controls/cModelEMailEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cTabPanel.h"
#include "ui/controls/cc_SocialMediaControl.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/MapDisplay.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/person/ContactHistoryExport.h"
#include "ui/windows/person/RessortLinkList.h"
#include "ui/windows/person/VerteilerEntryList.h"
#include "ui/windows/person/winPersonLayout.h"
#include "ui/windows/pickers/winCompanyUnitSelect.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QToolButton>

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// The contact list's day column as drawn; a row that states a delivery instead of a day widens it.
constexpr int kContactDayWidth = 80;
// The columns of the contact history.
constexpr int kContactColumns = 6;
const QString kNoJobSelected = QStringLiteral("kein Job ausgewählt");
const QString kNoJob = QStringLiteral("kein Job angelegt");
const QString kDefaultCountry = QStringLiteral("Deutschland");
// One fixed text for every hidden value, so neither the length nor the absence of the real value
// shows through.
const QString kMask = QStringLiteral("••••••••");
const QString kAnonymizeCaption = QStringLiteral("für alle Benutzer außer mir anonymisieren");
// Values of AdressenPrefModes_ID. The private address menu offers 2 and 3, the job's offers 1 and
// 3; in both, 3 is the mode in which the preview can be typed into.
constexpr qint64 kModeAutomatic = 1;
constexpr qint64 kModeHouseAddress = 2;
constexpr qint64 kModeManual = 3;

// The personal data an anonymisation hides in the window: true for a control that shows the mask
// text, false for one that is only disabled.
struct MaskedControl
{
  // Name in the layout table; anonymize skips an entry whose name finds no control.
  const char* control;
  bool masked;
};
// Each control here is disabled while the person is masked. For entries marked true anonymize also
// writes the mask text, and it knows three kinds of widget for that: initialisable text fields,
// model text areas and plain text edits. A control of another kind marked true would be disabled
// with its value still readable.
constexpr MaskedControl kPersonMaskedControls[] = {
  {"TF_Nachname", true},
  {"TF_Vorname", true},
  {"TF_Birthdate", true},
  {"TF_EMailAddress_privat", true},
  {"TF_PhoneMobile_privat", true},
  {"TF_Phone_privat", true},
  {"cc_SocialMediaControl1", false},
  {"TF_Skype_Privat", true},
  {"TA_Adressvorschau_privat", true},
  {"TF_Notiz", true},
  {"TF_Fax_Privat", true},
  {"TF_street_Privat", true},
  {"TF_street2_privat", true},
  {"TF_PLZ_privat", true},
  {"TF_city_Privat", true},
  {"TF_Funktion_privat", true},
  {"TF_URL_Privat", true},
  // Further ways to the hidden data: the photo, the maps and the address modes; and what the
  // server masks or keeps as it is for this login (salutations, the address's country and
  // region), so that no edit is made that the save would be refused for.
  {"cb_AnredeAdresse", false},
  {"cb_AnredeBrief", false},
  {"cb_Country_privat", false},
  {"cb_Region_privat", false},
  {"ImageWell1", false},
  {"cAutoIconButton1", false},
  {"icBt_privatGoogleMaps", false},
  {"icBt_GoogleMaps", false},
  {"AB_Address_privat", false},
  {"AB_Address_Job", false},
};
// The job's fields that show the mask text; every job field is disabled while masked.
constexpr const char* kJobMaskedControls[] = {"TF_EMailAddress_Job", "TF_EMailAddress_Manuell_Job",
                                              "TF_PhoneMobile_Job",  "TF_PhoneManuell_Job",
                                              "TF_Phone_Job",        "TF_Skype_Job"};
// The job's text fields that show the no-job message.
constexpr const char* kJobTextFields[] = {"TF_PhoneMobile_Job", "TF_Phone_Job",        "TF_PhoneManuell_Job",
                                          "TF_Fax_Job",         "TF_EMailAddress_Job", "TF_EMailAddress_Manuell_Job",
                                          "TF_Funktion",        "TF_Skype_Job"};

// Holds the picker shared by the person windows in a function-local static and returns it by
// reference, so that setUnitPicker can exchange it. The standard picker runs the selection dialog
// modally; chosen stays empty unless the dialog's callback sets it.
winPerson::UnitPicker& unitPicker()
{
  static winPerson::UnitPicker picker = [](QWidget* parent) -> std::optional<cModelID> {
    std::optional<cModelID> chosen;
    ModalDialog::run(new winCompanyUnitSelect(false, parent), parent,
                     [&chosen](winCompanyUnitSelect& dialog) { chosen = dialog.SelectedModelId(); });
    return chosen;
  };
  return picker;
}

// Shows the entries (text, tag, check mark) as a pop-up menu at the pointer; the chosen entry's
// tag, none when the user chose nothing.
std::optional<QVariant> popUp(const std::vector<std::tuple<QString, QVariant, bool>>& entries)
{
  MenuItem menu;
  for (const auto& [text, tag, checked] : entries)
    Controlextensions::append(menu, text, tag, checked);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!chosen)
    return std::nullopt;
  // An entry without a tag answers with its caption. The job, photo and export menus pass invalid
  // tags and compare the answer with the caption; the address menus pass mode numbers and read
  // them back with toLongLong.
  return chosen->Tag().isValid() ? chosen->Tag() : QVariant(chosen->Text());
}

// A bound control and the property it edits (names match ignoring case).
struct BoundField
{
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
  // The field with the focus is left out: moving its cursor would disturb the user's typing.
  for (QLineEdit* field : fields)
    if (!field->hasFocus())
      field->setCursorPosition(0);
}

void setHeadings(cModelIDListbox* list, const QStringList& headings, const QString& widths)
{
  list->setColumnCount(int(headings.size()));
  list->setHasHeading(true);
  for (int column = 0; column < headings.size(); ++column)
    list->setHeading(column, headings[column]);
  // An empty text keeps the list's own widths, as the jobs list does.
  if (!widths.isEmpty())
    list->setColumnWidths(widths);
}

// The cells of a contact's row in the history, the type's name given.
QStringList contactCells(const cContact::Listed& contact, const QString& typeName)
{
  // A record whose mail may have arrived, or whose draft went to the mail program, shows since
  // when and says so.
  const std::optional<QDateTime> moment = contact.shownMoment();
  // Six cells in the order of the contact list's headings in CreateControls, and as many as
  // kContactColumns says; a column added in one place must be added in all three. Without a moment
  // the time cell stays empty and shownDay gets an empty date to work from.
  return {contact.createUser,
          contact.shownDay(moment ? DateExtensions::DayText(moment->date()) : QString()),
          moment ? DateExtensions::HourMinuteText(moment->time()) : QString(),
          contact.name,
          typeName,
          contact.customersName};
}

}  // namespace

// What one load shows, read before the first control changes.
struct winPerson::Loaded
{
  std::shared_ptr<cPerson> person;
  // Taken once at the start of read. For a new person ressorts and verteiler stay null, and fill
  // then leaves those two lists empty.
  bool isNew = false;
  // The regions of the person's country, or of the default country for a new person.
  std::shared_ptr<const cUniTableModelSelection> regions;
  // Finished rows moved out of the history read; fill moves them on into the list, so they serve
  // one display.
  ListRows contacts;
  std::shared_ptr<cRessortsRecordSet> ressorts;
  std::shared_ptr<cVerteilerEintraegeRecordSet> verteiler;
  std::shared_ptr<cJobSelection> jobs;
};

winPerson::winPerson()
{
  setWindowTitle(QStringLiteral("Person"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint);
  mToolbar = new TB_winDetail(this);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winPersonContent"));
  setCentralWidget(content);
  // The layout table comes before CreateControls, which makes the controls through it and then
  // finds them by name.
  mLayout = std::make_unique<LayoutTable>(content, QSize(winPersonLayout::kWidth, winPersonLayout::kHeight));
  // The user does not resize the window: it follows its content.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The size constraint above ties the window to its content, so this fixed size is what sets the
  // window's size; ShowStatusDetails widens the window by the same means.
  content->setFixedSize(mLayout->contentLayout()->pixels(QSize(winPersonLayout::kWidth, winPersonLayout::kHeight)));
  CreateControls();
  // Both helpers keep the plain pointer to their list box given here, so they are made after the
  // controls.
  mRessorts = std::make_unique<RessortLinkList>(LB_Ressorts());
  mVerteiler = std::make_unique<VerteilerEntryList>(LB_Verteiler());
}

winPerson::~winPerson() = default;

// The contact history of one person on its way from the database. The read and its callback hold
// rows together with this object, so the target exists as long as either of them needs it. Nobody
// may use rows before read->Take() has returned.
struct winPerson::HistoryAhead
{
  // The person's record id text.
  QString person;
  // Filled in one assignment at the end of the callback; empty until then.
  std::shared_ptr<ListRows> rows = std::make_shared<ListRows>();
  std::unique_ptr<ReadAhead> read;
};

// Starts reading the history of the person's contacts and returns at once with a handle to it, or
// null when there is no statement to run. The callback turns the result into finished list rows,
// so that filling the list later costs little. Used by MakeFor before the window exists and by
// read when nothing fitting was started.
std::unique_ptr<winPerson::HistoryAhead> winPerson::ReadHistoryAhead(cPerson& person)
{
  const QString sql = cContactSelection::HistorySQL(person);
  if (sql.isEmpty())
    return nullptr;
  auto ahead = std::make_unique<HistoryAhead>();
  // read compares this text with the id of the person it loads, so that rows of one person are not
  // shown for another.
  ahead->person = person.ModelId(true).stringValue();
  // The lookup tables are the main thread's: the names are taken along.
  ahead->read = std::make_unique<ReadAhead>(
    sql, [rows = ahead->rows, types = cContact::ContactTypeNames()](const std::shared_ptr<cRecordSet>& history) {
      TextRowsBuilder built(kContactColumns);
      // Columns count from one: a value not above zero means the result has no id column, and
      // every row then takes the longer way below.
      const int idColumn = history->getOneBasedColumnNumberForColumnName(QStringLiteral("id"));
      for (; !history->isEOF(); history->moveNext()) {
        const std::optional<cID> id = idColumn > 0 ? history->getAsId(idColumn) : std::nullopt;
        if (id && id->IsValid()) {
          // With a valid id the cells come straight from the result's columns; no contact object
          // is made, which matters for a long history.
          const cContact::Listed listed = cContact::ListedOf(*history);
          built.add(contactCells(listed, types.value(listed.typeId)), cContact::kTableName(), id->getAsInteger());
          continue;
        }
        // A row without an id draws one for its record, as a record set makes it.
        const std::shared_ptr<cContact> contact = cContact::NewInstance(*history);
        // One id for the row's table and number alike; it is the id the row is later found by.
        const cModelID made = contact->ModelId(true);
        built.add(contactCells(contact->listed(), types.value(contact->ContactTypeId())), made.TableName(),
                  made.getIDAsInteger());
      }
      *rows = built.take();
    });
  return ahead;
}

// Makes the window for a person or a job and answers null for records of other tables. For a job
// the cast below finds no person, so nothing is read ahead; read starts the history once the job's
// person is known.
IF_DetailWindow* winPerson::MakeFor(cModel& record)
{
  // The same two tables as in evGetTableNamesOfModelsThisWindowCanDisplay; the two places have to
  // agree.
  const auto table = record.TableName();
  if (table != QLatin1String("personen") && table != QLatin1String("jobs"))
    return nullptr;
  // The history, the longest list of the window, is read while the window is made.
  std::unique_ptr<HistoryAhead> history;
  if (auto* person = dynamic_cast<cPerson*>(&record))
    history = ReadHistoryAhead(*person);
  winPerson* window = winDetail::Make<winPerson>();
  // If no window was made, the history is dropped with the local pointer. Otherwise the window's
  // first load takes it over.
  if (window)
    window->mHistoryAhead = std::move(history);
  return window;
}

// --- controls ------------------------------------------------------------------------------------

cTabPanel* winPerson::TB_Main() const { return control<cTabPanel>(QStringLiteral("TB_Main")); }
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
cc_SocialMediaControl* winPerson::cc_SocialMediaControl1() const
{
  return control<cc_SocialMediaControl>(QStringLiteral("cc_SocialMediaControl1"));
}

// Makes the controls from the layout table and then sets them up by name, so addAll has to come
// before everything that looks a control up. Bindings and handlers follow once the lists and bars
// are configured; tab order and buddies come last, when all controls exist.
void winPerson::CreateControls()
{
  // The only change of width is the job details' widening, which moves no control: what the
  // table locks to neither side of the tab panel keeps its distance to the left edge.
  std::vector<LayoutEntry> entries = winPersonLayout::Entries();
  // Prefixes the lock text with "L" for controls on the tab panel tied to neither side: "T"
  // becomes "LT", and "none" becomes "L". Without it these controls would have no fixed distance
  // to the left edge when ShowStatusDetails widens the panel.
  for (LayoutEntry& entry : entries)
    if (entry.parent == QLatin1String("TB_Main") && !entry.locks.contains(QLatin1Char('L')) &&
        !entry.locks.contains(QLatin1Char('R')))
      entry.locks = QLatin1Char('L') + (entry.locks == QLatin1String("none") ? QString() : entry.locks);
  mLayout->addAll(entries);

  setHeadings(LB_Jobs(), {QStringLiteral("Firma"), QStringLiteral("Standort/Abteilung")}, QString());
  // The day column's width is put in from the constant, giving "140,80,70,1*,110,130". Column 1 is
  // the one fitColumnToCells later widens from that same base width.
  setHeadings(LB_Contacts(),
              {QStringLiteral("erstellt von"), QStringLiteral("am"), QStringLiteral("um"), QStringLiteral("Betreff"),
               QStringLiteral("Art"), QStringLiteral("für Kunde")},
              QStringLiteral("140,%1,70,1*,110,130").arg(kContactDayWidth));
  setHeadings(LB_Verteiler(),
              {QStringLiteral("Verteiler"), QStringLiteral("Firma"), QStringLiteral("zugeteilt von"),
               QStringLiteral("am"), QStringLiteral("um")},
              QStringLiteral("1*,180,180,90,80"));
  LB_Verteiler()->setSelectionType(1);
  // Ties each list to this window as its host and to its own bar. A further list needs a pair here
  // and a case in evGetNumOfEntriesDisplayer, which names the bar that shows the list's count.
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

  // The previews start closed to typing; UpdatePrivatAnschrift and UpdateJobAnschrift open them
  // when the record is in the manual address mode.
  for (const char* name : {"TA_Adressvorschau_JOB", "TA_Adressvorschau_privat"})
    control<QPlainTextEdit>(QString::fromLatin1(name))->setReadOnly(true);
  for (const char* name : {"TF_JobStart", "TF_JobEnde"})
    control<QLineEdit>(QString::fromLatin1(name))->setPlaceholderText(QStringLiteral("00.00.0000"));
  for (const char* name :
       {"Lbl_EmailPrivatBadFormatLabel", "Lbl_EmailJobBadFormatLabel", "Lbl_EmailJobBadFormatLabelmanuell"}) {
    auto* label = control<QLabel>(QString::fromLatin1(name));
    QFont small = label->font();
    // A warning in 15 percent smaller type than the label had: 10 points become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    label->setFont(small);
    label->setStyleSheet(QStringLiteral("color: #c00000"));
  }
  // The label is looked up once and captured by the callback, so the e-mail field gets the same
  // label each time it asks. Each of the three e-mail fields has a label of its own.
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
    button->setIcon(NamedPictures::pic_googlemaps1818());
    // Both map buttons share one handler, which goes by the page in view and not by the button
    // pressed.
    connectGuarded(button, &QToolButton::clicked, this, [this] { DisplayInGoogleMaps(); });
    // The icon keeps the button within its 19 units.
    button->setIconSize(QSize(13, 13));
  }
  // Each bar gets its buttons when it opens, before the user can press one.
  const auto buttons = [this](const char* bar, bool actionMenu, bool addRemove) {
    auto* actionBar = control<ActionBar>(QString::fromLatin1(bar));
    // The bar is sender and context object at once, and the flags are captured by value: the
    // locals of this method are gone when the bar opens.
    connect(actionBar, &ActionBar::Open, actionBar, [actionBar, actionMenu, addRemove] {
      actionBar->setHasAddButton(addRemove);
      actionBar->setHasRemovebutton(addRemove);
      actionBar->setHasActionMenu(actionMenu);
      actionBar->update();
    });
  };
  // The flags are, in order, action menu and add/remove buttons. The address bars have a menu of
  // modes but nothing to add or remove; distribution lists and departments have it the other way
  // round.
  buttons("AB_Jobs", true, true);
  buttons("AB_Address_Job", true, false);
  buttons("AB_Address_privat", true, false);
  buttons("AB_Contacte", true, true);
  buttons("AB_Verteiler", false, true);
  buttons("AB_Ressorts", false, true);

  // The tables kPersonFields and kJobFields are the whole list of fields whose edits go through a
  // binding; a new field needs its row there.
  for (const BoundField& field : kPersonFields)
    bindPersonField(QString::fromLatin1(field.control), QString::fromLatin1(field.property));
  for (const BoundField& field : kJobFields)
    bindJobField(QString::fromLatin1(field.control), QString::fromLatin1(field.property));
  wireHandlers();
  // Asked for at each use, so the control gets the person loaded by then, or null before the first
  // load and after a failed one. The pointer is lent; mPerson keeps the ownership.
  cc_SocialMediaControl1()->evGetSocialMediaParticipant = [this]() -> IF_SocialmediaParticipant* {
    return mPerson.get();
  };
  connect(cc_SocialMediaControl1(), &cc_SocialMediaControl::evAfterValueAssignment, this,
          &winPerson::registerPersonAsDirty);
  auto* photoButton = control<cAutoIconButton>(QStringLiteral("cAutoIconButton1"));
  connect(photoButton, &cAutoIconButton::open, photoButton, [photoButton] {
    photoButton->ButtonType = 3;
    photoButton->update();
  });
  connectGuarded(photoButton, &cAutoIconButton::evAction, this, &winPerson::cAutoIconButton1_evAction);
  mLayout->applyTabOrder();
  mLayout->applyBuddies();
}

// Binds a control to a property of the person. The model comes from a callback and not from a
// pointer stored now, because each load replaces mPerson; the binding follows without being made
// again.
void winPerson::bindPersonField(const QString& name, const QString& property)
{
  ModelBinding* binding = BoundControls::Of(mLayout->control(name));
  binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mPerson; };
  binding->bindTo(property);
}

// Binds a control to a property of the selected job. Unlike bindPersonField it answers the
// property name through a callback too, since there may be no job; model and property are then
// empty together.
void winPerson::bindJobField(const QString& name, const QString& property)
{
  ModelBinding* binding = BoundControls::Of(mLayout->control(name));
  binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mCurSelectedJob; };
  // Without a selected job the field is bound to nothing: it never falls back to the person.
  binding->evGetModelPropertyName = [this, property] { return mCurSelectedJob ? property : QString(); };
}

// Connects the controls to their handlers. The private address fields are wired twice: typing
// withdraws an address that has been replaced and redraws the preview, while leaving a field
// registers the address that stands by then. The half-typed states in between are therefore not
// registered from here.
void winPerson::wireHandlers()
{
  // The name is part of both address blocks, so both previews are drawn again at each change of
  // either name field.
  for (cModelEditField* name : {TF_Vorname(), TF_Nachname()}) {
    connectGuarded(name, &cModelEditField::TextChange, this, [this] {
      UpdatePrivatAnschrift();
      UpdateJobAnschrift();
    });
  }
  connectGuarded(TF_Vorname(), &cModelEditField::Lostfocus, this, &winPerson::TF_Vorname_Lostfocus);
  connectGuarded(TF_Nachname(), &cModelEditField::Lostfocus, this, &winPerson::TF_Nachname_Lostfocus);
  connectGuarded(cb_AnredeAdresse(), &cModelComboBox::TextChanged, this, &winPerson::cb_AnredeAdresse_TextChanged);
  connectGuarded(cb_AnredeAdresse(), &cModelComboBox::Change, this, &winPerson::cb_AnredeAdresse_Change);
  connectGuarded(cb_AnredeAdresse(), &cModelComboBox::LostFocus, this, [this] {
    UpdatePrivatAnschrift();
    UpdateJobAnschrift();
  });
  connectGuarded(cb_AnredeBrief(), &cModelComboBox::TextChanged, this, &winPerson::cb_AnredeBrief_TextChanged);
  connectGuarded(cb_AnredeBrief(), &cModelComboBox::Change, this, &winPerson::cb_AnredeBrief_Change);

  // The private address: the preview follows every part; a new country brings its regions.
  for (const char* name : {"TF_PLZ_privat", "TF_street_Privat", "TF_street2_privat", "TF_city_Privat"})
    connectGuarded(control<cModelEditField>(QString::fromLatin1(name)), &cModelEditField::TextChange, this, [this] {
      withdrawReplacedHouseAddress();
      UpdatePrivatAnschrift();
    });
  auto* country = control<cModelComboBox>(QStringLiteral("cb_Country_privat"));
  // The region box depends on the country, so its rows are exchanged with every change of the
  // country's text, whether typed or picked.
  connectGuarded(country, &cModelComboBox::TextChanged, this, [this, country] {
    fillRegions(country->currentText());
    UpdatePrivatAnschrift();
  });
  PostcodeCheck::Attach(control<cModelEditField>(QStringLiteral("TF_PLZ_privat")), country);
  auto* sprachen = control<cModelComboBox>(QStringLiteral("cb_sprachen"));
  connectGuarded(sprachen, &cModelComboBox::TextChanged, this, &winPerson::registerPersonAsDirty);

  connectGuarded(LB_Jobs(), &cModelIDListbox::Change, this, &winPerson::LB_Jobs_Change);
  auto* jobs = control<ActionBar>(QStringLiteral("AB_Jobs"));
  connectGuarded(jobs, &ActionBar::AddButtonPressed, this, &winPerson::AB_Jobs_AddButtonPressed);
  connectGuarded(jobs, &ActionBar::RemoveButtonPressed, this, &winPerson::AB_Jobs_RemoveButtonPressed);
  connectGuarded(jobs, &ActionBar::ActionButtonAction, this, &winPerson::AB_Jobs_ActionButtonAction);
  connectGuarded(control<ActionBar>(QStringLiteral("AB_Address_privat")), &ActionBar::ActionButtonAction, this,
                 &winPerson::AB_Address_privat_ActionButtonAction);
  connectGuarded(control<ActionBar>(QStringLiteral("AB_Address_Job")), &ActionBar::ActionButtonAction, this,
                 &winPerson::AB_Address_Job_ActionButtonAction);
  // QPlainTextEdit has no signal for losing the focus, so the window watches the previews' events
  // itself; eventFilter takes the manual text over and opens the address menu from the keyboard.
  for (const char* name : {"TA_Adressvorschau_JOB", "TA_Adressvorschau_privat"})
    control<QPlainTextEdit>(QString::fromLatin1(name))->installEventFilter(this);
  connectGuarded(cb_anonymize(), &cCheckBox::evAction, this, &winPerson::cb_anonymize_evAction);

  // The private house address is registered when one of its fields is left.
  for (const char* name : {"TF_street_Privat", "TF_street2_privat", "TF_city_Privat"})
    connectGuarded(control<cModelEditField>(QString::fromLatin1(name)), &cModelEditField::Lostfocus, this,
                   &winPerson::registerHouseAddress);
  for (const char* name : {"cb_Country_privat", "cb_Region_privat"})
    connectGuarded(control<cModelComboBox>(QString::fromLatin1(name)), &cModelComboBox::LostFocus, this,
                   &winPerson::registerHouseAddress);
  // The postcode has a handler of its own for being left, as it looks up city and region before it
  // registers the address.
  connectGuarded(control<cModelEditField>(QStringLiteral("TF_PLZ_privat")), &cModelEditField::Lostfocus, this,
                 &winPerson::TF_PLZ_privat_Lostfocus);
  connectGuarded(control<cModelComboBox>(QStringLiteral("cb_Region_privat")), &cModelComboBox::TextChanged, this,
                 &winPerson::withdrawReplacedHouseAddress);
  auto* ressorts = control<ActionBar>(QStringLiteral("AB_Ressorts"));
  connectGuarded(ressorts, &ActionBar::AddButtonPressed, this, &winPerson::AB_Ressorts_AddButtonPressed);
  connectGuarded(ressorts, &ActionBar::RemoveButtonPressed, this, &winPerson::AB_Ressorts_RemoveButtonPressed);
  auto* contacts = control<ActionBar>(QStringLiteral("AB_Contacte"));
  connectGuarded(contacts, &ActionBar::AddButtonPressed, this, &winPerson::AB_Contacte_AddButtonPressed);
  connectGuarded(contacts, &ActionBar::RemoveButtonPressed, this, &winPerson::AB_Contacte_RemoveButtonPressed);
  connectGuarded(contacts, &ActionBar::ActionButtonAction, this, &winPerson::AB_Contacte_ActionButtonAction);
  auto* verteiler = control<ActionBar>(QStringLiteral("AB_Verteiler"));
  connectGuarded(verteiler, &ActionBar::AddButtonPressed, this, &winPerson::AB_Verteiler_AddButtonPressed);
  connectGuarded(verteiler, &ActionBar::RemoveButtonPressed, this, &winPerson::AB_Verteiler_RemoveButtonPressed);
  // The bar's text depends on the selection: evHandlerefreshNumOfDisplayedRows shows the path of a
  // single selected row and the row count otherwise, so a change of selection asks for a refresh.
  connectGuarded(LB_Verteiler(), &cModelIDListbox::Change, LB_Verteiler(),
                 [list = LB_Verteiler()] { list->refreshNumOfDisplayedRowsWithTimer(); });
  connectGuarded(control<QToolButton>(QStringLiteral("dt_showJobDetails")), &QToolButton::toggled, this,
                 &winPerson::ShowStatusDetails);
}

IF_TextDisplayer* winPerson::evGetNumOfEntriesDisplayer(cListbox& list)
{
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

// Jobs are named as well because evInitModelData takes one: the window then shows the job's person
// with that job selected.
QStringList winPerson::evGetTableNamesOfModelsThisWindowCanDisplay()
{
  return {QStringLiteral("personen"), QStringLiteral("jobs")};
}

void winPerson::evSetUp()
{
  // Read once per run and kept (Cacheable): a second window asks the database nothing.
  cb_AnredeBrief()->addItems(Cacheable::BriefAnreden());
  // Filling an empty combo box makes its first row the current one. Setting an empty start value
  // undoes that, so that no salutation is shown which nobody chose; the boxes below are treated
  // alike.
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

// Entry point of a load. A person is shown with the first job selected, a job through its person
// with that very job selected. A failed load throws on from InitWithPerson, so the check box below
// is then not touched.
void winPerson::evInitModelData(const std::shared_ptr<cModel>& model)
{
  // Forgets the name searched last: the search for namesakes runs for the new record even if the
  // name is the same.
  mNameDoublettenChecked.clear();
  if (auto person = std::dynamic_pointer_cast<cPerson>(model))
    InitWithPerson(person, true);
  else if (auto job = std::dynamic_pointer_cast<cJob>(model))
    InitWithJob(job);
  // mPerson can still be null here, for instance when the window's first record is a job without a
  // person.
  if (mPerson)
    cb_anonymize()->SetValue(!mPerson->mAnonymizedForEverybodyExcept.isEmpty());
}

void winPerson::evHandleNotification(const cNotification& notification)
{
  try {
    if (const std::shared_ptr<cContact> contact = notification.getSenderAs<cContact>()) {
      // A contact's notification ends here whether it is committed or not; an uncommitted one
      // changes nothing in the list. Senders of other kinds go on to CompanyUnitChanged.
      if (notification.IsCommitted())
        ContactChanged(contact, dynamic_cast<const cDeleteNotification*>(&notification) != nullptr);
      return;
    }
    CompanyUnitChanged(notification);
  } catch (const std::exception& e) {
    // Nothing to show the user in the middle of another window's save, but not lost either.
    ExceptionHelpers::LogError(QStringLiteral("person window: a change notification could not be shown: ") +
                               ExceptionHelpers::Message(e));
  }
}

// Brings the history in line with a contact that was saved or deleted elsewhere. A deletion goes
// by the row's id, a save by the contact's partner; in the two cases where nothing in the list
// changes the method returns before the column, the count and the tab caption are redone.
void winPerson::ContactChanged(const std::shared_ptr<cContact>& contact, bool deleted)
{
  if (!mPerson)
    return;
  const std::optional<cModelID> partner = contact->ContactPartnerModelID();
  if (!partner)
    return;
  // A contact belongs here when its partner is the person or one of the person's jobs. The table
  // is tested first, so that an id of another table is not looked up among the jobs.
  const bool ours = *partner == mPerson->ModelId(true) ||
                    (partner->TableName().compare(QLatin1String("jobs"), Qt::CaseInsensitive) == 0 &&
                     mPerson->Jobs()->getJobForModelId(*partner));
  cModelIDListbox* list = LB_Contacts();
  if (deleted) {
    // A contact deleted anywhere leaves the list, whoever its partner was.
    const int row = list->getRowForModelId(contact->ModelId(true));
    if (row < 0)
      return;
    list->RemoveRow(row, true);
  } else if (ours) {
    // With -2 the contact's row is searched for, and appended if there is none, so new and changed
    // contacts take the same way.
    DisplayContactInLB(contact, -2);
  } else {
    return;
  }
  // The new or removed row may hold the widest text of the day column, so the width is worked out
  // anew from the base width.
  ListBoxExtensions::fitColumnToCells(*list, 1, kContactDayWidth);
  list->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainContactsTab();
}

// Follows a saved change of the company unit the selected job belongs to. Deletions, uncommitted
// changes and other units are passed over, and so are all units while no job is selected.
void winPerson::CompanyUnitChanged(const cNotification& notification)
{
  if (!notification.IsCommitted() || dynamic_cast<const cDeleteNotification*>(&notification) || !mCurSelectedJob)
    return;
  const std::shared_ptr<cCompanyUnit> unit = notification.getSenderAs<cCompanyUnit>();
  if (!unit || !mCurSelectedJob->CompanyUnitId() || !(unit->Id() == *mCurSelectedJob->CompanyUnitId()))
    return;
  // The job is given the unit as the notification carries it; DisplayJob then rewrites the address
  // preview and the job's row from it.
  mCurSelectedJob->setCompanyUnit(unit);
  DisplayJob();
}

void winPerson::evAfterSave()
{
  // The rows added since the load name their stored entries and links from now on.
  refillListsAndRessorts();
  // Lifted by an administrator: what the server held back is read now.
  if (!mLiftPending || !mPerson)
    return;
  mLiftPending = false;
  // Read anew instead of shown again from mPerson, which was loaded while masked and holds what
  // the server let through at that time.
  if (std::shared_ptr<cModel> fresh = cModel::NewInstance(QStringLiteral("personen"), mPerson->Id(), false))
    InitModelData(fresh);
}

bool winPerson::eventFilter(QObject* watched, QEvent* event)
{
  // The two previews are told apart by pointer; events of other watched objects go straight to the
  // base.
  const bool job = watched == mLayout->control(QStringLiteral("TA_Adressvorschau_JOB"));
  const bool privat = watched == mLayout->control(QStringLiteral("TA_Adressvorschau_privat"));
  if (job || privat) {
    // Leaving the preview is when a manual address is taken over. The event is not swallowed, so
    // the control still handles its loss of focus.
    if (event->type() == QEvent::FocusOut)
      takeManualAddress(job);
    // The address bar's menu from the keyboard: the menu key or Shift+F10 in its preview.
    const bool shiftF10 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F10 &&
                          static_cast<QKeyEvent*>(event)->modifiers() == Qt::ShiftModifier;
    const bool menuKey = event->type() == QEvent::ContextMenu &&
                         static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (shiftF10 || menuKey) {
      if (job)
        AB_Address_Job_ActionButtonAction();
      else
        AB_Address_privat_ActionButtonAction();
      // Marks the event as handled, so the preview does not open its own text menu as well.
      return true;
    }
  }
  return winDetail::eventFilter(watched, event);
}

// --- loading -------------------------------------------------------------------------------------

winPerson::Loaded winPerson::read(const std::shared_ptr<cPerson>& person)
{
  // First half of a load. A failure here leaves the controls as they were, and InitWithPerson can
  // then empty the window as a whole instead of leaving a mix of two records.
  Loaded loaded;
  loaded.person = person;
  loaded.isNew = person->IsNew();
  // The history is read while the rest is: ahead since the window was made for this person, or
  // from now on.
  std::unique_ptr<HistoryAhead> history = std::exchange(mHistoryAhead, nullptr);
  if (!history || loaded.isNew || history->person != person->ModelId(true).stringValue())
    history = ReadHistoryAhead(*person);
  // The house address first: a person without one gets its null address, which the fields show.
  person->HouseAddress();
  // A new person has no country chosen yet; the regions of the default country are offered.
  loaded.regions = cRegion::getSelection(loaded.isNew ? kDefaultCountry : person->Country());
  if (!loaded.isNew) {
    loaded.ressorts = cRessortsRecordSet::NewInstanceForPersonId(person->Id());
    // The result is not used. Asking for the count here puts whatever reading it causes into this
    // half of the load, where a failure can still be handled as a whole; the same goes for the
    // distribution lists below.
    loaded.ressorts->rowCount();
    loaded.verteiler = cVerteilerEintraegeRecordSet::NewInstanceForModelID(person->ModelId(true));
    loaded.verteiler->rowCount();
  }
  loaded.jobs = person->Jobs();
  if (history) {
    // Take has to come before the move: until the callback has run, rows is still empty.
    history->read->Take();
    loaded.contacts = std::move(*history->rows);
  }
  return loaded;
}

// Loads a person in the two steps read and fill. selectFirstJob is false when the caller picks the
// job itself, as InitWithJob does.
void winPerson::InitWithPerson(const std::shared_ptr<cPerson>& person, bool selectFirstJob)
{
  Loaded loaded;
  try {
    loaded = read(person);
  } catch (...) {
    // The window is emptied and the error passed on, so the caller still learns of it and no
    // values of the former person stay editable.
    clearAndDisable();
    throw;
  }
  // A window emptied by a failed load is editable again for a user who may change the person.
  if (mClearedByFailure && UserMayUpdateModel())
    BoundControls::SetReadOnly(this, false);
  // Cleared before fill, because anonymize, called at the end of fill, keeps the person's controls
  // disabled as long as this flag is set.
  mClearedByFailure = false;
  fill(std::move(loaded), selectFirstJob);
}

// Exchanges the rows of the region box for those of a country while the text in the box stays,
// even if the new country has no such region.
void winPerson::fillRegions(const QString& country)
{
  auto* regions = control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  // Taken before the clear, which would lose it.
  const QString shown = regions->currentText();
  // New rows write nothing: the box's own text is put back as it was.
  regions->Binding()->Silently([&] {
    regions->clear();
    // getSelection hands out a const selection while AddModels takes a pointer to a non-const one,
    // hence the cast.
    regions->AddModels(const_cast<cUniTableModelSelection*>(cRegion::getSelection(country).get()));
    regions->SetValueWithInitValue(shown);
  });
}

// Second half of a load: puts what read has fetched on screen. Loaded is taken by value because
// its contact rows are moved out of it.
void winPerson::fill(Loaded loaded, bool selectFirstJob)
{
  const std::shared_ptr<cPerson>& person = loaded.person;
  // Set before the first control is filled: the bindings ask for mPerson, and until here they
  // would still get the former record.
  mPerson = person;
  auto* regions = control<cModelComboBox>(QStringLiteral("cb_Region_privat"));
  // Emptied and filled silently, so that exchanging the rows is not taken for an edit of the new
  // person. The region's text follows in fillPersonFields.
  regions->Binding()->Silently([&] {
    regions->clear();
    regions->AddModels(const_cast<cUniTableModelSelection*>(loaded.regions.get()));
  });
  setWindowTitle(loaded.isNew ? QStringLiteral("Neue Person") : QStringLiteral("Person ") + person->Bezeichnung(true));

  // Has to be known before fillPersonFields, whose address preview shows either the address or the
  // mask depending on it.
  mMasked = person->isAnonymizedForCurrentUser();
  mLiftPending = false;
  mOfferedHouseAddress.reset();
  // The loaded first name counts as already guessed from. Passing through the field without a
  // change therefore proposes no salutation for an existing person.
  mVornameGuessedFrom = person->Vorname();
  fillPersonFields();

  cModelIDListbox* contacts = LB_Contacts();
  // The former rows are cleared first; the rows read ahead then go in as a whole, and the column
  // width is fitted after that, as it depends on the cells.
  contacts->DeleteAllRows(false);
  contacts->ReplaceRowsKeepingColumns(std::move(loaded.contacts));
  ListBoxExtensions::fitColumnToCells(*contacts, 1, kContactDayWidth);
  contacts->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainContactsTab();

  LB_Ressorts()->DeleteAllRows(false);
  // Null for a new person, whose list stays empty.
  if (loaded.ressorts)
    mRessorts->Fill(*loaded.ressorts);
  LB_Ressorts()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainRessortsTab();
  LB_Verteiler()->DeleteAllRows(false);
  if (loaded.verteiler)
    LB_Verteiler()->DisplayRs(*loaded.verteiler, 0);
  LB_Verteiler()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainVerteilerTab();

  LB_Jobs()->DeleteAllRows(false);
  if (loaded.jobs) {
    for (const std::shared_ptr<cJob>& job : loaded.jobs->Jobs()) {
      // The jobs' address blocks name the person as the window holds it, edits included.
      job->setPerson(person);
      // A job the person holds but the database does not is registered here; otherwise it would
      // stand in the list and be missing from the save.
      if (job->IsNew())
        UnitOfWork()->RegisterAsNew(job);
      // -1 appends without a search, since the list has just been emptied.
      DisplayJobInLB(job, -1);
    }
  }
  LB_Jobs()->refreshNumOfDisplayedRowsWithTimer();
  // With jobs in the list and selectFirstJob set, the first job becomes current. In the other
  // cases a stored person starts without a job, and a new person keeps the selection there was.
  // DisplayJob below then draws whichever it is.
  if (LB_Jobs()->ListCount() > 0 && selectFirstJob) {
    if (std::shared_ptr<cJob> first = loaded.jobs->getJobForIndex(0))
      mCurSelectedJob = first;
  } else if (!person->IsNew()) {
    mCurSelectedJob.reset();
  }
  cc_SocialMediaControl1()->Init(person.get());
  DisplayJob();
  // mMasked already has this value, so anonymize sees no change: it neither refills the fields nor
  // calls DisplayJob a second time, but writes the mask where needed and enables or disables the
  // person's controls.
  anonymize(mMasked);
  // After the last text has been written, as setting a text moves the cursor to its end.
  showBeginnings(centralWidget()->findChildren<QLineEdit*>());
  if (person->IsNew())
    TF_Vorname()->setFocus(Qt::OtherFocusReason);
}

// Writes the person's values into their controls. It runs at each load and again when anonymize
// lifts the mask, and takes everything from mPerson, so unsaved edits held there come back too.
void winPerson::fillPersonFields()
{
  const std::shared_ptr<cPerson> person = mPerson;
  if (!person)
    return;
  // The texts go in through Init, the way of setting a start value, and not through setText as a
  // change would; the combo boxes have SetValueWithInitValue for the same purpose.
  const auto init = [this](const char* name, const QString& text) {
    control<cModelEditField>(QString::fromLatin1(name))->Init(text);
  };
  const auto text = [&person](const char* property) { return person->Value(QString::fromLatin1(property)).toString(); };
  init("TF_Vorname", person->Vorname());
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
  control<cModelComboBox>(QStringLiteral("cb_Region_privat"))->SetValueWithInitValue(text("Region"));
  control<cModelComboBox>(QStringLiteral("cb_Country_privat"))->SetValueWithInitValue(text("Country"));
  control<cModelComboBox>(QStringLiteral("cb_sprachen"))->SetValueWithInitValue(person->Sprache());
  // A missing birthday converts to an invalid date and leaves the field empty.
  const QDate birthday = person->Value(QStringLiteral("mBirthdate")).toDate();
  init("TF_Birthdate", birthday.isValid() ? birthday.toString(kDateFormat) : QString());

  auto* photo = control<QLabel>(QStringLiteral("ImageWell1"));
  QPixmap picture;
  const QByteArray stored = person->Picture();
  // The stored bytes are tried as a picture file first and as base64 text second. The second way
  // is needed for photos assigned in this window, which cAutoIconButton1_evAction keeps as base64.
  if (!stored.isEmpty() && !picture.loadFromData(stored))
    picture.loadFromData(QByteArray::fromBase64(stored));
  // Fitted into the frame with its proportions kept: a picture of 400 by 800 in a frame of 100 by
  // 100 is drawn 50 by 100. With nothing that can be decoded the frame is emptied, so no earlier
  // photo stays.
  photo->setPixmap(picture.isNull()
                     ? QPixmap()
                     : picture.scaled(photo->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  UpdatePrivatAnschrift();
  // Remembers the address now on screen. withdrawReplacedHouseAddress compares it with the one the
  // person holds after an edit; a null address counts as none.
  mOfferedHouseAddress = person->HouseAddress()->IsNullHouseAddress() ? nullptr : person->HouseAddress();
}

// Leaves an empty, read-only window after a failed load, so that nothing can be typed into or
// saved for a record that was not read. The next successful load undoes the read-only state for a
// user who may change the person.
void winPerson::clearAndDisable()
{
  // Both records go first: the bindings then have nothing to write the empty texts to.
  mPerson.reset();
  mCurSelectedJob.reset();
  setWindowTitle(QStringLiteral("Person"));
  for (cModelIDListbox* list : {LB_Jobs(), LB_Contacts(), LB_Verteiler(), LB_Ressorts()})
    list->DeleteAllRows(true);
  for (QLineEdit* field : centralWidget()->findChildren<QLineEdit*>()) {
    if (auto* bound = qobject_cast<cInitializeableTextfield*>(field))
      bound->Init(QString());
  }
  for (cModelComboBox* box : centralWidget()->findChildren<cModelComboBox*>())
    box->SetValueWithInitValue(QString());
  // Model text areas are emptied through Init, the two address previews, which are plain text
  // edits, directly.
  for (QPlainTextEdit* area : centralWidget()->findChildren<QPlainTextEdit*>()) {
    if (auto* bound = qobject_cast<cModelTextArea*>(area))
      bound->Init(QString());
    else
      area->setPlainText(QString());
  }
  control<QLabel>(QStringLiteral("ImageWell1"))->setPixmap(QPixmap());
  RefreshTB_MainContactsTab();
  RefreshTB_MainVerteilerTab();
  RefreshTB_MainRessortsTab();
  BoundControls::SetReadOnly(this, true);
  // Read in two places: InitWithPerson lifts the read-only state because of it, and anonymize
  // keeps the person's controls disabled while it is set.
  mClearedByFailure = true;
}

// Shows a job by way of its person. A job without a person leaves the window as it is.
void winPerson::InitWithJob(const std::shared_ptr<cJob>& job)
{
  std::shared_ptr<cPerson> person = job->Person();
  if (!person)
    return;
  // false, as the job to select is known: fill clears the selection of a stored person and draws
  // the window without a job first.
  InitWithPerson(person, false);
  // The person's own instance of the job is taken, not the one passed in. The list, the handlers
  // and the unit of work deal with the instances in mPerson->Jobs(), and edits to a second object
  // would bypass them.
  mCurSelectedJob = person->Jobs()->getJobForModelId(job->ModelId(true));
  DisplayJob();
  anonymize(mMasked);
}

// --- jobs ----------------------------------------------------------------------------------------

void winPerson::DisplayJobInLB(const std::shared_ptr<cJob>& job, int row)
{
  // row is an index, -1 to append, or -2 to look for the job's row. A search that finds nothing
  // gives a negative index as well, so it ends in the appending branch.
  cModelIDListbox* list = LB_Jobs();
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
  // Set on every call, as a changed end date or status can turn an active job into a former one
  // without its cells changing.
  list->setIsActive(row, job->IsActive());
  list->refreshNumOfDisplayedRowsWithTimer();
}

void winPerson::LB_Jobs_Change()
{
  const int row = LB_Jobs()->ListIndex();
  // Changes that leave no single selected row are ignored; the job shown last stays in the fields.
  if (!mPerson || row < 0 || !LB_Jobs()->IsOneRowSelected())
    return;
  const std::optional<cModelID> id = LB_Jobs()->ModelId(row);
  if (!id)
    return;
  std::shared_ptr<cJob> job = mPerson->Jobs()->getJobForModelId(*id);
  // DisplayJob selects the job's row itself. Should that raise Change again, the comparison with
  // the current job ends the round here.
  if (!job || job == mCurSelectedJob)
    return;
  mCurSelectedJob = job;
  DisplayJob();
}

void winPerson::setUnitPicker(UnitPicker picker)
{
  // Initialised at the first call, before the line below exchanges anything, so it holds the
  // standard picker for good. An empty picker passed in brings that one back.
  static const UnitPicker standard = unitPicker();
  unitPicker() = picker ? std::move(picker) : standard;
}

// Lets the user choose a company unit and loads it. Null stands for a cancelled choice, for a
// window that has gone in the meantime and for a record that is no company unit.
std::shared_ptr<cCompanyUnit> winPerson::pickUnit()
{
  // The dialog runs an event loop of its own, in which this window can be closed and deleted. The
  // pointer turns null then and is tested before any member is read.
  const QPointer<winPerson> alive(this);
  const std::optional<cModelID> chosen = unitPicker()(this);
  if (!alive || !chosen || !mPerson)
    return nullptr;
  return std::dynamic_pointer_cast<cCompanyUnit>(cModel::NewInstance(chosen, false));
}

void winPerson::AB_Jobs_AddButtonPressed()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!mPerson || !user || !user->MayUpdateModel(*mPerson, true))
    return;
  const std::shared_ptr<cCompanyUnit> unit = pickUnit();
  // Null also covers the window having gone or lost its person while the picker was open, so
  // mPerson can be used below.
  if (!unit)
    return;
  try {
    std::shared_ptr<cJob> job = cJob::NewJob(mPerson, unit);
    if (!job)
      return;
    // The job becomes current, joins the person's jobs and is registered before DisplayJob runs,
    // which finds no row for it, appends one and selects it.
    mCurSelectedJob = job;
    mPerson->Jobs()->AddModel(job);
    UnitOfWork()->RegisterAsNew(job);
    DisplayJob();
  } catch (const cUserPermissionViolationException&) {
  }
}

void winPerson::AB_Jobs_RemoveButtonPressed()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!mPerson || !user || !user->MayUpdateModel(*mPerson, true))
    return;
  if (!LB_Jobs()->IsOneRowSelected() || !mCurSelectedJob) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Job zum löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  // Keeps the job alive to the end of the method: the member is reset below, and the job's id is
  // needed until its row is gone.
  const std::shared_ptr<cJob> job = mCurSelectedJob;
  if (!user->MayDeleteModel(*job, true))
    return;
  // The question runs an event loop; the window may have gone or hold another person when it is
  // answered, hence the tests that follow.
  const QPointer<winPerson> alive(this);
  if (!UIStuff::gConfirmDestruction(
        QStringLiteral("Soll der Job bei ") + job->CompanyBezeichnung() + QStringLiteral(" entfernt werden?"),
        QStringLiteral("Er wird beim Sichern gelöscht."), false, QStringLiteral("Entfernen"),
        QStringLiteral("Behalten"), this))
    return;
  // The list may have changed while the question was open: the job's row is found again.
  if (!alive || !mPerson || !mPerson->Jobs()->getJobForModelId(job->ModelId(true)))
    return;
  // Links and list entries that name the job and are not stored yet go first. Left queued, they
  // would be inserted for a job that the same save deletes.
  dropPendingEntriesOf(job);
  UnitOfWork()->registerAsDeleted(job);
  mPerson->Jobs()->RemoveModel(job);
  const int row = LB_Jobs()->getRowForModelId(job->ModelId(true));
  if (row >= 0)
    LB_Jobs()->RemoveRow(row, true);
  LB_Jobs()->refreshNumOfDisplayedRowsWithTimer();
  // No other job is selected in its place; DisplayJob shows the message for the remaining list or
  // for an empty one.
  mCurSelectedJob.reset();
  DisplayJob();
}

// Withdraws what was queued in this window for a job that is being removed: department links
// through RessortLinkList, distribution-list entries from the new records. Entries already stored
// are not touched here.
void winPerson::dropPendingEntriesOf(const std::shared_ptr<cJob>& job)
{
  mRessorts->WithdrawPendingOf(*UnitOfWork(), {QStringLiteral("jobs_ressorts"), job->Id().getAsInteger()});
  RefreshTB_MainRessortsTab();
  // Distribution-list entries of the job that were never saved go with it.
  for (const cUnitOfWork::ModelPtr& entry : UnitOfWork()->NewModels().Values()) {
    auto listEntry = std::dynamic_pointer_cast<cJobVerteilerEintrag>(entry);
    // Entries of the person have another type and entries of other jobs another member id; both
    // stay queued.
    if (!listEntry || listEntry->MemberID() != job->Id())
      continue;
    UnitOfWork()->removeModel(entry);
    const int row = LB_Verteiler()->getRowForModelId(listEntry->ModelId(true));
    if (row >= 0)
      LB_Verteiler()->RemoveRow(row, true);
  }
  RefreshTB_MainVerteilerTab();
}

void winPerson::AB_Jobs_ActionButtonAction()
{
  if (!mCurSelectedJob) {
    UIStuff::gMessage(QStringLiteral("Es ist kein Job ausgewählt."), QString(), QStringLiteral("Ok"));
    return;
  }
  // Held in a local, since the selection may change while the menu and the picker are open; the
  // job the user started with is the one that moves.
  const std::shared_ptr<cJob> job = mCurSelectedJob;
  const QString moveEntry = QStringLiteral("Job einer anderen Firma oder Abteilung zuteilen.");
  const std::optional<QVariant> chosen = popUp({{moveEntry, QVariant(), false}});
  // The entry has no tag, so popUp answers with its caption.
  if (!chosen || chosen->toString() != moveEntry || !mPerson)
    return;
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!user || !user->MayUpdateModel(*mPerson, true))
    return;
  const std::shared_ptr<cCompanyUnit> unit = pickUnit();
  // The job may have been removed while the picker was open.
  if (!unit || !mPerson || !mPerson->Jobs()->getJobForModelId(job->ModelId(true)))
    return;
  try {
    job->setCompanyUnit(unit);
    mPerson->Jobs()->AddModel(job);
    UnitOfWork()->registerAsDirty(job);
    // Makes the moved job current again, whatever was selected meanwhile; DisplayJob then rewrites
    // its row with the new company and unit.
    mCurSelectedJob = job;
    DisplayJob();
  } catch (const cUserPermissionViolationException&) {
  }
}

// Opens what the double-clicked row stands for: the contact, the distribution list, the department
// or, for a job, its company unit. The row's id leads to the record, and a row without an id opens
// nothing.
void winPerson::evDoubleClick(cModelIDListbox& list)
{
  if (!mPerson || !list.IsOneRowSelected())
    return;
  if (&list == LB_Contacts()) {
    // An empty part of the list holds no contact: nothing opens.
    const std::optional<cModelID> id = list.ModelId(list.ListIndex());
    if (id)
      cContact::NewInstance(*id)->Show(nullptr, false, {*id});
    return;
  }
  if (&list == LB_Verteiler()) {
    // An entry not saved yet has no list to open.
    if (std::shared_ptr<cVerteiler> verteiler = mVerteiler->ListOf(list.ListIndex()))
      verteiler->Show();
    return;
  }
  if (&list == LB_Ressorts()) {
    // This row id is the department's own; the link that brought it into the list is kept
    // separately as the row's tag.
    const std::optional<cModelID> id = list.ModelId(list.ListIndex());
    if (id)
      if (std::shared_ptr<cModel> ressort = cModel::NewInstance(id, false))
        ressort->Show();
    return;
  }
  if (&list != LB_Jobs())
    return;
  const std::optional<cModelID> id = list.ModelId(list.ListIndex());
  if (!id)
    return;
  std::shared_ptr<cJob> job = mPerson->Jobs()->getJobForModelId(*id);
  if (!job)
    return;
  mCurSelectedJob = job;
  if (std::shared_ptr<cCompanyUnit> unit = job->CompanyUnit())
    unit->Show();
}

// Redraws everything that depends on the selected job and belongs after each change of
// mCurSelectedJob. It settles which fields are enabled, fills them or shows the no-job message,
// lays the mask over them and finally brings the job's row up to date and selects it.
void winPerson::DisplayJob()
{
  const std::shared_ptr<cJob> job = mCurSelectedJob;
  // Three conditions together: a job, the right to change the record, and no mask. One of them
  // missing disables all job fields at once.
  const bool editable = job && UserMayUpdateModel() && !mMasked;
  for (const BoundField& field : kJobFields)
    mLayout->control(QString::fromLatin1(field.control))->setEnabled(editable);
  control<QToolButton>(QStringLiteral("dt_showJobDetails"))->setEnabled(editable);
  UpdateJobAnschrift();
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"));
  preview->setEnabled(editable);
  // A warning about the former job's address says nothing about this one.
  for (const char* name : {"TF_EMailAddress_Job", "TF_EMailAddress_Manuell_Job"})
    control<cModelEMailEditField>(QString::fromLatin1(name))->ResetFormatWarning();
  const auto init = [this](const char* name, const QString& text) {
    control<cModelEditField>(QString::fromLatin1(name))->Init(text);
  };
  if (!job) {
    // Tells two cases apart: jobs exist but none is selected, or the person has none at all.
    const QString none = LB_Jobs()->ListCount() > 0 ? kNoJobSelected : kNoJob;
    for (const char* name : kJobTextFields)
      init(name, none);
    preview->setPlainText(none);
    return;
  }
  control<QLabel>(QStringLiteral("Lbl_JobStatus"))
    ->setText(job->HasHistoryData() ? QStringLiteral("Status       Details ändern")
                                    : QStringLiteral("Status     Details erfassen"));
  // Checking the button raises toggled, which runs ShowStatusDetails and widens the window. A job
  // without such details does not uncheck it, so an open details part stays open from job to job.
  if (job->HasHistoryData())
    control<QToolButton>(QStringLiteral("dt_showJobDetails"))->setChecked(true);
  const auto date = [](const std::optional<QDate>& value) {
    return value && value->isValid() ? value->toString(kDateFormat) : QString();
  };
  init("TF_JobStart", date(job->Startdate()));
  // A missing end date converts to an invalid QDate, which the lambda turns into an empty text.
  init("TF_JobEnde", date(job->Value(QStringLiteral("mEnddate")).toDate()));
  control<cModelTextArea>(QStringLiteral("TF_JobNotiz"))->Init(job->Value(QStringLiteral("mNotiz")).toString());
  init("TF_PhoneMobile_Job", job->Value(QStringLiteral("PhoneMobile")).toString());
  init("TF_Phone_Job", job->StoredPhone());
  init("TF_PhoneManuell_Job", job->Value(QStringLiteral("mPhoneManuell")).toString());
  init("TF_Fax_Job", job->Value(QStringLiteral("Fax")).toString());
  init("TF_Skype_Job", job->Value(QStringLiteral("Skype")).toString());
  init("TF_EMailAddress_Job", job->getEmailAddressNonManuell()->stringValue(false));
  init("TF_EMailAddress_Manuell_Job", job->getEmailAddressManuell()->stringValue(false));
  init("TF_Funktion", job->Funktion());
  const QVariant status = job->Value(QStringLiteral("jobstatusid"));
  // A null status is passed on as no id; converted to a number it would become 0 and be looked for
  // as an id.
  control<cModelPopup>(QStringLiteral("PU_JobStatus"))
    ->SetValueWithInitID(status.isNull() ? std::nullopt : std::optional<cID>(cID::NewInstance(status.toLongLong())));
  // After the values, so that the mask replaces what was just written.
  if (mMasked)
    for (const char* name : kJobMaskedControls)
      init(name, kMask);
  QList<QLineEdit*> fields;
  for (const BoundField& field : kJobFields)
    if (auto* text = qobject_cast<QLineEdit*>(mLayout->control(QString::fromLatin1(field.control))))
      fields << text;
  showBeginnings(fields);
  cModelIDListbox* list = LB_Jobs();
  // -2 updates the job's row or, for a job just added, appends it; the search below then finds the
  // row either way.
  DisplayJobInLB(job, -2);
  const int row = list->getRowForModelId(job->ModelId(true));
  if (row >= 0)
    list->SetLine(row, true);
  list->setFocus(Qt::OtherFocusReason);
}

// Opens or closes the job details at the side by changing the window's width; the height stays.
// Called by the toggle button, also when DisplayJob checks it.
void winPerson::ShowStatusDetails(bool show)
{
  AnchorLayout* root = mLayout->contentLayout();
  const int width = show ? winPersonLayout::kWideWidth : winPersonLayout::kWidth;
  const int mainWidth = show ? winPersonLayout::kWideMainWidth : winPersonLayout::kMainWidth;
  // The design size and the content's fixed size change together, the first in layout units, the
  // second in pixels converted from them. The window follows through the size constraint set in
  // the constructor.
  root->setDesignSize(QSize(width, winPersonLayout::kHeight));
  mLayout->content()->setFixedSize(root->pixels(QSize(width, winPersonLayout::kHeight)));
  const QRect main = TB_Main()->geometry();
  // The tab panel keeps its corner and height and gets the new width; activate then arranges the
  // controls for the new size before the details are shown.
  AnchorLayout::setControlGeometry(TB_Main(), QRect(main.topLeft(), QSize(root->pixels(mainWidth), main.height())));
  root->activate();
  for (const QString& name : winPersonLayout::JobDetailControls()) {
    if (show)
      mLayout->moveToPage(name, QStringLiteral("TB_Main"), 1);
    mLayout->control(name)->setVisible(show);
  }
}

// --- departments -------------------------------------------------------------------------------

bool winPerson::savedBeforeAssigning()
{
  // Asks about the record the assignment will hang on, which is the selected job or else the
  // person: its id is written into the link or entry, so it has to be stored first.
  const bool isNew = mCurSelectedJob ? mCurSelectedJob->IsNew() : mPerson->IsNew();
  if (!isNew)
    return true;
  if (!UIStuff::gConfirm(
        QStringLiteral("Bevor die Zuteilung vorgenommen werden kann, muss der Datensatz gespeichert werden."),
        QString(), false, QStringLiteral("Speichern"), QStringLiteral("Abbrechen"), this))
    return false;
  // A failed save ends the action. The callers test mPerson a second time because the save can run
  // evAfterSave and with it a reload of the window.
  return Save();
}

void winPerson::AB_Ressorts_AddButtonPressed()
{
  if (!mPerson || !savedBeforeAssigning() || !mPerson)
    return;
  // With a job selected the department goes to the job, otherwise to the person. Both are contact
  // partners, so the right and the id can be asked through one pointer.
  const std::shared_ptr<cContactPartner> target = mCurSelectedJob
                                                    ? std::static_pointer_cast<cContactPartner>(mCurSelectedJob)
                                                    : std::static_pointer_cast<cContactPartner>(mPerson);
  // The links are statements, not records: the right to change the target is asked here.
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!user || !user->MayUpdateModel(*target, true))
    return;
  // Picking runs a dialog; target and user are held by shared pointers, the window itself is not,
  // so it is tested before its members are used.
  const QPointer<winPerson> alive(this);
  const std::shared_ptr<cRessortSelection> picked = cRessortSelection::NewInstancePickedByUser();
  if (!alive || !picked || picked->getAsArray().empty())
    return;
  const bool job = target == mCurSelectedJob && mCurSelectedJob;
  const RessortLinkList::Link link{job ? QStringLiteral("jobs_ressorts") : QStringLiteral("personen_ressorts"),
                                   target->Id().getAsInteger()};
  // The start of the statement; the loop completes it. Job 30 and department 7 give "insert into
  // jobs_ressorts (jobs_id,ressorts_id) values(30,7)".
  const QString head = job ? QStringLiteral("insert into jobs_ressorts (jobs_id,ressorts_id) values(")
                           : QStringLiteral("insert into personen_ressorts (personen_id,ressorts_id) values(");
  for (const std::shared_ptr<cRessort>& ressort : picked->getAsArray()) {
    if (!ressort)
      continue;
    // A department the target already has is skipped: the link table holds a pair once.
    mRessorts->Add(
      *UnitOfWork(), link, *ressort,
      head + target->Id().stringValue() + QLatin1Char(',') + ressort->Id().stringValue() + QLatin1Char(')'));
  }
  RefreshTB_MainRessortsTab();
  LB_Ressorts()->refreshNumOfDisplayedRowsWithTimer();
}

void winPerson::AB_Ressorts_RemoveButtonPressed()
{
  cModelIDListbox* list = LB_Ressorts();
  const int row = list->ListIndex();
  // Without a row that carries a department id there is nothing to take away, and the user is told
  // to choose one.
  if (!mPerson || row < 0 || !list->ModelId(row)) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Datensatz zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!user || !user->MayUpdateModel(*mPerson, true))
    return;
  if (!mRessorts->Remove(*UnitOfWork(), row, {QStringLiteral("personen_ressorts"), QStringLiteral("jobs_ressorts")})) {
    // The department comes with a company unit of one of the jobs: it is taken away there.
    UIStuff::gMessage(QStringLiteral("Dieses Ressort ist der Firma zugeteilt und kann nur im Firmenfenster entfernt "
                                     "werden."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  RefreshTB_MainRessortsTab();
  list->refreshNumOfDisplayedRowsWithTimer();
}

// Reads the departments and distribution lists of a stored person again and replaces both lists.
// Contacts and jobs are left out: the history follows notifications, and job rows are kept up by
// DisplayJob.
void winPerson::refillListsAndRessorts()
{
  if (!mPerson || mPerson->IsNew())
    return;
  const std::shared_ptr<cRessortsRecordSet> ressorts = cRessortsRecordSet::NewInstanceForPersonId(mPerson->Id());
  const std::shared_ptr<cVerteilerEintraegeRecordSet> verteiler =
    cVerteilerEintraegeRecordSet::NewInstanceForModelID(mPerson->ModelId(true));
  mRessorts->Fill(*ressorts);
  LB_Ressorts()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainRessortsTab();
  LB_Verteiler()->DisplayRs(*verteiler, 0);
  LB_Verteiler()->refreshNumOfDisplayedRowsWithTimer();
  RefreshTB_MainVerteilerTab();
}

// --- distribution lists --------------------------------------------------------------------------

void winPerson::AB_Verteiler_AddButtonPressed()
{
  if (!mPerson || !savedBeforeAssigning() || !mPerson)
    return;
  const QPointer<winPerson> alive(this);
  const std::optional<cIDList> lists = cVerteiler::getIDsSelectedByUser();
  if (!alive || !mPerson || !lists || lists->Count() == 0)
    return;
  // The maker passed to Add uses these copies, so each picked list gets an entry for the same
  // record even if the selection changes while Add shows a refusal.
  const std::shared_ptr<cJob> job = mCurSelectedJob;
  const std::shared_ptr<cPerson> person = mPerson;
  try {
    mVerteiler->Add(
      *UnitOfWork(), *lists,
      [&](cVerteiler& list) -> std::shared_ptr<cVerteilerEintrag> {
        // A selected job gets the entries, otherwise the person does. The second cell follows the
        // same choice: the job's unit, or nothing for the person.
        if (job)
          return cJobVerteilerEintrag::NewInstance(*job, list);
        return cPersonVerteilerEintrag::NewInstance(*person, list);
      },
      job ? job->CompanyUnitBezeichnung() : QString());
  } catch (const cUserPermissionViolationException&) {
    // The user has been told.
  }
  RefreshTB_MainVerteilerTab();
  LB_Verteiler()->refreshNumOfDisplayedRowsWithTimer();
}

// Shows an entry with the unit of the job it belongs to. The cell stays empty for an entry of the
// person and for a job that is not among the person's jobs.
void winPerson::DisplayVerteilerEintrag(cVerteilerEintrag& entry)
{
  QString firma;
  if (dynamic_cast<cJobVerteilerEintrag*>(&entry) && mPerson)
    if (std::shared_ptr<cJob> job =
          mPerson->Jobs()->getJobForModelId(cModelID(cTable(QStringLiteral("jobs")), entry.MemberID())))
      firma = job->CompanyUnitBezeichnung();
  mVerteiler->Display(entry, firma);
}

void winPerson::AB_Verteiler_RemoveButtonPressed()
{
  // False means no row was selected. True does not mean that rows are gone, as an entry the user
  // may not delete keeps its row.
  if (!mVerteiler->RemoveSelected(*UnitOfWork()))
    return;
  RefreshTB_MainVerteilerTab();
  LB_Verteiler()->refreshNumOfDisplayedRowsWithTimer();
}

// Writes the text of the distribution lists' bar: the full path for a single selected row,
// otherwise the number of rows, such as "12 angezeigt". For the other lists it writes nothing and
// answers false.
bool winPerson::evHandlerefreshNumOfDisplayedRows(cListbox& list)
{
  if (&list != LB_Verteiler())
    return false;
  auto* bar = control<ActionBar>(QStringLiteral("AB_Verteiler"));
  if (LB_Verteiler()->SelCount() == 1) {
    // An entry not stored under its row's id finds no path: the text stays as it was.
    if (const std::optional<QString> path = mVerteiler->SelectedPath())
      bar->DisplayText(*path);
    return true;
  }
  bar->DisplayText(QString::number(LB_Verteiler()->ListCount()) + QStringLiteral(" angezeigt"));
  return true;
}

// --- contacts ------------------------------------------------------------------------------------

void winPerson::DisplayContactInLB(const std::shared_ptr<cContact>& contact, int row)
{
  if (!contact)
    return;
  // row is an index or -2 for a search by id; an index outside the list, a failed search included,
  // appends. The count and the tab caption are left to the caller, as ContactChanged shows.
  cModelIDListbox* list = LB_Contacts();
  if (row == -2)
    row = list->getRowForModelId(contact->ModelId(true));
  const QStringList cells = contactCells(contact->listed(), contact->ContactTypeBezeichnung());
  if (row < 0 || row >= list->ListCount()) {
    // A new row takes its cells at once (a long history is filled row by row).
    list->AddRow(cells);
    row = list->ListCount() - 1;
  } else {
    for (int column = 0; column < cells.size(); ++column)
      list->setCell(row, column, cells[column]);
  }
  // Tagged in both branches: removal, double click and later changes find the contact by this id.
  list->setModelId(row, contact->ModelId(true));
}

void winPerson::AB_Contacte_AddButtonPressed()
{
  if (!mPerson || !savedBeforeAssigning() || !mPerson)
    return;
  // The selected job is the contact's partner, otherwise the person is. ContactChanged accepts
  // both as belonging to this window.
  const std::shared_ptr<cContactPartner> receiver = mCurSelectedJob
                                                      ? std::static_pointer_cast<cContactPartner>(mCurSelectedJob)
                                                      : std::static_pointer_cast<cContactPartner>(mPerson);
  std::shared_ptr<cContact> contact;
  try {
    contact = cContact::New(nullptr, receiver, cContact::kContact);
  } catch (const cUserPermissionViolationException&) {
    return;
  }
  // The contact window writes it; its row comes with the notification of that save.
  contact->Show(nullptr, false, {});
}

void winPerson::AB_Contacte_RemoveButtonPressed()
{
  cModelIDListbox* list = LB_Contacts();
  const int row = list->ListIndex();
  const std::optional<cModelID> id = row >= 0 ? list->ModelId(row) : std::nullopt;
  if (!id) {
    UIStuff::gMessage(QStringLiteral("Bitte erst einen Kontakt zum Löschen auswählen."), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  const std::shared_ptr<cContact> contact = cContact::NewInstance(*id);
  UnitOfWork()->registerAsDeleted(contact);
  // A refused delete (the user has been told) keeps the row.
  if (!UnitOfWork()->DeletedModels().IsModelInMe(contact))
    return;
  // Searched for by id instead of reusing the index from above, as the list may have changed while
  // the deletion was being registered.
  const int shown = list->getRowForModelId(*id);
  if (shown >= 0)
    list->RemoveRow(shown, true);
  RefreshTB_MainContactsTab();
  list->refreshNumOfDisplayedRowsWithTimer();
}

void winPerson::AB_Contacte_ActionButtonAction()
{
  const QString exportEntry = QString::fromUtf8(ContactHistoryExport::kTitle);
  const std::optional<QVariant> chosen = popUp({{exportEntry, QVariant(), false}});
  if (!chosen || chosen->toString() != exportEntry || !mPerson)
    return;
  // The export takes id lists of three tables. Persons holds this one person, jobs the person's
  // stored jobs.
  cIDList persons(cTable(QStringLiteral("personen")));
  persons.Append(mPerson->Id());
  cIDList jobs(cTable(QStringLiteral("jobs")));
  // A job that is not stored yet is left out, and the jobs of a new person are not looked at.
  if (!mPerson->IsNew())
    for (const std::shared_ptr<cJob>& job : mPerson->Jobs()->Jobs())
      if (!job->IsNew())
        jobs.Append(job->Id());
  // The list of company units is empty: the export is asked for the person and the jobs, not for
  // the companies behind them.
  ContactHistoryExport::Export(persons, jobs, cIDList(cTable(QStringLiteral("companyunits"))), this);
}

// --- photo ---------------------------------------------------------------------------------------

void winPerson::cAutoIconButton1_evAction()
{
  if (!mPerson)
    return;
  const QString assign = QStringLiteral("Foto zuteilen");
  const QString remove = QStringLiteral("Foto löschen");
  std::vector<std::tuple<QString, QVariant, bool>> entries{{assign, QVariant(), false}};
  // Deleting is offered when there is a photo to delete.
  if (!mPerson->Picture().isEmpty())
    entries.emplace_back(remove, QVariant(), false);
  const std::optional<QVariant> chosen = popUp(entries);
  if (!chosen || !mPerson)
    return;
  // The photo is a statement, not a field of the record: the right is asked before it is queued.
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  auto* well = control<QLabel>(QStringLiteral("ImageWell1"));
  const QString personId = mPerson->ModelId(true).getIdAsString();
  if (chosen->toString() == remove) {
    if (!user || !user->MayUpdateModel(*mPerson, true))
      return;
    // Queued for the save, while the frame and the record held here change at once. From then on
    // Picture() is empty and the menu no longer offers the deletion.
    UnitOfWork()->AddUpdateSQL(QStringLiteral("Update Personen set picture=NULL where id=") + personId);
    well->setPixmap(QPixmap());
    mPerson->setPicture(QByteArray());
    return;
  }
  if (chosen->toString() != assign)
    return;
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = assign;
  request.nameFilters = {QStringLiteral("Bilder (*.jfif *.jpe *.jpeg *.jpg *.png)")};
  request.parent = this;
  // The file dialog can outlive the window; the pointer is tested before the path and the person
  // are used.
  const QPointer<winPerson> alive(this);
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (!alive || !mPerson || path.isEmpty() || !QFileInfo(path).isFile())
    return;
  // A huge file is refused before it is read, as a huge picture is before it is decoded; every
  // refusal is told with its reason.
  const QString fileName = QFileInfo(path).fileName();
  const auto tell = [](const QString& message) { UIStuff::gMessage(message, QString(), QStringLiteral("Ok")); };
  PersonPhoto::Photo photo;
  // The size is taken from the directory entry, so an oversized file ends here with its outcome
  // and is not opened.
  if (QFileInfo(path).size() > PersonPhoto::kMaxBytes) {
    photo.outcome = PersonPhoto::Photo::Outcome::TooLarge;
  } else {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      tell(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(fileName));
      return;
    }
    try {
      photo = PersonPhoto::FromBytes(file.readAll());
    } catch (const PluginLoader::PluginMissingException& missing) {
      tell(missing.message());
      return;
    }
  }
  // Whatever the reason, a photo that was not accepted is told by name of file and changes neither
  // the record nor the queue.
  if (photo.outcome != PersonPhoto::Photo::Outcome::Stored) {
    tell(PersonPhoto::FileMessage(photo.outcome, fileName));
    return;
  }
  if (!user || !user->MayUpdateModel(*mPerson, true))
    return;
  // The PNG bytes go into the statement as base64 text, whose letters, digits, plus, slash and
  // equals signs include no quote that would end the SQL literal.
  const QByteArray base64 = photo.png.toBase64();
  UnitOfWork()->AddUpdateSQL(QStringLiteral("Update Personen set picture='") + QString::fromLatin1(base64) +
                             QStringLiteral("' where id=") + personId);
  // The record gets the same base64 text as the column, and fillPersonFields can decode that form
  // when it draws the photo again.
  mPerson->setPicture(base64);
  QPixmap shown;
  shown.loadFromData(photo.png, "PNG");
  well->setPixmap(shown.scaled(well->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// --- addresses and captions ----------------------------------------------------------------------

void winPerson::UpdatePrivatAnschrift()
{
  // Three cases: no person clears the preview, a masked one shows the mask and is closed to
  // typing, and otherwise the block is built from the person as it stands, unsaved edits included.
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_privat"));
  if (!mPerson) {
    preview->setPlainText(QString());
    return;
  }
  if (mMasked) {
    preview->setPlainText(kMask);
    preview->setReadOnly(true);
    return;
  }
  cPersonenPrivatAnschrift address(*mPerson);
  preview->setPlainText(address.IsComplete() ? address.getAsUserFriendlyString()
                                             : QStringLiteral("Anschrift ist unvollständig"));
  // Typing is possible in the manual mode; in the others the block is derived and the next redraw
  // would overwrite what was typed.
  preview->setReadOnly(mPerson->AdressenPrefModes_ID() != kModeManual);
}

// Counterpart of UpdatePrivatAnschrift for the selected job. Without a job the preview is cleared
// here, and DisplayJob then puts its no-job message there.
void winPerson::UpdateJobAnschrift()
{
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"));
  if (!mCurSelectedJob) {
    preview->setPlainText(QString());
    return;
  }
  if (mMasked) {
    preview->setPlainText(kMask);
    preview->setReadOnly(true);
    return;
  }
  cJobAnschrift address(mCurSelectedJob);
  preview->setPlainText(address.getAsUserFriendlyString());
  preview->setReadOnly(mCurSelectedJob->AdressenPrefModes_ID() != kModeManual);
}

// Switches the source of the private address. The menu offers the modes 2 and 3; a person in mode
// 1 sees neither of them checked.
void winPerson::AB_Address_privat_ActionButtonAction()
{
  if (!mPerson || mMasked)
    return;
  const qint64 mode = mPerson->AdressenPrefModes_ID();
  const std::optional<QVariant> chosen =
    popUp({{QStringLiteral("aus Hausadresse"), kModeHouseAddress, mode == kModeHouseAddress},
           {QStringLiteral("aus manueller Eingabe"), kModeManual, mode == kModeManual}});
  if (!chosen || !mPerson)
    return;
  const qint64 newMode = chosen->toLongLong();
  // Set before the preview is drawn, because the block and its read-only state depend on the mode.
  mPerson->setAdressenPrefModes_ID(newMode);
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_privat"));
  // The manual mode without a manual text starts from the block shown so far.
  if (newMode != kModeManual || !mPerson->AnschriftManuell().isEmpty())
    UpdatePrivatAnschrift();
  // Repeated here since UpdatePrivatAnschrift may just have been skipped: the block taken over as
  // a start has to become editable as well.
  preview->setReadOnly(newMode != kModeManual);
  UnitOfWork()->register_(mPerson);
}

void winPerson::AB_Address_Job_ActionButtonAction()
{
  const std::shared_ptr<cJob> job = mCurSelectedJob;
  if (!job || mMasked)
    return;
  const qint64 mode = job->AdressenPrefModes_ID();
  const std::optional<QVariant> chosen =
    popUp({{QStringLiteral("aus Firma"), kModeAutomatic, mode == kModeAutomatic},
           {QStringLiteral("aus manueller Eingabe"), kModeManual, mode == kModeManual}});
  // The job may have gone while the menu was open.
  if (!chosen || job != mCurSelectedJob)
    return;
  const qint64 newMode = chosen->toLongLong();
  job->setAdressenPrefModes_ID(newMode);
  auto* preview = control<QPlainTextEdit>(QStringLiteral("TA_Adressvorschau_JOB"));
  // Going from 1 to 3 without a manual text keeps the company block on screen to start from; going
  // from 3 back to 1 draws the derived block again.
  if (newMode != kModeManual || !job->AnschriftManuell().isEmpty())
    UpdateJobAnschrift();
  preview->setReadOnly(newMode != kModeManual);
  UnitOfWork()->register_(job);
}

// Takes the text of a preview over into its record when the preview is left, job telling which of
// the two. A record that is not in the manual mode is passed over, as its text was derived and not
// typed.
void winPerson::takeManualAddress(bool job)
{
  if (mMasked)
    return;
  const std::shared_ptr<cContactPartner> record = job ? std::static_pointer_cast<cContactPartner>(mCurSelectedJob)
                                                      : std::static_pointer_cast<cContactPartner>(mPerson);
  if (!record || record->AdressenPrefModes_ID() != kModeManual)
    return;
  const QString text =
    control<QPlainTextEdit>(job ? QStringLiteral("TA_Adressvorschau_JOB") : QStringLiteral("TA_Adressvorschau_privat"))
      ->toPlainText();
  // Merely passing through the preview does not make an unchanged record dirty. After a switch to
  // the manual mode without a text, the block shown differs from the empty stored text and so is
  // taken over here.
  if (text == record->AnschriftManuell() && !UnitOfWork()->NewModels().IsModelInMe(record) &&
      !UnitOfWork()->DirtyModels().IsModelInMe(record))
    return;
  record->setAnschriftManuell(text);
  UnitOfWork()->register_(record);
}

// Editing an address part can leave the person with another address object. If A was remembered,
// is new, and the person now holds B, then A is withdrawn from the unit of work, or it would be
// inserted with nobody using it. An address already stored is left alone.
void winPerson::withdrawReplacedHouseAddress()
{
  if (!mPerson)
    return;
  const std::shared_ptr<cHouseAddressVirtual> held = mPerson->HouseAddress();
  if (mOfferedHouseAddress && mOfferedHouseAddress != held && mOfferedHouseAddress->IsNew())
    UnitOfWork()->removeModel(mOfferedHouseAddress);
  // The address held now is the one to compare with at the next edit.
  mOfferedHouseAddress = held && !held->IsNullHouseAddress() ? held : nullptr;
}

// Puts the person's present house address on the unit of work when one of its fields is left. The
// replaced one is withdrawn first, so the two are not queued side by side.
void winPerson::registerHouseAddress()
{
  withdrawReplacedHouseAddress();
  if (!mPerson || mMasked)
    return;
  const std::shared_ptr<cHouseAddressVirtual> held = mPerson->HouseAddress();
  // Other kinds of cHouseAddressVirtual than cHouseAddress are passed over.
  if (held && dynamic_cast<cHouseAddress*>(held.get()))
    UnitOfWork()->register_(held);
}

void winPerson::TF_PLZ_privat_Lostfocus()
{
  // The field also loses the focus while the window closes; nothing is looked up or registered
  // then.
  if (!mPerson || mMasked || IsClosing())
    return;
  const QString country = control<cModelComboBox>(QStringLiteral("cb_Country_privat"))->currentText();
  const QStringList found =
    cPLZ(control<QLineEdit>(QStringLiteral("TF_PLZ_privat"))->text(), country).getOrtAndRegion();
  // The answer is city, then region; fewer than two parts mean there is nothing to take over.
  if (found.size() >= 2) {
    // A city the user typed stays, as in the company window; the region follows the postcode.
    auto* city = control<cModelEditField>(QStringLiteral("TF_city_Privat"));
    if (city->text().isEmpty() && !found[0].isEmpty())
      city->setText(found[0]);
    control<cModelComboBox>(QStringLiteral("cb_Region_privat"))->setEditText(found[1]);
  }
  // Last, so that city and region from the lookup are part of the address that is registered.
  registerHouseAddress();
}

// --- anonymisation -------------------------------------------------------------------------------

void winPerson::anonymize(bool flag)
{
  // Both comparisons need the old state, while fillPersonFields and DisplayJob read the new one;
  // hence the order of these lines. Lifting the mask makes both flags true, setting it makes only
  // changed true, and a repeated call makes neither.
  const bool changed = mMasked != flag;
  const bool unmask = mMasked && !flag;
  mMasked = flag;
  // The person's values come back before anything can be edited, so the mask is never written.
  if (unmask)
    fillPersonFields();
  const bool enabled = !flag && UserMayUpdateModel() && !mClearedByFailure;
  for (const MaskedControl& entry : kPersonMaskedControls) {
    QWidget* widget = mLayout->control(QString::fromLatin1(entry.control));
    if (!widget)
      continue;
    // A model text area is a plain text edit too, so it is tested first and gets the mask through
    // Init; the last branch is left for the address preview.
    if (flag && entry.masked) {
      if (auto* field = qobject_cast<cInitializeableTextfield*>(widget))
        field->Init(kMask);
      else if (auto* area = qobject_cast<cModelTextArea*>(widget))
        area->Init(kMask);
      else if (auto* preview = qobject_cast<QPlainTextEdit*>(widget))
        preview->setPlainText(kMask);
    }
    widget->setEnabled(enabled);
  }
  if (flag)
    control<QLabel>(QStringLiteral("ImageWell1"))->setPixmap(QPixmap());
  cb_anonymize()->setText(flag ? QStringLiteral("Anonymisiert von ") + mPerson->mAnonymizedForEverybodyExcept
                               : kAnonymizeCaption);
  // The job's fields have their own masking in DisplayJob, which is needed again when the state
  // has changed; fill calls it itself.
  if (changed)
    DisplayJob();
}

// Two separate ways: for a user the person is masked for, this is an attempt to lift the
// anonymisation, which needs administrator rights; for others the tick sets or clears it directly.
// Either way the person is registered and the save button enabled.
void winPerson::cb_anonymize_evAction()
{
  if (!mPerson)
    return;
  // The box has already changed when this runs, so a refused action has to put the tick back.
  const bool ticked = cb_anonymize()->isChecked();
  if (mPerson->isAnonymizedForCurrentUser()) {
    // Only the owner's login or an administrator's may lift it; the server decides who is
    // one, and refuses anybody else's save of it as well.
    bool admin = false;
    try {
      const auto answer = DB::DB_Select(QStringLiteral("select f_is_admin()"));
      admin = answer->rowCount() > 0 && answer->getAsBoolean(1);
    } catch (...) {
      // If the question cannot be answered the anonymisation stands: the tick comes back and the
      // error goes on to the caller.
      cb_anonymize()->SetValue(true);
      throw;
    }
    if (!admin) {
      UIStuff::gMessageWithinParentWindow(QStringLiteral("Hierfür werden Adminrechte benötigt."), this, 0);
      cb_anonymize()->SetValue(true);
      return;
    }
    // What the server held back comes only with the save; until then the mask stays.
    mPerson->mAnonymizedForEverybodyExcept.clear();
    // evAfterSave sees this flag and reads the person again, and fill clears it. mMasked stays
    // true until then.
    mLiftPending = true;
    cb_anonymize()->SetValue(false);
    cb_anonymize()->setText(kAnonymizeCaption);
  } else {
    const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
    // Names the current user as the one exception. An unticked box, or no current user, leaves the
    // name empty, which means no anonymisation.
    mPerson->mAnonymizedForEverybodyExcept = ticked && user ? user->Bezeichnung(false) : QString();
    mLiftPending = false;
    anonymize(mPerson->isAnonymizedForCurrentUser());
  }
  UnitOfWork()->register_(mPerson);
  if (QAction* save = getSaveToolButton())
    save->setEnabled(true);
}

// Page 2 holds the contacts, 3 the distribution lists and 4 the departments, counted from 0; a
// page put in before them shifts the numbers in all three methods. The count is that of the rows
// shown, so these run after the rows have changed.
void winPerson::RefreshTB_MainContactsTab()
{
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
  // Remembered before the conditions are tested, so each text of the field is tried once, whether
  // or not it leads to a proposal.
  mVornameGuessedFrom = TF_Vorname()->text();
  // More than two characters are needed for a guess: initials such as "A." say nothing about the
  // salutation.
  if (!UserMayUpdateModel() || !cb_AnredeAdresse()->currentText().isEmpty() || TF_Vorname()->text().size() <= 2)
    return;
  const QString guess = PersonNames::GuessAnredeAdresseFromVorname(TF_Vorname()->text());
  if (guess.isEmpty())
    return;
  cb_AnredeAdresse()->setEditText(guess);
  // The property is set along with the box's text, so the record carries the proposal as well.
  mPerson->ChangeProperty(QStringLiteral("mAnredeAdresse"), guess);
}

// Like the handler of the first name, but without a guess: the salutation is derived from the
// first name alone.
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
  // The letter salutation is proposed while its box is empty; one that is already there is not
  // overwritten.
  if (cb_AnredeBrief()->currentText().isEmpty())
    cb_AnredeBrief()->setEditText(PersonNames::GuessBriefanredeWithAdressAnrede(adresse));
  registerPersonAsDirty();
}

// Sets a salutation on the person and registers the person, answering whether the value was a new
// one. The callers make sure that mPerson is set.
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
  if (!mPerson || cb_AnredeAdresse()->currentIndex() < 0)
    return;
  if (!changeSalutation(QStringLiteral("mAnredeAdresse"), cb_AnredeAdresse()->currentText()))
    return;
  if (cb_AnredeBrief()->currentText().isEmpty()) {
    // The two boxes belong together by row number: the address salutation in row 2 brings the
    // letter salutation in row 2. The lists filled in evSetUp therefore have to keep the same
    // order.
    const int row = cb_AnredeAdresse()->getRowForText(cb_AnredeAdresse()->currentText());
    if (row >= 0)
      cb_AnredeBrief()->setEditText(cb_AnredeBrief()->itemText(row));
  }
}

// Follows the text as it is typed; the save button is enabled here directly.
void winPerson::cb_AnredeBrief_TextChanged()
{
  if (!mPerson)
    return;
  mPerson->ChangeProperty(QStringLiteral("mRawAnredeBrief"), cb_AnredeBrief()->currentText());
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
  // Leaving the field while the window closes or the program quits must not raise a question.
  if (IsClosing() || ApplicationState::AppTriesToQuit() || !mPerson)
    return;
  const QString fullName = mPerson->Bezeichnung(false);
  // One search for each name: a change of upper and lower case alone does not ask again. Both
  // parts of the name are needed, as a half-entered person would match too much.
  if (fullName.compare(mNameDoublettenChecked, Qt::CaseInsensitive) == 0 || mPerson->Vorname().isEmpty() ||
      mPerson->Nachname().isEmpty())
    return;
  // Noted before the query and the question. The question takes the focus from the window, and a
  // further loss of focus would otherwise start the same search again.
  mNameDoublettenChecked = fullName;
  // Persons are read as the user may see them: a namesake anonymised for the user has no name.
  const auto rows =
    DB::DB_Select(QStringLiteral("Select id from vw_personen_masked p where fullname(p)=") +
                    StringExtensions::getAsSQLFriendlyString(fullName) + QStringLiteral(" and id !=") +
                    mPerson->Id().stringValue() + QStringLiteral(" and f_record_visible_to_currentuser(p)"),
                  cTable(QStringLiteral("personen")));
  // Three outcomes: none ends quietly, one can be opened from the question, and several are told
  // with their number.
  const qint64 count = rows->rowCount();
  if (count == 0)
    return;
  if (count == 1) {
    const qint64 id = rows->getAsInteger(1);
    if (!UIStuff::gConfirm(QStringLiteral("Es gibt schon eine Person dieses Namens."), QString(), false,
                           QStringLiteral("Anzeigen"), QStringLiteral("Ignorieren"), this))
      return;
    std::shared_ptr<cModel> namesake = cModel::NewInstance(QStringLiteral("personen"), id, false);
    namesake->Show();
    // Moved 20 to the right and 40 down from where it opened, so that it does not cover this
    // window exactly when both open at the same place.
    if (IF_DetailWindow* window = namesake->getInputWindow(false))
      if (auto* widget = qobject_cast<QWidget*>(window->WindowObject()))
        widget->move(widget->x() + 20, widget->y() + 40);
    return;
  }
  UIStuff::gMessageWithinParentWindow(
    QStringLiteral("Es gibt schon ") + QString::number(count) + QStringLiteral(" Personen dieses Namens."), this, 0);
}

void winPerson::DisplayInGoogleMaps()
{
  // The page in view decides: the selected job's unit address, or the person's own address (also
  // one typed and not yet saved).
  const int page = TB_Main()->currentIndex();
  // Page 0 is the business page and 1 the private one. Without a selected job, or on a further
  // page, nothing is shown.
  if (page == 0 && mCurSelectedJob)
    MapDisplay::Show(mCurSelectedJob->getHouseAddress());
  else if (page == 1 && mPerson)
    MapDisplay::Show(mPerson->getHouseAddressPrivate());
}
