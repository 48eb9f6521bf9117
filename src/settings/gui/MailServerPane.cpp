/*
 * Shows the SMTP servers as rows of a one-column table and edits the selected one through the
 * fields beside it. A row stands for the server at the same index of mServers, so table and vector
 * must change together. User edits arrive through Qt signals, are compared with the server's
 * present value, written into it and filed in the unit of work; committing is left to whoever owns
 * the page. While mFilling is set, the handlers ignore what the program itself puts into the
 * controls. Typed text is flushed to the old server before another becomes current.
 */
#include "settings/gui/MailServerPane.h"

#include "db/cUnitOfWork.h"
#include "foundation/UIStuff.h"
#include "settings/NamedStrings.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/ActionGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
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
  // An Invalid answer makes the line edit refuse the keystroke. Intermediate is not needed,
  // because cutting digits off the end of a valid port leaves a valid port or an empty field: 6553
  // and 65535 pass, 65536 is refused.
  State validate(QString& input, int&) const override
  {
    if (input.isEmpty())
      return Acceptable;
    bool ok = false;
    const int port = input.toInt(&ok);
    // toInt also takes a sign and surrounding blanks, so "+25" or " 25" would pass without this
    // check.
    const bool digitsOnly = std::all_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
    return ok && digitsOnly && port <= kMaxPort ? Acceptable : Invalid;
  }
};

}  // namespace

MailServerPane::MailServerPane(QWidget* parent) : QWidget(parent)
{
  LB_Mailservers = new QTableWidget(0, 1, this);
  LB_Mailservers->setObjectName(QStringLiteral("LB_Mailservers"));
  LB_Mailservers->setHorizontalHeaderLabels({QStringLiteral("Adresse")});
  LB_Mailservers->horizontalHeader()->setStretchLastSection(true);
  LB_Mailservers->verticalHeader()->hide();
  LB_Mailservers->setSelectionMode(QAbstractItemView::SingleSelection);
  LB_Mailservers->setSelectionBehavior(QAbstractItemView::SelectRows);
  LB_Mailservers->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::EditKeyPressed);
  BB_Add = new QPushButton(QStringLiteral("+"), this);
  BB_Add->setObjectName(QStringLiteral("BB_Add"));
  BB_Add->setToolTip(QStringLiteral("Mailserver hinzufügen"));
  BB_Remove = new QPushButton(QStringLiteral("−"), this);
  BB_Remove->setObjectName(QStringLiteral("BB_Remove"));
  BB_Remove->setToolTip(QStringLiteral("Mailserver entfernen"));
  for (QPushButton* button : {BB_Add, BB_Remove})
    button->setFixedWidth(32);

  TF_SMTP_Benutzername = new QLineEdit(this);
  TF_SMTP_Benutzername->setObjectName(QStringLiteral("TF_SMTP_Benutzername"));
  TF_SMTP_PWD = new QLineEdit(this);
  TF_SMTP_PWD->setObjectName(QStringLiteral("TF_SMTP_PWD"));
  TF_SMTP_PWD->setEchoMode(QLineEdit::Password);
  TF_SMTP_Port = new QLineEdit(this);
  TF_SMTP_Port->setObjectName(QStringLiteral("TF_SMTP_Port"));
  TF_SMTP_Port->setValidator(new PortValidator(TF_SMTP_Port));
  // Only a cue while the field is empty: text() does not contain it, so leaving the field does not
  // enter this number.
  TF_SMTP_Port->setPlaceholderText(QString::number(cSMTPServer::kDefaultPort));
  TF_SMTP_Port->setMaximumWidth(70);
  CB_SSL = new QCheckBox(QStringLiteral("SSL"), this);
  CB_SSL->setObjectName(QStringLiteral("CB_SSL"));

  auto* actionBar = new QHBoxLayout;
  actionBar->addWidget(BB_Add);
  actionBar->addWidget(BB_Remove);
  actionBar->addStretch();
  auto* list = new QVBoxLayout;
  list->addWidget(LB_Mailservers, 1);
  list->addLayout(actionBar);

  auto* account = new QVBoxLayout;
  account->setSpacing(2);
  account->addWidget(new QLabel(QStringLiteral("Benutzername"), this));
  account->addWidget(TF_SMTP_Benutzername);
  account->addWidget(new QLabel(QStringLiteral("Kennwort"), this));
  account->addWidget(TF_SMTP_PWD);
  account->addWidget(new QLabel(QStringLiteral("Portnummer"), this));
  account->addWidget(TF_SMTP_Port);
  account->addWidget(CB_SSL);
  account->addStretch();

  auto* page = new QHBoxLayout(this);
  page->addLayout(list, 1);
  page->addLayout(account, 1);

  connect(LB_Mailservers, &QTableWidget::itemSelectionChanged, this,
          [this] { ActionGuard::Run([this] { LB_Mailservers_evChange(); }); });
  // itemChanged is raised for the program's own inserts as well as for a finished cell edit;
  // mFilling tells them apart.
  connect(LB_Mailservers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!mFilling)
      LB_Mailservers_CellEdited(item->row());
  });
  connect(BB_Add, &QPushButton::clicked, this,
          [this] { ActionGuard::Run([this] { LB_Mailservers_AddButtonPressed(); }); });
  connect(BB_Remove, &QPushButton::clicked, this,
          [this] { ActionGuard::Run([this] { LB_Mailservers_RemoveButtonPressed(); }); });
  // editingFinished comes on Enter and again when the focus leaves, so a handler can run twice for
  // one entry. Each handler therefore compares with the server before it writes.
  connect(TF_SMTP_Benutzername, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_Benutzername_LostFocus);
  connect(TF_SMTP_PWD, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_PWD_LostFocus);
  connect(TF_SMTP_Port, &QLineEdit::editingFinished, this, &MailServerPane::TF_SMTP_Port_LostFocus);
  connect(CB_SSL, &QCheckBox::toggled, this, &MailServerPane::CB_SSL_Action);

  // Nothing is selected yet: what is typed would belong to no server.
  ShowServer(nullptr);
}

