#pragma once

#include "db/cModelID.h"

#include <QDialog>

#include <optional>

class AnchorLayout;
class QLabel;
class QPushButton;
class cModelIDListbox;
class cRecordSet;

// The chooser of the one record an e-mail address belongs to when several hold it: the records
// listed, one picked with "Auswählen" (Return), none with "Abbrechen" (Escape) or the close box.
class winReceiverSelect : public QDialog
{
  Q_OBJECT

public:
  explicit winReceiverSelect(QWidget* parent = nullptr);

  // Installs the dialog as the program's chooser (IF_ReceiverSelect).
  static void Install();
  // Shows the rows (the first five columns, each row's record in model_id) and answers the
  // record of the row selected at "Auswählen"; none otherwise.
  static std::optional<cModelID> Init(const QString& address, cRecordSet& records);

  // The explanation for the count of records and the address.
  static QString Explanation(qint64 count, const QString& address);

  QLabel* LBL_Explanation = nullptr;
  cModelIDListbox* Listbox1 = nullptr;
  QPushButton* PB_Cancel = nullptr;
  QPushButton* PB_Select = nullptr;
  bool mRecordSelected = false;

private:
  static constexpr int kDesignWidth = 588;

  void FitColumns();

  AnchorLayout* mLayout = nullptr;
};
