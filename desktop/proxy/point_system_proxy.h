// The system proxy, and the marker file that remembers it is ours until it is known to be off again.
// A proxy left on without a core leaves the machine without a network.
#pragma once

#include "desktop/proxy/machine.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

void set_system_proxy(AppState& state, const Machine& machine, std::uint16_t mixed_port);

/// Switches the proxy off if we switched it on. A failure is logged, and tried again the next time.
void clear_system_proxy(AppState& state, const Machine& machine);

/// The same at start-up, for a run that ended while connected.
void clear_leftover_system_proxy(const AppState& state, const Machine& machine);

}  // namespace zelvik::proxy
