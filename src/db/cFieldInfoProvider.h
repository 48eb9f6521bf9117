#pragma once

// What a connection could tell about a table's fields beyond their names and types. No
// connection provides one yet: the record sets read their fields from the results.
class cFieldInfoProvider
{
public:
  virtual ~cFieldInfoProvider() = default;
};
