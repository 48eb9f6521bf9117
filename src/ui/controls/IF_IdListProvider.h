#pragma once

class cIDList;

// A control whose rows carry record ids and can give them all at once.
class IF_IdListProvider
{
public:
  virtual ~IF_IdListProvider() = default;
  // The ids of all rows in row order, each once.
  virtual const cIDList& getIDList() = 0;
};
