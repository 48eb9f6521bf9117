#include "ui/windows/login/winLogIn.h"

#include "db/ConnectWait.h"
#include "db/DB.h"
#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/DatabaseSettings.h"
#include "db/cID.h"
#include "db/cPGDatabase.h"
#include "foundation/InstallationSettings.h"
#include "foundation/ModalLoops.h"
#include "foundation/UIStuff.h"
#include "model/cRecordNotFoundException.h"
#include "platform/gui/NamedPictures.h"
#include "settings/Preferences.h"
#include "settings/cCurUser.h"
#include "settings/cLoginRefusedException.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/OKCancelControl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

constexpr int kFieldTop = 62;
constexpr int kLabelTop = 42;
constexpr int kFieldHeight = 24;

struct FieldPlace
{
  int left;
  int width;
};
// Left to right: server, database, port, login name, password.
constexpr FieldPlace kFields[] = {{20, 190}, {222, 120}, {354, 60}, {426, 160}, {598, 156}};

QLabel* whiteLabel(const QString& text, QWidget* parent)
{
  auto* label = new QLabel(text, parent);
  label->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  label->setPalette(palette);
  return label;
}

QLineEdit* field(AnchorLayout* layout, const char* name, const FieldPlace& place, const QString& caption,
                 const QString& helpTag)
{
  QWidget* parent = layout->parentWidget();
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  layout->addWidget(edit, QRect(place.left, kFieldTop, place.width, kFieldHeight), Locks());
  edit->setToolTip(helpTag);
  QLabel* label = whiteLabel(caption, parent);
  layout->addWidget(label, QRect(place.left, kLabelTop, place.width, 18), Locks());
  label->setBuddy(edit);
  return edit;
}

NamedStrings& prefs() { return Preferences::Prefs(); }

// The field's text from the preferences, or the default when none is stored; the field's change
// rule then stores what it shows.
QString stored(const QString& key, const QString& defaultValue)
{
  const QString value = prefs().Value(key);
  return value.isEmpty() ? defaultValue : value;
}

void storeOnChange(QLineEdit* edit, const QString& key)
{
  QObject::connect(edit, &QLineEdit::textChanged, edit, [key](const QString& text) { prefs().Set(key, text); });
}

}  // namespace

winLogIn::winLogIn(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
  setWindowTitle(QStringLiteral("Login"));
  setModal(true);
  auto* layout = new AnchorLayout(this, QSize(kWidth, kHeight));

  TF_ServerIP = field(layout, "TF_ServerIP", kFields[0], QStringLiteral("Server-IP"),
                      QStringLiteral("Hier ist die IP des Datenbankservers einzutragen (und nicht etwa Ihre eigene)."));
  TF_DB_Name = field(layout, "TF_DB_Name", kFields[1], QStringLiteral("Datenbank"),
                     QStringLiteral("Hier ist der Name der Datenbank einzutragen."));
  TF_ServerPort = field(layout, "TF_ServerPort", kFields[2], QStringLiteral("Port"),
                        QStringLiteral("Hier ist der Port des Datenbankservers einzutragen."));
  TF_LoginName = field(layout, "TF_LoginName", kFields[3], QStringLiteral("Login-Name"), QString());
  TF_password = field(layout, "TF_password", kFields[4], QStringLiteral("Passwort"), QString());
  TF_password->setEchoMode(QLineEdit::Password);

  ST_VersionString = whiteLabel(ShownVersion(), this);
  ST_VersionString->setObjectName(QStringLiteral("ST_VersionString"));
  layout->addWidget(ST_VersionString, QRect(20, 150, 300, 20), Locks());

  // The busy line, shown while an attempt waits for the server.
  ST_Busy = whiteLabel(QString(), this);
  ST_Busy->setObjectName(QStringLiteral("ST_Busy"));
  layout->addWidget(ST_Busy, QRect(kFields[3].left, 150, kWidth - kFields[3].left - 20, 20), Locks());
  ST_Busy->hide();
  PB_Busy = new QProgressBar(this);
  PB_Busy->setObjectName(QStringLiteral("PB_Busy"));
  PB_Busy->setRange(0, 0);
  PB_Busy->setTextVisible(false);
  layout->addWidget(PB_Busy, QRect(kFields[3].left, 116, 110, 12), Locks());
  PB_Busy->hide();

  OKCancelControl1 = new OKCancelControl(this);
  OKCancelControl1->setObjectName(QStringLiteral("OKCancelControl1"));
  const QSize buttons = OKCancelControl1->designSize();
  layout->addWidget(OKCancelControl1, QRect(QPoint(kWidth - buttons.width() - 16, 112), buttons), Locks());
  setFixedSize(layout->sizeHint());
  connect(OKCancelControl1, &OKCancelControl::OKAction, this, &winLogIn::OKCancelControl1_OKAction);
  connect(OKCancelControl1, &OKCancelControl::CancelAction, this, &winLogIn::reject);

  setTabOrder(TF_ServerIP, TF_DB_Name);
  setTabOrder(TF_DB_Name, TF_ServerPort);
  setTabOrder(TF_ServerPort, TF_LoginName);
  setTabOrder(TF_LoginName, TF_password);
  setTabOrder(TF_password, OKCancelControl1->RightButton());

  // The server first, so that the demonstration check of the login name compares with the server
  // that will be used: the demonstration password goes to the demonstration server only.
  storeOnChange(TF_ServerIP, kServerKey);
  storeOnChange(TF_ServerPort, kPortKey);
  storeOnChange(TF_DB_Name, kDatabaseKey);
  TF_ServerIP->setText(stored(kServerKey, DatabaseSettings::DemoServerHost()));
  const QString demoPort = InstallationSettings::value(InstallationSettings::Key::DemoServerPort);
  const bool demoServer = DatabaseSettings::isDemoServerHost(TF_ServerIP->text()) && !demoPort.isEmpty();
  TF_ServerPort->setText(stored(kPortKey, demoServer ? demoPort : QStringLiteral("5432")));
  TF_DB_Name->setText(stored(kDatabaseKey, QStringLiteral("relavo")));

  connect(TF_LoginName, &QLineEdit::textChanged, this, &winLogIn::TF_LoginName_TextChange);
  connect(TF_password, &QLineEdit::textChanged, this, &winLogIn::TF_password_TextChange);
  TF_LoginName->setText(stored(kLoginNameKey, DatabaseSettings::DemoLoginName()));
  DemonstrationCheck();

  // Return in any field does what OK does, through the default button: nothing while OK is off.
  // An attempt without a login name or password would log in as whatever libpq takes in their
  // place (the account's name, a password file). The pair switches OK on as it opens; the fields
  // decide.
  connect(OKCancelControl1, &OKCancelControl::Open, this, &winLogIn::UpdateOKButton);
  (TF_LoginName->text().isEmpty() ? TF_LoginName : TF_password)->setFocus();
}

