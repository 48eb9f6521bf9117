/*
 * Builds the rights dialog in code, fills it from the stored user and hands the edited state to
 * cRVUser on OK. Ten check boxes and the ten columns of cPermissionValues are matched by position
 * alone, so loading, reading back and "Alle Rechte" are the same loop over RightBoxes(). Signals
 * keep the boxes consistent while the user clicks: the user box switches the remaining controls,
 * and a main right governs its own-only box. The controls must exist before the dialog is sized
 * and filled. Callers enter through HandleUserPermissionHandleRequest, which checks the record and
 * the login before a dialog is made.
 */
#include "ui/windows/login/winUserPermission.h"

#include "db/DatabaseConnectionNotAvailableException.h"
#include "db/cUnitOfWork.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/ModalDialog.h"
#include "settings/cCurUser.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/OKCancelControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kOwnUpdateHelp = QStringLiteral(
  "Wenn diese Checkbox gesetzt ist, kann der Benutzer nur die Datensätze ändern, die er auch selbst angelegt hat.");
const QString kOwnDeleteHelp = QStringLiteral(
  "Wenn diese Checkbox gesetzt ist, kann der Benutzer nur die Datensätze löschen, die er auch selbst angelegt hat.");

// The object name may be empty: BuildRightsGroup passes "" because it serves two groups, and
// BuildControls names those ten boxes afterwards by position.
QCheckBox* checkBox(const QString& caption, const char* name, QWidget* parent)
{
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

}  // namespace

// The window hints name a title and a minimise button but no close button, so the dialog is left
// through OK, Cancel or Escape. The record is copied into a member because Fill() needs it after
// the controls are built.
winUserPermission::winUserPermission(const cModelID& record, QWidget* parent)
  : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
    mUsersJobOrPersonID(record)
{
  setWindowTitle(QStringLiteral("Rechte"));
  BuildControls();
  // The designed width, and as high as the controls are with the font: the designed height was
  // that of larger controls, and here left a band of empty room between the mail server and the
  // rights. The layout keeps the window from shrinking below that, so no caption is cut.
  resize(QSize(DesignUnit::pixels(kWidth, font()), 0).expandedTo(minimumSizeHint()));
  // Comes last, since it writes into the controls BuildControls() made. An exception from loading
  // leaves the constructor, so no half-filled dialog comes into being.
  Fill();
}

winUserPermission::~winUserPermission() = default;

