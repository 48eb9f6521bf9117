#pragma once

#include <QString>

class cIDList;
class cID;

// What the undoable assign commands of the department and company-type trees share.
namespace AssignCommands {

// "Dieser <Table>-Datensatz kann nicht zugeteilt werden.", shown to the user.
void TellNotAssignable(const QString& table);

// Whether the node is one of the nodes of the list or lies below one of them in the list's tree
// (a table with id and parent_id), as the database holds it now.
bool LiesAtOrBelow(const cID& node, const cIDList& nodes);

}  // namespace AssignCommands
