#include "ui/windows/records/winContact.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/cRecordSet.h"
#include "db/cUnitOfWork.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/Cacheable.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contacts/cContact.h"
#include "model/contacts/cContactSelection.h"
#include "model/documents/cDocument.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cLinkLabel.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cTimeField.h"
#include "ui/windows/records/TB_MVC_Contact.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

constexpr QSize kDesignSize{505, 508};
constexpr int kMinimumHeight = 484;
constexpr int kMaximumHeight = 700;

const QString kCompanies = QStringLiteral("companies");

winContact::CustomerNameSource& customerNameSource()
{
  static winContact::CustomerNameSource source;
  return source;
}

winContact::SendingOpener& sendingOpener()
{
  static winContact::SendingOpener opener;
  return opener;
}

QString customerName()
{
  if (customerNameSource())
    return customerNameSource()();
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select * from f_personen_get_current_rv_customers_name()"));
  return rows && !rows->isEOF() ? rows->stringValue(1) : QString();
}

// The user who recorded the contact: read from the server when a stored one does not know it;
// a contact just made is the logged-in user's.
QString creatorName(cContact& contact)
{
  QString name = contact.CreateUserName();
  if (name.isEmpty())
    name = contact.CreateUser(!contact.IsNew());
  if (name.isEmpty() && contact.IsNew())
    if (const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current())
      name = user->Bezeichnung(true);
  return name;
}

QLabel* label(const QString& text, QWidget* parent)
{
  auto* made = new QLabel(text, parent);
  made->setTextInteractionFlags(Qt::NoTextInteraction);
  return made;
}

template <class Control>
Control* named(Control* control, const char* name)
{
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

}  // namespace

void winContact::setCustomerNameSource(CustomerNameSource source) { customerNameSource() = std::move(source); }

void winContact::setSendingOpener(SendingOpener opener) { sendingOpener() = std::move(opener); }

IF_DetailWindow* winContact::MakeFor(cModel& record)
{
  if (record.TableName().compare(cContact::kTableName(), Qt::CaseInsensitive) != 0)
    return nullptr;
  return winDetail::Make<winContact>();
}

winContact* winContact::OpenBatch(const std::shared_ptr<cContactSelection>& batch)
{
  if (!batch || !batch->getContactForIndex(0))
    return nullptr;
  auto* window = winDetail::Make<winContact>(batch);
  window->InitBatch();
  window->ShowWindow(false);
  return window;
}

winContact::winContact()
{
  setWindowTitle(QStringLiteral("Kontakt"));
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowFullscreenButtonHint));
  CreateControls();
}

winContact::winContact(std::shared_ptr<cContactSelection> batch) : winContact()
{
  mContactSelection = std::move(batch);
}

winContact::~winContact() = default;

// Building ----------------------------------------------------------------------------------------