MailServerPane::~MailServerPane() = default;

const std::shared_ptr<cUnitOfWork>& MailServerPane::UOW()
{
  if (!mUOW)
    mUOW = cUnitOfWork::New();
  return mUOW;
}

void MailServerPane::InitLBMailServers()
{
  UOW();
  // The rows are appended without clearing the list, so a second call would list the servers
  // twice.
  for (const std::shared_ptr<cSMTPServer>& server : cSMTPServer::LoadAll())
    AppendRow(server);
  // Selecting the row raises itemSelectionChanged, and LB_Mailservers_evChange then fills the
  // account fields. With an empty list they stay disabled, as the constructor left them.
  if (LB_Mailservers->rowCount() > 0)
    LB_Mailservers->selectRow(0);
}

void MailServerPane::AppendRow(const std::shared_ptr<cSMTPServer>& server)
{
  // setItem raises itemChanged before mServers holds the new entry; the flag keeps that from being
  // taken for a user's edit.
  mFilling = true;
  const int row = LB_Mailservers->rowCount();
  LB_Mailservers->insertRow(row);
  LB_Mailservers->setItem(row, 0, new QTableWidgetItem(server->Bezeichnung(true)));
  mServers.push_back(server);
  mFilling = false;
}

// Selection and account fields ------------------------------------------------------------------

void MailServerPane::LB_Mailservers_evChange()
{
  if (mFilling)
    return;
  const QModelIndexList rows = LB_Mailservers->selectionModel()->selectedRows();
  const std::shared_ptr<cSMTPServer> selected = rows.isEmpty() ? nullptr : mServers.at(size_t(rows.first().row()));
  // The same server again must not refill the fields, since that would drop text not yet handed
  // over.
  if (selected == mCurSMTPServer)
    return;
  // What was typed belongs to the server it was typed for, whatever order focus and selection
  // events arrive in.
  FlushPendingEdits();
  // Changed only after the flush, because the field handlers write to whatever mCurSMTPServer
  // points to.
  mCurSMTPServer = selected;
  ShowServer(selected);
}

