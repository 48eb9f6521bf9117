#include "QueryEditorOpener.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/UIStuff.h"
#include "platform/gui/ModalDialog.h"

#include <exception>

namespace QueryEditorOpener {

void Open(IF_QueryEditorOpener& opener, QWidget* parent, const winQuery::Picker& picker,
          const winQuery::HitCounter& counter)
{
  const QString kind = opener.QueryEditorKind();
  if (kind.isEmpty()) {
    UIStuff::gMessage(QStringLiteral("Der Sucheditor steht hier nicht zur Verfügung."), QString(),
                      QStringLiteral("Ok"));
    return;
  }
  auto* window = new winQuery(opener.QueryEditorSelection(), parent);
  window->InitSearch(kind, QString());
  window->setPicker(picker);
  if (counter)
    window->setHitCounter(counter);
  std::optional<QueryEditorResult> result;
  ModalDialog::run(window, parent, [&result](winQuery& w) {
    if (!w.mIsCancelled)
      result = QueryEditorResult{w.QueryEditorQuery(), w.SaveAsSearchList(), w.mKeepSelection};
  });
  if (result && result->query.HasQuery())
    opener.ApplyQueryEditorResult(*result);
}

winQuery::HitCounter UserConnectionHitCounter()
{
  return [](const cQueryEditorQuery& query) -> std::optional<qint64> {
    try {
      const std::shared_ptr<cPGDatabase> db = DB::getUserConnection(false, false);
      if (!db)
        return std::nullopt;
      qint64 hits = 0;
      for (const QueryFields::Kind kind :
           {QueryFields::Kind::Personen, QueryFields::Kind::CompanyUnits, QueryFields::Kind::Clippings})
        hits += query.CountHits(*db, kind, 2000);
      return hits;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  };
}

}  // namespace QueryEditorOpener
