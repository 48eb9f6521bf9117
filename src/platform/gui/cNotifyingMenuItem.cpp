#include "cNotifyingMenuItem.h"

void cNotifyingMenuItem::AddMenuHandler(std::shared_ptr<IF_MenuHandler> handler)
{
  if (handler && IndexOf(handler.get()) < 0)
    Handlers.push_back(std::move(handler));
}

void cNotifyingMenuItem::RemoveMenuHandler(const IF_MenuHandler* handler)
{
  const int index = IndexOf(handler);
  if (index >= 0)
    Handlers.erase(Handlers.begin() + index);
}

int cNotifyingMenuItem::IndexOf(const IF_MenuHandler* handler) const
{
  for (std::size_t i = 0; i < Handlers.size(); ++i) {
    if (Handlers[i].get() == handler)
      return static_cast<int>(i);
  }
  return -1;
}

void cNotifyingMenuItem::EnableMenu()
{
  mActiveHandler.reset();
  const std::size_t count = Handlers.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A handler may take itself or others out during the pass; the pass then ends quietly.
    if (i >= Handlers.size())
      return;
    const std::shared_ptr<IF_MenuHandler> handler = Handlers[i];
    handler->MenuEnable(*this);
  }
}

bool cNotifyingMenuItem::Action()
{
  // Held for the call: the handler may unregister itself while it acts.
  const std::shared_ptr<IF_MenuHandler> handler = mActiveHandler;
  return handler && handler->PerformAction(*this);
}
