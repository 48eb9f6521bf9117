#pragma once

#include "db/cIDList.h"
#include "ui/windows/pickers/winSelect.h"

#include <optional>

class QLabel;
class QLineEdit;
class cModelIDListbox;

// "Auswahl" of one distribution list: each typed text lists the plain lists the user may see whose
// name begins with it (letter case ignored; "%", "_" and "\" are plain characters), by their
// path, and selects the first. The top of the plain lists (id 3) and search-based lists are never
// offered.
class winSelectFromTable : public winSelect
{
  Q_OBJECT

public:
  explicit winSelectFromTable(const QString& tableName, QWidget* parent = nullptr);

  // Lets the user pick one record of the table modally to the window of parent; none when the
  // user cancelled, else a list of the picked id.
  static std::optional<cIDList> getIDsSelectedByUser(const QString& tableName, QWidget* parent);

  // Refills the list for the text; an empty text leaves the list as it is.
  void HandleSearchFieldTextChange(const QString& text);

  QLineEdit* TF_Searchfield = nullptr;
  cModelIDListbox* LB = nullptr;
  QLabel* ST_LimitNote = nullptr;

private:
  void LB_Change();
};
