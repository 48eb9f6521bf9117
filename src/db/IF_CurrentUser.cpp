#include "db/IF_CurrentUser.h"

#include <mutex>

namespace {
std::mutex gMutex;
std::shared_ptr<IF_CurrentUser> gCurrent;
}  // namespace

std::shared_ptr<IF_CurrentUser> IF_CurrentUser::current()
{
  std::lock_guard lock(gMutex);
  return gCurrent;
}

std::shared_ptr<IF_CurrentUser> IF_CurrentUser::install(std::shared_ptr<IF_CurrentUser> user)
{
  std::lock_guard lock(gMutex);
  std::swap(gCurrent, user);
  return user;
}
