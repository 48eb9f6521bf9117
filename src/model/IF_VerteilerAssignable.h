#pragma once

// Marks the records that can be put on distribution lists (persons, jobs, companies, company
// units).
class IF_VerteilerAssignable
{
public:
  virtual ~IF_VerteilerAssignable() = default;
};