void winUserPermission::BuildControls()
{
  auto* userGroup = new QGroupBox(QStringLiteral("Benutzer"), this);
  userGroup->setObjectName(QStringLiteral("GroupBox1"));
  cb_IsRVUser = checkBox(QStringLiteral("als Benutzer führen"), "cb_IsRVUser", userGroup);
  (new QVBoxLayout(userGroup))->addWidget(cb_IsRVUser);

  auto* mailGroup = new QGroupBox(QStringLiteral("individuelle Anmeldung am Mailserver"), this);
  mailGroup->setObjectName(QStringLiteral("GroupBox2"));
  TF_MailserverUserName = new QLineEdit(mailGroup);
  TF_MailserverUserName->setObjectName(QStringLiteral("TF_MailserverUserName"));
  TF_MailserverPassword = new QLineEdit(mailGroup);
  TF_MailserverPassword->setObjectName(QStringLiteral("TF_MailserverPassword"));
  TF_MailserverPassword->setEchoMode(QLineEdit::Password);
  auto* mailLayout = new QGridLayout(mailGroup);
  mailLayout->addWidget(new QLabel(QStringLiteral("Benutzername"), mailGroup), 0, 0);
  mailLayout->addWidget(TF_MailserverUserName, 0, 1);
  mailLayout->addWidget(new QLabel(QStringLiteral("Passwort"), mailGroup), 1, 0);
  mailLayout->addWidget(TF_MailserverPassword, 1, 1);

  // The five box pointers are passed by reference and are null until this call sets them.
  // RightBoxes() therefore may be used only after both groups are built.
  QGroupBox* coreGroup = BuildRightsGroup(QStringLiteral("Stammdatensätze"), cb_MayCreateCoreRecords,
                                          cb_MayUpdateCoreRecords, cb_MayUpdateCoreRecordsOwnOnly,
                                          cb_MayDeleteCoreRecords, cb_MayDeleteCoreRecordsOwnOnly, QString());
  coreGroup->setObjectName(QStringLiteral("GB_RTecordPermission"));
  QGroupBox* listGroup = BuildRightsGroup(
    QStringLiteral("Verteiler und deren Einträge"), cb_MayCreateVerteiler, cb_MayUpdateVerteiler,
    cb_MayUpdateVerteilerOwnOnly, cb_MayDeleteVerteiler, cb_MayDeleteVerteilerOwnOnly,
    QStringLiteral("Mit \"ändern\" ist hier auch das Zuteilen oder Löschen von Verteilereinträgen gemeint"));
  listGroup->setObjectName(QStringLiteral("GB_Verteiler_Permission"));
  // Same order as RightBoxes(): names[3] belongs to boxes[3], the core delete right. A right
  // inserted in one list and not in the other would give every later box its neighbour's name.
  const char* names[] = {"cb_MayCreateCoreRecords",        "cb_MayUpdateCoreRecords",
                         "cb_MayUpdateCoreRecordsOwnOnly", "cb_MayDeleteCoreRecords",
                         "cb_MayDeleteCoreRecordsOwnOnly", "cb_MayCreateVerteiler",
                         "cb_MayUpdateVerteiler",          "cb_MayUpdateVerteilerOwnOnly",
                         "cb_MayDeleteVerteiler",          "cb_MayDeleteVerteilerOwnOnly"};
  const std::array<QCheckBox*, 10> boxes = RightBoxes();
  for (size_t i = 0; i < boxes.size(); ++i)
    boxes[i]->setObjectName(QLatin1String(names[i]));

  PB_AllPermissions = new QPushButton(QStringLiteral("Alle Rechte"), this);
  PB_AllPermissions->setObjectName(QStringLiteral("PB_AllPermissions"));
  // Push buttons in a QDialog are auto-default buttons unless told otherwise. Without this,
  // pressing Enter while this button has the focus would tick rights instead of confirming the
  // dialog.
  PB_AllPermissions->setAutoDefault(false);
  OKCancelControl1 = new OKCancelControl(this);
  OKCancelControl1->setObjectName(QStringLiteral("OKCancelControl1"));
  OKCancelControl1->setFixedSize(OKCancelControl1->size());

  // The user and mail groups keep to the top edge, the rights groups and the buttons to the bottom.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(userGroup);
  layout->addWidget(mailGroup);
  // This stretch takes up spare height, so a taller window widens the gap between the mail group
  // and the rights and leaves the groups themselves compact.
  layout->addStretch(1);
  auto* rights = new QHBoxLayout;
  rights->addWidget(coreGroup);
  rights->addWidget(listGroup);
  layout->addLayout(rights);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PB_AllPermissions);
  buttons->addStretch(1);
  buttons->addWidget(OKCancelControl1);
  layout->addLayout(buttons);

  // The tab order follows the reading order of the groups, down each right and its own-only box.
  // "Alle Rechte" comes last, after both buttons of the OK/Cancel control, although it stands to
  // the left of them.
  QWidget* order[] = {cb_IsRVUser,
                      TF_MailserverUserName,
                      TF_MailserverPassword,
                      cb_MayCreateCoreRecords,
                      cb_MayUpdateCoreRecords,
                      cb_MayUpdateCoreRecordsOwnOnly,
                      cb_MayDeleteCoreRecords,
                      cb_MayDeleteCoreRecordsOwnOnly,
                      cb_MayCreateVerteiler,
                      cb_MayUpdateVerteiler,
                      cb_MayUpdateVerteilerOwnOnly,
                      cb_MayDeleteVerteiler,
                      cb_MayDeleteVerteilerOwnOnly,
                      OKCancelControl1->RightButton(),
                      OKCancelControl1->LeftButton(),
                      PB_AllPermissions};
  // Starts at 1 because each step links an entry to the one before it: 16 widgets need 15 links.
  for (size_t i = 1; i < std::size(order); ++i)
    setTabOrder(order[i - 1], order[i]);

  // Connected before the constructor calls Fill(), so the ties already act while the stored rights
  // are being set.
  TieOwnOnlyBox(cb_MayUpdateCoreRecords, cb_MayUpdateCoreRecordsOwnOnly);
  TieOwnOnlyBox(cb_MayDeleteCoreRecords, cb_MayDeleteCoreRecordsOwnOnly);
  TieOwnOnlyBox(cb_MayUpdateVerteiler, cb_MayUpdateVerteilerOwnOnly);
  TieOwnOnlyBox(cb_MayDeleteVerteiler, cb_MayDeleteVerteilerOwnOnly);
  connectGuarded(cb_IsRVUser, &QCheckBox::toggled, this, &winUserPermission::EnableControls);
  connectGuarded(PB_AllPermissions, &QPushButton::clicked, this, &winUserPermission::PB_AllPermissions_Action);
  connectGuarded(OKCancelControl1, &OKCancelControl::OKAction, this, &winUserPermission::OKCancelControl1_OKAction);
  connectGuarded(OKCancelControl1, &OKCancelControl::CancelAction, this,
                 &winUserPermission::OKCancelControl1_CancelAction);
}

