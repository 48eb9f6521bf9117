/*
 * Runs the window in which a mail is written, addressed and saved. evSetUp makes sure of a mail
 * server, evInitModelData fills the controls from a mailing or a template, and evBeforeSave hands
 * body, tracking flag and recipients to the unit of work. The recipients list mixes two kinds of
 * rows, one known by the recipient's id and one by its delivery record's, so lookups go through
 * helpers that handle both. The body editor loads on its own time: timers and the page's title
 * messages tell when it can be asked. mFilling marks the window's own row filling, which is no
 * user edit.
 */
#include "mail/gui/winEmailTemplate.h"

#include "mail/SendClaims.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cClippedModelIDs.h"
#include "db/cModelIDSelection.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cSQLCommand.h"
#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FileTypes.h"
#include "foundation/Grammatik.h"
#include "foundation/IntegerExtensions.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "mail/DeliveryStamps.h"
#include "mail/SendClaims.h"
#include "mail/TrackingCode.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/cEmailSendThread.h"
#include "mail/gui/winBriefanredeReplace.h"
#include "mail/gui/winEmailTemplateLayout.h"
#include "model/addresses/cEMailAddress.h"
#include "model/cGenericModel.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/documents/cDocument.h"
#include "platform/ListRows.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/Menuitemextensions.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "settings/cCurUser.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/ActionGuard.h"
#include "settings/gui/cHTMLSourceEditor.h"
#include "settings/gui/winPrefs.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cPopup.h"
#include "ui/controls/cTabPanel.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_MVC_EMailTemplate.h"
#include "ui/windows/detail/ToolbarExtensions.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Lets only digits, backspace, tab and the left and right arrows into the position field, and selects
// its text when it gains the focus.
class PositionKeyFilter : public QObject
{
public:
  using QObject::QObject;

protected:
  // True swallows the event, false leaves it to the field. Of the typed characters the digits get
  // through: "7" passes, "x" does not, and a key without text, such as Home, is swallowed as well.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // False, so that the field still handles the focus change itself; the selection is an addition
    // to it.
    if (event->type() == QEvent::FocusIn) {
      // Queued, as a mouse press placing the cursor would undo the selection.
      if (auto* field = qobject_cast<QLineEdit*>(watched))
        QTimer::singleShot(0, field, &QLineEdit::selectAll);
      return false;
    }
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A paste passes whatever it contains, so the field can hold more than digits.
    // TF_CurIndex_TextChange therefore reads just the number at the start of the text.
    if (key->matches(QKeySequence::Paste))
      return false;
    // These keys type no digit but have to pass: without Tab and Backtab the keyboard could not
    // leave the field, without Backspace and the arrows a number could not be corrected.
    switch (key->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return false;
    default:
      break;
    }
    // The typed text decides, not the key code, so a digit counts the same from the number row and
    // the keypad. An empty text has size 0 and fails the first test.
    const QString text = key->text();
    return !(text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9'));
  }
};

// The link label at the window's bottom: while it shows an address the pointer is a hand over it
// and a click opens the address ("&&" standing for "&"); an empty label does nothing.
class LinkLabelFilter : public QObject
{
public:
  using QObject::QObject;

protected:
  // Returns false on every path: the filter adds the cursor and the click, and the label still
  // gets each event itself.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    auto* link = qobject_cast<QLabel*>(watched);
    if (!link)
      return false;
    switch (event->type()) {
    case QEvent::Enter:
      if (!link->text().isEmpty())
        link->setCursor(Qt::PointingHandCursor);
      break;
    case QEvent::Leave:
      // Reset without looking at the text, as the label may have been emptied while the pointer
      // was over it.
      link->setCursor(Qt::ArrowCursor);
      break;
    case QEvent::MouseButtonPress:
      if (!link->text().isEmpty()) {
        QString address = link->text();
        const qsizetype ampersands = address.indexOf(QStringLiteral("&&"));
        if (ampersands >= 0)
          address.replace(ampersands, 2, QStringLiteral("&"));
        DesktopLauncher::current()->openUrl(address);
      }
      break;
    default:
      break;
    }
    return false;
  }
};

// The hook evSetUp uses to ask for a mail server. As a static inside the function it exists from
// its first use, whatever the start order of the program, and one value serves all windows. The
// other hooks below are kept the same way.
winEmailTemplate::ServerEntry& serverEntry()
{
  static winEmailTemplate::ServerEntry entry;
  return entry;
}

// While no loader is set, PU_VersandMod_evChange works with an empty account list and disables the
// account choice.
winEmailTemplate::AccountLoader& accountLoader()
{
  static winEmailTemplate::AccountLoader loader;
  return loader;
}

// While no opener is set, a new window requested by the body's page is dropped in
// TA_Body_NewWindow.
winEmailTemplate::PopupWindowOpener& popupWindowOpener()
{
  static winEmailTemplate::PopupWindowOpener opener;
  return opener;
}

// Asked by newBodyEditor when the constructor is given no editor.
winEmailTemplate::BodyEditorFactory& bodyEditorFactory()
{
  static winEmailTemplate::BodyEditorFactory factory;
  return factory;
}

// Falls back to the HTML source editor both when no factory is set and when the factory returns
// null, so the caller gets an editor in either case. It has no parent yet: the window places or
// deletes its widget.
IF_HTMLEditor* newBodyEditor()
{
  IF_HTMLEditor* editor = bodyEditorFactory() ? bodyEditorFactory()() : nullptr;
  return editor ? editor : new cHTMLSourceEditor;
}

// What the body reads as while the editor is stuck in loading; TI_HTMLReloader_Action compares
// with it, ignoring case, to decide on a reload.
const QString kLoadingText = QStringLiteral("Loading...");
// The editor's reload, nudge and change-check periods.
constexpr int kReloadPeriodMs = 2000;
constexpr int kNudgeDelayMs = 400;
// With 4, the first four looks that find the loading text each start a reload; the fifth counts to
// 5, exceeds the limit and stops the timer.
constexpr int kMaxReloads = 4;

const QString kExplanation = QStringLiteral(
  "Es gibt 2 verschiedene Möglichkeiten, den E-Mailversand durchzuführen. Entweder direkt über den Mailserver "
  "(dessen Daten unter \"Einstellungen/Mailserver\" anzugeben sind) oder über das Mailprogramm des Desktops: "
  "Dann wird für jeden Empfänger ein Entwurf mit Text und Anhängen an Ihr Mailprogramm übergeben, in dem Sie ihn "
  "prüfen und selbst versenden. Solche Entwürfe gelten hier nicht als versendet, sondern als \"an das "
  "Mailprogramm übergeben\". Achtung: Eingebettete Bilder werden dabei nicht mitgegeben.");

// statusOf and evHandleNotification write the same constant because rowNamesWithStatus finds rows
// by the exact text of their status cell.
const QString kSent = QStringLiteral("versendet");
const QString kNotSent = QStringLiteral("noch nicht versendet");
// The table of the delivery records. An id of this table marks a contact row, any other id a
// recipient row.
const QString kContacts = QStringLiteral("contacts");

// A mail whose record could not be stamped yet has gone all the same.
bool goneAlready(cContact& contact)
{
  // Either source is enough: the record's own stamp or a stamp still pending for its id. The two
  // tests below widen this one step by step, first by drafts handed over, then by uncertain
  // deliveries.
  return contact.HasBeenSentAlready() || DeliveryStamps::instance().IsPending(contact.Id().getAsInteger());
}

// The recipient has the mail, sent or as a draft in the mail program: the record stays as it is.
bool hasTheMail(cContact& contact) { return goneAlready(contact) || contact.HandedOverAt(); }

// The record stays as it is, and so does its row: the recipient has the mail, or may have it.
bool keptAsItIs(cContact& contact) { return hasTheMail(contact) || contact.DeliveryUncertain(); }

// While no cleaner is set, LB_Contacts_evEditPaste declines to paste. The cleaner gets the pasted
// recipients and returns those to load; a null result loads none.
winEmailTemplate::ReceiverCleaner& receiverCleaner()
{
  static winEmailTemplate::ReceiverCleaner cleaner;
  return cleaner;
}

// Starts with the lookup in the icon theme and is put back to it by setIconSource when that gets
// an empty source, so DisplayAttachmentInLB can call it without a check.
winEmailTemplate::IconSource& iconSource()
{
  static winEmailTemplate::IconSource source = [](const QString& name) { return QIcon::fromTheme(name); };
  return source;
}

// The column count follows from the headings, so the widths are written with one entry for each:
// the four headings of the recipients list go with "1*,250,200,210".
void setHeadings(cModelIDListbox* list, const QStringList& headings, const QString& widths, bool resizable)
{
  list->setColumnCount(int(headings.size()));
  list->setHasHeading(true);
  for (int column = 0; column < headings.size(); ++column) {
    list->setHeading(column, headings[column]);
    list->setUserResizable(column, resizable);
  }
  // The fixed widths grow with the font, as the window around them does.
  list->setColumnWidths(DesignUnit::columnWidths(widths, list->font()));
}

// A recipient without an address gets an empty cell instead of a null access; the row is shown all
// the same.
QString addressText(const std::shared_ptr<cEMailAddress>& address)
{
  return address ? address->stringValue(false) : QString();
}

// Tells the two kinds of rows apart. A missing id counts as no contact row, so callers that go on
// with the id have to check that it is there.
bool isContactRow(const std::optional<cModelID>& id)
{
  return id && id->TableName().compare(kContacts, Qt::CaseInsensitive) == 0;
}

}  // namespace

void winEmailTemplate::setReceiverCleaner(ReceiverCleaner cleaner) { receiverCleaner() = std::move(cleaner); }

// Read at each change of the send mode: a window already open uses a new loader from its next
// change on.
void winEmailTemplate::setAccountLoader(AccountLoader loader) { accountLoader() = std::move(loader); }

void winEmailTemplate::setPopupWindowOpener(PopupWindowOpener opener) { popupWindowOpener() = std::move(opener); }

// Asked once per window, in the constructor; windows already open keep the editor they have.
void winEmailTemplate::setBodyEditorFactory(BodyEditorFactory factory) { bodyEditorFactory() = std::move(factory); }

QStringList winEmailTemplate::SendModes() { return {QStringLiteral("Mailserver direkt"), kDesktopMailMode}; }

