/*
 * Asks for the address book group that an export goes into, either one from the list or a new one
 * by name. Choose creates the dialog, runs Init and deletes it; Init fills the list, waits in its
 * own event loop and then reads the controls. The handlers keep the list and the name field
 * exclusive and switch the action button, while mAborted carries the outcome from the closing
 * handlers to Init.
 */
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"

#include "foundation/ModalLoops.h"
#include "foundation/UIStuff.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/gui/ModalDialog.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/controls/cListbox.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

winAddressBookGroupSelect::winAddressBookGroupSelect(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("winAddressBookGroupSelect"));
  setWindowTitle(QStringLiteral("Adressbuch-Gruppen"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                 Qt::CustomizeWindowHint);
  auto* layout = new AnchorLayout(this, QSize(339, 388));

  RB_SelectPresent = new QRadioButton(QStringLiteral("in vorhandene Adressbuch-Gruppe exportieren"), this);
  RB_SelectPresent->setObjectName(QStringLiteral("RB_SelectPresent"));
  RB_SelectPresent->setChecked(true);
  LB = new cListbox(this);
  LB->setObjectName(QStringLiteral("LB"));
  LB->setColumnCount(1);
  LB->setHasHeading(false);
  LB->setSelectionType(Listbox::kSelectionSingle);
  LB->setAccessibleName(QStringLiteral("vorhandene Adressbuch-Gruppen"));
  RB_CreateNew = new QRadioButton(QStringLiteral("...oder neue Adressbuch-Gruppe anlegen"), this);
  RB_CreateNew->setObjectName(QStringLiteral("RB_CreateNew"));
  TF_NewGroup = new QLineEdit(this);
  TF_NewGroup->setObjectName(QStringLiteral("TF_NewGroup"));
  TF_NewGroup->setAccessibleName(QStringLiteral("neue Adressbuch-Gruppe"));
  // Matches the preselected radio button; the handlers that switch the two inputs run only on a
  // user's click, so the starting state is set by hand.
  TF_NewGroup->setEnabled(false);
  OKCancelControl1 = new OKCancelControl(this);
  OKCancelControl1->setObjectName(QStringLiteral("OKCancelControl1"));
  connectGuarded(OKCancelControl1, &OKCancelControl::Open, this, &winAddressBookGroupSelect::OKCancelControl1_Open);
  // Called directly as well as on the signal, so the captions are set in either case. It reads LB
  // and TF_NewGroup, which must therefore exist by now.
  OKCancelControl1_Open();

  auto* options = new QButtonGroup(this);
  options->addButton(RB_SelectPresent);
  options->addButton(RB_CreateNew);

  // Wider than drawn: the caption needs the room beside its indicator.
  layout->addWidget(RB_SelectPresent, 21, 14, 310, 39, QStringLiteral("lt"));
  layout->addWidget(LB, 20, 58, 299, 186, QStringLiteral("ltb"));
  // Below the list everything follows the foot, so that a taller window gives the list the room.
  layout->addWidget(RB_CreateNew, 24, 256, 290, 32, QStringLiteral("lb"));
  layout->addWidget(TF_NewGroup, 21, 300, 298, 22, QStringLiteral("lb"));
  layout->addWidget(OKCancelControl1, 123, 334, 216, 54, QStringLiteral("lb"));

  setTabOrder(LB, RB_CreateNew);
  setTabOrder(RB_CreateNew, TF_NewGroup);
  setTabOrder(TF_NewGroup, RB_SelectPresent);
  setTabOrder(RB_SelectPresent, OKCancelControl1);

  // Minimum and maximum share this width, so the user can change only the height.
  const int width = layout->pixels(339);
  setMinimumSize(width, layout->pixels(64));
  setMaximumSize(width, layout->pixels(588));
  resize(width, layout->pixels(388));

  connectGuarded(RB_SelectPresent, &QRadioButton::clicked, this, &winAddressBookGroupSelect::RB_SelectPresent_Action);
  connectGuarded(RB_CreateNew, &QRadioButton::clicked, this, &winAddressBookGroupSelect::RB_CreateNew_Action);
  connectGuarded(TF_NewGroup, &QLineEdit::textChanged, this, &winAddressBookGroupSelect::TF_NewGroup_TextChange);
  connectGuarded(LB, &Listbox::Change, this, &winAddressBookGroupSelect::LB_Change);
  connectGuarded(OKCancelControl1, &OKCancelControl::OKAction, this,
                 &winAddressBookGroupSelect::OKCancelControl1_OKAction);
  connectGuarded(OKCancelControl1, &OKCancelControl::CancelAction, this,
                 &winAddressBookGroupSelect::OKCancelControl1_CancelAction);
}

// Null stands for cancelling, for a book that can't be opened and for a group that can't be
// created; in the last two cases the user has already seen a message.
std::shared_ptr<AddressBookGroup> winAddressBookGroupSelect::Choose(QWidget* parent)
{
  // The parent window owns the dialog and may destroy it while the loop runs. The QPointer is then
  // null and the delete below does nothing.
  QPointer<winAddressBookGroupSelect> dialog = new winAddressBookGroupSelect(ModalDialog::windowOf(parent));
  std::shared_ptr<AddressBookGroup> group = dialog->Init();
  delete dialog.data();
  return group;
}

