/*
 * Edits the SMTP servers as rows of a list, with the account controls beside it following the
 * selected row. InitLBMailServers loads the servers through AppendRow, which ties each row to its
 * record by id; Server goes back from a row to the record. A selection change arrives in evChange
 * and reaches ShowServer, which sets mCurSMTPServer, the record that getModel gives the bound
 * controls. Additions, address edits and removals are registered in the one unit of work that UOW
 * creates, and FlushPendingEdits runs before the list gains or loses a row.
 */
#include "ui/windows/login/MailServerPane.h"

#include "db/cUnitOfWork.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/BoundControls.h"
#include "ui/controls/ModelBinding.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace {

const QString kPasswordStoredCue = QStringLiteral("gespeichert");
constexpr int kMaxPort = 65535;

// Digits of a port (0-65535), or nothing: an empty field stands for port 0.
class PortValidator : public QValidator
{
public:
  using QValidator::QValidator;
  // Answers Acceptable or Invalid, never Intermediate, so a keystroke that breaks the rule is
  // refused at once.
  State validate(QString& input, int&) const override
  {
    if (input.isEmpty())
      return Acceptable;
    bool ok = false;
    const int port = input.toInt(&ok);
    // toInt alone would also take a sign: "+25" converts to 25 but fails here, while "65536"
    // passes here and fails the range check.
    const bool digitsOnly = std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly && port <= kMaxPort ? Acceptable : Invalid;
  }
};

}  // namespace

MailServerPane::MailServerPane(QWidget* parent) : MailServerPage(parent)
{
  LB_Mailservers = new CC_Listbox(this);
  LB_Mailservers->setObjectName(QStringLiteral("LB_Mailservers"));
  // IF_CC_ListboxHost is a private base, so this conversion is possible only inside the class.
  LB_Mailservers->setHost(static_cast<IF_CC_ListboxHost*>(this));
  LB_Mailservers->Open();
  LB_Mailservers->ActionBar()->setAccessibleName(QStringLiteral("Mailserver hinzufügen oder entfernen"));

  TF_SMTP_Benutzername = new cModelEditField(this);
  TF_SMTP_Benutzername->setObjectName(QStringLiteral("TF_SMTP_Benutzername"));
  TF_SMTP_Benutzername->Binding()->bindTo(QStringLiteral("mUserName"));
  TF_SMTP_PWD = new cModelEditField(this);
  TF_SMTP_PWD->setObjectName(QStringLiteral("TF_SMTP_PWD"));
  TF_SMTP_PWD->setEchoMode(QLineEdit::Password);
  // Reads as empty: a stored password is never shown, and an empty field keeps it.
  TF_SMTP_PWD->Binding()->bindTo(QStringLiteral("mPassword"));
  TF_SMTP_Port = new cModelEditField(this);
  TF_SMTP_Port->setObjectName(QStringLiteral("TF_SMTP_Port"));
  TF_SMTP_Port->setValidator(new PortValidator(TF_SMTP_Port));
  // Shows the default port while the field is empty; it is a hint and not a value of the field.
  TF_SMTP_Port->setPlaceholderText(QString::number(cSMTPServer::kDefaultPort));
  TF_SMTP_Port->setMaximumWidth(70);
  TF_SMTP_Port->Binding()->bindTo(QStringLiteral("mPort"));
  CB_SSL = new cModelcheckbox(this);
  CB_SSL->setText(QStringLiteral("SSL"));
  CB_SSL->setObjectName(QStringLiteral("CB_SSL"));
  CB_SSL->Binding()->bindTo(QStringLiteral("mUseSSL"));

  auto* account = new QVBoxLayout;
  account->setSpacing(2);
  // Puts a caption above its control and makes the control its buddy, so that the letter after "&"
  // can lead to it where the platform uses mnemonics: K for the password.
  const auto label = [this, account](const QString& text, QWidget* buddy) {
    auto* caption = new QLabel(text, this);
    caption->setBuddy(buddy);
    account->addWidget(caption);
    account->addWidget(buddy);
  };
  label(QStringLiteral("&Benutzername"), TF_SMTP_Benutzername);
  label(QStringLiteral("&Kennwort"), TF_SMTP_PWD);
  label(QStringLiteral("&Portnummer"), TF_SMTP_Port);
  account->addWidget(CB_SSL);
  account->addStretch();

  auto* page = new QHBoxLayout(this);
  page->addWidget(LB_Mailservers, 1);
  page->addLayout(account, 1);

  // Nothing is selected yet: what is typed would belong to no server.
  ShowServer(nullptr);
}