void winLogIn::getCurUser()
{
  // OK logs in while the dialog stays open (Attempt) and closes it only when the user is in.
  if (!mUserCancelled) {
    // The window lives on after its loop (the application keeps it), so it is run here and not
    // through the dialog helper; its loop still counts among the open ones.
    const ModalLoops::Scope counted;
    exec();
  }
  close();
}

bool winLogIn::Attempt()
{
  if (mConnecting)
    return false;
  // Every attempt connects anew with what the fields hold now.
  if (const std::shared_ptr<cPGDatabase> earlier = DB::getUserConnection(false, false))
    earlier->disconnect();
  DB::setHost(TF_ServerIP->text());
  DB::setDatabaseName(TF_DB_Name->text());
  DB::setPort(PortNumber(TF_ServerPort->text()));
  DB::setUserName(TF_LoginName->text());
  DB::setPassword(TF_password->text());
  SetBusy(true);
  bool connected = false;
  try {
    // The wait turns the event loop over: it counts as an open loop while it lasts.
    const ModalLoops::Scope counted;
    const ConnectWait wait([this] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      return !mAttemptCancelled;
    });
    DB::DB_InitUserConnection();
    const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false);
    connected = connection && connection->IsConnected();
  } catch (const DatabaseConnectionNotAvailableException& e) {
    const bool cancelled = mAttemptCancelled;
    SetBusy(false);
    if (!cancelled)
      UIStuff::gMessage(ConnectionFailureMessage(e.errorMessage(), e.whyNotConnected()));
    if (e.database())
      e.database()->disconnect();
    return false;
  }
  SetBusy(false);
  return connected && RegisterUser();
}

void winLogIn::SetBusy(bool busy)
{
  mConnecting = busy;
  mAttemptCancelled = false;
  for (QLineEdit* edit : {TF_ServerIP, TF_DB_Name, TF_ServerPort, TF_LoginName, TF_password})
    edit->setEnabled(!busy);
  if (busy) {
    OKCancelControl1->setActionButtonEnabled(false);
    ST_Busy->setText(QStringLiteral("Verbindung zu %1 wird aufgebaut …").arg(TF_ServerIP->text()));
    OKCancelControl1->LeftButton()->setFocus();
  } else {
    UpdateOKButton();
    TF_password->setFocus();
  }
  ST_Busy->setVisible(busy);
  PB_Busy->setVisible(busy);
  if (busy)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
}

bool winLogIn::RegisterUser()
{
  DB::getUserConnection(true, true);
  const QString login = TF_LoginName->text();
  try {
    IF_CurrentUser::install(std::make_shared<cCurUser>(login));
    return true;
  } catch (const cRecordNotFoundException&) {
    UIStuff::gMessage(QStringLiteral("Es gibt keinen registrierten Benutzer \"") + login + QLatin1Char('"'), QString(),
                      QStringLiteral("Ok"));
  } catch (const cLoginRefusedException& e) {
    UIStuff::gMessage(e.message(), QString(), QStringLiteral("Ok"));
  }
  // A login that is no user of the program keeps no connection open.
  if (const std::shared_ptr<cPGDatabase> connection = DB::getUserConnection(false, false))
    connection->disconnect();
  return false;
}