// An empty source does not switch the icons off but brings back the lookup in the icon theme.
void winEmailTemplate::setIconSource(IconSource source)
{
  iconSource() = source ? std::move(source) : [](const QString& name) { return QIcon::fromTheme(name); };
}

// For 3 the title reads "E-Mail Vorlage (3 Empfänger geladen)"; 0 is shown as a number too.
QString winEmailTemplate::TitleForRecipients(int count)
{
  return QStringLiteral("E-Mail Vorlage (") + QString::number(count) + QStringLiteral(" Empfänger geladen)");
}

// Builds the controls but loads no record: that happens in evInitModelData, and mInitKPS keeps the
// recipients until then. A null editor is replaced by one from newBodyEditor. The window takes
// over the editor's widget, see the destructor.
winEmailTemplate::winEmailTemplate(std::shared_ptr<cContactPartnerSelection> recipients, IF_HTMLEditor* editor)
  : mEditor(editor ? editor : newBodyEditor()), mInitKPS(std::move(recipients))
{
  using namespace winEmailTemplateLayout;
  setWindowTitle(QStringLiteral("E-Mail"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint |
                 Qt::WindowFullscreenButtonHint);
  mToolbar = new TB_MVC_EMailTemplate(this);
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("winEmailTemplateContent"));
  setCentralWidget(content);
  // Has to exist before CreateControls, which places its entries in it and finds the controls
  // afterwards by name.
  mLayout = std::make_unique<LayoutTable>(content, QSize(kWidth, kHeight));
  CreateControls();
  AnchorLayout* root = mLayout->contentLayout();
  // The limits are set before the starting size, so resize is held within them. All three sizes go
  // through pixels(), which keeps them in proportion to each other.
  setMinimumSize(root->pixels(QSize(kMinWidth, kMinHeight)));
  setMaximumSize(root->pixels(QSize(kMaxWidth, kMaxHeight)));
  resize(root->pixels(QSize(kWidth, kHeight)));
}

