// Installing and removing the privileged service, each behind one elevation prompt.
#pragma once

#include "desktop/proxy/machine.h"
#include "desktop/state/connection_control.h"

namespace zelvik::proxy {

/// Returns once the new service answers.
ServiceStatus install_service(AppState& state, const Machine& machine);

/// Ends a TUN connection first, and switches TUN mode off afterwards.
void uninstall_service(AppState& state, const Machine& machine, ConnectionControl& connection);

}  // namespace zelvik::proxy