std::shared_ptr<AddressBookGroup> winAddressBookGroupSelect::Init()
{
  OKCancelControl1->setActionButtonEnabled(false);
  // Held until the end, because chosenGroup looks up or creates the group in this same book.
  const std::shared_ptr<AddressBook> book = AddressBook::open();
  if (book->Handle() == 0) {
    UIStuff::gMessage(kAccessMessage);
    close();
    return nullptr;
  }
  for (const auto& group : book->groups()) {
    LB->AddRow(group->DisplayName());
    // The row carries the group's unique id, so two groups with the same display name can still be
    // told apart.
    LB->setRowTag(LB->LastIndex(), group->uniqueId());
  }
  // Must be set before show(), as Qt applies a changed modality only when the window is shown
  // anew.
  setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
  {
    // Hidden by OK, Cancel or the close button; the dialog itself stays to be read.
    QPointer<winAddressBookGroupSelect> self(this);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    // Without this the loop would go on waiting if the dialog were destroyed without finishing.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    const ModalLoops::Scope counted;
    show();
    loop.exec();
    // Once the dialog is gone, no member may be touched, so this check has to come before mAborted
    // is read.
    if (!self)
      return nullptr;
  }
  if (mAborted)
    return nullptr;
  return chosenGroup(*book);
}

std::shared_ptr<AddressBookGroup> winAddressBookGroupSelect::chosenGroup(AddressBook& book)
{
  // A selected row takes precedence; the typed name counts only when there is none.
  if (rowSelected())
    return book.groupForUniqueId(LB->RowTag(LB->ListIndex()).toString());
  const QString name = TF_NewGroup->text();
  const std::shared_ptr<AddressBookGroup> group = book.newGroup();
  std::optional<QString> error;
  // The name is set before the group is added, so a group whose name was refused never reaches
  // addRecord.
  if (!group->setValue(name, AddressBook::kABGroupNameProperty, &error)) {
    UIStuff::gMessage(QStringLiteral("Die Gruppe ") + name + QStringLiteral(" konnte nicht angelegt werden.") +
                      error.value_or(QString()));
    return nullptr;
  }
  if (!book.addRecord(group)) {
    UIStuff::gMessage(QStringLiteral("Konnte die neue Gruppe nicht hinzufügen"));
    return nullptr;
  }
  return group;
}

bool winAddressBookGroupSelect::rowSelected() const
{
  // Exactly one row must be selected, and it must be a populated one.
  return LB->SelCount() == 1 && ListBoxExtensions::IsPopulatedRow(*LB, LB->ListIndex());
}

void winAddressBookGroupSelect::OKCancelControl1_Open()
{
  OKCancelControl1->setActionButtonText(QStringLiteral("Exportieren"));
  OKCancelControl1->setCancelButtonText(QStringLiteral("Abbrechen"));
  // The pair enables its action button when it opens; nothing is chosen yet.
  OKCancelControl1->setActionButtonEnabled(rowSelected() || !TF_NewGroup->text().isEmpty());
}

void winAddressBookGroupSelect::OKCancelControl1_OKAction()
{
  // Checked again here, whatever the state of the button. The message leaves the dialog open for
  // another choice.
  if (!rowSelected() && TF_NewGroup->text().isEmpty()) {
    UIStuff::gMessage(kChooseMessage);
    return;
  }
  mAborted = false;
  // Hides the dialog and emits finished, which ends the loop in Init.
  done(QDialog::Accepted);
}

void winAddressBookGroupSelect::OKCancelControl1_CancelAction()
{
  mAborted = true;
  // Calls done directly and so does not pass through reject(), which is why the flag is set here
  // too.
  done(QDialog::Rejected);
}

void winAddressBookGroupSelect::reject()
{
  // Escape and the close button count as Cancel.
  mAborted = true;
  QDialog::reject();
}

void winAddressBookGroupSelect::closeEvent(QCloseEvent* event)
{
  mAborted = true;
  // For a visible dialog QDialog's handler calls reject(), which emits finished and so ends the
  // loop in Init.
  QDialog::closeEvent(event);
}

void winAddressBookGroupSelect::RB_SelectPresent_Action()
{
  TF_NewGroup->setEnabled(false);
  LB->setEnabled(true);
}

void winAddressBookGroupSelect::RB_CreateNew_Action()
{
  // Drops the selection, since a row left selected would win over the typed name in chosenGroup.
  LB->DeselectAllRows(false);
  LB->setEnabled(false);
  TF_NewGroup->setEnabled(true);
}

void winAddressBookGroupSelect::TF_NewGroup_TextChange()
{
  // Deselecting comes first: should it trigger LB_Change, that would switch the button off, and
  // the next line then sets it by the text.
  LB->DeselectAllRows(false);
  OKCancelControl1->setActionButtonEnabled(!TF_NewGroup->text().isEmpty());
}

void winAddressBookGroupSelect::LB_Change() { OKCancelControl1->setActionButtonEnabled(LB->SelCount() == 1); }
