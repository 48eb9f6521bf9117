#pragma once

#include <memory>

class cModelSelection;

// Anything that can present itself as a selection of records: a record answers a new selection
// holding only itself, a selection answers itself. Lists and pop-ups fill themselves from it.
class IF_ModelProvider
{
public:
  virtual ~IF_ModelProvider() = default;
  virtual std::shared_ptr<cModelSelection> getAsModelSelection() = 0;
};
