#pragma once

#include "db/cID.h"

#include <QWidget>

#include <optional>

class ActionBar;
class cLabel;
class cModelIDListbox;
class cPopup;

// A small floating window with the unsubscribed addresses of one client company, or of the
// installation customer's own mailings, where the user adds and removes addresses by hand. Every
// change goes to the database at once, and the list is read again after it.
class winUnsubscribers : public QWidget
{
  Q_OBJECT

public:
  explicit winUnsubscribers(QWidget* parent = nullptr);

  // Fills the customer popup and selects the client company (a null id: the installation's own
  // customer), which loads the list.
  void init(const cID& companyId);

  cPopup* pu_customer() const { return mCustomer; }
  cLabel* LBL_company() const { return mCompanyLabel; }
  cModelIDListbox* LB() const { return mList; }
  ActionBar* ActionBar1() const { return mActionBar; }

  void pu_customer_evChange();
  void ActionBar1_Open();
  void ActionBar1_AddButtonPressed();
  void ActionBar1_RemoveButtonPressed();
  void LB_CellAction(int row, int column);

private:
  // The selected client company; none for the installation's own customer.
  std::optional<qint64> selectedCompany() const;

  cLabel* mCompanyLabel = nullptr;
  cPopup* mCustomer = nullptr;
  cModelIDListbox* mList = nullptr;
  ActionBar* mActionBar = nullptr;
};
