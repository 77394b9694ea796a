// The health check: one pass over account, connection, sites, nodes, routing and names. It changes nothing.
#pragma once

#include "desktop/proxy/health_report.h"
#include "desktop/proxy/machine.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

/// A probe that fails becomes an item. The check itself fails only when it takes more than two minutes.
HealthReport run_diagnostics(const AppState& state, const Machine& machine);

}  // namespace zelvik::proxy