void winContact::CreateControls()
{
  TBar = new TB_MVC_Contact(this);
  TBar->setObjectName(QStringLiteral("TBar"));

  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("winContactContent"));
  auto* layout = new AnchorLayout(page, kDesignSize);

  LS_von = named(new cLinkLabel(page), "LS_von");
  LS_von->setText(QStringLiteral("LS_von"));
  LS_von->setWordWrap(true);
  layout->addWidget(LS_von, 74, 71, 411, 40, QStringLiteral("LTR"));
  ST_ContactVon = named(label(QStringLiteral("von"), page), "ST_ContactVon");
  layout->addWidget(ST_ContactVon, 20, 71, 26, 20, QStringLiteral("LT"));
  LS_an = named(new cLinkLabel(page), "LS_an");
  LS_an->setText(QStringLiteral("LS_an"));
  LS_an->setWordWrap(true);
  layout->addWidget(LS_an, 74, 123, 411, 40, QStringLiteral("LTR"));
  ST_ContactAn = named(label(QStringLiteral("an"), page), "ST_ContactAn");
  layout->addWidget(ST_ContactAn, 20, 123, 26, 20, QStringLiteral("LT"));
  ST_ContactVon1 = named(label(QStringLiteral("Betreff"), page), "ST_ContactVon1");
  layout->addWidget(ST_ContactVon1, 20, 14, 100, 20, QStringLiteral("LT"));

  TF_Betreff = named(new cModelEditField(page), "TF_Betreff");
  TF_Betreff->Binding()->bindTo(QLatin1String(kBetreff));
  layout->addWidget(TF_Betreff, 20, 39, 465, 20, QStringLiteral("LT"));
  connect(TF_Betreff, &cModelEditField::TextChange, this,
          [this] { ActionGuard::Run([this] { TF_Betreff_TextChange(); }); });

  TF_Date = named(new cDateField(page), "TF_Date");
  layout->addWidget(TF_Date, 20, 264, 100, 20, QStringLiteral("LT"));
  connect(TF_Date, &QLineEdit::textChanged, this, [this] {
    if (!TF_Date->TextChangeHandlerIsSuppressed)
      ActionGuard::Run([this] { DateOrTimeChanged(); });
  });
  ST_ContactDate = named(label(QStringLiteral("Datum"), page), "ST_ContactDate");
  layout->addWidget(ST_ContactDate, 20, 232, 100, 20, QStringLiteral("LT"));
  ST_ContactType = named(label(QStringLiteral("Art"), page), "ST_ContactType");
  layout->addWidget(ST_ContactType, 20, 297, 100, 20, QStringLiteral("LT"));

  PU_ContactType = named(new cModelPopup(page), "PU_ContactType");
  PU_ContactType->Binding()->bindTo(QLatin1String(kContactType));
  layout->addWidget(PU_ContactType, 20, 322, 293, 20, QStringLiteral("LT"));
  connect(PU_ContactType, &cModelPopup::Change, this,
          [this] { ActionGuard::Run([this] { PU_ContactType_Change(); }); });

  TF_Notiz = named(new cModelTextArea(page), "TF_Notiz");
  TF_Notiz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TF_Notiz->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  TF_Notiz->setTabChangesFocus(true);
  TF_Notiz->Binding()->bindTo(QLatin1String(kNotiz));
  layout->addWidget(TF_Notiz, 20, 384, 465, 104, QStringLiteral("LTB"));
  connect(TF_Notiz, &cModelTextArea::TextChange, this, [this] { ActionGuard::Run([this] { TF_Notiz_TextChange(); }); });
  ST_Notiz = named(label(QStringLiteral("Notiz"), page), "ST_Notiz");
  layout->addWidget(ST_Notiz, 20, 353, 100, 20, QStringLiteral("LT"));

  PB_ShowMail = named(new QPushButton(QStringLiteral("E-Mail anzeigen"), page), "PB_ShowMail");
  PB_ShowMail->setAutoDefault(false);
  PB_ShowMail->setDefault(false);
  // Top in line with the type popup beside it.
  layout->addWidget(PB_ShowMail, 325, 322, 160, 20, QStringLiteral("LT"));
  connect(PB_ShowMail, &QPushButton::clicked, this, [this] { ActionGuard::Run([this] { PB_ShowMail_Action(); }); });

  pu_customer = named(new cModelPopup(page), "pu_customer");
  pu_customer->setToolTip(
    QStringLiteral("Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz die "
                   "checkbox \"ist Kunde\" gesetzt sein."));
  pu_customer->Binding()->bindTo(QLatin1String(kCustomer));
  layout->addWidget(pu_customer, 20, 200, 293, 20, QStringLiteral("TR"));
  connect(pu_customer, &cModelPopup::LostFocus, this,
          [this] { ActionGuard::Run([this] { pu_customer_LostFocus(); }); });
  // The choice itself reaches the batch at once; the focus loss catches what the binding left.
  connect(pu_customer, &cModelPopup::Change, this, [this] {
    if (mContactSelection)
      ActionGuard::Run([this] { pu_customer_LostFocus(); });
  });
  ST_Kunde = named(label(QStringLiteral("für Kunde"), page), "ST_Kunde");
  layout->addWidget(ST_Kunde, 20, 169, 100, 19, QStringLiteral("TR"));

  cb_ForMyEyesOnly = named(new cModelcheckbox(page), "cb_ForMyEyesOnly");
  cb_ForMyEyesOnly->setText(QStringLiteral("Nur für mich sichtbar"));
  cb_ForMyEyesOnly->Binding()->bindTo(QLatin1String(kForMyEyesOnly));
  // Neither top nor bottom is locked: it keeps its top offset, as the fields beside it do.
  layout->addWidget(cb_ForMyEyesOnly, 325, 200, 160, 20, QStringLiteral("LT"));
  connect(cb_ForMyEyesOnly, &cModelcheckbox::Change, this, [this] {
    if (mContactSelection)
      ActionGuard::Run([this] {
        mContactSelection->SetValueToProperty(cb_ForMyEyesOnly->isChecked(), QLatin1String(kForMyEyesOnly));
      });
  });

  TF_Time = named(new cTimeField(page), "TF_Time");
  TF_Time->UpdateModelOnKeyDown = true;
  layout->addWidget(TF_Time, 258, 264, 55, 22, QStringLiteral("LT"));
  connect(TF_Time, &cTimeField::TimeChangedByUser, this, [this] { ActionGuard::Run([this] { DateOrTimeChanged(); }); });
  ST_ContactTime = named(label(QStringLiteral("Uhrzeit"), page), "ST_ContactTime");
  layout->addWidget(ST_ContactTime, 258, 232, 55, 20, QStringLiteral("LT"));
  // A delivery record without a sent time (uncertain, or handed to the mail program) has none for
  // the fields to show.
  ST_DeliveryState = named(label(QString(), page), "ST_DeliveryState");
  ST_DeliveryState->setWordWrap(true);
  ST_DeliveryState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ST_DeliveryState->hide();
  layout->addWidget(ST_DeliveryState, 325, 232, 160, 80, QStringLiteral("LT"));
  // The labels name their fields, to a screen reader and in what a save refuses.
  ST_ContactDate->setBuddy(TF_Date);
  ST_ContactTime->setBuddy(TF_Time);

  setCentralWidget(page);
  mContentLayout = layout;

  for (QWidget* passive :
       std::initializer_list<QWidget*>{LS_von, LS_an, ST_ContactVon, ST_ContactAn, ST_ContactVon1, ST_ContactDate,
                                       ST_ContactType, ST_Notiz, ST_Kunde, ST_ContactTime, ST_DeliveryState})
    passive->setFocusPolicy(Qt::NoFocus);
  setTabOrder(TF_Betreff, pu_customer);
  setTabOrder(pu_customer, TF_Date);
  setTabOrder(TF_Date, TF_Time);
  setTabOrder(TF_Time, PU_ContactType);
  setTabOrder(PU_ContactType, PB_ShowMail);
  setTabOrder(PB_ShowMail, TF_Notiz);
  setTabOrder(TF_Notiz, cb_ForMyEyesOnly);

  pu_customer_Open();
}