// Makes one group with a row each for create, change and delete, the own-only boxes standing in
// the second column beside the right they narrow. The new boxes are handed back through the
// pointer references, and the caller stores them straight in its members. An empty updateHelp
// leaves the change box without a tooltip.
QGroupBox* winUserPermission::BuildRightsGroup(const QString& caption, QCheckBox*& create, QCheckBox*& update,
                                               QCheckBox*& updateOwnOnly, QCheckBox*& remove, QCheckBox*& removeOwnOnly,
                                               const QString& updateHelp)
{
  auto* group = new QGroupBox(caption, this);
  create = checkBox(QStringLiteral("neu anlegen"), "", group);
  update = checkBox(QStringLiteral("ändern"), "", group);
  update->setToolTip(updateHelp);
  updateOwnOnly = checkBox(QStringLiteral("nur selbst angelegte"), "", group);
  updateOwnOnly->setToolTip(kOwnUpdateHelp);
  remove = checkBox(QStringLiteral("löschen"), "", group);
  removeOwnOnly = checkBox(QStringLiteral("nur selbst angelegte"), "", group);
  removeOwnOnly->setToolTip(kOwnDeleteHelp);
  auto* grid = new QGridLayout(group);
  grid->addWidget(create, 0, 0);
  grid->addWidget(update, 1, 0);
  grid->addWidget(updateOwnOnly, 1, 1);
  grid->addWidget(remove, 2, 0);
  grid->addWidget(removeOwnOnly, 2, 1);
  return group;
}

// Reads the user anew from the record's id and moves the stored state into the controls. For a
// person or job that is no user yet, the rights and mail fields keep their empty initial state and
// end up disabled.
void winUserPermission::Fill()
{
  setWindowTitle(cRVUser::Title(mUsersJobOrPersonID));
  mLoaded = cRVUser::Load(mUsersJobOrPersonID);
  {
    // Loading is no change of the user state: its rule does not run.
    const QSignalBlocker quiet(cb_IsRVUser);
    cb_IsRVUser->setChecked(mLoaded.IsUser());
  }
  if (mLoaded.IsUser()) {
    // Ordinary assignments, main box before its own-only box: the stored own-only value stays.
    const std::array<QCheckBox*, 10> boxes = RightBoxes();
    // Columns()[i].flag is a pointer to a member of cPermissionValues, so one loop reaches all ten
    // rights without naming them. Box i and column i must mean the same right.
    for (size_t i = 0; i < boxes.size(); ++i)
      boxes[i]->setChecked(mLoaded.Rights().*cPermissionValues::Columns()[i].flag);
    TF_MailserverPassword->setText(mLoaded.SMTPPassword());
    TF_MailserverUserName->setText(mLoaded.SMTPUserName());
  }
  // Needed explicitly because the signal blocker above kept the user box from triggering it. It
  // also covers the non-user case, where the box does not change and would emit nothing anyway.
  EnableControls(mLoaded.IsUser());
}

// The one place that fixes which box stands for which column. Fill(), CheckedRights() and
// PB_AllPermissions_Action() index both lists with the same number, so a new right needs its box
// at the position of its column, a new array size and a name in BuildControls().
std::array<QCheckBox*, 10> winUserPermission::RightBoxes() const
{
  return {cb_MayCreateCoreRecords,     cb_MayUpdateCoreRecords,        cb_MayUpdateCoreRecordsOwnOnly,
          cb_MayDeleteCoreRecords,     cb_MayDeleteCoreRecordsOwnOnly, cb_MayCreateVerteiler,
          cb_MayUpdateVerteiler,       cb_MayUpdateVerteilerOwnOnly,   cb_MayDeleteVerteiler,
          cb_MayDeleteVerteilerOwnOnly};
}

void winUserPermission::TieOwnOnlyBox(QCheckBox* main, QCheckBox* ownOnly)
{
  // The signal comes only when the tick really changes, so setting a main box to the value it
  // already has leaves the own-only box alone. Unticking "ändern" while "nur selbst angelegte" is
  // ticked clears both, and ticking it again brings back only the main right.
  connectGuarded(main, &QCheckBox::toggled, this, [ownOnly](bool ticked) {
    if (!ticked)
      ownOnly->setChecked(false);
    ownOnly->setEnabled(ticked);
  });
}

// Touches only the enabled state, so clearing the user box by mistake and ticking it again loses
// no entry. The user box itself is left out, as it would otherwise lock the user out of that way
// back.
void winUserPermission::EnableControls(bool enabled)
{
  for (QCheckBox* box : RightBoxes())
    box->setEnabled(enabled);
  TF_MailserverPassword->setEnabled(enabled);
  TF_MailserverUserName->setEnabled(enabled);
  PB_AllPermissions->setEnabled(enabled);
}