MailServerPane::~MailServerPane() = default;

// Created at the first request and then kept, so the list and the bound controls, which ask
// through their own overrides, register in the same unit.
const std::shared_ptr<cUnitOfWork>& MailServerPane::UOW()
{
  if (!mUOW)
    mUOW = cUnitOfWork::New();
  return mUOW;
}

int MailServerPane::ServerCount() const { return LB_Mailservers->LB()->ListCount(); }

std::shared_ptr<cSMTPServer> MailServerPane::Server(int row) const
{
  const std::optional<cModelID> id = LB_Mailservers->ModelID(row);
  if (!id)
    return nullptr;
  // Goes by id and not by position, since sorting moves the rows while mServers keeps its order of
  // appending.
  const auto found = std::find_if(mServers.cbegin(), mServers.cend(), [&](const std::shared_ptr<cSMTPServer>& server) {
    return server->ModelId(false) == *id;
  });
  return found == mServers.cend() ? nullptr : *found;
}

std::shared_ptr<cModel> MailServerPane::getModel(bool) { return mCurSMTPServer; }

// Appends without clearing first, so it is meant for a page that has no rows yet.
void MailServerPane::InitLBMailServers()
{
  UOW();
  for (const std::shared_ptr<cSMTPServer>& server : cSMTPServer::LoadAll())
    AppendRow(server);
  if (ServerCount() > 0)
    LB_Mailservers->LB()->setListIndex(0);
  LB_Mailservers->LB()->refreshNumOfDisplayedRowsWithTimer();
}

// The row gets its id and the record joins mServers together: with either one missing, Server
// would answer null for this row.
void MailServerPane::AppendRow(const std::shared_ptr<cSMTPServer>& server)
{
  cModelIDListbox& list = *LB_Mailservers->LB();
  list.AddRow(server->Bezeichnung(true));
  list.setModelId(list.LastIndex(), server->ModelId(true));
  mServers.push_back(server);
}

// The list's host ----------------------------------------------------------------------------------

QStringList MailServerPane::evGetHeaders(CC_Listbox&) { return {QStringLiteral("Adresse")}; }
QString MailServerPane::evGetUserFriendlyTableName(CC_Listbox&) { return QStringLiteral("Mailserver"); }
QString MailServerPane::evGetSQLFriendlyTableName(CC_Listbox&) { return cSMTPServer::kTableName; }
QStringList MailServerPane::evGetSQLFriendlyFieldNames(CC_Listbox&) { return {QStringLiteral("address")}; }

bool MailServerPane::evAddButtonPressedSpecialCase(CC_Listbox&)
{
  ActionGuard::Run([this] { LB_Mailservers_AddButtonPressed(); });
  return true;
}

bool MailServerPane::evRemoveButtonPressedSpecialCase(CC_Listbox&)
{
  ActionGuard::Run([this] { LB_Mailservers_RemoveButtonPressed(); });
  return true;
}

// Selection and account controls -----------------------------------------------------------------

void MailServerPane::evChange(CC_Listbox&)
{
  // Comparing with the server on show keeps a repeated event from refilling the controls while the
  // user types in them.
  const std::shared_ptr<cSMTPServer> selected = Server(-2);
  if (selected != mCurSMTPServer)
    ShowServer(selected);
}

// A record of another type casts to null, which empties and disables the account controls.
void MailServerPane::InitModelData(const std::shared_ptr<cModel>& record)
{
  ShowServer(std::dynamic_pointer_cast<cSMTPServer>(record));
}

