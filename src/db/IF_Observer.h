#pragma once

class cNotification;

// Receives in-client change notifications. Observers are registered as shared pointers and held
// by weak reference (cNotification::AddObserver).
class IF_Observer
{
public:
  virtual ~IF_Observer() = default;
  virtual void HandleNotification(const cNotification& notification) = 0;
};
