/*
 * Shows a list of SMTP servers next to the account fields of the selected one and collects edits
 * in a unit of work, which UOW() hands out and nothing here commits. Rows lead to their objects
 * through the row's model id and mServers, while mCurSMTPServer is the server that the fields
 * belong to. Leaving a field, toggling the box or closing a cell editor compares the input with
 * the server and registers it only if it differs. Before the selection moves or a server is added
 * or removed, pending input must be flushed to its server. While mFilling is set, the handlers for
 * selection and fields ignore what the program itself changes.
 */
#include "ui/windows/MailServerPane.h"

#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "settings/NamedStrings.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QValidator>

namespace {

const QString kPasswordStoredCue = QStringLiteral("gespeichert");
constexpr int kMaxPort = 65535;

// Digits of a port (0-65535), or nothing: an empty field is a complete entry (port 0), so that
// leaving it always reaches the handler.
class PortValidator : public QValidator
{
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override
  {
    if (input.isEmpty())
      return Acceptable;
    bool ok = false;
    const int port = input.toInt(&ok);
    // toInt alone would let a sign through: "-1" converts and lies below the limit, so each
    // character has to be a digit as well.
    const bool digitsOnly = std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
    // Intermediate is never returned: typing a 6 after "6553" gives 65536, which is Invalid, so
    // the line edit refuses the keystroke.
    return ok && digitsOnly && port <= kMaxPort ? Acceptable : Invalid;
  }
};

}  // namespace

MailServerPane::MailServerPane(QWidget* parent) : MailServerPage(parent)
{
  LB_Mailservers = new CC_Listbox(this);
  LB_Mailservers->setObjectName(QStringLiteral("LB_Mailservers"));
  LB_Mailservers->setHost(static_cast<IF_CC_ListboxHost*>(this));
  LB_Mailservers->Open();
  LB_Mailservers->ActionBar()->setAccessibleName(QStringLiteral("Mailserver hinzufügen oder entfernen"));

  TF_SMTP_Benutzername = new QLineEdit(this);
  TF_SMTP_Benutzername->setObjectName(QStringLiteral("TF_SMTP_Benutzername"));
  TF_SMTP_PWD = new QLineEdit(this);
  TF_SMTP_PWD->setObjectName(QStringLiteral("TF_SMTP_PWD"));
  TF_SMTP_PWD->setEchoMode(QLineEdit::Password);
  TF_SMTP_Port = new QLineEdit(this);
  TF_SMTP_Port->setObjectName(QStringLiteral("TF_SMTP_Port"));
  TF_SMTP_Port->setValidator(new PortValidator(TF_SMTP_Port));
  // Only a hint in the empty field; the port handler reads the text and never sees this number.
  TF_SMTP_Port->setPlaceholderText(QString::number(cSMTPServer::kDefaultPort));
  TF_SMTP_Port->setMaximumWidth(70);
  CB_SSL = new QCheckBox(QStringLiteral("SSL"), this);
  CB_SSL->setObjectName(QStringLiteral("CB_SSL"));

  auto* account = new QVBoxLayout;
  account->setSpacing(2);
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

  connect(TF_SMTP_Benutzername, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_Benutzername_LostFocus);
  connect(TF_SMTP_PWD, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_PWD_LostFocus);
  connect(TF_SMTP_Port, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_Port_LostFocus);
  connect(CB_SSL, &QCheckBox::toggled, this, &MailServerPane::CB_SSL_Action);

  // Nothing is selected yet: what is typed would belong to no server.
  ShowServer(nullptr);
}

MailServerPane::~MailServerPane() = default;

// Created on first use and the same object from then on, so edits, additions and removals all
// gather in one unit of work.
const std::shared_ptr<cUnitOfWork>& MailServerPane::UOW()
{
  if (!mUOW)
    mUOW = cUnitOfWork::New();
  return mUOW;
}

int MailServerPane::ServerCount() const { return LB_Mailservers->LB()->ListCount(); }

// Callers pass -2 for the selected row. The result is null when the row has no id or its id is not
// in mServers, so every caller has to test it.
std::shared_ptr<cSMTPServer> MailServerPane::Server(int row) const
{
  const std::optional<cModelID> id = LB_Mailservers->ModelID(row);
  return id ? mServers.value(*id) : nullptr;
}

// Appends to the rows already there, so it is meant to run once. The first row is selected after
// AppendRow has cleared mFilling; otherwise evChange would ignore that selection and the fields
// would stay disabled.
void MailServerPane::InitLBMailServers()
{
  UOW();
  for (const std::shared_ptr<cSMTPServer>& server : cSMTPServer::LoadAll())
    AppendRow(server);
  if (ServerCount() > 0)
    LB_Mailservers->LB()->setListIndex(0);
  LB_Mailservers->LB()->refreshNumOfDisplayedRowsWithTimer();
}

// Until the id is set and the server is in mServers, Server() cannot resolve the new row, so
// mFilling holds evChange off meanwhile. The flag is not counted: it is false on return, even if
// the caller had set it.
void MailServerPane::AppendRow(const std::shared_ptr<cSMTPServer>& server)
{
  mFilling = true;
  cModelIDListbox& list = *LB_Mailservers->LB();
  list.AddRow(server->Bezeichnung(true));
  const cModelID id = server->ModelId(true);
  list.setModelId(list.LastIndex(), id);
  mServers.insert(id, server);
  mFilling = false;
}

// The inline editor's host ------------------------------------------------------------------------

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

// Selection and account fields ------------------------------------------------------------------

