#pragma once

#include "db/IF_Observable.h"
#include "db/IF_Observer.h"

#include <cstdint>
#include <memory>

// A change inside this client, named by its class and its sender. Dispatch() hands it at once,
// on the calling thread, to every registered observer, newest registration first.
class cNotification
{
public:
  explicit cNotification(std::shared_ptr<IF_Observable> sender);
  virtual ~cNotification() = default;

  const std::shared_ptr<IF_Observable>& getSender() const { return mSender; }
  // The sender as a given class (a record, say), or null.
  template <class T>
  std::shared_ptr<T> getSenderAs() const
  {
    return std::dynamic_pointer_cast<T>(mSender);
  }
  // Identifies the sender while it lives. Raises when there is no sender.
  std::int64_t getSenderHandle() const;
  bool IsCommitted() const { return evIsCommitted(); }

  // Calls every live observer once, newest registration first. Observers registered during the
  // dispatch do not get this notification; observers that unregister or go away during it are
  // not called any more. An exception of an observer ends the dispatch and reaches the caller.
  void Dispatch() const;

  // Registering twice is harmless; removing an unregistered observer changes nothing.
  static void AddObserver(const std::shared_ptr<IF_Observer>& observer);
  static void RemoveObserver(const IF_Observer* observer);
  static int registeredObserverCount();

  static std::int64_t getHandle(const void* object) { return std::int64_t(reinterpret_cast<std::uintptr_t>(object)); }

protected:
  virtual bool evIsCommitted() const { return false; }

private:
  std::shared_ptr<IF_Observable> mSender;
};

class cInsertNotification : public cNotification
{
public:
  using cNotification::cNotification;
};

class cCommittedInsertNotification : public cInsertNotification
{
public:
  using cInsertNotification::cInsertNotification;

protected:
  bool evIsCommitted() const override { return true; }
};

class cUncommittedInsertNotification : public cInsertNotification
{
public:
  using cInsertNotification::cInsertNotification;
};

class cUpdateNotification : public cNotification
{
public:
  using cNotification::cNotification;
};

class cCommittedUpdateNotification : public cUpdateNotification
{
public:
  using cUpdateNotification::cUpdateNotification;

protected:
  bool evIsCommitted() const override { return true; }
};

class cUncommittedUpdateNotification : public cUpdateNotification
{
public:
  using cUpdateNotification::cUpdateNotification;
};

class cDeleteNotification : public cNotification
{
public:
  using cNotification::cNotification;
};

class cCommittedDeleteNotification : public cDeleteNotification
{
public:
  using cDeleteNotification::cDeleteNotification;

protected:
  bool evIsCommitted() const override { return true; }
};

class cUncommittedDeleteNotification : public cDeleteNotification
{
public:
  using cDeleteNotification::cDeleteNotification;
};

class cTaskFinishedNotification : public cNotification
{
public:
  using cNotification::cNotification;
};
