// The desktop's dealings with the privileged service, and its running picture of it.
#pragma once

#include "desktop/proxy/machine.h"
#include "desktop/proxy/watchdog.h"
#include "desktop/state/app_state.h"

namespace zelvik::proxy {

using ipc::service_program_name;

/// The service's own copy of its program.
fs::path installed_service_program();
/// Judged by the files of the service directory alone.
bool service_installed();

ServiceStatus query_service_status(const Machine& machine);
/// Keeps the status in the run-time state fresh. Its requests also renew the lease of the service's core.
void service_watch_loop(AppState& state, const Machine& machine, std::stop_token stop);

/// A service that does not answer counts as running none.
bool service_runs_core(const Machine& machine);
/// Tells a service that did not answer, or answered with an error, from one that runs no core.
Liveness service_core_liveness(const Machine& machine);
std::optional<std::string> service_core_version(const Machine& machine);

/// Fails, with advice for the user, unless a service of our protocol answers. Answers its "version" reply.
ipc::Response require_current_service(const Machine& machine);
/// `rule_sets` holds the name and the bytes of each file; `version` is the service's core, which a
/// refusal names.
void start_core_in_service(const Machine& machine, const Json& config,
                           const std::vector<std::pair<std::string, std::string>>& rule_sets,
                           const std::optional<std::string>& version);
/// A failure is only logged.
void stop_core_in_service(const Machine& machine);

}  // namespace zelvik::proxy
