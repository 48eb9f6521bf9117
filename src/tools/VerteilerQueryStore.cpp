#include "VerteilerQueryStore.h"

#include "cQueryEditorQuery.h"
#include "db/cField.h"
#include "db/cRecordSet.h"
#include "model/verteiler/cVerteiler.h"

namespace VerteilerQueryStore {

void Install()
{
  cVerteiler::QueryStore store;
  store.read = [](cRecordSet& row) -> std::shared_ptr<const IF_QueryEditorQuery> {
    // Rows of lists and trees that do not carry the structured form still tell a search-based list.
    if (!row.hasField(QStringLiteral("suchabfrage")))
      return cVerteiler::QueryFromSQLColumns(row);
    auto query = std::make_shared<const cQueryEditorQuery>(row);
    if (!query->HasQuery() && !query->HasUnconvertedSQL())
      return nullptr;
    return query;
  };
  store.fields = [](const IF_QueryEditorQuery& search) -> std::vector<cField> {
    const auto* query = dynamic_cast<const cQueryEditorQuery*>(&search);
    // A list whose search is not in structured form (read from old SQL texts) keeps what is stored.
    if (!query || !query->HasQuery())
      return {};
    // The structured form replaces the old texts, which are not run any more.
    return {cField::Text(QStringLiteral("suchabfrage"), query->StructuredForm()),
            cField(QStringLiteral("personenquery"), QStringLiteral("NULL")),
            cField(QStringLiteral("companiesquery"), QStringLiteral("NULL"))};
  };
  cVerteiler::setQueryStore(std::move(store));
}

}  // namespace VerteilerQueryStore