void MailServerPane::evChange(CC_Listbox&)
{
  if (mFilling)
    return;
  const std::shared_ptr<cSMTPServer> selected = Server(-2);
  // A repeated event for the same server must not refill the fields, which would empty the
  // password field.
  if (selected == mCurSMTPServer)
    return;
  // What was typed belongs to the server it was typed for, whatever order focus and selection
  // events arrive in.
  FlushPendingEdits();
  // Changed only after the flush, because the field handlers write to mCurSMTPServer: a name typed
  // for the first server would otherwise end up in the second.
  mCurSMTPServer = selected;
  ShowServer(selected);
}
void MailServerPane::ShowServer(const std::shared_ptr<cSMTPServer>& server)
{
  // setChecked emits toggled, and disabling a focused field can end its editing while it still
  // holds the previous text; the flag makes those handlers return.
  mFilling = true;
  for (QWidget* control : std::initializer_list<QWidget*>{TF_SMTP_Benutzername, TF_SMTP_PWD, TF_SMTP_Port, CB_SSL})
    control->setEnabled(server != nullptr);
  TF_SMTP_Benutzername->setText(server ? server->UserName() : QString());
  // A stored password is never shown; typing replaces it.
  TF_SMTP_PWD->clear();
  TF_SMTP_PWD->setPlaceholderText(server && server->HasPassword() ? kPasswordStoredCue : QString());
  TF_SMTP_Port->setText(server ? QString::number(server->Port()) : QString());
  CB_SSL->setChecked(server && server->UseSSL());
  mFilling = false;
}

// Can be called at any time: each handler returns when there is no current server or its value is
// unchanged, so a second call registers nothing new.
void MailServerPane::FlushPendingEdits()
{
  // An open address editor hands its text to the list when it loses the focus.
  if (QWidget* focus = QApplication::focusWidget(); focus && LB_Mailservers->isAncestorOf(focus))
    focus->clearFocus();
  TF_SMTP_Benutzername_LostFocus();
  TF_SMTP_PWD_LostFocus();
  TF_SMTP_Port_LostFocus();
  CB_SSL_Action();
}

// A new server is already among the unit of work's new models, put there when it was added, so
// only existing ones are marked dirty.
void MailServerPane::RegisterChange(const std::shared_ptr<cSMTPServer>& server)
{
  if (!server->IsNew())
    UOW()->DirtyModels().AddModel(server);
}

void MailServerPane::TF_SMTP_Benutzername_LostFocus()
{
  if (mFilling || !mCurSMTPServer || TF_SMTP_Benutzername->text() == mCurSMTPServer->UserName())
    return;
  mCurSMTPServer->setUserName(TF_SMTP_Benutzername->text());
  RegisterChange(mCurSMTPServer);
}

void MailServerPane::TF_SMTP_PWD_LostFocus()
{
  // The text stays in the field after it has been stored, so the IsNewPassword test keeps a later
  // flush from registering the same password again.
  const QString typed = TF_SMTP_PWD->text();
  // An empty field keeps the stored password.
  if (mFilling || !mCurSMTPServer || typed.isEmpty() || mCurSMTPServer->IsNewPassword(typed))
    return;
  mCurSMTPServer->setPassword(typed);
  RegisterChange(mCurSMTPServer);
}

void MailServerPane::TF_SMTP_Port_LostFocus()
{
  if (mFilling || !mCurSMTPServer)
    return;
  // The validator limits typed text to 65535, so the narrowing to int loses nothing.
  const int port = int(NamedStrings::LeadingInteger(TF_SMTP_Port->text()));
  if (port == mCurSMTPServer->Port())
    return;
  mCurSMTPServer->setPort(port);
  RegisterChange(mCurSMTPServer);
}

void MailServerPane::CB_SSL_Action()
{
  if (mFilling || !mCurSMTPServer || CB_SSL->isChecked() == mCurSMTPServer->UseSSL())
    return;
  mCurSMTPServer->setUseSSL(CB_SSL->isChecked());
  RegisterChange(mCurSMTPServer);
}

// The list -------------------------------------------------------------------------------------------

bool MailServerPane::evCellLostFocus(CC_Listbox&, int row, int column)
{
  // Looked up by row instead of taken from mCurSMTPServer, since the editor may close when the
  // selection is already moving to another server.
  const std::shared_ptr<cSMTPServer> server = Server(row);
  if (!server || column != 0)
    return true;
  const QString address = LB_Mailservers->LB()->Cell(row, 0);
  if (address == server->Address())
    return true;
  // The record carries the address, so a new server is inserted with it.
  server->setAddress(address);
  RegisterChange(server);
  return true;
}

// The flush comes before the new row exists, so an open editor still finishes on its own row.
// Selecting the row happens outside mFilling, which lets evChange make the new server current
// before its address is edited.
void MailServerPane::LB_Mailservers_AddButtonPressed()
{
  const std::shared_ptr<cSMTPServer> server = cSMTPServer::NewServer();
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
  // Kept as the key for the row and the map entry; the row number is looked up again after the
  // flush and the deletion.
  const cModelID id = server->ModelId(true);
  FlushPendingEdits();
  if (server->IsNew()) {
    // Never written: it leaves no trace.
    UOW()->removeModel(server);
  } else {
    UOW()->registerAsDeleted(server);
    // If the unit of work did not take the deletion, the row, the map entry and the fields stay as
    // they are.
    if (!UOW()->DeletedModels().IsModelInMe(server))
      return;
  }
  // The fields must not hand their text to a removed server; the selection that the removal
  // moves around is the program's, not the user's.
  mCurSMTPServer.reset();
  mFilling = true;
  cModelIDListbox& list = *LB_Mailservers->LB();
  if (const int row = list.getRowForModelId(id); row >= 0)
    list.RemoveRow(row, true);
  mServers.remove(id);
  list.DeselectAllRows(true);
  mFilling = false;
  // evChange was held off during the removal, so the fields have to be emptied and disabled here.
  ShowServer(nullptr);
}
