/*
 * Offers the comparators of one kind, entry n standing for element n of the list that
 * ComparatorsOfKind returns. That shared order lets SelectedComparator and getSQL work from the
 * current index alone, so init must have run first.
 */
#include "cComparatorPopup.h"

#include "foundation/UIStuff.h"

#include <QSignalBlocker>

cComparatorPopup::cComparatorPopup(QWidget* parent) : cPopup(parent) {}

void cComparatorPopup::init(const QString& kind)
{
  mKind = kind;
  mInitialised = true;
  const std::vector<QueryFields::Comparator>& comparators = QueryFields::ComparatorsOfKind(kind);
  {
    const QSignalBlocker quiet(this);
    clear();
    for (const QueryFields::Comparator& comparator : comparators)
      addRowTagged(comparator.label, QVariant());
    // With nothing selected and the blocker gone after this block, choosing entry 0 below counts
    // as a real change.
    setCurrentIndex(-1);
  }
  show();
  // The kind "none" is empty by design and is not reported.
  if (comparators.empty() && kind.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
    UIStuff::gBugAlert(QStringLiteral("cComparatorPopUp::init "), QStringLiteral(" bad parameter"));
  if (!comparators.empty())
    setCurrentIndex(0);
}

const QueryFields::Comparator* cComparatorPopup::SelectedComparator() const
{
  const std::vector<QueryFields::Comparator>& comparators = QueryFields::ComparatorsOfKind(mKind);
  const int index = currentIndex();
  if (index < 0 || index >= int(comparators.size()))
    return nullptr;
  return &comparators[size_t(index)];
}

QString cComparatorPopup::getSQL() const
{
  const QueryFields::Comparator* comparator = SelectedComparator();
  if (!comparator && mInitialised)
    UIStuff::gBugAlert(QStringLiteral("cArray::get"), QStringLiteral("Ungültigter Zugriff"));
  return comparator ? comparator->sql : QString();
}
