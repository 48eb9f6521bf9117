/*
 * Fills a selection from an id list with one select and adds or removes ids as models come and go.
 */
#include "db/cUniTableModelSelection.h"

#include "db/DB.h"
#include "db/IF_Model.h"
#include "db/SQLIdentifiers.h"
#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"

cUniTableModelSelection::cUniTableModelSelection(const QString& tableName) : mIDList(cTable(tableName)) {}

cUniTableModelSelection::cUniTableModelSelection(cIDList idList, const QString& viewName) : mIDList(std::move(idList))
{
  // Table() reads from mIDList, which the initializer list has already filled, so the default view
  // follows the table of the given ids.
  const QString view = viewName.isEmpty() ? Table().DetailViewName() : viewName;
  const QString sql = QStringLiteral("Select * from ") + SQLIdentifiers::Quoted(view) +
                      QStringLiteral(" where id=any (") + mIDList.getAsSQLFriendlyArrayString() + QLatin1Char(')');
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(sql, Table(), 2);
  // Without a result the ids stay in the list and no records are added.
  if (!rows)
    return;
  // Each record is a new object made from its row; the model cache is neither asked nor filled.
  for (; !rows->isEOF(); rows->moveNext())
    AddModel(cModelRegistry::NewInstanceFromRow(Table().Name(), *rows));
}

cModelSelection::ModelPtr cUniTableModelSelection::getModelForId(const cID& id) const
{
  // An id alone names no table, so the lookup uses a record id made of this selection's table and
  // the id.
  return getModelForModelId(cModelID(Table(), id));
}

void cUniTableModelSelection::evRegisterAddedModel(IF_Model& model) { mIDList.Append(model.ModelId(true).ID()); }

void cUniTableModelSelection::evUnregisterRemovedModel(IF_Model& model) { mIDList.Remove(model.ModelId(true).ID()); }