void winContact::showEvent(QShowEvent* event)
{
  winDetail::showEvent(event);
  if (mFramed)
    return;
  mFramed = true;
  // The bounds are the content area's: the menu bar and the toolbar come on top of them. The width
  // is fixed, the height runs between the two bounds, and the note area takes the change.
  QMainWindow::layout()->activate();
  const int extra = height() - centralWidget()->height();
  const QSize design = mContentLayout->pixels(kDesignSize);
  setMinimumSize(design.width(), mContentLayout->pixels(kMinimumHeight) + extra);
  setMaximumSize(design.width(), mContentLayout->pixels(kMaximumHeight) + extra);
  resize(design.width(), design.height() + extra);
}

void winContact::pu_customer_Open()
{
  pu_customer->SuppressChangeHandler();
  pu_customer->clear();
  pu_customer->AddRow(customerName(), cModelID(cTable(kCompanies), cID(0, false)));
  const std::shared_ptr<cRecordSet> rows =
    DB::DB_Select(QStringLiteral("Select distinct on (lower(name)) name,id from companies where istkunde=true and "
                                 "f_record_visible_to_currentuser(companies) order by lower(name),id"));
  if (rows)
    for (; !rows->isEOF(); rows->moveNext())
      pu_customer->AddRow(rows->stringValue(1), cModelID(cTable(kCompanies), cID(rows->getAsInteger(2), false)));
  pu_customer->SetLine(-1);
  pu_customer->ActivateChangeHandler();
}

// The base's events -------------------------------------------------------------------------------

std::shared_ptr<cModel> winContact::evGetModel(bool /*flag*/) { return mContact; }

QToolBar* winContact::evGetToolbar() { return TBar; }

QStringList winContact::evGetTableNamesOfModelsThisWindowCanDisplay() { return {cContact::kTableName()}; }

void winContact::evSetUp()
{
  PU_ContactType->AddModels(Cacheable::ContactTypes().get(), true);
  TF_Date->setVisible(true);
  TF_Time->setVisible(true);
}

