#pragma once

#include <memory>

class cModel;

// A record that makes copies of itself: a new record of its kind with its values, or an empty one.
class IF_Cloneable
{
public:
  virtual ~IF_Cloneable() = default;
  virtual std::shared_ptr<cModel> Clone() = 0;
  virtual std::shared_ptr<cModel> getEmptyClone() = 0;
};
