#pragma once

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "tools/import/GridImport.h"
#include "tools/import/ImportFields.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

// Rows of a press list imported through the program's own road (GridImport on a session of its
// own), as the login the DB module points at: each row the values of the import fields the labels
// name (ImportFields::Arguments), in that order.
namespace ImportedRows {

inline GridImport::Columns Columns(const QStringList& labels, const std::vector<QStringList>& rows)
{
  const auto& arguments = ImportFields::Arguments();
  GridImport::Columns columns;
  columns.rowCount = int(rows.size());
  columns.fields.resize(arguments.size());
  for (qsizetype l = 0; l < labels.size(); ++l) {
    std::size_t field = 0;
    while (field < arguments.size() && arguments[field].label != labels[l])
      ++field;
    if (field == arguments.size())
      throw std::logic_error("no import field " + labels[l].toStdString());
    for (const QStringList& row : rows)
      columns.fields[field] << row.value(l);
  }
  return columns;
}

// What the server says of each row; a row left without a person raises.
inline std::vector<GridImport::RowResult> Import(const QStringList& labels, const std::vector<QStringList>& rows)
{
  const std::shared_ptr<cPGDatabase> session = DB::getUserConnection(true, true)->SessionOfItsOwn();
  const GridImport::Outcome outcome =
    GridImport::Run(*session, GridImport::MakeParameters(Columns(labels, rows)), {}, {});
  session->disconnect();
  if (outcome.rows.size() != rows.size())
    throw std::runtime_error("rows missing from the import's answer");
  for (const GridImport::RowResult& row : outcome.rows)
    if (row.personId == 0)
      throw std::runtime_error("row not imported: " + row.message.toStdString());
  return outcome.rows;
}

}  // namespace ImportedRows