void winContact::InitBatch()
{
  mContact = mContactSelection->getContactForIndex(0);
  // New records: the right to create contacts decides whether the batch can be edited and saved.
  SetUserMayUpdateModel(mContact->PermissionToWriteGranted(true));
  // Straight into the new records: the window is dirty from the start, but no uncommitted
  // notification goes out for records nobody else knows yet.
  for (const std::shared_ptr<cContact>& contact : mContactSelection->getAsArray())
    UnitOfWork()->NewModels().AddModel(contact);
  TF_Betreff->Init(mContact->cModel::Bezeichnung(false));
  SetContactsDate();
  LS_von->Init(creatorName(*mContact), std::nullopt);
  LS_an->Init(QString::number(mContactSelection->Count()) + QStringLiteral(" Empfänger"), std::nullopt);
  PU_ContactType->AddModels(Cacheable::ContactTypes().get(), true);
  PU_ContactType->SetValueWithInitID(cID(mContact->ContactTypeId(), false));
  TF_Notiz->Init(mContact->Notiz());
  PB_ShowMail->setVisible(false);
  SetDirty();
  TF_Betreff->setFocus(Qt::OtherFocusReason);
}

void winContact::evInitModelData(const std::shared_ptr<cModel>& model)
{
  std::shared_ptr<cContact> contact = std::dynamic_pointer_cast<cContact>(model);
  if (!contact)
    return;
  mContact = std::move(contact);
  TF_Betreff->Init(mContact->cModel::Bezeichnung(false));
  // A new contact without a moment of its own gets the present one; one made with a date keeps it.
  if (mContact->IsNew() && !mContact->DateTimeSentOnAt())
    mContact->setDateTimeSentOnAt(QDateTime::currentDateTime());
  SetContactsDate();
  DisplaySenderAndReceiver();
  PU_ContactType->SetValueWithInitID(cID(mContact->ContactTypeId(), false));
  if (const std::optional<cID> customer = mContact->CustomersID())
    pu_customer->SetValueWithInitID(customer);
  else
    pu_customer->SetLine(0);
  cb_ForMyEyesOnly->SetValue(mContact->VisibleOnlyToCurUser());
  TF_Notiz->Init(mContact->Notiz());
  const std::optional<cID> document = mContact->EmailSourceDocumentID();
  const bool hasDocument = document && document->IsValid() && document->getAsInteger() > 0;
  PB_ShowMail->setVisible(!mContact->IsNew() && (mContact->IsRelavoEMail() || hasDocument));
  TF_Betreff->setFocus(Qt::OtherFocusReason);
}

void winContact::evAfterSave()
{
  if (mContact)
    mContact->setCustomersName(pu_customer->currentIndex() >= 0 ? pu_customer->currentText() : QString());
}

bool winContact::evHandleNonStandardToolbarAction(const QString& itemName)
{
  if (itemName.compare(QStringLiteral("TI_Exchange_SenderReceiver"), Qt::CaseInsensitive) != 0)
    return false;
  ExchangeSenderAndReceiver();
  return true;
}

// Edits -------------------------------------------------------------------------------------------

void winContact::TF_Betreff_TextChange()
{
  if (mContactSelection)
    mContactSelection->SetValueToProperty(TF_Betreff->text(), QLatin1String(kBetreff));
}

void winContact::TF_Notiz_TextChange()
{
  if (mContactSelection)
    mContactSelection->SetValueToProperty(TF_Notiz->toPlainText(), QLatin1String(kNotiz));
}

void winContact::PU_ContactType_Change()
{
  const std::optional<cID> chosen = PU_ContactType->getID();
  if (!chosen || !mContact)
    return;
  if (mContactSelection)
    mContactSelection->SetValueToProperty(QVariant::fromValue(chosen->getAsInteger()), QLatin1String(kContactType));
  else
    mContact->setContactTypeId(chosen->getAsInteger());
}

void winContact::DateOrTimeChanged()
{
  if (!mContact)
    return;
  if (const std::optional<QDate> date = TF_Date->getCurrentDate(false)) {
    QDateTime moment(*date, QTime(0, 0));
    if (const std::optional<QDateTime>& time = TF_Time->getCurrentTime())
      moment.setTime(QTime(time->time().hour(), time->time().minute()));
    // A batch shares its moment, as it shares customer and visibility.
    if (mContactSelection)
      for (const std::shared_ptr<cContact>& contact : mContactSelection->getAsArray())
        contact->setDateTimeSentOnAt(moment);
    else
      mContact->setDateTimeSentOnAt(moment);
  }
  UnitOfWork()->registerAsDirty(mContact);
  SetDirty();
}

