#pragma once

#include <memory>

// A yes/no value that can also be absent: holders keep a std::shared_ptr<cBoolean>, and no
// object is the third state.
class cBoolean
{
public:
  explicit cBoolean(bool value) : mValue(value) {}

  // 1 for yes, 0 for no, -1 for no object.
  static int getAsInteger(const cBoolean* value);
  static int getAsInteger(const std::shared_ptr<cBoolean>& value) { return getAsInteger(value.get()); }

  // Yes for 1, no for 0, no object for any other number.
  static std::shared_ptr<cBoolean> NewInstance(int n);

  bool mValue;
};
