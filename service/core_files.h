// Puts what a `start` request carries into the service directory, and has the core check it.
#pragma once

#include "ipc/protocol.h"
#include "service/directory.h"

namespace zelvik::service {

/// Takes `output` out of the `log` object, so that the core logs to us.
void remove_log_output(Json& config);

/// Checks every part of the request, writes it beside the running core's files and has the core
/// check it there. Fails at the first thing that is refused, and then leaves the directory as it was.
void stage_core_files(const Directory& dir, Json config, const std::vector<ipc::RuleSetFile>& rulesets);

/// Puts the staged files in place of the old ones, once no core runs on those.
void use_staged_core_files(const Directory& dir);

/// Asks the core program anew each time.
std::optional<std::string> singbox_version(const Directory& dir);

}  // namespace zelvik::service
