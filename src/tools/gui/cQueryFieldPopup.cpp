/*
 * Keeps condition templates beside the popup's entries, element n of each list belonging to entry
 * n. The public setters and getters only name a kind; setCondition and condition do the work on
 * the list that list() picks. After CopyContents both popups point to the same lists, so a later
 * write through either shows in both.
 */
#include "cQueryFieldPopup.h"

#include "foundation/UIStuff.h"

#include <QSignalBlocker>

using QueryFields::Kind;

cQueryFieldPopup::cQueryFieldPopup(QWidget* parent) : cPopup(parent) {}

// The lists lie behind a pointer, so this const method can still hand out a list that setCondition
// changes.
QStringList& cQueryFieldPopup::list(Kind kind) const
{
  switch (kind) {
  case Kind::Personen:
    return mConditions->personen;
  case Kind::CompanyUnits:
    return mConditions->companyUnits;
  case Kind::Clippings:
    break;
  }
  return mConditions->clippings;
}

void cQueryFieldPopup::setCondition(Kind kind, const QString& text, int index, const char* method)
{
  QStringList& conditions = list(kind);
  if (index == -1) {
    conditions.append(text);
    return;
  }
  // With three templates, index 3 is refused; growing the list takes -1.
  if (index < 0 || index >= conditions.size()) {
    UIStuff::gBugAlert(QString::fromLatin1(method), QStringLiteral("Ungültiger Index %1").arg(index));
    return;
  }
  conditions[index] = text;
}

QString cQueryFieldPopup::condition(Kind kind, int index) const
{
  const QStringList& conditions = list(kind);
  // An index of -1 without a selection stays -1 and ends in the empty text.
  const int element = index == -1 ? currentIndex() : index;
  return element >= 0 && element < conditions.size() ? conditions.at(element) : QString();
}

void cQueryFieldPopup::SetPersonenQueryCondition(const QString& text, int index)
{
  setCondition(Kind::Personen, text, index, "cQueryFieldPopup::SetPersonenQueryCondition");
}

QString cQueryFieldPopup::getPersonenQueryCondition(int index) const { return condition(Kind::Personen, index); }

void cQueryFieldPopup::SetCompanyUnitQueryCondition(const QString& text, int index)
{
  setCondition(Kind::CompanyUnits, text, index, "cQueryFieldPopup::SetCompanyUnitQueryCondition");
}

QString cQueryFieldPopup::getCompanyUnitQueryCondition(int index) const { return condition(Kind::CompanyUnits, index); }

QString cQueryFieldPopup::getClippingQueryCondition(int index) const { return condition(Kind::Clippings, index); }

void cQueryFieldPopup::SetClippingQueryCondition(const QString& text, int index)
{
  setCondition(Kind::Clippings, text, index, "cQueryFieldPopup::SetClippingQueryCondition");
}

QString cQueryFieldPopup::getQueryCondition(Kind kind) const { return condition(kind, -1); }

// The target must be another popup, since it is cleared before this one is read.
void cQueryFieldPopup::CopyContents(cQueryFieldPopup& target) const
{
  // The target's change handlers stay quiet until the caller selects an entry.
  const QSignalBlocker quiet(&target);
  target.clear();
  target.setCurrentIndex(-1);
  if (count() == 0)
    return;
  for (int i = 0; i < count(); ++i)
    target.addRowTagged(itemText(i), itemData(i));
  target.mFieldTable = mFieldTable;
  target.mConditions = mConditions;
}

const QueryFields::Field* cQueryFieldPopup::SelectedField() const
{
  if (currentIndex() < 0)
    return nullptr;
  return QueryFields::FindField(mFieldTable, currentText());
}