void MailServerPane::ShowServer(const std::shared_ptr<cSMTPServer>& server)
{
  // setChecked raises toggled, and disabling the field that has the focus can raise
  // editingFinished. mCurSMTPServer may already be the next server by now, so without the flag the
  // previous server's text could be written to it.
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

void MailServerPane::FlushPendingEdits()
{
  // An open address editor hands its text to the list when it loses the focus.
  if (QWidget* focus = QApplication::focusWidget(); focus && LB_Mailservers->isAncestorOf(focus))
    focus->clearFocus();
  // These are the handlers the signals use as well; each compares first, so an unchanged field
  // registers nothing.
  TF_SMTP_Benutzername_LostFocus();
  TF_SMTP_PWD_LostFocus();
  TF_SMTP_Port_LostFocus();
  CB_SSL_Action();
}

void MailServerPane::RegisterChange(const std::shared_ptr<cSMTPServer>& server)
{
  // The add button has already put a new server into NewModels; filing it as dirty too would ask
  // for an update beside its insert.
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
  // The typed text stays in the field after it was taken over; the IsNewPassword test is there so
  // that leaving the field again does not register the same password twice.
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
  const int port = int(NamedStrings::LeadingInteger(TF_SMTP_Port->text()));
  // The number is compared, not the text, so typing the same port again registers nothing.
  if (port == mCurSMTPServer->Port())
    return;
  mCurSMTPServer->setPort(port);
  RegisterChange(mCurSMTPServer);
}

void MailServerPane::CB_SSL_Action()
{
  // FlushPendingEdits also calls this without a click, so a box that matches the server must
  // change nothing.
  if (mFilling || !mCurSMTPServer || CB_SSL->isChecked() == mCurSMTPServer->UseSSL())
    return;
  mCurSMTPServer->setUseSSL(CB_SSL->isChecked());
  RegisterChange(mCurSMTPServer);
}

// The list -------------------------------------------------------------------------------------------

void MailServerPane::LB_Mailservers_CellEdited(int row)
{
  // The row comes from the edited item, not from the selection, so the address reaches its own
  // server even when another row has been selected meanwhile.
  if (row < 0 || row >= ServerCount())
    return;
  const std::shared_ptr<cSMTPServer>& server = mServers.at(size_t(row));
  const QString address = LB_Mailservers->item(row, 0)->text();
  if (address == server->Address())
    return;
  // The record carries the address, so a new server is inserted with it.
  server->setAddress(address);
  RegisterChange(server);
}

void MailServerPane::LB_Mailservers_AddButtonPressed()
{
  const std::shared_ptr<cSMTPServer> server = cSMTPServer::NewServer();
  // The order matters: open edits go to the server that is still current, then the table and the
  // unit of work receive the new one, and only then is its row selected, which makes it current
  // through LB_Mailservers_evChange.
  FlushPendingEdits();
  AppendRow(server);
  UOW()->NewModels().AddModel(server);
  LB_Mailservers->selectRow(LB_Mailservers->rowCount() - 1);
}

void MailServerPane::LB_Mailservers_RemoveButtonPressed()
{
  const QModelIndexList rows = LB_Mailservers->selectionModel()->selectedRows();
  if (rows.isEmpty()) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Datensatz zum Löschen auswählen."));
    return;
  }
  const int row = rows.first().row();
  const std::shared_ptr<cSMTPServer> server = mServers.at(size_t(row));
  // Flushed before the server is dropped, so that a later loss of focus has nothing left to file
  // for it.
  FlushPendingEdits();
  if (server->IsNew()) {
    // Never written: it leaves no trace.
    UOW()->removeModel(server);
  } else {
    UOW()->registerAsDeleted(server);
    // If the server is not among the deleted models after registering, the deletion did not take
    // place; row, fields and selection then stay as they are.
    if (!UOW()->DeletedModels().IsModelInMe(server))
      return;
  }
  // The fields must not hand their text to a removed server; the selection that the removal
  // moves around is the program's, not the user's.
  mCurSMTPServer.reset();
  mFilling = true;
  // Table and vector lose the same index: with three servers and row 1 removed, the former row 2
  // becomes row 1 in both.
  LB_Mailservers->removeRow(row);
  mServers.erase(mServers.begin() + row);
  LB_Mailservers->clearSelection();
  mFilling = false;
  // The selection handler was silenced above, so the fields are emptied and disabled here.
  ShowServer(nullptr);
}
