#pragma once

#include <optional>

// Whether this machine is connected to a network, as NetworkManager tells on the system bus.
namespace NetworkManagerState {

// NetworkManager's global state ("State" of org.freedesktop.NetworkManager); none when there is
// no system bus, no NetworkManager, or it does not answer within a quarter of a second.
std::optional<unsigned> Current();

// Disconnected or disconnecting counts as down; any other state, and an unknown one, as up, so
// that a machine without NetworkManager is never taken for one without a network.
bool IsUp(std::optional<unsigned> state);

}  // namespace NetworkManagerState
