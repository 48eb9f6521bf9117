#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IF_Model;
class cID;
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
    // Loads the records of these ids with one statement, in the order of the rows (ids without
    // a row give none); empty when the class is not made by id.
    std::function<std::vector<std::shared_ptr<IF_Model>>(const std::vector<cID>&)> loadByIDs;
    // The records of these ids as the record cache gives them: live ones from the cache, the
    // others loaded with one statement (loadByIDs); empty when the class is not made by id.
    std::function<std::vector<std::shared_ptr<IF_Model>>(const std::vector<cID>&)> newInstances;
  };

  // Registers a class for a table; a second registration of the table replaces the first.
  static void Register(Entry entry);
  // None when no class is registered for the table. The last answer of the calling thread is
  // kept, so that a set of rows of one table asks the registry once.
  static const Entry* Find(const QString& table);
  // The record of the table made from the current row; none when no class makes records of
  // that table from rows.
  static std::shared_ptr<IF_Model> NewInstanceFromRow(const QString& table, cRecordSet& row);
  // The records of the table with these ids through the record cache (Entry::newInstances), in
  // the order of the ids; none for a table no class is made of by id.
  static std::vector<std::shared_ptr<IF_Model>> NewInstances(const QString& table, const std::vector<cID>& ids);
};
