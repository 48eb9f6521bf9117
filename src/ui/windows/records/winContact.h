#pragma once

#include "ui/windows/detail/winDetail.h"

#include <QDir>
#include <QToolBar>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class TB_MVC_Contact;
class cContact;
class cContactSelection;
class cDateField;
class cLinkLabel;
class cModelEditField;
class cModelPopup;
class cModelTextArea;
class cModelcheckbox;
class cTimeField;

// "Kontakt": one entry of the contact history, or a batch of new contacts that share subject,
// note and type (one per recipient of a mail handed to the mail program or of a serial letter).
// In batch mode the window binds the first contact and copies each change of subject, note, type,
// date and time, customer and visibility to every contact of the batch, so that the entries of
// one mail stay alike; one save inserts them all in one transaction.
class winContact : public winDetail
{
  Q_OBJECT

public:
  // Single mode: the contact arrives through InitModelData.
  winContact();
  // Batch mode over the selection's contacts (at least one).
  explicit winContact(std::shared_ptr<cContactSelection> batch);
  ~winContact() override;

  // The window for a contact; none for other records.
  static IF_DetailWindow* MakeFor(cModel& record);
  // A batch window, set up and shown; none for an empty selection.
  static winContact* OpenBatch(const std::shared_ptr<cContactSelection>& batch);

  // The first row of the customer popup: the name of this installation's own organisation.
  using CustomerNameSource = std::function<QString()>;
  static void setCustomerNameSource(CustomerNameSource source);
  // Opens a contact's mass e-mail sending in the template window with the contact's partner as
  // the preview's recipient; the mail layer installs it.
  using SendingOpener = std::function<void(const std::shared_ptr<cContact>& contact)>;
  static void setSendingOpener(SendingOpener opener);
  // A file name for the subject that names no other folder and no device: no separators or
  // control characters, cut to a length every file system takes, unique in the folder.
  static QString MailFileName(const QString& subject, const QDir& folder);

  // The bound property names, compared without regard to letter case.
  static constexpr const char* kBetreff = "mBezeichnung";
  static constexpr const char* kContactType = "mContactTypeId";
  static constexpr const char* kNotiz = "mNotiz";
  static constexpr const char* kCustomer = "mcustomers_ID";
  static constexpr const char* kForMyEyesOnly = "mVisibleOnlyToCurUser";

  const std::shared_ptr<cContact>& Contact() const { return mContact; }
  const std::shared_ptr<cContactSelection>& ContactSelection() const { return mContactSelection; }

  // --- controls
  TB_MVC_Contact* TBar = nullptr;
  cLinkLabel* LS_von = nullptr;
  QLabel* ST_ContactVon = nullptr;
  cLinkLabel* LS_an = nullptr;
  QLabel* ST_ContactAn = nullptr;
  QLabel* ST_ContactVon1 = nullptr;
  cModelEditField* TF_Betreff = nullptr;
  cDateField* TF_Date = nullptr;
  QLabel* ST_ContactDate = nullptr;
  QLabel* ST_ContactType = nullptr;
  cModelPopup* PU_ContactType = nullptr;
  cModelTextArea* TF_Notiz = nullptr;
  QLabel* ST_Notiz = nullptr;
  QPushButton* PB_ShowMail = nullptr;
  cModelPopup* pu_customer = nullptr;
  QLabel* ST_Kunde = nullptr;
  cModelcheckbox* cb_ForMyEyesOnly = nullptr;
  cTimeField* TF_Time = nullptr;
  QLabel* ST_ContactTime = nullptr;
  // How far a delivery record without a sent time got (its mail may have arrived, or its draft went
  // to the mail program), and since when; shown only for such a record.
  QLabel* ST_DeliveryState = nullptr;

  // --- behaviour
  void DisplaySenderAndReceiver();
  void SetContactsDate();
  void PB_ShowMail_Action();
  void pu_customer_LostFocus();
  // Fills the customer list anew: the organisation itself, then the customers the user may see.
  void pu_customer_Open();

protected:
  std::shared_ptr<cModel> evGetModel(bool flag) override;
  QToolBar* evGetToolbar() override;
  QStringList evGetTableNamesOfModelsThisWindowCanDisplay() override;
  void evSetUp() override;
  void evInitModelData(const std::shared_ptr<cModel>& model) override;
  void evAfterSave() override;
  bool evHandleNonStandardToolbarAction(const QString& itemName) override;
  void showEvent(QShowEvent* event) override;

private:
  void CreateControls();
  void TF_Betreff_TextChange();
  void TF_Notiz_TextChange();
  void PU_ContactType_Change();
  void DateOrTimeChanged();
  void ExchangeSenderAndReceiver();
  void InitBatch();
  void ShowStoredMail(const class cID& document);

  class AnchorLayout* mContentLayout = nullptr;
  bool mFramed = false;
  std::shared_ptr<cContact> mContact;
  std::shared_ptr<cContactSelection> mContactSelection;
};
