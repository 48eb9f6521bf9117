#pragma once

#include <QDialog>

#include <memory>

class AddressBook;
class AddressBookGroup;
class OKCancelControl;
class QLineEdit;
class QRadioButton;
class cListbox;

// "Adressbuch-Gruppen": the group of the address book a recipient set is exported into, an
// existing one picked from the list or a new one named in the field. A selected row wins over a
// typed name; a typed name makes a new group also when a group of that name exists.
class winAddressBookGroupSelect : public QDialog
{
  Q_OBJECT

public:
  explicit winAddressBookGroupSelect(QWidget* parent = nullptr);

  // Lists the book's groups, runs the dialog and answers the chosen group, or a new group added
  // to the book but not saved; none when access is refused, the user cancels or closes, the
  // chosen group is gone or the new one cannot be made (the user has been told where needed).
  std::shared_ptr<AddressBookGroup> Init();
  // Makes a dialog for the window of parent, runs Init and deletes it.
  static std::shared_ptr<AddressBookGroup> Choose(QWidget* parent);

  static inline const QString kAccessMessage = QStringLiteral(
    "Konnte nicht auf das Adressbuch zugreifen. Bitte prüfen Sie in den Systemeinstellungen unter "
    "\"Sicherheit/Privatsphäre\", ob Sie evtl. Relavo die Zugriffsrechte entzogen haben.");
  static inline const QString kChooseMessage =
    QStringLiteral("Bitte entweder eine vorhandene Gruppe auswählen oder einen neuen Gruppennamen vergeben.");

  QRadioButton* RB_SelectPresent = nullptr;
  cListbox* LB = nullptr;
  QRadioButton* RB_CreateNew = nullptr;
  QLineEdit* TF_NewGroup = nullptr;
  OKCancelControl* OKCancelControl1 = nullptr;
  bool mAborted = true;

protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  void OKCancelControl1_Open();
  void OKCancelControl1_OKAction();
  void OKCancelControl1_CancelAction();
  void RB_SelectPresent_Action();
  void RB_CreateNew_Action();
  void TF_NewGroup_TextChange();
  void LB_Change();
  bool rowSelected() const;
  std::shared_ptr<AddressBookGroup> chosenGroup(AddressBook& book);
};