void MailServerPane::ShowServer(const std::shared_ptr<cSMTPServer>& server)
{
  // Set before the fill, so that getModel already answers the new server when the controls are
  // filled.
  mCurSMTPServer = server;
  for (QWidget* control : std::initializer_list<QWidget*>{TF_SMTP_Benutzername, TF_SMTP_PWD, TF_SMTP_Port, CB_SSL})
    control->setEnabled(server != nullptr);
  if (server) {
    BoundControls::Fill(this, server);
  } else {
    for (cModelEditField* field : {TF_SMTP_Benutzername, TF_SMTP_PWD, TF_SMTP_Port})
      field->Init(QString());
    CB_SSL->SetValue(false);
  }
  // The only sign that a password is stored, because the field itself stays empty.
  TF_SMTP_PWD->setPlaceholderText(server && server->HasPassword() ? kPasswordStoredCue : QString());
}

void MailServerPane::FlushPendingEdits()
{
  // The account controls wrote every keystroke; only an open address editor still holds text,
  // which the list hands over when the editor closes.
  if (QWidget* focus = QApplication::focusWidget(); focus && LB_Mailservers->isAncestorOf(focus))
    focus->clearFocus();
}

// The list -------------------------------------------------------------------------------------------

bool MailServerPane::evCellLostFocus(CC_Listbox&, int row, int column)
{
  const std::shared_ptr<cSMTPServer> server = Server(row);
  if (!server || column != 0)
    return true;
  cModelIDListbox& list = *LB_Mailservers->LB();
  const QString address = list.Cell(row, 0);
  // Opening an address and leaving it unchanged ends here, without asking for the right to write
  // and without registering the server as changed.
  if (address == server->Address())
    return true;
  if (!server->PermissionToWriteGranted(true)) {
    // The refused text is replaced by the record's own designation, so the list doesn't show an
    // address that the record lacks.
    list.setCell(row, 0, server->Bezeichnung(true));
    return true;
  }
  // The record carries the address, so a new server is inserted with it.
  server->setAddress(address);
  UOW()->registerAsDirty(server);
  return true;
}

void MailServerPane::LB_Mailservers_AddButtonPressed()
{
  // Asks the right to create a server; a refusal has been told and ends here.
  const std::shared_ptr<cSMTPServer> server = cSMTPServer::NewServer();
  // Text in an open address editor is handed over before the new row is added and the selection
  // moves.
  FlushPendingEdits();
  AppendRow(server);
  UOW()->NewModels().AddModel(server);
  // Selected, and its address at once in an editor.
  const int row = ServerCount() - 1;
  LB_Mailservers->LB()->setListIndex(row);
  LB_Mailservers->LB()->EditCell(row, 0);
}

void MailServerPane::LB_Mailservers_RemoveButtonPressed()
{
  const std::shared_ptr<cSMTPServer> server = Server(-2);
  if (!server)
    return;
  // Kept for finding the row later: the row is looked up by id after the flush, not by an index
  // remembered from before it.
  const cModelID id = server->ModelId(true);
  FlushPendingEdits();
  if (server->IsNew()) {
    // Never written: it leaves no trace.
    UOW()->removeModel(server);
  } else {
    UOW()->registerAsDeleted(server);
    // Registering may not take effect; unless the server is now among the deleted models, its row
    // and record stay as they are.
    if (!UOW()->DeletedModels().IsModelInMe(server))
      return;
  }
  cModelIDListbox& list = *LB_Mailservers->LB();
  if (const int row = list.getRowForModelId(id); row >= 0)
    list.RemoveRow(row, true);
  // Compares pointers, so exactly this record leaves the pane's own list; the local variable still
  // holds it until the method returns.
  std::erase(mServers, server);
  // The selection that the removal moves around is the program's, not the user's.
  list.DeselectAllRows(true);
  // Clears mCurSMTPServer whatever the list reported during the removal, so the account controls
  // can't write into the removed server.
  ShowServer(nullptr);
}
