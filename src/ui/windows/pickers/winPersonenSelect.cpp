/*
 * Searches persons by last name, as a flat list or, in job mode, as a tree with jobs below each
 * person. mDisplayJobs is fixed in the constructor and chooses headings, displayer and search
 * query together, so these always match. In job mode the search brings only the top level, and the
 * displayer reads the rest when a person is opened.
 */
#include "ui/windows/pickers/winPersonenSelect.h"

#include "db/cRecordSet.h"
#include "db/cSQLQuery.h"
#include "ui/lists/cFlatRecordSetDisplayer.h"
#include "ui/lists/cHierarchicalRecordSetDisplayer.h"
#include "ui/windows/pickers/PickerSearch.h"

namespace {
// The id as last sort key gives persons of the same name a fixed order, and so a fixed cut at the
// limit, whose number is appended by the user of this text.
const QString kPersons = QStringLiteral(
  "Select fullname(p),f_getcity(p),p.id from vw_personen_masked p where p.nachname ilike $1 escape '\\' and "
  "f_personen_visible_to_currentuser(p) order by p.nachname,p.vorname,p.id limit ");
// Has no condition of its own: the displayer takes it as it is, evSearch appends the condition and
// limit.
const QString kJobColumns = QStringLiteral(
  "Select name,city,firma,model_id,parent_id,\"table\",parent_model_id,hassubs,personen_id,level "
  "from vw_list_allfields_persons vwl");
}  // namespace

winPersonenSelect::winPersonenSelect(bool allowMultiSelect, bool displayJobs, QWidget* parent)
  : winSearchSelect(allowMultiSelect, parent), mDisplayJobs(displayJobs)
{
  // Headings and widths must agree in number: three with 40%, 20% and 40%, or two with 75% and
  // 25%.
  const QStringList headings = displayJobs ? QStringList{"Name", "Ort", "Firma"} : QStringList{"Name", "Ort"};
  BuildWindow(QStringLiteral("Person finden..."), QStringLiteral("Nachname beginnt mit:"), headings,
              displayJobs ? QStringLiteral("40%,20%,40%") : QStringLiteral("75%,25%"), displayJobs, {});
  if (displayJobs) {
    // Opened persons read their jobs here; the search itself runs with its text bound.
    mDisplayer = new cHierarchicalRecordSetDisplayer(LB, std::make_shared<cSQLQuery>(kJobColumns), std::nullopt);
  } else {
    mDisplayer = new cFlatRecordSetDisplayer(LB, std::make_shared<cSQLQuery>(kPersons + QStringLiteral("0")),
                                             cTable(QStringLiteral("personen")));
  }
  mDisplayer->setParent(this);
}

winPersonenSelect::~winPersonenSelect() = default;

std::shared_ptr<cRecordSet> winPersonenSelect::evSearch(const QString& text)
{
  const QString limit = QString::number(PickerSearch::kMaxRows);
  if (!mDisplayJobs)
    return PickerSearch::Select(kPersons + limit, {PickerSearch::LikePattern(text, true, true)},
                                cTable(QStringLiteral("personen")), 0);
  // Level 1 keeps jobs out of the hits. Name and pattern go through the same lower-casing
  // function, so letter case does not matter.
  return PickerSearch::Select(kJobColumns +
                                QStringLiteral(" where level=1 and f_lowerutf8(name) like f_lowerutf8($1) escape '\\' "
                                               "order by f_lowerutf8(name),model_id limit ") +
                                limit,
                              {PickerSearch::LikePattern(text, true, true)}, std::nullopt, 1);
}
