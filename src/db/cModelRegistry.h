#pragma once

#include <QString>

#include <functional>
#include <memory>

class IF_Model;
class cModelID;
class cRecordSet;

// Which record class belongs to which table. Every record class registers its table itself
// (the record layer's cModelRegistration), so nothing below it has to know the classes; the
// factories by table name and the loading selections find them here. Table names compare
// without regard to letter case.
class cModelRegistry
{
public:
  struct Entry
  {
    // The table name as the class registered it.
    QString table;
    // Loads the record of that id from the database; empty when the class is not made by id.
    std::function<std::shared_ptr<IF_Model>(const cModelID&)> loadByID;
    // Fills a new record from the current row; empty when the class is not made from rows.
    std::function<std::shared_ptr<IF_Model>(cRecordSet&)> fromRow;
  };

  // Registers a class for a table; a second registration of the table replaces the first.
  static void Register(Entry entry);
  // None when no class is registered for the table.
  static const Entry* Find(const QString& table);
  // The record of the table made from the current row; none when no class makes records of
  // that table from rows.
  static std::shared_ptr<IF_Model> NewInstanceFromRow(const QString& table, cRecordSet& row);
};