// The record just decides by its table whether this window fits; it is not handed on here. Null
// means either a record of another table or a user who left evSetUp without a mail server, so the
// caller has to expect null for a suitable record too.
IF_DetailWindow* winEmailTemplate::MakeFor(cModel& record)
{
  const QString table = record.TableName();
  if (table.compare(cEMailSending::kTableName(), Qt::CaseInsensitive) != 0 &&
      table.compare(cEmailTemplate::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  winEmailTemplate* window = winDetail::Make<winEmailTemplate>();
  // Without a mail server the user may have declined to enter one: there is no window then.
  if (window->mWithoutServer)
    return nullptr;
  return window;
}

winEmailTemplate::~winEmailTemplate()
{
  // The editor's page outlives this part of the window by a moment: it must not call back into it.
  if (mEditor) {
    // These four handlers were set in CreateControls and hold a bare pointer to the window. A
    // handler added there has to be cleared here as well.
    mEditor->setLoadGuard({});
    mEditor->setNewWindowHandler({});
    mEditor->setDocumentCompleteHandler({});
    mEditor->setTitleChangedHandler({});
  }
  // The editor is a widget of the window unless it was never placed.
  if (mEditor && !mEditor->Widget()->parent())
    delete mEditor->Widget();
}

// --- controls ------------------------------------------------------------------------------------

cTabPanel* winEmailTemplate::TabPanel1() const { return control<cTabPanel>(QStringLiteral("TabPanel1")); }
// Columns by number: 0 name, 1 salutation, 2 address, 3 status. Code here uses 0 and 1 directly,
// while the status column is looked up by its heading, so moving a column means checking both ways
// of access.
cModelIDListbox* winEmailTemplate::LB_Contacts() const
{
  return control<cModelIDListbox>(QStringLiteral("LB_Contacts"));
}
cModelIDListbox* winEmailTemplate::LB_Attachments() const
{
  return control<cModelIDListbox>(QStringLiteral("LB_Attachments"));
}
cModelIDListbox* winEmailTemplate::LB_TrackDetails() const
{
  return control<cModelIDListbox>(QStringLiteral("LB_TrackDetails"));
}
ActionBar* winEmailTemplate::AB_Receiver() const { return control<ActionBar>(QStringLiteral("AB_Receiver")); }
ActionBar* winEmailTemplate::AB_attachments() const { return control<ActionBar>(QStringLiteral("AB_attachments")); }
cModelEditField* winEmailTemplate::TF_subject() const { return control<cModelEditField>(QStringLiteral("TF_subject")); }
cModelEditField* winEmailTemplate::TF_Senderadresse() const
{
  return control<cModelEditField>(QStringLiteral("TF_Senderadresse"));
}

// Finds the controls by their object names, which have to match the layout's entries. Values are
// mostly set before the matching signal is connected, or with the handler suppressed, so that
// building the window does not look like user input.
void winEmailTemplate::CreateControls()
{
  // First of all, since control() below can find just what has been placed.
  mLayout->addAll(winEmailTemplateLayout::Entries());

  // The body editor fills its page's place.
  auto* bodyPlace = control<QWidget>(QStringLiteral("TA_Body"));
  auto* bodyLayout = new QVBoxLayout(bodyPlace);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  // Placing the widget gives it a parent, and with that the window's widget tree owns it. The
  // destructor deletes it itself just when this has not happened.
  bodyLayout->addWidget(mEditor->Widget());
  // Focus given to the place, for example by the tab order, goes on to the editor in it.
  bodyPlace->setFocusProxy(mEditor->Widget());

  auto* arrows = control<QWidget>(QStringLiteral("UpDownArrows1"));
  auto* arrowsLayout = new QVBoxLayout(arrows);
  arrowsLayout->setContentsMargins(0, 0, 0, 0);
  arrowsLayout->setSpacing(0);
  // The names are used again below to find the buttons for connecting, so both spots have to
  // agree.
  for (const auto& [name, arrow] :
       {std::pair{"UpDownArrows1_Up", Qt::UpArrow}, std::pair{"UpDownArrows1_Down", Qt::DownArrow}}) {
    auto* button = new QToolButton(arrows);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    // A click on an arrow leaves the focus where it was, so stepping through the recipients does
    // not interrupt typing elsewhere.
    button->setFocusPolicy(Qt::NoFocus);
    // The two share their small place evenly; a tool button's own size would squeeze the first.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setMinimumSize(1, 1);
    arrowsLayout->addWidget(button);
  }
  arrows->setFocusPolicy(Qt::NoFocus);

  auto* index = control<QLineEdit>(QStringLiteral("TF_CurIndex"));
  index->setReadOnly(false);
  index->installEventFilter(new PositionKeyFilter(index));
  // Set before textChanged is connected. The list is still empty here, so TF_CurIndex_TextChange
  // would find 1 greater than 0 and report the number as too large.
  index->setText(QStringLiteral("1"));
  connectGuarded(index, &QLineEdit::textChanged, this, [this](const QString&) { TF_CurIndex_TextChange(); });
  connectGuarded(arrows->findChild<QToolButton*>(QStringLiteral("UpDownArrows1_Up")), &QToolButton::clicked, this,
                 [this] { UpDownArrows1_Up(); });
  connectGuarded(arrows->findChild<QToolButton*>(QStringLiteral("UpDownArrows1_Down")), &QToolButton::clicked, this,
                 [this] { UpDownArrows1_Down(); });
  // Page 1 holds the preview. It is rendered anew each time the page is chosen, so it shows the
  // body as it stands in the editor, saved or not.
  connectGuarded(TabPanel1(), &cTabPanel::evChange, this, [this] {
    if (TabPanel1()->currentIndex() == 1)
      RenderWithcurContactPartner(nullptr);
  });
  // Read-only, not disabled: a disabled viewer paints the mail greyed and takes no keys to scroll.
  // Its links stay inert (the layout table's viewer opens none).
  auto* preview = control<QTextBrowser>(QStringLiteral("HV_Preview"));
  preview->setReadOnly(true);
  preview->setTabChangesFocus(true);
  preview->setFocusPolicy(Qt::StrongFocus);
  QWidget::setTabOrder(preview, index);
  control<cCheckBox>(QStringLiteral("cb_checkForUnsubscribers"))->setChecked(true);
  TF_Senderadresse()->setPlaceholderText(QStringLiteral("Vorname Nachname <Emailadresse>"));
  auto* trackInfo = control<QPlainTextEdit>(QStringLiteral("TA_trackinfo"));
  trackInfo->setReadOnly(true);
  control<QLabel>(QStringLiteral("LBL_LastTrackTS"))->setAlignment(Qt::AlignCenter);
  auto* link = control<QLabel>(QStringLiteral("LBL_Link"));
  link->setAlignment(Qt::AlignCenter);
  link->setStyleSheet(QStringLiteral("color: rgb(2, 47, 240); text-decoration: underline;"));
  control<QLabel>(QStringLiteral("ST_VersandmodusExplanation"))->setWordWrap(true);

  setHeadings(
    LB_Contacts(),
    {QStringLiteral("Name"), QStringLiteral("Briefanrede"), QStringLiteral("E-Mailadresse"), QStringLiteral("Status")},
    // The status column holds a failure's code and its reason in a few words, or "an das
    // Mailprogramm übergeben".
    QStringLiteral("1*,250,200,210"), true);
  LB_Contacts()->setSelectionType(Listbox::kSelectionMultiple);
  setHeadings(LB_Attachments(), {QStringLiteral("Dateiname"), QStringLiteral("Größe")}, QStringLiteral("80%,20%"),
              false);
  LB_Attachments()->setSelectionType(0);
  LB_Attachments()->setAttribute(Qt::WA_MacShowFocusRect, false);
  setHeadings(LB_TrackDetails(), {QStringLiteral("Aktion"), QStringLiteral("Zeitpunkt")}, QStringLiteral("1*,140"),
              true);
  LB_TrackDetails()->setSelectionType(Listbox::kSelectionMultiple);
  // Makes the window answer for its three lists: evOpen, evDoubleClick, evEditCopy and evEditPaste
  // at the end receive the list and tell by its address which one is meant.
  for (cModelIDListbox* list : {LB_Contacts(), LB_Attachments(), LB_TrackDetails()})
    list->setModelIDHost(this);
  LB_Contacts()->setActionBar(AB_Receiver());
  LB_Attachments()->setActionBar(AB_attachments());

  // Each bar gets its buttons when it opens, before the user can press one.
  connectGuarded(AB_Receiver(), &ActionBar::Open, this, [this] {
    AB_Receiver()->setHasAddButton(true);
    AB_Receiver()->setHasRemovebutton(true);
    AB_Receiver()->setHasActionMenu(true);
    AB_Receiver()->update();
  });
  connectGuarded(AB_attachments(), &ActionBar::Open, this, [this] {
    AB_attachments()->setHasAddButton(true);
    AB_attachments()->setHasActionMenu(false);
    AB_attachments()->setHasRemovebutton(true);
    AB_attachments()->update();
  });
  connectGuarded(AB_Receiver(), &ActionBar::AddButtonPressed, this, &winEmailTemplate::AB_Receiver_AddButtonPressed);
  connectGuarded(AB_Receiver(), &ActionBar::RemoveButtonPressed, this,
                 &winEmailTemplate::AB_Receiver_RemoveButtonPressed);
  connectGuarded(AB_attachments(), &ActionBar::AddButtonPressed, this,
                 &winEmailTemplate::AB_attachments_AddButtonPressed);
  connectGuarded(AB_attachments(), &ActionBar::RemoveButtonPressed, this,
                 &winEmailTemplate::AB_attachments_RemoveButtonPressed);
  // An edited salutation is an unsaved change, as every other edit of the window.
  connectGuarded(LB_Contacts(), &Listbox::CellAction, this, [this](int, int column) {
    // Column 1 is the salutation. Actions that arrive while mFilling is set come from loading rows
    // and do not make the window dirty.
    if (column == 1 && !mFilling)
      SetDirty();
  });

  for (const auto& [name, property] :
       {std::pair{"TF_subject", "mSubject"}, std::pair{"TF_Senderadresse", "mSenderAdresse"}}) {
    ModelBinding* binding = control<cModelEditField>(QString::fromLatin1(name))->Binding();
    // Fetched at each call instead of being bound once, as the template is set later, in
    // evInitModelData.
    binding->evGetModel = [this]() -> std::shared_ptr<cModel> { return mEmailTemplate; };
    binding->bindTo(QString::fromLatin1(property));
  }

  ModelBinding* customerBinding = control<cModelPopup>(QStringLiteral("pu_customer"))->Binding();
  // EmailSending() and not the bare member: a chosen customer is stored in the mailing, which is
  // made here if there is none yet.
  customerBinding->evGetModel = [this]() -> std::shared_ptr<cModel> { return EmailSending(); };
  customerBinding->bindTo(QStringLiteral("mCustomers_id"));

  // The body editor's page: what it may load, its new windows and its completed loads.
  mEditor->setLoadGuard([this](const QString& url) { return TA_Body_CancelLoad(url); });
  mEditor->setNewWindowHandler([this](const QUrl& url) { TA_Body_NewWindow(url); });
  mEditor->setDocumentCompleteHandler([this](const QString& url) { TA_Body_DocumentComplete(url); });
  mEditor->setTitleChangedHandler([this](const QString& title) { TA_Body_TitleChanged(title); });
  // "template" and "tags" requests are not answered here: they pass without using up a number.
  mTitleRequests = TitleRequests({{QStringLiteral("image"), [this] { mEditor->handleAddLinkedPictureRequest(); }},
                                  {QStringLiteral("link"), [this] { mEditor->handleCreateLinkRequest(); }},
                                  {QStringLiteral("FieldsButtonClicked"), [this] { mEditor->handleAddTagRequest(); }}});

  // Subject and sender are one line each.
  for (cModelEditField* field : {TF_subject(), TF_Senderadresse()})
    connectGuarded(field, &cInitializeableTextfield::TextChange, this, [this, field] { removeLineEnds(field); });

  auto* explanation = control<QLabel>(QStringLiteral("ST_VersandmodusExplanation"));
  explanation->setText(kExplanation);
  auto* modes = control<cPopup>(QStringLiteral("PU_VersandMod"));
  // Filling the popup would otherwise run the change handler, possibly on a half-filled list.
  modes->SuppressChangeHandler();
  modes->clear();
  modes->addItems(SendModes());
  modes->SetLine(0);
  modes->ActivateChangeHandler();
  connectGuarded(modes, &cPopup::evChange, this, &winEmailTemplate::PU_VersandMod_evChange);
  PU_VersandMod_evChange();
  for (const char* name : {"PU_Accounts", "ST_Account"})
    control<QWidget>(QString::fromLatin1(name))->setVisible(true);

  // The filter is a child of the label and is deleted along with it.
  link->installEventFilter(new LinkLabelFilter(link));
  connectGuarded(AB_Receiver(), &ActionBar::ActionButtonAction, this,
                 &winEmailTemplate::AB_Receiver_ActionButtonAction);

  mBodyChangeChecker = new QTimer(this);
  mBodyChangeChecker->setObjectName(QStringLiteral("TI_BodyChangeChecker"));
  // Every five seconds the body is compared with its last noted state, so an edit may take that
  // long to enable Save.
  mBodyChangeChecker->setInterval(5000);
  mBodyChangeChecker->start();
  mBodyResizer = new QTimer(this);
  mBodyResizer->setObjectName(QStringLiteral("TI_BodyResizer"));
  mBodyResizer->setSingleShot(true);
  mBodyResizer->setInterval(2);
  // Started before its handler is connected further down; as a timeout is delivered by the event
  // loop, none can get lost in between. This first nudge comes after 2 ms, later ones after
  // kNudgeDelayMs.
  mBodyResizer->start();
  mHTMLReloader = new QTimer(this);
  mHTMLReloader->setObjectName(QStringLiteral("TI_HTMLReloader"));
  // Prepared but not started: evInitModelData starts it once the editor has been given its body.
  mHTMLReloader->setInterval(5);
  connectGuarded(mBodyChangeChecker, &QTimer::timeout, this, &winEmailTemplate::TI_BodyChangeChecker_Action);
  connectGuarded(mBodyResizer, &QTimer::timeout, this, &winEmailTemplate::TI_BodyResizer_Action);
  connectGuarded(mHTMLReloader, &QTimer::timeout, this, &winEmailTemplate::TI_HTMLReloader_Action);
  connectUnsubscriberAndTrackingControls();

  // At the end, when all controls are in place.
  mLayout->applyTabOrder();
}

// --- the base's events ---------------------------------------------------------------------------

// The window's record is the mailing; asked with create, a template without one gets it here.
std::shared_ptr<cModel> winEmailTemplate::evGetModel(bool create)
{
  if (create && mEmailTemplate)
    return EmailSending();
  // Without create, or without a template, nothing is made just by asking, so the result can be
  // null.
  return mEmailSending;
}

// Replaces the settings dialog in evSetUp; an empty entry brings the dialog back.
void winEmailTemplate::setServerEntry(ServerEntry entry) { serverEntry() = std::move(entry); }

// Goes on just when at least one mail server is known. With none, the user is asked; on refusal,
// or if there is still none after the entry, mWithoutServer is set and the window closes without
// filling its popups. MakeFor reads that flag and returns null.
void winEmailTemplate::evSetUp()
{
  std::vector<std::shared_ptr<cSMTPServer>> servers = cSMTPServer::SMTPServers(true);
  if (servers.empty()) {
    if (!UIStuff::gConfirm(QStringLiteral("Es sind keine SMTP-Serverdaten hinterlegt."), QString(), false,
                           QStringLiteral("Jetzt angeben"), QStringLiteral("Abbrechen"), nullptr)) {
      mWithoutServer = true;
      // Nothing has been entered yet: no question whether to save.
      SetClean();
      Close();
      return;
    }
    if (serverEntry()) {
      serverEntry()();
    } else {
      // Opens the settings at the mail server page. exec() returns when the dialog is closed, so
      // the list read afterwards reflects what was entered.
      winPrefs prefs;
      prefs.TB_Prefs1_Action(prefs.TI_MailServer);
      prefs.exec();
    }
    // Read again, as the user may have closed the entry without adding a server.
    servers = cSMTPServer::SMTPServers(false);
    if (servers.empty()) {
      mWithoutServer = true;
      // Nothing has been entered yet: no question whether to save.
      SetClean();
      Close();
      return;
    }
  }
  // The test mail goes to the logged-in user alone: its help tag names the address, or says that
  // there is none.
  if (QAction* testMail = ToolbarExtensions::getToolbarItemForName(mToolbar, QStringLiteral("TI_Testmail"))) {
    // Empty when the logged-in user has no address; the help tag then says so instead of showing
    // an empty recipient.
    const QString own = OwnAddress();
    testMail->setToolTip(own.isEmpty() ? kNoOwnAddress : QStringLiteral("Versendet die Vorlage an ") + own);
  }
  fillCustomers();
  auto* popup = control<cPopup>(QStringLiteral("PU_Mailserver"));
  popup->clear();
  for (const std::shared_ptr<cSMTPServer>& server : servers)
    popup->AddRow(server->Bezeichnung(true), server->ModelId(false));
  // A choice is made just when the popup has none after filling, so there is a selected server
  // whenever there are rows.
  if (popup->count() > 0 && popup->currentIndex() < 0)
    popup->setCurrentIndex(0);
}

QToolBar* winEmailTemplate::evGetToolbar() { return mToolbar; }

QStringList winEmailTemplate::evGetTableNamesOfModelsThisWindowCanDisplay()
{
  return {QStringLiteral("emailsendings"), QStringLiteral("emailtemplates")};
}

// Asks with an empty record of the mailings' table, so no mailing has to be made to find out.
// Without a logged-in user the answer is no.
bool winEmailTemplate::mayMakeMailings()
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  cGenericModel probe{cTable(cEMailSending::kTableName())};
  return user && user->MayCreateModel(probe, false);
}

// Makes the mailing on first need and returns the same one from then on, so all parts of the
// window work on a single record. It is not registered for saving here: evBeforeSave and
// AddEmailSendingToUOW do that. Code that must not make one reads mEmailSending and checks for
// null.
std::shared_ptr<cEMailSending> winEmailTemplate::EmailSending()
{
  if (!mEmailSending)
    mEmailSending = cEMailSending::New(mEmailTemplate);
  return mEmailSending;
}

// Offers the customers the current user may see. The sort ignores case, and the id settles the
// order of names that are equal apart from case.
void winEmailTemplate::fillCustomers()
{
  auto* customers = control<cModelPopup>(QStringLiteral("pu_customer"));
  // Names that differ only in letter case are different customers: both are offered.
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(
    QStringLiteral("Select name,id from companies where istkunde=true and f_record_visible_to_currentuser(companies) "
                   "order by lower(name),id"));
  customers->clear();
  const cTable companies(QStringLiteral("companies"));
  // The first row stands for the installation's own customer and has a null id; evInitModelData
  // selects it when a mailing has no customer.
  customers->AddRow(cEmailTemplate::CustomerName(), cModelID(companies, cNullId()));
  // A query without a result set leaves just the row above.
  for (; rs && !rs->isEOF(); rs->moveNext())
    customers->AddRow(rs->stringValue(QStringLiteral("name")),
                      cModelID(companies, cID(rs->getAsInteger(QStringLiteral("id")), false)));
}

// Accepts a mailing, which brings its template along, or a template alone; anything else starts
// with a new template. The order matters: the records first, then the fields bound to them, then
// body, attachments and recipients, and the clean or dirty state last.
void winEmailTemplate::evInitModelData(const std::shared_ptr<cModel>& model)
{
  if (auto sending = std::dynamic_pointer_cast<cEMailSending>(model)) {
    mEmailSending = sending;
    mEmailTemplate = std::dynamic_pointer_cast<cEmailTemplate>(sending->EmailTemplate());
  } else if (auto emailTemplate = std::dynamic_pointer_cast<cEmailTemplate>(model)) {
    mEmailTemplate = emailTemplate;
  }
  if (!mEmailTemplate)
    mEmailTemplate = cEmailTemplate::New();
  // Noted before EmailSending() runs below. For a stored template opened on its own, the mailing
  // made there is new, and asking afterwards would take the window for an unsaved one.
  const bool storedRecord = mEmailSending ? !mEmailSending->IsNew() : !mEmailTemplate->IsNew();
  // A template opened on its own is sent as a new mailing of it, made now and registered only by
  // what saves it. A login that may make no mailing only reads the template: it gets none.
  if (!mEmailSending && mayMakeMailings())
    EmailSending();

  // Set until the lists are filled; the list loaders restore the value they found, so the flag
  // stays set across their calls.
  mFilling = true;
  // A new template is tracked by default; a stored mailing shows its own flag. Without a tracking
  // service of the installation nothing can be tracked: the boxes are off and say why.
  auto* track = control<cCheckBox>(QStringLiteral("cb_track"));
  auto* personalize = control<cCheckBox>(QStringLiteral("cb_trackPersonalize"));
  // A stored mailing decides by its own flag; no mailing or a new one gives a checked box.
  track->setChecked(mEmailSending && !mEmailSending->IsNew() ? mEmailSending->IsTracked() : true);
  if (!mEmailSending || mEmailSending->IsNew())
    personalize->setChecked(false);
  if (!TrackingCode::Available()) {
    for (cCheckBox* box : {track, personalize}) {
      box->setChecked(false);
      box->setEnabled(false);
      box->setToolTip(TrackingCode::UnavailableText());
    }
  }
  TF_subject()->Binding()->Fill();
  TF_Senderadresse()->Binding()->Fill();
  // A new mailing is for the installation's own customer; a stored one shows its customer.
  const std::optional<cID> customer = mEmailSending ? mEmailSending->CustomersID() : std::nullopt;
  // A missing customer and the id 0 are treated alike: both become the null id, which selects the
  // first row from fillCustomers.
  control<cModelPopup>(QStringLiteral("pu_customer"))
    ->SetValueWithInitID(customer && customer->getAsInteger() != 0 ? *customer : cID(cNullId()));
  const QString initHTML = getInitHTML();
  mTitleRequests.Reset();
  mEditor->init(initHTML, true);
  // The same text goes into the editor and into the comparison value, so the change checker starts
  // without a difference. TA_Body_TitleChanged replaces it by the editor's own form once the page
  // is ready.
  mBodyAsHTMLAsLastEdited = initHTML;
  LB_Attachments()->DeleteAllRows(true);
  // Inline attachments get no row; for the others -1 asks for a new one.
  for (const cEmailTemplate::AttachmentPtr& attachment : mEmailTemplate->Attachments())
    if (!attachment->IsInline())
      DisplayAttachmentInLB(*attachment, -1);
  LB_Attachments()->refreshNumOfDisplayedRowsWithTimer();
  // A stored mailing is listed from its delivery records, which carry states; a new one from the
  // recipients given to the constructor, all not yet sent.
  if (mEmailSending && !mEmailSending->IsNew())
    loadContactsToListbox();
  else
    LoadContactPartnerToListbox(mInitKPS);
  mFilling = false;
  // A stored mailing or template opens as it is stored; a new one has something to save from the
  // start.
  if (storedRecord) {
    // Comes after the filling, so that a change reported by a field meanwhile does not leave a
    // stored record marked as unsaved.
    SetClean();
  } else {
    SetDirty();
    // The recipients of a new e-mail were chosen by the user: closing does not drop them unasked.
    if (LB_Contacts()->ListCount() > 0)
      MarkAsTheUsersOwn();
  }
  // Repeating, as a single look is not enough: the page may still be loading at the first tick.
  // The handler stops the timer itself.
  mHTMLReloader->setSingleShot(false);
  mHTMLReloader->start();
  // A sent mailing shows its tracking; asked once the window stands, as the service may be slow.
  if (mEmailSending && !mEmailSending->IsNew())
    QTimer::singleShot(0, this, [this] { DisplayTrackData(); });
}

// Gathers what is to be saved: the body from the editor, the tracking flag, the records to
// register and the recipients. Each registration first asks whether the unit already holds the
// record, as enableSave may have registered the template. Without a template nothing is done.
void winEmailTemplate::evBeforeSave()
{
  if (!mEmailTemplate)
    return;
  const std::shared_ptr<cUnitOfWork> unit = UnitOfWork();
  // The body is saved whenever the editor holds another one than the template, whatever enabled
  // Save first (a paste of recipients, an attachment). An editor whose page has not started yet
  // holds no body of its own: the template's stays (asking would store an empty or loading text).
  const QString html = mEditor->InitFinished() ? mEditor->getHTML(false) : mEmailTemplate->BodyAsHTML();
  if (html != mEmailTemplate->BodyAsHTML()) {
    // A stored template is registered as changed right here; a new one is registered as new
    // further down, together with its new mailing.
    mEmailTemplate->setBodyAsHTML(html);
    if (!mEmailTemplate->IsNew() && !unit->DirtyModels().IsModelInMe(mEmailTemplate))
      unit->registerAsDirty(mEmailTemplate);
  }
  // A stored mailing's tracking flag is written when it changed; a new mailing whenever it is new.
  const std::shared_ptr<cEMailSending> sending = EmailSending();
  // A box that tracking's absence switched off leaves a stored mailing's flag as it is.
  auto* track = control<cCheckBox>(QStringLiteral("cb_track"));
  const bool tracked = track->isEnabled() ? track->isChecked() : sending->IsTracked();
  if (sending->IsNew()) {
    sending->setTracked(tracked);
    if (mEmailTemplate->IsNew() && !unit->NewModels().IsModelInMe(mEmailTemplate))
      unit->RegisterAsNew(mEmailTemplate);
    if (!unit->NewModels().IsModelInMe(sending))
      unit->RegisterAsNew(sending);
  } else if (sending->IsTracked() != tracked) {
    sending->setTracked(tracked);
    if (!unit->DirtyModels().IsModelInMe(sending))
      unit->registerAsDirty(sending);
  }
  // After the mailing is registered, because the statement for the recipients refers to it by id.
  AddContactsToUOW();
  // The body being saved becomes the new comparison value; with the old one, the next tick of the
  // change checker would report the saved text as an edit.
  mBodyAsHTMLAsLastEdited = html;
}

// Registers a stored mailing as changed in any case, unlike evBeforeSave, which does so when its
// tracking flag differs.
void winEmailTemplate::AddEmailSendingToUOW()
{
  const std::shared_ptr<cEMailSending> sending = EmailSending();
  const std::shared_ptr<cUnitOfWork> unit = UnitOfWork();
  if (sending->IsNew()) {
    if (!unit->NewModels().IsModelInMe(sending))
      unit->RegisterAsNew(sending);
  } else if (!unit->DirtyModels().IsModelInMe(sending)) {
    unit->registerAsDirty(sending);
  }
}

// Builds lists that run in step, one entry per recipient. Each id stands in the list of its own
// table and leaves 0 in the other two: person 12 followed by job 7 gives the persons 12, 0, the
// jobs 0, 7 and the units 0, 0. Salutations are taken from the cells, so edits made in the list
// are included.
QString winEmailTemplate::SaveContactsStatement()
{
  QStringList tables;
  QStringList salutations;
  QList<qint64> persons;
  QList<qint64> jobs;
  QList<qint64> units;
  for (int row = 0; row < LB_Contacts()->ListCount(); ++row) {
    // The recipient's id is read from the row itself: a contact row keeps it also when the
    // recipient is not visible to this user, and its delivery record must not be dropped.
    const std::optional<cModelID> recipient = RecipientModelIDOfRow(row);
    if (!recipient || !recipient->looksValid())
      continue;
    // In lower case, so that the comparisons below fit however the id spells its table.
    const QString table = recipient->TableName().toLower();
    const qint64 id = recipient->getIDAsInteger();
    // All five lists grow together after the check above. Skipping a row halfway would shift the
    // later entries against each other.
    tables << table;
    persons << (table == QLatin1String("personen") ? id : 0);
    jobs << (table == QLatin1String("jobs") ? id : 0);
    units << (table == QLatin1String("companyunits") ? id : 0);
    salutations << LB_Contacts()->Cell(row, 1);
  }
  // Stays 0 when the popup yields no id.
  qint64 customer = 0;
  if (const std::optional<cModelID> id = control<cModelPopup>(QStringLiteral("pu_customer"))->ModelId(-2))
    customer = id->getIDAsInteger();
  // An empty list still reaches the server: the unsent records of removed recipients go.
  return QStringLiteral("Select * from f_emailsendings_savecontacts(") +
         StringExtensions::getAsSQLfriendlyString(tables) + QLatin1Char(',') +
         IntegerExtensions::getAsSQLfriendlyString(persons, true) + QLatin1Char(',') +
         IntegerExtensions::getAsSQLfriendlyString(jobs, true) + QLatin1Char(',') +
         IntegerExtensions::getAsSQLfriendlyString(units, true) + QLatin1Char(',') +
         StringExtensions::getAsSQLfriendlyString(salutations) + QLatin1Char(',') +
         IntegerExtensions::getAsSQLFriendlyString(EmailSending()->Id().getAsInteger(), true) + QLatin1Char(',') +
         StringExtensions::getAsSQLFriendlyString(TF_subject()->text()) + QLatin1Char(',') +
         IntegerExtensions::getAsSQLFriendlyString(customer, true) + QLatin1Char(')');
}

// The statement's text is fixed at this call, with the rows and the subject as they are now; later
// edits need another call.
void winEmailTemplate::AddContactsToUOW()
{
  UnitOfWork()->registerSQLCommand(std::make_shared<cSQLCommand>(SaveContactsStatement()));
}

// --- preview -------------------------------------------------------------------------------------

void winEmailTemplate::RenderWithcurContactPartner(const std::shared_ptr<cContactPartner>& partner)
{
  // A recipient passed in has priority. Null means the current row, and when
  // mcurContactPartnerIndex lies outside the list, the body is shown without a recipient's data
  // under "Kein Empfänger".
  std::shared_ptr<cContactPartner> recipient = partner;
  const int count = LB_Contacts()->ListCount();
  if (!recipient && mcurContactPartnerIndex >= 0 && mcurContactPartnerIndex < count)
    recipient = getContactPartnerForRow(mcurContactPartnerIndex);
  // Taken from the editor and not from the template, so unsaved edits appear in the preview.
  QString html = mEditor->getHTML(true);
  auto* name = control<QLabel>(QStringLiteral("ST_PreviewRecipientName"));
  if (recipient) {
    html = recipient->RenderTemplateHTML(html);
    name->setText(recipient->Bezeichnung(true));
  } else {
    name->setText(QStringLiteral("Kein Empfänger"));
  }
  auto* preview = control<QTextBrowser>(QStringLiteral("HV_Preview"));
  preview->setHtml(html);
  preview->setVisible(true);
}

// Shows a recipient from outside. If it is in the list, position field, selection and preview move
// to its row together; if not, it is rendered alone and the position stays. A null recipient
// renders the current row.
void winEmailTemplate::ShowRecipient(const std::shared_ptr<cContactPartner>& partner)
{
  const int row = partner ? getRowForContactPartnerModelID(partner->ModelId(true)) : -1;
  if (row < 0) {
    RenderWithcurContactPartner(partner);
    return;
  }
  mcurContactPartnerIndex = row;
  showCurrentPosition();
  LB_Contacts()->setListIndex(row);
  // Null on purpose: the recipient is then read from its row, with the salutation edited there.
  RenderWithcurContactPartner(nullptr);
}

void winEmailTemplate::TF_CurIndex_TextChange()
{
  // The field counts from 1 and accepts 1 to N; the number the text begins with counts ("2a" is 2).
  const QString text = control<QLineEdit>(QStringLiteral("TF_CurIndex"))->text();
  qsizetype digits = 0;
  while (digits < text.size() && text.at(digits).isDigit())
    ++digits;
  // Twelve digits fit into 64 bits and exceed any row count here. Without the cap, a pasted number
  // of 25 digits would overflow, be converted to 0 and count as an empty field instead of being
  // reported as too large.
  const qint64 shown = text.left(std::min<qsizetype>(digits, 12)).toLongLong();
  const int count = LB_Contacts()->ListCount();
  // Tested before the change to an index, so the position never points behind the last row: with 3
  // rows, "3" gives index 2 and "4" gives the message.
  if (shown > count) {
    UIStuff::gMessage(QStringLiteral("Der Wert ist zu groß, es ") +
                        Grammatik::ForCount(count, QStringLiteral("ist"), QStringLiteral("sind")) +
                        QStringLiteral(" nur ") + QString::number(count) + QStringLiteral(" Empfänger geladen."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  // An emptied field is a typing step, not a position.
  if (shown < 1)
    return;
  mcurContactPartnerIndex = int(shown - 1);
  RenderWithcurContactPartner(nullptr);
}

// The index counts from 0, the field from 1: index 2 is shown as "3". The signals are blocked
// because the callers render by themselves, and because after the last row is removed the "1"
// written here would be reported as too large for an empty list.
void winEmailTemplate::showCurrentPosition()
{
  auto* index = control<QLineEdit>(QStringLiteral("TF_CurIndex"));
  const QSignalBlocker block(index);
  index->setText(QString::number(mcurContactPartnerIndex + 1));
}

// Up means the next higher number. With 3 rows it stops at index 2, as 2 + 1 reaches the count; an
// empty list stops at once.
void winEmailTemplate::UpDownArrows1_Up()
{
  if (mcurContactPartnerIndex + 1 >= LB_Contacts()->ListCount())
    return;
  ++mcurContactPartnerIndex;
  showCurrentPosition();
  RenderWithcurContactPartner(nullptr);
}

// Stops at index 0, which the field shows as "1".
void winEmailTemplate::UpDownArrows1_Down()
{
  if (mcurContactPartnerIndex <= 0)
    return;
  --mcurContactPartnerIndex;
  showCurrentPosition();
  RenderWithcurContactPartner(nullptr);
}

// --- notifications -------------------------------------------------------------------------------

void winEmailTemplate::evHandleNotification(const cNotification& notification)
{
  // Reacts to a committed update of a delivery record of this very mailing once it counts as sent,
  // and then changes nothing but the status cell. All other notifications end in one of the
  // returns.
  cModelIDListbox* list = LB_Contacts();
  const int statusColumn = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  if (!dynamic_cast<const cCommittedUpdateNotification*>(&notification) || !mEmailSending)
    return;
  const std::shared_ptr<cContact> contact = notification.getSenderAs<cContact>();
  if (!contact)
    return;
  const std::optional<cID> sending = contact->EmailSendingsID();
  if (!sending || !(*sending == mEmailSending->Id()) || !contact->HasBeenSentAlready())
    return;
  int row = -1;
  // The same recipient can be listed under either id: a row added in this window has the
  // recipient's, a row loaded from a stored mailing the delivery record's. Both are tried in this
  // order.
  if (const std::optional<cModelID> partner = contact->ContactPartnerModelID())
    row = list->getRowForModelId(*partner);
  if (row < 0)
    row = list->getRowForModelId(contact->ModelId(true));
  // Covers a recipient that is not in the list, where the row is still -1.
  if (statusColumn < 0 || !ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  list->setCell(row, statusColumn, kSent);
}

// --- body editor ---------------------------------------------------------------------------------

QString winEmailTemplate::getInitHTML()
{
  // The first form that has content wins: the HTML body, then the plain text turned into HTML,
  // then the body in the old format. If all are empty, so is the result.
  if (!mEmailTemplate)
    return QString();
  if (!mEmailTemplate->BodyAsHTML().isEmpty())
    return mEmailTemplate->BodyAsHTML();
  if (!mEmailTemplate->Body().isEmpty())
    return StringExtensions::HTMLify(mEmailTemplate->Body());
  if (mEmailTemplate->BodyAsXML().isEmpty())
    return QString();
  // Once per window: the editor's reloads ask again.
  if (!mLegacyFormatShown) {
    // Set before the message is shown, so that a call arriving while it is open does not show it a
    // second time.
    mLegacyFormatShown = true;
    UIStuff::gMessage(
      QStringLiteral("Diese Emailvorlage wurde in einem älteren Format abgespeichert, dass die modernen "
                     "RV-Versionen leider nicht mehr voll unterstützen können - sorry."),
      QString(), QStringLiteral("Ok"));
  }
  // Handed over as it is stored, without conversion.
  return mEmailTemplate->BodyAsXML();
}

// True refuses the load. Apart from blank pages, just what the editor recognises as its own page
// gets through.
bool winEmailTemplate::TA_Body_CancelLoad(const QString& url) const
{
  // The body comes from the shared database: its page loads nothing but the editor's own files,
  // neither local files nor scripts nor other servers.
  if (url.startsWith(QStringLiteral("about:blank"), Qt::CaseInsensitive))
    return false;
  return !mEditor->IsOwnPage(url);
}

// The page speaks to the window through its title. Requests for a picture, a link or a field are
// answered by Dispatch and end here; what remains are the two messages about the page's own start.
void winEmailTemplate::TA_Body_TitleChanged(const QString& title)
{
  if (mTitleRequests.Dispatch(title))
    return;
  if (title.compare(QStringLiteral("init finished"), Qt::CaseInsensitive) == 0) {
    // From here on evBeforeSave and the change checker ask the editor for the body; before, they
    // leave it alone.
    mEditor->setInitFinished(true);
    // The editor gives the body back in its own form (paragraphs closed, attributes written its
    // way): that form, not the stored text, is what an edit differs from.
    const QString loaded = mEditor->getHTML(true);
    // An empty answer is not taken over, so the comparison value stays the text that was given to
    // the editor.
    if (!loaded.isEmpty())
      mBodyAsHTMLAsLastEdited = loaded;
  }
  // A page loaded anew counts its requests from 1 again.
  else if (title.compare(QStringLiteral("init 2nd part"), Qt::CaseInsensitive) == 0)
    mTitleRequests.Reset();
}

void winEmailTemplate::TA_Body_NewWindow(const QUrl& url)
{
  if (popupWindowOpener())
    popupWindowOpener()(url);
}

// Starting a running timer begins its wait again, so loads in quick succession share one nudge:
// with loads at 0 and 300 ms it comes at 700 ms.
void winEmailTemplate::TA_Body_DocumentComplete(const QString&)
{
  mBodyResizer->setInterval(kNudgeDelayMs);
  mBodyResizer->setSingleShot(true);
  mBodyResizer->start();
}

void winEmailTemplate::TI_BodyResizer_Action()
{
  // A one-pixel nudge after each load makes the editor's view lay its page out anew.
  QWidget* editor = mEditor->Widget();
  // Growing and shrinking take turns, so the height does not drift: 600 becomes 601 and then 600
  // again.
  editor->resize(editor->width(), editor->height() + (mMakeBigger ? 1 : -1));
  mMakeBigger = !mMakeBigger;
  mBodyResizer->stop();
}

// Looks until the editor shows something other than its loading text, and loads the body again
// while it does not. It ends by stopping its own timer, either on success or after the last
// permitted reload.
void winEmailTemplate::TI_HTMLReloader_Action()
{
  // The page being loaded has no editor to ask yet; the timer looks again at its next tick.
  if (!mEditor->PageLoaded())
    return;
  if (mEditor->getHTML(false).compare(kLoadingText, Qt::CaseInsensitive) != 0) {
    mHTMLReloader->stop();
    return;
  }
  ++mNumberOfReloadHTMLAttempts;
  // An editor still stuck after the last reload is left alone: nothing is left to do.
  if (mNumberOfReloadHTMLAttempts > kMaxReloads) {
    mHTMLReloader->stop();
    return;
  }
  mTitleRequests.Reset();
  mEditor->init(getInitHTML(), true);
  // The first looks follow each other after 5 ms; once a reload has been started, the page gets
  // two seconds before the next one.
  mHTMLReloader->setInterval(kReloadPeriodMs);
}

// With Save already enabled the edit is known and the comparison can be skipped: evBeforeSave
// reads the editor once more and picks up everything typed since.
void winEmailTemplate::TI_BodyChangeChecker_Action()
{
  QAction* save = getSaveToolButton();
  if (save && save->isEnabled())
    return;
  // Until its page has loaded the editor has no body to compare: asking it then only fails in the
  // page, and its empty answer would look like an edit.
  if (!mEditor->InitFinished())
    return;
  if (mEditor->getHTML(false) != mBodyAsHTMLAsLastEdited)
    enableSave();
}

// Marks the window as changed and registers the template, as new or as changed, unless the unit
// holds it already. An enabled Save button means this has been done.
void winEmailTemplate::enableSave()
{
  QAction* save = getSaveToolButton();
  if (save && save->isEnabled())
    return;
  SetDirty();
  if (mEmailTemplate) {
    const std::shared_ptr<cUnitOfWork> unit = UnitOfWork();
    if (mEmailTemplate->IsNew()) {
      if (!unit->NewModels().IsModelInMe(mEmailTemplate))
        unit->RegisterAsNew(mEmailTemplate);
    } else if (!unit->DirtyModels().IsModelInMe(mEmailTemplate)) {
      unit->registerAsDirty(mEmailTemplate);
    }
  }
  // Moves the comparison value on to the body just found, so the same edit is not reported again.
  mBodyAsHTMLAsLastEdited = mEditor->getHTML(false);
}

// --- fields and send mode ------------------------------------------------------------------------

QString winEmailTemplate::SendMode() const { return control<cPopup>(QStringLiteral("PU_VersandMod"))->currentText(); }

// The word "Mailserver" in the mode's text separates direct sending from the mail program. For the
// latter the accounts are loaded anew at each change, with the change handler off and no line
// chosen if there are none.
void winEmailTemplate::PU_VersandMod_evChange()
{
  const QString mode = SendMode();
  const bool mailServer = mode.contains(QStringLiteral("Mailserver"), Qt::CaseInsensitive);
  EnableMailServerSelection(mailServer);
  if (mailServer)
    return;
  auto* accounts = control<cPopup>(QStringLiteral("PU_Accounts"));
  const QStringList loaded = accountLoader() ? accountLoader()(mode) : QStringList();
  accounts->SuppressChangeHandler();
  accounts->clear();
  accounts->addItems(loaded);
  accounts->SetLine(loaded.isEmpty() ? -1 : 0);
  accounts->ActivateChangeHandler();
  // The desktop's mail program names no accounts: an empty choice would do nothing.
  control<QWidget>(QStringLiteral("ST_Account"))->setEnabled(!loaded.isEmpty());
  // Overrides EnableMailServerSelection, which has just enabled the account fields for this mode,
  // so this step has to come after it.
  accounts->setEnabled(!loaded.isEmpty());
}

// Server and account fields exclude each other: enabling one pair disables the other.
void winEmailTemplate::EnableMailServerSelection(bool mailServer)
{
  control<QWidget>(QStringLiteral("ST_Mailserver"))->setEnabled(mailServer);
  control<QWidget>(QStringLiteral("PU_Mailserver"))->setEnabled(mailServer);
  control<QWidget>(QStringLiteral("ST_Account"))->setEnabled(!mailServer);
  control<QWidget>(QStringLiteral("PU_Accounts"))->setEnabled(!mailServer);
}

// Setting the text makes the field report a change, which leads back here. The second pass finds
// no line end and returns, and that ends the round.
void winEmailTemplate::removeLineEnds(cModelEditField* field)
{
  const QString text = field->text();
  if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return;
  QString oneLine = text;
  // The pair goes first: "a\r\nb" becomes "a b". Replaced one by one, its two characters would
  // leave two spaces.
  oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
  oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Through the binding again, so that the record holds the line as well.
  field->setText(oneLine);
}

// --- salutations ---------------------------------------------------------------------------------

QStringList winEmailTemplate::getDistinctRawBriefanreden() const
{
  // The spelling met first stands for all that differ by case: "Hallo" and "hallo" give one entry.
  // ApplyBriefanreden compares the same way and so reaches both rows.
  QStringList distinct;
  for (int row = 0; row < LB_Contacts()->ListCount(); ++row) {
    const QString salutation = LB_Contacts()->Cell(row, 1);
    if (!distinct.contains(salutation, Qt::CaseInsensitive))
      distinct << salutation;
  }
  return distinct;
}

// An empty replacement leaves the rows with that salutation alone.
void winEmailTemplate::ApplyBriefanreden(const QList<std::pair<QString, QString>>& replacements)
{
  cModelIDListbox* list = LB_Contacts();
  bool changed = false;
  for (const auto& [from, to] : replacements) {
    if (to.isEmpty())
      continue;
    for (int row = 0; row < list->ListCount(); ++row) {
      if (list->Cell(row, 1).compare(from, Qt::CaseInsensitive) != 0)
        continue;
      // Compared exactly this time, so a change of case alone, "hallo" to "Hallo", is written and
      // counts as a change, while an identical text does not make the window dirty.
      if (list->Cell(row, 1) != to) {
        list->setCell(row, 1, to);
        changed = true;
      }
    }
  }
  // The new salutations are saved with the mailing's delivery records: an unsaved change.
  if (changed)
    SetDirty();
}

void winEmailTemplate::AB_Receiver_ActionButtonAction()
{
  MenuItem menu;
  Menuitemextensions::AppendSubMenuitem(menu, QStringLiteral("Briefanreden ersetzen"));
  // Null when the menu is dismissed. With a single entry, any other answer can mean just that one.
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!chosen)
    return;
  ReplaceBriefanreden();
}

void winEmailTemplate::ReplaceBriefanreden()
{
  // The dialog lets events run, and the window can be gone when it returns; the pointer is then
  // null and the list must not be touched.
  const QPointer<winEmailTemplate> alive(this);
  const winBriefanredeReplace::Replacements replacements =
    winBriefanredeReplace::Run(getDistinctRawBriefanreden(), this);
  if (alive && !replacements.isEmpty())
    ApplyBriefanreden(replacements);
}

// --- recipients ----------------------------------------------------------------------------------

void winEmailTemplate::setTitleFromRows() { setWindowTitle(TitleForRecipients(LB_Contacts()->ListCount())); }

// Sorts by name. Rows move, so a row number noted before the call must not be used after it.
void winEmailTemplate::sortRecipients()
{
  LB_Contacts()->setSortedColumn(0);
  LB_Contacts()->Sort();
}

// Here sent also covers handed over and uncertain mails, as the callers pass keptAsItIs() for rows
// with a delivery record.
void winEmailTemplate::markSentRowReadOnly(int row, bool sent)
{
  // What went out stays recorded as it was sent.
  LB_Contacts()->setCellType(row, 1, sent ? ListRows::kTypeNormal : ListRows::kTypeEditable);
}

// Builds the list anew from the delivery records. Each row is known by its record's id and keeps
// beside it the recipient's id, the record and, if it can be loaded, the recipient. Sorting
// follows at the end, as the row numbers are needed while these are attached.
void winEmailTemplate::loadContactsToListbox()
{
  if (!mEmailSending)
    return;
  // Remembered and restored instead of simply cleared: evInitModelData calls this with the flag
  // set and goes on relying on it.
  const bool filling = mFilling;
  mFilling = true;
  cModelIDListbox* list = LB_Contacts();
  list->DeleteAllRows(true);
  // Rebuilt along with the rows; entries of an earlier load would lead to records no longer
  // listed.
  mContactOfRecipient.clear();
  const std::shared_ptr<cContactSelection> contacts = mEmailSending->getContacts(false, false);
  const std::shared_ptr<cContactPartnerSelection> recipients =
    mInitKPS ? mInitKPS : cContactPartnerSelection::NewInstanceForEMailSending(mEmailSending->Id());
  for (const cContactSelection::ContactPtr& contact : contacts->getAsArray()) {
    const bool sent = keptAsItIs(*contact);
    list->AddRow(QStringList{StringExtensions::SingleLine(contact->ContactPartnerName()), contact->Briefanrede(),
                             addressText(contact->EmailAddress()), statusOf(contact.get())});
    const int row = list->LastIndex();
    const std::optional<cModelID> partnerId = contact->ContactPartnerModelID();
    if (partnerId) {
      // Kept as text in the row, so that RecipientModelIDOfRow can return it even if the recipient
      // itself cannot be loaded.
      list->setFieldValue(kRecipientModelID, partnerId->stringValue(), row);
      mContactOfRecipient.insert(partnerId->stringValue(), contact->ModelId(true));
    }
    list->setModelId(row, contact->ModelId(true));
    // The record is stored under an empty key and the recipient under kContactPartner, so one row
    // holds both and each can be fetched separately.
    list->storeModel(contact, row, QString());
    if (partnerId && recipients)
      if (auto partner = std::dynamic_pointer_cast<cContactPartner>(recipients->getModelForModelId(*partnerId)))
        list->storeModel(partner, row, kContactPartner);
    markSentRowReadOnly(row, sent);
  }
  sortRecipients();
  setTitleFromRows();
  mFilling = filling;
}

// Brings the rows in line with the database after deliveries. One query reads the states of the
// whole mailing, and the rows then pick theirs by record id, which spares a query per row. A
// mailing not yet saved has nothing to read.
void winEmailTemplate::refreshDeliveryStates()
{
  if (!mEmailSending || mEmailSending->IsNew())
    return;
  struct State
  {
    std::optional<QDateTime> sent;
    std::optional<QDateTime> uncertain;
    std::optional<QDateTime> handedOver;
    QString uncertainReason;
  };
  QHash<qint64, State> states;
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(
    QStringLiteral("select id, datetimesentonat, deliveryuncertainat, handedovertoclientat, deliveryuncertainreason "
                   "from vw_contacts_masked where emailsendings_id = ") +
    QString::number(mEmailSending->Id().getAsInteger()));
  for (; rows && !rows->isEOF(); rows->moveNext())
    states.insert(
      rows->getAsId(QStringLiteral("id"))->getAsInteger(),
      {rows->dateValue(QStringLiteral("datetimesentonat")), rows->dateValue(QStringLiteral("deliveryuncertainat")),
       rows->dateValue(QStringLiteral("handedovertoclientat")),
       rows->stringValue(QStringLiteral("deliveryuncertainreason"))});
  mUncertainReasons.clear();
  cModelIDListbox* list = LB_Contacts();
  const int statusColumn = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  for (int row = 0; row < list->ListCount(); ++row) {
    const auto contact = std::dynamic_pointer_cast<cContact>(list->getModelForTableName(row, kContacts));
    // A row without a stored record gets the end position as well, so one test covers both cases.
    const auto found = contact ? states.constFind(contact->Id().getAsInteger()) : states.cend();
    if (found == states.cend())
      continue;
    // The record gets the states first, since statusOf and keptAsItIs below read them from it.
    contact->setDateTimeSentOnAt(found->sent);
    contact->setDeliveryUncertainAt(found->uncertain);
    contact->setHandedOverAt(found->handedOver);
    list->setCell(row, statusColumn, statusOf(contact.get()));
    // Cleared first, so that a row whose delivery is no longer uncertain loses its old reason.
    list->setCellToolTip(row, statusColumn, QString());
    if (contact->DeliveryUncertain()) {
      mUncertainReasons.insert(found.key(), found->uncertainReason);
      list->setCellToolTip(row, statusColumn, SendClaims::ReasonText(found->uncertainReason));
    }
    markSentRowReadOnly(row, keptAsItIs(*contact));
  }
}

// Returns the names in list order. The status has to match the cell exactly; without a status
// column the loop does not start and the result is empty.
QStringList winEmailTemplate::rowNamesWithStatus(const QString& status) const
{
  QStringList names;
  cModelIDListbox* list = LB_Contacts();
  const int statusColumn = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  for (int row = 0; statusColumn >= 0 && row < list->ListCount(); ++row)
    if (list->Cell(row, statusColumn) == status)
      names << list->Cell(row, 0);
  return names;
}

// Changes what the row shows, not its delivery record: for a row that has one, the next
// refreshDeliveryStates writes the recorded state over it. A recipient not in the list is passed
// over.
void winEmailTemplate::markRowSkipped(const cModelID& recipient, const QString& cell, const QString& tip)
{
  cModelIDListbox* list = LB_Contacts();
  const int row = getRowForContactPartnerModelID(recipient);
  const int status = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  if (row < 0 || status < 0 || !ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  list->setCell(row, status, cell);
  list->setCellToolTip(row, status, tip);
}

// The first match wins: sent, then uncertain, then handed over. A record both handed over and
// uncertain is therefore shown as uncertain. No record means not yet sent.
const QString& winEmailTemplate::statusOf(cContact* contact)
{
  if (!contact)
    return kNotSent;
  if (goneAlready(*contact))
    return kSent;
  if (contact->DeliveryUncertain())
    return kUncertainStatus;
  return contact->HandedOverAt() ? kHandedOverStatus : kNotSent;
}

// Adds a row known by the recipient's own id, without a delivery record. The recipient must not be
// null, and sorting and title are left to the caller, so that many rows cost one sort.
void winEmailTemplate::appendRecipientRow(const std::shared_ptr<cContactPartner>& partner)
{
  cModelIDListbox* list = LB_Contacts();
  list->AddRow(QStringList{StringExtensions::SingleLine(partner->Name()), partner->getAnredeBriefRaw(),
                           addressText(partner->EMailAddress()), kNotSent});
  const int row = list->LastIndex();
  list->setModelId(row, partner->ModelId(true));
  list->storeModel(partner, row, kContactPartner);
  markSentRowReadOnly(row, false);
}

// Null empties the list, whereas a given selection is added to the rows already there. Pasting
// relies on the latter: the recipients loaded before stay.
void winEmailTemplate::LoadContactPartnerToListbox(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  if (!recipients) {
    LB_Contacts()->DeleteAllRows(true);
    return;
  }
  const bool filling = mFilling;
  mFilling = true;
  for (const cContactPartnerSelection::PartnerPtr& partner : recipients->getAsArray())
    if (partner)
      appendRecipientRow(partner);
  sortRecipients();
  setTitleFromRows();
  mFilling = filling;
}

// Sets the title once more because the call above returns early for null, without a title for the
// emptied list.
void winEmailTemplate::loadContactPartner(const std::shared_ptr<cContactPartnerSelection>& recipients)
{
  LoadContactPartnerToListbox(recipients);
  setTitleFromRows();
}

// Not a mere lookup: the salutation in the row's cell is written into the stored recipient, so
// previews and other users of it get the edited text. Null for a row whose recipient could not be
// loaded.
std::shared_ptr<cContactPartner> winEmailTemplate::getContactPartnerForRow(int row)
{
  auto partner = std::dynamic_pointer_cast<cContactPartner>(LB_Contacts()->getModel(row, kContactPartner));
  if (!partner)
    return nullptr;
  partner->SetBriefanrede(LB_Contacts()->Cell(row, 1));
  return partner;
}

// Returns -1 when the recipient is in no row, or in one whose recipient could not be loaded.
int winEmailTemplate::getRowForContactPartnerModelID(const cModelID& id)
{
  // By the list's own index first: a recipient row carries the recipient's id, a contact row
  // its delivery record's. A send asks once per recipient, so a walk would be quadratic.
  const auto shows = [&](int row) {
    // A row from the index counts just when its recipient is the one asked for; the index's answer
    // for no row fails here too.
    const std::shared_ptr<cContactPartner> partner = row >= 0 ? getContactPartnerForRow(row) : nullptr;
    return partner && partner->ModelId(true).stringValue() == id.stringValue();
  };
  if (const int row = LB_Contacts()->getRowForModelId(id); shows(row))
    return row;
  // Leads from the recipient's id to the delivery record's id, under which loadContactsToListbox
  // has listed the row.
  if (const auto contact = mContactOfRecipient.constFind(id.stringValue()); contact != mContactOfRecipient.cend())
    if (const int row = LB_Contacts()->getRowForModelId(*contact); shows(row))
      return row;
  // The slow way, reached when both lookups have failed.
  for (int row = 0; row < LB_Contacts()->ListCount(); ++row) {
    const std::shared_ptr<cContactPartner> partner = getContactPartnerForRow(row);
    if (partner && partner->ModelId(true).stringValue() == id.stringValue())
      return row;
  }
  return -1;
}

// Gives the recipient's id for both kinds of rows. A contact row without a stored one yields
// nothing rather than its own id, which would name a delivery record where callers expect a
// recipient.
std::optional<cModelID> winEmailTemplate::RecipientModelIDOfRow(int row) const
{
  const std::optional<cModelID> id = LB_Contacts()->ModelId(row);
  if (!isContactRow(id))
    return id;
  // A contact row keeps its recipient's id itself: the recipient may be gone or not visible.
  const QVariant stored = LB_Contacts()->getFieldValue(kRecipientModelID, row);
  if (!stored.isValid() || stored.toString().isEmpty())
    return std::nullopt;
  return cModelID(stored.toString());
}

// Rows without a recipient's id are left out, so the result can be smaller than the number of rows
// asked for.
cModelIDSelection winEmailTemplate::getRecipientModelIDs(bool onlySelected) const
{
  cModelIDSelection ids;
  for (int row = 0; row < LB_Contacts()->ListCount(); ++row) {
    if (onlySelected && !LB_Contacts()->Selected(row))
      continue;
    if (const std::optional<cModelID> id = RecipientModelIDOfRow(row))
      ids.AddModelId(*id);
  }
  return ids;
}

// Null has two meanings: a recipient row has no delivery record yet, while a contact row has one
// that could not be found. Callers for whom this matters ask isContactRow as well, as the removal
// does.
std::shared_ptr<cContact> winEmailTemplate::contactOfRow(int row)
{
  // A row of a mailing made in this window keeps its recipient's id; its delivery record, read
  // back after the save that wrote it, is stored with the row.
  if (auto stored = std::dynamic_pointer_cast<cContact>(LB_Contacts()->getModelForTableName(row, kContacts)))
    return stored;
  const std::optional<cModelID> id = LB_Contacts()->ModelId(row);
  if (!isContactRow(id) || !mEmailSending)
    return nullptr;
  for (const cContactSelection::ContactPtr& contact : mEmailSending->getContacts(false, true)->getAsArray())
    if (contact->ModelId(true).stringValue() == id->stringValue())
      return contact;
  return nullptr;
}

// Adds nothing itself; it explains the way by the clipboard, which ends in
// LB_Contacts_evEditPaste.
void winEmailTemplate::AB_Receiver_AddButtonPressed()
{
  UIStuff::gMessage(QStringLiteral("Bitte gehen Sie in das Hauptfenster und kopieren Sie zusätzliche Empfänger in die "
                                   "Zwischenablage (markieren und ") +
                      QStringLiteral("Strg") + QStringLiteral("-C) und ") +
                      QStringLiteral("kopieren Sie sie dann hier in die Empfänger-Liste mittels ") +
                      QStringLiteral("Strg") + QStringLiteral("-V."),
                    QString(), QStringLiteral("Ok"));
}

// Works through the selection row by row: what has gone, may have gone or was handed over stays
// with a message, and the rest is removed. A refusal does not stop the others.
void winEmailTemplate::AB_Receiver_RemoveButtonPressed()
{
  // The rows to remove by record id: the message below runs a loop in which the list may change.
  std::vector<cModelID> selected;
  for (int row = LB_Contacts()->ListCount() - 1; row >= 0; --row)
    if (LB_Contacts()->Selected(row))
      if (const std::optional<cModelID> id = LB_Contacts()->ModelId(row))
        selected.push_back(*id);
  bool removed = false;
  for (const cModelID& id : selected) {
    // Looked up anew for each id, since earlier removals and the messages may have moved the rows
    // or taken this one away.
    const int row = LB_Contacts()->getRowForModelId(id);
    if (row < 0)
      continue;
    const std::shared_ptr<cContact> contact = contactOfRow(row);
    // A delivery record that is not among the loaded ones is kept: it may have been sent.
    if ((isContactRow(id) && !contact) || (contact && (goneAlready(*contact) || contact->DeliveryUncertain()))) {
      UIStuff::gMessageWithinParentWindow(QStringLiteral("Bereits versendete Kontakte können nicht gelöscht werden."),
                                          this, 4);
      continue;
    }
    if (contact && contact->HandedOverAt()) {
      UIStuff::gMessageWithinParentWindow(
        QStringLiteral("An das Mailprogramm übergebene Kontakte können nicht gelöscht werden."), this, 4);
      continue;
    }
    if (contact)
      EmailSending()->removeContact(contact);
    // Asked again after the record has been taken out of the mailing, instead of trusting the
    // number from above.
    const int current = LB_Contacts()->getRowForModelId(id);
    if (current >= 0) {
      LB_Contacts()->RemoveRow(current, true);
      removed = true;
    }
  }
  // The old position may now be another recipient or lie behind the end, so it goes back to the
  // first.
  mcurContactPartnerIndex = 0;
  showCurrentPosition();
  setTitleFromRows();
  if (removed)
    SetDirty();
}

// A recipient row opens its recipient. A contact row opens the delivery record once the mail was
// sent, and before that the recipient, as there is no delivery to look at yet.
void winEmailTemplate::LB_Contacts_evDoubleClick()
{
  const std::optional<cModelID> id = LB_Contacts()->ModelId(-2);
  if (!id)
    return;
  if (!isContactRow(id)) {
    if (const std::shared_ptr<cModel> record = cModel::NewInstance(id, false))
      record->Show();
    return;
  }
  const std::shared_ptr<cContact> contact = contactOfRow(LB_Contacts()->ListIndex());
  if (!contact)
    return;
  if (contact->HasBeenSentAlready())
    contact->Show();
  else if (const std::shared_ptr<cContactPartner> partner = contact->ContactPartner())
    partner->Show();
}

// False when the focus is elsewhere, so that copying from a text field is not answered by the
// list.
bool winEmailTemplate::LB_Contacts_evEditCopy()
{
  if (QApplication::focusWidget() != LB_Contacts())
    return false;
  // The recipients' ids are copied, also for contact rows, so they can be pasted into another
  // mailing.
  cClippedModelIDs::Shared() = getRecipientModelIDs(true);
  return true;
}

// False means not handled: no focus, no cleaner or nothing copied. Once the cleaner has run the
// answer is true, even if it returned null and nothing was loaded.
bool winEmailTemplate::LB_Contacts_evEditPaste()
{
  if (QApplication::focusWidget() != LB_Contacts())
    return false;
  if (!receiverCleaner() || cClippedModelIDs::Shared().IsEmpty())
    return false;
  const std::shared_ptr<cContactPartnerSelection> set =
    receiverCleaner()(cContactPartnerSelection::NewInstanceForModelIDSelection(cClippedModelIDs::Shared()));
  if (!set)
    return true;
  loadContactPartner(set);
  SetDirty();
  return true;
}

// --- attachments ---------------------------------------------------------------------------------

void winEmailTemplate::DisplayAttachmentInLB(cEMailAttachment& attachment, int row)
{
  cModelIDListbox* list = LB_Attachments();
  // -1 adds a row and goes on with its number; any other value refreshes that row in place.
  if (row == -1) {
    list->AddRow(QString());
    row = list->LastIndex();
  }
  list->setCell(row, 0, attachment.Bezeichnung(true));
  list->setCell(row, 1, attachment.getSizeString());
  list->setModelId(row, attachment.ModelId(true));
  const QString iconName = attachment.getIconName();
  if (!iconName.isEmpty())
    list->setRowPicture(row, iconSource()(iconName));
}

// The chosen file has to exist and fit the size limit before anything is registered; every earlier
// return leaves template, list and unit of work unchanged.
void winEmailTemplate::AB_attachments_AddButtonPressed()
{
  if (!mEmailTemplate)
    return;
  FileTypes::Initialize();
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  request.title = QStringLiteral("Attachment wählen");
  request.acceptCaption = QStringLiteral("Öffnen");
  request.parent = this;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty()) {
    ExceptionHelpers::Log(QStringLiteral("is nil"));
    return;
  }
  const QFileInfo file(path);
  if (!file.exists())
    return;
  // The server stores only so much of a template's files; told now rather than at the save.
  qint64 total = file.size();
  // A file still held locally counts with its size on disk, a stored attachment with its recorded
  // size.
  for (const cEmailTemplate::AttachmentPtr& held : mEmailTemplate->Attachments())
    total += held->HeldFile() ? held->HeldFile()->size() : held->Size();
  // Going by the 10 MB of the message, 7 MB held and a new file of 4 MB make 11 MB and are
  // refused; a sum that equals the limit passes.
  if (total > cEMailAttachment::kMaxBytesPerTemplate) {
    UIStuff::gMessage(QStringLiteral("Die Datei „%1“ ist zu groß: Die Anhänge einer Vorlage dürfen zusammen höchstens "
                                     "10 MB groß sein.")
                        .arg(file.fileName()),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  const std::shared_ptr<cEMailAttachment> attachment = cEMailAttachment::New(mEmailTemplate->Id(), file);
  // Registered twice for different ends: with the unit to be saved, and with the template so that
  // it counts in the next size check and can be found again for opening or removal.
  UnitOfWork()->RegisterAsNew(attachment);
  mEmailTemplate->RegisterAttachment(attachment);
  DisplayAttachmentInLB(*attachment, -1);
  LB_Attachments()->refreshNumOfDisplayedRowsWithTimer();
  SetDirty();
}

// Removes one attachment at a time. Template and list follow just when the unit of work has
// accepted the deletion.
void winEmailTemplate::AB_attachments_RemoveButtonPressed()
{
  if (LB_Attachments()->SelCount() != 1) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Eintrag zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  const std::optional<cModelID> id = LB_Attachments()->ModelId(LB_Attachments()->ListIndex());
  if (!id || !mEmailTemplate)
    return;
  const cEmailTemplate::AttachmentPtr attachment = mEmailTemplate->getAttachmentForModelId(*id);
  if (!attachment)
    return;
  const std::shared_ptr<cUnitOfWork> unit = UnitOfWork();
  // Noted before the deletion is registered, as it decides how the result is read: a new
  // attachment is accepted when it has left the new records, a stored one when it has joined the
  // deleted ones.
  const bool wasNew = attachment->IsNew();
  unit->registerAsDeleted(attachment);
  // A refusal (the user was told) keeps the attachment as it is, in the list too.
  const bool refused =
    wasNew ? unit->NewModels().IsModelInMe(attachment) : !unit->DeletedModels().IsModelInMe(attachment);
  if (refused)
    return;
  mEmailTemplate->UnregisterEMailAttachment(*id);
  // Found by id, not by the selection from above, which may have changed meanwhile.
  const int row = LB_Attachments()->getRowForModelId(*id);
  if (row >= 0)
    LB_Attachments()->RemoveRow(row, true);
  LB_Attachments()->refreshNumOfDisplayedRowsWithTimer();
  SetDirty();
}

void winEmailTemplate::LB_Attachments_evDoubleClick()
{
  // Attachments are opened just from a template that has been saved.
  if (!mEmailTemplate || mEmailTemplate->IsNew())
    return;
  const std::optional<cModelID> id = LB_Attachments()->ModelId(-2);
  if (!id)
    return;
  try {
    for (const cEmailTemplate::AttachmentPtr& attachment : mEmailTemplate->Attachments()) {
      if (attachment->ModelId(true).stringValue() != id->stringValue())
        continue;
      const std::optional<QFileInfo> file = attachment->File();
      // An attachment without an available file is passed over silently.
      if (!file)
        continue;
      // Content from the shared database could run code when opened: only on request.
      if (cDocument::IsExecutableContent(*file) &&
          UIStuff::gConfirm(
            QStringLiteral("Das Attachment „") + file->fileName() + QStringLiteral("“ ist ein Programm oder Skript."),
            QStringLiteral("Beim Öffnen würde es ausgeführt. Öffnen Sie es nur, wenn Sie seiner "
                           "Herkunft vertrauen."),
            false, QStringLiteral("Nicht öffnen"), QStringLiteral("Trotzdem öffnen")))
        continue;
      // Reached for other files, and for programs and scripts after "Trotzdem öffnen": a true
      // answer stands for the first button, "Nicht öffnen", and skips the file.
      DesktopLauncher::current()->openDocument(file->absoluteFilePath());
    }
  } catch (const std::exception&) {
    // Opening is a convenience; a failure leaves everything as it was.
  }
}

// --- the lists' host -------------------------------------------------------------------------------

void winEmailTemplate::evOpen(cListbox& list)
{
  // Lets the user type salutations in the whole column; markSentRowReadOnly decides for the single
  // row.
  if (&list == LB_Contacts())
    LB_Contacts()->setColumnType(1, ListRows::kTypeEditable);
}

// The attachments show their number of entries in their action bar; the other lists have no place
// for it.
IF_TextDisplayer* winEmailTemplate::evGetNumOfEntriesDisplayer(cListbox& list)
{
  if (&list == LB_Attachments())
    return AB_attachments();
  return nullptr;
}

// The tracking details have no action for a double click and fall through.
void winEmailTemplate::evDoubleClick(cModelIDListbox& list)
{
  if (&list == LB_Contacts())
    LB_Contacts_evDoubleClick();
  else if (&list == LB_Attachments())
    LB_Attachments_evDoubleClick();
}

// For the other lists the first test fails, the copy is not attempted and the answer is false.
bool winEmailTemplate::evEditCopy(cModelIDListbox& list) { return &list == LB_Contacts() && LB_Contacts_evEditCopy(); }

bool winEmailTemplate::evEditPaste(cModelIDListbox& list)
{
  return &list == LB_Contacts() && LB_Contacts_evEditPaste();
}

bool winEmailTemplate::evModelsCanBeOpened(cModelIDListbox& list) { return &list == LB_Contacts(); }
