#pragma once

// A record that is active or not (a job whose status ends it is not).
class IF_ActivityStateProvider
{
public:
  virtual ~IF_ActivityStateProvider() = default;
  virtual bool IsActive() = 0;
};
