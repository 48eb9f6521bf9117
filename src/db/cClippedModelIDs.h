#pragma once

#include "db/cModelIDSelection.h"

// The record clipboard of the application: the record ids that the last copy or cut of list rows
// put aside, for a later paste. One for the whole program, shared by every main window; the text
// of the rows goes to the system clipboard separately.
class cClippedModelIDs
{
public:
  cClippedModelIDs() = delete;

  // Main thread only.
  static cModelIDSelection& Shared();
};
