/*
 * Opens the query editor for an IF_QueryEditorOpener and hands it what the user entered. Install
 * registers the function that opens the editor and the reader of stored forms. The registered
 * function, OpenWithTheProgramsParts, calls Open with the tree picker and a hit counter that works
 * on the user's connection.
 */
#include "QueryEditorOpener.h"

#include "db/DB.h"
#include "db/cModelSelection.h"
#include "db/cPGDatabase.h"
#include "foundation/UIStuff.h"
#include "model/cModel.h"
#include "model/companytypes/cCompanyTypesSelection.h"
#include "model/ressorts/cRessortSelection.h"
#include "platform/gui/ModalDialog.h"
#include "ui/windows/pickers/winRessorts.h"
#include "ui/windows/pickers/wincompanytypes.h"

#include <QPointer>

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
  // Filled from the window inside the callback and left empty on cancel; the window is not touched
  // after run.
  std::optional<QueryEditorResult> result;
  ModalDialog::run(window, parent, [&result](winQuery& w) {
    if (!w.mIsCancelled)
      result = QueryEditorResult{std::make_shared<const cQueryEditorQuery>(w.QueryEditorQuery()), w.SaveAsSearchList(),
                                 w.mKeepSelection};
  });
  // The cast is valid because the query was made as a cQueryEditorQuery just above. A result
  // without any search is not applied.
  if (result && std::static_pointer_cast<const cQueryEditorQuery>(result->query)->HasQuery())
    opener.ApplyQueryEditorResult(*result);
}

namespace {

template <class Window, class... Args>
std::shared_ptr<cModelSelection> pickIn(QWidget* parent, Args... args)
{
  // The QPointer turns null if the window is deleted while it runs, for instance together with its
  // parent, so deleteLater is not called on a dead object.
  QPointer<Window> window = new Window(parent);
  std::shared_ptr<cModelSelection> picked = window->InitMultiSelectMode(args...);
  if (window)
    window->deleteLater();
  return picked;
}

}  // namespace

winQuery::Picker TreePicker()
{
  return [](QWidget* parent, QueryFields::ValueKind kind) -> std::optional<QueryPick> {
    std::shared_ptr<cModelSelection> picked;
    if (kind == QueryFields::ValueKind::Departments)
      picked = pickIn<winRessorts>(parent);
    else if (kind == QueryFields::ValueKind::CompanyTypes)
      picked = pickIn<wincompanytypes>(parent, true);
    if (!picked || picked->IsEmpty())
      return std::nullopt;
    QueryPick pick;
    for (const cModelSelection::ModelPtr& entry : picked->Values()) {
      // Entries that are no cModel are left out; id and name are added together, so the two stay
      // in step.
      if (const auto record = std::dynamic_pointer_cast<cModel>(entry)) {
        pick.ids << record->Id().getAsInteger();
        pick.names << record->Bezeichnung(true);
      }
    }
    if (pick.ids.isEmpty())
      return std::nullopt;
    return pick;
  };
}

void OpenWithTheProgramsParts(IF_QueryEditorOpener& opener, QWidget* parent)
{
  Open(opener, parent, TreePicker(), UserConnectionHitCounter());
}

void Install()
{
  IF_QueryEditorOpener::setEditor(&OpenWithTheProgramsParts);
  // A form without any search gives null; for a damaged one the cQueryInputError passes on to the
  // caller.
  IF_QueryEditorQuery::setStructuredFormReader([](const QString& form) -> std::shared_ptr<const IF_QueryEditorQuery> {
    auto query = std::make_shared<const cQueryEditorQuery>(cQueryEditorQuery::FromStructuredForm(form));
    return query->HasQuery() ? query : nullptr;
  });
}

winQuery::HitCounter UserConnectionHitCounter()
{
  return [](const cQueryEditorQuery& query) -> std::optional<qint64> {
    try {
      const std::shared_ptr<cPGDatabase> db = DB::getUserConnection(false, false);
      if (!db)
        return std::nullopt;
      qint64 hits = 0;
      // Kinds without search add 0 without a query: 12 persons and 3 company units give 15. The
      // 2000 ms apply to each kind, not to the sum.
      for (const QueryFields::Kind kind :
           {QueryFields::Kind::Personen, QueryFields::Kind::CompanyUnits, QueryFields::Kind::Clippings})
        hits += query.CountHits(*db, kind, 2000);
      return hits;
    } catch (const std::exception&) {
      // A failed count is reported as no number, not as 0.
      return std::nullopt;
    }
  };
}

}  // namespace QueryEditorOpener
