#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class cCompanyUnit;
class cHouseAddressVirtual;
class IF_CompanyWindowHost;
class QWidget;

// The company window's fields of the current unit on the page "Kontaktdaten": the contact
// fields, the house address with the postcode lookup and the regions of the country, the P.O.
// box, the address preview and the address mode. The bindings are the window's; this wires what
// happens around an edit. Owned by the window.
class CompanyUnitFields : public QObject
{
  Q_OBJECT

public:
  static CompanyUnitFields* Attach(IF_CompanyWindowHost& window);

  // Fills the six house-address fields; the regions are those of the country shown, and an
  // empty country shows "Deutschland" (the unit keeps its empty country).
  void DisplayHouseAddress(const std::shared_ptr<cHouseAddressVirtual>& address);
  // The current unit's postal address block, or the note that it is incomplete.
  void RefreshPreview();
  // The preview is typed into only in the manual address mode.
  void EnablePreviewByMode();
  // A new phone edit starts from the number the unit has now.
  void StartPhoneEditIfFocused();
  // New address records that no unit or registered record refers to any longer are not inserted.
  void withdrawUnusedNewAddresses();
  // The window is being taken down: its fields' focus changes no longer reach it.
  void Detach();

  // --- handlers
  void registerHouseAddress();
  void registerPOBoxAddress();
  void TF_PLZ_Lostfocus();
  void cb_Country_Change();
  void AB_Address_ActionButtonAction();
  void TA_Adressvorschau_LostFocus();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  explicit CompanyUnitFields(IF_CompanyWindowHost& window);
  std::shared_ptr<cCompanyUnit> unit() const;

  IF_CompanyWindowHost& mHost;
  // The window, gone or not: the host is asked nothing once it is gone.
  QPointer<QWidget> mWindow;
  QPointer<QWidget> mPhone;
  QPointer<QWidget> mPreview;
  std::weak_ptr<cCompanyUnit> mPhoneEditOf;
};