int winLogIn::PortNumber(const QString& text)
{
  return int(std::clamp<qint64>(cID::LeadingNumber(text), 0, std::numeric_limits<int>::max()));
}

QString winLogIn::ConnectionFailureMessage(const QString& errorMessage, ConnectFailure why)
{
  QString sentence;
  switch (why) {
  case ConnectFailure::WrongLogin:
    return QStringLiteral("Die Authentifizierung ist fehlgeschlagen. Stimmen Benutzername und Passwort?");
  case ConnectFailure::LoginDisabled:
    return QStringLiteral("Dieser Zugang ist gesperrt. Bitte wenden Sie sich an einen Administrator.");
  case ConnectFailure::NoSuchDatabase:
    sentence = QStringLiteral("Die Datenbank gibt es auf diesem Server nicht. Stimmt ihr Name?");
    break;
  case ConnectFailure::HostNotAllowed:
    sentence = QStringLiteral("Der Server lässt diese Anmeldung von diesem Rechner aus nicht zu.");
    break;
  case ConnectFailure::ServerFull:
    sentence = QStringLiteral(
      "Der Server nimmt im Moment keine weiteren Verbindungen an. Bitte versuchen Sie es "
      "später noch einmal.");
    break;
  case ConnectFailure::NotListening:
    sentence = QStringLiteral(
      "Der Server nimmt an dieser Adresse und diesem Port keine Verbindungen an. Stimmen Server "
      "und Port, und läuft der Datenbankserver?");
    break;
  case ConnectFailure::UnknownHost:
    sentence = QStringLiteral("Den Server gibt es nicht: sein Name ist unbekannt. Stimmt die Server-Adresse?");
    break;
  case ConnectFailure::NoAnswer:
    sentence = QStringLiteral("Der Server antwortet nicht. Stimmen Server und Port, und ist das Netz erreichbar?");
    break;
  case ConnectFailure::Other:
  case ConnectFailure::Cancelled:
    sentence = QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.");
    break;
  }
  // libpq's own text, line by line without its tab indent, as the detail.
  QStringList detail;
  for (const QString& line : errorMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!line.trimmed().isEmpty())
      detail << line.trimmed();
  return detail.isEmpty() ? sentence : sentence + QStringLiteral("\n\n") + detail.join(QLatin1Char('\n'));
}

void winLogIn::reject()
{
  // While connecting, Cancel ends the attempt and gives the dialog back.
  if (mConnecting) {
    mAttemptCancelled = true;
    return;
  }
  mUserCancelled = true;
  QDialog::reject();
}

void winLogIn::closeEvent(QCloseEvent* event)
{
  if (mConnecting) {
    mAttemptCancelled = true;
    event->ignore();
    return;
  }
  mUserCancelled = true;
  QDialog::closeEvent(event);
}

void winLogIn::paintEvent(QPaintEvent*)
{
  // The logo is the backdrop the white labels stand on, drawn for the window's size and screen.
  QPainter painter(this);
  painter.drawPixmap(rect(), NamedPictures::pic_logo().pixmap(size(), devicePixelRatioF()));
}

void winLogIn::TF_LoginName_TextChange()
{
  DemonstrationCheck();
  prefs().Set(kLoginNameKey, TF_LoginName->text());
  UpdateOKButton();
}

void winLogIn::TF_password_TextChange() { UpdateOKButton(); }

void winLogIn::OKCancelControl1_OKAction()
{
  if (mConnecting)
    return;
  // The four connection fields are in the store already; the password never goes there.
  prefs().Save();
  if (Attempt())
    accept();
}

void winLogIn::DemonstrationCheck()
{
  if (!DatabaseSettings::isDemoLogin(TF_LoginName->text()) || !DatabaseSettings::isDemoServerHost(TF_ServerIP->text()))
    return;
  // The demonstration server's port is the installation's: a local server that had to move to
  // another port is found there, not at the port an earlier start stored.
  const QString port = InstallationSettings::value(InstallationSettings::Key::DemoServerPort);
  if (!port.isEmpty() && PortNumber(port) > 0)
    TF_ServerPort->setText(QString::number(PortNumber(port)));
  const QString password = InstallationSettings::value(InstallationSettings::Key::DemoPassword);
  if (!password.isEmpty())
    TF_password->setText(password);
}

void winLogIn::UpdateOKButton()
{
  OKCancelControl1->setActionButtonEnabled(!TF_LoginName->text().isEmpty() && !TF_password->text().isEmpty());
}

QString winLogIn::ShownVersion() const
{
  const QStringList parts = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
  return parts.mid(0, 3).join(QLatin1Char('.'));
}