void winContact::SetContactsDate()
{
  const std::optional<QDateTime> when = mContact ? mContact->DateTimeSentOnAt() : std::nullopt;
  TF_Date->SetCurrentDate(when ? std::optional<QDate>(when->date()) : std::nullopt);
  TF_Time->SetCurrentTime(when);
  // A delivery record without a sent time says how far its mail got, and since when.
  const std::optional<QDateTime> moment =
    mContact && mContact->ShowsAState() ? mContact->ShownMoment() : std::optional<QDateTime>();
  ST_DeliveryState->setText(moment ? mContact->ShownDay(moment->date().toString(QStringLiteral("dd.MM.yyyy"))) +
                                       QStringLiteral(" um ") + moment->time().toString(QStringLiteral("HH:mm"))
                                   : QString());
  ST_DeliveryState->setVisible(moment.has_value());
}

void winContact::pu_customer_LostFocus()
{
  // With no row chosen (the stored customer is not among the rows) the contact keeps its customer.
  const std::optional<cID> chosen = pu_customer->getID();
  if (!mContact || pu_customer->currentIndex() < 0 || !chosen)
    return;
  const std::optional<cID> customer = chosen->getAsInteger() > 0 ? std::optional<cID>(*chosen) : std::nullopt;
  if (mContactSelection)
    for (const std::shared_ptr<cContact>& contact : mContactSelection->getAsArray())
      contact->setCustomersID(customer);
  else
    mContact->setCustomersID(customer);
}

// Sender and receiver -----------------------------------------------------------------------------

void winContact::DisplaySenderAndReceiver()
{
  if (!mContact)
    return;
  const QString creator = creatorName(*mContact);
  const QString partner = mContact->ContactPartnerName();
  if (mContact->IsInbound()) {
    LS_von->Init(partner, mContact->SenderModelID());
    LS_an->Init(creator, mContact->ReceiverModelID());
  } else {
    LS_von->Init(creator, mContact->SenderModelID());
    LS_an->Init(partner, mContact->ReceiverModelID());
  }
}

void winContact::ExchangeSenderAndReceiver()
{
  if (!mContact)
    return;
  mContact->ExchangeSenderAndReceiver();
  DisplaySenderAndReceiver();
  UnitOfWork()->registerAsDirty(mContact);
  SetDirty();
}

// Showing the mail --------------------------------------------------------------------------------

QString winContact::MailFileName(const QString& subject, const QDir& folder)
{
  // No separators, control or shell characters; short enough for a counter and the extension.
  QString base = StringExtensions::getFileNameFriendlyVersion(subject);
  while (base.toUtf8().size() > 200) {
    base.chop(1);
    if (!base.isEmpty() && base.back().isHighSurrogate())
      base.chop(1);
  }
  QString name = base + QStringLiteral(".eml");
  for (int counter = 2; QFileInfo::exists(folder.filePath(name)); ++counter)
    name = base + QLatin1Char('-') + QString::number(counter) + QStringLiteral(".eml");
  return name;
}

void winContact::PB_ShowMail_Action()
{
  if (!mContact)
    return;
  const std::optional<cID> document = mContact->EmailSourceDocumentID();
  if (document && document->IsValid() && document->getAsInteger() > 0) {
    ShowStoredMail(*document);
    return;
  }
  if (sendingOpener())
    sendingOpener()(mContact);
}

void winContact::ShowStoredMail(const cID& id)
{
  const QString notShown = QStringLiteral("Das Dokument konnte nicht angezeigt werden.");
  const std::shared_ptr<cDocument> document = cDocument::NewInstance(id);
  // A fresh private folder of this user: the stored mail is nobody else's to read.
  const std::optional<QFileInfo> written = document ? document->getFolderItem() : std::nullopt;
  if (!written) {
    UIStuff::gMessage(notShown, QString(), QStringLiteral("Ok"));
    return;
  }
  const QDir folder = written->absoluteDir();
  const QString target = folder.filePath(MailFileName(mContact->cModel::Bezeichnung(false), folder));
  if (!QFile::rename(written->absoluteFilePath(), target) || !DesktopLauncher::current()->openDocument(target))
    UIStuff::gMessage(notShown, QString(), QStringLiteral("Ok"));
}
