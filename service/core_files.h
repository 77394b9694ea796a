// Puts what a `start` request carries into the service directory, and has the core check it.
#pragma once

#include "ipc/protocol.h"
#include "service/directory.h"

namespace zelvik::service {

/// Fails at the first thing that is refused. Does not touch a running core.
void prepare_core_files(const Directory& dir, Json config, const std::vector<ipc::RuleSetFile>& rulesets);

/// Asks the core program anew each time.
std::optional<std::string> singbox_version(const Directory& dir);

}  // namespace zelvik::service