// Takes its values from cPermissionValues::All() instead of ticking every box, so that function
// decides what full rights mean for the own-only boxes. Nothing is stored until OK.
void winUserPermission::PB_AllPermissions_Action()
{
  const std::array<QCheckBox*, 10> boxes = RightBoxes();
  const cPermissionValues all = cPermissionValues::All();
  for (size_t i = 0; i < boxes.size(); ++i)
    boxes[i]->setChecked(all.*cPermissionValues::Columns()[i].flag);
}

// The reverse of the loop in Fill(). Disabled boxes are read as well, so the result holds the kept
// ticks even when the user box is cleared.
cPermissionValues winUserPermission::CheckedRights() const
{
  cPermissionValues rights;
  const std::array<QCheckBox*, 10> boxes = RightBoxes();
  for (size_t i = 0; i < boxes.size(); ++i)
    rights.*cPermissionValues::Columns()[i].flag = boxes[i]->isChecked();
  return rights;
}

void winUserPermission::OKCancelControl1_OKAction()
{
  // Made anew for each OK, before saving is tried, so a second attempt after a failure does not
  // carry on with the unit of the first.
  mUnitOfWork = cUnitOfWork::New();
  // Removing a user asks nothing first: clearing the box and pressing OK is the decision.
  const cRVUser::Changes changes{cb_IsRVUser->isChecked(), CheckedRights(), TF_MailserverUserName->text(),
                                 TF_MailserverPassword->text()};
  // Nothing was stored then; the dialog stays with the user's entries, so OK can try again. The
  // reason goes beneath the sentence: it tells the administrator what to mend.
  const auto notSaved = [](const QString& reason) {
    UIStuff::gMessage(QStringLiteral("Die Änderungen konnten nicht gesichert werden."), QString(), QStringLiteral("Ok"),
                      reason);
  };
  // Three outcomes: no value means nothing was done and the dialog stays; an empty text means
  // success without a word; any other text is shown first and then the dialog closes.
  std::optional<QString> message;
  try {
    message = mLoaded.Save(changes);
  } catch (const DatabaseConnectionNotAvailableException& e) {
    // Handlers are tried in the order written. The missing connection stands first so that it gets
    // its own sentence ahead of the detail, whereas the other two show only their message.
    notSaved(QStringLiteral("Die Verbindung zur Datenbank konnte nicht hergestellt werden.\n") + e.errorMessage());
    return;
  } catch (const DatabaseException& e) {
    notSaved(e.message());
    return;
  } catch (const RuntimeException& e) {
    notSaved(e.message());
    return;
  }
  // The server made or removed nothing it could tell of: the dialog stays, and OK tries again.
  if (!message)
    return;
  if (!message->isEmpty())
    UIStuff::gMessageWithinParentWindow(*message, this, 0);
  accept();
}

void winUserPermission::OKCancelControl1_CancelAction()
{
  mUnitOfWork.reset();
  // The qualified call matters: reject() is overridden to come here, so an unqualified call would
  // recurse without end.
  QDialog::reject();
}

// QDialog turns Escape into reject(). Sending it through the Cancel action makes sure the unit of
// work is dropped that way too.
void winUserPermission::reject() { OKCancelControl1_CancelAction(); }

// The checks run from cheap to costly: a usable id, then the table, then the administrator right,
// and only then is the dialog built, which reads from the database.
bool winUserPermission::HandleUserPermissionHandleRequest(const std::optional<cModelID>& record, QWidget* parent)
{
  if (!record || !record->looksValid()) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Datensatz auswählen."));
    return false;
  }
  const QString table = record->TableName();
  if (table.compare(QLatin1String("jobs"), Qt::CaseInsensitive) != 0 &&
      table.compare(QLatin1String("personen"), Qt::CaseInsensitive) != 0) {
    UIStuff::gMessageWithinParentWindow(QStringLiteral("Nur Jobs oder Personen können als Benutzer geführt werden."),
                                        parent, 0);
    return false;
  }
  // Without a current user the request ends silently. Otherwise IsAdmin() gets the parent window
  // along with the question.
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  if (!user || !user->IsAdmin(parent))
    return false;
  // Held by a unique_ptr while it is built and given up only in the call that runs it; from
  // release() on, this function no longer owns the dialog.
  auto dialog = std::make_unique<winUserPermission>(*record, ModalDialog::windowOf(parent));
  // OK has written everything; the unit of work it leaves has nothing more to commit.
  return ModalDialog::run(dialog.release(), parent) == QDialog::Accepted;
}
