#pragma once

#include "tools/QueryFields.h"
#include "ui/controls/cPopup.h"

#include <QStringList>

#include <memory>

// The field popup of a query row: the labels of the fields of one table (the CRM fields or the
// clippings fields), and per entry the condition template of each record kind. The rows of one
// window share one set of template lists, so that a template written through any row's popup
// holds for every row. The picks of department and company-type rows stay with their rows; the
// templates keep their id marker.
class cQueryFieldPopup : public cPopup
{
  Q_OBJECT

public:
  explicit cQueryFieldPopup(QWidget* parent = nullptr);

  // The table whose labels the entries are; the window names it before it adds them.
  void SetFieldTable(QueryFields::Kind table) { mFieldTable = table; }
  // Adds an entry for the label; the selection stays as it is.
  void AddEntry(const QString& label) { addRowTagged(label, QVariant()); }

  // Index -1 appends the template; any other index replaces an element that exists (one that
  // does not is a caller's bug, told to the developer, and changes nothing).
  void SetPersonenQueryCondition(const QString& text, int index);
  // Index -1 reads the selected entry's element. Without a selection, for an index without an
  // element (a list that the loaded table leaves empty) or below -1, the empty text.
  QString getPersonenQueryCondition(int index) const;
  void SetCompanyUnitQueryCondition(const QString& text, int index);
  QString getCompanyUnitQueryCondition(int index) const;
  QString getClippingQueryCondition(int index) const;
  void SetClippingQueryCondition(const QString& text, int index);
  // The template of the selected entry for the record kind.
  QString getQueryCondition(QueryFields::Kind kind) const;

  // Gives the target this popup's entries, with their tags, and makes the target's template lists
  // these very lists; the target selects nothing. A popup without entries empties the target and
  // leaves it its own lists.
  void CopyContents(cQueryFieldPopup& target) const;
  // The selected field; none without a selection.
  const QueryFields::Field* SelectedField() const;

private:
  struct ConditionLists
  {
    QStringList personen;
    QStringList companyUnits;
    QStringList clippings;
  };
  QStringList& list(QueryFields::Kind kind) const;
  void setCondition(QueryFields::Kind kind, const QString& text, int index, const char* method);
  QString condition(QueryFields::Kind kind, int index) const;

  QueryFields::Kind mFieldTable = QueryFields::Kind::Personen;
  std::shared_ptr<ConditionLists> mConditions = std::make_shared<ConditionLists>();
};
